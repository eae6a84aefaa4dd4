// Opening the value picker's model for 1,000 files over a lookup list of 5,000 values (both
// lists filled), beside the plain way of building the same two sets: reading every item's list
// and counting the values in a std::unordered_map.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <unordered_set>

#include "Properties/MultiValueAssignment.h"
#include "PropsFixture.h"

namespace {

constexpr int kFiles = 1000, kValues = 5000, kPerFile = 12;

struct Scene {
    Scene() {
        for (int i = 0; i < kValues; ++i) ids.push_back(f.AddName(L"keyword " + std::to_wstring(i)));
        owner.Reload(&f.manager);
        for (int i = 0; i < kFiles; ++i) {
            const DirEntryRefCountPtr item = MakeItem(std::to_wstring(i) + L".jpg");
            std::vector<std::pair<int64_t, std::wstring>> list;
            // A few values every file holds, the rest spread.
            for (int k = 0; k < kPerFile; ++k) {
                const int v = k < 3 ? k : (i * 37 + k * 101) % kValues;
                list.push_back({ids[size_t(v)], L"keyword " + std::to_wstring(v)});
            }
            SetList(f.handler, item, 22, list);
            items.Add(item);
        }
    }
    PropsManager f;
    std::vector<int64_t> ids;
    CMultiValueOwner owner{22};
    CDirRefTable items;
};

Scene& Shared() {
    static Scene scene;
    return scene;
}

void BM_PickerModelFill(benchmark::State& state) {
    Scene& s = Shared();
    for (auto _ : state) {
        MultiValueAssignment model;
        model.Fill(s.items, 22, s.owner);
        benchmark::DoNotOptimize(model.Assigned().data());
        benchmark::DoNotOptimize(model.Available().data());
    }
}
BENCHMARK(BM_PickerModelFill)->Unit(benchmark::kMillisecond);

// The peer: the same reads, a count per ID, then the two lists with their names.
void BM_UnorderedMapCounting(benchmark::State& state) {
    Scene& s = Shared();
    for (auto _ : state) {
        std::unordered_map<int64_t, int32_t> counts;
        std::vector<int64_t> order;
        for (int32_t i = 0; i < s.items.GetCount(); ++i) {
            MetadataValue value;
            MetadataValueArray list;
            if (!s.items.GetAt(i)->GetMetadataValue(22, value, 1, true) || !value.GetList(list)) continue;
            for (const CDBLookupListItemRec& record : list)
                if (counts[record.ID]++ == 0) order.push_back(record.ID);
        }
        std::unordered_map<int64_t, uint32_t> known;
        for (uint32_t i = 0; i < s.owner.GetCount(); ++i) known.emplace(s.owner.GetItemID(i), i);
        std::vector<std::pair<std::wstring, bool>> assigned;
        std::unordered_set<int64_t> taken;
        for (const int64_t id : order) {
            const auto it = known.find(id);
            if (it == known.end()) continue;
            taken.insert(id);
            assigned.emplace_back(s.owner.GetItemName(it->second), counts[id] != s.items.GetCount());
        }
        std::vector<std::wstring> available;
        for (uint32_t i = 0; i < s.owner.GetCount(); ++i)
            if (!taken.count(s.owner.GetItemID(i))) available.push_back(s.owner.GetItemName(i));
        benchmark::DoNotOptimize(assigned.data());
        benchmark::DoNotOptimize(available.data());
    }
}
BENCHMARK(BM_UnorderedMapCounting)->Unit(benchmark::kMillisecond);

}  // namespace
