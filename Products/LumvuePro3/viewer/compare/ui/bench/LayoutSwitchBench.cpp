// The comparison window's switch from one picture to four (the layout command 2167) with four
// 24-megapixel JPEGs (6000 x 4000, written by cjpeg in the setup) already decoded, until the four
// panes have painted their fitted pictures; beside four plain image views (in the panes' resample
// mode) in a plain frame of the panes' size that are given the same decoded pictures, fitted and
// painted, in the same run.
// Goal: within 1.3 times the peer.
// Needs a display: run under xvfb-run -s "-screen 0 1920x1200x24".
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "Compare/ComparatorRules.h"
#include "Compare/CompareSlots.h"
#include "CompareUI/ImageBar.h"
#include "CompareUI/ImageComparator.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Options/CompareOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"
#include "BenchJpegs.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "WindowBench.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\LayoutSwitchBench";

struct Setup {
    bool ok = false;
    fs::path folder;
    CPlugInManager plugIns;
    std::vector<std::string> paths;
    Setup() {
        folder = StartWindowBench("compare-layout-bench");
        if (folder.empty()) return;
        LoadCodecPlugIns(plugIns, (folder / "journal").string());
        for (int i = 0; i < 4; ++i) {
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

// The comparison window over the four pictures, opened with four panes and all four decoded; its
// documents are kept for the window's life.
struct OpenComparison {
    COptions options{kKey};
    CDataManager manager;
    CImageComparator* window = nullptr;
    bool ok = false;
    OpenComparison() {
        {
            auto compare = options.GetCompareOptions();
            auto locked = compare.Lock();
            locked->m_maximized = 0;
            locked->SetWindowRect(0, 0, 1920, 1080);
        }
        CDirRefTable items;
        for (const std::string& path : S().paths) items.Add(manager.GetDirEntry(win::Utf8ToWide(path)));
        window = new CImageComparator(items, &options, nullptr, L"");
        if (!window->CreateComparator()) return;
        window->Show();
        window->LoadItems();
        ok = ShownWhole(4);
    }
    ~OpenComparison() {
        if (window) window->Destroy();
        for (int i = 0; i < 10; ++i) TurnEvents();
    }
    // Waits until `count` panes show their pictures, then paints them.
    bool ShownWhole(int count) {
        CImageBar* bar = window->GetImageBar();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            bool ready = !bar->IsDecoding();
            for (int slot = 0; ready && slot < count; ++slot) ready = bar->IsSlotImageReady(slot) && bar->GetSlotImage(slot);
            if (ready) {
                for (int slot = 0; slot < count; ++slot) bar->GetSlotView(slot)->GetWindow()->Update();
                return true;
            }
            TurnEvents();
            if (bar->IsDecoding()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    void Layout(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        window->ProcessWindowEvent(event);
    }
};

void BM_OneToFourPanes(benchmark::State& state) {
    if (!S().ok) return state.SkipWithError("no display or no cjpeg: run under xvfb-run");
    OpenComparison comparison;
    if (!comparison.ok) return state.SkipWithError("the comparison did not show its pictures");
    double command = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        comparison.Layout(kCompareSinglePaneCommand);
        if (!comparison.ShownWhole(1)) return state.SkipWithError("one pane did not show");
        for (int i = 0; i < 5; ++i) TurnEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        comparison.Layout(kCompareFourPanesCommand);
        command += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!comparison.ShownWhole(4)) return state.SkipWithError("four panes did not show");
    }
    // The command's own part of the switch; the rest is the panes' painting.
    state.counters["command_ms"] = benchmark::Counter(command / double(state.iterations()));
    state.SetLabel("the comparison window, 1 to 4 panes");
}

// The peer: four plain image views in a plain frame of the image bar's size, the decoded pictures
// given to them, each fitted and painted.
struct PlainViews {
    wxFrame* frame = nullptr;
    std::array<ImageView*, 4> views{};
    std::vector<std::unique_ptr<Image>> documents;
    bool ok = false;
    explicit PlainViews(wxSize size) {
        for (const std::string& path : S().paths) {
            documents.push_back(std::make_unique<Image>(win::Utf8ToWide(path).c_str()));
            ImageLoadOptions options;
            if (!documents.back()->Decode(options)) return;
        }
        frame = new wxFrame(nullptr, wxID_ANY, "plain", wxPoint(0, 0));
        frame->SetClientSize(size);
        frame->Show();
        // Drawn as the comparison's panes draw (its resample mode 0), so that both paint alike.
        for (auto& view : views) {
            view = new ImageView(frame);
            view->SetResampleMode(0);
        }
        for (int i = 0; i < 20; ++i) TurnEvents();
        ok = true;
    }
    ~PlainViews() {
        for (ImageView* view : views) {
            view->SetImage(nullptr, ImageView::kKeepPages | ImageView::kNoRepaint);
            delete view;
        }
        if (frame) frame->Destroy();
        for (int i = 0; i < 10; ++i) TurnEvents();
    }
    void Show(int count) {
        const wxSize size = frame->GetClientSize();
        const int columns = count == 1 ? 1 : 2, rows = count == 1 ? 1 : 2;
        const int w = size.x / columns, h = size.y / rows;
        for (int i = 0; i < 4; ++i) {
            wxWindow* window = views[size_t(i)]->GetWindow();
            if (i >= count) {
                views[size_t(i)]->SetImage(nullptr, ImageView::kKeepPages | ImageView::kNoRepaint);
                window->Hide();
                continue;
            }
            window->SetSize((i % columns) * w, (i / columns) * h, w, h);
            window->Show();
            if (views[size_t(i)]->GetImage() != documents[size_t(i)].get())
                views[size_t(i)]->SetImage(documents[size_t(i)].get());
            const wxSize client = window->GetClientSize();
            views[size_t(i)]->SetZoom(ComputeSlotFits(client.x, client.y, kWidth, kHeight).both);
        }
        for (int i = 0; i < count; ++i) views[size_t(i)]->GetWindow()->Update();
    }
};

void BM_PeerFourPlainViews(benchmark::State& state) {
    if (!S().ok) return state.SkipWithError("no display or no cjpeg: run under xvfb-run");
    wxSize size(1920, 720);
    {
        // The same size as the comparison's picture area.
        OpenComparison comparison;
        if (comparison.ok) size = comparison.window->GetImageBar()->GetClientSize();
    }
    PlainViews plain(size);
    if (!plain.ok) return state.SkipWithError("the pictures did not decode");
    for (auto _ : state) {
        state.PauseTiming();
        plain.Show(1);
        for (int i = 0; i < 5; ++i) TurnEvents();
        state.ResumeTiming();
        plain.Show(4);
    }
    state.SetLabel("peer: four plain image views fitted");
}

BENCHMARK(BM_OneToFourPanes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);
BENCHMARK(BM_PeerFourPlainViews)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

}  // namespace
