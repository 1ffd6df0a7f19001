// Holiday names and anniversary texts stay inside their own cells: a text that
// fits is drawn as plain text always was; a wider one is condensed into the
// cell's room, and what is still too wide is cut where that room ends.

#include "sheet/MonthWalk.h"
#include "sheet/SheetSurface.h"

#include "calendar/Holidays.h"
#include "platform/Conv.h"

#include "SheetTestSupport.h"
#include "ui/PdfPages.h"

#include <QFontMetricsF>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <tuple>

namespace {

using namespace SheetTest;

int32_t dev(int64_t layoutSum, double s) { return Conv::toInt32(double(layoutSum) * s); }

// The picture's scale and the sheet's offset in it.
struct Placement {
    double scale;
    int32_t x, y;
};
constexpr std::array<Placement, 2> kPlacements{{{1.0, 0, 0}, {5.0, 20, 30}}};

// What one cell's text must look like, in device units of the picture.
struct CellText {
    QString text;
    int32_t row, column;
    int32_t baseline;
    QRect cell;       // from the cell's left line up to its right-hand one, top line to bottom line
    int32_t start;    // where the text starts
    int32_t roomEnd;  // as far short of the right-hand line as the start is from the left one
};

CellText cellText(const SheetFixture& f, const Placement& p, int32_t row, int32_t column, const QString& text,
                  int32_t baseline)
{
    const double s = p.scale;
    const int32_t left = dev(int64_t(f.dowLine[column]) + p.x, s);
    const int32_t right = dev(int64_t(f.dowLine[column + 1]) + p.x, s);
    const int32_t top = dev(int64_t(f.weekLine[row]) + p.y, s);
    const int32_t bottom = dev(int64_t(f.weekLine[row + 1]) + p.y, s);
    const int32_t start = dev(int64_t(f.dowLine[column]) + 2 + p.x, s);
    return {text, row, column, baseline, QRect(left, top, right - left, bottom - top), start,
            right - (start - left)};
}

// The pixels in which two drawings of the same sheet differ: the ink of
// what one drew and the other did not.
QList<QPoint> inkBetween(const QImage& with, const QImage& without)
{
    QList<QPoint> ink;
    const qsizetype rowBytes = qsizetype(with.width()) * 4;
    for (int y = 0; y < with.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
        if (std::memcmp(a, b, size_t(rowBytes)) == 0)
            continue;
        for (int x = 0; x < with.width(); ++x)
            if (a[x] != b[x])
                ink.append(QPoint(x, y));
    }
    return ink;
}

// A text's ink in `area` of a picture drawn on white.
QRect inkOnWhite(const QImage& img, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) != 0xFFFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The pixels of `area` in which `a` and `b` differ, counting only those
// where the sheet without texts shows the cell's background. An overflow
// day's number is drawn after the texts and may touch one; a reference
// drawn over the finished sheet cannot tell that order.
int changedOnBackground(const QImage& a, const QImage& b, const QImage& without, const QRect& area)
{
    QMap<QRgb, int> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++colours[without.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = colours.begin(); it != colours.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += without.pixel(x, y) == background && a.pixel(x, y) != b.pixel(x, y);
    return n;
}

QFont deviceFont(const Dataset& ds, const char* fontKey, int32_t size)
{
    QFont font(ds.text(QString::fromLatin1(fontKey)));
    font.setPixelSize(size);
    return font;
}

// The part of a text's cell its line takes: two texts that share a cell lie
// 1.2 text sizes apart, and the upper one's descenders end and the lower
// one's ascenders start about 0.28 text sizes below the upper baseline (at
// small sizes they touch: a kanji's antialiased top reaches the row just
// below the upper baseline).
QRect areaOf(const CellText& t, const QList<CellText>& texts, int32_t size)
{
    int top = t.cell.top(), bottom = t.cell.bottom();
    const int split = int(0.28 * size);
    for (const CellText& other : texts) {
        if (other.cell != t.cell || other.baseline == t.baseline)
            continue;
        if (other.baseline < t.baseline)
            top = std::max(top, other.baseline + split);
        else
            bottom = std::min(bottom, t.baseline + split - 1);
    }
    return QRect(QPoint(t.cell.left(), top), QPoint(t.cell.right(), bottom));
}

// The ink of the texts, failing the test for any outside the cells that hold one.
QList<QPoint> expectNoInkOutside(const QImage& with, const QImage& without, const QList<CellText>& texts,
                                 const std::string& where)
{
    const QList<QPoint> ink = inkBetween(with, without);
    int stray = 0;
    for (const QPoint& px : ink) {
        const bool inside =
            std::any_of(texts.begin(), texts.end(), [&](const CellText& t) { return t.cell.contains(px); });
        if (!inside && stray++ < 3)
            ADD_FAILURE() << where << ": ink at (" << px.x() << ", " << px.y() << ") lies in no text's cell";
    }
    EXPECT_EQ(stray, 0) << where;
    return ink;
}

struct Outcome {
    int fitting = 0, condensed = 0, cut = 0;
};

// Checks every text of one sheet, drawn with (`with`) and without its texts,
// against the rules; counts how each text was set.
void expectInsideTheirCells(const QImage& with, const QImage& without, const QList<CellText>& texts,
                            const QFont& font, QRgb colour, Outcome& outcome, const std::string& where)
{
    const QList<QPoint> ink = expectNoInkOutside(with, without, texts, where);

    const QFontMetricsF metrics(font);
    for (const CellText& t : texts) {
        const std::string what = where + " '" + t.text.toStdString() + "' in row " + std::to_string(t.row) +
                                 " column " + std::to_string(t.column);
        // The text as plain drawing would set it, alone on white (wide enough
        // for all of it) and over the sheet without texts.
        const qreal width = metrics.horizontalAdvance(t.text);
        QImage plainAlone(t.start + int(width) + 4 * font.pixelSize(), with.height(), QImage::Format_RGB32);
        plainAlone.fill(Qt::white);
        QImage plainOver = without.copy();
        for (QImage* img : {&plainAlone, &plainOver}) {
            QPainter p(img);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(font);
            p.setPen(QColor::fromRgb(colour));
            p.drawText(QPoint(t.start, t.baseline), t.text);
        }
        // Its own ink: in its cell, on its line where two texts share a cell.
        const QRect area = areaOf(t, texts, font.pixelSize());
        const QRect plain =
            inkOnWhite(plainAlone, QRect(0, area.top(), plainAlone.width(), area.height()));
        QImage own(with.size(), QImage::Format_RGB32);
        own.fill(Qt::white);
        for (const QPoint& px : ink)
            if (area.contains(px))
                own.setPixel(px, with.pixel(px));
        const QRect drawn = inkOnWhite(own, area);
        ASSERT_FALSE(drawn.isEmpty()) << what << ": nothing drawn";

        const qreal room = t.roomEnd - t.start;
        if (width <= room) {
            ++outcome.fitting;
            EXPECT_EQ(changedOnBackground(with, plainOver, without, area), 0) << what << ": a text that fits changed";
            continue;
        }
        // Condensed: the same height, only narrower, from the same start.
        EXPECT_NEAR(drawn.top(), plain.top(), 1) << what;
        EXPECT_NEAR(drawn.bottom(), plain.bottom(), 1) << what;
        EXPECT_GE(drawn.left(), t.start - 1) << what;
        EXPECT_LE(drawn.left(), plain.left() + 1) << what;
        if (width <= 2 * room) {
            ++outcome.condensed;
            // Into its room, and filling most of it.
            EXPECT_LT(drawn.right(), t.roomEnd + 1) << what << ": overruns its room";
            EXPECT_GE(drawn.right(), t.start + int(0.8 * room)) << what << ": narrower than its room asks";
        } else {
            ++outcome.cut;
            // Half its width, and then cut where its room ends: as far short
            // of the right-hand line as it starts from the left one, so that
            // no cut glyph touches the line.
            EXPECT_LT(drawn.right(), t.roomEnd) << what << ": runs past its room";
            EXPECT_GE(drawn.right(), t.start + int(0.8 * room)) << what << ": narrowed below half its width";
        }
    }
}

// ---- holiday names ----

// The first month of 1948-2099 in which each holiday name appears, the
// substitute holiday included.
QMap<QString, std::pair<int32_t, int32_t>> firstMonthOfEachName()
{
    Sheet::WalkChoices choices;
    choices.holName = codeOf(HolidayDisplay::HolidayColourAndName);
    QMap<QString, std::pair<int32_t, int32_t>> first;
    for (int32_t y = 1948; y <= 2099; ++y)
        for (int32_t m = 1; m <= 12; ++m) {
            const Sheet::MonthWalk walk = Sheet::walkMonth(choices, {}, y, m);
            for (const Sheet::WalkCell& cell : walk.cells)
                if (!cell.holidayName.isEmpty() && !first.contains(cell.holidayName))
                    first.insert(cell.holidayName, {y, m});
        }
    return first;
}

using SizeCase = std::tuple<int32_t /*size*/, int32_t /*placement*/>;

std::string sizeCaseName(const ::testing::TestParamInfo<SizeCase>& info)
{
    const auto [size, placement] = info.param;
    const Placement& p = kPlacements[size_t(placement)];
    return sizeName(size) + "_" + placementName(p.scale, p.x, p.y);
}

class HolidayNames : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HolidayNames, EveryNameOf1948To2099StaysInItsCell)
{
    const auto [size, placementCase] = GetParam();
    const Placement& p = kPlacements[size_t(placementCase)];
    const QMap<QString, std::pair<int32_t, int32_t>> names = firstMonthOfEachName();
    ASSERT_GE(names.size(), 20);
    // The longest names, each in a month of its own.
    for (const char* name : {"建国記念の日", "勤労感謝の日", "振替休日", "国民の休日"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;

    QList<std::pair<int32_t, int32_t>> months;
    for (const auto& month : names)
        if (!months.contains(month))
            months.append(month);

    for (int32_t holFsize : {7, 12}) {
        SheetFixture f(size);
        f.ds.setValue(QStringLiteral("holFsize"), holFsize);
        SheetFixture none(size);
        none.ds.setValue(QStringLiteral("holFsize"), 0);
        const int32_t textSize = Conv::toInt32(holFsize * p.scale);
        Outcome outcome;
        for (const auto& [year, month] : months) {
            const QImage with = f.render(year, month, p.scale, p.x, p.y);
            const QImage without = none.render(year, month, p.scale, p.x, p.y);
            Sheet::WalkChoices choices = Sheet::walkChoicesOf(f.ds);
            QList<CellText> texts;
            for (const Sheet::WalkCell& cell : Sheet::walkMonth(choices, {}, year, month).cells)
                if (!cell.holidayName.isEmpty())
                    texts.append(cellText(f, p, cell.row, cell.column, cell.holidayName,
                                          dev(int64_t(f.weekLine[cell.row + 1]) - 2 + p.y, p.scale)));
            expectInsideTheirCells(with, without, texts, deviceFont(f.ds, "holFont", textSize), rgb(kHolName).rgb(),
                                   outcome, std::to_string(year) + "." + std::to_string(month) + " at size " +
                                                std::to_string(holFsize));
            if (HasFatalFailure())
                return;
        }
        // Short names fit every cell; the longer ones need condensing somewhere.
        EXPECT_GT(outcome.fitting, 0);
        if (size == codeOf(SheetSize::FloppyCase) || holFsize == 12) {
            EXPECT_GT(outcome.condensed, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySizeAndScale, HolidayNames,
                         ::testing::Combine(::testing::Range(0, kSheetSizeCount), ::testing::Range(0, 2)),
                         sizeCaseName);

// ---- anniversary texts ----

// 85 kanji: the 255 bytes an anniversary text holds at most.
QString longestText()
{
    QString text;
    const QString pattern = QString::fromUtf8("記念日祝賀会開催");
    while (text.toUtf8().size() < 255)
        text += pattern[text.size() % pattern.size()];
    return text;
}

QStringList anniversaryTexts()
{
    QStringList texts = {
        longestText(),
        QStringLiteral("Anniversary"),
        QStringLiteral("Meeting"),
        QStringLiteral("WWWWWWWWWWWW"),
        QStringLiteral("iii"),
        QStringLiteral("Wedding anniversary of Mr. and Mrs. Smith"),
        QString::fromUtf8("会議"),
        QString::fromUtf8("結婚記念日"),
        QString::fromUtf8("父の誕生日のお祝い"),
    };
    for (const QString& name : firstMonthOfEachName().keys())
        texts.append(name);
    return texts;
}

using FrameCase = std::tuple<int32_t /*size*/, int32_t /*placement*/, int32_t /*frame*/>;

std::string frameCaseName(const ::testing::TestParamInfo<FrameCase>& info)
{
    static constexpr std::array<const char*, 3> kFrames{"AllGridLines", "VerticalLinesOnly", "HorizontalLinesOnly"};
    const auto [size, placement, frame] = info.param;
    const Placement& p = kPlacements[size_t(placement)];
    return sizeName(size) + "_" + codeName(kFrames, frame, "Frame") + "_" + placementName(p.scale, p.x, p.y);
}

class AnniversaryTexts : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AnniversaryTexts, StayInTheirCellsAlsoWhereTwoShareOne)
{
    const auto [size, placementCase, frame] = GetParam();
    const Placement& p = kPlacements[size_t(placementCase)];
    const QStringList table = anniversaryTexts();

    // May 2027 starts on a Saturday: the 30th and 31st share the cells of the
    // 23rd and 24th, their texts on the line below. Each text of the table
    // takes a day of its own, month after month.
    constexpr int32_t kYear = 2027;
    QMap<std::pair<int32_t, int32_t>, QString> onDay;  // (month, day)
    onDay[{5, 23}] = QString::fromUtf8("会議");
    onDay[{5, 30}] = longestText();
    onDay[{5, 24}] = longestText();
    onDay[{5, 31}] = QStringLiteral("Anniversary");
    for (qsizetype i = 0; i < table.size(); ++i)
        onDay[{1 + int32_t(i / 28), 1 + int32_t(i % 28)}] = table[i];

    for (int32_t annFsize : {7, 12}) {
        SheetFixture f(size);
        f.ds.setValue(QStringLiteral("frame"), frame);
        f.ds.setValue(QStringLiteral("holName"), codeOf(HolidayDisplay::HolidayColourOnly));
        f.ds.setValue(QStringLiteral("annName"), codeOf(AnniversaryDisplay::AnniversaryNameAndBackground));
        f.ds.setValue(QStringLiteral("annFsize"), annFsize);
        for (auto it = onDay.begin(); it != onDay.end(); ++it)
            f.anniversaries.append(anniversary(kYear, it.key().first, it.key().second, it.value()));
        SheetFixture none = f;
        none.ds.setValue(QStringLiteral("annFsize"), 0);

        const int32_t textSize = Conv::toInt32(annFsize * p.scale);
        const int32_t dayFsize = f.ds.i32(QStringLiteral("dayFsize"));
        Outcome outcome;
        QList<int32_t> months;
        for (auto it = onDay.begin(); it != onDay.end(); ++it)
            if (!months.contains(it.key().first))
                months.append(it.key().first);
        for (int32_t month : months) {
            const QImage with = f.render(kYear, month, p.scale, p.x, p.y);
            const QImage without = none.render(kYear, month, p.scale, p.x, p.y);
            const Sheet::MonthWalk walk = Sheet::walkMonth(Sheet::walkChoicesOf(f.ds), f.anniversaries, kYear, month);
            std::array<int32_t, Sheet::kGridCells> lines{};
            QList<CellText> texts;
            const auto add = [&](int32_t row, int32_t column, const QString& text) {
                int32_t& n = lines[size_t(row * Sheet::kGridColumns + column)];
                const int32_t baseline = Conv::toInt32(double(int64_t(f.weekLine[row]) + dayFsize + 9 + p.y) * p.scale +
                                                       double(n) * textSize * 1.2);
                texts.append(cellText(f, p, row, column, text, baseline));
                ++n;
            };
            for (const Sheet::WalkCell& cell : walk.cells)
                if (!cell.anniversary.isEmpty())
                    add(cell.row, cell.column, cell.anniversary);
            for (const Sheet::OverflowDay& over : walk.overflow)
                if (!over.anniversary.isEmpty())
                    add(Sheet::kGridRows - 1, over.column, over.anniversary);
            expectInsideTheirCells(with, without, texts, deviceFont(f.ds, "annFont", textSize), rgb(kAnnText).rgb(),
                                   outcome, std::to_string(month) + "/" + std::to_string(kYear) + " at size " +
                                                std::to_string(annFsize));
            if (HasFatalFailure())
                return;
        }
        EXPECT_GT(outcome.fitting, 0);
        EXPECT_GT(outcome.condensed, 0);
        EXPECT_GT(outcome.cut, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySizeScaleAndFrame, AnniversaryTexts,
                         ::testing::Combine(::testing::Range(0, kSheetSizeCount), ::testing::Range(0, 2),
                                            ::testing::Range(0, 3)),
                         frameCaseName);

// ---- on paper ----

TEST(PrintedSheet, CondensedAndCutTextsStayInTheirCellsOnThePage)
{
    // A PDF page at 360 dpi, read back by poppler at 360 dpi: one device unit
    // of the sheet is one pixel of the page.
    constexpr double kScale = 5.0;
    constexpr int32_t kYear = 2027, kMonth = 5;
    SheetFixture f(codeOf(SheetSize::FloppyCase));
    f.ds.setValue(QStringLiteral("annName"), codeOf(AnniversaryDisplay::AnniversaryNameAndBackground));
    f.anniversaries = {anniversary(kYear, kMonth, 12, longestText()),
                       anniversary(kYear, kMonth, 15, QStringLiteral("Wedding anniversary")),
                       anniversary(kYear, kMonth, 30, longestText())};
    // Only the texts under test: poppler hints a font by the glyphs its
    // subset holds, so a day number drawn in the same font can come out a
    // shade different in a PDF that also holds the texts.
    for (const char* key : {"dayFsize", "dowFsize", "ymFsize"})
        f.ds.setValue(QString::fromLatin1(key), 0);
    SheetFixture none = f;
    none.ds.setValue(QStringLiteral("annFsize"), 0);
    none.ds.setValue(QStringLiteral("holFsize"), 0);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto printed = [&](const SheetFixture& sheet, const QString& name) {
        const QString path = dir.filePath(name);
        {
            QPdfWriter pdf(path);
            pdf.setResolution(int(72 * kScale));
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
            QPainter p(&pdf);
            SheetSurface g(p);
            Sheet::drawCal(g, sheet.context(), 0, 0, kScale, kYear, kMonth);
        }
        const QImage page = PdfPages::render(path, int(72 * kScale));
        return page.convertToFormat(QImage::Format_RGB32);
    };
    const QImage with = printed(f, QStringLiteral("with.pdf"));
    const QImage without = printed(none, QStringLiteral("without.pdf"));
    ASSERT_FALSE(with.isNull());
    ASSERT_EQ(with.size(), without.size());

    const Placement p{kScale, 0, 0};
    QList<CellText> texts;
    const Sheet::MonthWalk walk = Sheet::walkMonth(Sheet::walkChoicesOf(f.ds), f.anniversaries, kYear, kMonth);
    for (const Sheet::WalkCell& cell : walk.cells)
        if (!cell.holidayName.isEmpty() || !cell.anniversary.isEmpty())
            texts.append(cellText(f, p, cell.row, cell.column, cell.holidayName, 0));
    for (const Sheet::OverflowDay& over : walk.overflow)
        if (!over.anniversary.isEmpty())
            texts.append(cellText(f, p, Sheet::kGridRows - 1, over.column, over.anniversary, 0));
    const QList<QPoint> ink = expectNoInkOutside(with, without, texts, "the printed page");
    // The texts are there: Golden Week's names and the cut anniversaries.
    for (const CellText& t : texts)
        EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [&](const QPoint& px) { return t.cell.contains(px); }))
            << "row " << t.row << " column " << t.column << " shows no text";
    // A cut text stops where its room ends, short of the line; poppler's
    // antialiasing may spread an edge by a pixel.
    for (const CellText& t : texts) {
        const bool past = std::any_of(ink.begin(), ink.end(), [&](const QPoint& px) {
            return t.cell.contains(px) && px.x() > t.roomEnd;
        });
        EXPECT_FALSE(past) << "row " << t.row << " column " << t.column << " runs past its room on the page";
    }
}

} // namespace
