// A 1,000 × 1,000 masked layer dragged by one pixel over a 24 MP composite: each step moves the
// layer and composes its dirty rectangle (the new place grown by twice the step), as the layer
// controller does for every mouse move. Beside it, in the same run: the same layer composited once
// with CompositeDIB over the whole composite (no clip), and the whole stack composed without a
// dirty rectangle (the 24 MP working image, then the layer, each one CompositeDIB), which is what
// every step would cost without one. Goal: the step at most 1/10 of the whole composite, and at
// least 60 steps a second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Edit/LayerManager.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kLayer = 1000;

CDIBPtr Noise(int width, int height, int bits, uint32_t seed) {
    const CDIBPtr image = bits == 8 ? GetDIBManager()->CreateGrayDIB(width, height)
                                    : GetDIBManager()->CreateDIB(width, height, bits);
    uint8_t* p = image->GetBits();
    for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
        seed = seed * 1103515245u + 12345u;
        p[i] = uint8_t(seed >> 16);
    }
    return image;
}

struct Scene {
    CLayerManager manager{nullptr};
    CDIBPtr working;
    CLayer* layer = nullptr;
    Scene() {
        InitDIBManager();
        working = Noise(kWidth, kHeight, 24, 1);
        manager.CreateCanvas(kWidth, kHeight);
        manager.AddLayer(new CImageLayerContent(working, CDIBPtr()), nullptr, TRUE);
        layer = manager.AddLayer(new CImageLayerContent(Noise(kLayer, kLayer, 24, 2), Noise(kLayer, kLayer, 8, 3)),
                                 nullptr, TRUE);
        layer->SetFlags(kLayerMovable, kLayerMovable);
        layer->SetPosition(2500, 1500);
        manager.Compose();
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_LayerDragStep(benchmark::State& state) {
    Scene& s = TheScene();
    int direction = 1;
    for (auto _ : state) {
        s.layer->MoveBy(direction, 0);
        s.manager.Compose();
        direction = -direction;
    }
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayerDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LayerOverWholeCompositeWithCompositeDIB(benchmark::State& state) {
    Scene& s = TheScene();
    CompositeParams blend;
    const POINT at = s.layer->GetPosition();
    blend.x = at.x, blend.y = at.y;
    for (auto _ : state)
        benchmark::DoNotOptimize(CompositeDIB(s.manager.GetComposite(), CDIBPtr(), s.layer->GetImage(), s.layer->GetMask(), blend));
}
BENCHMARK(BM_LayerOverWholeCompositeWithCompositeDIB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeStackWithCompositeDIB(benchmark::State& state) {
    Scene& s = TheScene();
    CompositeParams base, blend;
    const POINT at = s.layer->GetPosition();
    blend.x = at.x, blend.y = at.y;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompositeDIB(s.manager.GetComposite(), CDIBPtr(), s.working, CDIBPtr(), base));
        benchmark::DoNotOptimize(CompositeDIB(s.manager.GetComposite(), CDIBPtr(), s.layer->GetImage(), s.layer->GetMask(), blend));
    }
}
BENCHMARK(BM_WholeStackWithCompositeDIB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
