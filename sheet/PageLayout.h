#pragma once

#include "core/DatasetKeys.h"
#include "sheet/SheetSurface.h"

#include <QSize>

#include <array>
#include <cstdint>

namespace Sheet {

// Where the sheets of one printed page lie. Row 0 holds the number of sheets
// in column 0 (column 1 is unused); rows 1..count hold the x and y of each
// sheet's top-left corner, in points from the printable area's top-left
// corner, in the order the months are printed. Unused rows stay 0.
using SheetPositions = std::array<std::array<int32_t, 2>, 7>;

// The sheet sizes that are laid out six to a page; every other size goes two
// to a page.
inline bool sixUp(int32_t size) { return size == codeOf(SheetSize::FloppyCase); }

// How the sheets of a page stand: so many across and so many down, the months
// in reading order (left to right, then top to bottom).
struct Arrangement {
    int32_t across = 0;
    int32_t down = 0;
    bool operator==(const Arrangement&) const = default;
};

// On an upright page six floppy sheets stand two across and three down and a
// CD pair one above the other; on a wide page the block turns with the paper:
// three across and two down, a CD pair side by side.
Arrangement arrangementOf(int32_t size, bool wide);

// Fills the positions for a SheetSize and tells whether every sheet lies
// within the printable area on paper, where each point of the layout comes
// out `printScale` points long (the measured-width correction; the positions
// are scaled from the area's top-left corner). `sheetWidth` x `sheetHeight`
// is one sheet, `printWidth` x `printHeight` the printable area, all in
// points. An area wider than it is tall is a wide page.
//
// The sheets stand as arrangementOf() says for the page's shape: six floppy
// sheets touching each other, the block centred on the printable area; a CD
// pair 20 points from the left and 20 points from the top, the 12x14 cm pair
// centred along the pair instead. Where that place does not fit on paper the
// block is centred on the area as it is on paper; where the page's
// arrangement does not fit at all, the other arrangement is taken if it fits
// (an area all but square). When neither fits, the positions are the page's
// arrangement in its usual place and the answer is false: such a page is not
// to be printed. Rows beyond the page's sheets are left as they are.
bool getSheetPos(SheetPositions& positions, int32_t size, int32_t sheetWidth, int32_t sheetHeight,
                 int32_t printWidth, int32_t printHeight, double printScale = 1.0);

// The width and height in layout points of the block of sheets the page's
// arrangement makes: what a printable area must hold, before the scale.
QSize sheetBlock(int32_t size, int32_t sheetWidth, int32_t sheetHeight, int32_t printWidth, int32_t printHeight);

// The cutting guides around the sheets `positions` holds, at `scale` device
// pixels per point, in the CutGuideStyle `style` (0 crop marks, 1 dashed
// lines, 2 solid lines; any other draws nothing). The arrangement is read from
// the positions: the sheets level with the first make the first row. Crop
// marks run out to the printable area's edges, but for the side of a CD pair
// away from the pair (the right of a pair one above the other, the bottom of
// a pair side by side), where they are a fixed length; no guide is drawn
// beyond the area `printWidth` x `printHeight` (points of the layout). The pen
// is set to one device pixel; the colour is whatever the surface holds, which
// on a printed page is what the last sheet drawn left. A null surface draws
// nothing.
void printSheet2CL(SheetSurface* g, const SheetPositions& positions, int32_t size, int32_t style,
                   int32_t sheetWidth, int32_t sheetHeight, double printWidth, double printHeight, double scale);

// One dashed horizontal (y1 == y2) or vertical line in device pixels: dashes
// of two pixels every four, the first at the start. A line ending before its
// start draws nothing.
void printSheet2CLBreak(SheetSurface& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

} // namespace Sheet
