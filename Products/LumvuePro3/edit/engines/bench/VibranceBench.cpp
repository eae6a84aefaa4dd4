// The vibrance and hue-range engine on a 24 MP 24-bit picture with its HSL triples cached (a
// preview step that changes only the sliders), every table in use, beside libvips turning the same
// pixels to HSV, mapping the hue through a 256-entry table and back (colourspace, maplut,
// colourspace) in the same run; goal at most 1.5 x the peer.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "EditEngines/Vibrance.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <vips/vips.h>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Noise: every hue, saturation and lightness about equally often.
const CDIBPtr& Picture() {
    static const CDIBPtr picture = (InitDIBManager(), testimg::Noise(kWidth, kHeight, 24, 5));
    return picture;
}

void BM_Vibrance24MP_CachedHsl(benchmark::State& state) {
    const CDIBPtr& source = Picture();
    std::array<int32_t, 256> saturation, shift, lightness;
    for (int k = 0; k < 256; ++k) saturation[size_t(k)] = k % 32 - 16, shift[size_t(k)] = k % 9 - 4, lightness[size_t(k)] = k % 7 - 3;
    CVibranceParams params;
    params.saturationByHue = saturation.data();
    params.hueShiftByHue = shift.data();
    params.lightnessByHue = lightness.data();
    CVibrance engine;
    params.amount = 30;
    if (engine.Run(source, params).IsNull()) state.SkipWithError("no image");  // the triples, outside the timing
    int step = 0;
    for (auto _ : state) {
        params.amount = 30 + (++step % 2);  // a slider step
        const CDIBPtr result = engine.Run(source, params);
        if (result.IsNull()) state.SkipWithError("no image");
        benchmark::DoNotOptimize(result.Get());
    }
}
BENCHMARK(BM_Vibrance24MP_CachedHsl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer on the same pixels as red, green, blue bytes: HSV, the hue band through a lookup table
// of 256 entries (the other bands unchanged), and back to sRGB, written out to memory.
void BM_Vibrance24MP_VipsHsvLut(benchmark::State& state) {
    if (VIPS_INIT("EditEngines_bench")) {
        state.SkipWithError("libvips does not start");
        return;
    }
    const CDIBPtr& source = Picture();
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = source->GetScanLine(y);
        uint8_t* out = &rgb[size_t(y) * kWidth * 3];
        for (int x = 0; x < kWidth; ++x) out[3 * x] = row[3 * x + 2], out[3 * x + 1] = row[3 * x + 1], out[3 * x + 2] = row[3 * x];
    }
    std::vector<uint8_t> table(256 * 3);
    for (int i = 0; i < 256; ++i) table[size_t(3 * i)] = uint8_t((i + 3) & 255), table[size_t(3 * i + 1)] = uint8_t(i),
                                  table[size_t(3 * i + 2)] = uint8_t(i);
    for (auto _ : state) {
        VipsImage* picture = vips_image_new_from_memory(rgb.data(), rgb.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
        VipsImage* lut = vips_image_new_from_memory(table.data(), table.size(), 256, 1, 3, VIPS_FORMAT_UCHAR);
        VipsImage *hsv = nullptr, *mapped = nullptr, *back = nullptr;
        const bool ok = vips_colourspace(picture, &hsv, VIPS_INTERPRETATION_HSV, nullptr) == 0 &&
                        vips_maplut(hsv, &mapped, lut, nullptr) == 0 &&
                        vips_colourspace(mapped, &back, VIPS_INTERPRETATION_sRGB, "source_space",
                                         VIPS_INTERPRETATION_HSV, nullptr) == 0;
        size_t bytes = 0;
        void* pixels = ok ? vips_image_write_to_memory(back, &bytes) : nullptr;
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        for (VipsImage* image : {picture, lut, hsv, mapped, back})
            if (image) g_object_unref(image);
        if (!ok) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    }
}
BENCHMARK(BM_Vibrance24MP_VipsHsvLut)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
