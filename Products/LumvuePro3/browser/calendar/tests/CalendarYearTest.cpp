// The year control's arithmetic without windows: a block's painted geometry, what points of a
// cell and of the strip hit, the first years of scrolling, clamping, the selection and the
// header's menu, the months a drag shows while it runs, and the month labels by locale.
#include "BrowserCalendar/CalendarYear.h"

#include <gtest/gtest.h>

#include "CalendarTestDates.h"

namespace CalendarYearTest_cpp {
namespace {

using calendar_test::At;
using calendar_test::Text;

// Gives a rectangle as left, top, right, bottom, so that one string comparison covers all four
// edges and a failure prints them together.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The header is two units high and so is each of the three rows of four months. A month's painted
// area is one pixel lower than its row starts and one pixel less high. For December in the first
// cell: left 1 + 3 x 23 = 70, top 35 + 1 + 2 x 34 = 104, bottom 104 + 33 = 137.
TEST(CalendarYear, BlockGeometryUsesIntegerUnits) {
    struct Row {
        const char* what;
        RECT cell;
        int unit, columnWidth;
        // January, April and December stand for the first column, the last column and the last
        // row, so an error in either step shows in at least one of them.
        const char *header, *january, *april, *december;
    } rows[] = {
        {"a 100 x 140 cell: headers and rows of 34, columns of 23", {0, 0, 100, 140}, 17, 23, "1,1,99,35",
         "1,36,24,69", "70,36,93,69", "70,104,93,137"},
        {"a pixel more each way keeps the units", {0, 0, 101, 141}, 17, 23, "1,1,99,35", "1,36,24,69", "70,36,93,69",
         "70,104,93,137"},
        {"an offset cell moves every edge", {200, 50, 300, 190}, 17, 23, "201,51,299,85", "201,86,224,119",
         "270,86,293,119", "270,154,293,187"},
        {"a small cell", {0, 0, 30, 20}, 2, 6, "1,1,29,5", "1,6,7,9", "19,6,25,9", "19,14,25,17"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CalendarYearBlock block = CalendarYearBlockIn(row.cell);
        EXPECT_EQ(block.Unit, row.unit);
        EXPECT_EQ(block.ColumnWidth, row.columnWidth);
        EXPECT_EQ(Text(block.Header), row.header);
        EXPECT_EQ(Text(CalendarYearMonthRect(block, 1)), row.january);
        EXPECT_EQ(Text(CalendarYearMonthRect(block, 4)), row.april);
        EXPECT_EQ(Text(CalendarYearMonthRect(block, 12)), row.december);
    }
}

// One 100 x 140 block (inside the cell's pixel of narrowing and the hit test's shrinking) of
// 2008, in a collection of 2008 to 2011.
CalendarMonthGrid OneBlock() {
    CalendarMonthGrid g;
    g.Rows = g.Columns = 1;
    // The hit test takes four pixels off the width and two off the height, which leaves 100 x 140
    // starting at x = 2 and y = 1.
    g.CellWidth = g.GridWidth = 104;
    g.CellHeight = g.GridHeight = 142;
    g.First = At(2008, 1, 1);
    // March is chosen so that January and February lie before the earliest date while their year
    // still belongs to the collection.
    g.Earliest = At(2008, 3, 1);
    g.Latest = At(2011, 6, 30);
    // The strip stands well to the right of the 104-pixel cell, so no point can belong to both.
    g.Strip = RECT{300, 0, 318, 164};
    return g;
}

// Hit areas leave no gaps, unlike the painted months: columns are 25 pixels wide from x = 2 and
// bands 34 high from y = 35. The last column is cut at the header's right edge, so it ends at 97,
// not 102. Right and bottom edges are exclusive. The point 60, 69 lies in column 2 and band 1,
// counted from 0, which makes 1 + 4 + 2 = July.
TEST(CalendarYear, HitsHeadersMonthsAndMargins) {
    struct Row {
        const char* what;
        int x, y;
        int kind;
        int month;  // 0: no date
        const char* rect;
    } rows[] = {
        {"the header's top left", 2, 1, kCalendarHitTitle, 1, "2,1,97,35"},
        {"the header's last pixel", 96, 34, kCalendarHitTitle, 1, "2,1,97,35"},
        {"right of the header: the frame's margin", 97, 34, kCalendarHitNothing, 0, ""},
        {"the first band's first pixel", 2, 35, kCalendarHitDay, 1, "2,35,27,69"},
        {"the last pixel of January's column", 26, 68, kCalendarHitDay, 1, "2,35,27,69"},
        {"February's first column", 27, 35, kCalendarHitDay, 2, "27,35,52,69"},
        {"the second band", 60, 69, kCalendarHitDay, 7, "52,69,77,103"},
        {"December's last pixel", 96, 136, kCalendarHitDay, 12, "77,103,97,137"},
        {"below the bands", 50, 137, kCalendarHitNothing, 0, ""},
        {"the cell's own border", 1, 1, kCalendarHitNothing, 0, ""},
        {"the strip", 305, 10, kCalendarHitStrip, 0, ""},
    };
    const CalendarMonthGrid grid = OneBlock();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CalendarMonthHit hit = CalendarYearHitTest(grid, row.x, row.y);
        EXPECT_EQ(hit.Kind, row.kind);
        // A title carries a date too, the first of January of its year, while the strip and the
        // margins carry none.
        EXPECT_EQ(hit.HasDate, row.month != 0);
        if (row.month) {
            EXPECT_EQ(Text(hit.Date), Text(At(2008, row.month, 1)));
        }
        EXPECT_EQ(hit.HasRect ? Text(hit.Rect) : "", row.rect);
    }
}

// Only years are compared. January 2008 lies before the earliest date in March, and December 2011
// after the latest in June, yet both years can be hit.
TEST(CalendarYear, YearsOutsideTheCollectionHitNothing) {
    CalendarMonthGrid grid = OneBlock();
    struct Row {
        const char* what;
        int first;
        int kind;
    } rows[] = {
        {"the year before the earliest", 2007, kCalendarHitNothing},
        {"the earliest year, although its first months have no items", 2008, kCalendarHitTitle},
        {"the latest year", 2011, kCalendarHitTitle},
        {"the year after the latest", 2012, kCalendarHitNothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The one grid is moved from year to year while the point stays inside the header, so the
        // outcome depends on the year alone.
        grid.First = At(row.first, 1, 1);
        EXPECT_EQ(CalendarYearHitTest(grid, 10, 10).Kind, row.kind);
    }
    // The year is put back inside the collection first, so that the cleared earliest date is the
    // only possible reason for hitting nothing.
    grid.First = At(2008, 1, 1);
    grid.Earliest = CalDateTime();  // the range not known yet: no cell is hit
    EXPECT_EQ(CalendarYearHitTest(grid, 10, 10).Kind, kCalendarHitNothing);
}

TEST(CalendarYear, TheStripInBothLayouts) {
    // A 300 x 200 client with a bar breadth of 15, and a client narrower than the bar + 23.
    struct Row {
        const char* what;
        int width;
        // Selects the edge the strip lies on: the right one when set, otherwise the bottom one.
        // The room left out for the buttons is then at the strip's lower or right end.
        bool vertical;
        int x, y;
        int kind;
    } rows[] = {
        {"vertical: the right edge", 300, true, 290, 10, kCalendarHitStrip},
        {"vertical: left of the strip", 300, true, 281, 10, kCalendarHitNothing},
        {"vertical: the buttons' place is left out", 300, true, 290, 164, kCalendarHitNothing},
        {"vertical narrow: the strip's last row", 30, true, 20, 148, kCalendarHitStrip},
        {"vertical narrow: a bar height more is left out", 30, true, 20, 149, kCalendarHitNothing},
        {"horizontal: the bottom edge", 300, false, 10, 190, kCalendarHitStrip},
        {"horizontal: above the strip", 300, false, 10, 181, kCalendarHitNothing},
        {"horizontal: the buttons' place is left out", 300, false, 264, 190, kCalendarHitNothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalendarMonthGrid grid = OneBlock();
        // Without rows and columns no cell can be hit, so each result comes from the strip's
        // rectangle alone.
        grid.Rows = grid.Columns = 0;
        grid.Strip = CalendarMonthStripRect(row.width, 200, row.vertical, 15);
        EXPECT_EQ(CalendarYearHitTest(grid, row.x, row.y).Kind, row.kind);
    }
}

// At position 0 a grid with more places than there are years is filled from its end: with 2008 to
// 2011 in six rows the first year is 2011 - 6 + 1 = 2006. Any other position here is added to the
// earliest year, so 2 gives 2010 even in the same six rows.
TEST(CalendarYear, ScrollPositionsClampingAndCounts) {
    const CalDateTime earliest = At(2008, 3, 1), latest = At(2011, 6, 30);
    struct Row {
        const char* what;
        int position, units, rows, columns;
        // Decides which count matters: the rows when vertical, the columns when horizontal. Nine
        // rows with two columns therefore count as two places.
        bool vertical;
        int year;
    } rows[] = {
        {"vertical, fewer years than rows: the latest year ends the grid", 0, 4, 6, 1, true, 2006},
        {"vertical, as many years as rows: the earliest first", 0, 4, 4, 1, true, 2008},
        {"horizontal reads the columns", 0, 4, 1, 5, false, 2007},
        {"horizontal with many rows but few columns", 0, 4, 9, 2, false, 2008},
        {"a position counts from the earliest year", 2, 4, 6, 1, true, 2010},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Text(CalendarYearScrollDate(row.position, row.units, row.rows, row.columns, row.vertical, earliest,
                                              latest)),
                  Text(At(row.year, 1, 1)));
    }

    CalDateTime first = At(2010, 1, 1);
    // Four years that end in 2011 start in 2008, but 1 January lies before the earliest date, so
    // the result is 1 March and not the first of a year. The return value says whether the date
    // was changed.
    EXPECT_TRUE(ClampCalendarYearFirstDate(&first, 4, earliest, latest));
    EXPECT_EQ(Text(first), Text(earliest)) << "back to 2008, then no earlier than the earliest date";
    first = At(2009, 1, 1);
    // Two years from 2009 end in 2010, inside the collection, so the date is left as it is.
    EXPECT_FALSE(ClampCalendarYearFirstDate(&first, 2, earliest, latest));
    first = At(2009, 1, 1);
    EXPECT_FALSE(ClampCalendarYearFirstDate(&first, 2, CalDateTime(), latest)) << "an unknown range moves nothing";

    // Twelve years from 2008 would run to the end of 2019, so the end is cut to the latest date.
    // The start is not cut: January 2008 stays although the collection begins in March. Two years
    // end before the limit and keep the last second of 2009.
    const CalendarRange counts = CalendarYearCountRange(At(2008, 1, 1), 12, latest);
    EXPECT_EQ(Text(counts.Start), Text(At(2008, 1, 1)));
    EXPECT_EQ(Text(counts.End), Text(latest));
    EXPECT_EQ(Text(CalendarYearCountRange(At(2008, 1, 1), 2, latest).End), Text(At(2009, 12, 31, 23, 59, 59)));
}

// The grid shows two years from 2008. A range after them becomes the last year shown, so 2011
// gives 2010; a range before them becomes the first. Touching the shown years at one end or
// enclosing them is enough to leave the grid where it is.
TEST(CalendarYear, SelectionAndPickMoveTheFirstYear) {
    const auto list = [](CalDateTime start, CalDateTime end) {
        CalendarRangeList l;
        l.Add({start, end});
        return l;
    };
    struct Row {
        const char* what;
        CalendarRangeList selection;
        int moved;  // 0: stays
    } rows[] = {
        {"a later range ends the grid", list(At(2011, 3, 1), At(2011, 3, 31, 23, 59, 59)), 2010},
        {"an earlier range starts it", list(At(2005, 3, 1), At(2005, 3, 31, 23, 59, 59)), 2005},
        {"a range ending in the shown years stays", list(At(2006, 3, 1), At(2008, 1, 1)), 0},
        {"a range holding the shown years stays", list(At(2000, 1, 1), At(2020, 1, 1)), 0},
        {"backwards ends count as well", list(At(2020, 1, 1), At(2000, 1, 1)), 0},
        {"nothing selected", CalendarRangeList(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalDateTime moved;
        // The output is read only when a move is reported, as with the selection's other controls.
        EXPECT_EQ(CalendarYearFirstDateForSelection(row.selection, At(2008, 1, 1), 2, &moved), row.moved != 0);
        if (row.moved) {
            EXPECT_EQ(Text(moved), Text(At(row.moved, 1, 1)));
        }
    }

    // The first year moves by the difference between the chosen and the pressed year: 2008 + 2011
    // - 2009 = 2010. The result is then held within the collection, with four years on show: for a
    // latest year of 2013 the first may be at most 2010.
    struct Pick {
        const char* what;
        int chosen, pressed, first;
        // Only the years of these limits count here. An earliest date of 1 May 2007 still allows 1
        // January 2007, whereas the clamping above stops at the exact earliest date.
        CalDateTime earliest, latest;
        int result;
    } picks[] = {
        {"the chosen year comes where the pressed one was", 2011, 2009, 2008, At(2005, 1, 1), At(2015, 6, 1), 2010},
        {"no further than the latest year allows", 2014, 2009, 2008, At(2005, 1, 1), At(2013, 6, 1), 2010},
        {"back no earlier than the earliest year", 2006, 2009, 2008, At(2007, 5, 1), At(2015, 6, 1), 2007},
        {"the same year moves nothing", 2009, 2009, 2008, At(2005, 1, 1), At(2015, 6, 1), 2008},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.what);
        EXPECT_EQ(Text(CalendarYearFirstDateAfterPick(At(pick.chosen, 1, 1), At(pick.pressed, 1, 1),
                                                      At(pick.first, 1, 1), 4, pick.earliest, pick.latest)),
                  Text(At(pick.result, 1, 1)));
    }
}

// While a drag runs, a month is shown as it would be after the drag. Kind 1 widens both ends to
// whole years and kind 5 to whole months, in either direction. Months outside the drag keep the
// state the selection gives them.
TEST(CalendarYear, DragsShowWholeYearsAndMonths) {
    CalendarRangeList march;
    march.Add({At(2009, 3, 1), At(2009, 3, 31, 23, 59, 59)});
    const auto drag = [](int kind, CalDateTime anchor, CalDateTime end, bool adding, bool control) {
        CalendarDragPreview d;
        d.Kind = kind;
        d.Anchor = anchor;
        d.End = end;
        // Adding and Control are separate because they act together: a drag that does not add
        // shows its months unselected only when Ctrl is held. Without Ctrl the selected March
        // stays shown as selected.
        d.Adding = adding;
        d.Control = control;
        d.ControlKind = kCalendarYearCtrl;
        return d;
    };
    struct Row {
        const char* what;
        CalendarDragPreview drag;
        // When this is false a null pointer is passed instead of the row's drag, so the default
        // drag in those rows is never read.
        bool dragging;
        int year, month;
        bool shown;
    } rows[] = {
        {"a header drag shows its last year's December", drag(1, At(2008, 1, 1), At(2010, 12, 1), true, false),
         true, 2010, 12, true},
        {"and its first year's January", drag(1, At(2010, 1, 1), At(2008, 12, 1), true, false), true, 2008, 1, true},
        {"but not the year after", drag(1, At(2008, 1, 1), At(2010, 12, 1), true, false), true, 2011, 1, false},
        {"a month drag backwards holds its start month", drag(5, At(2009, 5, 1), At(2009, 3, 1), true, false), true,
         2009, 5, true},
        {"and its end month", drag(5, At(2009, 5, 1), At(2009, 3, 1), true, false), true, 2009, 3, true},
        {"not the month after", drag(5, At(2009, 5, 1), At(2009, 3, 1), true, false), true, 2009, 6, false},
        {"a Ctrl drag inside the selection shows it unselected", drag(5, At(2009, 3, 1), At(2009, 3, 1), false, true),
         true, 2009, 3, false},
        {"a removing drag without Ctrl still shows it selected", drag(5, At(2009, 3, 1), At(2009, 3, 1), false, false),
         true, 2009, 3, true},
        {"without a drag the selection shows", {}, false, 2009, 3, true},
        {"a month the selection only partly holds is not selected", {}, false, 2009, 4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The month is asked for as a full range up to its last second, so its real length is
        // needed: 31 days for March, 30 for June.
        const int days = CalDateTime::GetDaysInMonth(row.year, row.month);
        EXPECT_EQ(CalendarYearShownSelected(march, row.dragging ? &row.drag : nullptr, At(row.year, row.month, 1),
                                            At(row.year, row.month, days, 23, 59, 59)),
                  row.shown);
    }
    CalendarRangeList partly;
    // The range lacks only 1 March. That is enough for the month to count as unselected, since the
    // selection must hold all of it.
    partly.Add({At(2009, 3, 2), At(2009, 3, 31, 23, 59, 59)});
    EXPECT_FALSE(CalendarYearShownSelected(partly, nullptr, At(2009, 3, 1), At(2009, 3, 31, 23, 59, 59)));
}

TEST(CalendarYear, MonthLabelsFollowTheLocale) {
    // Only the months that the rows ask for are filled in. A wrong index would read an empty name
    // and show up as a wrong label.
    std::array<std::wstring, 12> full, shorter;
    full[0] = L"一月", shorter[0] = L"1月";
    full[11] = L"十二月", shorter[11] = L"12月";
    std::array<std::wstring, 12> english, englishShort;
    english[2] = L"March", englishShort[2] = L"Mar";
    std::array<std::wstring, 12> padded, paddedShort;  // glibc's Japanese names
    padded[0] = L" 1月", paddedShort[0] = L" 1月";
    // Starts from default facts and lets the row change single flags. The default counts as having
    // the Gregorian variant, so rows for a country's own calendar have to set that flag to 0
    // themselves.
    const auto facts = [](auto set) {
        CalendarLocaleFacts f;
        set(f);
        return f;
    };
    struct Row {
        const char* what;
        CalendarLocaleFacts facts;
        // The rows hold pointers to the tables above, so several rows share one table and the
        // tables must live as long as the rows.
        const std::array<std::wstring, 12>* full;
        const std::array<std::wstring, 12>* shorter;
        int month;
        const wchar_t* label;
    } rows[] = {
        {"English: short", {}, &english, &englishShort, 3, L"Mar"},
        {"Japanese with the Gregorian calendar: full", facts([](auto& f) { f.Japanese = 1; }), &english,
         &englishShort, 3, L"March"},
        {"a padded name loses its blank", facts([](auto& f) { f.Japanese = 1; }), &padded, &paddedShort, 1, L"1月"},
        {"Japanese with its own calendar: short", facts([](auto& f) { f.Japanese = 1, f.GregorianVariant = 0; }),
         &english, &englishShort, 3, L"Mar"},
        {"Korean: full", facts([](auto& f) { f.Korean = 1; }), &english, &englishShort, 3, L"March"},
        {"Chinese (PRC), Gregorian: number and trimmed name", facts([](auto& f) { f.ChineseSimplified = 1; }), &full,
         &shorter, 1, L"1月"},
        {"two numerals are trimmed", facts([](auto& f) { f.ChineseSimplified = 1; }), &full, &shorter, 12, L"12月"},
        {"Chinese (Taiwan), Gregorian", facts([](auto& f) { f.ChineseTraditional = 1; }), &full, &shorter, 12,
         L"12月"},
        {"Chinese with its own calendar: short",
         facts([](auto& f) { f.ChineseSimplified = 1, f.GregorianVariant = 0; }), &full, &shorter, 12, L"12月"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The month counts from 1 and the arrays from 0, so December reads element 11. In the
        // Gregorian Chinese case the name loses its numerals, one character for January and two
        // for December, and the number is put in front of what remains.
        EXPECT_EQ(CalendarYearMonthLabel(row.facts, *row.full, *row.shorter, row.month), row.label);
    }
}

}  // namespace
}  // namespace CalendarYearTest_cpp
