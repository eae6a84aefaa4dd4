// The strip's small viewer stepping to the next of two 3000 x 2000 JPEGs (written by cjpeg in the
// setup, read once before so that the files are in the page cache) until the frame has painted the
// new picture complete; beside a plain program that decodes the same file with libjpeg-turbo,
// scales it to what the viewer shows, makes a wxBitmap of it and paints it into a window of the
// viewer's size, in the same run.
// Goal: within 1.1 times the peer.
// Needs a display: run under xvfb-run -s "-screen 0 1920x1200x24".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "CompareStripUI/ImageViewFrame.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "JpegPeer.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"
#include "BenchJpegs.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "WindowBench.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 3000, kHeight = 2000;

struct Setup {
    bool ok = false;
    fs::path folder;
    CPlugInManager plugIns;
    std::vector<std::string> paths;
    Setup() {
        folder = StartWindowBench("image-view-bench");
        if (folder.empty()) return;
        LoadCodecPlugIns(plugIns, (folder / "journal").string());
        for (int i = 0; i < 2; ++i) {
            paths.push_back((folder / ("picture-" + std::to_string(i) + ".jpg")).string());
            if (!WriteBenchJpeg(paths.back(), kWidth, kHeight, i)) return;
        }
        ok = true;
    }
    ~Setup() {
        SetImagePlugInManager(nullptr);
        fs::remove_all(folder);
    }
};

Setup& S() {
    static Setup setup;
    return setup;
}

// Until the viewer shows file `index` complete, then painted.
bool ShownWhole(CImageViewFrame* viewer, int index) {
    CImageViewWnd2* window = viewer->GetImageWindow();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        ImageView* view = window->GetView();
        if (window->GetCurrentIndex() == index && view->IsPictureComplete() && !view->IsDecodeThreadRunning()) {
            view->GetWindow()->Update();
            return true;
        }
        TurnEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

void BM_ViewerNextImage(benchmark::State& state) {
    if (!S().ok) return state.SkipWithError("no display or no cjpeg: run under xvfb-run");
    std::vector<std::wstring> paths;
    for (const std::string& path : S().paths) paths.push_back(win::Utf8ToWide(path));
    CImageViewFrame* viewer = CImageViewFrame::Open(nullptr, paths, 1.0);
    if (!viewer || !ShownWhole(viewer, 0)) return state.SkipWithError("the viewer did not show the first picture");
    for (int i = 0; i < 20; ++i) TurnEvents();
    int index = 0;
    for (auto _ : state) {
        index = viewer->GetImageWindow()->NextImage(true);
        if (!ShownWhole(viewer, index)) return state.SkipWithError("the next picture did not show");
    }
    state.counters["shown_width"] = benchmark::Counter(viewer->GetImageWindow()->GetClientSize().x);
    state.counters["shown_height"] = benchmark::Counter(viewer->GetImageWindow()->GetClientSize().y);
    viewer->Destroy();
    for (int i = 0; i < 10; ++i) TurnEvents();
    state.SetLabel("the viewer, next picture");
}

// The peer: libjpeg-turbo's decode, the picture scaled to the viewer's zoom (100 %: as it is) and
// cut to the window, a wxBitmap of it painted into a plain window of the viewer's size.
void BM_PeerDecodeScalePaint(benchmark::State& state) {
    if (!S().ok) return state.SkipWithError("no display or no cjpeg: run under xvfb-run");
    wxSize shown(1900, 1100);
    {
        std::vector<std::wstring> paths{win::Utf8ToWide(S().paths[0])};
        if (CImageViewFrame* viewer = CImageViewFrame::Open(nullptr, paths, 1.0)) {
            if (ShownWhole(viewer, 0)) shown = viewer->GetImageWindow()->GetClientSize();
            viewer->Destroy();
            for (int i = 0; i < 10; ++i) TurnEvents();
        }
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "plain", wxPoint(0, 0));
    frame->SetClientSize(shown);
    frame->Show();
    for (int i = 0; i < 20; ++i) TurnEvents();
    std::vector<unsigned char> pixels;
    size_t next = 0;
    for (auto _ : state) {
        unsigned width = 0, height = 0;
        if (!DecodeJpeg(S().paths[next++ % S().paths.size()], JCS_RGB, pixels, width, height))
            return state.SkipWithError("libjpeg-turbo did not decode");
        wxImage picture(int(width), int(height), pixels.data(), true);
        const wxImage part = picture.GetSubImage(wxRect(0, 0, std::min<int>(shown.x, int(width)),
                                                        std::min<int>(shown.y, int(height))));
        const wxBitmap bitmap(part);
        wxClientDC dc(frame);
        dc.DrawBitmap(bitmap, 0, 0);
        frame->Update();
    }
    frame->Destroy();
    for (int i = 0; i < 10; ++i) TurnEvents();
    state.SetLabel("peer: libjpeg-turbo, wxBitmap, paint");
}

BENCHMARK(BM_ViewerNextImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);
BENCHMARK(BM_PeerDecodeScalePaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

}  // namespace
