// Repainting a develop tab's column of 12 groups (one current, every fourth collapsed) beside a
// wxPanel holding 12 wxCollapsiblePanes whose panels have the same sizes, in the same states.
// Goal: at most 1.5 times the peer's time and at most 8 ms. Run under xvfb-run.
//
// GTK 3 paints on its frame clock, so a refresh and an update do not paint at once. Each side is
// drawn synchronously on an off-screen surface: the column through the code its paint handler
// runs and, like the peer, through the toolkit's own drawing of the widget with its children.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/collpane.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "BenchToolkit.h"
#include "Chrome/UiColorScheme.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"

namespace {

const wxSize kColumn(300, 900);
constexpr int kGroups = 12;

int BodyHeight(int index) { return 60 + (index % 3) * 40; }
bool Collapsed(int index) { return index % 4 == 3; }

class BenchGroup : public CDevelopGroup {
public:
    void WriteParams(CDevelopParams&) override {}
    void ReadParams(const CDevelopParams&, const DevelopGroupSelection*) override {}
};

bool DrawsSomething(cairo_surface_t* surface, int height) {
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const size_t bytes = size_t(cairo_image_surface_get_stride(surface)) * size_t(height);
    return std::any_of(pixels, pixels + bytes, [](unsigned char b) { return b != 0; });
}

// Draws the widget with its children as the toolkit does on screen.
void DrawWidget(benchmark::State& state, wxWindow* window) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumn.x, kColumn.y);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(window->GetHandle(), cr);
        cairo_destroy(cr);
    }
    const bool drawn = DrawsSomething(surface, kColumn.y);
    cairo_surface_destroy(surface);
    if (!drawn) state.SkipWithError("the widget drew nothing off-screen");
}

CDevelopGroupContainerCtrl* Column(wxFrame* frame) {
    SetUiColorScheme(0);
    auto* column = new CDevelopGroupContainerCtrl;
    column->Create(frame);
    column->SetSize(0, 0, kColumn.x, kColumn.y);
    column->LockUpdate();
    for (int i = 0; i < kGroups; ++i) {
        auto* group = new BenchGroup;
        group->Create(column, wxSize(256, BodyHeight(i)));
        group->SetLabel(wxString::Format("Group %d", i + 1));
        column->AddGroup(group);
        column->Expand(column->PaneGroupOf(group), !Collapsed(i));
    }
    column->UnlockUpdate();
    column->SetCurrentGroup(column->GetGroups()[1]);
    SettleOnScreen(column);
    return column;
}

// Runs `measure` on a shown frame of the column's size, which goes afterwards.
template <class Measure>
void InFrame(benchmark::State& state, Measure measure) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kColumn);
    measure(frame);
    frame->Destroy();
    wxTheApp->Yield(true);
}

void BM_GroupColumnRepaint(benchmark::State& state) {
    InFrame(state, [&](wxFrame* frame) {
        CDevelopGroupContainerCtrl* column = Column(frame);
        wxBitmap content(kColumn.x, std::max(kColumn.y, column->Pane().TotalHeight()), 24);
        wxMemoryDC dc(content);
        for (auto _ : state) column->DrawContent(dc);
    });
}
BENCHMARK(BM_GroupColumnRepaint)->Unit(benchmark::kMicrosecond);

void BM_GroupColumnWidgetDraw(benchmark::State& state) {
    InFrame(state, [&](wxFrame* frame) { DrawWidget(state, Column(frame)); });
}
BENCHMARK(BM_GroupColumnWidgetDraw)->Unit(benchmark::kMicrosecond);

void BM_CollapsiblePanesWidgetDraw(benchmark::State& state) {
    InFrame(state, [&](wxFrame* frame) {
        auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), kColumn);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (int i = 0; i < kGroups; ++i) {
            auto* pane = new wxCollapsiblePane(panel, wxID_ANY, wxString::Format("Group %d", i + 1));
            auto* body = new wxPanel(pane->GetPane(), wxID_ANY, wxDefaultPosition, wxSize(256, BodyHeight(i)));
            body->SetBackgroundColour(i == 1 ? *wxLIGHT_GREY : *wxWHITE);
            auto* inner = new wxBoxSizer(wxVERTICAL);
            inner->Add(body, 0, wxEXPAND);
            pane->GetPane()->SetSizer(inner);
            pane->Collapse(Collapsed(i));
            sizer->Add(pane, 0, wxEXPAND | wxTOP, 2);
        }
        panel->SetSizer(sizer);
        panel->Layout();
        SettleOnScreen(panel);
        DrawWidget(state, panel);
    });
}
BENCHMARK(BM_CollapsiblePanesWidgetDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
