// The file-list area's windows: CreateWindows (the wrapper, the list, both bars loaded from their
// resources, the panes, the size control, the caption bar, the 17 overlay icons and the first
// layout), beside as many plain windows and two plain wxAuiToolBars with the same buttons; and
// the groups pane refilled for a listing of 500 groups; selecting by rating and inverting the
// selection over 100 000 listed items in the real list, beside a bare loop over the same ratings
// (goal: at most 20 ms each); one step of the size slider while it is dragged over 10 000 listed
// items until repainted, beside the grouping list given the new cell size (goal: 16 ms and at most
// twice the peer). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/frame.h>

#include "ControlsUI/grouping/GroupingListCtrl.h"

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Data/GroupTable.h"
#include "Data/ImageCache.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListWindows.h"
#include "FileListUI/ThumbSizeCtrl.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"

namespace {

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueBench\\Windows"), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

class Filter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override {
        std::lock_guard guard(lock);
        target.CopyFrom(&table);
    }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return true; }
    void SetRefreshHandler(std::function<void()>) override {}
    std::recursive_mutex lock;
    CGroupTable table;
};

const ResourceModule& Bundle() {
    static ResourceModule module;
    static const bool loaded = [] {
        ThreadLib::Init(0);
        InitDIBManager();
        std::wstring error;
        const bool ok = LoadResourceFiles(LUMVUE_RESOURCES, module, error);
        SetDefaultResourceModule(&module);
        return ok;
    }();
    (void)loaded;
    return module;
}

void BM_CreateWindows(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Bundle();
    Frame browser;
    Filter filter;
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    for (auto _ : state) {
        auto controller = std::make_unique<CFileListController>(&browser, nullptr, &filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = L"Software\\LumvueBench\\Windows";
        if (!controller->CreateWindows(frame, nullptr, std::move(setup))) return state.SkipWithError("no bars");
        controller->GetWrapperWnd()->SetSize(frame->GetClientSize());
        state.PauseTiming();
        controller.reset();
        state.ResumeTiming();
    }
    frame->Destroy();
}
BENCHMARK(BM_CreateWindows)->Unit(benchmark::kMillisecond);

// The peer: a panel with the same eight children as plain windows, two wxAuiToolBars with the
// same four buttons and 17 bitmaps of 16 × 16, laid out once.
void BM_PlainWindowsAndToolBars(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    const wxBitmap image(16, 16, 32);
    for (auto _ : state) {
        auto* panel = new wxPanel(frame);
        for (int i = 0; i < 6; ++i) new wxWindow(panel, wxID_ANY);
        for (int b = 0; b < 2; ++b) {
            auto* bar = new wxAuiToolBar(panel, wxID_ANY);
            for (int t = 0; t < (b ? 1 : 3); ++t) bar->AddTool(2155 + t, "tool", image);
            if (!b) bar->AddSeparator();
            bar->Realize();
        }
        std::vector<wxBitmap> icons(17, wxBitmap(16, 16, 32));
        benchmark::DoNotOptimize(icons.data());
        panel->SetSize(frame->GetClientSize());
        int y = 0;
        for (wxWindow* child : panel->GetChildren()) {
            child->SetSize(0, y, 1000, 40);
            y += 40;
        }
        state.PauseTiming();
        panel->Destroy();
        state.ResumeTiming();
    }
    frame->Destroy();
}
BENCHMARK(BM_PlainWindowsAndToolBars)->Unit(benchmark::kMillisecond);

void BM_UpdateTocPane500Groups(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Bundle();
    Frame browser;
    Filter filter;
    {
        // Names of 500 different first letters, two each: 500 groups.
        std::lock_guard guard(filter.lock);
        filter.table.SetField(CDirEntry::kNameField);
        for (int g = 0; g < 500; ++g)
            for (int i = 0; i < 2; ++i) {
                FindData data;
                data.name = std::wstring(1, wchar_t(0x4E00 + g)) + std::to_wstring(i) + L".jpg";
                filter.table.AddItem(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
            }
    }
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    {
        auto controller = std::make_unique<CFileListController>(&browser, nullptr, &filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = L"Software\\LumvueBench\\Windows";
        if (!controller->CreateWindows(frame, nullptr, std::move(setup))) return state.SkipWithError("no bars");
        controller->RefreshFromGroupTable();
        if (controller->GetGroupCount() != 500) return state.SkipWithError("not 500 groups");
        for (auto _ : state) controller->UpdateTocPane();
    }
    frame->Destroy();
}
BENCHMARK(BM_UpdateTocPane500Groups)->Unit(benchmark::kMillisecond);

// 100 000 items with their ratings at hand, as the catalog's cached records give them: one in
// six unrated, the others 1 to 5.
constexpr int kRatedItems = 100000;
int RatingOfIndex(int i) { return i % 6 == 0 ? -1 : i % 5 + 1; }

class RatedController : public CFileListController {
public:
    RatedController(IBrowser* frame, IFileListViewFilter* filter, const std::unordered_map<int32_t, int>& ratings)
        : CFileListController(frame, nullptr, filter), m_ratings(ratings) {}

protected:
    int RatingOf(const DirEntryRefCountPtr& item) override {
        const auto found = m_ratings.find(item->GetUniqueID());
        return found == m_ratings.end() ? -1 : found->second;
    }

private:
    const std::unordered_map<int32_t, int>& m_ratings;
};

struct RatedListing {
    RatedListing() {
        std::lock_guard guard(filter.lock);
        for (int i = 0; i < kRatedItems; ++i) {
            FindData data;
            data.name = L"p" + std::to_wstring(i) + L".jpg";
            DirEntryRefCountPtr item(new CDirEntry(L"/photos/" + data.name, data));
            ratings[item->GetUniqueID()] = RatingOfIndex(i);
            filter.table.AddItem(item);
        }
    }
    Filter filter;
    std::unordered_map<int32_t, int> ratings;
};

template <typename Body>
void OverTheRealList(benchmark::State& state, Body body) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Bundle();
    Frame browser;
    static RatedListing listing;
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    {
        RatedController controller(&browser, &listing.filter, listing.ratings);
        CFileListController::WindowSetup setup;
        setup.keyPath = L"Software\\LumvueBench\\Windows";
        if (!controller.CreateWindows(frame, nullptr, std::move(setup))) return state.SkipWithError("no bars");
        controller.GetWrapperWnd()->SetSize(frame->GetClientSize());
        controller.RefreshFromGroupTable();
        if (controller.GetItemCount(TRUE) != kRatedItems) return state.SkipWithError("not every item listed");
        for (auto _ : state) body(controller, listing);
        state.counters["items"] = double(kRatedItems);
    }
    frame->Destroy();
}

void BM_SelectByRatingOverTheList(benchmark::State& state) {
    OverTheRealList(state, [](CFileListController& list, RatedListing&) { list.SelectByRating(3); });
}
BENCHMARK(BM_SelectByRatingOverTheList)->Unit(benchmark::kMillisecond);

void BM_InvertSelectionOverTheList(benchmark::State& state) {
    OverTheRealList(state, [](CFileListController& list, RatedListing&) { list.InvertSelection(); });
}
BENCHMARK(BM_InvertSelectionOverTheList)->Unit(benchmark::kMillisecond);

// The peer: the same ratings of the same items read into a vector of flags.
void BM_BareRatingLoop(benchmark::State& state) {
    static RatedListing listing;
    std::vector<bool> chosen(kRatedItems);
    for (auto _ : state) {
        for (int i = 0; i < kRatedItems; ++i) {
            const DirEntryRefCountPtr item = listing.filter.table.GetItem(0, i);
            const auto found = listing.ratings.find(item->GetUniqueID());
            chosen[i] = found != listing.ratings.end() && found->second == 3;
        }
        benchmark::DoNotOptimize(chosen);
    }
}
BENCHMARK(BM_BareRatingLoop)->Unit(benchmark::kMillisecond);

// 10 000 pictures listed, ungrouped.
constexpr int kDragItems = 10000;
struct PlainListing {
    PlainListing() {
        std::lock_guard guard(filter.lock);
        for (int i = 0; i < kDragItems; ++i) {
            FindData data;
            data.name = L"d" + std::to_wstring(i) + L".jpg";
            filter.table.AddItem(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
        }
    }
    Filter filter;
};

// The slider moved by one while it is dragged: the size control's live notice, the controller's
// relayout of the list (no new thumbnails) and the list's repaint.
void BM_SliderStepLiveRelayout(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Bundle();
    Frame browser;
    static PlainListing listing;
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    {
        CFileListController controller(&browser, nullptr, &listing.filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = L"Software\\LumvueBench\\Windows";
        int live = 0;
        setup.applyThumbnailSize = [&live](bool final) { live += !final; };
        if (!controller.CreateWindows(frame, nullptr, std::move(setup))) return state.SkipWithError("no bars");
        controller.GetWrapperWnd()->SetSize(frame->GetClientSize());
        controller.RefreshFromGroupTable();
        if (controller.GetItemCount(TRUE) != kDragItems) return state.SkipWithError("not every item listed");
        FileListWindows& windows = *controller.GetWindows();
        SettleOnScreen(windows.list);
        CThumbSliderCtrl* slider = windows.thumbSize->GetSlider();
        int step = 0;
        for (auto _ : state) {
            slider->Model().SetPos(100 + (++step % 2));
            slider->Post(kSliderTrack);
            wxTheApp->ProcessPendingEvents();
            windows.list->Update();
        }
        if (live < step) return state.SkipWithError("the steps did not reach the frame");
        state.counters["items"] = double(kDragItems);
    }
    frame->Destroy();
}
BENCHMARK(BM_SliderStepLiveRelayout)->Unit(benchmark::kMillisecond);

// The peer: the grouping list holding 10 000 plain bitmap cells given the new cell size, then
// repainted.
class PlainBitmapList : public CGroupingListCtrl {
public:
    explicit PlainBitmapList(wxWindow* parent)
        : CGroupingListCtrl(parent, wxID_ANY, wxPoint(0, 0), wxSize(1000, 600)), m_bitmap(96, 72, 24) {}
    void DrawRow(wxDC& dc, const wxRect& rect, int) override { dc.DrawBitmap(m_bitmap, rect.x + 4, rect.y + 4); }

private:
    wxBitmap m_bitmap;
};

void BM_GroupingListNewCellSize(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(wxSize(1000, 600));
    auto* list = new PlainBitmapList(frame);
    std::vector<Item_Tag> rows(kDragItems);
    for (int i = 0; i < kDragItems; ++i) rows[size_t(i)].index = i;
    list->SetRows(std::move(rows), false);
    SettleOnScreen(list);
    int step = 0;
    for (auto _ : state) {
        const LONG side = 118 + (++step % 2);
        list->Model().SetCellSize(SIZE{side, side});
        list->Refresh();
        list->Update();
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_GroupingListNewCellSize)->Unit(benchmark::kMillisecond);

}  // namespace
