// The events list's loads of ten years of days (3,650) from the cache's answer to built rows (the
// tables keep them; the control copies them once it is told to rebuild): the
// full first load and an incremental one with 10 changed days, beside the peer measured in the
// same run, the same rows built in one walk from a ready vector of the days, newest first.
#include <benchmark/benchmark.h>

#include <vector>

#include "BrowserCalendar/CalendarEventsList.h"

namespace {

constexpr int kDays = 3650;

const std::vector<CalendarEventsDay>& TenYears() {
    static const std::vector<CalendarEventsDay> days = [] {
        std::vector<CalendarEventsDay> out;
        const int first = CalDateTimeToDayNumber(CalDateTime(2010, 1, 1, 0, 0, 0));
        for (int i = 0; i < kDays; ++i) {
            CalDateTime day;
            DayNumberToCalDateTime(first + i, &day);
            day.hour = 0;
            out.push_back({day, 1 + i % 7, 0, {}});
        }
        return out;
    }();
    return days;
}

void FullLoadToRows(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        CCalendarEventsTables tables;
        tables.Load(TenYears());
        rows = tables.GetRowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(FullLoadToRows)->Unit(benchmark::kMicrosecond);

void IncrementalLoadOfTenChangedDays(benchmark::State& state) {
    CCalendarEventsTables tables;
    tables.Load(TenYears());
    std::vector<CalendarEventsDay> changed = TenYears();
    size_t rows = 0;
    int flip = 0;
    for (auto _ : state) {
        flip ^= 1;
        for (int i = 0; i < 10; ++i) changed[size_t(i * 365)].Count = 20 + flip;
        tables.Load(changed);
        rows = tables.GetRowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(IncrementalLoadOfTenChangedDays)->Unit(benchmark::kMicrosecond);

// The peer: the rows straight from a sorted vector, a header before each month's days.
void RowsFromReadyVector(benchmark::State& state) {
    std::vector<CalendarEventsDay> newestFirst(TenYears().rbegin(), TenYears().rend());
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<CalendarEventsRow> out;
        for (size_t i = 0; i < newestFirst.size();) {
            const CalDateTime& date = newestFirst[i].Date;
            const size_t header = out.size();
            out.push_back({kEventsMonthRow, CalDateTime(date.year, date.month, 1, 0, 0, 0), 0});
            for (; i < newestFirst.size() && CalendarMonthKey(newestFirst[i].Date) == CalendarMonthKey(date); ++i) {
                out.push_back({kEventsDayRow, newestFirst[i].Date, newestFirst[i].Count});
                ++out[header].Count;
            }
        }
        rows = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(RowsFromReadyVector)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
