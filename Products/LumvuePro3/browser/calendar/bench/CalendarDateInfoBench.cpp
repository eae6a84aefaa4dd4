// The expanded month asks the info of every day of its 6 x 7 grid while it paints: LookupDateInfo
// of 42 resolved days, beside the peer measured in the same run, the same dates looked up in a
// std::map under one mutex.
#include <benchmark/benchmark.h>

#include <map>
#include <mutex>
#include <vector>

#include "BrowserCalendar/CalendarDateInfo.h"

namespace {

std::vector<CDBDate> GridDays() {
    std::vector<CDBDate> days;
    for (int i = 0; i < 42; ++i) {
        const SYSTEMTIME day{2008, 12, 0, WORD(1 + i % 31), 0, 0, 0, 0};
        days.emplace_back(CDBDate(CDBTimestamp(i < 31 ? day : SYSTEMTIME{2009, 1, 0, WORD(i - 30), 0, 0, 0, 0})));
    }
    return days;
}

CCalendarDateInfo InfoOf(const CDBDate& day) {
    CCalendarDateInfo info;
    info.Date = day;
    info.Description = L"A day out";
    info.PictureAssetID = int64_t(day.GetValue() % 1000) + 1;
    return info;
}

void LookupDateInfoPerPaint(benchmark::State& state) {
    ThreadLib::Init(31, 0);
    const std::vector<CDBDate> days = GridDays();
    {
        CCalendarDateInfoCache cache(nullptr, nullptr);  // its loader has nothing to load
        for (const CDBDate& day : days) cache.SetDateInfo(InfoOf(day));
        CCalendarDateInfo info;
        for (auto _ : state) {
            int found = 0;
            for (const CDBDate& day : days) found += cache.LookupDateInfo(day, &info);
            benchmark::DoNotOptimize(found);
        }
    }
    ThreadLib::Shutdown();
    state.SetItemsProcessed(state.iterations() * int64_t(days.size()));
}
BENCHMARK(LookupDateInfoPerPaint);

void LockedStdMapPerPaint(benchmark::State& state) {
    const std::vector<CDBDate> days = GridDays();
    std::mutex lock;
    std::map<uint64_t, CCalendarDateInfo> infos;
    for (const CDBDate& day : days) infos[day.GetValue()] = InfoOf(day);
    CCalendarDateInfo info;
    for (auto _ : state) {
        int found = 0;
        for (const CDBDate& day : days) {
            std::lock_guard guard(lock);
            auto it = infos.find(day.GetValue());
            if (it != infos.end()) info = it->second, ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(days.size()));
}
BENCHMARK(LockedStdMapPerPaint);

}  // namespace
