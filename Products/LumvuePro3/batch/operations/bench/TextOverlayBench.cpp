// The text overlay on a 1600 × 1067 image: a shadowed, bevelled two-line caption drawn the way
// the batch filter draws it (a new renderer for the image), the same drawn again by a renderer
// that only sees the opacity change (its caches at work, as in the preview), and beside them
// ImageMagick annotating the same pixels as `convert -font DejaVu-Sans -pointsize 48 -fill white
// -stroke black -annotate +20+60` does, in process through MagickWand so that neither side pays
// for starting a program. The goals: the overlay at most half of ImageMagick's time, and the
// opacity-only drawing at least three times faster than the first.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "BatchOperations/TextOverlayRenderer.h"
#include "Develop/RegisterAllFilters.h"
#include "ImageLib/DIBManager.h"
// Last: ImageMagick's headers define macros that our names would collide with.
#include <wand/MagickWand.h>

namespace {

constexpr int kWidth = 1600, kHeight = 1067;
constexpr const char* kCaption = "Lumvue 2026\nAlong the river";

struct Setting {
    Setting() {
        InitDIBManager();
        RegisterAllFilters();
        image = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        pixels.resize(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t r = uint8_t(x * 255 / kWidth), g = uint8_t(y * 255 / kHeight), b = uint8_t((x + y) & 255);
                uint8_t* p = image->GetScanLine(image->MemoryRowOf(y)) + 3 * x;
                p[0] = b, p[1] = g, p[2] = r;
                uint8_t* q = pixels.data() + (size_t(y) * kWidth + x) * 3;
                q[0] = r, q[1] = g, q[2] = b;
            }
        record.text.strFaceName = L"DejaVu Sans";
        record.text.strText = L"Lumvue 2026\nAlong the river";
        record.text.nSize = 56;  // the cell of a 48-pixel em
        record.text.crColor = RGB(255, 255, 255);
        record.text.nAlignment = 0;
        record.text.nOpacity = 100;
        record.text.rcMargins = {6, 3, 6, 3};
        record.text.shadow = {1, 4, 4, 70, 4};
        record.text.bevel = {1, 135, 40, 15, 3};
        record.box.rcBox = {20, 14, 520, 160};
        record.nEffectMarginX = record.nEffectMarginY = 0;
    }
    CDIBPtr image;
    std::vector<uint8_t> pixels;  // the same picture as RGB bytes for ImageMagick
    TextOverlayDrawParams record;
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

void BM_TextOverlay1600(benchmark::State& state) {
    Setting& s = Shared();
    for (auto _ : state) {
        CTextOverlayRenderer renderer;
        CDIBPtr target;
        if (!renderer.Draw(s.image, target, s.record)) state.SkipWithError("the overlay was not drawn");
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_TextOverlay1600)->Unit(benchmark::kMillisecond);

void BM_TextOverlay1600_OpacityOnly(benchmark::State& state) {
    Setting& s = Shared();
    CTextOverlayRenderer renderer;
    TextOverlayDrawParams record = s.record;
    CDIBPtr target;
    renderer.Draw(s.image, target, record);
    for (auto _ : state) {
        record.text.nOpacity = record.text.nOpacity == 100 ? 60 : 100;
        if (!renderer.Draw(s.image, target, record)) state.SkipWithError("the overlay was not drawn");
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_TextOverlay1600_OpacityOnly)->Unit(benchmark::kMillisecond);

void BM_ImageMagickAnnotate1600(benchmark::State& state) {
    Setting& s = Shared();
    MagickWandGenesis();
    MagickWand* source = NewMagickWand();
    MagickConstituteImage(source, kWidth, kHeight, "RGB", CharPixel, s.pixels.data());
    DrawingWand* draw = NewDrawingWand();
    PixelWand* white = NewPixelWand();
    PixelWand* black = NewPixelWand();
    PixelSetColor(white, "white");
    PixelSetColor(black, "black");
    DrawSetFont(draw, "DejaVu-Sans");
    DrawSetFontSize(draw, 48);
    DrawSetFillColor(draw, white);
    DrawSetStrokeColor(draw, black);
    for (auto _ : state) {
        // A copy of the picture each time, as the overlay draws onto a copy.
        MagickWand* target = CloneMagickWand(source);
        if (MagickAnnotateImage(target, draw, 20, 60, 0, kCaption) == MagickFalse)
            state.SkipWithError("ImageMagick did not annotate");
        benchmark::DoNotOptimize(target);
        DestroyMagickWand(target);
    }
    DestroyPixelWand(black);
    DestroyPixelWand(white);
    DestroyDrawingWand(draw);
    DestroyMagickWand(source);
}
BENCHMARK(BM_ImageMagickAnnotate1600)->Unit(benchmark::kMillisecond);

}  // namespace
