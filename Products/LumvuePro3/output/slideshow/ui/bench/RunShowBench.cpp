// Starting a show over a folder of 1,000 small JPEGs: the listing and the 1,000 items the show
// is given (on an engine that makes no window), beside the bare listing of the same folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowRunUI/SlideShowRun.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder() {
        char templ[] = "/tmp/lumvue-slide-show-bench-XXXXXX";
        if (!mkdtemp(templ)) abort();
        dir = templ;
        for (int i = 0; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            std::ofstream(dir / name) << "jpeg";
        }
        manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    }
    ~Folder() { fs::remove_all(dir); }
    std::wstring Path() const { return win::Utf8ToWide(dir.string()); }
    CDirRefTable List() {
        CBrowseParam options;
        options.imagesOnly = 1;
        CDirRefTable items;
        CBrowseAndScanManager::BrowsePath(&manager, Path(), &items, {}, options, true);
        return items;
    }

    wintest::ScratchRegistry registry;
    fs::path dir;
    CDataManager manager;
};

// Takes the items and starts, as the GL engine does before its window exists.
class ItemsOnly : public CSlideShow {
public:
    BOOL CreateInWindow(wxWindow*, RECT, UINT, BOOL, void*) override { return 0; }
    BOOL CreateFullScreen(wxWindow*, BOOL) override { return 1; }
    BOOL AddItem(CSlideShowItem* item) override {
        items.emplace_back(item);
        return 1;
    }
    int GetItemCount() override { return static_cast<int>(items.size()); }
    BOOL Start() override { return 1; }
    std::vector<std::unique_ptr<CSlideShowItem>> items;
};

void BM_RunShowOverAFolder(benchmark::State& state) {
    static Folder folder;
    CSlideShowOptions options(L"Software\\LumvueBench", kSlideShowValuePrefix);
    for (auto _ : state) {
        ItemsOnly engine;
        RunSlideShow(engine, options, folder.List(), nullptr);
        benchmark::DoNotOptimize(engine.GetItemCount());
    }
}
BENCHMARK(BM_RunShowOverAFolder)->Unit(benchmark::kMillisecond);

// The peer: the listing alone.
void BM_BrowseFolderAlone(benchmark::State& state) {
    static Folder folder;
    for (auto _ : state) benchmark::DoNotOptimize(folder.List().GetCount());
}
BENCHMARK(BM_BrowseFolderAlone)->Unit(benchmark::kMillisecond);

}  // namespace
