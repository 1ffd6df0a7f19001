#include "sheet/PageLayout.h"

#include "platform/Conv.h"
#include "sheet/SheetUnits.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace Sheet {

namespace {

// Half a difference of points, the fraction dropped toward zero, so that an
// odd point falls to the right or the bottom (and -1 halves to 0, not -1).
int32_t half(int64_t difference) { return Conv::toInt32(double(difference) / 2.0); }

// The crop marks on the side of a 2-up page away from the pair are this long.
constexpr int32_t kTwoUpOuterMark = 20;
// Marks stop this far short of the sheet block.
constexpr int32_t kMarkGap = 2;
// The fixed left and top offset of a 2-up page (the 12x14 cm pair is centred
// along the pair instead).
constexpr int32_t kTwoUpInset = 20;

// One guide in device pixels.
struct Segment {
    int32_t x1, y1, x2, y2;
};

} // namespace

Arrangement arrangementOf(int32_t size, bool wide)
{
    if (sixUp(size))
        return wide ? Arrangement{3, 2} : Arrangement{2, 3};
    return wide ? Arrangement{2, 1} : Arrangement{1, 2};
}

namespace {

void place(SheetPositions& positions, Arrangement a, int64_t left, int64_t top, int64_t cw, int64_t ch)
{
    const int32_t count = a.across * a.down;
    for (int32_t j = 0; j < count; ++j) {
        positions[j + 1][0] = Conv::toInt32(double(left + (j % a.across) * cw));
        positions[j + 1][1] = Conv::toInt32(double(top + (j / a.across) * ch));
    }
    positions[0][0] = count;
}

// Where a block of sheets stands when nothing is in its way.
void placeAsUsual(SheetPositions& positions, int32_t size, Arrangement a, int64_t cw, int64_t ch,
                  int32_t printWidth, int32_t printHeight)
{
    if (sixUp(size)) {
        place(positions, a, half(int64_t(printWidth) - a.across * cw), half(int64_t(printHeight) - a.down * ch), cw,
              ch);
        return;
    }
    // The 12x14 cm CD is the only long pair that needs centring to fit a page.
    const bool centred = size == codeOf(SheetSize::Cd12x14);
    if (a.across == 1)
        place(positions, a, kTwoUpInset, centred ? half(int64_t(printHeight) - 2 * ch) : kTwoUpInset, cw, ch);
    else
        place(positions, a, centred ? half(int64_t(printWidth) - 2 * cw) : kTwoUpInset, kTwoUpInset, cw, ch);
}

// Every sheet within the printable area once the layout is scaled to paper.
bool fitsOnPaper(const SheetPositions& positions, int64_t cw, int64_t ch, int32_t printWidth, int32_t printHeight,
                 double printScale)
{
    // The scale is a ratio of two whole widths: a block that fills the area
    // exactly may come out a hair beyond it in floating point.
    constexpr double kSlack = 1e-9;
    const int32_t count = positions[0][0];
    for (int32_t j = 1; j <= count; ++j) {
        const double x = double(positions[j][0]), y = double(positions[j][1]);
        if (x < 0 || y < 0 || (x + double(cw)) * printScale > double(printWidth) + kSlack
            || (y + double(ch)) * printScale > double(printHeight) + kSlack)
            return false;
    }
    return true;
}

} // namespace

bool getSheetPos(SheetPositions& positions, int32_t size, int32_t sheetWidth, int32_t sheetHeight,
                 int32_t printWidth, int32_t printHeight, double printScale)
{
    const int64_t cw = sheetWidth, ch = sheetHeight;
    const double s = printScale > 0 ? printScale : 1.0;
    const bool wide = printWidth > printHeight;
    for (const bool turned : {wide, !wide}) {
        const Arrangement a = arrangementOf(size, turned);
        SheetPositions candidate = positions;
        placeAsUsual(candidate, size, a, cw, ch, printWidth, printHeight);
        if (!fitsOnPaper(candidate, cw, ch, printWidth, printHeight, s)) {
            // Centred on the area in layout points: the block scaled from the
            // corner then stands centred on paper.
            const double areaWidth = std::floor(double(printWidth) / s);
            const double areaHeight = std::floor(double(printHeight) / s);
            place(candidate, a, Conv::toInt32(std::floor((areaWidth - double(a.across * cw)) / 2.0)),
                  Conv::toInt32(std::floor((areaHeight - double(a.down * ch)) / 2.0)), cw, ch);
        }
        if (fitsOnPaper(candidate, cw, ch, printWidth, printHeight, s)) {
            positions = candidate;
            return true;
        }
    }
    placeAsUsual(positions, size, arrangementOf(size, wide), cw, ch, printWidth, printHeight);
    return false;
}

QSize sheetBlock(int32_t size, int32_t sheetWidth, int32_t sheetHeight, int32_t printWidth, int32_t printHeight)
{
    const Arrangement a = arrangementOf(size, printWidth > printHeight);
    return QSize(Conv::toInt32(double(int64_t(a.across) * sheetWidth)),
                 Conv::toInt32(double(int64_t(a.down) * sheetHeight)));
}

void printSheet2CLBreak(SheetSurface& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    constexpr int64_t kPeriod = 4;
    if (y1 == y2) {
        const int64_t length = int64_t(x2) - x1;
        for (int64_t d = 0; d <= length; d += kPeriod)
            g.drawLine(Conv::toInt32(double(x1 + d)), y1, Conv::toInt32(double(x1 + d + 1)), y1);
        return;
    }
    const int64_t length = int64_t(y2) - y1;
    for (int64_t d = 0; d <= length; d += kPeriod)
        g.drawLine(x1, Conv::toInt32(double(y1 + d)), x1, Conv::toInt32(double(y1 + d + 1)));
}

void printSheet2CL(SheetSurface* g, const SheetPositions& positions, int32_t size, int32_t style,
                   int32_t sheetWidth, int32_t sheetHeight, double printWidth, double printHeight, double scale)
{
    if (!g)
        return;
    g->setPenWidth(1);
    g->setPenHeight(1);

    const int32_t count = positions[0][0];
    if (count < 1 || count >= int32_t(positions.size()))
        return;
    int32_t across = 1;
    while (across < count && positions[across + 1][1] == positions[1][1])
        ++across;
    const int32_t down = (count + across - 1) / across;

    // Every end is formed in points first and converted on its own, so that
    // dev(L - 2) is not dev(L) - dev(2).
    const auto dev = [scale](int64_t v) { return Sheet::dev(v, scale); };
    const int32_t right = Conv::toInt32(printWidth * scale);
    const int32_t bottom = Conv::toInt32(printHeight * scale);
    const int64_t cw = sheetWidth, ch = sheetHeight;
    const int64_t gap = kMarkGap;

    // The block's column and row boundaries, left to right and top to bottom.
    QList<int64_t> xs, ys;
    for (int32_t i = 0; i < across; ++i)
        xs << positions[i + 1][0];
    xs << xs.last() + cw;
    for (int32_t k = 0; k < down; ++k)
        ys << positions[k * across + 1][1];
    ys << ys.last() + ch;
    const int64_t l = xs.first(), r = xs.last(), t = ys.first(), b = ys.last();

    // The side of a pair away from the pair is far from the page's edge: its
    // marks are a fixed length there.
    const bool pair = !sixUp(size);
    const int32_t rightEnd = pair && across == 1 ? dev(r + gap + kTwoUpOuterMark) : right;
    const int32_t bottomEnd = pair && down == 1 ? dev(b + gap + kTwoUpOuterMark) : bottom;

    QList<Segment> marks;
    QList<Segment> lines;
    for (const int64_t y : ys) {
        marks << Segment{0, dev(y), dev(l - gap), dev(y)} << Segment{dev(r + gap), dev(y), rightEnd, dev(y)};
        lines << Segment{dev(l), dev(y), dev(r), dev(y)};
    }
    for (const int64_t x : xs) {
        marks << Segment{dev(x), 0, dev(x), dev(t - gap)} << Segment{dev(x), dev(b + gap), dev(x), bottomEnd};
        lines << Segment{dev(x), dev(t), dev(x), dev(b)};
    }
    // Nothing beyond the printable area: a guide there would be cut off by
    // the printer, or land where the paper has no room.
    // A segment's last pixel is the one its end names, so the last pixel
    // within the area is one short of the area's width.
    const int32_t lastX = Conv::toInt32(std::floor(printWidth * scale)) - 1;
    const int32_t lastY = Conv::toInt32(std::floor(printHeight * scale)) - 1;
    const auto clip = [lastX, lastY](QList<Segment>& segments) {
        QList<Segment> kept;
        for (Segment s : segments) {
            if (s.y1 == s.y2) {
                s.x1 = std::max(s.x1, 0);
                s.x2 = std::min(s.x2, lastX);
                if (s.y1 >= 0 && s.y1 <= lastY && s.x1 <= s.x2)
                    kept << s;
            } else {
                s.y1 = std::max(s.y1, 0);
                s.y2 = std::min(s.y2, lastY);
                if (s.x1 >= 0 && s.x1 <= lastX && s.y1 <= s.y2)
                    kept << s;
            }
        }
        segments = kept;
    };
    clip(marks);
    clip(lines);

    switch (static_cast<CutGuideStyle>(style)) {
    case CutGuideStyle::CropMarks:
        for (const Segment& s : marks)
            g->drawLine(s.x1, s.y1, s.x2, s.y2);
        break;
    case CutGuideStyle::DashedLines:
        for (const Segment& s : lines)
            printSheet2CLBreak(*g, s.x1, s.y1, s.x2, s.y2);
        break;
    case CutGuideStyle::SolidLines:
        for (const Segment& s : lines)
            g->drawLine(s.x1, s.y1, s.x2, s.y2);
        break;
    default:
        break;
    }
}

} // namespace Sheet
