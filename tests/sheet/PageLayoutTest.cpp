#include "sheet/PageLayout.h"
#include "sheet/PrintPlan.h"
#include "sheet/SheetSurface.h"

#include "SheetTestSupport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Sheet::SheetPositions;

// ---- Sheet positions ----

struct PositionCase {
    int32_t size;
    int32_t printWidth;
    int32_t printHeight;
    // Count first, then the corners in printing order; rows after them stay 0.
    std::vector<std::pair<int32_t, int32_t>> corners;
    // Every sheet within the printable area.
    bool fits = true;
};

// As Floppy_560x800: the size and the printable area.
std::string positionName(const PositionCase& c)
{
    return SheetTest::sizeName(c.size) + "_" + SheetTest::caseNumber(c.printWidth) + "x" +
           SheetTest::caseNumber(c.printHeight);
}

void PrintTo(const PositionCase& c, std::ostream* out) { *out << positionName(c); }

class SheetPositionsOnAPage : public ::testing::TestWithParam<PositionCase> {};

TEST_P(SheetPositionsOnAPage, PlacesEverySheetOfTheSize)
{
    const PositionCase& c = GetParam();
    const int32_t size = c.size < 4 ? c.size : 1;
    SheetPositions positions{};
    Sheet::getSheetPos(positions, c.size, SheetTest::sheetWidth(size), SheetTest::sheetHeight(size), c.printWidth,
                       c.printHeight);

    SheetPositions expected{};
    expected[0][0] = int32_t(c.corners.size());
    for (size_t j = 0; j < c.corners.size(); ++j)
        expected[j + 1] = {c.corners[j].first, c.corners[j].second};
    EXPECT_EQ(positions, expected);
    EXPECT_EQ(Sheet::getSheetPos(positions, c.size, SheetTest::sheetWidth(size), SheetTest::sheetHeight(size),
                                 c.printWidth, c.printHeight),
              c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    PrintableAreas, SheetPositionsOnAPage,
    ::testing::Values(
        // Six floppy sheets touching, the block centred.
        PositionCase{0, 560, 800, {{25, 10}, {280, 10}, {25, 270}, {280, 270}, {25, 530}, {280, 530}}},
        // Odd points left over go to the right and the bottom.
        PositionCase{0, 559, 806, {{24, 13}, {279, 13}, {24, 273}, {279, 273}, {24, 533}, {279, 533}}},
        // Halving drops the fraction toward zero: 31 gives 15, -1 gives 0, -3 gives -1.
        PositionCase{0, 541, 781, {{15, 0}, {270, 0}, {15, 260}, {270, 260}, {15, 520}, {270, 520}}},
        // Too narrow or too low: the usual place is kept, and the page does not fit.
        PositionCase{0, 509, 777, {{0, -1}, {255, -1}, {0, 259}, {255, 259}, {0, 519}, {255, 519}}, false},
        PositionCase{0, 507, 780, {{-1, 0}, {254, 0}, {-1, 260}, {254, 260}, {-1, 520}, {254, 520}}, false},
        // A wide page turns the block: three across, two down, in reading order.
        PositionCase{0, 822, 575, {{28, 27}, {283, 27}, {538, 27}, {28, 287}, {283, 287}, {538, 287}}},
        // CD pairs: 20 points in from the left and the top, whatever the area.
        PositionCase{1, 560, 800, {{20, 20}, {20, 385}}}, PositionCase{1, 559, 806, {{20, 20}, {20, 385}}},
        PositionCase{3, 560, 800, {{20, 20}, {20, 360}}}, PositionCase{3, 559, 806, {{20, 20}, {20, 360}}},
        // The 12x14 cm pair is centred vertically, even off the top of a low page.
        PositionCase{2, 560, 800, {{20, 9}, {20, 400}}}, PositionCase{2, 559, 806, {{20, 12}, {20, 403}}},
        PositionCase{2, 560, 770, {{20, -6}, {20, 385}}, false},
        // A wide page puts the pair side by side, 20 points in; the 12x14 cm
        // pair is centred along the pair instead.
        PositionCase{1, 822, 575, {{20, 20}, {388, 20}}}, PositionCase{3, 822, 575, {{20, 20}, {360, 20}}},
        PositionCase{2, 822, 575, {{74, 20}, {411, 20}}},
        // No room for the 20 points: the pair is centred on the area.
        PositionCase{1, 400, 740, {{16, 5}, {16, 370}}}, PositionCase{1, 752, 500, {{8, 67}, {376, 67}}},
        // An all but square wide area that holds the pair one above the
        // other, not side by side.
        PositionCase{1, 735, 731, {{183, 0}, {183, 365}}},
        // An unknown size is laid out as a 13 cm pair.
        PositionCase{4, 560, 800, {{20, 20}, {20, 385}}}),
    [](const ::testing::TestParamInfo<PositionCase>& test) { return positionName(test.param); });

// ---- Cutting guides ----

constexpr QRgb kWhite = 0xFFFFFFFF;

struct Guides {
    int32_t size = 0;
    int32_t style = 0;
    int32_t printWidth = 560;
    int32_t printHeight = 800;
    double scale = 1.0;
    QColor colour = Qt::black;

    SheetPositions positions() const
    {
        SheetPositions p{};
        Sheet::getSheetPos(p, size, SheetTest::sheetWidth(size), SheetTest::sheetHeight(size), printWidth,
                           printHeight);
        return p;
    }

    // The guides on a white picture a little larger than the printable area,
    // so that anything drawn past its edges shows.
    QImage draw() const
    {
        QImage img(int(printWidth * scale) + 30, int(printHeight * scale) + 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        SheetSurface g(painter);
        g.setForeColor(colour);
        g.setPenWidth(3);
        g.setPenHeight(3);
        Sheet::printSheet2CL(&g, positions(), size, style, SheetTest::sheetWidth(size), SheetTest::sheetHeight(size),
                             printWidth, printHeight, scale);
        EXPECT_EQ(g.penWidth(), 1);
        EXPECT_EQ(g.penHeight(), 1);
        painter.end();
        return img;
    }
};

// Every inked pixel lies in one of the rectangles (both corners included) and
// every pixel of them is inked in `colour`.
void expectInkExactly(const QImage& img, const QList<QRect>& rects, QColor colour = Qt::black)
{
    int outside = 0, missing = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            bool in = false;
            for (const QRect& r : rects)
                in = in || r.contains(x, y);
            const QRgb px = img.pixel(x, y);
            if (in && px != colour.rgb()) {
                if (++missing <= 3)
                    ADD_FAILURE() << "not inked at " << x << "," << y;
            } else if (!in && px != kWhite) {
                if (++outside <= 3)
                    ADD_FAILURE() << "stray ink at " << x << "," << y;
            }
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(outside, 0);
}

QRect across(int y, int x1, int x2) { return QRect(QPoint(x1, y), QPoint(x2, y)); }
QRect down(int x, int y1, int y2) { return QRect(QPoint(x, y1), QPoint(x, y2)); }

TEST(CropMarks, SixUpPageAtOnePixelPerPoint)
{
    // L = 25, M = 280, R = 535; T = 10, rows at 270 and 530, B = 790. The
    // marks to the edges end on the last pixel within the area: the printer
    // prints nothing from the area's width on.
    QList<QRect> marks;
    for (int y : {10, 270, 530, 790}) {
        marks << across(y, 0, 23) << across(y, 537, 559);
    }
    for (int x : {25, 280, 535}) {
        marks << down(x, 0, 8) << down(x, 792, 799);
    }
    expectInkExactly(Guides{}.draw(), marks);
}

TEST(CropMarks, SixUpPageAtFiveDevicePixelsPerPoint)
{
    Guides page;
    page.scale = 5.0;
    QList<QRect> marks;
    for (int y : {50, 1350, 2650, 3950}) {
        marks << across(y, 0, 115) << across(y, 2685, 2799);
    }
    for (int x : {125, 1400, 2675}) {
        marks << down(x, 0, 40) << down(x, 3960, 3999);
    }
    expectInkExactly(page.draw(), marks);
}

TEST(CropMarks, TwoUpPageHasShortRightMarks)
{
    // 13 cm CD: L = 20, R = 388; T = 20, boundary 385, B = 750.
    Guides page;
    page.size = 1;
    QList<QRect> marks;
    for (int y : {20, 385, 750}) {
        marks << across(y, 0, 18) << across(y, 390, 410);
    }
    for (int x : {20, 388}) {
        marks << down(x, 0, 18) << down(x, 752, 799);
    }
    expectInkExactly(page.draw(), marks);

    // 12x14 cm CD on an 800-point page: T = 9, so the top marks are 0 to 7.
    page.size = 2;
    marks.clear();
    for (int y : {9, 400, 791}) {
        marks << across(y, 0, 18) << across(y, 359, 379);
    }
    for (int x : {20, 357}) {
        marks << down(x, 0, 7) << down(x, 793, 799);
    }
    expectInkExactly(page.draw(), marks);
}

TEST(CropMarks, WidePagesTurnTheBlockAndItsShortMarks)
{
    // Six floppy sheets three across: L = 28, columns at 283 and 538, R = 793;
    // T = 27, boundary 287, B = 547. Every mark runs to the area's edge.
    Guides page;
    page.printWidth = 822;
    page.printHeight = 575;
    QList<QRect> marks;
    for (int y : {27, 287, 547})
        marks << across(y, 0, 26) << across(y, 795, 821);
    for (int x : {28, 283, 538, 793})
        marks << down(x, 0, 25) << down(x, 549, 574);
    expectInkExactly(page.draw(), marks);

    // A 13 cm pair side by side: L = 20, boundary 388, R = 756; T = 20,
    // B = 385. The marks below the pair are the short ones now.
    page.size = 1;
    marks.clear();
    for (int y : {20, 385})
        marks << across(y, 0, 18) << across(y, 758, 821);
    for (int x : {20, 388, 756})
        marks << down(x, 0, 18) << down(x, 387, 407);
    expectInkExactly(page.draw(), marks);
}

TEST(CropMarks, EachEndIsConvertedOnItsOwn)
{
    // L = 15 at 4.98 device pixels per point: the left mark ends at
    // Int32(13 x 4.98) = 64, the top mark stands at Int32(15 x 4.98) = 74.
    Guides page;
    page.printWidth = 541;
    page.printHeight = 790;
    page.scale = 4.98;
    const QImage img = page.draw();
    const int t = int(5 * 4.98); // T = 5
    EXPECT_NE(img.pixel(64, t), kWhite);
    EXPECT_EQ(img.pixel(65, t), kWhite);
    EXPECT_NE(img.pixel(74, 0), kWhite);
    EXPECT_EQ(img.pixel(73, 0), kWhite);
    EXPECT_EQ(img.pixel(75, 0), kWhite);
}

TEST(CutLines, SolidLinesOutlineTheBlockAndItsBoundaries)
{
    Guides page;
    page.style = 2;
    QList<QRect> lines;
    for (int y : {10, 270, 530, 790})
        lines << across(y, 25, 535);
    for (int x : {25, 280, 535})
        lines << down(x, 10, 790);
    expectInkExactly(page.draw(), lines);

    page.size = 3;
    lines.clear();
    for (int y : {20, 360, 700})
        lines << across(y, 20, 360);
    for (int x : {20, 360})
        lines << down(x, 20, 700);
    expectInkExactly(page.draw(), lines);
}

// The dashes (runs of inked pixels) along one row or column.
QList<std::pair<int, int>> dashes(const QImage& img, bool horizontal, int at)
{
    QList<std::pair<int, int>> runs;
    const int n = horizontal ? img.width() : img.height();
    int start = -1;
    for (int i = 0; i <= n; ++i) {
        const bool ink = i < n && (horizontal ? img.pixel(i, at) : img.pixel(at, i)) != kWhite;
        if (ink && start < 0)
            start = i;
        if (!ink && start >= 0) {
            runs.append({start, i - 1});
            start = -1;
        }
    }
    return runs;
}

TEST(CutLines, DashesKeepTheirDevicePeriodAtEveryScale)
{
    struct Case {
        double scale;
        int top, left;
        int horizontalDashes, verticalDashes;
    };
    // Along 510 points across and 780 points down: floor(n / 4) + 1 dashes of
    // two device pixels, n in device pixels.
    for (const Case& c : {Case{1.0, 10, 25, 128, 196}, Case{5.0, 50, 125, 638, 976}}) {
        Guides page;
        page.style = 1;
        page.scale = c.scale;
        const QImage img = page.draw();
        // Pixel rows next to a corner are crossed by the other lines: read
        // along the middle of the block's top edge and its left edge.
        const auto top = dashes(img, true, c.top);
        const auto left = dashes(img, false, c.left);
        ASSERT_FALSE(top.isEmpty());
        ASSERT_FALSE(left.isEmpty());
        EXPECT_EQ(top.first(), std::make_pair(c.left, c.left + 1)) << c.scale;
        EXPECT_EQ(top.size(), c.horizontalDashes) << c.scale;
        EXPECT_EQ(left.size(), c.verticalDashes) << c.scale;
        // Two pixels each, but where a vertical line crosses the edge.
        const int middle = int(280 * c.scale), right = int(535 * c.scale);
        for (const auto& d : top) {
            const bool crossed = (d.first <= middle && middle <= d.second) || (d.first <= right && right <= d.second);
            if (!crossed) {
                EXPECT_EQ(d.second - d.first, 1) << "dash at " << d.first << " scale " << c.scale;
            }
        }
    }
}

TEST(CutLines, DashedLineInDevicePixels)
{
    struct Case {
        int x1, y1, x2, y2;
        QList<std::pair<int, int>> runs;
        bool horizontal;
    };
    const Case cases[] = {
        {10, 5, 20, 5, {{10, 11}, {14, 15}, {18, 19}}, true},
        // A length that is a multiple of 4 ends on a dash one pixel beyond.
        {10, 5, 22, 5, {{10, 11}, {14, 15}, {18, 19}, {22, 23}}, true},
        {10, 5, 9, 5, {}, true},
        // A vertical line stands at x1, whatever x2 holds.
        {7, 10, 30, 20, {{10, 11}, {14, 15}, {18, 19}}, false},
    };
    for (const Case& c : cases) {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        SheetSurface g(painter);
        Sheet::printSheet2CLBreak(g, c.x1, c.y1, c.x2, c.y2);
        painter.end();
        EXPECT_EQ(dashes(img, c.horizontal, c.horizontal ? c.y1 : c.x1), c.runs) << c.x1 << "," << c.y1;
        if (!c.horizontal) {
            EXPECT_TRUE(dashes(img, false, c.x2).isEmpty());
        }
    }
}

TEST(CutGuides, UnknownStyleOrNoSurfaceDrawsNothing)
{
    Guides page;
    page.style = 3;
    expectInkExactly(page.draw(), {});
    Sheet::printSheet2CL(nullptr, page.positions(), 0, 0, 255, 260, 560, 800, 1.0);
}

TEST(CutGuides, TakeTheColourTheSurfaceHolds)
{
    for (int style : {0, 1, 2}) {
        Guides page;
        page.style = style;
        page.colour = QColor(0x00, 0xA0, 0x00);
        const QImage img = page.draw();
        const QRgb inkAtCorner = style == 0 ? img.pixel(0, 10) : img.pixel(25, 10);
        EXPECT_EQ(inkAtCorner, page.colour.rgb()) << style;
    }
}

// ---- Pages of real paper ----

struct PaperCase {
    int32_t size;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    // The sheets across and down; 0 x 0 where the page cannot hold them.
    Sheet::Arrangement arrangement;
};

std::string paperName(const PaperCase& c)
{
    std::string paper = QPageSize::key(c.paper).toStdString();
    paper.erase(std::remove_if(paper.begin(), paper.end(), [](char ch) { return !std::isalnum(uchar(ch)); }),
                paper.end());
    return SheetTest::sizeName(c.size) + "_" + paper +
           (c.orientation == QPageLayout::Landscape ? "_Landscape" : "_Portrait");
}

void PrintTo(const PaperCase& c, std::ostream* out) { *out << paperName(c); }

class SheetsOnPaper : public ::testing::TestWithParam<PaperCase> {};

// The printable area of the paper with Qt's own PDF margins, 10 points all round.
QSize printableArea(const PaperCase& c)
{
    return QPageLayout(QPageSize(c.paper), c.orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Point)
        .paintRectPoints()
        .size();
}

TEST_P(SheetsOnPaper, EverySheetAndGuideLiesWithinThePrintableAreaOrThePageIsRefused)
{
    const PaperCase& c = GetParam();
    const QSize area = printableArea(c);
    const int32_t w = SheetTest::sheetWidth(c.size), h = SheetTest::sheetHeight(c.size);
    SheetPositions positions{};
    const bool fits = Sheet::getSheetPos(positions, c.size, w, h, area.width(), area.height());
    const bool expectFit = c.arrangement.across > 0;
    ASSERT_EQ(fits, expectFit) << area.width() << "x" << area.height();
    if (!fits) {
        // What the notice names as needed is more than the area holds.
        const QSize block = Sheet::sheetBlock(c.size, w, h, area.width(), area.height());
        EXPECT_TRUE(block.width() > area.width() || block.height() > area.height());
        return;
    }

    // Touching in reading order: left to right, then top to bottom.
    const int32_t across = c.arrangement.across, count = across * c.arrangement.down;
    ASSERT_EQ(positions[0][0], count);
    for (int32_t j = 0; j < count; ++j) {
        const QRect sheet(positions[j + 1][0], positions[j + 1][1], w, h);
        EXPECT_EQ(sheet.topLeft(),
                  QPoint(positions[1][0] + (j % across) * w, positions[1][1] + (j / across) * h)) << "sheet " << j;
        EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(sheet)) << "sheet " << j;
    }

    // The guides of each style, drawn on a picture with a 20 pixel border
    // round the printable area: none of them in the border.
    constexpr int kBorder = 20;
    for (const int32_t style : {0, 1, 2}) {
        QImage img(area.width() + 2 * kBorder + 1, area.height() + 2 * kBorder + 1, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.translate(kBorder, kBorder);
        SheetSurface g(painter);
        Sheet::printSheet2CL(&g, positions, c.size, style, w, h, area.width(), area.height(), 1.0);
        painter.end();
        int outside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool inArea = x >= kBorder && x <= kBorder + area.width() && y >= kBorder &&
                                    y <= kBorder + area.height();
                outside += !inArea && img.pixel(x, y) != kWhite;
            }
        EXPECT_EQ(outside, 0) << "style " << style;

        // Around every sheet: crop marks level with its edges beside the
        // block, lines along its edges.
        const auto inked = [&](int x, int y) { return img.pixel(kBorder + x, kBorder + y) != kWhite; };
        for (int32_t j = 0; j < count; ++j) {
            const int32_t x = positions[j + 1][0], y = positions[j + 1][1];
            if (style == 0) {
                EXPECT_TRUE(inked(x, 0) && inked(x + w, 0)) << "marks above sheet " << j;
                EXPECT_TRUE(inked(0, y) && inked(0, y + h)) << "marks left of sheet " << j;
            } else {
                // A dash may miss the exact middle: look at four pixels from it.
                const auto along = [&](int x0, int y0, int dx, int dy) {
                    bool any = false;
                    for (int i = 0; i < 4; ++i)
                        any = any || inked(x0 + i * dx, y0 + i * dy);
                    return any;
                };
                EXPECT_TRUE(along(x + w / 2, y, 1, 0) && along(x + w / 2, y + h, 1, 0) && along(x, y + h / 2, 0, 1) &&
                            along(x + w, y + h / 2, 0, 1))
                    << "lines round sheet " << j << " style " << style;
            }
        }
    }
}

constexpr auto kPortrait = QPageLayout::Portrait;
constexpr auto kLandscape = QPageLayout::Landscape;
constexpr Sheet::Arrangement kNone{0, 0};

INSTANTIATE_TEST_SUITE_P(
    EveryPaper, SheetsOnPaper,
    ::testing::Values(
        // A4, 575 x 822 points to print on.
        PaperCase{0, QPageSize::A4, kPortrait, {2, 3}}, PaperCase{0, QPageSize::A4, kLandscape, {3, 2}},
        PaperCase{1, QPageSize::A4, kPortrait, {1, 2}}, PaperCase{1, QPageSize::A4, kLandscape, {2, 1}},
        PaperCase{2, QPageSize::A4, kPortrait, {1, 2}}, PaperCase{2, QPageSize::A4, kLandscape, {2, 1}},
        PaperCase{3, QPageSize::A4, kPortrait, {1, 2}}, PaperCase{3, QPageSize::A4, kLandscape, {2, 1}},
        // Letter, 592 x 772: six floppy sheets (780 down) and the 12x14 cm
        // pair (782) fit only the wide way.
        PaperCase{0, QPageSize::Letter, kPortrait, kNone}, PaperCase{0, QPageSize::Letter, kLandscape, {3, 2}},
        PaperCase{1, QPageSize::Letter, kPortrait, {1, 2}}, PaperCase{1, QPageSize::Letter, kLandscape, {2, 1}},
        PaperCase{2, QPageSize::Letter, kPortrait, kNone}, PaperCase{2, QPageSize::Letter, kLandscape, {2, 1}},
        PaperCase{3, QPageSize::Letter, kPortrait, {1, 2}}, PaperCase{3, QPageSize::Letter, kLandscape, {2, 1}},
        // JIS B5, 496 x 709: no floppy page, no 13 cm pair either way.
        PaperCase{0, QPageSize::JisB5, kPortrait, kNone}, PaperCase{0, QPageSize::JisB5, kLandscape, kNone},
        PaperCase{1, QPageSize::JisB5, kPortrait, kNone}, PaperCase{1, QPageSize::JisB5, kLandscape, kNone},
        PaperCase{2, QPageSize::JisB5, kPortrait, kNone}, PaperCase{2, QPageSize::JisB5, kLandscape, {2, 1}},
        PaperCase{3, QPageSize::JisB5, kPortrait, {1, 2}}, PaperCase{3, QPageSize::JisB5, kLandscape, {2, 1}},
        // A5, 400 x 575: too small for any page of sheets.
        PaperCase{0, QPageSize::A5, kPortrait, kNone}, PaperCase{0, QPageSize::A5, kLandscape, kNone},
        PaperCase{1, QPageSize::A5, kPortrait, kNone}, PaperCase{1, QPageSize::A5, kLandscape, kNone},
        PaperCase{2, QPageSize::A5, kPortrait, kNone}, PaperCase{2, QPageSize::A5, kLandscape, kNone},
        PaperCase{3, QPageSize::A5, kPortrait, kNone}, PaperCase{3, QPageSize::A5, kLandscape, kNone}),
    [](const ::testing::TestParamInfo<PaperCase>& test) { return paperName(test.param); });

TEST(SheetsOnPaper, TheMeasuredWidthScaleDecidesWhatFits)
{
    // Six floppy sheets (510 x 780 points) on a 520 x 800 point area.
    struct Case {
        double printScale;
        bool fits;
        int32_t left;
    };
    const Case cases[] = {
        // Narrower on paper, or as drawn: the usual centred place, scaled from the corner.
        {0.99, true, 5},
        {1.0, true, 5},
        // 1.5 % wider: the usual place would end at 522.7 points; centred on
        // the area as it is on paper (512 layout points), it ends at 518.7.
        {1.015, true, 1},
        // 520.2 points wide on paper.
        {1.02, false, 5},
    };
    for (const Case& c : cases) {
        SheetPositions positions{};
        EXPECT_EQ(Sheet::getSheetPos(positions, 0, 255, 260, 520, 800, c.printScale), c.fits) << c.printScale;
        EXPECT_EQ(positions[1][0], c.left) << c.printScale;
        if (c.fits) {
            EXPECT_LE((positions[2][0] + 255) * c.printScale, 520.0) << c.printScale;
            EXPECT_LE((positions[6][1] + 260) * c.printScale, 800.0) << c.printScale;
        }
    }
}

TEST(SheetsOnPaper, TheNoticeNamesThePaperTheRoomNeededAndTheRoomThereIs)
{
    // Six floppy sheets on JIS B5, upright with 10 point margins.
    Sheet::PageTooSmall notice =
        Sheet::pageTooSmallNotice(QStringLiteral("JIS B5"), QSizeF(510, 780), QSizeF(496, 709), false);
    EXPECT_EQ(notice.message, QStringLiteral("用紙「JIS B5」の印刷できる範囲にシートが収まりません。"));
    EXPECT_EQ(notice.explanation,
              QStringLiteral("シートを並べるには幅 180\u00A0mm × 高さ 276\u00A0mm が要りますが、印刷できる範囲は幅 174\u00A0mm × "
                             "高さ 250\u00A0mm です。ページ設定で、より大きな用紙か、より狭い余白を選んでください。\n"
                             "印刷を中止しました。"));

    // What the sheets need is rounded up and the room down, so that a block
    // a fraction of a millimetre too large never reads as fitting: 779.9
    // points is 275.1 mm and 780.5 points 275.3 mm.
    notice = Sheet::pageTooSmallNotice(QStringLiteral("A4"), QSizeF(510, 780.5), QSizeF(575, 779.9), false);
    EXPECT_TRUE(notice.explanation.contains(QStringLiteral("高さ 276\u00A0mm が要ります"))) << notice.explanation.toStdString();
    EXPECT_TRUE(notice.explanation.contains(QStringLiteral("高さ 275\u00A0mm です"))) << notice.explanation.toStdString();

    // Paper that would hold the sheets turned the other way says so.
    notice = Sheet::pageTooSmallNotice(QStringLiteral("レター / ANSI A"), QSizeF(510, 780), QSizeF(592, 772), true);
    EXPECT_EQ(notice.message, QStringLiteral("用紙「レター / ANSI A」の印刷できる範囲にシートが収まりません。"));
    EXPECT_TRUE(notice.explanation.endsWith(QStringLiteral("ページ設定で用紙の向きを横にしてください。\n印刷を中止しました。")));
    notice = Sheet::pageTooSmallNotice(QStringLiteral("A5"), QSizeF(736, 365), QSizeF(575, 400), true);
    EXPECT_TRUE(notice.explanation.contains(QStringLiteral("用紙の向きを縦にしてください。")));
}

TEST(SheetsOnPaper, TheAdviceSendsTheUserWhereThePaperWasChosen)
{
    using Sheet::PaperChosenIn;
    const struct {
        QSizeF printable;
        bool turnedFits;
        PaperChosenIn chosenIn;
        const char* advice;
    } cases[] = {
        {QSizeF(496, 709), false, PaperChosenIn::PageSetup, "ページ設定で、より大きな用紙か、より狭い余白を選んでください。"},
        {QSizeF(592, 772), true, PaperChosenIn::PageSetup, "ページ設定で用紙の向きを横にしてください。"},
        {QSizeF(772, 592), true, PaperChosenIn::PageSetup, "ページ設定で用紙の向きを縦にしてください。"},
        {QSizeF(496, 709), false, PaperChosenIn::PrintDialog,
         "印刷ダイアログのプロパティで、より大きな用紙か、より狭い余白を選んでください。"},
        {QSizeF(592, 772), true, PaperChosenIn::PrintDialog, "印刷ダイアログのプロパティで用紙の向きを横にしてください。"},
        {QSizeF(772, 592), true, PaperChosenIn::PrintDialog, "印刷ダイアログのプロパティで用紙の向きを縦にしてください。"},
    };
    for (const auto& c : cases) {
        const Sheet::PageTooSmall notice =
            Sheet::pageTooSmallNotice(QStringLiteral("A4"), QSizeF(510, 780), c.printable, c.turnedFits, c.chosenIn);
        EXPECT_TRUE(notice.explanation.endsWith(QString::fromUtf8(c.advice) + QStringLiteral("\n印刷を中止しました。")))
            << notice.explanation.toStdString();
    }
}

TEST(SheetsOnPaper, TheNoticeNeverPartsANumberFromItsUnitAtALineBreak)
{
    // The notice as a message box lays it out: Qt's own line breaking, at
    // every width from a few characters to a line's worth.
    const Sheet::PageTooSmall notices[] = {
        Sheet::pageTooSmallNotice(QStringLiteral("A4"), QSizeF(765, 520), QSizeF(577, 770), true),
        Sheet::pageTooSmallNotice(QStringLiteral("JIS B5"), QSizeF(510, 780), QSizeF(496, 709), false),
    };
    const QFont font;
    const QFontMetricsF metrics(font);
    for (const Sheet::PageTooSmall& notice : notices) {
        const QString text = notice.explanation;
        for (double width = 4 * metrics.averageCharWidth(); width < 60 * metrics.averageCharWidth(); width += 1.0) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width);
            layout.endLayout();
            for (int i = 0; i + 1 < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                const QString before = text.mid(line.textStart(), line.textLength()).trimmed();
                const QString after = text.mid(layout.lineAt(i + 1).textStart()).trimmed();
                EXPECT_FALSE(!before.isEmpty() && before.back().isDigit() && after.startsWith(QStringLiteral("mm")))
                    << "at " << width << " px: " << before.toStdString() << " | " << after.toStdString();
            }
        }
    }
}

// ---- Print plan ----

std::array<int32_t, 51> prefs(int32_t resolution = 0, std::array<int32_t, 4> measured = {900, 1300, 1190, 1200})
{
    std::array<int32_t, 51> p{};
    p[5] = resolution;
    for (int i = 0; i < 4; ++i)
        p[40 + i] = measured[i];
    return p;
}

constexpr std::array<int32_t, 4> kNominal{900, 1300, 1190, 1200};

TEST(PrintPlan, PagesAndSheetsForEveryRangeAndSize)
{
    struct Case {
        int32_t prKind, size, pages, sheets;
    };
    const Case cases[] = {
        {0, 0, 2, 6}, {0, 1, 6, 2}, {0, 2, 6, 2}, {0, 3, 6, 2}, {1, 0, 1, 6}, {1, 3, 1, 2}, {2, 1, 1, 2},
        // A size the layout does not know prints nothing.
        {0, 4, 0, 0}, {1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const Sheet::PrintPlan plan = Sheet::makePrintPlan(c.prKind, c.size, prefs(), kNominal);
        EXPECT_EQ(plan.pageCount, c.pages) << c.prKind << "/" << c.size;
        EXPECT_EQ(plan.sheetsPerPage, c.sheets) << c.prKind << "/" << c.size;
    }
}

QList<QList<Sheet::YearMonth>> pagesOf(int32_t prKind, int32_t size, int32_t year, int32_t month)
{
    const Sheet::PrintPlan plan = Sheet::makePrintPlan(prKind, size, prefs(), kNominal);
    QList<QList<Sheet::YearMonth>> pages;
    for (int32_t page = 0; page < plan.pageCount; ++page)
        pages.append(Sheet::takePageMonths(year, month, plan.sheetsPerPage));
    return pages;
}

TEST(PrintPlan, MonthsRunOnFromPageToPage)
{
    const auto floppy = pagesOf(0, 0, 2014, 4);
    ASSERT_EQ(floppy.size(), 2);
    EXPECT_EQ(floppy[0], (QList<Sheet::YearMonth>{{2014, 4}, {2014, 5}, {2014, 6}, {2014, 7}, {2014, 8}, {2014, 9}}));
    EXPECT_EQ(floppy[1],
              (QList<Sheet::YearMonth>{{2014, 10}, {2014, 11}, {2014, 12}, {2015, 1}, {2015, 2}, {2015, 3}}));

    const auto cd = pagesOf(0, 2, 2014, 11);
    ASSERT_EQ(cd.size(), 6);
    EXPECT_EQ(cd[0], (QList<Sheet::YearMonth>{{2014, 11}, {2014, 12}}));
    EXPECT_EQ(cd[1], (QList<Sheet::YearMonth>{{2015, 1}, {2015, 2}}));
    EXPECT_EQ(cd[5], (QList<Sheet::YearMonth>{{2015, 9}, {2015, 10}}));

    const auto single = pagesOf(1, 1, 2014, 12);
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0], (QList<Sheet::YearMonth>{{2014, 12}, {2015, 1}}));
}

TEST(PrintPlan, ScaleFromTheMeasuredWidth)
{
    struct Case {
        int32_t measured;
        double printScale;
    };
    // A width of 0 or below cannot be divided by: the sheet prints at its nominal width.
    for (const Case& c : {Case{900, 1.0}, Case{910, 900.0 / 910.0}, Case{890, 900.0 / 890.0}, Case{0, 1.0},
                          Case{-5, 1.0}}) {
        EXPECT_DOUBLE_EQ(Sheet::printSheet2scle(0, prefs(0, {c.measured, 1300, 1190, 1200}), kNominal), c.printScale)
            << c.measured;
    }
    // Each size has its own measured width.
    EXPECT_DOUBLE_EQ(Sheet::printSheet2scle(2, prefs(0, {900, 1300, 1200, 1200}), kNominal), 1190.0 / 1200.0);
    EXPECT_DOUBLE_EQ(Sheet::printSheet2scle(4, prefs(), kNominal), 0.0);
}

TEST(PrintPlan, ResolutionAndDeviceScale)
{
    for (auto [pref, dpi] : {std::pair{0, 360}, std::pair{1, 72}, std::pair{2, 72}, std::pair{-1, 72}})
        EXPECT_EQ(Sheet::makePrintPlan(0, 0, prefs(pref), kNominal).resolution, dpi) << pref;

    // The calibration survives whatever resolution the printer grants.
    const double printScale = 900.0 / 910.0;
    EXPECT_DOUBLE_EQ(Sheet::deviceScale(printScale, 360), 5.0 * printScale);
    EXPECT_DOUBLE_EQ(Sheet::deviceScale(printScale, 72), printScale);
    EXPECT_DOUBLE_EQ(Sheet::deviceScale(printScale, 600), 600.0 / 72.0 * printScale);
}

} // namespace

namespace {

TEST(PrintPlan, PdfPagesAreNamedAfterTheFirstMonthAndNumbered)
{
    EXPECT_EQ(Sheet::printFileStem(2027, 4), QStringLiteral("Morvelin-2027-04"));
    EXPECT_EQ(Sheet::printFileStem(2014, 12), QStringLiteral("Morvelin-2014-12"));

    struct Case {
        const char* first;
        int32_t page;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/u/Morvelin-2027-04.pdf", 1, "/home/u/Morvelin-2027-04.pdf"},
        {"/home/u/Morvelin-2027-04.pdf", 2, "/home/u/Morvelin-2027-04-2.pdf"},
        {"/home/u/cal.v2.pdf", 6, "/home/u/cal.v2-6.pdf"},
        {"/home/u/out", 3, "/home/u/out-3"},
        {"/home/u.v/out", 3, "/home/u.v/out-3"},
        {"relative.pdf", 2, "relative-2.pdf"},
        {"", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sheet::pageFileName(QString::fromUtf8(c.first), c.page), QString::fromUtf8(c.expected)) << c.first;
}

} // namespace
