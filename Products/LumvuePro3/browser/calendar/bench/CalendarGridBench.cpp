// The day control's layout on every size event of a drag-resize: rows and columns, the pixel
// offset, the scroll bar's range, page and position for 1,000 sizes over a 30-year collection,
// as Relayout, UpdateScrollBar and SyncScrollPosition compute them, beside the peer measured in
// the same run: the same unit counts from std::chrono::year_month_day arithmetic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarGrid.h"

namespace {

constexpr int kSizes = 1000;
const CalDateTime kEarliest(1995, 1, 1, 0, 0, 0);
const CalDateTime kLatest(2024, 12, 31, 23, 59, 59);
const CalDateTime kFirst(2024, 6, 1, 0, 0, 0);
constexpr int kCellWidth = 128, kCellHeight = 121;

// A drag from 200 × 150 to 1,200 × 900 pixels.
int WidthAt(int i) { return 200 + i; }
int HeightAt(int i) { return 150 + i * 3 / 4; }

void GridLayoutPerSize(benchmark::State& state) {
    for (auto _ : state) {
        int offset = 0;
        for (int i = 0; i < kSizes; ++i) {
            const CalendarGridSize grid = CalendarLayoutGrid(kCalendarDayCtrl, kEarliest, kLatest, WidthAt(i), HeightAt(i),
                                                             kCellWidth, kCellHeight);
            offset = CalendarVScrollOffset(HeightAt(i), kCellHeight, offset);
            const CalendarScrollInfo bar = CalendarScrollBarInfo(kCalendarDayCtrl, kEarliest, kLatest, grid.Rows, grid.Columns);
            const int position = CalendarScrollPosition(kCalendarDayCtrl, kFirst, kEarliest, kLatest);
            benchmark::DoNotOptimize(grid);
            benchmark::DoNotOptimize(bar);
            benchmark::DoNotOptimize(position);
        }
        benchmark::DoNotOptimize(offset);
    }
    state.SetItemsProcessed(state.iterations() * kSizes);
}
BENCHMARK(GridLayoutPerSize);

// The peer: whole years of days, the days between the ends and the first date's day, with the
// standard library's calendar, and the same rows and columns.
void ChronoUnitsPerSize(benchmark::State& state) {
    using namespace std::chrono;
    year_month_day earliest{year(kEarliest.year), month(unsigned(kEarliest.month)), day(unsigned(kEarliest.day))};
    year_month_day latest{year(kLatest.year), month(unsigned(kLatest.month)), day(unsigned(kLatest.day))};
    year_month_day first{year(kFirst.year), month(unsigned(kFirst.month)), day(unsigned(kFirst.day))};
    for (auto _ : state) {
        for (int i = 0; i < kSizes; ++i) {
            // The dates are read anew at each size, as the control's fields are.
            benchmark::DoNotOptimize(earliest);
            benchmark::DoNotOptimize(latest);
            benchmark::DoNotOptimize(first);
            const int wholeYears = int((sys_days(latest.year() / December / 31) - sys_days(earliest.year() / January / 1)).count()) + 1;
            const int columns = std::max(std::min(wholeYears, WidthAt(i) / kCellWidth), 1);
            const int rows = std::max(std::min((wholeYears + columns - 1) / columns, HeightAt(i) / kCellHeight), 1);
            const int units = int((sys_days(latest) - sys_days(earliest)).count()) + 1;
            const int page = std::min(units, rows * columns);
            const int position = int((sys_days(first) - sys_days(earliest)).count());
            benchmark::DoNotOptimize(columns);
            benchmark::DoNotOptimize(rows);
            benchmark::DoNotOptimize(page);
            benchmark::DoNotOptimize(position);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSizes);
}
BENCHMARK(ChronoUnitsPerSize);

}  // namespace
