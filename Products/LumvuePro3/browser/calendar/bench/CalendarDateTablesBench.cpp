// The events list's month table filled with twenty years of daily counts (7,300 days in a shuffled
// order, each a new day into its month, a new month when it has none yet) and sorted, beside the
// peer measured in the same run: the same records inserted into a std::map by date.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "BrowserCalendar/CalendarDateTables.h"

namespace {

constexpr int kDays = 7300;

struct DayCount {
    CDBDate date;
    int count;
};

const std::vector<DayCount>& TwentyYears() {
    static const std::vector<DayCount> days = [] {
        std::vector<DayCount> out;
        SYSTEMTIME st{};
        st.wYear = 2000;
        st.wMonth = 1;
        st.wDay = 1;
        CDBDate day(st);
        for (int i = 0; i < kDays; ++i) {
            out.push_back({day, 1 + i % 9});
            day.AddDays(1);
        }
        std::shuffle(out.begin(), out.end(), std::mt19937(20100301));
        return out;
    }();
    return days;
}

void YearMonthTableAddDayAndSortAll(benchmark::State& state) {
    int months = 0;
    for (auto _ : state) {
        CYearMonthTable table;
        for (const DayCount& day : TwentyYears()) {
            int index = table.FindMonth(day.date);
            if (index < 0) {
                auto* month = new CYearMonthItem(day.date);
                month->SetNew(1);
                table.Append(month);
                index = table.GetCount() - 1;
            }
            table.GetAt(index)->AddDay(std::make_unique<CDateItem>(day.date, day.count));
        }
        table.SortAll();
        months = table.GetCount();
        benchmark::DoNotOptimize(months);
    }
    state.counters["months"] = months;
}
BENCHMARK(YearMonthTableAddDayAndSortAll)->Unit(benchmark::kMicrosecond);

// The peer: the same records into an ordered map, which is sorted as it goes.
void StdMapInsertion(benchmark::State& state) {
    size_t size = 0;
    for (auto _ : state) {
        std::map<CDBDate, int> map;
        for (const DayCount& day : TwentyYears()) map.emplace(day.date, day.count);
        size = map.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["days"] = double(size);
}
BENCHMARK(StdMapInsertion)->Unit(benchmark::kMicrosecond);

}  // namespace
