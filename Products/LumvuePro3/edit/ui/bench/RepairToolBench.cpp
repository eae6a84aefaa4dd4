// The heal brush's speed, brush 40, feather 8:
// - one preview segment (PaintStrokeSegment: crop, mask, blur, composite, coverage) on the
//   working copy of a 6000 x 4000 picture and of a 1000 x 1000 one (goals: at least 120 segments
//   a second, at least 0.25 x the peer's rate, and the small picture within 1.3 x of the large
//   one's rate: the cost follows the brush), beside the peer: a round-capped wxGraphicsContext
//   stroke of the same width and length on a 6000 x 4000 wxImage;
// - the release of a 300-point stroke on the 24-megapixel picture (DensifyStrokePoints, the
//   clamp and CRepairBrush; goal under 250 ms), beside the peer: CGaussianBlur (radius 20, the
//   heal's blur of the fill) of the stroke's rectangle alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <wx/graphics.h>
#include <wx/image.h>

#include "BenchToolkit.h"
#include "DevelopProcessor/OutlinePoints.h"
#include "EditEngines/RepairBrush.h"
#include "EditManager/EditMgr.h"
#include "EditUI/RepairTool.h"
#include "Effects/GaussianBlur.h"
#include "ImageLib/DIBManager.h"
#include "NoisePicture.h"
#include "PlainDrawingToolHost.h"
#include "ImageOps/GeometryOps.h"

namespace {

constexpr int kBrush = 40, kFeather = 8;

// The tool's host without a view: the edit manager holds the picture, the settings the brush.
struct BenchHost : PlainDrawingToolHost {
    CEditMgr editor;
    BenchHost() { manager = &editor; }
};

// A stroke under way on a picture of the given size: the source 150 pixels left of the stroke's
// start at (300, 500), so that every segment below is painted on either picture.
struct Stroking {
    BenchHost host;
    std::unique_ptr<CRepairTool> tool;
    Stroking(int width, int height) {
        InitDIBManager();
        host.editor.SetWorkingImage(NoisePicture(width, height, 5));
        host.settings.brushWidth = kBrush;
        host.settings.featherWidth = kFeather;
        host.settings.opacityPercent = 80;
        tool = std::make_unique<CRepairTool>(&host);
        tool->OnButtonDown(150, 500, CDrawingTool::kRight);
        tool->OnButtonDown(300, 500, CDrawingTool::kLeft);
    }
};

// Segment i of a drag over a stretch of 400 pixels, its vector one of `shapes` that come round in
// turn: 35 (1 to 7 pixels across, -2 to 2 down) as a drag at an even pace gives, or 100 (1 to 10
// across, -5 to 4 down), more than the brush keeps masks of, so that every segment makes its mask.
void Segment(int i, int shapes, POINT& from, POINT& to) {
    const int k = i % shapes, across = shapes == 35 ? 7 : 10;
    from = {300 + 4 * (i % 100), 500};
    to = {from.x + 1 + k % across, from.y + k / across - across / 2 + (shapes == 35 ? 1 : 0)};
}

void BM_HealSegment(benchmark::State& state) {
    static Stroking large(6000, 4000), small(1000, 1000);
    Stroking& s = state.range(0) == 6000 ? large : small;
    const int shapes = int(state.range(1));
    if (!s.tool->IsStroking()) {
        state.SkipWithError("the stroke did not start");
        return;
    }
    int i = 0, painted = 0;
    for (auto _ : state) {
        POINT from, to;
        Segment(i++, shapes, from, to);
        painted += s.tool->PaintStrokeSegment(from.x, from.y, to.x, to.y);
    }
    if (painted != i) state.SkipWithError("a segment was skipped");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HealSegment)
    ->ArgNames({"size", "shapes"})
    ->Args({6000, 35})
    ->Args({1000, 35})
    ->Args({6000, 100})
    ->Args({1000, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: the same strokes as plain round-capped lines on a 24-megapixel image's context.
void BM_HealSegmentPeer_wxGraphicsStroke(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    static wxImage image(6000, 4000);
    static std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(*wxWHITE, kBrush).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND)));
    int i = 0;
    for (auto _ : state) {
        POINT from, to;
        Segment(i++, 35, from, to);
        gc->StrokeLine(from.x, from.y, to.x, to.y);
    }
    gc->Flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HealSegmentPeer_wxGraphicsStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// A finished stroke of 300 points 4 pixels apart along a wave, as the preview recorded it, with
// its coverage; the picture is copied before each release, as the tool copies it.
struct Finished {
    CDIBPtr picture;
    CDIBPtr coverage;
    std::vector<POINT> points;
    RECT box{};
    POINT offset{-800, 0};
    Finished() {
        InitDIBManager();
        picture = NoisePicture(6000, 4000, 9);
        coverage = GetDIBManager()->CreateGrayDIB(6000, 4000);
        const CDIBPtr working = GetDIBManager()->CopyDIB(picture);
        CloneBrushSettings brush;
        brush.brushSize = kBrush, brush.feather = kFeather, brush.opacity = 80;
        POINT last{2800, 2000};
        box = {last.x, last.y, last.x, last.y};
        points.push_back(last);
        CloneBrushSegment(working, last, last, offset, brush, {6000, 4000}, nullptr, coverage);
        for (int i = 1; i < 300; ++i) {
            const POINT next{2800 + 4 * i, 2000 + int(std::lround(60 * std::sin(i / 20.0)))};
            CloneBrushSegment(working, last, next, offset, brush, {6000, 4000}, nullptr, coverage);
            points.push_back(next);
            box = {std::min(box.left, next.x), std::min(box.top, next.y), std::max(box.right, next.x),
                   std::max(box.bottom, next.y)};
            last = next;
        }
        const int grow = kBrush + kFeather;
        box = {std::max<LONG>(box.left - grow, 0), std::max<LONG>(box.top - grow, 0),
               std::min<LONG>(box.right + grow, 5999), std::min<LONG>(box.bottom + grow, 3999)};
    }
};

Finished& TheStroke() {
    static Finished stroke;
    return stroke;
}

void BM_HealRelease300(benchmark::State& state) {
    Finished& f = TheStroke();
    for (auto _ : state) {
        state.PauseTiming();
        const CDIBPtr copy = GetDIBManager()->CopyDIB(f.picture);
        state.ResumeTiming();
        std::vector<POINT> points = f.points;
        DensifyStrokePoints(points);
        ClampStrokePoints(points, f.box);
        CRepairBrushParams params;
        params.edgeSoftness = kFeather;
        params.strokeWidth = kBrush;
        params.targetImage = copy;
        params.strokeMask = f.coverage;
        params.strokeRect = f.box;
        params.sourceOffset = f.offset;
        params.strokePoints = std::move(points);
        CRepairBrush brush;
        const CDIBPtr healed = brush.Run(copy, params);
        if (healed.IsNull()) state.SkipWithError("the repair gave nothing");
    }
}
BENCHMARK(BM_HealRelease300)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_HealRelease300Peer_StrokeBoxBlur(benchmark::State& state) {
    Finished& f = TheStroke();
    CImagePtr box;
    CropDIB(box, f.picture, f.box);
    for (auto _ : state) {
        CGaussianBlur blur;
        CGaussianBlurParams p;
        p.radius = 20;  // the heal's blur of the fill
        benchmark::DoNotOptimize(blur.Run(box.GetDIB(), p));
    }
}
BENCHMARK(BM_HealRelease300Peer_StrokeBoxBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
