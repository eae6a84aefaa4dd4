// The date-count cache on a real catalog of 50,000 dated assets over three years, beside the
// peers measured in the same run: a month of day counts through the worker (request to
// notification) beside the bare grouped count of the data layer for the same month; and a month
// answered from memory beside copying the same record array, as an observer copies it.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "Browser/BrowserUpdates.h"
#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "Data/AssetStore.h"
#include "Data/MetadataHandler.h"
#include "Options/Options.h"
#include "RealCatalog.h"

namespace {

constexpr int kAssets = 50000;
const CalendarField kField{2, 18};

struct Frame : IBrowser {
    Frame() : options(L"Software\\Lumvue Bench\\CalendarCache") {}
    COptions* GetOptions() override { return &options; }
    COptions options;
};

struct View : ICalendarView {
    IBrowser* GetBrowser() override { return &frame; }
    void PostViewMessage(uint32_t, uintptr_t, intptr_t) override {}
    Frame frame;
};

// A control: copies each count set, as it does before posting it to its window.
struct Control : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        auto* counts = dynamic_cast<CalendarDateCountSetUT*>(update);
        if (!counts) return 0;
        std::unique_ptr<CalendarDateCountSetUT> copy = counts->CloneForPosting();
        std::lock_guard lock(m_lock);
        records = copy ? copy->Count : -1;
        ++m_seen;
        m_changed.notify_all();
        return 1;
    }
    void WaitPast(uint64_t before) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_seen > before; });
    }
    uint64_t Seen() {
        std::lock_guard lock(m_lock);
        return m_seen;
    }
    int records = 0;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    uint64_t m_seen = 0;
};

struct Fixture {
    Fixture() {
        ThreadLib::Init(31, 0);
        for (int i = 0; i < kAssets; ++i) {
            CDBAssetRec asset;
            catalog.catalog->GetAssetRecord(catalog.Asset(L"IMG_" + std::to_wstring(i) + L".jpg"), asset);
            SYSTEMTIME when{};
            when.wYear = WORD(2019 + i % 3);
            when.wMonth = WORD(1 + (i / 3) % 12);
            when.wDay = WORD(1 + (i / 36) % 28);
            when.wHour = WORD((i / 7) % 24);
            asset.CatalogDate = CDBTimestamp(when);
            asset.ChangedMask[0] = AssetMask1::CatalogDate;
            catalog.catalog->EditAsset(asset);
        }
        cache = std::make_unique<CCalendarCache>(catalog.manager.get(), &view);
        cache->SetQueryOptions(kField, true);
        cache->AddObserver(&control);
    }
    ~Fixture() {
        cache.reset();
        ThreadLib::Shutdown();
    }
    RealCatalog catalog;
    View view;
    Control control;
    std::unique_ptr<CCalendarCache> cache;
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture;  // lives to the end: the catalog's threads go with the process
    return *fixture;
}

// Months 17 apart: each one's prefetch window leaves the other out, so every request is new.
const CalendarRange kMonths[] = {{CalDateTime(2019, 3, 1, 0, 0, 0), CalDateTime(2019, 3, 31, 23, 59, 59)},
                                 {CalDateTime(2020, 8, 1, 0, 0, 0), CalDateTime(2020, 8, 31, 23, 59, 59)}};

void WorkerMonthRoundTrip(benchmark::State& state) {
    Fixture& f = Shared();
    size_t which = 0;
    for (auto _ : state) {
        const CalendarRange& month = kMonths[which++ % 2];
        const uint64_t before = f.control.Seen();
        f.cache->RequestRange(month.Start, month.End, kCountPerDay);
        f.control.WaitPast(before);
    }
    state.counters["records"] = f.control.records;
}
BENCHMARK(WorkerMonthRoundTrip)->Unit(benchmark::kMicrosecond);

// The data layer's grouped count by day of the month, as the worker asks it.
void CountDays(Fixture& f, const CalendarRange& month, std::vector<CDBDateCountRec>& records) {
    static const int64_t field = f.catalog.manager->GetMetadataHandler()->GetSlotDBID(kField.tag);
    DateQueryFilter all;
    all.all = true;
    FILETIME from{}, to{};
    month.Start.ToFileTime(from);
    month.End.ToFileTime(to);
    f.catalog.manager->GetAssetStore()->GetDateCount(field, false, CDBTimestamp(from), CDBTimestamp(to), 2, all, records);
}

void BareGroupedDateCount(benchmark::State& state) {
    Fixture& f = Shared();
    size_t which = 0;
    std::vector<CDBDateCountRec> records;
    for (auto _ : state) {
        CountDays(f, kMonths[which++ % 2], records);
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["records"] = double(records.size());
}
BENCHMARK(BareGroupedDateCount)->Unit(benchmark::kMicrosecond);

void CachedMonthAnswer(benchmark::State& state) {
    Fixture& f = Shared();
    const CalendarRange& month = kMonths[0];
    uint64_t before = f.control.Seen();
    f.cache->RequestRange(month.Start, month.End, kCountPerDay);  // fetched once, then from memory
    f.control.WaitPast(before);
    for (auto _ : state) {
        before = f.control.Seen();
        f.cache->RequestRange(month.Start, month.End, kCountPerDay);
        f.control.WaitPast(before);
    }
    state.counters["records"] = f.control.records;
}
BENCHMARK(CachedMonthAnswer)->Unit(benchmark::kMicrosecond);

void CopyMonthRecords(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<CDBDateCountRec> records;
    CountDays(f, kMonths[0], records);
    const CalendarDateCountSetUT sent(kUpdateCalendarDayCounts, records.data(), int32_t(records.size()));
    for (auto _ : state) {
        std::unique_ptr<CalendarDateCountSetUT> copy = sent.CloneForPosting();
        benchmark::DoNotOptimize(copy.get());
    }
    state.counters["records"] = double(records.size());
}
BENCHMARK(CopyMonthRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
