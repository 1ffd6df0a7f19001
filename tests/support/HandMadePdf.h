#pragma once

// PDFs laid out by hand as Qt's output writes them, for the tests of the
// text layer's mending and for the seeds its fuzz target starts from.

#include <QByteArray>
#include <QList>

namespace HandMadePdf {

// One object: its dictionary and, where not null, its stream.
struct Object {
    QByteArray dictionary;
    QByteArray stream;
};

// The objects, numbered from 1, a cross-reference table and a trailer whose
// root is object 1.
inline QByteArray pdfOf(const QList<Object>& objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i].dictionary + "\n";
        if (!objects[i].stream.isNull())
            pdf += "stream\n" + objects[i].stream + "\nendstream\n";
        pdf += "endobj\n";
    }
    const qsizetype table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

// A stream's dictionary: its length, and `more` of it.
inline QByteArray streamDictionary(const QByteArray& stream, const QByteArray& more = {})
{
    return "<< /Length " + QByteArray::number(stream.size()) + more + " >>";
}

} // namespace HandMadePdf
