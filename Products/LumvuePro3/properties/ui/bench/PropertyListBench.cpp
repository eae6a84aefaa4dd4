// Painting the property list beside wxPropertyGrid, both filled with 2,000 string rows in 40
// categories on a 400 x 800 window: one full repaint, and 100 page-down scrolls each repainted;
// and our full repaint with 100 and with 10,000 rows (no growth with the row count). Each side
// draws synchronously into a memory DC through the code its paint handler runs (GTK 3 paints on
// its frame clock, so a refresh and an update would not paint at once). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <string>

#include <wx/dcmemory.h>
#include <wx/propgrid/propgrid.h>

#include "BenchToolkit.h"
#include "PropertiesUI/PropertyList.h"

namespace {

const wxSize kWindow(400, 800);
constexpr int kPages = 100;

// The grid's item drawing, open to the benchmark.
class PeerGrid : public wxPropertyGrid {
public:
    using wxPropertyGrid::wxPropertyGrid;
    void DrawAt(wxDC& dc, int top) {
        const wxRect items(0, top, kWindow.x, kWindow.y);
        dc.SetDeviceOrigin(0, -top);
        DoDrawItems(dc, &items);
        dc.SetDeviceOrigin(0, 0);
    }
};

lumvue::CPropertyList* OurList(wxFrame* frame, int rows, int categories) {
    auto* list = lumvue::CPropertyList::CreateObject();
    list->Create(frame, wxID_ANY, wxPoint(0, 0), kWindow);
    const int perCategory = rows / categories;
    for (int c = 0; c < categories; ++c) {
        auto* header = new CPropertyListItemHeader(L"Category " + std::to_wstring(c), c);
        list->m_items->AddItem(header);
        for (int r = 0; r < perCategory; ++r)
            list->m_items->AddItem(new CPropertyListItem(header, c * perCategory + r, L"Property " + std::to_wstring(r),
                                                         L"Value " + std::to_wstring(c * perCategory + r), false, false, c, 0));
    }
    list->Refresh();
    SettleOnScreen(list);
    return list;
}

PeerGrid* PeerList(wxFrame* frame) {
    auto* grid = new PeerGrid(frame, wxID_ANY, wxPoint(0, 0), kWindow);
    for (int c = 0; c < 40; ++c) {
        grid->Append(new wxPropertyCategory(wxString::Format("Category %d", c), wxString::Format("c%d", c)));
        for (int r = 0; r < 50; ++r)
            grid->Append(new wxStringProperty(wxString::Format("Property %d", r), wxString::Format("p%d_%d", c, r),
                                              wxString::Format("Value %d", c * 50 + r)));
    }
    SettleOnScreen(grid);
    return grid;
}

void RepaintOurs(benchmark::State& state, int rows, int categories) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kWindow);
    lumvue::CPropertyList* list = OurList(frame, rows, categories);
    wxBitmap buffer(kWindow, 24);
    wxMemoryDC dc(buffer);
    for (auto _ : state) list->PaintDocument(dc, 0, kWindow.y, kWindow.x);
    frame->Destroy();
    wxTheApp->Yield(true);
}

void BM_PropertyListRepaint(benchmark::State& state) { RepaintOurs(state, 2000, 40); }
BENCHMARK(BM_PropertyListRepaint)->Unit(benchmark::kMicrosecond);

void BM_PropertyGridRepaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kWindow);
    PeerGrid* grid = PeerList(frame);
    wxBitmap buffer(kWindow, 24);
    wxMemoryDC dc(buffer);
    for (auto _ : state) grid->DrawAt(dc, 0);
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_PropertyGridRepaint)->Unit(benchmark::kMicrosecond);

void BM_PropertyListScrollPages(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kWindow);
    lumvue::CPropertyList* list = OurList(frame, 2000, 40);
    wxBitmap buffer(kWindow, 24);
    wxMemoryDC dc(buffer);
    const int pitch = list->GetLinePitch(), page = kWindow.y / pitch;
    for (auto _ : state) {
        int line = 0;
        for (int i = 0; i < kPages; ++i) {
            line = (line + page) % (list->GetTotalLines() - page);
            list->PaintDocument(dc, line * pitch, kWindow.y, kWindow.x);
        }
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_PropertyListScrollPages)->Unit(benchmark::kMicrosecond);

void BM_PropertyGridScrollPages(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kWindow);
    PeerGrid* grid = PeerList(frame);
    wxBitmap buffer(kWindow, 24);
    wxMemoryDC dc(buffer);
    const int pitch = grid->GetRowHeight(), total = int(grid->GetVirtualSize().y);
    for (auto _ : state) {
        int top = 0;
        for (int i = 0; i < kPages; ++i) {
            top = (top + kWindow.y / pitch * pitch) % (total - kWindow.y);
            grid->DrawAt(dc, top);
        }
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_PropertyGridScrollPages)->Unit(benchmark::kMicrosecond);

// The row count does not change the cost of a paint: 100 rows beside 10,000.
void BM_PropertyListRepaint100Rows(benchmark::State& state) { RepaintOurs(state, 100, 2); }
BENCHMARK(BM_PropertyListRepaint100Rows)->Unit(benchmark::kMicrosecond);
void BM_PropertyListRepaint10000Rows(benchmark::State& state) { RepaintOurs(state, 10000, 200); }
BENCHMARK(BM_PropertyListRepaint10000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
