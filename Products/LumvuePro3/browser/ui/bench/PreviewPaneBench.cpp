// The preview pane over a 24-megapixel JPEG whose thumbnail the catalog holds: from the end of the
// preview delay (1 ms here) to the thumbnail painted as the placeholder (goal: at most 30 ms), and
// to the fitted picture painted, beside one decode of the same file at the pane's size (goal: at
// most 1.2 times its time). Run under xvfb-run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "BrowserUI/PreviewBar.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/DIBManager.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

const wxSize kPane(300, 260);

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("preview-bench-" + std::to_string(::getpid()));
        fs::create_directories(f / "hives");
        // The pictures are large: they go with the run.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("preview-bench-" + std::to_string(::getpid())), ignored);
        });
        ::setenv("LUMVUE_REGISTRY_DIR", (f / "hives").c_str(), 1);
        registry::CloseHives();
        return f;
    }();
    return folder;
}

// The codec plug-ins, loaded once; two copies of one 6000 x 4000 JPEG, so that every load is of
// another item than the one shown.
struct Rig {
    CPlugInManager plugIns;
    fs::path files[2];
    Rig() {
        InitDIBManager();
        wxInitAllImageHandlers();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (Folder() / "journal").string();
        plugIns.Init(host, 1);
        plugIns.SetQuietMode();
        plugIns.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        plugIns.LoadPlugIns();
        SetImagePlugInManager(&plugIns);
        files[0] = Folder() / "big-a.jpg";
        files[1] = Folder() / "big-b.jpg";
        const std::string make = "convert -size 6000x4000 plasma:fractal -seed 5 -quality 90 " + files[0].string();
        if (std::system(make.c_str()) == 0) fs::copy_file(files[0], files[1], fs::copy_options::overwrite_existing);
    }
    ~Rig() { SetImagePlugInManager(nullptr); }
};

Rig& TheRig() {
    static Rig* rig = new Rig;
    return *rig;
}

// A frame whose image cache answers with the catalog's thumbnail of the item.
class BenchBrowser : public IBrowser {
public:
    BenchBrowser() : cache(nullptr) {
        thumbnail = GetDIBManager()->CreateDIB(160, 107, 24);
        cache.SetLoader([this](const DirEntryRefCountPtr&, int32_t, int32_t) { return thumbnail; });
        auto group = options.GetBrowserOptions();
        auto lock = group.Lock();
        lock->m_previewDelay = 1;
        lock->m_previewShowInfoImage = 0;
    }
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options{L"Software\\Vyk Systems\\Lumvue Bench\\Preview"};
    CImageCache cache;
    CDIBPtr thumbnail;
};

template <class Done>
bool PumpUntil(Done done) {
    for (int i = 0; i < 2000000 && !done(); ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
    return done();
}

// Each iteration sets the other copy as the current item and waits for `painted`.
template <class Painted>
void RunPane(benchmark::State& state, Painted painted) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Rig& rig = TheRig();
    if (!fs::exists(rig.files[1])) return state.SkipWithError("no picture");
    BenchBrowser browser;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "preview", wxPoint(0, 0), kPane);
    auto* bar = new CPreviewBar(frame, &browser);
    frame->Show();
    SettleOnScreen(frame);
    bar->SetSize(frame->GetClientSize());
    if (!PumpUntil([&] { return bar->GetPreviewCtrl() != nullptr; })) return state.SkipWithError("no control");
    CPreviewCtrl& ctrl = *bar->GetPreviewCtrl();
    int turn = 0;
    for (auto _ : state) {
        const std::wstring path = win::Utf8ToWide(rig.files[++turn & 1].string());
        FolderChangedUT update;
        update.kind = kUpdateCurrentItemChanged;
        update.entry = DirEntryRefCountPtr(new CDirEntry(path, FindData{fs::path(path).filename().wstring()}));
        const int loads = ctrl.LoadCount();
        bar->Update(nullptr, &update);
        if (!painted(ctrl, loads)) {
            state.SkipWithError("not painted");
            break;
        }
        state.PauseTiming();
        // The next item starts from a finished decode.
        PumpUntil([&] { return !ctrl.GetImageView().IsDecodeThreadRunning(); });
        state.ResumeTiming();
    }
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

void BM_PreviewPlaceholderPainted(benchmark::State& state) {
    RunPane(state, [](CPreviewCtrl& ctrl, int loads) {
        if (!PumpUntil([&] { return ctrl.LoadCount() > loads; })) return false;
        wxWindow* inner = ctrl.GetImageView().GetWindow();
        inner->Refresh(false);
        inner->Update();
        return true;
    });
}

void BM_PreviewFittedPicturePainted(benchmark::State& state) {
    RunPane(state, [](CPreviewCtrl& ctrl, int loads) {
        if (!PumpUntil([&] {
                Image* image = ctrl.GetImageView().GetImage();
                return ctrl.LoadCount() > loads && image && image->IsPageDecoded() &&
                       !ctrl.GetImageView().IsDecodeThreadRunning();
            }))
            return false;
        wxWindow* inner = ctrl.GetImageView().GetWindow();
        inner->Refresh(false);
        inner->Update();
        return true;
    });
}

// The peer: the same file opened and decoded once into the pane's size.
void BM_OneShotDecodeAtPaneSize(benchmark::State& state) {
    Rig& rig = TheRig();
    if (!fs::exists(rig.files[0])) return state.SkipWithError("no picture");
    const std::wstring path = win::Utf8ToWide(rig.files[0].string());
    for (auto _ : state) {
        Image image(path.c_str());
        ImageLoadOptions options;
        options.width = kPane.x;
        options.height = kPane.y;
        options.bitsPerPixel = 24;
        if (!image.Decode(options)) state.SkipWithError("decode failed");
    }
}

}  // namespace

BENCHMARK(BM_PreviewPlaceholderPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_PreviewFittedPicturePainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_OneShotDecodeAtPaneSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
