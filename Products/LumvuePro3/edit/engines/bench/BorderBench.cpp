// The border engine's two speed goals, each beside its peer in the same run:
// - a bevelled frame on a 1600 x 1200 proxy of a 6000 x 4000 picture after a colour change (the
//   masks cached) and after a softness change (the bevel's masks built again), beside the same
//   steps on the full picture; goals 30 ms and 120 ms for the proxy steps;
// - a plain frame with a soft edge on 24 MP beside libvips (embed, Gaussian blur of the mask and
//   one composite); goal at most twice the peer;
// - the border page's preview of a 2000 x 1500 picture re-rendered after a bevel-strength move,
//   the stage caches warm, beside the same render with every cache emptied and beside
//   ImageMagick's shadow and composite of the same size and blur; goals 0.3 x the cold render
//   and 1 x ImageMagick.
#include "EditEngines/Border.h"

#include "Develop/RegisterAllFilters.h"
#include "ImageLib/DIBManager.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>
#include <wand/MagickWand.h>

#include <cstring>
#include <vector>

#include "BlurSpread.h"

namespace {

struct Setup {
    Setup() {
        InitDIBManager();
        RegisterAllFilters();
        VIPS_INIT("EditEngines_bench");
    }
};
const Setup& Once() {
    static Setup setup;
    return setup;
}

CDIBPtr Picture(int width, int height) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(x * 7 + y);
            row[3 * x + 1] = uint8_t(y * 3);
            row[3 * x + 2] = uint8_t(x ^ y);
        }
    }
    return image;
}

CBorderParams Bevel() {
    CBorderParams p;
    p.backgroundColour = RGB(90, 120, 160);
    p.marginTop = p.marginBottom = p.marginLeft = p.marginRight = 150;
    p.edgeStyle = 2;
    p.bevelWidth = 50;
    p.embossSize = 20;
    p.lightAngle = 225;
    p.distance = 0.4;
    p.referenceWidth = 6000;
    p.referenceHeight = 4000;
    return p;
}

// The engine keeping its caches after a first run of `p` on `source`; false, the run told, when
// that run failed.
bool Warm(CBorder& border, const CDIBPtr& source, const CBorderParams& p, benchmark::State& state) {
    border.SetKeepState(1);
    if (!border.Run(source, p).IsNull())
        return true;
    state.SkipWithError("the frame failed");
    return false;
}

// The argument is the picture's width: 1600 (the proxy, 1600 x 1200) or 6000 (6000 x 4000).
void RunBevel(benchmark::State& state, bool softness) {
    Once();
    const int width = int(state.range(0)), height = width == 6000 ? 4000 : width * 3 / 4;
    const CDIBPtr source = Picture(width, height);
    CBorderParams p = Bevel();
    CBorder border;
    if (!Warm(border, source, p, state))
        return;
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (softness)
            p.bevelWidth = step % 2 ? 60 : 50;
        else
            p.backgroundColour = step % 2 ? RGB(160, 120, 90) : RGB(90, 120, 160);
        benchmark::DoNotOptimize(border.Run(source, p));
    }
}

void BM_BevelAfterColourChange(benchmark::State& state) { RunBevel(state, false); }
void BM_BevelAfterSoftnessChange(benchmark::State& state) { RunBevel(state, true); }
BENCHMARK(BM_BevelAfterColourChange)->Arg(1600)->Arg(6000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BevelAfterSoftnessChange)->Arg(1600)->Arg(6000)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kWidth = 6000, kHeight = 4000;

CBorderParams SoftPlain() {
    CBorderParams p;
    p.backgroundColour = RGB(90, 120, 160);
    p.marginTop = p.marginBottom = p.marginLeft = p.marginRight = 150;
    p.edgeSoftness = 10;  // trunc(4000 x 0.2 x 10 / 50) = 160, capped by 248 / 800: 49
    p.referenceWidth = kWidth;
    p.referenceHeight = kHeight;
    return p;
}

void BM_SoftPlainFrame24MP(benchmark::State& state) {
    Once();
    const CDIBPtr source = Picture(kWidth, kHeight);
    const CBorderParams p = SoftPlain();
    for (auto _ : state) {
        CBorder border;  // cold: every mask built
        benchmark::DoNotOptimize(border.Run(source, p));
    }
}
BENCHMARK(BM_SoftPlainFrame24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame in libvips: the picture embedded in the border colour, its soft mask embedded
// and blurred with the Gaussian of the same spread, and one composite over the border.
void BM_SoftPlainFrame24MP_Vips(benchmark::State& state) {
    Once();
    const CDIBPtr source = Picture(kWidth, kHeight);
    const CBorderParams p = SoftPlain();
    const BorderMargins m = CBorder::Margins(kWidth, kHeight, p);
    const int s = CBorder::EdgeSoftness(kWidth, kHeight, p);
    const int outW = kWidth + m.left + m.right, outH = kHeight + m.top + m.bottom;
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&rgb[size_t(y) * kWidth * 3], source->GetScanLine(kHeight - 1 - y), size_t(kWidth) * 3);
    std::vector<uint8_t> rect(size_t(kWidth - 2 * s) * (kHeight - 2 * s), 255);
    const double sigma = BlurSigma(s);
    double colour[3] = {double(GetRValue(p.backgroundColour)), double(GetGValue(p.backgroundColour)),
                        double(GetBValue(p.backgroundColour))};
    double ones[3] = {1, 1, 1}, transparent[1] = {0};
    for (auto _ : state) {
        VipsImage* picture = vips_image_new_from_memory(rgb.data(), rgb.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
        VipsImage* inner = vips_image_new_from_memory(rect.data(), rect.size(), kWidth - 2 * s, kHeight - 2 * s, 1,
                                                      VIPS_FORMAT_UCHAR);
        VipsImage *framed = nullptr, *mask = nullptr, *blurred = nullptr, *alpha = nullptr, *overlay = nullptr,
                  *black = nullptr, *base = nullptr, *baseU = nullptr, *out = nullptr;
        bool ok = vips_embed(picture, &framed, m.left, m.top, outW, outH, "extend", VIPS_EXTEND_BACKGROUND,
                             "background", vips_array_double_new(colour, 3), nullptr) == 0 &&
                  vips_embed(inner, &mask, m.left + s, m.top + s, outW, outH, "extend", VIPS_EXTEND_BACKGROUND,
                             "background", vips_array_double_new(transparent, 1), nullptr) == 0 &&
                  vips_gaussblur(mask, &blurred, sigma, "precision", VIPS_PRECISION_INTEGER, nullptr) == 0 &&
                  vips_cast_uchar(blurred, &alpha, nullptr) == 0 &&
                  vips_bandjoin2(framed, alpha, &overlay, nullptr) == 0 &&
                  vips_black(&black, outW, outH, "bands", 3, nullptr) == 0 &&
                  vips_linear(black, &base, ones, colour, 3, nullptr) == 0 &&
                  vips_cast_uchar(base, &baseU, nullptr) == 0 &&
                  vips_composite2(baseU, overlay, &out, VIPS_BLEND_MODE_OVER, nullptr) == 0;
        size_t bytes = 0;
        void* pixels = ok ? vips_image_write_to_memory(out, &bytes) : nullptr;
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        for (VipsImage* image : {picture, inner, framed, mask, blurred, alpha, overlay, black, base, baseU, out})
            if (image)
                g_object_unref(image);
        if (!ok) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    }
}
BENCHMARK(BM_SoftPlainFrame24MP_Vips)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

constexpr int kPreviewWidth = 2000, kPreviewHeight = 1500;

CBorderParams PageBevel() {
    CBorderParams p = Bevel();
    p.bevelWidth = 25;
    p.embossSize = 125;
    p.referenceWidth = kPreviewWidth;
    p.referenceHeight = kPreviewHeight;
    return p;
}

// Warm: only the strength moves, so every mask comes from its cache. Cold: the caches emptied
// before each render, as a change of the source or of the margins does.
void RunSliderMove(benchmark::State& state, bool warm) {
    Once();
    const CDIBPtr source = Picture(kPreviewWidth, kPreviewHeight);
    CBorderParams p = PageBevel();
    CBorder border;
    if (!Warm(border, source, p, state))
        return;
    int step = 0;
    for (auto _ : state) {
        p.embossSize = ++step % 2 ? 130 : 125;
        if (!warm) {
            border.SetKeepState(0);
            border.SetKeepState(1);
        }
        benchmark::DoNotOptimize(border.Run(source, p));
    }
}
void BM_BorderSliderMove(benchmark::State& state) { RunSliderMove(state, true); }
void BM_BorderSliderMove_Cold(benchmark::State& state) { RunSliderMove(state, false); }
BENCHMARK(BM_BorderSliderMove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BorderSliderMove_Cold)->Unit(benchmark::kMillisecond)->UseRealTime();

// ImageMagick: the picture's shadow (ShadowImage with the bevel's blur as its sigma) and the
// picture composited over it, at the framed size.
void BM_BorderSliderMove_MagickShadow(benchmark::State& state) {
    Once();
    const CDIBPtr source = Picture(kPreviewWidth, kPreviewHeight);
    const CBorderParams p = PageBevel();
    const double sigma = CBorder::BevelWidth(kPreviewWidth, kPreviewHeight, p);
    MagickWandGenesis();
    MagickWand* picture = NewMagickWand();
    if (MagickConstituteImage(picture, kPreviewWidth, kPreviewHeight, "BGR", CharPixel, source->GetBits()) ==
        MagickFalse) {
        state.SkipWithError("ImageMagick cannot take the pixels");
        DestroyMagickWand(picture);
        return;
    }
    for (auto _ : state) {
        MagickWand* shadow = CloneMagickWand(picture);
        if (MagickShadowImage(shadow, 75, sigma, 10, 10) == MagickFalse ||
            MagickCompositeImage(shadow, picture, OverCompositeOp, 0, 0) == MagickFalse)
            state.SkipWithError("the shadow failed");
        benchmark::DoNotOptimize(shadow);
        DestroyMagickWand(shadow);
    }
    DestroyMagickWand(picture);
}
BENCHMARK(BM_BorderSliderMove_MagickShadow)->Unit(benchmark::kMillisecond)->UseRealTime();
