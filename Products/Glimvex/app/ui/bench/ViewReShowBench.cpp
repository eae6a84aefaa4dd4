// Showing again an entry whose page is decoded already (a 24-megapixel JPEG decoded at the
// screen's size) until the frame has painted it, beside a plain blit of a bitmap of the same
// scaled size into a window of the same size (goal: at most 1.5 times the blit and at most
// 16 ms). And the step to an entry the read-ahead decoded, beside the step to one the view decoded
// itself (goal: at most 1.1 times). And a quarter turn of the shown picture (the held full-size
// copy turned and shown again at fit, painted) beside ImageMagick's -rotate 90 of the same pixels
// from a PPM in memory to a PPM in memory (MagickRotateBench.cpp; goal: at most 1.0 times).
// Run under xvfb-run (-s "-screen 0 1920x1080x24").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include "BenchToolkit.h"
#include "Controls/menus/BCMenu.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "GlimvexApp/StartSteps.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexAppUI/MainFrameWnd.h"
#include "GlimvexFramework/App.h"
#include "GlimvexViewerUI/PVImageView.h"
#include "GlimvexViewerUI/PView.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

const wxSize kClient(1024, 700);
// The picture's window as the view placed it (the peer blits the same size).
wxSize shownSize(603, 402);

// The framework, the viewer's bundle, the decoders and the picture, once.
const fs::path* Setup() {
    static const fs::path* picture = []() -> const fs::path* {
        if (!StartToolkit()) return nullptr;
        InitDIBManager();
        new CApp();
        static ResourceModule bundle;
        std::wstring error;
        LoadResourceFiles(GLIMVEX_ARTWORK, bundle, error);
        LoadStringTableFile(fs::path(GLIMVEX_RESOURCES) / "strings.txt", bundle, error);
        CApp::SetLanguageModule(&bundle);
        BCMenu::SetResourceModule(&bundle);
        ThreadLib::Init(31, 0);
        auto* manager = new CPlugInManager;
        if (glimvex::LoadStandardPlugIns(*manager, nullptr, glimvex::ViewerTexts{L"Vyk Systems", L"Glimvex", L"Glimvex", L"3.0"}))
            return nullptr;
        SetImagePlugInManager(manager);
        static const fs::path folder = fs::temp_directory_path() / ("glimvex-reshow-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        static const fs::path file = folder / "big.jpg";
        const std::string make = "convert -size 6000x4000 gradient:'#c03020-#2040c0' -quality 90 '" + file.string() + "'";
        if (std::system(make.c_str()) != 0) return nullptr;
        // The file after it, for the read-ahead.
        fs::copy_file(file, folder / "big2.jpg", fs::copy_options::overwrite_existing);
        return &file;
    }();
    return picture;
}

void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) wxTheApp->Yield(true);
}

// The viewer on the big picture, shown and decoded; null when it is not.
std::unique_ptr<CMainFrameWnd> OpenViewer(const fs::path& picture, bool readAhead, PView*& view) {
    glimvex::ViewerSettings& settings = glimvex::ViewerSettings::Instance();
    settings.SetDefaults();
    settings.PViewWndPos = 1;
    settings.ReadAhead = readAhead;
    auto frame = std::make_unique<CMainFrameWnd>(settings, L"SOFTWARE\\Lumvue Bench\\ReShow");
    view = nullptr;
    frame->makeView = [&view](CMainFrameWnd& owner, const std::wstring& path, int index) {
        auto made = std::make_unique<PView>(owner, path, index);
        view = made.get();
        return made;
    };
    frame->startAssociationCheck = nullptr;
    if (!frame->Create()) return nullptr;
    frame->OpenPath(win::Utf8ToWide(picture.string()));
    frame->GetHwnd()->SetClientSize(kClient);
    SettleOnScreen(frame->GetHwnd());
    for (int i = 0; i < 400 && !(view && view->GetCurrentImage() && view->GetCurrentImage()->IsPageDecoded(-1)); ++i) Pump(25);
    if (!view || !view->GetCurrentImage() || !view->GetCurrentImage()->IsPageDecoded(-1)) return nullptr;
    Pump(300);
    return frame;
}

void BM_ReShowDecodedEntry(benchmark::State& state) {
    const fs::path* picture = Setup();
    if (!picture) return state.SkipWithError("no display or no decoder");
    PView* view = nullptr;
    auto frame = OpenViewer(*picture, false, view);
    if (!frame) return state.SkipWithError("not shown or not decoded");
    wxWindow* inner = view->GetImageView()->GetImageWindow();
    shownSize = inner->GetSize();
    state.counters["width"] = inner->GetSize().x;
    state.counters["height"] = inner->GetSize().y;
    for (auto _ : state) {
        view->ShowImageAt(view->GetCurrentIndex());
        frame->GetHwnd()->Update();
    }
    frame.reset();
}
BENCHMARK(BM_ReShowDecodedEntry)->Unit(benchmark::kMillisecond);

// The peer: the same scaled size, a bitmap blitted in a paint of a window of that size.
void BM_PlainBitmapBlit(benchmark::State& state) {
    if (!Setup()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kClient);
    state.counters["width"] = shownSize.x;
    state.counters["height"] = shownSize.y;
    const int width = shownSize.x, height = shownSize.y;
    wxImage scaled(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) scaled.SetRGB(x, y, 0xc0 - y * 0xa0 / height, 0x30, 0x20 + y * 0xa0 / height);
    const wxBitmap bitmap(scaled);
    auto* window = new wxWindow(frame, wxID_ANY, wxPoint(0, (kClient.y - height) / 2), wxSize(width, height));
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    window->Bind(wxEVT_PAINT, [&bitmap, window](wxPaintEvent&) {
        wxPaintDC dc(window);
        dc.DrawBitmap(bitmap, 0, 0);
    });
    SettleOnScreen(frame);
    for (auto _ : state) {
        window->Refresh(false);
        frame->Update();
    }
    frame->Destroy();
}
BENCHMARK(BM_PlainBitmapBlit)->Unit(benchmark::kMillisecond);

// The viewer on the big picture with the next one read ahead: entry 0 decoded by the view's
// loader, entry 1 by the read-ahead's worker. Made once for both steps.
PView* ReadAheadViewer() {
    static PView* view = nullptr;
    static const bool ready = [] {
        const fs::path* picture = Setup();
        // Kept to the end of the run, like the toolkit.
        if (!picture || !OpenViewer(*picture, true, view).release()) return false;
        auto readAhead = [] {
            std::lock_guard lock(view->ViewLock());
            glimvex::CFileSysEntry* next = view->Entries().GetAt(1);
            Image* image = next ? next->GetImage() : nullptr;
            return view->Entries().GetCount() == 2 && image && image->IsPageDecoded(-1) && !view->IsReadAheadBusy();
        };
        for (int i = 0; i < 800 && !readAhead(); ++i) Pump(25);
        // Nothing more is read ahead: the steps below only show.
        glimvex::ViewerSettings::Instance().ReadAhead = false;
        return readAhead();
    }();
    return ready ? view : nullptr;
}

// LoadEntry of `index` until it has posted that the page is there (it paints before it returns).
void StepTo(benchmark::State& state, int index) {
    PView* view = ReadAheadViewer();
    if (!view) return state.SkipWithError("no display, no decoder or nothing read ahead");
    {
        std::lock_guard lock(view->ViewLock());
        view->SetCurrentIndex(index);
    }
    int shownDecoded = 0;
    view->onShowPage = [&shownDecoded](bool decoded) { shownDecoded += decoded; };
    view->LoadEntry(index);
    Pump(50);
    state.counters["width"] = view->GetCurrentImage()->GetWidth(-1);
    state.counters["height"] = view->GetCurrentImage()->GetHeight(-1);
    for (auto _ : state) {
        view->LoadEntry(index);
        state.PauseTiming();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    if (shownDecoded != int(state.iterations()) + 1) state.SkipWithError("the page was not there");
    view->onShowPage = nullptr;
}

void BM_StepToReadAheadEntry(benchmark::State& state) { StepTo(state, 1); }
BENCHMARK(BM_StepToReadAheadEntry)->Unit(benchmark::kMillisecond);

// The peer: the step to the entry whose page the view decoded itself.
void BM_StepToEntryDecodedByTheView(benchmark::State& state) { StepTo(state, 0); }
BENCHMARK(BM_StepToEntryDecodedByTheView)->Unit(benchmark::kMillisecond);

// The shown picture turned a quarter each time. The first turn decodes the file at its full size
// and is not measured; each measured one turns the held copy, shows it at fit and paints.
void BM_TurnTheShownPicture(benchmark::State& state) {
    const fs::path* picture = Setup();
    if (!picture) return state.SkipWithError("no display or no decoder");
    PView* view = nullptr;
    auto frame = OpenViewer(*picture, false, view);
    if (!frame) return state.SkipWithError("not shown or not decoded");
    if (view->Rotate(90) != 1) return state.SkipWithError("not turned");
    frame->GetHwnd()->Update();
    Pump(100);
    for (auto _ : state) {
        view->Rotate(90);
        frame->GetHwnd()->Update();
    }
    const CDIBPtr held = view->GetFullSizeImage();
    state.counters["width"] = held->GetWidth();
    state.counters["height"] = held->GetHeight();
    state.counters["bits"] = held->GetBitCount();
    view->askLeave = [](bool) { return 1007; };  // the turn is discarded
    frame.reset();
}
BENCHMARK(BM_TurnTheShownPicture)->Unit(benchmark::kMillisecond);

}  // namespace
