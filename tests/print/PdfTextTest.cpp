#include "print/PdfText.h"

#include "print/PdfSyntax.h"

#include "support/HandMadePdf.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QHash>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// What a page of 日, 月, 母, 一, ・ and ／ drawn in a Japanese font gives: the
// radicals and look-alikes that share their glyphs stand for them, and one
// stands for a character beyond the BMP.
const PdfText::StandIns kStandIns = {
    {0x2F47, U'日'}, {0x2F49, U'月'}, {0x2F55, U'火'}, {0x2E9F, U'母'},  {0x2F00, U'一'},
    {0x2027, U'・'}, {0x2215, U'／'}, {0x301C, U'～'}, {0x2F4A, U'\U00020BB7'},
};

// ---- The maps inside a PDF ----

// A ToUnicode CMap as Qt's PDF output writes it, with `entries` for its
// ranges.
QByteArray cmapWith(const QByteArray& entries)
{
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
           "2 beginbfrange\n<0000> <0000> <0000>\n"
           + entries + "endbfrange\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

using HandMadePdf::Object;
using HandMadePdf::pdfOf;
using HandMadePdf::streamDictionary;

// A PDF of one font whose ToUnicode map has `entries`, beside two streams
// that read as such maps but are none: a content stream, and a stream that
// claims to be compressed.
QByteArray fontPdf(const QByteArray& entries)
{
    const QByteArray map = cmapWith(entries);
    const QByteArray decoy = cmapWith("<0001> <0001> <2F47>\n");
    return pdfOf({
        {"<< /Type /Catalog /Pages 2 0 R >>", {}},
        {"<< /Type /Pages /Kids [] /Count 0 >>", {}},
        {"<< /Type /Font /Subtype /Type0 /BaseFont /NotoSansCJKjp-Regular /Encoding /Identity-H\n"
         "/ToUnicode 4 0 R>>",
         {}},
        {streamDictionary(map), map},
        {streamDictionary(decoy), decoy},
        {"<< /Type /Font /BaseFont /NotoSansCJKjp-Regular /ToUnicode 7 0 R >>", {}},
        {streamDictionary(decoy, " /Filter /FlateDecode"), decoy},
    });
}

const QList<PdfText::FontStandIns> kFonts = {{"NotoSansCJKjp-Regular", kStandIns, {}}};

PdfText::Rewritten rewrite(QByteArray& pdf, const QList<PdfText::FontStandIns>& fonts)
{
    return PdfText::rewriteTextLayer(pdf, {fonts, {}});
}

// The objects that the last cross-reference table of `pdf` places, each at
// the offset where it begins, as the table says; empty when the table does
// not read whole (a row that places an object where another begins among
// them).
QHash<qint64, qsizetype> lastTable(const QByteArray& pdf)
{
    const qsizetype start = pdf.lastIndexOf("startxref");
    qsizetype at = start + 9;
    const qint64 table = PdfSyntax::numberAt(pdf, at);
    return PdfSyntax::objectsInUse(pdf, qsizetype(table), start).value_or(QHash<qint64, qsizetype>());
}

// The data of the stream that the last table places as object `number`,
// uncompressed when it says Flate; empty when the table does not place it.
QByteArray lastStream(const QByteArray& pdf, qint64 number)
{
    const QHash<qint64, qsizetype> objects = lastTable(pdf);
    if (!objects.contains(number))
        return {};
    const qsizetype object = objects.value(number);
    const qsizetype begin = pdf.indexOf("stream\n", object) + 7;
    const QByteArray data = pdf.sliced(begin, pdf.indexOf("\nendstream", begin) - begin);
    if (!pdf.sliced(object, begin - object).contains("/FlateDecode"))
        return data;
    return qUncompress(QByteArray("\x7F\xFF\xFF\xFF", 4) + data);
}

// The entries of a map, each "<code> <text>", in the order written.
QList<std::string> entriesOf(const QByteArray& cmap)
{
    QList<std::string> entries;
    for (const QByteArray& line : cmap.split('\n')) {
        if (line.startsWith('<') && line.count('<') == 2 && !line.startsWith("<0000> <FFFF>"))
            entries.append(line.toStdString());
    }
    return entries;
}

// Every byte before the update stays where it was; the update's trailer
// names the table before and keeps the document's root.
void expectUpdateOf(const QByteArray& before, const QByteArray& after)
{
    ASSERT_TRUE(after.startsWith(before));
    const QByteArray update = after.sliced(before.size());
    qsizetype at = before.lastIndexOf("startxref") + 9;
    EXPECT_TRUE(update.contains("/Prev " + QByteArray::number(PdfSyntax::numberAt(before, at))));
    EXPECT_TRUE(update.contains("/Root 1 0 R"));
    EXPECT_TRUE(after.endsWith("%%EOF\n"));
}

// ---- The maps ----

TEST(PdfText, AMapIsWrittenAnewNamingTheCharacterDrawnForEachStandIn)
{
    const auto chars = [](const QByteArray& entries) {
        return "endbfrange\n1 beginbfchar\n" + entries + "endbfchar\n1 beginbfrange\n";
    };
    const struct {
        const char* what;
        QByteArray entries;
        QList<std::string> after;
    } cases[] = {
        {"a range's list, each on its own; what stands for nothing drawn stays",
         "<0001> <0004> [<2F47> <0041> <2E9F> <2E85> ]\n",
         {"<0001> <65E5>", "<0002> <0041>", "<0003> <6BCD>", "<0004> <2E85>"}},
        {"a list whose last code is a stand-in", "<0004> <0006> [<0041> <0042> <2F49> ]\n",
         {"<0004> <0041>", "<0005> <0042>", "<0006> <6708>"}},
        {"a range from one destination, a stand-in at its first and last codes", "<0001> <0003> <2F47>\n",
         {"<0001> <65E5>", "<0002> <2F48>", "<0003> <6708>"}},
        {"a range from one destination, a stand-in at its last code only", "<0001> <0003> <2F45>\n",
         {"<0001> <2F45>", "<0002> <2F46>", "<0003> <65E5>"}},
        {"char entries: lower-case digits, two code units, and a code that reads as a radical",
         chars("<0003> <2f47>\n<0004> <00412F47>\n<2F47> <0041>\n"),
         {"<0003> <65E5>", "<0004> <004165E5>", "<2F47> <0041>"}},
        {"punctuation, and radicals no drawn character stands behind",
         "<0001> <0006> [<2027> <2F48> <2215> <2E80> <301C> <2F00>]\n",
         {"<0001> <30FB>", "<0002> <2F48>", "<0003> <FF0F>", "<0004> <2E80>", "<0005> <FF5E>", "<0006> <4E00>"}},
        {"a character beyond the BMP", "<0001> <0002> [<2F47> <2F4A> ]\n", {"<0001> <65E5>", "<0002> <D842DFB7>"}},
        // Qt 6.4 writes, after its hundredth range, stale bytes and then the
        // ranges that follow: a reader that stops at the stale bytes loses
        // every glyph after them.
        {"ranges after stale bytes, and ranges repeated",
         "<0001> <0001> <2F47>\nendbfrange\n101 beginbfrange\n\x01\xC1\xCE\xA5U  \xC1\xCE\xA5U  000>\n"
         "<0001> <0001> <2F47>\n<0002> <0003> [<3042> <2027> ]\n",
         {"<0001> <65E5>", "<0002> <3042>", "<0003> <30FB>"}},
        // The stale bytes are whatever the memory held, and the first range
        // after them stands on their last line.
        {"a range on the last line of stale bytes",
         QByteArray("<0001> <0001> <2F47>\nendbfrange\n101 beginbfrange\n\x00\r\xd7(<12 %\x16" "endbfrange\n<00\x07\x00<<", 77)
             + "<0002> <0003> [<3042> <2027> ]\n<0004> <0004> <2F49>\n",
         {"<0001> <65E5>", "<0002> <3042>", "<0003> <30FB>", "<0004> <6708>"}},
        {"stale bytes and no stand-in", "<0001> <0001> <3042>\nendbfrange\n101 beginbfrange\n\x01\xC1\xCE\n<0002> <0002> <3044>\n",
         {"<0001> <3042>", "<0002> <3044>"}},
        // A code must fit the two bytes of the code space: a damaged one
        // read as a number out of it would stretch the codes left out to
        // billions.
        {"a range whose codes are no hex numbers", "<0001> <0001> <2F47>\n<00G2> <00G2> <3042>\n", {"<0001> <65E5>"}},
        {"a char entry whose code is no hex number", "<0001> <0001> <2F47>\n" + chars("<00G3> <3044>\n"),
         {"<0001> <65E5>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = fontPdf(c.entries);
        QByteArray pdf = before;
        EXPECT_EQ(rewrite(pdf, kFonts).mapEntries, int32_t(c.after.size()));
        expectUpdateOf(before, pdf);
        // The update's table places the map, and nothing else.
        EXPECT_EQ(lastTable(pdf).keys(), QList<qint64>{4});
        EXPECT_EQ(entriesOf(lastStream(pdf, 4)), c.after);
    }
}

TEST(PdfText, TwoFontsMapsWrittenInOneUpdateArePlacedEachAtItsOwnObject)
{
    const QByteArray japanese = cmapWith("<0001> <0002> [<2F47> <2027> ]\n");
    const QByteArray chinese = cmapWith("<0001> <0003> [<2F47> <2027> <2F49> ]\n");
    const QByteArray before = pdfOf({
        {"<< /Type /Catalog >>", {}},
        {"<< /Type /Font /BaseFont /NotoSansCJKjp-Regular /ToUnicode 4 0 R >>", {}},
        {"<< /Type /Font /BaseFont /NotoSansCJKsc-Regular /ToUnicode 5 0 R >>", {}},
        {streamDictionary(japanese), japanese},
        {streamDictionary(chinese), chinese},
    });
    QByteArray pdf = before;
    const QList<PdfText::FontStandIns> fonts{
        {"NotoSansCJKjp-Regular", kStandIns, {}},
        {"NotoSansCJKsc-Regular", {{0x2F49, U'月'}}, {}},
    };
    EXPECT_EQ(rewrite(pdf, fonts).mapEntries, 5);
    expectUpdateOf(before, pdf);
    // Read through the update's own table: each row must place its object
    // where that object begins.
    const QHash<qint64, qsizetype> objects = lastTable(pdf);
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(entriesOf(lastStream(pdf, 4)), (QList<std::string>{"<0001> <65E5>", "<0002> <30FB>"}));
    EXPECT_EQ(entriesOf(lastStream(pdf, 5)), (QList<std::string>{"<0001> <2F47>", "<0002> <2027>", "<0003> <6708>"}));
}

TEST(PdfText, EachMapTakesTheStandInsOfItsOwnFont)
{
    // Fonts whose maps name ⽇ and ‧: a subset of the Japanese font, a
    // Chinese font that drew ⽇ itself, one the page did not record, and the
    // Japanese font again with the Chinese font's map, which neither can
    // then claim; and a map that no font names.
    const auto pdf = [](const QList<QByteArray>& maps) {
        QList<Object> objects{{"<< /Type /Catalog >>", {}}};
        const QList<QByteArray> fonts{"/ABCDEF+NotoSansCJKjp-Regular", "/NotoSansCJKsc-Regular", "/DejaVuSans",
                                      "/NotoSansCJKjp-Regular"};
        for (qsizetype i = 0; i < fonts.size(); ++i) {
            const qsizetype map = i == 3 ? 7 : 2 + fonts.size() + i;
            objects.append({"<< /Type /Font /Subtype /Type0 /BaseFont " + fonts[i] + " /ToUnicode "
                                + QByteArray::number(map) + " 0 R >>",
                            {}});
        }
        for (const QByteArray& map : maps)
            objects.append({streamDictionary(cmapWith(map)), cmapWith(map)});
        return pdfOf(objects);
    };
    const QByteArray both = "<0001> <0002> [<2F47> <2027> ]\n";
    QByteArray written = pdf({both, both, both, both});
    const QList<PdfText::FontStandIns> fonts{
        {"NotoSansCJKsc-Regular", {{0x2027, U'・'}}, {}},
        {"NotoSansCJKjp-Regular", kStandIns, {}},
        {"NotoSansCJKtc-Regular", {{0x2F47, U'日'}}, {}},
    };
    EXPECT_EQ(rewrite(written, fonts).mapEntries, 2);
    EXPECT_EQ(lastTable(written).keys(), QList<qint64>{6});
    EXPECT_EQ(entriesOf(lastStream(written, 6)), (QList<std::string>{"<0001> <65E5>", "<0002> <30FB>"}));

    // Without the Japanese font's second name, the Chinese font's map is its own.
    QByteArray alone = pdf({both, both, both, both});
    alone.replace("/BaseFont /NotoSansCJKjp-Regular /ToUnicode 7", "/BaseFont /NotoSansCJKsc-Regular /ToUnicode 7");
    EXPECT_EQ(rewrite(alone, fonts).mapEntries, 4);
    EXPECT_EQ(entriesOf(lastStream(alone, 7)), (QList<std::string>{"<0001> <2F47>", "<0002> <30FB>"}));
}

TEST(PdfText, AMapIsFoundPastNestedDictionariesAndStringsThatHoldBrackets)
{
    // The stream begins only where the whole dictionary ends: a ">>" inside
    // a string or a nested dictionary is no end of it.
    const QByteArray map = cmapWith("<0001> <0001> <2F47>\n");
    const QByteArray more = " /Info << /Note (a >> b \\) c) /Key <3E3E> >>";
    QByteArray written = pdfOf({
        {"<< /Type /Catalog >>", {}},
        {"<< /Type /Font /Info << /Note (a >> b) >> /BaseFont /NotoSansCJKjp-Regular /ToUnicode 3 0 R >>", {}},
        {streamDictionary(map, more), map},
    });
    EXPECT_EQ(rewrite(written, kFonts).mapEntries, 1);
    EXPECT_EQ(entriesOf(lastStream(written, 3)), QList<std::string>{"<0001> <65E5>"});
}

TEST(PdfText, APdfWithNothingToMendIsLeftAsItIs)
{
    const struct {
        const char* what;
        QByteArray entries;
        QList<PdfText::FontStandIns> fonts;
    } cases[] = {
        {"no stand-in in the map", "<0001> <0002> [<65E5> <0041> ]\n", kFonts},
        {"no font told", "<0001> <0001> <2F47>\n", {}},
        {"a font with no stand-ins", "<0001> <0001> <2F47>\n", {{"NotoSansCJKjp-Regular", {}, {}}}},
        // What the map means is not known.
        {"entries that give one code two characters",
         "<0001> <0002> [<2F4A> <2F47> ]\nendbfrange\n1 beginbfrange\n<0001> <0001> <0041>\n", kFonts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray pdf = fontPdf(c.entries);
        const QByteArray shared = pdf;
        EXPECT_EQ(rewrite(pdf, c.fonts).mapEntries, 0);
        EXPECT_TRUE(pdf.isSharedWith(shared));
    }
}

TEST(PdfText, APdfCutShortOrWhoseTableMissesTheMapIsLeftAsItIs)
{
    // A PDF that does not end where its last table's place says gets
    // nothing appended to it.
    const QByteArray whole = fontPdf("<0001> <0001> <2F47>\n");
    for (qsizetype size = 0; size < whole.size(); ++size) {
        QByteArray cut = whole.first(size);
        const QByteArray shared = cut;
        EXPECT_EQ(rewrite(cut, kFonts).mapEntries, 0) << size;
        EXPECT_TRUE(cut.isSharedWith(shared)) << size;
    }
    for (const QByteArray& end : {QByteArray("\n"), QByteArray("%%EOF\n%%EOF\n"), QByteArray("\n%%EO")}) {
        QByteArray changed = whole.first(whole.size() - 6) + end;
        const QByteArray shared = changed;
        EXPECT_EQ(rewrite(changed, kFonts).mapEntries, 0);
        EXPECT_TRUE(changed.isSharedWith(shared));
    }

    // The table says the map is somewhere else.
    QByteArray moved = whole;
    const qsizetype row = moved.indexOf(" 00000 n \n", moved.indexOf("xref")) - 10;
    const qsizetype fourthRow = row + 3 * 20;
    moved.replace(fourthRow, 10, QByteArray::number(9).rightJustified(10, '0'));
    const QByteArray before = moved;
    EXPECT_EQ(rewrite(moved, kFonts).mapEntries, 0);
    EXPECT_EQ(moved.toStdString(), before.toStdString());

    // The font names a map the table does not list.
    QByteArray unlisted = whole;
    unlisted.replace("/ToUnicode 4 0 R", "/ToUnicode 8 0 R");
    const QByteArray sharedUnlisted = unlisted;
    EXPECT_EQ(rewrite(unlisted, kFonts).mapEntries, 0);
    EXPECT_TRUE(unlisted.isSharedWith(sharedUnlisted));
}

// Qt's map leaves out the glyphs no code point reaches: a full-width quote
// a Japanese locale shapes, a character beyond the BMP. The page drew them
// in the order it tells, and Qt numbered its glyphs in the order they were
// first drawn: the codes left out, lowest first, then those past the last
// one mapped, are those glyphs.
TEST(PdfText, TheCodesQtLeavesOutTakeTheCharactersDrawnWithGlyphsNoCodePointReaches)
{
    const struct {
        const char* what;
        QByteArray entries;
        QList<QString> unreached;
        QList<std::string> after; // empty: the map is left as it was
    } cases[] = {
        {"codes left out between those mapped", "<0001> <0001> <3042>\n<0003> <0003> <2F47>\n<0005> <0005> <3044>\n",
         {QStringLiteral("‘"), QStringLiteral("’")},
         {"<0001> <3042>", "<0002> <2018>", "<0003> <65E5>", "<0004> <2019>", "<0005> <3044>"}},
        {"a glyph drawn after the last one mapped, beyond the BMP", "<0001> <0001> <3042>\n",
         {QStringLiteral("\U00020BB7")}, {"<0001> <3042>", "<0002> <D842DFB7>"}},
        {"more codes left out than glyphs the page told", "<0001> <0001> <3042>\n<0004> <0004> <3044>\n",
         {QStringLiteral("‘")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = fontPdf(c.entries);
        QByteArray pdf = before;
        const QList<PdfText::FontStandIns> fonts{{"NotoSansCJKjp-Regular", kStandIns, c.unreached}};
        EXPECT_EQ(rewrite(pdf, fonts).mapEntries, int32_t(c.after.size()));
        if (c.after.isEmpty()) {
            EXPECT_EQ(pdf, before);
            continue;
        }
        EXPECT_EQ(entriesOf(lastStream(pdf, 4)), c.after);
    }
}

// ---- The texts of a page marked with what they are ----

// A page as Qt's PDF output writes one: its contents compressed, their
// length in an object of its own, two fonts (a Japanese one and one the
// page falls back from) and their maps, which name ⽇ for the glyph of 日.
QByteArray pagePdf(const QByteArray& contents)
{
    return HandMadePdf::qtPage(contents, cmapWith("<0001> <0003> [<2F47> <8A18> <66DC> ]\n"),
                               cmapWith("<0001> <0001> <0053>\n"));
}

// Three text objects: ⽇記, then S in the Latin font and 日曜 in the Japanese
// one, each in a state of its own, as Qt draws a text the font it is set in
// lacks. Glyph 1 of the Japanese font is drawn in both texts.
const QByteArray kStateOfFirst = "q\n/CSp cs 0 0 0 scn\n";
const QByteArray kFirst = "BT\n/F1 100 Tf 1 0 0 -1 0 0 Tm\n100 -200 Td <0001> Tj\n99.9 0 Td <0002> Tj\nET";
const QByteArray kSecond = "q\nBT\n/F2 100 Tf 1 0 0 -1 0 0 Tm\n0 0 Td <0001> Tj\nET\nQ\n"
                           "q\nBT\n/F1 100 Tf 1 0 0 -1 0 0 Tm\n60 0 Td <0001> Tj\n99.9 0 Td <0003> Tj\nET\nQ";
const QByteArray kContents = "/GSa gs\nq q\nQ\nQ q\n" + kStateOfFirst + kFirst + "\nQ\n" + kSecond + "\nQ\n";

const QList<PdfText::DrawnGlyphs> kDrawn{
    {QStringLiteral("\u2F47記"), {{"NotoSansCJKjp-Regular", 100}, {"NotoSansCJKjp-Regular", 200}}},
    {QStringLiteral("S日曜"),
     {{"DejaVuSans", 54}, {"NotoSansCJKjp-Regular", 100}, {"NotoSansCJKjp-Regular", 300}}},
};

TEST(PdfText, EachTextDrawnIsMarkedWithItsActualTextAroundItsOwnObjects)
{
    const QByteArray before = pagePdf(kContents);
    QByteArray pdf = before;
    const PdfText::Rewritten done = PdfText::rewriteTextLayer(pdf, {kFonts, kDrawn});
    EXPECT_EQ(done.markedTexts, 2);
    expectUpdateOf(before, pdf);
    // A mark and a saved state never overlap: the first text's mark lies
    // within its state, the second's holds both its states whole.
    const QByteArray marked = "/GSa gs\nq q\nQ\nQ q\n" + kStateOfFirst + "/Span << /ActualText <FEFF2F478A18> >> BDC\n"
                              + kFirst + "\nEMC\nQ\n/Span << /ActualText <FEFF005365E566DC> >> BDC\n" + kSecond
                              + "\nEMC\nQ\n";
    EXPECT_EQ(lastStream(pdf, 4).toStdString(), marked.toStdString());
    // The map names 日 for the glyph both texts drew with it.
    EXPECT_EQ(entriesOf(lastStream(pdf, 9)), (QList<std::string>{"<0001> <65E5>", "<0002> <8A18>", "<0003> <66DC>"}));
}

TEST(PdfText, NoTextIsMarkedWhereThePageShowsOtherGlyphsThanThoseDrawn)
{
    QList<PdfText::DrawnGlyphs> otherGlyph = kDrawn;
    otherGlyph[1].glyphs[1].index = 400; // a glyph not drawn before: another code
    QList<PdfText::DrawnGlyphs> otherFont = kDrawn;
    otherFont[1].glyphs[0].baseFont = "NotoSansCJKjp-Regular";
    const struct {
        const char* what;
        QByteArray contents;
        QList<PdfText::DrawnGlyphs> drawn;
    } cases[] = {
        {"a text not recorded", kContents, kDrawn.first(1)},
        {"a text recorded but not shown", kContents, kDrawn + QList<PdfText::DrawnGlyphs>{kDrawn[0]}},
        {"another glyph", kContents, otherGlyph},
        {"another font", kContents, otherFont},
        {"glyphs shown otherwise than one at a time",
         QByteArray(kContents).replace("<0001> Tj\nET\nQ\nq", "[<0001>] TJ\nET\nQ\nq"), kDrawn},
        {"marks of another writer", "/Artifact BMC\n" + kContents + "EMC\n", kDrawn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray pdf = pagePdf(c.contents);
        const PdfText::Rewritten done = PdfText::rewriteTextLayer(pdf, {kFonts, c.drawn});
        EXPECT_EQ(done.markedTexts, 0);
        // The map is still mended; the page's contents are Qt's.
        EXPECT_EQ(lastTable(pdf).keys(), QList<qint64>{9});
    }
}

} // namespace
