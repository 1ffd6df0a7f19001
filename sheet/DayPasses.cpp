/*
 * Paints the day layer of a month grid: drawCalDaysBack fills the backgrounds of anniversary
 * cells, and drawCalDays writes day numbers, anniversary texts and holiday names. Both walk the
 * same MonthWalk cells and then its overflow days, which share a cell in the first or last week
 * row. Positions are grid lines in points plus the offset x, y, turned into device pixels with the
 * scale s. Colours, fonts and display choices come from the dataset. Both return at once when the
 * week lines are not built, and text lies on top only when the background pass runs first.
 */
#include "sheet/DayPasses.h"

#include "platform/Conv.h"
#include "sheet/MonthWalk.h"
#include "sheet/SheetUnits.h"

#include <array>

namespace Sheet {

namespace {

namespace K = DatasetKey;

// The size is in points in the dataset and is scaled by s before rounding to whole device units,
// so a 10-point font at s = 2 is set at 20.
void useFont(SheetSurface& g, const Dataset& ds, const QString& fontKey, const QString& sizeKey, double s)
{
    g.setTextFont(ds.text(fontKey));
    g.setTextSize(Conv::toInt32(ds.dbl(sizeKey) * s));
}

// The row an overflow day shares, or -1 when the placement puts it nowhere.
int32_t overflowRow(OverflowPlacement extra)
{
    // Row 4 is the last week row and row 0 the first; any other placement gives -1, and callers
    // then skip the overflow day's row work.
    if (extra == OverflowPlacement::InLastWeek)
        return 4;
    if (extra == OverflowPlacement::InFirstWeek)
        return 0;
    return -1;
}

// The grid columns that take the Sunday and Saturday colours; with a first
// weekday that is neither choice (a damaged file) no column does.
struct WeekendColumns {
    int32_t sunday = -1;
    int32_t saturday = -1;
};
// Any other value returns both columns as -1, which no cell column matches, so no cell takes the
// Sunday or Saturday colour.
WeekendColumns weekendColumnsOf(int32_t dow1st)
{
    if (dow1st != static_cast<int32_t>(WeekStart::SundayFirst) && dow1st != static_cast<int32_t>(WeekStart::MondayFirst))
        return {};
    const WeekStart ws = weekStartFrom(dow1st);
    return {Calendar::sundayColumn(ws), Calendar::saturdayColumn(ws)};
}

// The baseline of anniversary line n of a cell in `row`.
int32_t anniversaryBaseline(const SheetContext& c, int32_t y, double s, int32_t row, int32_t n, int32_t textSize)
{
    const int32_t dayFsize = c.dataset.i32(K::dayFsize);
    return devPlus(int64_t(c.weekLine[row]) + dayFsize + 9 + y, s, double(int64_t(n) * textSize) * 1.2);
}

// A holiday name or an anniversary text, written from kTextInset points right
// of its cell's left line. It may run to as far short of the right-hand line
// as it starts from the left one; a longer text is condensed into that room
// and cut where the room ends, so that it never touches the line, nor reaches
// the next cell or, in the last column, beyond the grid.
constexpr int32_t kTextInset = 2;

void drawCellText(SheetSurface& g, const SheetContext& c, int32_t x, double s, int32_t column, const QString& text,
                  int32_t baseline)
{
    const int32_t cellLeft = dev(int64_t(c.dowLine[column]) + x, s);
    const int32_t cellRight = dev(int64_t(c.dowLine[column + 1]) + x, s);
    const int32_t start = dev(int64_t(c.dowLine[column]) + kTextInset + x, s);
    // The room ends as far left of the right line as the start lies right of the left one: with
    // the left line at 100, the start at 104 and the right line at 180, the text may reach 176.
    const int32_t roomEnd = Conv::toInt32(int64_t(cellRight) - (int64_t(start) - cellLeft));
    g.drawCellString(text, start, baseline, roomEnd, cellLeft);
}

void drawHolidayName(SheetSurface& g, const SheetContext& c, int32_t x, int32_t y, double s, int32_t row,
                     int32_t column, const QString& name)
{
    useFont(g, c.dataset, K::holFont, K::holFsize, s);
    g.setForeColor(colourOf(c.dataset, K::holColor));
    // The name's baseline lies 2 points above the cell's bottom grid line.
    drawCellText(g, c, x, s, column, name, dev(int64_t(c.weekLine[row + 1]) - 2 + y, s));
}

} // namespace

void drawCal2Fillrect(SheetSurface& g, const SheetContext& c, int32_t x, int32_t y, double s, int32_t row,
                      int32_t column)
{
    // Only the name-and-background choice fills a cell; every other choice leaves it unpainted.
    if (c.dataset.coded<AnniversaryDisplay>(K::annName) != AnniversaryDisplay::AnniversaryNameAndBackground)
        return;
    g.setForeColor(colourOf(c.dataset, K::annBkClr));
    const double left = double(int64_t(c.dowLine[column]) + x) * s;
    const double right = double(int64_t(c.dowLine[column + 1]) + x) * s;
    const double top = double(int64_t(c.weekLine[row]) + y) * s;
    const double bottom = double(int64_t(c.weekLine[row + 1]) + y) * s;
    // Each edge is scaled as a double with no rounding; the width and height are rounded from the
    // differences of those unrounded edges, not from rounded ones.
    g.fillRect(Conv::toInt32(left), Conv::toInt32(top), Conv::toInt32(right - left), Conv::toInt32(bottom - top));
}

void drawCalDaysBack(SheetSurface& g, const SheetContext& c, int32_t x, int32_t y, double s, const MonthWalk& walk)
{
    if (!gridBuilt(c.weekLine))
        return;
    for (const WalkCell& cell : walk.cells) {
        if (cell.kind > AnniversaryOffset)
            drawCal2Fillrect(g, c, x, y, s, cell.row, cell.column);
    }
    // An overflow day with an anniversary gets the background of the cell it shares, in the row
    // its placement names; with no placement row it gets none.
    const int32_t row = overflowRow(c.dataset.coded<OverflowPlacement>(K::extra));
    for (const OverflowDay& over : walk.overflow) {
        if (!over.anniversary.isEmpty() && row >= 0)
            drawCal2Fillrect(g, c, x, y, s, row, over.column);
    }
}

void drawCalDays(SheetSurface& g, const SheetContext& c, int32_t x, int32_t y, double s, const MonthWalk& walk)
{
    if (!gridBuilt(c.weekLine))
        return;
    const Dataset& ds = c.dataset;
    // Counts of anniversary lines already written per cell, kept across the cell pass and the
    // overflow pass, so an overflow day's anniversary is written below those of the cell it
    // shares.
    std::array<std::array<int32_t, kGridColumns>, kGridRows> anniversaryLineCounts{};

    const WeekendColumns weekend = weekendColumnsOf(ds.i32(K::dow1st));

    for (const WalkCell& cell : walk.cells) {
        // A kind of zero or less is a cell with no day to draw.
        if (cell.kind <= 0)
            continue;
        const int32_t row = cell.row, col = cell.column;

        useFont(g, ds, K::dayFont, K::dayFsize, s);
        // Colour priority: anniversary, then public holiday, then the Sunday column, then the
        // Saturday column, else the normal colour.
        if (cell.kind > AnniversaryOffset)
            g.setForeColor(colourOf(ds, K::dayColorA));
        else if (cell.kind == PublicHoliday)
            g.setForeColor(colourOf(ds, K::dayColorH));
        else if (col == weekend.sunday)
            g.setForeColor(colourOf(ds, K::dayColorS));
        else if (col == weekend.saturday)
            g.setForeColor(colourOf(ds, K::dayColorT));
        else
            g.setForeColor(colourOf(ds, K::dayColorN));
        // The number stands 3 points in from the cell's left and top lines, its baseline a further
        // 0.8 text sizes down in device pixels.
        g.drawString(QString::number(cell.day), dev(int64_t(c.dowLine[col]) + 3 + x, s),
                     devPlus(int64_t(c.weekLine[row]) + 3 + y, s, double(g.textSize()) * 0.8));

        // Anniversary text needs a display choice above colour-only, compared as numbers like
        // annName below.
        if (cell.kind > AnniversaryOffset
            && ds.i32(K::annName) > codeOf(AnniversaryDisplay::AnniversaryColourOnly)) {
            useFont(g, ds, K::annFont, K::annFsize, s);
            g.setForeColor(colourOf(ds, K::annColor));
            int32_t& n = anniversaryLineCounts[row][col];
            drawCellText(g, c, x, s, col, cell.anniversary, anniversaryBaseline(c, y, s, row, n, g.textSize()));
            ++n;
        }

        // A kind above AnniversaryOffset also carries an anniversary; subtracting the offset
        // leaves the holiday part, so an anniversary on a public holiday still gets the holiday
        // name.
        const int32_t holidayPart = cell.kind > AnniversaryOffset ? cell.kind - AnniversaryOffset : cell.kind;
        if (holidayPart == PublicHoliday
            && ds.coded<HolidayDisplay>(K::holName) == HolidayDisplay::HolidayColourAndName)
            drawHolidayName(g, c, x, y, s, row, col, cell.holidayName);
    }

    const OverflowPlacement extra = ds.coded<OverflowPlacement>(K::extra);
    // Compared as numbers: any value above a choice counts as that choice and more.
    const int32_t annName = ds.i32(K::annName);

    for (const OverflowDay& over : walk.overflow) {
        useFont(g, ds, K::dayFont, K::dayFsize, s);
        // Unlike the cell pass, overflow days take no Saturday colour, and the anniversary colour
        // needs only anniversaries on and a non-empty text.
        if (annName > codeOf(AnniversaryDisplay::AnniversariesOff) && !over.anniversary.isEmpty())
            g.setForeColor(colourOf(ds, K::dayColorA));
        else if (over.holiday)
            g.setForeColor(colourOf(ds, K::dayColorH));
        else if (over.column == weekend.sunday)
            g.setForeColor(colourOf(ds, K::dayColorS));
        else
            g.setForeColor(colourOf(ds, K::dayColorN));

        if (extra == OverflowPlacement::InLastWeek) {
            // Written behind the number of the day a week earlier: "23/30".
            const int32_t w =
                getStrigWidth(g, QString::number(over.day - 7), ds.text(K::dayFont), ds.i32(K::dayFsize));
            // The offset w is the earlier day's number measured with the dataset's day font and
            // size, added in points before conversion, so the slash follows that number at any
            // scale.
            g.drawString(QStringLiteral("/") + QString::number(over.day),
                         dev(int64_t(c.dowLine[over.column]) + 3 + x + w, s),
                         devPlus(int64_t(c.weekLine[4]) + 3 + y, s, double(g.textSize()) * 0.8));
        } else if (extra == OverflowPlacement::InFirstWeek) {
            g.drawString(QString::number(over.day), dev(int64_t(c.dowLine[over.column]) + 3 + x, s),
                         devPlus(int64_t(c.weekLine[0]) + 3 + y, s, double(g.textSize()) * 0.8));
        }
    }

    const int32_t row = overflowRow(extra);
    for (const OverflowDay& over : walk.overflow) {
        // Runs after every cell and every overflow number, so these texts continue from the line
        // counts the cell pass left.
        if (over.anniversary.isEmpty() || annName <= codeOf(AnniversaryDisplay::AnniversaryColourOnly) || row < 0)
            continue;
        useFont(g, ds, K::annFont, K::annFsize, s);
        g.setForeColor(colourOf(ds, K::annColor));
        int32_t& n = anniversaryLineCounts[row][over.column];
        drawCellText(g, c, x, s, over.column, over.anniversary, anniversaryBaseline(c, y, s, row, n, g.textSize()));
        ++n;
    }
}

} // namespace Sheet
