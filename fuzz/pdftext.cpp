// The mending of a printed page's text layer, on bytes that stand for what
// Qt's PDF output wrote to a disk that may have cut it short or mangled it.
// Whatever the bytes, the mending reads none past them and ends; it leaves
// them as they were, or appends an update whose own table reads whole.

#include "FuzzSupport.h"

#include "print/PdfSyntax.h"
#include "print/PdfText.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace {

// What the seed pages drew (fuzz/seeds.cpp): a radical that shares the glyph
// of 日, characters no code point reaches, and texts in two fonts.
PdfText::TextLayer layer()
{
    PdfText::TextLayer layer;
    layer.fonts = {
        {"NotoSansCJKjp-Regular",
         {{0x2F47, U'日'}, {0x2027, U'・'}, {0x2F4A, U'\U00020BB7'}},
         {QStringLiteral("‘"), QStringLiteral("\U00020BB7")}},
        {"DejaVuSans", {}, {}},
    };
    layer.texts = {
        {QStringLiteral("\u2F47記"), {{"NotoSansCJKjp-Regular", 100}, {"NotoSansCJKjp-Regular", 200}}},
        {QStringLiteral("S日曜"),
         {{"DejaVuSans", 54}, {"NotoSansCJKjp-Regular", 100}, {"NotoSansCJKjp-Regular", 300}}},
    };
    return layer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PdfText::TextLayer kLayer = layer();
    const QByteArray before = Fuzz::bytes(data, size);
    QByteArray pdf = before;
    PdfText::rewriteTextLayer(pdf, kLayer);
    if (pdf == before)
        return 0;
    if (!pdf.startsWith(before) || !pdf.endsWith("%%EOF\n"))
        Fuzz::fail("an update changed the bytes before it, or ends otherwise", __FILE__, __LINE__);
    const qsizetype start = pdf.lastIndexOf("startxref");
    qsizetype at = start + 9;
    const qint64 table = PdfSyntax::numberAt(pdf, at);
    const auto objects = PdfSyntax::objectsInUse(pdf, qsizetype(table), start);
    if (table < before.size() || !objects || objects->isEmpty())
        Fuzz::fail("the update's table does not place its objects", __FILE__, __LINE__);
    return 0;
}
