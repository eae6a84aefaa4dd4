// The edit view's preview drawing: a 1600 x 1200 preview at 1/1 into a 1920 x 1080 back buffer
// with the grid and a tool's overlay, then one copy to the target, beside the toolkit's plain
// wxDC::DrawBitmap of the same picture, converted to a wxBitmap beforehand, into a memory picture
// of the same size. Goals: within 1.5 x of the peer's time and at least 60 frames a second, so
// that the preview follows a slider without dropped frames.
#include <benchmark/benchmark.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "BenchToolkit.h"
#include "Edit/FilterGrid.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"
#include "ImageLib/DIBManager.h"
#include "NoisePicture.h"

namespace {

constexpr int kClientW = 1920, kClientH = 1080, kPreviewW = 1600, kPreviewH = 1200;

// A crop frame's outline with its corner marks, as the crop tools draw theirs.
struct FrameTool : CEditViewTool {
    void Draw(wxDC& dc) override {
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(300, 200, 1200, 700);
        dc.SetBrush(*wxWHITE_BRUSH);
        for (const wxPoint p : {wxPoint(296, 196), wxPoint(1496, 196), wxPoint(296, 896), wxPoint(1496, 896)})
            dc.DrawRectangle(p.x, p.y, 9, 9);
    }
};

struct Scene {
    wxFrame* frame = nullptr;
    CEditDIBView* view = nullptr;
    CDIBPtr preview;
    CFilterGrid grid;
    FrameTool tool;
    wxBitmap target{kClientW, kClientH, 24};
    Scene() {
        InitDIBManager();
        preview = NoisePicture(kPreviewW, kPreviewH, 5);
        frame = ShownFrame(wxSize(400, 300));
        auto* panel = new wxPanel(frame);
        view = new CEditDIBView(panel, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        view->SetImage(NoisePicture(kPreviewW, kPreviewH, 7));
        for (int round = 0; round < 5 && view->GetClientSize() != wxSize(kClientW, kClientH); ++round) {
            view->SetSize(view->GetSize() + wxSize(kClientW, kClientH) - view->GetClientSize());
            for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
        }
        const POINT centre{kPreviewW / 2, kPreviewH / 2};
        view->UpdateLayout(&centre, FALSE);
        grid.ShowGrid(1);
        view->SetFilterGrid(&grid);
        view->SetTool(&tool);
        view->SetPreviewImage(preview, 1, 1, 1);
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

void BM_EditViewDrawPreview(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s || s->view->GetClientSize() != wxSize(kClientW, kClientH)) {
        state.SkipWithError("no display, or the view does not have the client size");
        return;
    }
    wxMemoryDC dc(s->target);
    for (auto _ : state) s->view->DrawPreview(dc, wxRect(0, 0, kClientW, kClientH));
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EditViewDrawPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same preview as a wxBitmap made once, drawn whole at the view's place.
void BM_WxDCDrawBitmap(benchmark::State& state) {
    Scene* s = TheScene();
    if (!s) {
        state.SkipWithError("no display");
        return;
    }
    wxImage picture(kPreviewW, kPreviewH, false);
    unsigned char* out = picture.GetData();
    for (int y = 0; y < kPreviewH; ++y) {
        const uint8_t* row = s->preview->GetScanLine(kPreviewH - 1 - y);
        for (int x = 0; x < kPreviewW; ++x, out += 3) out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
    }
    const wxBitmap converted(picture, 24);
    const POINT scroll = s->view->GetScrollPosition();
    wxMemoryDC dc(s->target);
    for (auto _ : state) dc.DrawBitmap(converted, -scroll.x, -scroll.y);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WxDCDrawBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
