// Merging a selection of 1,000 days picked in random order over five and a half years, run to
// its fixed point as the selection code does, beside the peer measured in the same run: the same
// ranges sorted with std::sort and merged in one linear walk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "BrowserCalendar/CalendarRange.h"

namespace {

constexpr int kRanges = 1000;
// Must be at least kRanges, as the picks are distinct offsets below it. At 1,000 of 2,000 days
// about half of the days are picked, so roughly 500 separate runs are left to merge into.
constexpr int kSpanDays = 2000;

const std::vector<CalendarRange>& PickedDays() {
    static const std::vector<CalendarRange> days = [] {
        std::vector<int> offsets(kSpanDays);
        std::iota(offsets.begin(), offsets.end(), 0);
        std::mt19937 random(1000);
        std::shuffle(offsets.begin(), offsets.end(), random);
        // Cutting a shuffled permutation gives distinct days, so no range occurs twice.
        offsets.resize(kRanges);
        const int first = CalDateTimeToDayNumber(CalDateTime(2005, 1, 1, 0, 0, 0));
        std::vector<CalendarRange> out;
        for (int offset : offsets) {
            CalDateTime day;
            DayNumberToCalDateTime(first + offset, &day);
            day.hour = 0;
            // Each range ends one second before the next midnight, so neighbouring days touch
            // without overlapping.
            out.push_back({day, day + CalTimeSpan(0, 23, 59, 59)});
        }
        return out;
    }();
    return days;
}

void MergeRangesToFixedPoint(benchmark::State& state) {
    CalendarRangeList picked;
    for (const CalendarRange& r : PickedDays()) picked.Add(r);
    int merged = 0, passes = 0;
    for (auto _ : state) {
        // Merging changes the list, so each iteration starts from a fresh copy, whose cost is
        // timed here as in the peer.
        CalendarRangeList list = picked;
        passes = 0;
        // Starting one above the size forces a first pass, even on an empty list. The loop ends
        // after a pass that removes nothing, and that pass is counted too: sizes 1000, 600, 600
        // give passes = 2.
        for (int before = list.GetSize() + 1; list.GetSize() < before; ++passes) {
            before = list.GetSize();
            MergeRanges(list);
        }
        merged = list.GetSize();
        benchmark::DoNotOptimize(list);
    }
    state.counters["ranges_after"] = merged;
    state.counters["passes"] = passes;
}
BENCHMARK(MergeRangesToFixedPoint)->Unit(benchmark::kMicrosecond);

void SortAndLinearMerge(benchmark::State& state) {
    const CalTimeSpan second(0, 0, 0, 1);
    int merged = 0;
    for (auto _ : state) {
        std::vector<CalendarRange> list = PickedDays();
        std::sort(list.begin(), list.end(), [](const CalendarRange& a, const CalendarRange& b) { return a.Start < b.Start; });
        std::vector<CalendarRange> out;
        for (const CalendarRange& r : list) {
            // Sorted by start, a range can only join the last one kept. The added second joins
            // neighbours: 23:59:59 on 5 January plus one second reaches 00:00:00 on 6 January.
            if (!out.empty() && r.Start <= out.back().End + second) {
                if (r.End > out.back().End) out.back().End = r.End;
            } else {
                out.push_back(r);
            }
        }
        merged = int(out.size());
        benchmark::DoNotOptimize(out);
    }
    state.counters["ranges_after"] = merged;
}
BENCHMARK(SortAndLinearMerge)->Unit(benchmark::kMicrosecond);

}  // namespace
