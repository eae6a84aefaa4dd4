// A 24 MP picture of 16 bits a channel (64 bits a pixel) on a 1920 × 1080 view at 1/3: the
// area-averaged pass (counts built, 2 × 2 boxes) beside the repaint from the sample maps that the
// first nearest-neighbour paint recorded. The maps exist so that repaints of an unchanged view are
// table lookups: goal, the map repaint at least 3 × as fast as the averaged pass. Both put their
// rows into the same frame of 32-bit pixels, as the canvas does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Edit/CanvasDrawing.h"
#include "Edit/ZoomOutRenderer.h"
#include "ImageLib/DIBManager.h"

namespace {

constexpr int kClientW = 1920, kClientH = 1080;

struct Frame : CanvasRowSink {
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kClientW) * kClientH);
    void PutRow(int x, int y, const uint8_t* bgr, int width) override {
        uint32_t* d = px.data() + size_t(y) * kClientW + x;
        for (int i = 0; i < width; ++i, bgr += 3) d[i] = OpaquePixel(bgr);
    }
};

struct Scene {
    CDIBPtr image;
    CanvasSourceImage source;
    CanvasDrawJob job;
    std::vector<uint8_t> row;
    Frame frame;
    Scene() {
        InitDIBManager();
        image = GetDIBManager()->CreateDIB(6000, 4000, 64);
        uint32_t seed = 1;
        uint8_t* bits = image->GetBits();
        for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
            seed = seed * 1103515245u + 12345u;
            bits[i] = uint8_t(seed >> 16);
        }
        source.Read(*image);
        const RECT client{0, 0, kClientW, kClientH};
        ComputeDrawRects(6000, 4000, client, 40, 30, 1, 3, &job.rects);
        row.assign(size_t(kClientW + 128) * 3, 0);
        job.image = &source;
        job.clip = client;
        job.num = 1, job.den = 3, job.scrollX = 40, job.scrollY = 30;
        job.row = row.data();
        job.rowCapacity = kClientW + 128;
        job.sink = &frame;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_CanvasAveragedAtOneThird(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        ZoomOutRenderer renderer;  // a new view: the counts are built again
        renderer.Init(kClientW + 100, kClientH + 100);
        benchmark::DoNotOptimize(renderer.RenderAveraged(s.job));
    }
}
BENCHMARK(BM_CanvasAveragedAtOneThird)->Unit(benchmark::kMillisecond);

void BM_CanvasFromMapsAtOneThird(benchmark::State& state) {
    Scene& s = TheScene();
    ZoomOutRenderer renderer;
    renderer.Init(kClientW + 100, kClientH + 100);
    DrawRowsNearest(s.job, &renderer);
    for (auto _ : state) benchmark::DoNotOptimize(renderer.RenderFromMaps(s.job));
}
BENCHMARK(BM_CanvasFromMapsAtOneThird)->Unit(benchmark::kMillisecond);

}  // namespace
