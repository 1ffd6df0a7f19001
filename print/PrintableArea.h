#pragma once

// The part of a printed page that the printer really prints, and the sheets
// placed on it: plain page layouts in, points and device pixels out. Nothing
// here asks a printer or a dialog; the printer's side comes in as the layout
// it reports, with its narrowest margins.

#include "sheet/PageLayout.h"
#include "sheet/PrintPlan.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <cstdint>

namespace PrintableArea {

// The part of the printer's page that it really prints, in points from the
// page's top-left corner, the page lying as `orientation` says: the
// printer's narrowest margins (those of `printerLayout`), and `pageMargins`
// (the page setup's own, for the page as it lies) where those are wider.
// The printer's margins are those of its paper upright; a wide page is
// turned onto the paper, so its sides take the paper's top and bottom
// margins and its top and bottom the paper's sides.
QRectF area(const QPageLayout& printerLayout, const QMarginsF& pageMargins, QPageLayout::Orientation orientation);
// The same on the page as the printer's layout lies, with that layout's margins.
QRectF area(const QPageLayout& printerLayout);

// The whole points of an area's width and height: sheets are laid out on
// those, none beyond the area.
QSize wholePoints(const QRectF& area);

// How far, in whole device pixels at `dpi`, the painter's origin moves from
// the corner Qt puts it at (`paintRect`, Qt's own printable area, whose
// margins for a wide page stay unturned) to the corner of `area`: never
// short of it, so that the first pixel drawn lies within the area.
QPoint originShift(const QRectF& area, const QRectF& paintRect, int dpi);

// The sheets of one print: their size (the dataset's "size"), the size of
// one sheet in layout points, and the measured-width correction.
struct Sheets {
    int32_t size = 0;
    QSize sheet;
    double printScale = 1.0;
};

// Places the sheets on an area of `area` whole points; false when they do
// not fit.
bool place(Sheet::SheetPositions& positions, const Sheets& sheets, QSize area);

// The notice of a page whose sheets do not fit its printable area, the page
// lying as the printer's layout says: the paper, what the sheets need and
// what there is; turning the page is advised only where the same paper
// turned, the printer's margins turned with it, holds the sheets. `chosenIn`
// says where the user changes the paper.
Sheet::PageTooSmall tooSmall(const QPageLayout& printerLayout, const QMarginsF& pageMargins, const Sheets& sheets,
                             Sheet::PaperChosenIn chosenIn);

} // namespace PrintableArea
