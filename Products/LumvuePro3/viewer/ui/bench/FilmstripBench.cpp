// The viewer's filmstrip over 10,000 items whose 60 x 60 thumbnails are in the image cache:
// filling the strip until its first complete paint, and scrolling it by one page of 24 cells
// until the new cells are painted, each beside a plain wxListCtrl in wxLC_ICON mode with a
// wxImageList of the same bitmaps in the same run (the strip is virtual, the peer is not). The
// peer, the toolkit's generic list, lays its items out at idle time and paints nothing before, so
// its fill runs that idle handling before the paint it waits for. Selecting the current item,
// centred, on each step over the 10,000 items, to be read beside the viewer's next step
// (BM_ViewerNextWithReadAheadWarm, same binary and run). Every figure starts once its list has
// painted (a window paints on Update only after the X server has shown it) and counts the paints
// per step, so that a figure without painting shows as one.
// Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>


#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "FileList/FileListFrame.h"
#include "ImageDocument/Image.h"
#include "Options/Options.h"
#include "ViewerUI/RawProcessFileList.h"
#include "ViewerBenching.h"

namespace {

constexpr int kItems = 10000, kPage = 24;
const std::wstring kKey = L"Software\\Vyk Systems\\FilmstripBench";

// The toolkit and the codec plug-ins the strip lists with, started once for the process.
bool StartToolkit() {
    static const viewer_bench::Setting setting("filmstrip-bench");
    return setting.ok;
}

void Turn() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

// Counts the paints of a list and of the windows inside it, so that a figure can show that each
// step painted.
struct PaintCounter {
    explicit PaintCounter(wxWindow* list) {
        auto count = [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        };
        list->Bind(wxEVT_PAINT, count);
        for (wxWindow* child : list->GetChildren()) child->Bind(wxEVT_PAINT, count);
    }
    // A new window paints on Update only once the X server has shown it: until then the loop
    // turns (on a loaded machine that may take seconds). False when it never painted.
    bool WaitForFirstPaint(wxWindow* list) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (paints == 0 && std::chrono::steady_clock::now() < limit) {
            list->Refresh();
            Turn();
            list->Update();
        }
        const bool painted = paints > 0;
        paints = 0;
        return painted;
    }
    int paints = 0;
};

class Frame : public IFileListFrame {
public:
    Frame() : options(kKey), cache(nullptr, 256ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return nullptr; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

class NoViewer : public filmstrip::IStripViewer {
public:
    void ShowStripItem(const DirEntryRefCountPtr&) override {}
    int GoToStripIndex(int, bool) override { return 0; }
    int ViewerIndexOf(const DirEntryRefCountPtr&) override { return -1; }
    bool CheckMoveTarget(int, int* moved) override {
        *moved = 0;
        return true;
    }
};

// The items, their thumbnails in the cache, and the same pictures as bitmaps for the peer.
struct Fixture {
    Fixture() {
        cache().SetCapacity(kItems + 16);
        for (int i = 0; i < kItems; ++i) {
            FindData data;
            data.name = L"p" + std::to_wstring(i) + L".jpg";
            DirEntryRefCountPtr item(new CDirEntry(L"/strip/" + data.name, data));
            CDIBPtr picture = GetDIBManager()->CreateDIB(filmstrip::kThumbCell, filmstrip::kThumbCell, 24);
            uint8_t* bits = picture->GetBits();
            const int stride = ((filmstrip::kThumbCell * 3 + 3) / 4) * 4;
            for (int b = 0; b < stride * filmstrip::kThumbCell; ++b) bits[b] = uint8_t((i * 37 + b) & 0xFF);
            frame.cache.Store(item, picture, true, false);
            items.Add(item);
        }
        wxImage image(filmstrip::kThumbCell, filmstrip::kThumbCell);
        bitmap = wxBitmap(image);
    }
    CImageCache& cache() { return frame.cache; }
    Frame frame;
    CDirRefTable items;
    wxBitmap bitmap;
};

Fixture& F() {
    static Fixture fixture;
    return fixture;
}

wxFrame* ShownFrame() {
    auto* window = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(0, 0), wxSize(1920, 160));
    window->Show();
    for (int i = 0; i < 10; ++i) Turn();
    return window;
}

struct Strip {
    Strip() : window(ShownFrame()), owned(std::make_unique<CRawProcessFileList>(&F().frame, &viewer, window, wxRect(0, 0, 1920, 120))), strip(*owned) {
        strip.GetStripCtrl()->SetSize(0, 0, 1920, 120);
    }
    ~Strip() {
        owned.reset();  // the strip lets go of its list before the window goes
        window->Destroy();
        for (int i = 0; i < 5; ++i) Turn();
    }
    NoViewer viewer;
    wxFrame* window;
    std::unique_ptr<CRawProcessFileList> owned;
    CRawProcessFileList& strip;
};

struct Peer {
    Peer() : window(ShownFrame()) {
        list = new wxListCtrl(window, wxID_ANY, wxPoint(0, 0), wxSize(1920, 120), wxLC_ICON | wxLC_SINGLE_SEL);
    }
    ~Peer() {
        window->Destroy();
        for (int i = 0; i < 5; ++i) Turn();
    }
    void Fill() {
        list->DeleteAllItems();
        auto* images = new wxImageList(filmstrip::kThumbCell, filmstrip::kThumbCell, false, kItems);
        for (int i = 0; i < kItems; ++i) images->Add(F().bitmap);
        list->AssignImageList(images, wxIMAGE_LIST_NORMAL);
        for (int i = 0; i < kItems; ++i) list->InsertItem(i, wxString(), i);
        list->Refresh();
        wxTheApp->ProcessIdle();  // the layout, without which its paint draws nothing
        list->Update();
    }
    wxFrame* window;
    wxListCtrl* list;
};

void BM_FilmstripFill(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    F();
    Strip s;
    PaintCounter counter(s.strip.GetStripCtrl());
    if (!counter.WaitForFirstPaint(s.strip.GetStripCtrl())) return state.SkipWithError("the strip never painted");
    for (auto _ : state) {
        s.strip.ClearItems();
        s.strip.SetItems(F().items, filmstrip::kModeView);
        s.strip.GetStripCtrl()->Refresh();
        s.strip.GetStripCtrl()->Update();
    }
    state.counters["items"] = double(s.strip.Strip().Count());
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FilmstripFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilmstripFillPeerListCtrl(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    F();
    Peer p;
    PaintCounter counter(p.list);
    if (!counter.WaitForFirstPaint(p.list)) return state.SkipWithError("the peer never painted");
    for (auto _ : state) p.Fill();
    state.counters["items"] = double(p.list->GetItemCount());
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FilmstripFillPeerListCtrl)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page of 24 cells forward and back, each until painted (warm: the cells were painted before).
void BM_FilmstripScrollPage(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    F();
    Strip s;
    s.strip.SetItems(F().items, filmstrip::kModeView);
    CRawProcessFileListCtrl* list = s.strip.GetStripCtrl();
    list->Update();
    // A figure of a strip that does not move would time nothing.
    const int first = list->GetTopIndex();
    list->EnsureVisible(2 * kPage - 1);
    list->Update();
    if (list->GetTopIndex() == first) return state.SkipWithError("the strip does not scroll");
    list->EnsureVisible(0);
    PaintCounter counter(list);
    if (!counter.WaitForFirstPaint(list)) return state.SkipWithError("the strip never painted");
    int direction = 1;
    for (auto _ : state) {
        list->EnsureVisible(direction > 0 ? 2 * kPage - 1 : 0);
        list->Update();
        direction = -direction;
    }
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FilmstripScrollPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer's icons stand in one row at this height and its scroll helper moves it sideways
// (ScrollList moves only its report and list views): one page is 24 of its own cells.
void BM_FilmstripScrollPagePeerListCtrl(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    F();
    Peer p;
    p.Fill();
    wxPoint first, second;
    p.list->GetItemPosition(0, first);
    p.list->GetItemPosition(1, second);
    int unit = 0, unused = 0;
    p.list->GetScrollPixelsPerUnit(&unit, &unused);
    if (second.y != first.y || unit <= 0) return state.SkipWithError("the peer's icons are not one row");
    const int page = (kPage * (second.x - first.x) + unit / 2) / unit;
    // A figure of a list that does not move would compare the strip with nothing.
    p.list->Scroll(page, -1);
    p.list->Update();
    int column = 0, row = 0;
    p.list->GetViewStart(&column, &row);
    if (column != page) return state.SkipWithError("the peer's row does not scroll");
    p.list->Scroll(0, -1);
    PaintCounter counter(p.list);
    if (!counter.WaitForFirstPaint(p.list)) return state.SkipWithError("the peer never painted");
    int direction = 1;
    for (auto _ : state) {
        p.list->Scroll(direction > 0 ? page : 0, -1);
        p.list->Update();
        direction = -direction;
    }
    state.counters["cell"] = double(second.x - first.x);
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FilmstripScrollPagePeerListCtrl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilmstripSelectCurrentCentred(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    F();
    Strip s;
    s.strip.SetItems(F().items, filmstrip::kModeView);
    PaintCounter counter(s.strip.GetStripCtrl());
    if (!counter.WaitForFirstPaint(s.strip.GetStripCtrl())) return state.SkipWithError("the strip never painted");
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % kItems;
        s.strip.SelectItem(F().items.GetAt(index), true);
        s.strip.GetStripCtrl()->Update();
    }
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FilmstripSelectCurrentCentred)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one paint of the whole 1920-pixel strip costs (a centring step that scrolls paints this).
void BM_FilmstripPaintWholeStrip(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !StartToolkit()) return state.SkipWithError("no display: run under xvfb-run");
    F();
    Strip s;
    s.strip.SetItems(F().items, filmstrip::kModeView);
    s.strip.SelectItem(F().items.GetAt(kPage), true);
    CRawProcessFileListCtrl* list = s.strip.GetStripCtrl();
    PaintCounter counter(list);
    if (!counter.WaitForFirstPaint(list)) return state.SkipWithError("the strip never painted");
    for (auto _ : state) {
        list->Refresh();
        list->Update();
    }
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FilmstripPaintWholeStrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
