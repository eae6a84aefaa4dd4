// The list's status icons: a page of 90 cells drawn with every switch on through the controller,
// beside the same 17 icons drawn with a plain wxDC::DrawBitmap at the same places. Run under
// xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <wx/dcmemory.h>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FakeAdvancedList.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceModule.h"
#include "Options/Options.h"

namespace {

// The page is 10 columns by 9 rows (90 / 10). A pitch of 118 leaves 18 pixels between pictures of
// 100. kCells must stay a multiple of kColumns, or the page height, which divides in integers,
// loses the last partial row.
constexpr int kCells = 90, kColumns = 10, kPitch = 118, kPicture = 100;

class Filter : public IFileListViewFilter {
public:
    // Copies without a lock: the table is filled once in Setup, before the listing is shown, and
    // not changed afterwards.
    void CopyGroupTable(CGroupTable& target) override { target.CopyFrom(&table); }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return true; }
    void SetRefreshHandler(std::function<void()>) override {}
    CGroupTable table;
};

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueBench\\Overlays"), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

// Every item shows every icon but the two that share the others' places.
class Controller : public CFileListController {
public:
    Controller(Frame& frame, Filter& filter) : CFileListController(&frame, nullptr, &filter) {}
    // The item is ignored, so the peer benchmark can pass an empty pointer and still plan from the
    // same state as the controller's drawing.
    OverlayItemState OverlayStateOf(const DirEntryRefCountPtr&) override {
        OverlayItemState s;
        s.offline = s.hasCategories = s.hasAudio = s.hasOwnIcon = s.hasMetadata = true;
        s.rating = 5;
        s.isFile = s.tagged = s.developed = s.edited = s.rotationPending = true;
        return s;
    }
};

struct Setup {
    Setup() : controller(frame, filter) {
        char pattern[] = "/tmp/lumvue-overlaybench-XXXXXX";
        ::setenv("LUMVUE_REGISTRY_DIR", ::mkdtemp(pattern), 1);
        std::wstring error;
        LoadResourceFiles(LUMVUE_RESOURCES, bundle, error);
        SetDefaultResourceModule(&bundle);
        CDirRefTable items;
        for (int i = 0; i < kCells; ++i) {
            FindData data;
            data.name = L"p" + std::to_wstring(i) + L".jpg";
            items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
        }
        filter.table.AddItemsAsBlock(items);
        controller.SetListWindow(&list, nullptr, false);
        // The table has to be filled by now, because the listing works from a copy of it.
        controller.ShowListing();
        // The options stay locked until the constructor returns, so the icon loading below also
        // runs under this lock.
        auto lock = frame.options.GetThumbnailOptions().Lock();
        for (int i = 0; i < kOverlaySwitchCount; ++i) lock->m_overlays[i] = 1;
        lock->m_thumbWidth = kPicture;
        CAlphaBitmapHelper helper;
        for (int i = 0; i < kOverlayIconCount; ++i)
            if (HBITMAP section = helper.LoadIconBitmap(nullptr, kOverlayIconIds[i], 16, 16, false)) {
                icons[size_t(i)] = AlphaBitmapFromSection(section);
                DeleteObject(section);
            }
    }
    // Detaches the list while it and the controller are both still alive, since members are
    // destroyed only after this body.
    ~Setup() { controller.SetListWindow(nullptr, nullptr, false); }
    // Cell 37 is column 7, row 3, so its corner is at 10 + 7 * 118 = 836 and 10 + 3 * 118 = 364.
    static wxRect Cell(int i) { return {10 + (i % kColumns) * kPitch, 10 + (i / kColumns) * kPitch, kPicture, kPicture}; }

    ResourceModule bundle;
    Frame frame;
    Filter filter;
    FakeList list;
    Controller controller;
    std::array<wxBitmap, kOverlayIconCount> icons;
};

// Built on the first call and kept for both benchmarks, so call it only after StartToolkit has
// succeeded: it creates bitmaps.
Setup& Shared() {
    static Setup setup;
    return setup;
}

wxBitmap& Page() {
    // 1200 by 1082 pixels; the last cell ends at 1172 by 1054, inside the margin.
    static wxBitmap page(kColumns * kPitch + 20, (kCells / kColumns) * kPitch + 20, 24);
    return page;
}

void BM_DrawOverlaysOfAPage(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Setup& s = Shared();
    wxMemoryDC dc(Page());
    // One iteration is the whole page of 90 cells. The page isn't cleared in between, so icons are
    // blended over those of earlier turns.
    for (auto _ : state)
        for (int i = 0; i < kCells; ++i) s.controller.DrawOverlays(0, i, dc, Setup::Cell(i), 0);
}
BENCHMARK(BM_DrawOverlaysOfAPage)->Unit(benchmark::kMillisecond);

// The peer: the same icons at the same places, plain bitmaps with their alpha.
void BM_PlainDrawBitmapOfAPage(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Setup& s = Shared();
    // Layout and plan are worked out once, outside the timed loop, so the peer measures drawing
    // alone.
    const OverlayHotSpots spots = LayoutHotSpots(kPicture, kPicture);
    const std::vector<OverlayStamp> stamps =
        PlanOverlays(spots, [] { OverlaySwitches on{}; on.fill(true); return on; }(),
                     s.controller.OverlayStateOf({}), false);
    wxMemoryDC dc(Page());
    for (auto _ : state)
        for (int i = 0; i < kCells; ++i) {
            const wxRect cell = Setup::Cell(i);
            // Stamp positions are relative to the cell's corner. A negative icon number can't
            // index the array, so icon 0 is drawn instead and the number of draws stays the same.
            for (const OverlayStamp& stamp : stamps)
                dc.DrawBitmap(s.icons[size_t(stamp.icon < 0 ? 0 : stamp.icon)], cell.x + stamp.x, cell.y + stamp.y, true);
        }
}
BENCHMARK(BM_PlainDrawBitmapOfAPage)->Unit(benchmark::kMillisecond);

}  // namespace
