// The layout kind's page builder for 1,000 pictures twice into layout 9 (nine cells), beside a
// plain loop that builds the same pages and only fills the cells' rectangles.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "Print/Layout.h"
#include "Print/PrintDlgCore.h"
#include "StandInPictures.h"

namespace {

constexpr int kPictures = 1000, kCopies = 2;
constexpr PrintPageMetrics kLetter{{2550, 3300}, {300, 300}, {75, 75}};

// Pictures of 3000 x 2000 stored pixels, each holding a 4 x 4 stand-in.
void AddPictures(CPrintDlgCore& dlg) {
    AddStandInPictures(dlg, kPictures, {3000, 2000}, {4, 4});
    dlg.m_copies = kCopies;
    dlg.m_page = kLetter;
}

void BM_BuildLayoutPages(benchmark::State& state) {
    CLayoutTable layouts;
    AddBuiltInLayouts(layouts);
    CPrintDlgCore dlg;
    AddPictures(dlg);
    const CLayout* layout = layouts.FindLayout(9);
    for (auto _ : state) benchmark::DoNotOptimize(dlg.BuildLayoutPages(layout));
    state.counters["pages"] = dlg.m_pageCount;
}
BENCHMARK(BM_BuildLayoutPages)->Unit(benchmark::kMicrosecond);

// The peer: the same pages of the same items, each given its cell's rectangle and its picture.
void BM_FillCellRectangles(benchmark::State& state) {
    CLayoutTable layouts;
    AddBuiltInLayouts(layouts);
    CPrintDlgCore dlg;
    AddPictures(dlg);
    const CLayout& layout = *layouts.FindLayout(9);
    const int cells = layout.portraitCells.GetCount();
    const double scale = 300.0 / kLayoutUnitsPerInch;
    for (auto _ : state) {
        CPrintDlgCore::PageTable pages;
        CPrintDlgCore::PrintPageStruct* page = nullptr;
        int placed = 0;
        for (int i = 0; i < kPictures; ++i)
            for (int copy = 0; copy < kCopies; ++copy, ++placed) {
                if (placed % cells == 0) pages.Add(page = new CPrintDlgCore::PrintPageStruct);
                const RECT& cell = *layout.portraitCells.GetAt(placed % cells);
                auto* item = new CPrintDlgCore::PrintItemStruct;
                item->image = dlg.m_images.GetAt(i);
                item->x = int(cell.left * scale + 0.5);
                item->y = int(cell.top * scale + 0.5);
                item->width = int((cell.right - cell.left) * scale + 0.5);
                item->height = int((cell.bottom - cell.top) * scale + 0.5);
                page->Add(item);
            }
        benchmark::DoNotOptimize(pages.GetCount());
    }
}
BENCHMARK(BM_FillCellRectangles)->Unit(benchmark::kMicrosecond);

}  // namespace
