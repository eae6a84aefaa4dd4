// A weekday-column drag over ten years (Tuesday's header of January 2000 to Thursday's of
// December 2009, Sunday first) completed at its release into one-day ranges and merged to the
// fixed point as the month control does, beside the peer in the same run: the same day set built
// as a std::set of day numbers, month by month. Goal: within 20 x of the peer.
#include <benchmark/benchmark.h>

#include <set>

#include "BrowserCalendar/CalendarMonth.h"
#include "BrowserCalendar/CalendarSelectionOps.h"

namespace {

// The first Tuesday of January 2000 and the first Thursday of December 2009.
const CalDateTime kAnchor(2000, 1, 4, 0, 0, 0), kEnd(2009, 12, 3, 0, 0, 0);

void BM_WeekdayColumnsAndMerge(benchmark::State& state) {
    int ranges = 0, merged = 0;
    for (auto _ : state) {
        CalendarRangeList selection;
        CompleteCalendarWeekdayColumns(selection, kAnchor, kEnd, 0, false);
        ranges = selection.GetSize();
        MergeCalendarRangesFully(selection);
        merged = selection.GetSize();
        benchmark::DoNotOptimize(selection);
    }
    state.counters["one_day_ranges"] = ranges;
    state.counters["ranges_after"] = merged;
}
BENCHMARK(BM_WeekdayColumnsAndMerge)->Unit(benchmark::kMicrosecond);

void BM_PeerDaySet(benchmark::State& state) {
    const int firstColumn = CalendarWeekdayColumn(kAnchor, 0), lastColumn = CalendarWeekdayColumn(kEnd, 0);
    size_t days = 0;
    for (auto _ : state) {
        std::set<int> set;
        for (CalDateTime month(2000, 1, 1, 0, 0, 0); month <= kEnd; month = CalendarMonthForward(month)) {
            const int length = CalDateTime::GetDaysInMonth(month.year, month.month);
            const int first = CalDateTimeToDayNumber(month), weekday = (first + 1) % 7;  // 0 Sunday
            const bool isFirst = month.year == kAnchor.year && month.month == kAnchor.month;
            const bool isLast = month.year == kEnd.year && month.month == kEnd.month;
            for (int d = 0; d < length; ++d) {
                const int column = (weekday + d) % 7;
                if ((isFirst && column < firstColumn) || (isLast && column > lastColumn)) continue;
                set.insert(first + d);
            }
        }
        days = set.size();
        benchmark::DoNotOptimize(set);
    }
    state.counters["days"] = double(days);
}
BENCHMARK(BM_PeerDaySet)->Unit(benchmark::kMicrosecond);

}  // namespace
