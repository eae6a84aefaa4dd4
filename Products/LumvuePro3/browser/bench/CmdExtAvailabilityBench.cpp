// The availability rule of 50 command-extension commands over a 1,000-item selection, as it runs
// at each opening of a menu, beside evaluating the selection's properties alone (goal: the rule's
// share at most 5 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "Browser/PlugInCommands.h"
#include "Browser/SelectionProperties.h"
#include "Data/DirRefTable.h"
#include "PlugInABI/PlugInABI.h"
#include "SelectionTestSupport.h"

namespace {

using namespace selectiontest;

constexpr int kItems = 1000, kCommands = 50;

struct Selection {
    Selection() : scratch(LUMVUE_BUILD_TREE) {
        InstallTests(manager);
        for (int i = 0; i < kItems; ++i)
            table.Add(manager.GetDirEntry(scratch.Write("img" + std::to_string(i) + (i % 2 ? ".jpg" : ".png")).wstring()));
        // Every flag somewhere, half of the commands bound to formats.
        for (int c = 0; c < kCommands; ++c) {
            CXP_CommandInfo r{};
            r.availability = uint32_t((c % 2 ? 0x100 : 0) | (c % 5 == 0 ? 0x10 : 0) | (c % 7 == 0 ? 0x200 : 0));
            r.formatTags[0] = PI_FORMAT_ID('J', 'P', 'G', 0);
            r.formatTags[1] = PI_FORMAT_ID('P', 'N', 'G', 0);
            records.push_back(r);
        }
    }
    ScratchFolder scratch;
    CDataManager manager;
    CountingEncoders encoders;
    CIsEncodableMap map;
    CDirRefTable table;
    std::vector<CXP_CommandInfo> records;
};

Selection& Shared() {
    static Selection selection;
    return selection;
}

void BM_Availability_SelectionPropertiesAlone(benchmark::State& state) {
    Selection& s = Shared();
    for (auto _ : state) {
        CSelectionProperties p(5);
        p.Evaluate(s.table, 0, s.encoders, s.map);
        benchmark::DoNotOptimize(p.GetItemCount());
    }
}

void BM_Availability_FiftyCommandsOverTheSelection(benchmark::State& state) {
    Selection& s = Shared();
    int enabled = 0;
    for (auto _ : state) {
        CSelectionProperties p(5);
        p.Evaluate(s.table, 0, s.encoders, s.map);
        // The format tags are read once per opening, for every command bound to formats.
        std::vector<uint32_t> tags;
        tags.reserve(size_t(kItems));
        for (int i = 0; i < s.table.GetCount(); ++i)
            tags.push_back(s.table.GetAt(i)->GetPath().ends_with(L".jpg") ? PI_FORMAT_ID('J', 'P', 'G', 0)
                                                                           : PI_FORMAT_ID('P', 'N', 'G', 0));
        const CmdExtSelection selection = CmdExtSelectionOf(p, std::move(tags));
        enabled = 0;
        for (const CXP_CommandInfo& record : s.records) enabled += IsCmdExtCommandAvailable(&record, selection);
        benchmark::DoNotOptimize(enabled);
    }
    state.counters["enabled"] = enabled;
}

}  // namespace

BENCHMARK(BM_Availability_SelectionPropertiesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Availability_FiftyCommandsOverTheSelection)->Unit(benchmark::kMillisecond);
