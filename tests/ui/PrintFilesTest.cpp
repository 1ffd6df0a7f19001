/*
 * Tests two functions: `freePageNumber`, which picks the number for a later page's file beside an
 * output file, and `pdfIsWhole`, which must accept a page's PDF bytes only when nothing is cut,
 * lost or added. Each naming case plants its holders in a fresh temporary folder and compares the
 * number returned. The PDF tests write a real page with QPdfWriter, then damage copies at places
 * found from its last cross-reference table and trailer, and expect every damaged copy to be
 * refused. The last test appends a rewritten text map with `PdfText` and damages that update
 * instead.
 */
#include "ui/PrintFiles.h"

#include "print/PdfText.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- Free page names ----

enum class Holder { File, Folder, DanglingLink };

// A name in the folder and the kind of entry that occupies it.
struct Taken {
    const char* name;
    Holder holder;
};

TEST(PrintFiles, ALaterPageTakesTheFirstNumberWhoseNameNothingHolds)
{
    // `from` is the number asked for. With out-2, out-3 and out-4 taken and 2 asked, 2, 3 and 4
    // are passed over and 5 comes back; with only out-3 taken, 2 is free and is returned.
    const struct {
        const char* what;
        std::vector<Taken> there;
        int32_t from;
        int32_t expected;
    } cases[] = {
        {"nothing there", {}, 2, 2},
        {"the first page keeps its own name", {}, 1, 2},
        {"no number below the one asked for", {}, 5, 5},
        {"a file", {{"out-2.pdf", Holder::File}}, 2, 3},
        {"a folder", {{"out-2.pdf", Holder::Folder}}, 2, 3},
        {"a link that leads nowhere", {{"out-2.pdf", Holder::DanglingLink}}, 2, 3},
        {"a run of them",
         {{"out-2.pdf", Holder::File}, {"out-3.pdf", Holder::DanglingLink}, {"out-4.pdf", Holder::Folder}},
         2,
         5},
        {"the first gap, not the end of the run", {{"out-3.pdf", Holder::File}}, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const Taken& t : c.there) {
            const QString path = dir.filePath(QString::fromUtf8(t.name));
            switch (t.holder) {
            case Holder::File:
                TestFiles::plant(path, "the user's own");
                break;
            case Holder::Folder:
                ASSERT_TRUE(QDir().mkpath(path));
                break;
            case Holder::DanglingLink:
                // The target "nowhere" is never made, so the name is held by a link that resolves
                // to nothing.
                ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), path));
                break;
            }
        }
        // Numbered names put the number before the suffix: out.pdf gives out-2.pdf.
        EXPECT_EQ(PrintFiles::freePageNumber(dir.filePath(QStringLiteral("out.pdf")), c.from), c.expected);
    }
}

// ---- Pages that arrived whole ----

// A page as Qt's PDF output writes it, with text, lines and a picture, so
// that it holds several objects and streams.
QByteArray qtPdfPage()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(360);
    {
        // The painter lives in its own scope because QPainter ends the PDF when it is destroyed;
        // the bytes are complete only after that.
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("2014.4"));
        painter.fillRect(200, 200, 400, 10, Qt::black);
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        painter.drawImage(QPoint(300, 300), picture);
    }
    return bytes;
}

TEST(PrintFiles, APdfPageIsWholeOnlyWithEveryByteInItsPlace)
{
    const QByteArray whole = qtPdfPage();
    ASSERT_TRUE(PrintFiles::pdfIsWhole(whole));
    // The +1 skips the newline, so `table` is where the "xref" keyword starts.
    const qsizetype table = whole.lastIndexOf("\nxref") + 1;
    const qsizetype trailer = whole.lastIndexOf("trailer");
    // These guards make sure the 4096-byte chunk dropped after byte 300 lies wholly before the
    // table, and that the row cut from table+40 to table+60 falls inside the table rather than
    // past the trailer.
    ASSERT_GT(table, 300 + 4096);
    ASSERT_GT(trailer, table + 60);

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"nothing", QByteArray()},
        {"no PDF", QByteArray("%!PS-Adobe-3.0\n%%EOF\n")},
        {"cut in its first object", whole.left(40)},
        {"cut half way", whole.left(whole.size() / 2)},
        {"cut in the table", whole.left(table + 40)},
        {"cut before the end", whole.left(whole.size() - 6)},
        {"cut in the last line end", whole.left(whole.size() - 1)},
        {"a chunk lost early", whole.left(300) + whole.mid(300 + 4096)},
        {"a few bytes lost before the table", whole.left(table - 10) + whole.mid(table - 7)},
        {"a row of the table lost", whole.left(table + 40) + whole.mid(table + 60)},
        {"the end lost", whole.left(trailer)},
        {"more after the end", whole + "x\n"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(PrintFiles::pdfIsWhole(c.bytes)) << c.what;
}

TEST(PrintFiles, APdfPageWithItsTextMapWrittenAnewIsWholeOnlyWithItsUpdateWhole)
{
    // The map goes, whole, into an update at the end of the page.
    QByteArray page = qtPdfPage();
    const qsizetype key = page.indexOf("/BaseFont /");
    ASSERT_GE(key, 0);
    // 11 is the length of "/BaseFont /", so the name starts right after the slash.
    const qsizetype nameAt = key + 11;
    const QByteArray font = page.mid(nameAt, page.indexOf('\n', nameAt) - nameAt).trimmed();
    const QByteArray before = page;
    // Maps the font's glyph for '2' to U+20BB7; at least one map entry must be written or the rest
    // of the test proves nothing.
    ASSERT_GT(PdfText::rewriteTextLayer(page, {{{font, {{U'2', U'\U00020BB7'}}, {}}}, {}}).mapEntries, 0);
    ASSERT_GT(page.size(), before.size());
    EXPECT_TRUE(PrintFiles::pdfIsWhole(page));

    // The rewrite only appends, so the update begins at the old end of the page.
    const qsizetype update = before.size();
    const qsizetype table = page.lastIndexOf("\nxref") + 1;
    ASSERT_GT(table, update);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut in the new map", page.left(update + 40)},
        {"cut in the update's table", page.left(table + 10)},
        {"cut before the end", page.left(page.size() - 6)},
        {"the update's table lost", page.left(table) + page.mid(page.lastIndexOf("trailer"))},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(PrintFiles::pdfIsWhole(c.bytes)) << c.what;
}

} // namespace
