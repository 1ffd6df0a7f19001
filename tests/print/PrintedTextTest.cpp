#include "print/PrintedText.h"

#include "sheet/JapaneseFont.h"

#include <QFont>
#include <QRawFont>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace {

// The Japanese font the sheets are drawn in, and its PostScript name; a test
// skips where none is installed.
struct Japanese {
    QFont font;
    QByteArray name;
};

Japanese japaneseFont()
{
    QFont font(JapaneseFont::gothicFamily());
    font.setPixelSize(40);
    return {font, PrintedText::postscriptName(QRawFont::fromFont(font))};
}

const PdfText::FontStandIns* fontNamed(const PdfText::TextLayer& layer, const QByteArray& name)
{
    for (const PdfText::FontStandIns& font : layer.fonts) {
        if (font.baseFont == name)
            return &font;
    }
    return nullptr;
}

std::string hex(char32_t c) { return QString::number(uint(c), 16).toUpper().toStdString(); }

// Where drawn characters share a glyph, the map names the one a reader
// expects: the ideograph, not the radical or compatibility form pasted
// beside it; what the page drew alone is named as drawn.
TEST(PrintedText, TheMapNamesTheEverydayCharacterOfThoseDrawnWithOneGlyph)
{
    const Japanese japanese = japaneseFont();
    if (JapaneseFont::gothicFamily().isEmpty() || japanese.name.isEmpty())
        GTEST_SKIP() << "no Japanese font is installed";
    const QRawFont raw = QRawFont::fromFont(japanese.font);
    const auto sameGlyph = [&raw](char32_t a, char32_t b) {
        return raw.glyphIndexesForString(QString::fromUcs4(&a, 1)) == raw.glyphIndexesForString(QString::fromUcs4(&b, 1));
    };
    const struct {
        const char* what;
        QStringList texts;
        char32_t code;  // a code point of the glyph
        char32_t named; // what the map is to name for it; 0 for the code point itself
    } cases[] = {
        {"a radical pasted beside the kanji", {QStringLiteral("\u2F47記"), QStringLiteral("春分の日")}, U'\u2F47', U'日'},
        {"the kanji before the radical", {QStringLiteral("長女"), QStringLiteral("\u2FA7男")}, U'\u2FA7', U'長'},
        {"the radical drawn alone", {QStringLiteral("\u2FA7男")}, U'長', U'\u2FA7'},
        {"a compatibility ideograph beside its kanji", {QStringLiteral("\uF9C4"), QStringLiteral("\u9F8D")}, U'\uF9C4', U'\u9F8D'},
        {"a compatibility ideograph alone", {QStringLiteral("\uF9C4")}, U'\u9F8D', U'\uF9C4'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!sameGlyph(c.code, c.named))
            GTEST_SKIP() << "the Japanese font draws U+" << hex(c.code) << " and U+" << hex(c.named) << " apart";
        QList<DrawnText> drawn;
        for (const QString& text : c.texts)
            drawn.append({japanese.font, text});
        const PdfText::TextLayer layer = PrintedText::textLayer(drawn);
        const PdfText::FontStandIns* font = fontNamed(layer, japanese.name);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(hex(font->drawnFor.value(c.code, c.code)), hex(c.named));
        EXPECT_FALSE(font->drawnFor.contains(c.named));
    }
}

// A glyph no code point reaches gets one code of the map, however many texts
// draw it: each such glyph is told once, in the order first drawn.
TEST(PrintedText, AGlyphNoCodePointReachesIsToldOnceHoweverManyTextsDrawIt)
{
    const Japanese japanese = japaneseFont();
    if (japanese.name.isEmpty() || !QRawFont::fromFont(japanese.font).supportsCharacter(U'\U00020BB7'))
        GTEST_SKIP() << "no Japanese font with 𠮷 is installed";
    const PdfText::TextLayer layer = PrintedText::textLayer({{japanese.font, QStringLiteral("\U00020BB7野")},
                                                             {japanese.font, QStringLiteral("\U00020BB7田")},
                                                             {japanese.font, QStringLiteral("\U0002A6B2")}});
    const PdfText::FontStandIns* font = fontNamed(layer, japanese.name);
    ASSERT_NE(font, nullptr);
    QStringList told(font->unreached.cbegin(), font->unreached.cend());
    const QStringList expected = QRawFont::fromFont(japanese.font).supportsCharacter(U'\U0002A6B2')
                                     ? QStringList{QStringLiteral("\U00020BB7"), QStringLiteral("\U0002A6B2")}
                                     : QStringList{QStringLiteral("\U00020BB7")};
    EXPECT_EQ(told.join(u'|').toStdString(), expected.join(u'|').toStdString());
}

// Each text comes with the glyphs it is drawn with, in the order drawn, each
// in its own font: a text in a font without kanji draws them in the font Qt
// falls back on.
TEST(PrintedText, EachTextComesWithItsGlyphsInTheOrderDrawn)
{
    const Japanese japanese = japaneseFont();
    QFont latin(QStringLiteral("DejaVu Sans"));
    latin.setPixelSize(40);
    const QRawFont raw = QRawFont::fromFont(latin);
    if (japanese.name.isEmpty() || raw.familyName() != latin.family() || raw.supportsCharacter(U'国'))
        GTEST_SKIP() << "DejaVu Sans and a Japanese font are needed";
    const QByteArray latinName = PrintedText::postscriptName(raw);
    const PdfText::TextLayer layer
        = PrintedText::textLayer({{latin, QStringLiteral("A国B")}, {japanese.font, QStringLiteral("日日")}});
    ASSERT_EQ(layer.texts.size(), 2);
    EXPECT_EQ(layer.texts[0].text, QStringLiteral("A国B"));
    QList<QByteArray> fonts;
    for (const PdfText::Glyph& glyph : layer.texts[0].glyphs)
        fonts.append(glyph.baseFont);
    EXPECT_EQ(fonts, (QList<QByteArray>{latinName, japanese.name, latinName}));
    ASSERT_EQ(layer.texts[1].glyphs.size(), 2);
    EXPECT_EQ(layer.texts[1].glyphs[0], layer.texts[1].glyphs[1]);
    EXPECT_EQ(layer.texts[1].glyphs[0].index, QRawFont::fromFont(japanese.font).glyphIndexesForString(QStringLiteral("日"))[0]);
}

} // namespace
