// The tone controls' repaints beside the toolkit drawing the same shapes alone: the smooth
// histogram (develop mode repaints it while sliders move) and the curve control over its cached
// colour field. Run under xvfb-run.
#include "ControlsUI/tone/CurveControl.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Times the histogram and curve controls drawing into memory bitmaps, each beside a peer that
// draws ready-made shapes. SmoothDisplay and ColourCurve build the controls as children of one
// shared frame that is not shown here, since Draw is called directly with a DC. The peers ask the
// control for its geometry or picture before the loop, so their passes contain drawing alone. Each
// benchmark destroys the control it made, while the frame stays for the next.
const wxSize kHistogram(320, 160);

CHistogramSet Hills() {
    // Four bell curves with centres at 60, 100, 140 and 180 on a floor of 10. For k = 0, i = 60
    // gives 1000 + 10 = 1010, and i = 90 gives 1000 / e + 10, cut to 377.
    std::vector<int32_t> c[4];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 256; ++i)
            c[k].push_back(int32_t(1000 * std::exp(-std::pow((i - 60.0 - 40 * k) / 30.0, 2)) + 10));
    CHistogramSet set;
    set.SetData(c[0].data(), c[1].data(), c[2].data(), c[3].data(), 256, 65536);
    return set;
}

// Created on the first call, so StartToolkit must have succeeded by then.
wxFrame* Frame() {
    static wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    return frame;
}

HistogramDisplay* SmoothDisplay() {
    auto* display = new HistogramDisplay(Frame(), wxID_ANY, wxPoint(0, 0), kHistogram);
    const CHistogramSet set = Hills();
    display->SetHistogram(&set);
    display->SetDisplay(3, 1, 1, 1, 1, nullptr, 0);
    display->SetBarHeight(0);
    return display;
}

void BM_HistogramRepaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    HistogramDisplay* display = SmoothDisplay();
    wxBitmap target(kHistogram.x, kHistogram.y, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) display->Draw(dc, kHistogram);
    display->Destroy();
}
BENCHMARK(BM_HistogramRepaint)->Unit(benchmark::kMillisecond);

// The peer: the same four filled and outlined polygons, nothing else.
void BM_HistogramPolygonsAlone(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    HistogramDisplay* display = SmoothDisplay();
    // Computed once, so the peer leaves out the cost of turning counts into points.
    const HistogramPicture picture = display->Plot().Paint({0, 0, kHistogram.x, kHistogram.y});
    wxBitmap target(kHistogram.x, kHistogram.y, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) {
        // Made anew in each pass; its destruction at the end of the pass finishes the drawing on
        // the DC.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        for (const HistogramCurve& curve : picture.curves) {
            if (!curve.fill) continue;
            wxGraphicsPath path = gc->CreatePath();
            path.MoveToPoint(curve.points[0].x, curve.points[0].y);
            for (size_t i = 1; i < curve.points.size(); ++i) path.AddLineToPoint(curve.points[i].x, curve.points[i].y);
            gc->SetBrush(gc->CreateBrush(wxBrush(wxColour(200, 100, 100, 80))));
            // The path is left open: filling joins its last point to the first, but the stroke
            // below does not draw that edge.
            gc->FillPath(path);
            gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(wxColour(200, 100, 100, 160)).Width(1).Join(wxJOIN_ROUND)));
            gc->StrokePath(path);
        }
    }
    display->Destroy();
}
BENCHMARK(BM_HistogramPolygonsAlone)->Unit(benchmark::kMillisecond);

const wxSize kCurve(256, 256);

CCurveControl* ColourCurve() {
    auto* curve = new CCurveControl(Frame(), wxID_ANY, wxPoint(0, 0), kCurve);
    curve->SetBackground(1);
    curve->SetPoints({{0, 200}, {60, 150}, {140, 90}, {256, 30}});
    return curve;
}

void BM_CurveRepaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    CCurveControl* curve = ColourCurve();
    wxBitmap target(kCurve.x, kCurve.y, 24);
    wxMemoryDC dc(target);
    curve->Draw(dc);  // computes the colour field once
    for (auto _ : state) curve->Draw(dc);
    curve->Destroy();
}
BENCHMARK(BM_CurveRepaint)->Unit(benchmark::kMillisecond);

// The peer: a blit of the same background and one polyline.
void BM_CurveBlitAndPolyline(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    CCurveControl* curve = ColourCurve();
    wxBitmap field(kCurve.x, kCurve.y, 24);
    {
        // The inner block ends this DC before source selects the same bitmap, as a bitmap may be
        // selected into one DC at a time.
        wxMemoryDC fieldDC(field);
        curve->Draw(fieldDC);
    }
    std::vector<wxPoint> line;
    for (const POINT& p : curve->State().CurveLine()) line.emplace_back(p.x, p.y);
    wxBitmap target(kCurve.x, kCurve.y, 24);
    wxMemoryDC dc(target);
    wxMemoryDC source(field);
    for (auto _ : state) {
        // Covers the line of the pass before, so all passes draw on the same picture.
        dc.Blit(0, 0, kCurve.x, kCurve.y, &source, 0, 0);
        dc.SetPen(*wxWHITE_PEN);
        dc.DrawLines(int(line.size()), line.data());
    }
    curve->Destroy();
}
BENCHMARK(BM_CurveBlitAndPolyline)->Unit(benchmark::kMillisecond);

}  // namespace
