#include "print/PdfText.h"

#include "print/PdfSyntax.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace {

// What a page of 日, 月, 母, 一, ・ and ／ drawn in a Japanese font gives: the
// radicals and look-alikes that share their glyphs stand for them, and one
// stands for a character beyond the BMP.
const PdfText::StandIns kStandIns = {
    {0x2F47, U'日'}, {0x2F49, U'月'}, {0x2F55, U'火'}, {0x2E9F, U'母'},  {0x2F00, U'一'},
    {0x2027, U'・'}, {0x2215, U'／'}, {0x301C, U'～'}, {0x2F4A, U'\U00020BB7'},
};

// ---- The maps ----

TEST(PdfText, AMapNamesTheCharacterDrawnWhereItNamedAStandInAndNothingElseChanges)
{
    const struct {
        const char* what;
        const char* before;
        const char* after;
        int32_t rewritten;
    } cases[] = {
        {"a char entry", "1 beginbfchar\n<0003> <2F47>\nendbfchar\n", "1 beginbfchar\n<0003> <65E5>\nendbfchar\n", 1},
        {"a range of one code", "1 beginbfrange\n<0005> <0005> <2F49>\nendbfrange\n",
         "1 beginbfrange\n<0005> <0005> <6708>\nendbfrange\n", 1},
        {"a range's list, each on its own; what stands for nothing drawn stays",
         "1 beginbfrange\n<0001> <0004> [<2F47> <0041> <2E9F> <2E85> ]\nendbfrange\n",
         "1 beginbfrange\n<0001> <0004> [<65E5> <0041> <6BCD> <2E85> ]\nendbfrange\n", 2},
        {"a range of several codes from one destination cannot become ideographs in its bytes",
         "1 beginbfrange\n<0010> <0012> <2F00>\nendbfrange\n", "1 beginbfrange\n<0010> <0012> <2F00>\nendbfrange\n",
         0},
        {"lower-case digits", "1 beginbfchar\n<0003> <2f47>\nendbfchar\n", "1 beginbfchar\n<0003> <65E5>\nendbfchar\n",
         1},
        {"a destination of two code units", "1 beginbfchar\n<0003> <00412F47>\nendbfchar\n",
         "1 beginbfchar\n<0003> <004165E5>\nendbfchar\n", 1},
        {"a code that happens to read as a radical is no text", "1 beginbfchar\n<2F47> <0041>\nendbfchar\n",
         "1 beginbfchar\n<2F47> <0041>\nendbfchar\n", 0},
        {"a glyph name as the destination", "2 beginbfchar\n<0003> /space\n<0004> <2F47>\nendbfchar\n",
         "2 beginbfchar\n<0003> /space\n<0004> <65E5>\nendbfchar\n", 1},
        {"punctuation, and radicals no drawn character stands behind",
         "1 beginbfrange\n<0001> <0006> [<2027> <2F48> <2215> <2E80> <301C> <2F00>]\nendbfrange\n",
         "1 beginbfrange\n<0001> <0006> [<30FB> <2F48> <FF0F> <2E80> <FF5E> <4E00>]\nendbfrange\n", 4},
        {"a character beyond the BMP does not fit in the place of one code unit",
         "1 beginbfchar\n<0003> <2F4A>\nendbfchar\n", "1 beginbfchar\n<0003> <2F4A>\nendbfchar\n", 0},
        {"hex outside the entries", "1 begincodespacerange\n<2F47> <2F49>\nendcodespacerange\n% <2F47>\n",
         "1 begincodespacerange\n<2F47> <2F49>\nendcodespacerange\n% <2F47>\n", 0},
        {"white space inside a destination", "1 beginbfchar\n<0003> <2F 47>\nendbfchar\n",
         "1 beginbfchar\n<0003> <2F 47>\nendbfchar\n", 0},
        {"a section that is no list of entries leaves the rest alone",
         "1 beginbfchar\n<0003> <2F47>\n<0004> [<2F49>]\nendbfchar\n1 beginbfchar\n<0005> <2F49>\nendbfchar\n",
         "1 beginbfchar\n<0003> <2F47>\n<0004> [<2F49>]\nendbfchar\n1 beginbfchar\n<0005> <2F49>\nendbfchar\n", 0},
        {"a section without its end", "1 beginbfrange\n<0001> <0001> <2F47>\n",
         "1 beginbfrange\n<0001> <0001> <2F47>\n", 0},
        {"both kinds in one map",
         "1 beginbfchar\n<0001> <2F47>\nendbfchar\n1 beginbfrange\n<0002> <0003> [<2F49> <2F55>]\nendbfrange\n",
         "1 beginbfchar\n<0001> <65E5>\nendbfchar\n1 beginbfrange\n<0002> <0003> [<6708> <706B>]\nendbfrange\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray cmap(c.before);
        EXPECT_EQ(PdfText::drawnTextInCMap(cmap, kStandIns), c.rewritten);
        EXPECT_EQ(cmap.toStdString(), c.after);
    }
}

TEST(PdfText, AMapWithoutStandInsIsNotEvenCopied)
{
    QByteArray cmap("1 beginbfchar\n<0003> <65E5>\n<0004> <2F47>\nendbfchar\n");
    const QByteArray shared = cmap;
    EXPECT_EQ(PdfText::drawnTextInCMap(cmap, {{0x2F48, U'爪'}}), 0);
    EXPECT_EQ(PdfText::drawnTextInCMap(cmap, {}), 0);
    EXPECT_TRUE(cmap.isSharedWith(shared));
}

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

// A PDF with a cross-reference table, of the objects `bodies` (numbered from
// 1), each a dictionary and, when given, its stream.
struct Object {
    QByteArray dictionary;
    QByteArray stream;
};

QByteArray pdfOf(const QList<Object>& objects)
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

QByteArray streamDictionary(const QByteArray& stream, const QByteArray& more = {})
{
    return "<< /Length " + QByteArray::number(stream.size()) + more + " >>";
}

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

TEST(PdfText, APdfsToUnicodeMapsAreRewrittenInPlaceAndNothingElse)
{
    QByteArray pdf = fontPdf("<0001> <0003> [<2F47> <2F49> <0041> ]\n");
    const QByteArray expected = fontPdf("<0001> <0003> [<65E5> <6708> <0041> ]\n");
    ASSERT_EQ(pdf.size(), expected.size());
    EXPECT_EQ(PdfText::drawnText(pdf, kFonts), 2);
    // Every byte where it was, the table's offsets with them; the content
    // stream and the compressed one are as they were.
    EXPECT_EQ(pdf.toStdString(), expected.toStdString());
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
    EXPECT_EQ(PdfText::drawnText(written, fonts), 2);
    EXPECT_EQ(written.toStdString(), pdf({"<0001> <0002> [<65E5> <30FB> ]\n", both, both, both}).toStdString());

    // Without the Japanese font's second name, the Chinese font's map is its own.
    QByteArray alone = pdf({both, both, both, both});
    alone.replace("/BaseFont /NotoSansCJKjp-Regular /ToUnicode 7", "/BaseFont /NotoSansCJKsc-Regular /ToUnicode 7");
    EXPECT_EQ(PdfText::drawnText(alone, fonts), 3);
}

TEST(PdfText, AMapIsFoundPastNestedDictionariesAndStringsThatHoldBrackets)
{
    // The stream begins only where the whole dictionary ends: a ">>" inside
    // a string or a nested dictionary is no end of it.
    const QByteArray map = cmapWith("<0001> <0001> <2F47>\n");
    const QByteArray more = " /Info << /Note (a >> b \\) c) /Key <3E3E> >>";
    const auto pdf = [&](const QByteArray& stream) {
        return pdfOf({
            {"<< /Type /Catalog >>", {}},
            {"<< /Type /Font /Info << /Note (a >> b) >> /BaseFont /NotoSansCJKjp-Regular /ToUnicode 3 0 R >>", {}},
            {streamDictionary(stream, more), stream},
        });
    };
    QByteArray written = pdf(map);
    EXPECT_EQ(PdfText::drawnText(written, kFonts), 1);
    EXPECT_EQ(written.toStdString(), pdf(cmapWith("<0001> <0001> <65E5>\n")).toStdString());
}

TEST(PdfText, APdfWithoutStandInsInItsMapsIsLeftAsItIs)
{
    for (const QList<PdfText::FontStandIns>& fonts :
         {kFonts, QList<PdfText::FontStandIns>{}, QList<PdfText::FontStandIns>{{"NotoSansCJKjp-Regular", {}, {}}}}) {
        QByteArray pdf = fontPdf(fonts.isEmpty() || fonts[0].drawnFor.isEmpty() ? "<0001> <0001> <2F47>\n"
                                                                                  : "<0001> <0002> [<65E5> <0041> ]\n");
        const QByteArray shared = pdf;
        EXPECT_EQ(PdfText::drawnText(pdf, fonts), 0);
        EXPECT_TRUE(pdf.isSharedWith(shared));
    }
}

TEST(PdfText, APdfCutShortOrWhoseTableMissesTheMapIsLeftAsItIs)
{
    const QByteArray whole = fontPdf("<0001> <0001> <2F47>\n");
    // Every cut reads only what is there, and moves nothing; one that has
    // lost the table's place is not rewritten.
    const qsizetype tablePlaceEnd = whole.lastIndexOf("\n%%EOF");
    for (qsizetype size = 0; size < whole.size(); ++size) {
        QByteArray cut = whole.first(size);
        EXPECT_EQ(PdfText::drawnText(cut, kFonts), size < tablePlaceEnd ? 0 : 1) << size;
        EXPECT_EQ(cut.size(), size);
    }

    // Nor is a map that would be written anew at the end of a file that has
    // lost its end.
    const QByteArray anew = fontPdf("<0001> <0001> <2F4A>\n");
    for (qsizetype size = 0; size < anew.size(); ++size) {
        QByteArray cut = anew.first(size);
        const QByteArray shared = cut;
        EXPECT_EQ(PdfText::drawnText(cut, kFonts), 0) << size;
        EXPECT_TRUE(cut.isSharedWith(shared)) << size;
    }

    // The table says the map is somewhere else.
    QByteArray moved = whole;
    const qsizetype row = moved.indexOf(" 00000 n \n", moved.indexOf("xref")) - 10;
    const qsizetype fourthRow = row + 3 * 20;
    moved.replace(fourthRow, 10, QByteArray::number(9).rightJustified(10, '0'));
    const QByteArray before = moved;
    EXPECT_EQ(PdfText::drawnText(moved, kFonts), 0);
    EXPECT_EQ(moved.toStdString(), before.toStdString());
}

// ---- Maps written anew ----

// The text of the ToUnicode map that the last cross-reference table of `pdf`
// places as object `number`; empty when the table does not read whole or
// the object is not there.
QByteArray lastMapText(const QByteArray& pdf, qint64 number)
{
    const qsizetype start = pdf.lastIndexOf("startxref");
    qsizetype at = start + 9;
    const qint64 table = PdfSyntax::numberAt(pdf, at);
    const auto objects = PdfSyntax::objectsInUse(pdf, qsizetype(table), start);
    if (!objects || !objects->contains(number))
        return {};
    const qsizetype begin = pdf.indexOf("stream\n", objects->value(number)) + 7;
    return pdf.sliced(begin, pdf.indexOf("\nendstream", begin) - begin);
}

// The entries of a map, each "<code> <text>", in the order written.
QList<QByteArray> entriesOf(const QByteArray& cmap)
{
    QList<QByteArray> entries;
    for (const QByteArray& line : cmap.split('\n')) {
        if (line.startsWith('<') && line.count('<') == 2 && !line.startsWith("<0000> <FFFF>"))
            entries.append(line);
    }
    return entries;
}

TEST(PdfText, AMapThatCannotBeRewrittenInPlaceIsWrittenAnewInAnUpdateAtTheEnd)
{
    const struct {
        const char* what;
        QByteArray entries;
        QList<QByteArray> after;
    } cases[] = {
        {"a character beyond the BMP", "<0001> <0002> [<2F47> <2F4A> ]\n",
         {"<0001> <65E5>", "<0002> <D842DFB7>"}},
        {"a range of consecutive code points that holds a stand-in", "<0001> <0003> <2F47>\n",
         {"<0001> <65E5>", "<0002> <2F48>", "<0003> <6708>"}},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = fontPdf(c.entries);
        QByteArray pdf = before;
        EXPECT_EQ(PdfText::drawnText(pdf, kFonts), int32_t(c.after.size()));
        // Every byte before the update stays where it was; the update's
        // table places the map anew, and names the table before.
        ASSERT_TRUE(pdf.startsWith(before));
        const QByteArray update = pdf.sliced(before.size());
        EXPECT_TRUE(update.contains("/Prev " + QByteArray::number(before.sliced(before.lastIndexOf("startxref") + 10)
                                                                      .trimmed()
                                                                      .chopped(5)
                                                                      .trimmed()
                                                                      .toLongLong())));
        EXPECT_TRUE(update.contains("/Root 1 0 R"));
        EXPECT_TRUE(pdf.endsWith("%%EOF\n"));
        const QByteArray map = lastMapText(pdf, 4);
        EXPECT_TRUE(map.contains("begincmap")) << update.toStdString();
        QList<std::string> written, expected;
        for (const QByteArray& entry : entriesOf(map))
            written.append(entry.toStdString());
        for (const QByteArray& entry : c.after)
            expected.append(entry.toStdString());
        EXPECT_EQ(written, expected);
    }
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
        int32_t written;
        QList<QByteArray> after; // empty: the map is left as it was
    } cases[] = {
        {"codes left out between those mapped", "<0001> <0001> <3042>\n<0003> <0003> <2F47>\n<0005> <0005> <3044>\n",
         {QStringLiteral("‘"), QStringLiteral("’")}, 5,
         {"<0001> <3042>", "<0002> <2018>", "<0003> <65E5>", "<0004> <2019>", "<0005> <3044>"}},
        {"a glyph drawn after the last one mapped, beyond the BMP", "<0001> <0001> <3042>\n",
         {QStringLiteral("\U00020BB7")}, 2, {"<0001> <3042>", "<0002> <D842DFB7>"}},
        {"more codes left out than glyphs the page told",
         "<0001> <0001> <3042>\n<0004> <0004> <3044>\n", {QStringLiteral("‘")}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = fontPdf(c.entries);
        QByteArray pdf = before;
        const QList<PdfText::FontStandIns> fonts{{"NotoSansCJKjp-Regular", kStandIns, c.unreached}};
        EXPECT_EQ(PdfText::drawnText(pdf, fonts), c.written);
        if (c.after.isEmpty()) {
            EXPECT_EQ(pdf, before);
            continue;
        }
        QList<std::string> written, expected;
        for (const QByteArray& entry : entriesOf(lastMapText(pdf, 4)))
            written.append(entry.toStdString());
        for (const QByteArray& entry : c.after)
            expected.append(entry.toStdString());
        EXPECT_EQ(written, expected);
    }
}

TEST(PdfText, AMapWhoseEntriesDisagreeOrAPdfWithoutItsEndIsNotWrittenAnew)
{
    // Where two entries give one code different characters, what the map
    // means is not known; what fits in place is still rewritten.
    const QByteArray disagreeing = "<0001> <0002> [<2F4A> <2F47> ]\nendbfrange\n1 beginbfrange\n<0001> <0001> <0041>\n";
    QByteArray pdf = fontPdf(disagreeing);
    const QByteArray before = pdf;
    EXPECT_EQ(PdfText::drawnText(pdf, kFonts), 1);
    EXPECT_EQ(pdf.size(), before.size());
    EXPECT_EQ(pdf.toStdString(), fontPdf(QByteArray(disagreeing).replace("<2F47>", "<65E5>")).toStdString());

    // A PDF that does not end where its last table's place says: nothing is
    // appended to it, and the map it cannot rewrite stays.
    const QByteArray whole = fontPdf("<0001> <0001> <2F4A>\n");
    for (const QByteArray& end : {QByteArray("\n"), QByteArray("%%EOF\n%%EOF\n"), QByteArray("\n%%EO")}) {
        QByteArray changed = whole.first(whole.size() - 6) + end;
        const QByteArray shared = changed;
        EXPECT_EQ(PdfText::drawnText(changed, kFonts), 0);
        EXPECT_TRUE(changed.isSharedWith(shared));
    }
}

} // namespace
