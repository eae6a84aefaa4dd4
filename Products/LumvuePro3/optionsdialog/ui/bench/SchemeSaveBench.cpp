// The browser page's save of a changed colour scheme until the frame's menu strip has repainted,
// beside the scheme applied alone and the same repaint, in the same run (under xvfb-run). Goal:
// at most 1.2 times (the page adds only its option writes).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include <wx/frame.h>
#include <wx/utils.h>

#include "BenchToolkit.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/UiDrawing.h"
#include "OptionsDialog/BrowserPageValues.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace {

// A frame whose menu strip the scheme repaints.
struct StripFrame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 120));
    StripFrame() {
        MenuModel menus;
        for (const wchar_t* name : {L"&File", L"&Edit", L"&View", L"&Tools"}) menus.menus.push_back(MenuItem::Popup(name, {}));
        new CLumvueMenuAndModeBar(frame, menus, FrameKind::browser);
        frame->Show();
        for (int i = 0; i < 10; ++i) wxYield();
    }
    ~StripFrame() {
        frame->Destroy();
        wxYield();
    }
    void Repainted() {
        frame->Update();
        wxYield();
    }
};

// A registry of the run's own, so that the saves write nowhere else.
struct OwnRegistry {
    std::filesystem::path root;
    OwnRegistry() {
        char pattern[] = "/tmp/lumvue-scheme-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", root.c_str(), 1);
        registry::CloseHives();
    }
    ~OwnRegistry() {
        registry::CloseHives();
        std::filesystem::remove_all(root);
    }
};

void BM_BrowserPageSavesTheScheme(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    OwnRegistry registry;
    COptions options(L"Software\\Lumvue Bench\\SchemeSave");
    StripFrame strip;
    int scheme = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CBrowserPageValues values;
        values.Load(options, nullptr);
        scheme = (scheme + 1) % 4;
        values[kBrowserColorScheme] = scheme;
        state.ResumeTiming();
        values.Save(options, nullptr, &ApplyUiColorScheme);
        strip.Repainted();
    }
}
BENCHMARK(BM_BrowserPageSavesTheScheme)->Unit(benchmark::kMillisecond);

void BM_ApplyUiColorSchemeAlone(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    StripFrame strip;
    int scheme = 0;
    for (auto _ : state) {
        scheme = (scheme + 1) % 4;
        ApplyUiColorScheme(scheme);
        strip.Repainted();
    }
}
BENCHMARK(BM_ApplyUiColorSchemeAlone)->Unit(benchmark::kMillisecond);

}  // namespace
