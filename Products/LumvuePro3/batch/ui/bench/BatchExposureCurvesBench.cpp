// Dragging a point of the exposure tab's curve 100 moves, each move noticed by the curves page
// (its points captured for the record) and the control drawn again over the preview's histogram,
// which is counted once before the drag and never during it; beside a plain curve control without
// a histogram dragged and drawn the same way.
#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "BatchUI/BatchProcessExposure.h"
#include "BenchPictures.h"
#include "BenchToolkit.h"
#include "ControlsUI/tone/CurveControl.h"
#include "Edit/FilterPageBase.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/HistogramSet.h"

namespace {

// A 1000 × 667 picture of ramps, counted once as the preview's histogram.
const CHistogramSet& PreviewHistogram() {
    static CHistogramSet set = [] {
        const CDIBPtr picture = RampPicture(1000, 667);
        CHistogramSet counted;
        counted.Compute(picture);
        return counted;
    }();
    return set;
}

// 100 moves of the curve's top-right point, each drawn into `canvas`.
void Drag(CCurveControl* curve, wxMemoryDC& canvas) {
    const wxSize size = curve->GetClientSize();
    auto mouse = [curve](wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(curve);
        event.m_leftDown = type != wxEVT_LEFT_UP;
        curve->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, size.x, 0);
    for (int i = 0; i < 100; ++i) {
        mouse(wxEVT_MOTION, size.x, (i * 7) % (size.y / 2));
        curve->Draw(canvas);
    }
    mouse(wxEVT_LEFT_UP, size.x, 0);
}

void BM_ExposureCurvesPageDrag(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    wxFrame* frame = ShownFrame(wxSize(420, 260));
    auto* area = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 220));
    auto* tab = new CDialogBatchProcessExposure;
    FilterTabInfo info;
    tab->AttachHost(&info, nullptr);
    tab->CreatePage(area);
    tab->SelectSubPage(3);
    SettleOnScreen(tab);
    CCurveControl* curve = tab->GetCurvesPage()->GetCurveControl();
    curve->SetHistogram(&PreviewHistogram());
    curve->ShowHistogram(1);
    wxBitmap bitmap(curve->GetClientSize());
    wxMemoryDC canvas(bitmap);
    for (auto _ : state) Drag(curve, canvas);
    state.counters["histogram counts"] = tab->GetCurvesPage()->GetHistogramCounts();
    canvas.SelectObject(wxNullBitmap);
    frame->Destroy();
}

void BM_PlainCurveControlDrag(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    wxFrame* frame = ShownFrame(wxSize(420, 260));
    RegisterCurveControlClass();
    // The curves page's control size in the same tab area.
    auto* curve = new CCurveControl(frame, wxID_ANY, wxPoint(36, 4), wxSize(153, 142));
    curve->ShowHistogram(0);
    SettleOnScreen(curve);
    wxBitmap bitmap(curve->GetClientSize());
    wxMemoryDC canvas(bitmap);
    for (auto _ : state) Drag(curve, canvas);
    canvas.SelectObject(wxNullBitmap);
    frame->Destroy();
}

}  // namespace

BENCHMARK(BM_ExposureCurvesPageDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCurveControlDrag)->Unit(benchmark::kMillisecond);
