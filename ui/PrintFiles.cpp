/*
 * Helpers for PDF page files: finding the next page number that no file uses yet, and checking
 * that a PDF's bytes run from the header to a final %%EOF with a usable cross-reference.
 */
#include "ui/PrintFiles.h"

#include "print/PdfSyntax.h"
#include "platform/FileIO.h"
#include "sheet/PrintPlan.h"

#include <QByteArrayView>

#include <algorithm>

namespace PrintFiles {


int32_t freePageNumber(const QString& firstFile, int32_t from)
{
    // Numbering starts at 2: for example, from 0 with pages 2 and 3 already present, the result is
    // 4.
    int32_t number = std::max(from, 2);
    for (;; ++number) {
        if (!FileIO::somethingAt(Sheet::pageFileName(firstFile, number)))
            return number;
    }
}

bool pdfIsWhole(const QByteArray& pdf)
{
    const QByteArrayView bytes(pdf);
    if (!bytes.startsWith("%PDF-"))
        return false;
    // The end is the last line, its line end included.
    const qsizetype eof = bytes.lastIndexOf("%%EOF");
    // The offset 5 skips "%%EOF"; with no %%EOF at all, the empty view matches none of the line
    // ends below.
    const QByteArrayView lineEnd = eof < 0 ? QByteArrayView() : bytes.sliced(eof + 5);
    if (lineEnd != "\n" && lineEnd != "\r\n" && lineEnd != "\r")
        return false;
    const qsizetype start = bytes.lastIndexOf("startxref", eof);
    if (start < 0)
        return false;
    // The offset 9 skips "startxref"; the table offset after it must be followed only by space up
    // to %%EOF.
    qsizetype at = start + 9;
    const qint64 table = PdfSyntax::numberAt(bytes, at);
    if (table < 0 || PdfSyntax::skipSpace(bytes, at) != eof)
        return false;
    const auto objects = PdfSyntax::objectsInUse(bytes, qsizetype(table), start);
    return objects && !objects->isEmpty();
}

} // namespace PrintFiles
