#include "MainWindowFixture.h"
#include "PdfPages.h"
#include "support/TestFiles.h"

#include "calendar/Holidays.h"
#include "core/DatasetDefaults.h"
#include "core/DatasetKeys.h"
#include "sheet/JapaneseFont.h"
#include "sheet/MonthSheet.h"
#include "sheet/SheetSurface.h"
#include "ui/PrintJob.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <numeric>

using namespace MainWindowTesting;

namespace {

class PrintedTextTest : public MainWindowTest {
protected:
    // Prints the page of six months from `year`/`month` the window's dataset
    // shows into `file` through the real print dialog, on A4 with 20 pt
    // margins, and puts the page setup back.
    void printSixMonths(int32_t year, int32_t month, const QString& file)
    {
        QPrinter setup;
        setup.setOutputFormat(QPrinter::PdfFormat);
        setup.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                        QPageLayout::Point));
        const QVariantMap savedSetup = Globals::gPrintSetup;
        storePageSetupOf(setup);
        data().setValue("stYY", year);
        data().setValue("stMM", month);
        data().setValue("prKind", 1);
        EXPECT_EQ(answerModal<QPrintDialog>([this] { w->PrintSheet(); },
                                            [&](QPrintDialog* dialog) {
                                                auto* name = dialog->findChild<QLineEdit*>("filename");
                                                ASSERT_NE(name, nullptr);
                                                name->setText(file);
                                                dialog->accept();
                                            }),
                  1);
        Globals::gPrintSetup = savedSetup;
    }

    // Prints the page of six months from `year`/`month` with `anniversaries`
    // as the window's list into a file named after the year in a folder of
    // the test's own; the file, empty when the folder could not be made.
    QString printSixMonthsWith(const AnniversaryList& anniversaries, int32_t year, int32_t month)
    {
        w->pAnvsy = anniversaries;
        if (!printed.isValid())
            return QString();
        const QString file = printed.filePath(QString::number(year) + QStringLiteral(".pdf"));
        printSixMonths(year, month, file);
        return file;
    }

    QTemporaryDir printed;
};

// Why a page's text cannot be read back here; empty when it can.
std::string missingTools()
{
    for (const char* tool : {"pdftotext", "pdfinfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {"/usr/bin", "/bin"}).isEmpty())
            return tool + std::string(" is not installed (Debian package poppler-utils)");
    }
    if (JapaneseFont::gothicFamily().isEmpty())
        return "no Japanese font is installed to draw the kanji with";
    return {};
}

// A page's text as search and copy find it, without the spaces and line
// breaks pdftotext puts between the texts it finds.
QString readBack(const QString& pdf)
{
    QString text = PdfPages::text(pdf);
    text.removeIf([](QChar c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f'; });
    return text;
}

// The first difference between what was drawn and what reads back, for a
// message that names the characters and their code points.
std::string firstDifference(const QString& drawn, const QString& read)
{
    const QList<uint> a = drawn.toUcs4(), b = read.toUcs4();
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const auto at = [](const QList<uint>& s, qsizetype k) {
        if (k >= s.size())
            return QStringLiteral("(end)");
        const char32_t c = s[k];
        return QString::fromUcs4(&c, 1) + QStringLiteral(" U+") + QString::number(s[k], 16).toUpper();
    };
    return QStringLiteral("at %1 of %2: drawn %3, read %4")
        .arg(i)
        .arg(a.size())
        .arg(at(a, i), at(b, i))
        .toStdString();
}

// qpdf finds nothing wrong in the file's structure; a machine without qpdf
// cannot tell, and fails.
void expectQpdfPasses(const QString& pdf)
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"), {"/usr/bin", "/bin"});
    ASSERT_FALSE(qpdf.isEmpty()) << "qpdf is not installed (Debian package qpdf)";
    QProcess p;
    p.start(qpdf, {QStringLiteral("--check"), pdf});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // 0 when it finds nothing, 3 for warnings, 2 for errors.
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// Prints one page through the print job, its lines drawn one under another in
// `family` (the program's own font unless told) at `size` device pixels, into
// `file`.
void printLines(const QString& file, const QStringList& lines, int32_t size,
                const QString& family = DatasetDefaults::kDefaultFont)
{
    QPrinter setup;
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                    QPageLayout::Point));
    PrintJob job(2026, 9);
    QPrinter* printer = job.printer(AppPrintSetup::setupString(setup));
    ASSERT_NE(printer, nullptr);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    job.prepareNextPage();
    printer->setResolution(600);
    QPainter painter;
    ASSERT_TRUE(job.beginPage(painter, true));
    {
        SheetSurface g(painter);
        g.recordTexts(job.pageTexts());
        g.setTextFont(family);
        g.setTextSize(size);
        for (qsizetype i = 0; i < lines.size(); ++i)
            g.drawString(lines[i], 0, int32_t(size * (i + 1) * 5 / 4));
    }
    ASSERT_TRUE(job.endPage(painter));
}

// Draws every character of `wanted` that the program's font draws with a
// glyph no other of them has: a ToUnicode map gives one character for each
// glyph, so of characters that share one only the first can read back. The
// characters are laid out in rows of `perLine`.
QStringList drawnOnce(const QList<char32_t>& wanted, qsizetype perLine, QString& all)
{
    QFont font(DatasetDefaults::kDefaultFont);
    font.setPixelSize(12);
    const QRawFont raw = QRawFont::fromFont(font);
    QSet<quint32> glyphs;
    QStringList lines;
    all.clear();
    for (const char32_t c : wanted) {
        const QList<quint32> glyph = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (glyph.size() != 1 || glyph[0] == 0 || glyphs.contains(glyph[0]))
            continue;
        glyphs.insert(glyph[0]);
        if (lines.isEmpty() || lines.last().size() >= perLine)
            lines.append(QString());
        lines.last() += QString::fromUcs4(&c, 1);
        all += QString::fromUcs4(&c, 1);
    }
    return lines;
}

// Every unified ideograph the program's font draws, the kana of both sets and
// the punctuation a Japanese keyboard types read back from a printed page as
// they were drawn, never as the radicals, compatibility ideographs and
// look-alike marks that share their glyphs: in an order that never runs in
// sequence, as a page's texts do, and in the order of the block, which makes
// Qt's map of ranges so long that it loses most of them.
TEST_F(PrintedTextTest, EveryIdeographKanaAndMarkOfAPrintedPageReadsBackAsDrawn)
{
    if (const std::string missing = missingTools(); !missing.empty())
        GTEST_SKIP() << missing;

    QList<char32_t> ideographs(0x9FFF - 0x4E00 + 1);
    std::iota(ideographs.begin(), ideographs.end(), char32_t(0x4E00));
    // A step prime to the count visits each once, far from its neighbours.
    QList<char32_t> scattered;
    for (qsizetype i = 0; i < ideographs.size(); ++i)
        scattered.append(ideographs[(i * 7919) % ideographs.size()]);
    QList<char32_t> kanaAndMarks;
    for (char32_t c = 0x3041; c <= 0x3096; ++c) // hiragana
        kanaAndMarks.append(c);
    for (char32_t c = 0x30A1; c <= 0x30FC; ++c) // katakana, ・ and ー
        kanaAndMarks.append(c);
    const QString marks = QStringLiteral("、。，．・：；？！゛゜´｀¨＾￣＿ヽヾゝゞ〃々〆〇ー―‐／＼～∥｜…‥‘’“”（）〔〕［］｛｝〈〉《》「」『』【】＋－±×÷＝≠＜＞≦≧∞∴♂♀°′″℃￥＄￠￡％＃＆＊＠§☆★○●◎◇◆□■△▲▽▼※〒→←↑↓〓");
    for (const char32_t c : marks.toUcs4())
        kanaAndMarks.append(c);

    const struct {
        const char* order;
        const QList<char32_t>& ideographs;
    } cases[] = {{"scattered", scattered}, {"in sequence", ideographs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        QString all;
        const QStringList lines = drawnOnce(kanaAndMarks + c.ideographs, 160, all);
        // Any Japanese font draws the six thousand kanji of JIS X 0208; a
        // font without them tests little.
        ASSERT_GT(all.size(), 6000);

        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        const QString file = QDir(out.path()).filePath("characters.pdf");
        printLines(file, lines, 26);
        EXPECT_EQ(PdfPages::pageCount(file), 1);
        const QString read = readBack(file);
        EXPECT_TRUE(read == all) << firstDifference(all, read);
        expectQpdfPasses(file);
    }
}

// The name of every public holiday from the first year of the holiday law on
// reads back from a printed page.
TEST_F(PrintedTextTest, EveryHolidayNameReadsBackFromAPrintedPage)
{
    if (const std::string missing = missingTools(); !missing.empty())
        GTEST_SKIP() << missing;
    QStringList names;
    for (int32_t year = 1948; year <= 2099; ++year) {
        for (int32_t month = 1; month <= 12; ++month) {
            for (int32_t day = 1; day <= 31; ++day) {
                const QString name = Holidays::holidayName(year, month, day);
                if (!name.isEmpty() && !names.contains(name))
                    names.append(name);
            }
        }
    }
    ASSERT_TRUE(names.contains(QStringLiteral("国民の休日")));

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString file = QDir(out.path()).filePath("holidays.pdf");
    printLines(file, names, 60);
    EXPECT_EQ(PdfPages::pageCount(file), 1);
    const QString all = names.join(QString());
    const QString read = readBack(file);
    EXPECT_TRUE(read == all) << firstDifference(all, read);
    expectQpdfPasses(file);
}

// What search and copy in a PDF viewer find on a printed page is what the
// page shows: the weekday header's kanji and the holiday names, never the
// radicals a Japanese font draws with the same glyphs.
TEST_F(PrintedTextTest, APrintedPdfSearchesAsTheKanjiDrawn)
{
    if (const std::string missing = missingTools(); !missing.empty())
        GTEST_SKIP() << missing;

    // One page of six months from February 2027, with the Japanese weekday
    // header and the holiday names of a new dataset.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString file = QDir(out.path()).filePath("2027.pdf");
    printSixMonths(2027, 2, file);

    EXPECT_EQ(PdfPages::pageCount(file), 1);
    const QString text = PdfPages::text(file);
    EXPECT_TRUE(text.contains(u'月')) << text.toStdString();
    EXPECT_TRUE(text.contains(u'日')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("天皇誕生日"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("建国記念の日"))) << text.toStdString();
    for (const QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << QString(c).toStdString();
}

// A text in a font without kanji is drawn, kanji and marks, in the font Qt
// falls back on, and reads back as drawn all the same.
TEST_F(PrintedTextTest, ATextInAFontWithoutKanjiReadsBackAsDrawn)
{
    if (const std::string missing = missingTools(); !missing.empty())
        GTEST_SKIP() << missing;
    const QString latin = QStringLiteral("DejaVu Sans");
    QFont font(latin);
    font.setPixelSize(12);
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.familyName() != latin || raw.supportsCharacter(U'民'))
        GTEST_SKIP() << "DejaVu Sans, a font without kanji, is not installed";

    const QStringList lines{QStringLiteral("Sep 22 国民の休日"), QStringLiteral("長男・西口 ／ 青空～")};
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString file = QDir(out.path()).filePath("latin.pdf");
    printLines(file, lines, 60, latin);
    const QString all = QString(lines.join(QString())).remove(u' ');
    const QString read = readBack(file);
    EXPECT_TRUE(read == all) << firstDifference(all, read);
}

// A month printed with its anniversaries reads back as the sheet shows it:
// the characters that share a glyph with a radical or a look-alike mark as
// drawn, and characters that are no stand-in for anything unchanged, however
// near they lie to those that are: full-width digits, the ideographic space,
// half-width katakana, a circled number and compatibility ideographs; and
// those whose glyph no code point of the BMP reaches, which Qt's map leaves
// out: a character beyond the BMP, and quotes that a Japanese locale shapes
// full-width beside kanji.
TEST_F(PrintedTextTest, APrintedMonthsAnniversariesReadBackAsTyped)
{
    if (const std::string missing = missingTools(); !missing.empty())
        GTEST_SKIP() << missing;

    data().setValue("annName", 2); // the anniversary's colour and its text
    const QStringList texts{
        QStringLiteral("結婚１０周年"), QStringLiteral("長男\u3000西口"), QStringLiteral("ｱｵｿﾞﾗ"),
        QStringLiteral("①青空"),        QStringLiteral("\uF929\uFA10"),   QStringLiteral("母・父の日"),
        QStringLiteral("“\U00020BB7野家”"),
    };
    AnniversaryList anniversaries;
    for (qsizetype i = 0; i < texts.size(); ++i)
        anniversaries.append(Anniversary{QStringLiteral("0"), QStringLiteral("9"), QString::number(i + 1), texts[i]});

    const QString file = printSixMonthsWith(anniversaries, 2026, 9);
    ASSERT_FALSE(file.isEmpty());

    EXPECT_EQ(PdfPages::pageCount(file), 1);
    const QString read = readBack(file);
    // 22 September 2026 lies between two holidays.
    EXPECT_TRUE(read.contains(QStringLiteral("国民の休日"))) << read.toStdString();
    for (const QString& text : texts)
        EXPECT_TRUE(read.contains(text)) << text.toStdString() << " in " << read.toStdString();
    // A reader that takes no marked text reads the map, which Qt writes
    // uncompressed: the ideographic space, not the em space that shares its
    // glyph. The map a reader takes is the last one, which an update appended
    // to the page writes after Qt's own.
    const QByteArray bytes = TestFiles::bytesOf(file);
    const qsizetype lastMap = bytes.lastIndexOf("begincmap");
    ASSERT_GE(lastMap, 0);
    const QByteArray map = bytes.sliced(lastMap, bytes.indexOf("endcmap", lastMap) - lastMap);
    EXPECT_TRUE(map.contains("<3000>"));
    EXPECT_FALSE(map.contains("<2003>"));
    expectQpdfPasses(file);
}

// Texts that share glyphs with each other, and with the holiday names and
// weekday labels printed beside them, each read back as typed: a radical
// pasted from another PDF (⽇, ⾧) beside the kanji it looks like, both wave
// dashes, and a compatibility ideograph. None of them changes what another
// text reads as; and the page looks the same as Qt drew it.
TEST_F(PrintedTextTest, TextsThatShareAGlyphEachReadBackAsTyped)
{
    if (const std::string missing = missingTools(); !missing.empty())
        GTEST_SKIP() << missing;

    data().setValue("annName", 2); // the anniversary's colour and its text
    const struct {
        int32_t month;
        int32_t day;
        QString text;
    } typed[] = {
        {3, 2, QStringLiteral("\u2F47記")},  {4, 6, QStringLiteral("\u2FA7男")},  {5, 11, QStringLiteral("長女")},
        {6, 8, QStringLiteral("5日\uFF5E")}, {7, 6, QStringLiteral("10時\u301C")}, {8, 3, QStringLiteral("\uF9C4")},
    };
    AnniversaryList anniversaries;
    for (const auto& t : typed)
        anniversaries.append(
            Anniversary{QStringLiteral("0"), QString::number(t.month), QString::number(t.day), t.text});

    const QString file = printSixMonthsWith(anniversaries, 2027, 3);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(PdfPages::pageCount(file), 1);

    const QString read = readBack(file);
    for (const auto& t : typed)
        EXPECT_TRUE(read.contains(t.text)) << t.text.toStdString() << " in " << read.toStdString();
    // Each typed character once, and none of them anywhere else.
    for (const char32_t c : {U'\u2F47', U'\u2FA7', U'\uFF5E', U'\u301C', U'\uF9C4'})
        EXPECT_EQ(read.count(QString::fromUcs4(&c, 1)), 1) << QString::fromUcs4(&c, 1).toStdString();
    EXPECT_FALSE(read.contains(u'\u9F8D'));

    QStringList holidays;
    for (int32_t month = 3; month <= 8; ++month) {
        for (int32_t day = 1; day <= 31; ++day) {
            if (const QString name = Holidays::holidayName(2027, month, day); !name.isEmpty())
                holidays.append(name);
        }
    }
    ASSERT_TRUE(holidays.contains(QStringLiteral("昭和の日")));
    for (const QString& name : holidays)
        EXPECT_TRUE(read.contains(name)) << name.toStdString() << " in " << read.toStdString();
    const std::array<QString, 7> labels = Sheet::drawCalDow(data());
    QString header;
    for (const QString& label : labels)
        header += label;
    ASSERT_TRUE(header.contains(u'日'));
    EXPECT_EQ(read.count(header), 6) << read.toStdString();
    expectQpdfPasses(file);

    // The text layer is mended in an update after Qt's own bytes, which end
    // at their first end of file: the page draws the same with it as without.
    const QByteArray bytes = TestFiles::bytesOf(file);
    const qsizetype qtEnd = bytes.indexOf("%%EOF\n") + 6;
    ASSERT_LT(qtEnd, bytes.size());
    const QString asQtWroteIt = printed.filePath("qt.pdf");
    TestFiles::plant(asQtWroteIt, bytes.first(qtEnd));
    const QImage before = PdfPages::render(asQtWroteIt, 150);
    const QImage after = PdfPages::render(file, 150);
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(before == after);
}

// Every sheet size lays its texts out its own way, a text too long for its
// cell condensed and cut: each reads back whole and as typed all the same.
TEST_F(PrintedTextTest, TextsReadBackAsTypedOnEverySheetSize)
{
    if (const std::string missing = missingTools(); !missing.empty())
        GTEST_SKIP() << missing;

    data().setValue("annName", 2); // the anniversary's colour and its text
    const QStringList texts{QStringLiteral("\u2F47記"), QStringLiteral("とても長い長い記念日の名前")};
    w->pAnvsy.clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        w->pAnvsy.append(Anniversary{QStringLiteral("0"), QStringLiteral("3"), QString::number(2 + i), texts[i]});
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const SheetSize size : {SheetSize::FloppyCase, SheetSize::Cd13x13, SheetSize::Cd12x14, SheetSize::Cd12x12}) {
        SCOPED_TRACE(codeOf(size));
        data().setValue("size", codeOf(size));
        const QString file = QDir(out.path()).filePath(QString::number(codeOf(size)) + ".pdf");
        printSixMonths(2027, 3, file);
        const QString read = readBack(file);
        for (const QString& text : texts)
            EXPECT_TRUE(read.contains(text)) << text.toStdString() << " in " << read.toStdString();
        EXPECT_TRUE(read.contains(QStringLiteral("春分の日"))) << read.toStdString();
    }
}

} // namespace
