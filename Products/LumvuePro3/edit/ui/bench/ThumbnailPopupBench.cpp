// The border page's thumbnail pop-up filling its grid: 500 JPEGs of 3000 x 2000 decoded through
// the codec plug-ins to 73 x 73 tiles by the pop-up's loader, from Browse until the last tile is
// in, beside the peer: vipsthumbnail -s 73 over the same files in one run. Goal: within 1.5 x of
// the peer's time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "BenchToolkit.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "EditUI/BorderPage.h"
#include "EditUI/ThumbnailPopupWnd.h"
#include "ImageLib/DIBManager.h"
#include "Registry/RegistryStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 500;

struct Folder {
    fs::path root = fs::temp_directory_path() / ("thumbnail-popup-bench-" + std::to_string(::getpid()));
    std::vector<std::wstring> paths;
    std::string names;  // the files for the peer's command line
    CPlugInManager plugIns;
    wxFrame* owner = nullptr;

    Folder() {
        fs::remove_all(root);
        fs::create_directories(root / "textures");
        fs::create_directories(root / "reg");
        fs::create_directories(root / "peer");
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "reg").c_str(), 1);
        // One photograph-like picture, copied: every file is decoded whole from its own bytes.
        const fs::path first = root / "textures" / "t000.jpg";
        std::system(("convert -size 3000x2000 plasma:fractal -seed 7 -quality 90 '" + first.string() + "'").c_str());
        for (int i = 0; i < kPictures; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "t%03d.jpg", i);
            const fs::path path = root / "textures" / name;
            if (i > 0) fs::copy_file(first, path, fs::copy_options::overwrite_existing);
            paths.push_back(path.wstring());
            names += " '" + path.string() + "'";
        }
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (root / "journal").string());
        owner = ShownFrame(wxSize(600, 500));
    }
    ~Folder() {
        SetImagePlugInManager(nullptr);
        plugIns.Shutdown();
        registry::CloseHives();
        fs::remove_all(root);
    }
};

Folder* TheFolder() {
    // Ended with the process, so that its 500 pictures do not stay behind.
    static const std::unique_ptr<Folder> folder(StartToolkit() ? new Folder : nullptr);
    return folder.get();
}

void BM_ThumbnailPopupFill(benchmark::State& state) {
    Folder* folder = TheFolder();
    if (!folder || fs::file_size(folder->paths.front()) == 0) return state.SkipWithError("no pictures");
    for (auto _ : state) {
        auto* popup = new CThumbnailPopupWnd(folder->owner, folder->owner->GetScreenRect(), &CBorderDlg::DecodeWithPlugIns);
        popup->Show();
        popup->Browse(CThumbnailPopupWnd::kTextures, folder->paths);
        while (popup->IsLoading()) wxTheApp->Yield(true);
        if (popup->GetThumbnailCount() != kPictures) state.SkipWithError("a thumbnail is missing");
        state.PauseTiming();
        popup->Accept();
        for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_ThumbnailPopupFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VipsThumbnail73(benchmark::State& state) {
    Folder* folder = TheFolder();
    if (!folder) return state.SkipWithError("no pictures");
    const std::string command =
        "vipsthumbnail -s 73 -o '" + (folder->root / "peer").string() + "/%s.jpg'" + folder->names + " 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("vipsthumbnail failed");
    state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_VipsThumbnail73)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
