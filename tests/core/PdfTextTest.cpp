/*
 * Checks PdfText, which maps CJK radical code points to the unified ideographs they decompose to
 * and rewrites the ToUnicode maps of a PDF with that mapping in place. The tests move in three
 * steps: the mapping of a single UTF-16 unit (ideographOf), then the rewrite of one map's bfchar
 * and bfrange sections, then a whole PDF built here by pdfOf. In that PDF the cross-reference
 * offsets must stay exact, because each rewrite swaps four hex digits for four. Every rewrite
 * returns how many destination units it changed. A buffer with nothing to change must still share
 * its data afterwards.
 */
#include "core/PdfText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace {

// ---- The pairs ----

TEST(PdfText, EveryKangxiRadicalAndOnlyTheDecomposingSupplementPointsGiveAnIdeograph)
{
    // Sweeps U+2E00 to U+2FFF, which covers the CJK Radicals Supplement (2E80–2EFF), the Kangxi
    // Radicals (2F00–2FDF) and their neighbours, so any unit outside the expected set that yields
    // an ideograph fails.
    for (char16_t unit = 0x2E00; unit < 0x3000; ++unit) {
        // Labels each failure with the unit in hex; without it a failure would show only the two
        // values compared.
        SCOPED_TRACE(QString::number(unit, 16).toStdString());
        const char16_t ideograph = PdfText::ideographOf(unit);
        // 2F00–2FD5 are all the assigned Kangxi radicals. Of the supplement, only 2E9F and 2EF3
        // are expected to give an ideograph.
        if ((unit >= 0x2F00 && unit <= 0x2FD5) || unit == 0x2E9F || unit == 0x2EF3) {
            // A unified ideograph of the BMP: four hex digits, as the radical.
            EXPECT_GE(ideograph, 0x4E00);
            EXPECT_LE(ideograph, 0x9FFF);
        } else {
            // Zero means no ideograph, which the map rewrite below takes as "leave this
            // destination alone".
            EXPECT_EQ(ideograph, 0);
        }
    }
    // Fixed pairs pin both ends of the Kangxi block and one supplement point, so a table shifted
    // by one entry fails here even where the range checks pass.
    EXPECT_EQ(PdfText::ideographOf(0x2F00), u'一');
    EXPECT_EQ(PdfText::ideographOf(0x2F47), u'日');
    EXPECT_EQ(PdfText::ideographOf(0x2F49), u'月');
    EXPECT_EQ(PdfText::ideographOf(0x2FD5), u'龠');
    EXPECT_EQ(PdfText::ideographOf(0x2E9F), u'母');
    // An ideograph and ASCII both give 0: the mapping goes one way only, so rewriting a map a
    // second time changes nothing.
    EXPECT_EQ(PdfText::ideographOf(u'日'), 0);
    EXPECT_EQ(PdfText::ideographOf(u'A'), 0);
}

// ---- The maps ----

TEST(PdfText, AMapNamesTheIdeographWhereItNamedARadicalAndNothingElseChanges)
{
    // Each case gives a map fragment, the bytes expected after the rewrite and the count the call
    // must return. Where nothing may change, before and after are equal and the count is 0.
    const struct {
        const char* what;
        const char* before;
        const char* after;
        int32_t rewritten;
    } cases[] = {
        {"a char entry", "1 beginbfchar\n<0003> <2F47>\nendbfchar\n", "1 beginbfchar\n<0003> <65E5>\nendbfchar\n", 1},
        {"a range of one code", "1 beginbfrange\n<0005> <0005> <2F49>\nendbfrange\n",
         "1 beginbfrange\n<0005> <0005> <6708>\nendbfrange\n", 1},
        {"a range's list, each on its own; a supplement point without a decomposition stays",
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
        {"the edges of both blocks",
         "1 beginbfrange\n<0001> <0006> [<2E7F> <2E80> <2EF3> <2FD5> <2FD6> <2F00>]\nendbfrange\n",
         "1 beginbfrange\n<0001> <0006> [<2E7F> <2E80> <9F9F> <9FA0> <2FD6> <4E00>]\nendbfrange\n", 3},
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
    // The rules the cases pin: only destinations are rewritten, never source codes, codespace
    // ranges or comments. Hex may be lower-case and comes back upper-case. A destination of
    // several units is rewritten unit by unit. One malformed entry leaves the whole map untouched,
    // even a well-formed section after it. A range over several codes with one destination stays,
    // because bfrange adds one per code: changing <2F00> to <4E00> would send 0011 to 4E01, not to
    // the ideograph of 2F01.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray cmap(c.before);
        // The count is of units rewritten, not of entries. In the edges case, 2E7F and 2FD6 lie
        // outside both blocks and 2E80 has no decomposition; only 2EF3, 2FD5 and 2F00 change, so
        // the count is 3.
        EXPECT_EQ(PdfText::radicalsToIdeographsInCMap(cmap), c.rewritten);
        // Compared as std::string so that a mismatch prints the whole map.
        EXPECT_EQ(cmap.toStdString(), c.after);
    }
}

// A map that already holds ideographs gives 0.
TEST(PdfText, AMapWithoutRadicalsIsNotEvenCopied)
{
    QByteArray cmap("1 beginbfchar\n<0003> <65E5>\nendbfchar\n");
    const QByteArray shared = cmap;
    EXPECT_EQ(PdfText::radicalsToIdeographsInCMap(cmap), 0);
    // The copy still shares its data, so the call never detached the buffer, which any write
    // access through a non-const QByteArray would have done.
    EXPECT_TRUE(cmap.isSharedWith(shared));
}

// ---- The maps inside a PDF ----

// A ToUnicode CMap as Qt's PDF output writes it, with `entries` for its
// ranges.
QByteArray cmapWith(const QByteArray& entries)
{
    // The header says 2 ranges: the fixed <0000> line plus the single line each caller passes as
    // entries.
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
    // A null stream means the object has no stream part. pdfOf tests isNull, so an empty but
    // non-null stream would still get stream and endstream lines.
    QByteArray stream;
};

// Writes the objects in order, numbered from 1, and records the byte offset of each. It then
// writes a cross-reference table of those offsets and a trailer whose startxref gives the table's
// own offset, so every offset in the result is exact.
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
    // Row 0 is the head of the free list, so the table has objects.size() + 1 rows. Every row is
    // 20 bytes, which the cut-short test uses to reach a row by arithmetic.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // /Root 1 0 R names the first object, so callers put the catalog first.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

QByteArray streamDictionary(const QByteArray& stream, const QByteArray& more = {})
{
    // /Length is the exact byte count of the stream; more is appended inside the same dictionary,
    // for a /Filter or nested entries.
    return "<< /Length " + QByteArray::number(stream.size()) + more + " >>";
}

// A PDF of one font whose ToUnicode map has `entries`, beside two streams
// that read as such maps but are none: a content stream, and a stream that
// claims to be compressed.
QByteArray fontPdf(const QByteArray& entries)
{
    const QByteArray map = cmapWith(entries);
    // The decoy holds a radical, so a rewrite of any stream other than the font's map would show
    // up as a changed byte.
    const QByteArray decoy = cmapWith("<0001> <0001> <2F47>\n");
    // Objects are numbered by their place in the list. Font 3 names map 4 as its ToUnicode. No
    // /ToUnicode names stream 5. Font 6 names 7, but 7 claims /FlateDecode, so its plain bytes
    // must not be read as a map.
    return pdfOf({
        {"<< /Type /Catalog /Pages 2 0 R >>", {}},
        {"<< /Type /Pages /Kids [] /Count 0 >>", {}},
        {"<< /Type /Font /Subtype /Type0 /BaseFont /NotoSansCJKjp-Regular /Encoding /Identity-H\n"
         "/ToUnicode 4 0 R>>",
         {}},
        {streamDictionary(map), map},
        {streamDictionary(decoy), decoy},
        {"<< /Type /Font /ToUnicode 7 0 R >>", {}},
        {streamDictionary(decoy, " /Filter /FlateDecode"), decoy},
    });
}

TEST(PdfText, APdfsToUnicodeMapsAreRewrittenInPlaceAndNothingElse)
{
    // Old and new destinations are both four hex digits, so the two PDFs are the same size and
    // share every offset. The ASSERT stops the test if that ever stops holding.
    QByteArray pdf = fontPdf("<0001> <0003> [<2F47> <2F49> <0041> ]\n");
    const QByteArray expected = fontPdf("<0001> <0003> [<65E5> <6708> <0041> ]\n");
    ASSERT_EQ(pdf.size(), expected.size());
    // The two radicals in the list change; <0041> and both decoys do not.
    EXPECT_EQ(PdfText::radicalsToIdeographs(pdf), 2);
    // Every byte where it was, the table's offsets with them; the content
    // stream and the compressed one are as they were.
    EXPECT_EQ(pdf.toStdString(), expected.toStdString());
}

TEST(PdfText, AMapIsFoundPastNestedDictionariesAndStringsThatHoldBrackets)
{
    // The stream begins only where the whole dictionary ends: a ">>" inside
    // a string or a nested dictionary is no end of it.
    const QByteArray map = cmapWith("<0001> <0001> <2F47>\n");
    // The nested dictionary holds a literal string with ">>" and an escaped parenthesis, plus a
    // hex string in its own angle brackets. A scan that ended the dictionary at the first ">>"
    // would start the stream too early and miss the map.
    const QByteArray more = " /Info << /Note (a >> b \\) c) /Key <3E3E> >>";
    // Builds the same PDF around either stream, so the expected bytes differ from the input only
    // inside the map.
    const auto pdf = [&](const QByteArray& stream) {
        return pdfOf({
            {"<< /Type /Catalog >>", {}},
            {"<< /Type /Font /ToUnicode 3 0 R >>", {}},
            {streamDictionary(stream, more), stream},
        });
    };
    QByteArray written = pdf(map);
    // Only the single radical in the map changes.
    EXPECT_EQ(PdfText::radicalsToIdeographs(written), 1);
    EXPECT_EQ(written.toStdString(), pdf(cmapWith("<0001> <0001> <65E5>\n")).toStdString());
}

TEST(PdfText, APdfWithoutRadicalsInItsMapsIsLeftAsItIs)
{
    // The real map holds no radical, and neither decoy is a map the rewrite may take.
    QByteArray pdf = fontPdf("<0001> <0002> [<65E5> <0041> ]\n");
    const QByteArray shared = pdf;
    EXPECT_EQ(PdfText::radicalsToIdeographs(pdf), 0);
    // Nothing was written, so the buffer was never detached from its copy.
    EXPECT_TRUE(pdf.isSharedWith(shared));
}

TEST(PdfText, APdfCutShortOrWhoseTableMissesTheMapIsLeftAsItIs)
{
    // The whole PDF holds one radical, in its map.
    const QByteArray whole = fontPdf("<0001> <0001> <2F47>\n");
    // Every cut reads only what is there, and moves nothing; one that has
    // lost the table's place is not rewritten.
    const qsizetype tablePlaceEnd = whole.lastIndexOf("\n%%EOF");
    for (qsizetype size = 0; size < whole.size(); ++size) {
        QByteArray cut = whole.first(size);
        EXPECT_EQ(PdfText::radicalsToIdeographs(cut), size < tablePlaceEnd ? 0 : 1) << size;
        // The size never changes: a rewrite moves no bytes, even on input it gives up on.
        EXPECT_EQ(cut.size(), size);
    }

    // The table says the map is somewhere else.
    QByteArray moved = whole;
    // The offset of object 1's row: the first in-use row's " 00000 n" suffix, less the ten digits
    // in front of it.
    const qsizetype row = moved.indexOf(" 00000 n \n", moved.indexOf("xref")) - 10;
    // Rows are 20 bytes each, so three rows on is object 4, the ToUnicode map.
    const qsizetype fourthRow = row + 3 * 20;
    // The header "%PDF-1.4\n" is 9 bytes, so offset 9 is where object 1, the catalog, begins. The
    // table now sends object 4 to an object with no stream.
    moved.replace(fourthRow, 10, QByteArray::number(9).rightJustified(10, '0'));
    const QByteArray before = moved;
    // The map still sits where it was, but because the table points elsewhere it is neither found
    // nor changed.
    EXPECT_EQ(PdfText::radicalsToIdeographs(moved), 0);
    EXPECT_EQ(moved.toStdString(), before.toStdString());
}

} // namespace
