// The fetcher's own cost over a cached page beside a bare loop of the cache's preparation, and the
// id map's rebuild beside a plain hash map filled with the same IDs.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "FileList/IdMap.h"
#include "FileList/ThumbnailFetcher.h"
#include "ImageLib/DIBManager.h"

namespace {

DirEntryRefCountPtr MakeItem(int i) {
    FindData data;
    data.name = L"img" + std::to_wstring(i) + L".jpg";
    return DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data));
}

// 1,000 items whose thumbnails the cache already holds: every preparation answers 1.
struct CachedPage {
    CachedPage() : cache(nullptr, 1ull << 30) {
        InitDIBManager();
        cache.SetLoader([](const DirEntryRefCountPtr&, int32_t w, int32_t h) {
            return GetDIBManager()->CreateDIB(std::max(1, w), std::max(1, h), 24);
        });
        cache.SetCapacity(4000);
        auto items = std::make_shared<ItemSnapshot>();
        for (int i = 0; i < 1000; ++i) items->items.push_back(MakeItem(i));
        for (const auto& item : items->items) cache.PrepareImage(item, 80, 60, 160, 120, true, true, true);
        snapshot = items;
    }
    CImageCache cache;
    std::shared_ptr<const ItemSnapshot> snapshot;
};

CachedPage& Page() {
    static CachedPage page;
    return page;
}

void BM_FetchRangeCached(benchmark::State& state) {
    CachedPage& page = Page();
    CImageCacheThumbnailMaker maker(&page.cache);
    ThumbnailFetcher fetcher(&maker, {[](bool fixed) { return fixed ? SIZE{80, 60} : SIZE{160, 120}; },
                                      [] { return BOOL(1); }, [](int32_t) {}, {}});
    for (auto _ : state) benchmark::DoNotOptimize(fetcher.FetchRange(*page.snapshot, 0, 999, 1, SIZE{80, 60}));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FetchRangeCached);

// The peer: the same preparations without the fetcher.
void BM_PrepareImageLoop(benchmark::State& state) {
    CachedPage& page = Page();
    const SIZE display{160, 120};
    for (auto _ : state) {
        int32_t sum = 0;
        for (const auto& item : page.snapshot->items)
            sum += page.cache.PrepareImage(item, 80, 60, display.cx, display.cy, true, true, true);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PrepareImageLoop);

struct ManyItems {
    ManyItems() {
        for (int i = 0; i < 100000; ++i) table.Add(MakeItem(i));
    }
    CDirRefTable table;
};

ManyItems& Items() {
    static ManyItems items;
    return items;
}

void BM_RebuildIdMap(benchmark::State& state) {
    ManyItems& items = Items();
    CFileListIdMap map;
    for (auto _ : state) {
        map.Rebuild(items.table);
        benchmark::DoNotOptimize(map.GetCount());
    }
}
BENCHMARK(BM_RebuildIdMap);

// The peer: the IDs into a plain hash map of index, as the table gives them.
void BM_UnorderedMapFill(benchmark::State& state) {
    ManyItems& items = Items();
    std::unordered_map<int32_t, int32_t> map;
    for (auto _ : state) {
        map.clear();
        map.reserve(size_t(items.table.GetCount()));
        for (int32_t i = 0; i < items.table.GetCount(); ++i) map.emplace(items.table.GetAt(i)->GetUniqueID(), i);
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_UnorderedMapFill);

}  // namespace
