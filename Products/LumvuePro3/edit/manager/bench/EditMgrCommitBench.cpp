// A commit through a feathered elliptic selection at opacity 60 on a 6000 x 4000 24-bit picture,
// beside its peer in the same run: the same brightness filter run alone over the whole picture
// plus one CompositeDIB through the same feathered mask at the same opacity. Goal: the commit
// within 1.3 x the peer (the manager adds bookkeeping, not passes).
#include <benchmark/benchmark.h>

#include <cstring>

#include "EditEngines/MaskBlur.h"
#include "EditManagerFakes.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageOps/CanvasOps.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kFeather = 24, kOpacity = 60;

CDIBPtr Ellipse() {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(kWidth, kHeight);
    const double cx = kWidth / 2.0, cy = kHeight / 2.0, rx = kWidth / 3.0, ry = kHeight / 3.0;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = mask->GetScanLine(mask->MemoryRowOf(y));
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            row[x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
        }
    }
    return mask;
}

struct Pictures {
    Pictures() : ready((InitDIBManager(), true)), picture(testimg::Noise(kWidth, kHeight, 24, 5)), mask(Ellipse()) {
        CMaskBlur blur;
        CMaskBlurParams params;
        params.radius = kFeather;
        feathered = blur.Run(mask, params);
    }
    bool ready;
    CDIBPtr picture, mask, feathered;
};

Pictures& Shared() {
    static Pictures pictures;
    return pictures;
}

void BM_CommitThroughFeatheredSelection(benchmark::State& state) {
    Pictures& p = Shared();
    ManagerOverFakes fakes;
    // A brightness step that stays clear of saturation for the run's length.
    fakes.prepare = [](FakeDialog& dialog) { dialog.delta = 1; };
    CEditMgr& manager = fakes.manager;
    ImageRecord record;
    record.image = p.picture;
    record.mask = p.mask;
    manager.SetImage(record);
    manager.OpenFilterGroup(L"EXPOSURE", 0, 0, 0);
    IFilterCB& callbacks = manager;
    callbacks.SetFeatherRadius(kFeather);
    manager.SetOpacity(kOpacity);
    manager.ApplyFilter(1);  // feathers the selection once; later commits reuse it
    for (auto _ : state) {
        // Each commit starts from the same picture, as a user's would.
        ImageRecord again;
        again.image = p.picture;
        again.flags = ImageRecord::kKeepMask;
        manager.SetImage(again);
        benchmark::DoNotOptimize(manager.ApplyFilter(1));
    }
}
BENCHMARK(BM_CommitThroughFeatheredSelection)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterAloneAndOneComposite(benchmark::State& state) {
    Pictures& p = Shared();
    for (auto _ : state) {
        CDIBPtr filtered = FakeDialog::Add(p.picture, 1);
        CDIBPtr result = GetDIBManager()->CopyDIB(p.picture);
        CompositeParams blend;
        blend.opacity = kOpacity;
        benchmark::DoNotOptimize(CompositeDIB(result, p.feathered, filtered, CDIBPtr(), blend));
    }
}
BENCHMARK(BM_FilterAloneAndOneComposite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
