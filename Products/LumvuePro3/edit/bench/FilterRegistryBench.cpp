// Building the registry (done each time the edit manager is set up for an image view) beside
// building a hash index of the same 77 entry titles, so that an accidental quadratic build shows
// as a growing ratio. The registry loads its texts from a string table that holds an English
// text for every title id it asks for; the peer starts from the 77 titles already loaded.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Edit/FilterRegistry.h"
#include "Foundation/ResourceModule.h"

namespace {

// Notes the ids the registry loads, so that the real table can hold exactly those.
class RecordingModule : public ResourceModule {
public:
    mutable std::vector<UINT> ids;
    bool LoadString(UINT id, std::wstring& text) const override {
        ids.push_back(id);
        text.clear();
        return false;
    }
};

struct Texts {
    ResourceModule module;
    std::vector<std::wstring> titles;  // every entry's title, groups in order
    Texts() {
        RecordingModule recording;
        CFilterRegistry(&recording).BuildAll();
        for (UINT id : recording.ids) module.SetString(id, L"Filter title number " + std::to_wstring(id));
        CFilterRegistry registry(&module);
        registry.BuildAll();
        for (int type = 0; type < kFilterGroupCount; ++type)
            for (const CFilterEntry& entry : registry.GetGroup(type)->entries) titles.push_back(entry.title);
    }
};

const Texts& Shared() {
    static const Texts texts;
    return texts;
}

void BM_FilterRegistryBuildAll(benchmark::State& state) {
    CFilterRegistry registry(&Shared().module);
    for (auto _ : state) {
        registry.BuildAll();
        benchmark::DoNotOptimize(registry.GetGroup(kFilterGroupCount - 1));
    }
    state.counters["entries"] = double(Shared().titles.size());
}
BENCHMARK(BM_FilterRegistryBuildAll)->Unit(benchmark::kMicrosecond);

// The peer: the same titles into a std::unordered_map from text to position, first one kept.
void BM_UnorderedMapOfTheTitles(benchmark::State& state) {
    const std::vector<std::wstring>& titles = Shared().titles;
    for (auto _ : state) {
        std::unordered_map<std::wstring, int> index;
        for (size_t i = 0; i < titles.size(); ++i) index.emplace(titles[i], int(i));
        benchmark::DoNotOptimize(index.size());
    }
    state.counters["entries"] = double(titles.size());
}
BENCHMARK(BM_UnorderedMapOfTheTitles)->Unit(benchmark::kMicrosecond);

}  // namespace
