// Painting a page of a 1000-row extended list (check box, choice and progress columns) beside a
// wxDataViewListCtrl with toggle, choice and progress columns holding the same rows; and
// repainting a task pane of three groups of 20 tasks after an expand. Run under xvfb-run.
//
// GTK 3 paints on its frame clock, so a refresh and an update do not paint at once. Each side is
// drawn synchronously on an off-screen surface instead: our windows through the code their paint
// handlers run, the native list through the toolkit's own drawing of its tree view.
#include "ControlsUI/lists/TaskWnd.h"
#include "ControlsUI/lists/XListCtrl.h"

#include <benchmark/benchmark.h>

#include "BenchToolkit.h"

#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000;
const wxSize kPage(400, 440);

const std::vector<std::wstring>& Qualities() {
    static const std::vector<std::wstring> qualities{L"Low", L"Medium", L"High", L"Best"};
    return qualities;
}

void BM_XListCtrlPage(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kPage);
    auto* list = new CXListCtrl(frame, wxID_ANY, wxPoint(0, 0), kPage);
    list->InsertColumn(0, L"Operation", XListAlign::Left, 150);
    list->InsertColumn(1, L"Quality", XListAlign::Left, 110);
    list->InsertColumn(2, L"Done", XListAlign::Center, 120);
    for (int row = 0; row < kRows; ++row) {
        list->InsertRow(row, L"Operation " + std::to_wstring(row));
        list->SetCellCheck(row, 0, row % 2);
        list->SetCellCombo(row, 1, true, &Qualities(), 4, row % 4);
        list->ShowCellProgress(row, 2, true);
        list->SetCellProgress(row, 2, row % 101);
    }
    list->SelectAndFocusRow(3);
    SettleOnScreen(list);
    wxBitmap page(kPage, 24);
    wxMemoryDC dc(page);
    for (auto _ : state) list->DrawList(dc, kPage, true);
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_XListCtrlPage)->Unit(benchmark::kMicrosecond);

void BM_DataViewListCtrlPage(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kPage);
    auto* list = new wxDataViewListCtrl(frame, wxID_ANY, wxPoint(0, 0), kPage);
    list->AppendToggleColumn("", wxDATAVIEW_CELL_ACTIVATABLE, 30);
    list->AppendTextColumn("Operation", wxDATAVIEW_CELL_INERT, 120);
    wxArrayString choices;
    for (const std::wstring& q : Qualities()) choices.Add(q);
    list->AppendColumn(new wxDataViewColumn("Quality", new wxDataViewChoiceRenderer(choices), 2, 110));
    list->AppendProgressColumn("Done", wxDATAVIEW_CELL_INERT, 120);
    for (int row = 0; row < kRows; ++row) {
        wxVector<wxVariant> values;
        values.push_back(wxVariant(row % 2 == 1));
        values.push_back(wxVariant(wxString::Format("Operation %d", row)));
        values.push_back(wxVariant(wxString(Qualities()[size_t(row % 4)])));
        values.push_back(wxVariant(long(row % 101)));
        list->AppendItem(values);
    }
    list->SelectRow(3);
    SettleOnScreen(list);
    GtkWidget* tree = gtk_bin_get_child(GTK_BIN(list->GetHandle()));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPage.x, kPage.y);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(tree, cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const size_t bytes = size_t(cairo_image_surface_get_stride(surface)) * size_t(kPage.y);
    const bool drawn = std::any_of(pixels, pixels + bytes, [](unsigned char b) { return b != 0; });
    cairo_surface_destroy(surface);
    // Under some servers the tree view draws nothing off-screen: then there is no figure.
    if (!drawn) state.SkipWithError("the native list drew nothing off-screen");
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_DataViewListCtrlPage)->Unit(benchmark::kMicrosecond);

// Goal: at most 4 ms per expand and repaint.
void BM_TaskPaneExpand(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    const wxSize size(240, 680);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), size + wxSize(20, 20));
    auto* pane = new CTaskWnd;
    pane->Create(frame, wxPoint(0, 0), size);
    int groups[3] = {};
    for (int g = 0; g < 3; ++g) {
        groups[g] = pane->AddGroup(wxString::Format("Group %d", g), g == 1);
        for (int t = 0; t < 20; ++t) pane->AddButton(groups[g], 100 * g + t, wxString::Format("Task %d of group %d", t, g));
    }
    frame->Show();
    wxTheApp->Yield(true);
    wxBitmap content(size.x, 1600, 24);
    wxMemoryDC dc(content);
    const wxRect view(wxPoint(0, 0), size);
    bool expanded = true;
    for (auto _ : state) {
        expanded = !expanded;
        pane->Expand(groups[1], expanded);  // lays out and places
        pane->DrawContent(dc, &view);
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_TaskPaneExpand)->Unit(benchmark::kMicrosecond);

}  // namespace
