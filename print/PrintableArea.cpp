#include "print/PrintableArea.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace PrintableArea {

namespace {

// How far a length computed from points (in points or device pixels) may
// miss a whole number by a rounding.
constexpr double kSlack = 1e-9;

QPageLayout::Orientation turned(QPageLayout::Orientation orientation)
{
    return orientation == QPageLayout::Landscape ? QPageLayout::Portrait : QPageLayout::Landscape;
}

} // namespace

QRectF area(const QPageLayout& printerLayout, const QMarginsF& pageMargins, QPageLayout::Orientation orientation)
{
    QPageLayout layout = printerLayout;
    layout.setUnits(QPageLayout::Point);
    QSizeF page = layout.fullRect(QPageLayout::Point).size();
    if (orientation != layout.orientation())
        page.transpose();
    // Qt 6.4 gives the paper's margins upright whichever way the page lies
    // (a CUPS queue's minimumMargins() read the same for a wide page). The
    // printer may turn a wide page either way round: each side takes the
    // wider of the two it could land on.
    QMarginsF least = layout.minimumMargins();
    if (orientation == QPageLayout::Landscape) {
        const double sides = std::max(least.top(), least.bottom());
        const double ends = std::max(least.left(), least.right());
        least = QMarginsF(sides, ends, sides, ends);
    }
    const QMarginsF m(std::max(pageMargins.left(), least.left()), std::max(pageMargins.top(), least.top()),
                      std::max(pageMargins.right(), least.right()), std::max(pageMargins.bottom(), least.bottom()));
    return QRectF(QPointF(m.left(), m.top()),
                  QSizeF(std::max(0.0, page.width() - m.left() - m.right()),
                         std::max(0.0, page.height() - m.top() - m.bottom())));
}

QRectF area(const QPageLayout& printerLayout)
{
    return area(printerLayout, printerLayout.margins(QPageLayout::Point), printerLayout.orientation());
}

QSize wholePoints(const QRectF& area)
{
    return QSize(int(std::floor(area.width() + kSlack)), int(std::floor(area.height() + kSlack)));
}

QPoint originShift(const QRectF& area, const QRectF& paintRect, int dpi)
{
    // A shift that is a whole number of pixels but for a rounding stays
    // that number, not one more.
    const double pixelsPerPoint = double(dpi) / 72.0;
    const QPointF shift = (area.topLeft() - paintRect.topLeft()) * pixelsPerPoint;
    return QPoint(int(std::ceil(shift.x() - kSlack)), int(std::ceil(shift.y() - kSlack)));
}

bool place(Sheet::SheetPositions& positions, const Sheets& sheets, QSize area)
{
    return Sheet::getSheetPos(positions, sheets.size, sheets.sheet.width(), sheets.sheet.height(), area.width(),
                              area.height(), sheets.printScale);
}

Sheet::PageTooSmall tooSmall(const QPageLayout& printerLayout, const QMarginsF& pageMargins, const Sheets& sheets,
                             Sheet::PaperChosenIn chosenIn)
{
    const QPageLayout::Orientation orientation = printerLayout.orientation();
    const QSize room = wholePoints(area(printerLayout, pageMargins, orientation));
    const QSizeF needed =
        QSizeF(Sheet::sheetBlock(sheets.size, sheets.sheet.width(), sheets.sheet.height(), room.width(),
                                 room.height()))
        * sheets.printScale;
    const QSize turnedRoom = wholePoints(area(printerLayout, pageMargins, turned(orientation)));
    Sheet::SheetPositions unused{};
    const bool turnedFits = place(unused, sheets, turnedRoom);
    return Sheet::pageTooSmallNotice(printerLayout.pageSize().name(), needed, QSizeF(room), turnedFits, chosenIn);
}

} // namespace PrintableArea
