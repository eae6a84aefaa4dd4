// Showing again an entry whose page is decoded already (a 24-megapixel JPEG decoded at the
// screen's size) until the frame has painted it, beside a plain blit of a bitmap of the same
// scaled size into a window of the same size (goal: at most 1.5 times the blit and at most
// 16 ms). Run under xvfb-run.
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
        return &file;
    }();
    return picture;
}

void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) wxTheApp->Yield(true);
}

void BM_ReShowDecodedEntry(benchmark::State& state) {
    const fs::path* picture = Setup();
    if (!picture) return state.SkipWithError("no display or no decoder");
    glimvex::ViewerSettings& settings = glimvex::ViewerSettings::Instance();
    settings.SetDefaults();
    settings.PViewWndPos = 1;
    settings.ReadAhead = false;
    auto frame = std::make_unique<CMainFrameWnd>(settings, L"SOFTWARE\\Lumvue Bench\\ReShow");
    PView* view = nullptr;
    frame->makeView = [&view](CMainFrameWnd& owner, const std::wstring& path, int index) {
        auto made = std::make_unique<PView>(owner, path, index);
        view = made.get();
        return made;
    };
    frame->startAssociationCheck = nullptr;
    if (!frame->Create()) return state.SkipWithError("no frame");
    frame->OpenPath(win::Utf8ToWide(picture->string()));
    frame->GetHwnd()->SetClientSize(kClient);
    SettleOnScreen(frame->GetHwnd());
    for (int i = 0; i < 400 && !(view && view->GetCurrentImage() && view->GetCurrentImage()->IsPageDecoded(-1)); ++i) Pump(25);
    if (!view || !view->GetCurrentImage() || !view->GetCurrentImage()->IsPageDecoded(-1))
        return state.SkipWithError("not decoded");
    Pump(300);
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

}  // namespace
