// The grouping list: a full repaint of a 1280 x 1024 grid of 10 000 rows (mode 0, 75 x 75 cells)
// beside the toolkit's list control in icon mode and its data view in details mode, with the same
// 10 000 items; a relayout of 100 000 rows after a width change that changes the cells per line;
// Page Down at row 90 000. Run under xvfb-run.
#include "ControlsUI/grouping/GroupingListCtrl.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/listctrl.h>


namespace {

constexpr int kItems = 10000;
const wxSize kView(1280, 1024);

std::vector<Item_Tag> Flat(int n) {
    std::vector<Item_Tag> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows[size_t(i)].index = i;
    return rows;
}

// Each iteration repaints the whole window on screen.
void Repaint(benchmark::State& state, wxWindow* window) {
    wxTheApp->Yield(true);
    for (auto _ : state) {
        window->Refresh();
        window->Update();
    }
}

void BM_GroupingListRepaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    auto* list = new CGroupingListCtrl(frame, wxID_ANY, wxPoint(0, 0), kView);
    list->SetRows(Flat(kItems), false);
    Repaint(state, list);
    frame->Destroy();
}
BENCHMARK(BM_GroupingListRepaint)->Unit(benchmark::kMillisecond);

void BM_ListCtrlIconRepaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    auto* list = new wxListCtrl(frame, wxID_ANY, wxPoint(0, 0), kView, wxLC_ICON);
    for (int i = 0; i < kItems; ++i) list->InsertItem(i, wxString::Format("%d", i));
    Repaint(state, list);
    frame->Destroy();
}
BENCHMARK(BM_ListCtrlIconRepaint)->Unit(benchmark::kMillisecond);

void BM_DataViewDetailsRepaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kView);
    auto* view = new wxDataViewListCtrl(frame, wxID_ANY, wxPoint(0, 0), kView);
    view->AppendTextColumn("Name");
    view->AppendTextColumn("Size");
    for (int i = 0; i < kItems; ++i) {
        wxVector<wxVariant> values;
        values.push_back(wxVariant(wxString::Format("%d", i)));
        values.push_back(wxVariant(wxString("75")));
        view->AppendItem(values);
    }
    Repaint(state, view);
    frame->Destroy();
}
BENCHMARK(BM_DataViewDetailsRepaint)->Unit(benchmark::kMillisecond);

// Widths that give 16 and 15 cells per line in turn.
void BM_Relayout100k(benchmark::State& state) {
    CGroupingListModel model;
    model.SetScrollBarWidth(16);
    model.OnSize(1280, 1024);
    model.SetRows(Flat(100000), false);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        benchmark::DoNotOptimize(model.Relayout(wide ? 1296 : 1220, 1024, false));
    }
}
BENCHMARK(BM_Relayout100k)->Unit(benchmark::kMillisecond);

void BM_PageDownAt90k(benchmark::State& state) {
    CGroupingListModel model;
    model.SetScrollBarWidth(16);
    model.OnSize(1280, 1024);
    model.SetRows(Flat(100000), false);
    for (auto _ : state) {
        state.PauseTiming();
        model.SetFocusedRow(90000);
        model.ScrollRowToTop(90000, false, false);
        state.ResumeTiming();
        model.KeyDown(GL_KEY_NEXT, false, false);
    }
}
BENCHMARK(BM_PageDownAt90k)->Unit(benchmark::kMillisecond);

}  // namespace
