// Delivering one kind-15 record (a copy of a table of items) to 20 observers through the
// observable, beside a plain loop of 20 virtual calls with the same table.
#include <benchmark/benchmark.h>

#include <vector>

#include "Data/DirEntry.h"
#include "Notify/ViewerUpdates.h"

namespace {

constexpr int kObservers = 20;
constexpr int kItems = 16;

// Adds up the table sizes, so that a delivery really reads the record. A null record or another
// kind adds nothing.
struct Counting : Observer {
    int64_t seen = 0;
    int32_t Update(Observable*, UpdateType* update) override {
        // The kind is tested before the cast, because it alone tells which record class `update`
        // points to.
        if (update && update->kind == kUpdateDirEntriesChanged) seen += static_cast<DirEntriesChangedUT*>(update)->entries.GetCount();
        return 1;
    }
};

// The peer: the same observers called straight, no lock and no record.
struct Plain {
    virtual ~Plain() = default;
    virtual void Changed(const CDirRefTable& items) = 0;
};
struct PlainCounting : Plain {
    int64_t seen = 0;
    void Changed(const CDirRefTable& items) override { seen += items.GetCount(); }
};

CDirRefTable Items() {
    CDirRefTable items;
    for (int i = 0; i < kItems; ++i) {
        FindData data;
        data.name = L"p" + std::to_wstring(i) + L".jpg";
        items.Add(DirEntryRefCountPtr(new CDirEntry(L"/p/" + data.name, std::move(data))));
    }
    return items;
}

void BM_NotifyKind15ToTwentyObservers(benchmark::State& state) {
    const CDirRefTable items = Items();
    Observable subject;
    std::vector<Counting> observers(kObservers);
    // The observable is given the addresses of the elements, so the vector has its full size from
    // the start and must not grow.
    for (Counting& o : observers) subject.AddObserver(&o);
    for (auto _ : state) {
        // Built inside the loop, so each round also pays for copying the 16 items into the record.
        DirEntriesChangedUT update;
        update.kind = kUpdateDirEntriesChanged;
        update.entries = items;
        benchmark::DoNotOptimize(subject.NotifyObservers(&update));
    }
    // `observers` is destroyed before `subject`, so the observable has to let go of them first.
    subject.RemoveAllObservers();
}
BENCHMARK(BM_NotifyKind15ToTwentyObservers);

void BM_PeerTwentyVirtualCalls(benchmark::State& state) {
    const CDirRefTable items = Items();
    std::vector<PlainCounting> observers(kObservers);
    std::vector<Plain*> calls;
    for (PlainCounting& o : observers) calls.push_back(&o);
    for (auto _ : state) {
        for (Plain* p : calls) p->Changed(items);
        // Makes the compiler treat the `seen` totals as used, so the calls are not optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PeerTwentyVirtualCalls);

}  // namespace

namespace {
void BM_PartTableCopy(benchmark::State& state) {
    const CDirRefTable items = Items();
    for (auto _ : state) {
        // Measures the table copy alone, one part of the cost of the kind-15 benchmark.
        CDirRefTable copy = items;
        benchmark::DoNotOptimize(copy.GetCount());
    }
}
BENCHMARK(BM_PartTableCopy);
void BM_PartNotifyBare(benchmark::State& state) {
    Observable subject;
    std::vector<Counting> observers(kObservers);
    for (Counting& o : observers) subject.AddObserver(&o);
    // One record without a table, reused for every round: what remains is the delivery itself, and
    // the observers count nothing for this kind.
    UpdateType update(kUpdateRefresh);
    for (auto _ : state) benchmark::DoNotOptimize(subject.NotifyObservers(&update));
    subject.RemoveAllObservers();
}
BENCHMARK(BM_PartNotifyBare);
}  // namespace
