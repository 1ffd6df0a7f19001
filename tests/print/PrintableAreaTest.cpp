// The printable area from plain page layouts: a printer's narrowest margins
// come in as the layout Qt reports for it, the paper's upright.

#include "print/PrintableArea.h"

#include "sheet/SheetSizes.h"

#include <QPageSize>
#include <gtest/gtest.h>

namespace {

// A printer's page: `paper` lying as `orientation` says, whose printer cannot
// print within `least` of the paper's edges (given upright, as Qt reports
// them whichever way the page lies).
QPageLayout printerPage(const QPageSize& paper, QPageLayout::Orientation orientation, const QMarginsF& least)
{
    return QPageLayout(paper, orientation, least, QPageLayout::Point, least);
}

// Six floppy sheets, or two 13 cm CD sheets, at their nominal size.
PrintableArea::Sheets sheetsOf(int32_t size) { return {size, Sheet::kSheetSizes[size], 1.0}; }

TEST(PrintableArea, EachSideTakesTheWiderOfThePagesMarginAndThePrinters)
{
    // A4 is 595 x 842 pt. The printer's paper margins, upright: left
    // 10, top 36, right 40, bottom 5.
    const QMarginsF least(10, 36, 40, 5);
    const QSizeF a4 = QPageSize(QPageSize::A4).sizePoints();
    const struct {
        const char* what;
        QPageLayout::Orientation orientation;
        QMarginsF page;
        QRectF area;
    } cases[] = {
        {"upright, no margins of its own: the sheets start at the printer's left margin",
         QPageLayout::Portrait, QMarginsF(), QRectF(10, 36, a4.width() - 50, a4.height() - 41)},
        {"upright, the page's margins wider on the right and at the bottom", QPageLayout::Portrait,
         QMarginsF(0, 0, 60, 20), QRectF(10, 36, a4.width() - 70, a4.height() - 56)},
        // Turned onto the paper either way round: the sides take the wider
        // of the paper's top and bottom, the ends the wider of its sides.
        {"wide, no margins of its own", QPageLayout::Landscape, QMarginsF(),
         QRectF(36, 40, a4.height() - 72, a4.width() - 80)},
        {"wide, the page's left margin wider", QPageLayout::Landscape, QMarginsF(50, 0, 0, 0),
         QRectF(50, 40, a4.height() - 86, a4.width() - 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRectF area =
            PrintableArea::area(printerPage(QPageSize(QPageSize::A4), QPageLayout::Portrait, least), c.page, c.orientation);
        EXPECT_NEAR(area.left(), c.area.left(), 1e-6);
        EXPECT_NEAR(area.top(), c.area.top(), 1e-6);
        EXPECT_NEAR(area.width(), c.area.width(), 1e-6);
        EXPECT_NEAR(area.height(), c.area.height(), 1e-6);
    }
}

TEST(PrintableArea, WholePointsDropTheFractionHoweverLarge)
{
    const struct {
        QRectF area;
        QSize whole;
    } cases[] = {
        {QRectF(0, 0, 555.5, 769.99), QSize(555, 769)},
        {QRectF(20, 20, 555.5, 801.89), QSize(555, 801)},
        // Short of a whole point only by a rounding of the arithmetic.
        {QRectF(0, 0, 0.1 + 0.2 + 554.7, 770), QSize(555, 770)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintableArea::wholePoints(c.area), c.whole) << c.area.width() << " x " << c.area.height();

    // A page of 600.5 x 800.9 pt with 20 pt margins: 560.5 x 760.9 to print on.
    const QPageLayout page(QPageSize(QSizeF(600.5, 800.9), QPageSize::Point, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Point);
    EXPECT_EQ(PrintableArea::wholePoints(PrintableArea::area(page)), QSize(560, 760));
}

TEST(PrintableArea, TheSheetsStartOnTheFirstDevicePixelWithinTheArea)
{
    const struct {
        QPointF area, paintRect;
        int dpi;
        QPoint shift;
    } cases[] = {
        // Whole pixels stay as they are, even where the arithmetic overshoots
        // (16.2 pt is 81.00000000000001 pixels at 360 dpi).
        {QPointF(36, 36.2), QPointF(20, 20), 360, QPoint(80, 81)},
        // A part of a pixel moves on to the next whole one, not back.
        {QPointF(36.05, 20.9), QPointF(20, 20), 360, QPoint(81, 5)},
        {QPointF(36.3, 20), QPointF(20, 20), 72, QPoint(17, 0)},
        // Qt's corner beyond the area's: back by no more than it takes.
        {QPointF(20, 20.05), QPointF(36, 36), 360, QPoint(-80, -79)},
    };
    for (const auto& c : cases) {
        const QPoint shift =
            PrintableArea::originShift(QRectF(c.area, QSizeF(500, 700)), QRectF(c.paintRect, QSizeF(500, 700)), c.dpi);
        EXPECT_EQ(shift, c.shift) << c.area.x() << ", " << c.area.y() << " at " << c.dpi << " dpi";
    }
}

TEST(PrintableArea, TurningIsAdvisedOnlyWhereTheTurnedPageHoldsTheSheets)
{
    // The printer cannot print within 36 pt of the paper's top and bottom nor
    // 18 pt of its sides; the page's own margins are 20 pt.
    const QMarginsF least(18, 36, 18, 36);
    const QMarginsF page(20, 20, 20, 20);
    // A paper 555 x 860 pt: upright, 515 x 788 to print on holds six floppy
    // sheets two across (510 x 780); wide, 788 x 515 is short of the 520
    // they need three across.
    const QPageSize tall(QSizeF(555, 860), QPageSize::Point, QString(), QPageSize::ExactMatch);
    const struct {
        const char* what;
        QPageSize paper;
        QPageLayout::Orientation orientation;
        int32_t size;
        Sheet::PaperChosenIn chosenIn;
        const char* advice;
    } cases[] = {
        // Upright: 555 x 770 pt, short of 780 in height; turned, 770 x 555
        // holds them three across (765 x 520).
        {"six floppy sheets on A4 upright", QPageSize(QPageSize::A4), QPageLayout::Portrait, 0,
         Sheet::PaperChosenIn::PageSetup, "ページ設定で用紙の向きを横にしてください。"},
        {"the same paper chosen in the print dialog", QPageSize(QPageSize::A4), QPageLayout::Portrait, 0,
         Sheet::PaperChosenIn::PrintDialog, "印刷ダイアログのプロパティで用紙の向きを横にしてください。"},
        {"six floppy sheets on the tall paper wide", tall, QPageLayout::Landscape, 0,
         Sheet::PaperChosenIn::PageSetup, "ページ設定で用紙の向きを縦にしてください。"},
        // Wide: 523 x 379 pt, short of 736 x 365; upright, 379 x 523 is
        // short of 368 x 730.
        {"a CD pair on A5 either way", QPageSize(QPageSize::A5), QPageLayout::Landscape, 1,
         Sheet::PaperChosenIn::PageSetup, "ページ設定で、より大きな用紙か、より狭い余白を選んでください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPageLayout printer = printerPage(c.paper, c.orientation, least);
        Sheet::SheetPositions positions{};
        ASSERT_FALSE(PrintableArea::place(positions, sheetsOf(c.size),
                                          PrintableArea::wholePoints(PrintableArea::area(printer, page, c.orientation))));
        const Sheet::PageTooSmall notice = PrintableArea::tooSmall(printer, page, sheetsOf(c.size), c.chosenIn);
        EXPECT_TRUE(notice.explanation.endsWith(QString::fromUtf8(c.advice) + QStringLiteral("\n印刷を中止しました。")))
            << notice.explanation.toStdString();
    }
}

} // namespace
