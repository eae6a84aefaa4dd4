#include "Browser/CalendarDays.h"
#include "Browser/CalendarViewState.h"

#include <gtest/gtest.h>

#include <string>

namespace CalendarDaysTest_cpp {
namespace {
namespace {

// "YYYYMMDD hh:mm:ss.mmm - YYYYMMDD hh:mm:ss.mmm", both ends.
std::string Ends(const CCalendarDateRange& range) {
    CDBTimestamp start, end;
    return range.GetStartDate(start).FormatDateTime() + " - " + range.GetEndDate(end).FormatDateTime();
}

TEST(CalendarDays, ADayIsItsMidnightToItsLastMillisecond) {
    struct Row {
        CalendarDay day;
        const char* range;
    };
    const Row rows[] = {
        {{2024, 2, 29}, "20240229 00:00:00.000 - 20240229 23:59:59.999"},  // a leap day
        {{2023, 12, 31}, "20231231 00:00:00.000 - 20231231 23:59:59.999"},
        // Days that do not exist give an empty range, which lists nothing, rather than a
        // neighbouring day.
        {{2023, 2, 29}, "00000000 00:00:00.000 - 00000000 00:00:00.000"},
        {{2024, 13, 1}, "00000000 00:00:00.000 - 00000000 00:00:00.000"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Ends(DayRange(row.day)), row.range) << row.day.year << "-" << row.day.month << "-" << row.day.day;
}

TEST(CalendarDays, TheDayOfATimeIsTheDayItsRangeStartsOn) {
    CDBTimestamp start;
    EXPECT_EQ(DayOf(DayRange({2024, 5, 17}).GetStartDate(start)), (CalendarDay{2024, 5, 17}));
    CDBTimestamp end;
    EXPECT_EQ(DayOf(DayRange({2024, 5, 17}).GetEndDate(end)), (CalendarDay{2024, 5, 17}));
    EXPECT_EQ(DayOf(CDBTimestamp()), CalendarDay{});
}

TEST(CalendarDays, APickListsItsDayUnlessItOnlyTurnedThePage) {
    const CalendarDay may10{2024, 5, 10};
    struct Row {
        CalendarDay picked;
        bool doubleClick, lists;
    };
    const Row rows[] = {
        {{2024, 5, 17}, false, true},   // a day of the month in front
        {{2024, 6, 10}, false, false},  // the next month's arrow
        {{2024, 4, 28}, false, false},  // a grey day of the month before
        {{2023, 5, 10}, false, false},  // the same month a year before
        {{2024, 6, 3}, true, true},     // a double click lists wherever it is
    };
    for (const Row& row : rows)
        EXPECT_EQ(PickListsDay(may10, row.picked, row.doubleClick), row.lists)
            << row.picked.year << "-" << row.picked.month << "-" << row.picked.day << " double " << row.doubleClick;
}

// Clearing parts of a saved calendar state: the selection goes with the focused day, and the
// state is valid exactly while some part is left.
TEST(CalendarViewState, ClearingPartsKeepsTheOthersAndValidityFollowsWhatIsLeft) {
    auto full = [] {
        CalendarViewState state;
        state.valid = true;
        state.parts = CalendarViewState::kAllParts;
        state.mode = kCalendarDayMode;
        state.selection = {DayRange({2024, 5, 17})};
        CDBTimestamp april;
        state.collapsedMonths = {CDBDate(DayRange({2024, 4, 1}).GetStartDate(april))};
        state.focusedDate = state.collapsedMonths.front();
        return state;
    };
    struct Row {
        int cleared;
        bool valid, selection, months;
        int mode, parts;
    };
    const Row rows[] = {
        {CalendarViewState::kSelectionPart, true, false, true, kCalendarDayMode, 6},
        {CalendarViewState::kCollapsedMonthsPart, true, true, false, kCalendarDayMode, 5},
        {CalendarViewState::kModePart, true, true, true, 0, 3},
        {CalendarViewState::kSelectionPart | CalendarViewState::kCollapsedMonthsPart, true, false, false, kCalendarDayMode, 4},
        {CalendarViewState::kAllParts, false, false, false, 0, 0},
    };
    for (const Row& row : rows) {
        CalendarViewState state = full();
        state.Clear(row.cleared);
        EXPECT_EQ(state.valid, row.valid) << row.cleared;
        EXPECT_EQ(!state.selection.empty(), row.selection) << row.cleared;
        EXPECT_EQ(!state.focusedDate.IsEmpty(), row.selection) << row.cleared;
        EXPECT_EQ(!state.collapsedMonths.empty(), row.months) << row.cleared;
        EXPECT_EQ(state.mode, row.mode) << row.cleared;
        EXPECT_EQ(state.parts, row.parts) << row.cleared;
    }
    CalendarViewState state = full();
    state.Reset();
    EXPECT_FALSE(state.valid);
    EXPECT_EQ(state.parts, 0);
}

}  // namespace
}  // namespace
}  // namespace CalendarDaysTest_cpp
