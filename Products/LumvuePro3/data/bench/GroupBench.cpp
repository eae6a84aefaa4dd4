// Sorting 10,000 items by name and by capture date, and grouping them by month, each beside
// std::sort of the bare keys; the removal of every tenth item from the list's group table, beside
// the same removal from a vector of the bare paths; the merge of 100,000 combined-search results, per item.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirRefTable.h"
#include "Data/GroupTable.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/QueryMerge.h"
#include "Win/WinTime.h"

namespace {

constexpr int kItems = 10000;

// Field 76 as the catalog defines it: a date.
struct DateCatalog : CNullCatalog {
    int32_t CreateCatalog(const std::wstring&) override { return kCatalogCreated; }
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID&) override {
        fields[76] = {76, MetadataField::kDateTime};
        return kCatalogCreated;
    }
};

// Items named like camera files with capture dates spread over ten years.
struct Items {
    Items() {
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        manager.OpenDatabase();
        const MetadataField* field = manager.GetMetadataHandler()->GetField(76);
        uint64_t state = 12345;
        for (int i = 0; i < kItems; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const std::wstring name = L"IMG_" + std::to_wstring(state % 100000) + L".jpg";
            DirEntryRefCountPtr item(new CDirEntry(L"/photos/" + name, FindData{name}));
            SYSTEMTIME t{};
            t.wYear = WORD(2010 + (state >> 20) % 10), t.wMonth = WORD(1 + (state >> 30) % 12);
            t.wDay = WORD(1 + (state >> 40) % 28), t.wHour = WORD((state >> 50) % 24);
            FILETIME ft{};
            SystemTimeToFileTime(&t, &ft);
            MetadataValue value;
            value.SetInt64(field, ft.dwLowDateTime, ft.dwHighDateTime);
            item->SetMetadataValue(76, value, 2, true);
            table.Add(item);
            names.push_back(name);
            dates.push_back(FileTimeToU64(ft));
        }
    }
    DateCatalog catalog;
    CDataManager manager{&catalog};
    CDirRefTable table;
    std::vector<std::wstring> names;
    std::vector<uint64_t> dates;
};

Items& Data() {
    static Items items;
    return items;
}

void BM_SortItemsByName(benchmark::State& state) {
    for (auto _ : state) {
        CDirRefTable copy(Data().table);
        copy.Sort(&Data().manager, 4, 0, 0, 0, 0, 0, 3);
        benchmark::DoNotOptimize(copy.GetAt(0));
    }
}
BENCHMARK(BM_SortItemsByName)->Unit(benchmark::kMillisecond);

void BM_SortBareNames(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::wstring> copy(Data().names);
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SortBareNames)->Unit(benchmark::kMillisecond);

void BM_SortItemsByDate(benchmark::State& state) {
    for (auto _ : state) {
        CDirRefTable copy(Data().table);
        copy.Sort(&Data().manager, 76, 0, 0, 0, 0, 0, 3);
        benchmark::DoNotOptimize(copy.GetAt(0));
    }
}
BENCHMARK(BM_SortItemsByDate)->Unit(benchmark::kMillisecond);

void BM_SortBareDates(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint64_t> copy(Data().dates);
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SortBareDates)->Unit(benchmark::kMillisecond);

void BM_GroupItemsByMonth(benchmark::State& state) {
    for (auto _ : state) {
        CGroupTable groups(76, CMetadataGrouper::kByMonth, false);
        for (int i = 0; i < Data().table.GetCount(); ++i) groups.AddItem(Data().table.GetAt(i));
        benchmark::DoNotOptimize(groups.GetGroupCount());
    }
}
BENCHMARK(BM_GroupItemsByMonth)->Unit(benchmark::kMillisecond);

constexpr int kRemovedStep = 10;

void BM_RemoveItemsFromGroupTable(benchmark::State& state) {
    CDirRefTable removed;
    for (int i = 0; i < kItems; i += kRemovedStep) removed.Add(Data().table.GetAt(i));
    CGroupTable groups;
    for (auto _ : state) {
        state.PauseTiming();
        groups.RemoveAll();
        groups.AddItemsAsBlock(Data().table);
        state.ResumeTiming();
        groups.RemoveItems(removed);
        benchmark::DoNotOptimize(groups.GetItemCount(0, true));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RemoveItemsFromGroupTable)->Unit(benchmark::kMillisecond);

// The peer: the same paths in a vector, the removed ones looked up in a hash set.
void BM_RemoveBarePaths(benchmark::State& state) {
    std::vector<std::wstring> paths, removed;
    for (int i = 0; i < kItems; ++i) paths.push_back(Data().table.GetAt(i)->GetPath());
    for (int i = 0; i < kItems; i += kRemovedStep) removed.push_back(paths[size_t(i)]);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::wstring> copy(paths);
        state.ResumeTiming();
        const std::unordered_set<std::wstring> gone(removed.begin(), removed.end());
        std::erase_if(copy, [&](const std::wstring& path) { return gone.contains(path); });
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RemoveBarePaths)->Unit(benchmark::kMillisecond);

// A combined search of four runs of 25,000 results each: two "all of" runs that share half
// their assets, then two added runs over the same assets (the second repeats the first).
void BM_MergeCombinedSearch(benchmark::State& state) {
    constexpr int64_t kRun = 25000;
    static const std::vector<QueryHits> runs = [] {
        std::vector<QueryHits> out(4);
        const DirEntryRefCountPtr item = Data().table.GetAt(0);  // the merge reads only the assets
        for (int64_t i = 0; i < kRun; ++i) {
            out[0].push_back({item, i});
            out[1].push_back({item, i + kRun / 2});
            out[2].push_back({item, (i * 7919) % kRun});
            out[3].push_back({item, (i * 7919) % kRun});
        }
        return out;
    }();
    static const int32_t modes[] = {kMergeAllOf, kMergeAllOf, kMergeAdd, kMergeAddLast};
    size_t delivered = 0;
    for (auto _ : state) {
        CQueryMerge merge;
        for (size_t r = 0; r < runs.size(); ++r) {
            QueryHits batch = runs[r];
            if (merge.Merge(modes[r], true, batch)) delivered += batch.size();
        }
    }
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations() * 4 * kRun);
}
BENCHMARK(BM_MergeCombinedSearch)->Unit(benchmark::kMillisecond);

}  // namespace
