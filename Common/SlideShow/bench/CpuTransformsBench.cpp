// The CPU slide show's transforms: one frame of each at 1920 × 1080 beside pixman compositing the
// same size (OVER of a picture through an a8 mask, pixman_image_composite32) in turn in one run,
// and a ten-frame cache made by the render thread on all cores beside ten such composites. Goals:
// the mask wipes at most 1.5 times the composite, Pixelate and Fade at most twice.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/ThreadEvents.h"
#include "ImageLib/DIBManager.h"
#include "ShowBench.h"
#include "SlideShow/CpuTransforms.h"
#include "SlideShow/RenderJob.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

CDIBPtr Pattern(uint32_t seed) {
    CDIBPtr surface = MakeSurface(kWidth, kHeight);
    auto* bits = reinterpret_cast<uint32_t*>(surface->GetBits());
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) bits[i] = 0xFF000000u | uint32_t(i * seed) >> 8;
    return surface;
}

// pixman's half of the comparison: b over the output through a mask of which half lets it pass.
class PixmanPeer {
public:
    PixmanPeer(const CDIB& b, CDIB& out) : mask_(size_t(kWidth) * kHeight) {
        for (size_t i = 0; i < mask_.size(); ++i) mask_[i] = (i % kWidth) < kWidth / 2 ? 0xFF : 0;
        src_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, reinterpret_cast<uint32_t*>(b.GetBits()),
                                        kWidth * 4);
        dst_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, reinterpret_cast<uint32_t*>(out.GetBits()),
                                        kWidth * 4);
        mask8_ = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(mask_.data()), kWidth);
    }
    ~PixmanPeer() {
        pixman_image_unref(src_);
        pixman_image_unref(dst_);
        pixman_image_unref(mask8_);
    }
    void Composite() {
        pixman_image_composite32(PIXMAN_OP_OVER, src_, mask8_, dst_, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }

private:
    std::vector<uint8_t> mask_;
    pixman_image_t *src_ = nullptr, *dst_ = nullptr, *mask8_ = nullptr;
};

struct Named {
    CpuTransformKind kind;
    bool push;
    const char* name;
};
const Named kKinds[] = {
    {CpuTransformKind::BarnDoors, false, "BarnDoors"}, {CpuTransformKind::Blinds, false, "Blinds"},
    {CpuTransformKind::Fade, false, "Fade"},           {CpuTransformKind::Inset, false, "Inset"},
    {CpuTransformKind::Iris, false, "Iris"},           {CpuTransformKind::Pixelate, false, "Pixelate"},
    {CpuTransformKind::RadialWipe, false, "RadialWipe"}, {CpuTransformKind::Slide, false, "Slide"},
    {CpuTransformKind::Glitter, false, "Glitter"},     {CpuTransformKind::Slide, true, "PushSlide"},
    {CpuTransformKind::Spiral, false, "Spiral"},       {CpuTransformKind::Stretch, false, "Stretch"},
    {CpuTransformKind::Wheel, false, "Wheel"},         {CpuTransformKind::ZigZag, false, "ZigZag"},
};

void TransformBesidePixman(benchmark::State& state) {
    InitDIBManager();
    const Named& named = kKinds[state.range(0)];
    state.SetLabel(named.name);
    const CDIBPtr a = Pattern(7), b = Pattern(13), out = MakeSurface(kWidth, kHeight), peerOut = Pattern(3);
    auto transform = MakeCpuTransform(named.kind);
    if (named.push) transform->SetProperty(L"slideStyle", L"PUSH");
    PixmanPeer peer(*b, *peerOut);
    showbench::InTurn(
        state,
        [&] {
            transform->Execute(*a, *b, 0.37f, *out);
            benchmark::ClobberMemory();
        },
        [&] { peer.Composite(); }, [] {}, "transform_ms", "pixman_ms", 1000.0);
}
BENCHMARK(TransformBesidePixman)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->Iterations(60)->UseManualTime();

// Ten Fade frames into the cache by the render thread and its helpers, until its post.
void TenFrameCacheBesideTenComposites(benchmark::State& state) {
    InitDIBManager();
    const CDIBPtr a = Pattern(7), b = Pattern(13), peerOut = Pattern(3);
    std::vector<CDIBPtr> cache;
    for (int i = 0; i < 10; ++i) cache.push_back(MakeSurface(kWidth, kHeight));
    auto transform = MakeCpuTransform(CpuTransformKind::Fade);
    ThreadLib::Event ready(ThreadLib::Event::Reset::Auto, false);
    CRenderJob job([&](uint64_t) { ready.Set(); });
    job.StartThread();
    PixmanPeer peer(*b, *peerOut);
    showbench::InTurn(
        state,
        [&] {
            job.AbortAndWaitIdle();
            job.Begin(RenderJobFrames{10, transform.get(), a.Get(), b.Get(), &cache});
            ready.Wait();
        },
        [&] {
            for (int i = 0; i < 10; ++i) peer.Composite();
        },
        [] {}, "cache_ms", "ten_composites_ms", 1000.0);
}
BENCHMARK(TenFrameCacheBesideTenComposites)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

}  // namespace
