/*
 * Reads the white space, unsigned numbers and cross-reference table of a PDF held in memory.
 * objectsInUse walks the table's subsections from "xref" to "trailer", taking each subsection's
 * first object and count with numberAt and checking each 20-byte row in place, and gives the table
 * only when every in-use object's header stands where its row says.
 */
#include "print/PdfSyntax.h"

namespace PdfSyntax {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

qsizetype skipSpace(QByteArrayView bytes, qsizetype at)
{
    while (at < bytes.size() && isSpace(bytes[at]))
        ++at;
    return at;
}

qint64 numberAt(QByteArrayView bytes, qsizetype& at)
{
    if (at < 0)
        return -1;
    at = skipSpace(bytes, at);
    const qsizetype start = at;
    // At most 18 digits are read, so toLongLong cannot overflow: 999999999999999999 still fits in
    // qint64.
    while (at < bytes.size() && at - start < 18 && bytes[at] >= '0' && bytes[at] <= '9')
        ++at;
    return at > start ? bytes.sliced(start, at - start).toLongLong() : -1;
}

std::optional<QHash<qint64, qsizetype>> objectsInUse(QByteArrayView pdf, qsizetype table, qsizetype end)
{
    // A row is "oooooooooo ggggg n" and a two-byte line end.
    constexpr qsizetype kRow = 20;
    if (table < 0 || table >= end || end > pdf.size() || !pdf.sliced(table).startsWith("xref"))
        return std::nullopt;
    QHash<qint64, qsizetype> offsets;
    qsizetype at = table + 4;
    for (;;) {
        at = skipSpace(pdf, at);
        if (at >= end)
            return std::nullopt;
        if (pdf.sliced(at).startsWith("trailer"))
            return offsets;
        const qint64 first = numberAt(pdf, at);
        const qint64 count = numberAt(pdf, at);
        at = skipSpace(pdf, at);
        // The count is weighed against the bytes left before `end` before any row is read: with
        // 100 bytes left, a count above 5 fails here instead of reading past the table.
        if (first < 0 || count < 0 || count > (end - at) / kRow)
            return std::nullopt;
        for (qint64 i = 0; i < count; ++i, at += kRow) {
            const QByteArrayView row = pdf.sliced(at, kRow);
            if (row[10] != ' ' || row[16] != ' ' || !isSpace(row[18]) || !isSpace(row[19]))
                return std::nullopt;
            if (row[17] == 'f')
                continue;
            if (row[17] != 'n')
                return std::nullopt;
            const qint64 offset = row.first(10).toLongLong();
            const QByteArray header
                = QByteArray::number(first + i) + ' ' + QByteArray::number(row.sliced(11, 5).toInt()) + " obj";
            if (offset <= 0 || offset >= table || !pdf.sliced(offset).startsWith(header))
                return std::nullopt;
            offsets.insert(first + i, qsizetype(offset));
        }
    }
}

} // namespace PdfSyntax
