// One repaint of a 256 × 120 light-curve display (a brightening and a darkening curve, the saved
// copy and a hover marker) into a memory picture, beside the toolkit drawing the same two
// 256-point curves as polylines with wxGraphicsContext::StrokeLines into a picture of the same
// size. Goal: within 2 × of the peer, because the display repaints on every drag step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include "BenchToolkit.h"
#include "EditUI/LightCurveCtl.h"

namespace {

const wxSize kClient(256, 120);

struct Scene {
    wxFrame* frame = nullptr;
    CLCELightCurveCtl* control = nullptr;
    double brightening[256], darkening[256];
    Scene() {
        frame = ShownFrame(wxSize(300, 200));
        control = new CLCELightCurveCtl;
        control->Create(frame, wxID_ANY, wxPoint(0, 0), kClient);
        CLCELightCurve::Gaussian(60, 1, 1.5, 40, brightening);
        CLCELightCurve::Gaussian(200, 1, 0.8, 30, darkening);
        control->SaveCurves();
        control->SetBrighteningCurve(brightening);
        control->SetDarkeningCurve(darkening);
        control->SetMarkers(64, 200);
        control->FinishAnimation();
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

void BM_LightCurvePaint(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) return state.SkipWithError("no display");
    wxBitmap target(kClient, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) scene->control->Draw(dc, kClient);
}
BENCHMARK(BM_LightCurvePaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer: the two curves as polylines on the same axes (the gain's logarithm over the area's
// height), stroked by the toolkit's graphics context.
void BM_GraphicsContextStrokeLines(benchmark::State& state) {
    Scene* scene = TheScene();
    if (!scene) return state.SkipWithError("no display");
    wxBitmap target(kClient, 24);
    wxMemoryDC dc(target);
    std::vector<wxPoint2DDouble> upper(256), lower(256);
    const double h = kClient.y / 2.0;
    for (int i = 0; i < 256; ++i) {
        const double x = i * (kClient.x - 1) / 255.0;
        upper[size_t(i)] = {x, h - h * std::log(scene->brightening[i]) / std::log(4.0)};
        lower[size_t(i)] = {x, h + h * std::log(scene->darkening[i]) / std::log(3.0)};
    }
    for (auto _ : state) {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetPen(wxPen(*wxBLACK, 1));
        gc->StrokeLines(256, upper.data());
        gc->StrokeLines(256, lower.data());
    }
}
BENCHMARK(BM_GraphicsContextStrokeLines)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
