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

// One page as Qt writes it: its `contents` compressed, their length in an
// object of its own, and two fonts, F1 a Japanese one with `japaneseMap` and
// F2 a Latin one with `latinMap` (objects 7 and 8, their maps 9 and 10).
inline QByteArray qtPage(const QByteArray& contents, const QByteArray& japaneseMap, const QByteArray& latinMap)
{
    const QByteArray compressed = qCompress(contents).sliced(4);
    return pdfOf({
        {"<< /Type /Catalog /Pages 2 0 R >>", {}},
        {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", {}},
        {"<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources 6 0 R >>", {}},
        {"<< /Length 5 0 R /Filter /FlateDecode >>", compressed},
        {QByteArray::number(compressed.size()), {}},
        {"<< /Font << /F1 7 0 R /F2 8 0 R >> >>", {}},
        {"<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+NotoSansCJKjp-Regular /Encoding /Identity-H "
         "/ToUnicode 9 0 R >>",
         {}},
        {"<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /ToUnicode 10 0 R >>", {}},
        {streamDictionary(japaneseMap), japaneseMap},
        {streamDictionary(latinMap), latinMap},
    });
}

} // namespace HandMadePdf
