// The month control's paint asks the count of every cell of its 6 x 7 grid: GetDateCount over a
// month of 31 day entries, lock included, beside the peer measured in the same run, a linear
// scan of a plain std::vector of the same entries. The lock's take and give-back (one locked
// instruction each) are most of a look-up's time; the search itself starts where the last ended.
#include <benchmark/benchmark.h>

#include <vector>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "Notify/UpdateKinds.h"

namespace {

constexpr int kDays = 31;

// The grid's dates: the last days of the month before, the month, the first days of the next.
std::vector<CalDateTime> GridDates() {
    std::vector<CalDateTime> dates;
    for (int d = 26; d <= 30; ++d) dates.emplace_back(2008, 11, d, 0, 0, 0);
    for (int d = 1; d <= kDays; ++d) dates.emplace_back(2008, 12, d, 0, 0, 0);
    for (int d = 1; dates.size() < 42; ++d) dates.emplace_back(2009, 1, d, 0, 0, 0);
    return dates;
}

std::vector<CalendarDateCount> MonthEntries() {
    std::vector<CalendarDateCount> entries(kDays);
    for (int d = 0; d < kDays; ++d) {
        entries[size_t(d)].Date = CalDateTime(2008, 12, d + 1, 0, 0, 0);
        for (int k = 0; k <= d % 5; ++k) entries[size_t(d)].IDs.Add(d * 10 + k);
    }
    return entries;
}

void GetDateCountPerPaint(benchmark::State& state) {
    std::vector<CDBDateCountRec> records(kDays);
    for (const CalendarDateCount& entry : MonthEntries()) {
        FILETIME time{};
        entry.Date.ToFileTime(time);
        records[size_t(entry.Date.day - 1)].Date.Set(time);
        records[size_t(entry.Date.day - 1)].AssetIDs = entry.IDs;
    }
    CalendarDateCountSetUT sent(kUpdateCalendarDayCounts, records.data(), kDays);
    CCalendarDateCounts store;
    store.Store(kCalendarMonthCtrl, sent.CloneForPosting());
    const std::vector<CalDateTime> grid = GridDates();
    for (auto _ : state) {
        int total = 0;
        for (const CalDateTime& date : grid) total += store.GetDateCount(kCalendarMonthCtrl, date);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(grid.size()));
}
BENCHMARK(GetDateCountPerPaint);

void PlainVectorScanPerPaint(benchmark::State& state) {
    const std::vector<CalendarDateCount> entries = MonthEntries();
    const std::vector<CalDateTime> grid = GridDates();
    for (auto _ : state) {
        int total = 0;
        for (const CalDateTime& date : grid) {
            for (const CalendarDateCount& entry : entries) {
                if (entry.Date.year == date.year && entry.Date.month == date.month && entry.Date.day == date.day) {
                    total += entry.GetCount();
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(grid.size()));
}
BENCHMARK(PlainVectorScanPerPaint);

}  // namespace
