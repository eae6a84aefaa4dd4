// The import's name builder for 10,000 items with the template "<Catalog:Date>_*_####", and the
// acquire flows' evaluator with "<Catalog:Date>_####", each beside the token expansion it starts
// from (ExpandMetadataTemplate alone, dates in the same custom formats) on the same items: what
// they add is the browser options' lock, "*", the name check, the counters and the name's limits.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/ImportNameItem.h"
#include "Import/AcquireNaming.h"
#include "Import/ImportFileName.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace {

// Names built per iteration. The counter passed to the builders is i + 1, so it runs from 1 to
// 10,000 and its last value has five digits against the templates' four "#".
constexpr int kItems = 10000;

// The input that all four benchmarks below share, so that a builder and its peer work on the same
// items, templates and date formats.
struct Items {
    Items() {
        // The options' registry of its own, so that the user's settings are neither read nor written.
        char folder[] = "/tmp/lumvue-import-name-bench-XXXXXX";
        if (!mkdtemp(folder)) abort();
        registryDir = folder;
        // The variable is set before the hives are closed and the options are made, so that what
        // is opened next comes from the new folder.
        setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        registry::CloseHives();
        options = std::make_unique<COptions>(L"Software\\LumvueBench\\ImportFileName", OptionsAccess::kReadsOnly);
        nameTemplate = world.Token(ImportNameWorld::kDate) + L"_*_####";
        acquireTemplate = world.Token(ImportNameWorld::kDate) + L"_####";
        for (int i = 0; i < kItems; ++i) {
            SYSTEMTIME date{};
            // The fields cycle at different lengths to vary the dates, and a day of 1 to 28 exists
            // in every month. Item 100 gets month 1 + 4 = 5, day 1 + 16 = 17 and hour 4, minute
            // 40, second 700 % 60 = 40: 2009-05-17 04:40:40.
            date.wYear = 2009, date.wMonth = 1 + i % 12, date.wDay = 1 + i % 28, date.wHour = i % 24;
            date.wMinute = i % 60, date.wSecond = (i * 7) % 60;
            wchar_t name[32];
            std::swprintf(name, 32, L"/card/DCIM/100CANON/IMG_%04d.JPG", i);
            items.push_back(world.Item(name, L"", date));
        }
        // The formats are copied out under the lock once, here, so that the two peers can pass
        // them on without taking the lock in their timed loops.
        auto browser = options->GetBrowserOptions();
        auto locked = browser.Lock();
        dateFormat = locked->GetOutputCustomDateFormat();
        timeFormat = locked->GetOutputCustomTimeFormat();
    }
    // Items and options go first, while the hives are still open; the folder is removed only after
    // the hives are closed.
    ~Items() {
        items.clear();
        options.reset();
        registry::CloseHives();
        std::filesystem::remove_all(registryDir);
    }

    ImportNameWorld world;
    std::filesystem::path registryDir;
    std::unique_ptr<COptions> options;
    std::wstring nameTemplate, acquireTemplate, dateFormat, timeFormat;
    std::vector<DirEntryRefCountPtr> items;
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// loops, so the set-up is not timed, nor repeated when a benchmark is run again with more
// iterations.
Items& Shared() {
    static Items items;
    return items;
}

void BM_ImportBuildFileName(benchmark::State& state) {
    Items& items = Shared();
    std::wstring name;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            // The options go in whole, so the look-up of the browser options is part of the time
            // measured here.
            BuildImportFileName(items.items[size_t(i)], items.options.get(), items.nameTemplate.c_str(), i + 1, &name);
            benchmark::DoNotOptimize(name.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ImportBuildFileName)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ImportExpandTemplateAlone(benchmark::State& state) {
    Items& items = Shared();
    std::wstring name;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            // The template goes in unchanged, with its "*" and "#", and no counter is passed: that
            // work belongs to the builder alone.
            CMetadataUtility::ExpandMetadataTemplate(*items.world.data.handler, items.nameTemplate, name,
                                                     items.items[size_t(i)], nullptr, false, true, items.dateFormat,
                                                     items.timeFormat);
            benchmark::DoNotOptimize(name.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ImportExpandTemplateAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_AcquireRenderName(benchmark::State& state) {
    Items& items = Shared();
    // Fetched once, outside the loop: unlike the import's builder, this evaluator is handed the
    // browser options themselves.
    const OptionsPtr<CBrowserOptions> browser = items.options->GetBrowserOptions();
    std::wstring name;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            RenderAcquireName(items.acquireTemplate, name, items.items[size_t(i)], i + 1, browser);
            benchmark::DoNotOptimize(name.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_AcquireRenderName)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The peer of BM_AcquireRenderName, with the acquire template in place of the import's.
void BM_AcquireExpandTemplateAlone(benchmark::State& state) {
    Items& items = Shared();
    std::wstring name;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            CMetadataUtility::ExpandMetadataTemplate(*items.world.data.handler, items.acquireTemplate, name,
                                                     items.items[size_t(i)], nullptr, false, true, items.dateFormat,
                                                     items.timeFormat);
            benchmark::DoNotOptimize(name.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_AcquireExpandTemplateAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
