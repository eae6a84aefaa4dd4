// The day control's arithmetic without windows: the hour texts of both layouts in real locales,
// the parts of a painted cell, what points of a cell hit, the hours a drag shows while it runs,
// and the first days of scrolling, clamping, bringing the selection into view and the menu.
#include "BrowserCalendar/CalendarDay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"
#include "CalendarTestDates.h"
#include "CalendarTestFixtures.h"

namespace CalendarDayTest_cpp {
namespace {

using calendar_test::At;
using calendar_test::Text;

using calendar_test::ReadLocale;
using calendar_test::TwoCells;

// The hours of the four columns read down and then across, as painting places them.
std::wstring HoursDrawn(bool twentyFour) {
    std::wstring out;
    for (int k = 0; k < 4; ++k) {
        for (int r = 0; r < 6; ++r) out += CalendarDayHourText(CalendarDayHourAt(k, r), twentyFour) + L" ";
    }
    return out;
}

TEST(CalendarDay, LocalesPickTheLayoutAndItsHourTexts) {
    // In the 12-hour layout both midnight and noon read 12, and there is no leading zero. The
    // blank at the end belongs to the text, since HoursDrawn writes one after each hour.
    const std::wstring twelve = L"12 1 2 3 4 5 6 7 8 9 10 11 12 1 2 3 4 5 6 7 8 9 10 11 ";
    const std::wstring twentyFour =
        L"00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 ";
    // The setting asks for 24 hours, and the last column is the layout that results. It differs
    // from the setting only where the locale has no AM text.
    struct Row {
        const char* locale;
        bool setting;
        bool twentyFour;
    } rows[] = {
        {"en_US.UTF-8", false, false},
        {"en_US.UTF-8", true, true},
        // No AM designator: the 24-hour layout whatever the setting.
        {"de_DE.UTF-8", false, true},
        {"de_DE.UTF-8", true, true},
    };
    for (const Row& r : rows) {
        const std::optional<UserLocale> locale = ReadLocale(r.locale);
        // A skip ends the whole test, so with the first locale absent the rows of the other are
        // not run either.
        if (!locale) GTEST_SKIP() << r.locale << " is not installed";
        const bool layout = CalendarDayUses24Hours(r.setting, locale->amSymbol);
        EXPECT_EQ(layout, r.twentyFour) << r.locale << " setting " << r.setting;
        EXPECT_EQ(HoursDrawn(layout), r.twentyFour ? twentyFour : twelve) << r.locale << " setting " << r.setting;
    }
}

TEST(CalendarDay, PaintedPartsOfACell) {
    // 138 × 130: lines of 16, hour columns of 34, the grid's right edge at 137.
    const CalendarDayPaintLayout twelve = CalendarDayPaintLines(138, 130, false);
    EXPECT_EQ(twelve.LineHeight, 16);
    EXPECT_EQ(twelve.HourWidth, 34);
    EXPECT_EQ(twelve.GridRight, 137);
    EXPECT_EQ(twelve.GridBottom, 129);
    EXPECT_EQ(twelve.Title.bottom, 17);
    EXPECT_EQ(twelve.AmLabel.right, 69);
    EXPECT_EQ(twelve.PmLabel.left, 69);
    EXPECT_EQ(twelve.PmLabel.right, 137);
    const CalendarDayPaintLayout day = CalendarDayPaintLines(138, 130, true);
    EXPECT_EQ(day.Title.bottom, 32);  // two lines, down to the rule at 2h
    // Without labels their rectangles stay empty, and the title takes the line they would have
    // used.
    EXPECT_EQ(day.AmLabel.right, 0);
    // The hours start below two lines, at 33. Hour 14 is column 2, row 2: left 1 + 2 * 34 = 69,
    // top 33 + 2 * 16 = 65. The last column is cut, so hour 23 ends at 133 and not at 137.
    struct Row {
        int hour;
        RECT cell;
    } rows[] = {
        {0, {1, 33, 35, 49}},   {5, {1, 113, 35, 129}},  {6, {35, 33, 69, 49}},
        {14, {69, 65, 103, 81}}, {23, {103, 113, 133, 129}},  // the last column stops at W - 5
    };
    for (const Row& r : rows) {
        const RECT& c = day.Hours[r.hour];
        EXPECT_EQ(c.left, r.cell.left) << r.hour;
        EXPECT_EQ(c.top, r.cell.top) << r.hour;
        EXPECT_EQ(c.right, r.cell.right) << r.hour;
        EXPECT_EQ(c.bottom, r.cell.bottom) << r.hour;
    }
}

TEST(CalendarDay, PointsOfACellHitTitleLabelsHoursOrNothing) {
    // Points in the control and what they hit. The second cell starts 142 further right, as the
    // two title rectangles show, 2 and 144. Point 41, 86 lies in the second column (36 to 70) and
    // the fourth hour row (81 to 97), so the hour is 1 * 6 + 3 = 9.
    struct Row {
        const char* what;
        bool twentyFour;
        // The first cell's day. The cell next to it shows the following day, which is 1 March
        // after 29 February 2008.
        CalDateTime first;
        int x, y;
        // A title and the AM label give the start of the day, the PM label its noon and an hour
        // cell that hour. The strip has a kind but no date.
        int kind;
        const char* date;  // null: none
        RECT rect;
    } rows[] = {
        {"the title", false, At(2008, 3, 1), 10, 5, kCalendarHitTitle, "2008-03-01 00:00:00", {2, 1, 135, 17}},
        {"the title's second line in the 24-hour layout", true, At(2008, 3, 1), 10, 20, kCalendarHitTitle,
         "2008-03-01 00:00:00", {2, 1, 135, 33}},
        {"the AM label", false, At(2008, 3, 1), 10, 20, kCalendarHitAmLabel, "2008-03-01 00:00:00", {2, 17, 70, 33}},
        {"the PM label", false, At(2008, 3, 1), 100, 20, kCalendarHitPmLabel, "2008-03-01 12:00:00",
         {70, 17, 135, 33}},
        {"9:00, the second column's fourth row", false, At(2008, 3, 1), 41, 86, kCalendarHitDay,
         "2008-03-01 09:00:00", {36, 81, 70, 97}},
        {"18:00, the last column stops at the margin", true, At(2008, 3, 1), 134, 38, kCalendarHitDay,
         "2008-03-01 18:00:00", {104, 33, 135, 49}},
        {"23:00", false, At(2008, 3, 1), 110, 120, kCalendarHitDay, "2008-03-01 23:00:00", {104, 113, 135, 129}},
        {"the cell's right margin", false, At(2008, 3, 1), 136, 60, kCalendarHitNothing, nullptr, {}},
        {"the next day over the leap day", false, At(2008, 2, 29), 150, 5, kCalendarHitTitle, "2008-03-01 00:00:00",
         {144, 1, 277, 17}},
        {"the strip", false, At(2008, 3, 1), 40, 150, kCalendarHitStrip, nullptr, {}},
        {"a day of a year before the collection", false, At(2007, 12, 31), 41, 86, kCalendarHitNothing, nullptr, {}},
        {"its neighbour in the collection", false, At(2007, 12, 31), 150, 20, kCalendarHitAmLabel,
         "2008-01-01 00:00:00", {144, 17, 212, 33}},
    };
    for (const Row& r : rows) {
        // The second argument of TwoCells sets where the collection begins. With 1 January 2008,
        // the cell of 31 December 2007 hits nothing while its neighbour works.
        const CalendarMonthHit hit = CalendarDayHitTest(TwoCells(r.first, At(2008, 1, 1)), r.twentyFour, r.x, r.y);
        EXPECT_EQ(hit.Kind, r.kind) << r.what;
        EXPECT_EQ(hit.HasDate, r.date != nullptr) << r.what;
        // The rectangle is compared only for a hit that should have a date and has one. A mismatch
        // was already reported by the check above.
        if (!r.date || !hit.HasDate) continue;
        EXPECT_EQ(Text(hit.Date), r.date) << r.what;
        ASSERT_TRUE(hit.HasRect) << r.what;
        EXPECT_EQ(hit.Rect.left, r.rect.left) << r.what;
        EXPECT_EQ(hit.Rect.top, r.rect.top) << r.what;
        EXPECT_EQ(hit.Rect.right, r.rect.right) << r.what;
        EXPECT_EQ(hit.Rect.bottom, r.rect.bottom) << r.what;
    }
    // The 24-hour layout has no labels: the second line is the title's.
    EXPECT_EQ(CalendarDayHitTest(TwoCells(At(2008, 3, 1), At(2008, 1, 1)), true, 100, 20).Kind, kCalendarHitTitle);
    // With a zero date for the collection there is nothing to hit, even at a point that is
    // otherwise the title.
    EXPECT_EQ(CalendarDayHitTest(TwoCells(At(2008, 3, 1), CalDateTime()), false, 10, 5).Kind, kCalendarHitNothing);
}

TEST(CalendarDay, DragsShowWholeDaysHalfDaysAndHours) {
    // Each row asks whether one hour cell looks selected while a drag runs. The kind under the
    // pointer sets the unit: titles cover whole days, labels half days and hour cells single
    // hours. The anchor may lie after the end, as in the first row, and the range has to come out
    // the same.
    struct Row {
        const char* what;
        int kind;
        CalDateTime anchor, end;
        CalDateTime hour;
        bool shown;
    } rows[] = {
        {"titles: the later day's last hour", kCalendarHitTitle, At(2008, 5, 2), At(2008, 5, 1), At(2008, 5, 2, 23),
         true},
        {"titles: not the day after", kCalendarHitTitle, At(2008, 5, 1), At(2008, 5, 2), At(2008, 5, 3), false},
        {"AM to PM of one day: the whole day", kCalendarHitAmLabel, At(2008, 5, 1), At(2008, 5, 1, 12),
         At(2008, 5, 1, 23), true},
        {"AM alone: not the afternoon", kCalendarHitAmLabel, At(2008, 5, 1), At(2008, 5, 1), At(2008, 5, 1, 12),
         false},
        {"AM to the next day's PM", kCalendarHitPmLabel, At(2008, 5, 1), At(2008, 5, 2, 12), At(2008, 5, 2, 23),
         true},
        {"hours 5 to 7: 7:00", kCalendarHitDay, At(2008, 5, 1, 7), At(2008, 5, 1, 5), At(2008, 5, 1, 7), true},
        // The month control's rule would show the rest of the day.
        {"hours 5 to 7: not 8:00", kCalendarHitDay, At(2008, 5, 1, 5), At(2008, 5, 1, 7), At(2008, 5, 1, 8), false},
        {"hours 5 to 7: not 4:00", kCalendarHitDay, At(2008, 5, 1, 5), At(2008, 5, 1, 7), At(2008, 5, 1, 4), false},
    };
    for (const Row& r : rows) {
        CalendarDragPreview drag;
        drag.ControlKind = kCalendarDayCtrl;
        drag.Kind = r.kind;
        drag.Anchor = r.anchor;
        drag.End = r.end;
        // The last second of the asked hour, so the question covers the whole cell: 7:00:00 to
        // 7:59:59.
        const CalDateTime end = r.hour + CalTimeSpan(0, 0, 59, 59);
        // The selection is empty, so what is shown comes from the drag alone.
        EXPECT_EQ(CalendarShownSelected({}, &drag, r.hour, end), r.shown) << r.what;
        // A Ctrl removal shows the same hours unselected over a selected day.
        drag.Adding = false;
        drag.Control = true;
        // The selection covers 1 to 3 May, which holds the hours of the table. A removing drag
        // therefore shows the opposite: the dragged hours turn unselected and the others stay
        // selected.
        const CalendarRangeList day{{At(2008, 5, 1), At(2008, 5, 3, 23, 59, 59)}};
        EXPECT_EQ(CalendarShownSelected(day, &drag, r.hour, end), !r.shown || r.hour.day > 3) << r.what;
    }
    // The release's range of a half-day drag from AM to PM is the whole day.
    CalendarRange range;
    // The preview and the release have to agree. The range runs from the start of the AM half to
    // the last second of the PM half, 23:59:59.
    ASSERT_TRUE(CalendarDragRange(kCalendarDayCtrl, kCalendarHitAmLabel, At(2008, 5, 1), At(2008, 5, 1, 12), &range));
    EXPECT_EQ(Text(range.Start) + ".." + Text(range.End), "2008-05-01 00:00:00..2008-05-01 23:59:59");
}

TEST(CalendarDay, DragsFollowHitsOfTheirKind) {
    // The two labels follow each other, because a half-day drag may cross from AM to PM. Titles
    // and hours accept only hits of their own kind, so the unit of a drag cannot change on its
    // way.
    struct Row {
        int drag, hit;
        bool follows;
    } rows[] = {
        {kCalendarHitAmLabel, kCalendarHitPmLabel, true}, {kCalendarHitPmLabel, kCalendarHitAmLabel, true},
        {kCalendarHitAmLabel, kCalendarHitDay, false},    {kCalendarHitTitle, kCalendarHitTitle, true},
        {kCalendarHitTitle, kCalendarHitAmLabel, false},  {kCalendarHitDay, kCalendarHitDay, true},
        {kCalendarHitDay, kCalendarHitTitle, false},
    };
    for (const Row& r : rows) EXPECT_EQ(CalendarDayDragFollows(r.drag, r.hit), r.follows) << r.drag << " " << r.hit;
}

TEST(CalendarDay, ScrollPositionsGiveDaysAcrossTheLeapDay) {
    // The times of day are set on purpose: the first days have to come out at 00:00 and not at
    // 10:00 or 18:00.
    const CalDateTime earliest = At(2008, 1, 1, 10), latest = At(2008, 12, 31, 18);
    // Position 59 passes the 31 days of January and 28 of February and lands on the leap day. If
    // the grid has more cells than there are days to scroll, the latest day goes into the last
    // one: five rows ending on 31 December start on the 27th, four columns on the 28th.
    struct Row {
        const char* what;
        int position, unitCount, rows, columns;
        bool vertical;
        const char* first;
    } rows[] = {
        {"position 0 starts at the earliest day", 0, 366, 3, 7, false, "2008-01-01 00:00:00"},
        {"59 days on: the leap day", 59, 366, 3, 7, false, "2008-02-29 00:00:00"},
        {"60 days on: the 1st of March", 60, 366, 3, 7, false, "2008-03-01 00:00:00"},
        {"the last position", 365, 366, 1, 1, false, "2008-12-31 00:00:00"},
        {"fewer days than rows: the latest day in the last row", 0, 3, 5, 1, true, "2008-12-27 00:00:00"},
        {"fewer days than columns", 0, 2, 1, 4, false, "2008-12-28 00:00:00"},
    };
    for (const Row& r : rows) {
        const CalDateTime first =
            CalendarDayScrollDate(r.position, r.unitCount, r.rows, r.columns, r.vertical, earliest, latest);
        EXPECT_EQ(Text(first), r.first) << r.what;
        // The way back from date to position has to give the same number. Position 0 is left out,
        // because the rows with too few days start at a date that is not the earliest one.
        if (r.position != 0) {
            EXPECT_EQ(CalendarScrollPosition(kCalendarDayCtrl, first, earliest, latest), r.position) << r.what;
        }
    }
}

TEST(CalendarDay, FirstDaysOfClampingSelectionAndMenu) {
    const CalDateTime earliest = At(2008, 2, 20, 10), latest = At(2008, 3, 10, 18);
    // A grid may not start before the earliest day nor run past the latest one. Seven cells ending
    // on 10 March start on 4 March. When both limits cannot be kept, as with 40 cells for 20 days,
    // the earliest day wins.
    struct Clamp {
        const char* what;
        CalDateTime first;
        int cells;
        bool moved;
        const char* result;
    } clamps[] = {
        {"inside", At(2008, 2, 25), 7, false, "2008-02-25 00:00:00"},
        {"the earliest day at 00:00 is not before 10:00 of it", At(2008, 2, 20), 7, false, "2008-02-20 00:00:00"},
        {"past the latest: back over the leap day", At(2008, 3, 8), 7, true, "2008-03-04 00:00:00"},
        {"before the earliest", At(2008, 2, 1), 7, true, "2008-02-20 00:00:00"},
        {"a grid larger than the collection", At(2008, 3, 1), 40, true, "2008-02-20 00:00:00"},
    };
    for (const Clamp& c : clamps) {
        // The date is changed in place, so a copy is passed and the row stays as it was.
        CalDateTime first = c.first;
        EXPECT_EQ(ClampCalendarDayFirstDate(&first, c.cells, earliest, latest), c.moved) << c.what;
        EXPECT_EQ(Text(first), c.result) << c.what;
    }

    CalDateTime moved;
    const CalendarRangeList visible{{At(2008, 3, 2, 9), At(2008, 3, 2, 9, 59, 59)}};
    // 2 March is inside the three cells from 1 March, so there is no move and the answer is false.
    EXPECT_FALSE(CalendarDayFirstDateForSelection(visible, At(2008, 3, 1), 3, &moved));
    const CalendarRangeList later{{At(2008, 3, 9, 9), At(2008, 3, 9, 9, 59, 59)}};
    // A selection after the grid is brought in by the shortest way, into the last cell: 7, 8 and 9
    // March.
    ASSERT_TRUE(CalendarDayFirstDateForSelection(later, At(2008, 3, 1), 3, &moved));
    EXPECT_EQ(Text(moved), "2008-03-07 00:00:00");
    const CalendarRangeList earlier{{At(2008, 2, 28, 9), At(2008, 2, 28, 9, 59, 59)}};
    // A selection before the grid comes into the first cell.
    ASSERT_TRUE(CalendarDayFirstDateForSelection(earlier, At(2008, 3, 1), 3, &moved));
    EXPECT_EQ(Text(moved), "2008-02-28 00:00:00");

    // The grid moves by the distance between the day chosen in the menu and the day that was
    // pressed, so the chosen day appears in the pressed cell. From 2 March to 29 February is two
    // days back, and 1 March becomes 28 February. The result is then clamped: three cells that end
    // on 10 March start on the 8th.
    struct Pick {
        const char* what;
        CalDateTime chosen, pressed, first;
        const char* result;
    } picks[] = {
        {"the same day", At(2008, 3, 2), At(2008, 3, 2), At(2008, 3, 1), "2008-03-01 00:00:00"},
        {"two days back over the leap day", At(2008, 2, 29), At(2008, 3, 2), At(2008, 3, 1), "2008-02-28 00:00:00"},
        {"back no further than the earliest day", At(2008, 2, 1), At(2008, 2, 23), At(2008, 2, 22),
         "2008-02-20 00:00:00"},
        {"on, until the grid's end reaches the latest date", At(2008, 3, 30), At(2008, 3, 2), At(2008, 3, 1),
         "2008-03-08 00:00:00"},
    };
    for (const Pick& p : picks) {
        EXPECT_EQ(Text(CalendarDayFirstDateAfterPick(p.chosen, p.pressed, p.first, 3, earliest, latest)), p.result)
            << p.what;
    }
    // Three cells from 9 March would reach the 11th, but the range for counting stops at the
    // latest date with its time.
    EXPECT_EQ(Text(CalendarDayCountRange(At(2008, 3, 9), 3, latest).End), "2008-03-10 18:00:00");
    // The visible range is whole days: although the start is given at noon, two cells end at the
    // last second of the second day.
    EXPECT_EQ(Text(CalendarDayVisibleRange(At(2008, 2, 28, 12), 2).End), "2008-02-29 23:59:59");
}

}  // namespace
}  // namespace CalendarDayTest_cpp
