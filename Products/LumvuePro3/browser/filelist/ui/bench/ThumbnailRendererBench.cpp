// The thumbnail renderer: one page of a 10 000-item list at 1280 x 1024 (cells of a 160 x 120 box
// with shadows, borders, labels and two text lines) painted into a memory DC and, as the file
// list paints it, by the grouping list on screen; beside it the grouping list painting the same
// page of plain pre-scaled bitmaps with their names. Then the open-folder style beside the
// classic folder per item. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "BenchToolkit.h"
#include "ControlsUI/grouping/GroupingListCtrl.h"
#include "ThumbnailUI/Thumbnail.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"

namespace {

constexpr int kItems = 10000;
constexpr int kBoxW = 160, kBoxH = 120;
const wxSize kView(1280, 1024);

// A gradient of w x h pixels at 24 bits, three bytes to a pixel. Rows are reached through
// GetScanLine, so nothing here depends on how they are padded or ordered in memory.
CDIBPtr Picture(int w, int h) {
    // The static runs the initialisation once, before the first use of GetDIBManager.
    static const bool ready = InitDIBManager() != 0;
    (void)ready;
    CDIBPtr dib = GetDIBManager()->CreateDIB(w, h, 24);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib->GetScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uint8_t(x);
            row[3 * x + 1] = uint8_t(y * 2);
            // The sum wraps in a byte: the last pixel of a 160 x 120 picture gives 159 + 119 =
            // 278, stored as 22.
            row[3 * x + 2] = uint8_t(x + y);
        }
    }
    return dib;
}

// Answers every item alike from memory, so the timings hold drawing and no decoding or file
// access. The reported original size, 1600 x 1200, has the same 4:3 shape as the 160 x 120
// picture.
class Owner : public CPlainThumbnailOwner {
public:
    BOOL IsThumbsModeTextShown() override { return 1; }
    int GetThumbsModeItem(int) override { return 1; }
    BOOL GetThumbsModeItemText(int index, int i, std::wstring& out) override {
        out = i == 0 ? L"1600 x 1200" : L"2026-12-19 22:40";
        (void)index;
        return 1;
    }
    int GetThumbsModeItemCount() override { return 2; }
    int GetThumbsModeLineCount() override { return 2; }
    CDIBPtr GetThumbnail(int, int) override { return picture; }
    BOOL GetThumbHighQualityScaling() override { return 0; }
    void GetOriginalImageSize(wxSize* size, int) override { *size = wxSize(1600, 1200); }
    CDIBPtr picture = Picture(kBoxW, kBoxH);
};

// Makes the font on demand, because a wxFont at namespace scope would be created before the
// toolkit starts.
ThumbFontRecord Font() { return MakeThumbFontRecord(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS))); }

// Each row's index equals its position, which is also the number the draw function receives as its
// row.
std::vector<Item_Tag> Flat(int n) {
    std::vector<Item_Tag> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows[size_t(i)].index = i;
    return rows;
}

// The page's cells: as many whole cells as 1280 x 1024 holds.
std::vector<RECT> PageCells(SIZE cell) {
    std::vector<RECT> cells;
    // A cell counts only when its far edge still fits. With cells of 200 x 180, six columns (1200
    // of 1280) and five rows (900 of 1024) give 30 cells. Both sides must be above zero, or the
    // loops would not advance.
    for (int y = 0; y + cell.cy <= kView.y; y += cell.cy)
        for (int x = 0; x + cell.cx <= kView.x; x += cell.cx) cells.push_back({x, y, x + cell.cx, y + cell.cy});
    return cells;
}

void BM_RendererPageIntoMemoryDC(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    // Init receives the owner's address, so the owner is declared first and outlives the renderer.
    Owner owner;
    CThumbnail renderer;
    renderer.Init(&owner, Font(), Font(), 1.0, nullptr);
    const std::vector<RECT> cells = PageCells(renderer.GetBoundsSize(kBoxW, kBoxH, kThumbModeThumbnails));
    wxBitmap page(kView.x, kView.y, 24);
    wxMemoryDC dc(page);
    for (auto _ : state)
        for (size_t i = 0; i < cells.size(); ++i)
            renderer.Draw(dc, kThumbModeThumbnails, int(i), kBoxW, kBoxH, cells[i], 0, -1, L"IMG_0001.JPG");
    // One iteration paints the whole page; the counter gives the number of cells to divide the
    // time by.
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_RendererPageIntoMemoryDC)->Unit(benchmark::kMillisecond);

// The grouping list on screen, its rows drawn by `draw`.
class List : public CGroupingListCtrl {
public:
    using Draw = std::function<void(wxDC&, const wxRect&, int)>;
    List(wxWindow* parent, Draw draw)
        : CGroupingListCtrl(parent, wxID_ANY, wxPoint(0, 0), kView), m_draw(std::move(draw)) {}
    void DrawRow(wxDC& dc, const wxRect& rect, int row) override { m_draw(dc, rect, row); }

private:
    Draw m_draw;
};

// Times full repaints of a list whose rows `draw` paints. The loop runs to its end before this
// returns, so `draw` may hold references to the caller's locals.
void Repaint(benchmark::State& state, SIZE cell, List::Draw draw) {
    wxFrame* frame = ShownFrame(kView);
    // The list is a child of the frame, which deletes it; nothing here does so itself.
    auto* list = new List(frame, std::move(draw));
    list->Model().SetCellSize(cell);
    list->SetRows(Flat(kItems), false);
    // The first layout and paint happen here, outside the timed loop.
    SettleOnScreen(list);
    for (auto _ : state) {
        list->Refresh();
        // Refresh only marks the window as dirty. Update paints it at once; without it the
        // repaints would merge and the loop would time little but the marking.
        list->Update();
    }
    frame->Destroy();
    // Destroy puts off the deletion of a top-level window, so pending events get their turn before
    // the next benchmark opens its own frame.
    wxTheApp->Yield(true);
}

void BM_GroupingListRendererPage(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Owner owner;
    CThumbnail renderer;
    renderer.Init(&owner, Font(), Font(), 1.0, nullptr);
    const SIZE cell = renderer.GetBoundsSize(kBoxW, kBoxH, kThumbModeThumbnails);
    Repaint(state, cell, [&](wxDC& dc, const wxRect& r, int row) {
        // wxRect's right and bottom are the last pixels inside, while RECT's lie one past them, as
        // in PageCells: x = 10 with a width of 200 gives GetRight 209 and a right edge of 210.
        renderer.Draw(dc, kThumbModeThumbnails, row, kBoxW, kBoxH, RECT{r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1},
                      0, -1, L"IMG_0001.JPG");
    });
}
BENCHMARK(BM_GroupingListRendererPage)->Unit(benchmark::kMillisecond);

// The peer: the same page of pre-scaled bitmaps with their names, nothing else.
void BM_GroupingListPlainBitmapPage(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Owner owner;
    // This renderer draws nothing. It only supplies the cell size, so that both lists lay out the
    // same page.
    CThumbnail sizes;
    sizes.Init(&owner, Font(), Font(), 1.0, nullptr);
    const SIZE cell = sizes.GetBoundsSize(kBoxW, kBoxH, kThumbModeThumbnails);
    wxBitmap bitmap(kBoxW, kBoxH, 24);
    {
        // The block releases the bitmap from this DC before the list draws it, since a bitmap
        // should not be drawn while it is selected elsewhere.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
    }
    // Made once, so that creating the font is not part of each row's time.
    const wxFont font = Font().font;
    Repaint(state, cell, [&](wxDC& dc, const wxRect& r, int) {
        dc.DrawBitmap(bitmap, r.x + 8, r.y + 8, false);
        dc.SetFont(font);
        // The picture starts 8 below the cell's top and is 120 high, so the name at 132 leaves a
        // gap of 4.
        dc.DrawText("IMG_0001.JPG", r.x + 8, r.y + kBoxH + 12);
    });
}
BENCHMARK(BM_GroupingListPlainBitmapPage)->Unit(benchmark::kMillisecond);

// One folder item of a 160 x 120 box in the open style or the classic one.
void FolderItem(benchmark::State& state, bool open) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    // Shared by both folder benchmarks, so each run sets the two switches again instead of relying
    // on what the previous one left.
    static COptions options(L"Software\\Vyk\\LumvueBench");
    {
        OptionsPtr<CThumbnailOptions> thumbs = options.GetThumbnailOptions();
        // The lock ends with the block, before the renderer is given the same options.
        auto lock = thumbs.Lock();
        lock->m_showThumbOnFolder = 1;
        lock->m_showThumbStyle = open ? 1 : 0;
    }
    struct Items : IAFLThumnailController {
        CDIBPtr GetThumbnailImageLarge(int, int) override { return picture; }
        CDIBPtr GetThumbnailImage(int, int) override { return picture; }
        int GetItemIconIndex(int, int) override { return -1; }
        IconRef GetItemIcon(int, int, BOOL) override { return {}; }
        SIZE GetItemDimensions(int, int) override { return {1600, 1200}; }
        BOOL GetThumbsLineText(int, int, int, std::wstring&) override { return 0; }
        BOOL GetTilesLineText(int, int, int, std::wstring&) override { return 0; }
        void DrawOverlays(int, int, wxDC&, const wxRect&, BOOL) override {}
        CDIBPtr picture = Picture(kBoxW, kBoxH);
    } items;
    Owner owner;
    CAFLThumbnail renderer;
    renderer.Init(&items, &owner, &options, Font(), Font(), 1.0, nullptr);
    const SIZE cell = renderer.GetBoundsSize(kBoxW, kBoxH, kThumbModeThumbnails);
    // The page is exactly one cell, so the memory DC holds the single item and nothing around it.
    wxBitmap page(cell.cx, cell.cy, 24);
    wxMemoryDC dc(page);
    for (auto _ : state)
        renderer.Draw(dc, kThumbModeThumbnails, 0, 0, kBoxW, kBoxH, RECT{0, 0, cell.cx, cell.cy}, kThumbFolder, -1,
                      L"Folder");
}
void BM_OpenFolderItem(benchmark::State& state) { FolderItem(state, true); }
void BM_ClassicFolderItem(benchmark::State& state) { FolderItem(state, false); }
BENCHMARK(BM_OpenFolderItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassicFolderItem)->Unit(benchmark::kMicrosecond);

}  // namespace
