#pragma once

// The few pieces of PDF syntax the program reads back from the PDF files
// Qt's output writes: white space, numbers, and the cross-reference table
// that says where each object begins.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <optional>

namespace PdfSyntax {

bool isSpace(char c);
// The first byte at or after `at` that is no white space.
qsizetype skipSpace(QByteArrayView bytes, qsizetype at);
// The unsigned number at `at` (after any white space), moving `at` past it;
// -1 for none, or for a place before the first byte (a place not found).
qint64 numberAt(QByteArrayView bytes, qsizetype& at);

// Where each object that the cross-reference table at `table` lists as in
// use begins, by its number, the table ending before `end` (the
// "startxref" that names it). Nothing when the table does not read whole:
// a row out of shape, or one whose object is not where it says.
std::optional<QHash<qint64, qsizetype>> objectsInUse(QByteArrayView pdf, qsizetype table, qsizetype end);

} // namespace PdfSyntax
