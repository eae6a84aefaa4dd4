// What the calendar's paint benchmarks stand on: a cache without a catalog whose range and counts
// are the benchmark's, and count records of every unit of a span.
#pragma once

#include <vector>

#include "BrowserCalendar/CalendarCache.h"

namespace calendar_bench {

class GivenCache : public CCalendarCache {
public:
    GivenCache() : CCalendarCache(nullptr, nullptr) {}
    bool RequestRange(CalDateTime, CalDateTime, int) override { return true; }
    void Send(UpdateType* update) { NotifyObservers(update); }
};

// Counts of every unit from `first` on, `step` apart, up to the end of `lastYear`: 1 to 9 items.
inline std::vector<CDBDateCountRec> CalendarBenchCounts(CalDateTime first, CalTimeSpan step, int lastYear) {
    std::vector<CDBDateCountRec> records;
    for (CalDateTime d = first; d.year <= lastYear; d += step) {
        CDBDateCountRec record;
        FILETIME time{};
        d.ToFileTime(time);
        record.Date.Set(time);
        for (int i = 0; i < 1 + (d.day + d.hour) % 9; ++i) record.AssetIDs.Add(int64_t(records.size()) * 10 + i);
        records.push_back(record);
    }
    return records;
}

}  // namespace calendar_bench
