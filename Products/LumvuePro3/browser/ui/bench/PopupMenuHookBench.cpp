// The menus' hook as the category menu of 1,000 categories and the develop-presets menu of 70
// opens, until their menu models are ready, beside a plain wxMenu given the same 1,070 Append
// calls (goal: at most 20 ms and at most twice the peer). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <wx/menu.h>

#include "BenchToolkit.h"
#include "Browser/PopupMenuHook.h"

namespace {

constexpr int kParents = 20, kChildren = 49, kPresets = 70;

PopupMenuSources Sources() {
    PopupMenuSources sources;
    sources.categoryTreeReady = true;
    int64_t id = 1;
    for (int p = 0; p < kParents; ++p) {
        CategoryMenuNode parent{id++, L"Category " + std::to_wstring(p), p % 3, {}};
        for (int c = 0; c < kChildren; ++c)
            parent.children.push_back({id++, L"Sub-category " + std::to_wstring(kChildren - c), c % 3, {}});
        sources.categories.push_back(std::move(parent));
    }
    for (int i = 0; i < kPresets; ++i) sources.developPresets.push_back(L"Preset " + std::to_wstring(i));
    return sources;
}

void BM_PopupHook_CategoriesAndPresets(benchmark::State& state) {
    const PopupMenuSources sources = Sources();
    PopupMenuMaps maps;
    size_t items = 0;
    for (auto _ : state) {
        std::vector<MenuItem> categories = {MenuItem::Command(kCategoryMenuMarker, L" ")};
        std::vector<MenuItem> presets = {MenuItem::Command(kDevelopPresetsMarker, L" ")};
        ApplyPopupMenuHook(categories, sources, maps);
        // The presets' menu starts the category map afresh: count the categories first.
        items = maps.categoryCommands.size();
        ApplyPopupMenuHook(presets, sources, maps);
        items += presets.size();
        benchmark::DoNotOptimize(categories.data());
    }
    if (items != size_t(kParents * (kChildren + 1) + kPresets)) state.SkipWithError("the menus are not complete");
    state.counters["items"] = double(items);
}

void BM_PopupHook_PlainMenuAppends(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    std::vector<wxString> texts;
    for (int i = 0; i < kParents * (kChildren + 1) + kPresets; ++i) texts.push_back(wxString::Format("Category %d", i));
    for (auto _ : state) {
        wxMenu menu;
        int id = kCategoryMenuFirstCommand;
        for (const wxString& text : texts) menu.Append(id++, text);
        benchmark::DoNotOptimize(menu.GetMenuItemCount());
    }
}

}  // namespace

BENCHMARK(BM_PopupHook_CategoriesAndPresets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopupHook_PlainMenuAppends)->Unit(benchmark::kMillisecond);
