#include "EditEngines/Vibrance.h"

#include "Effects/Parallel.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/DIBManager.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kHueSteps = 256;

// Stands in for a table the caller left unset: no change for that property.
constexpr int32_t kNoChange[kHueSteps] = {};

const int32_t* OrNoChange(const int32_t* table) { return table ? table : kNoChange; }

// What the tables and the vibrance do to one pixel; read-only during the loop.
struct Adjustment {
    const int32_t* saturation;
    const int32_t* hueShift;
    const int32_t* lightness;
    const float* weights;  // the vibrance damping for the sign of t
    int amount;
    double t;
    int maximum;
    // The falloff f of every lightness the source's channels can give, (max + min) / (2 x maximum):
    // one power per level instead of one per pixel.
    const double* falloff;
};

double Falloff(double lightness) {
    const double lm = lightness <= 0.5 ? lightness : 1.0 - lightness;
    return 1 - 0.2 * std::pow(4.8, -2.6 * (lm - 0.4));
}

std::vector<double> FalloffTable(int maximum) {
    const int levels = 2 * maximum;
    std::vector<double> table(size_t(levels) + 1);
    // The lightness exactly as the HSL conversion gives it, a float.
    for (int sum = 0; sum <= levels; ++sum) table[size_t(sum)] = Falloff(float(float(sum) / float(levels)));
    return table;
}

// The hue, saturation and lightness that the tables and the vibrance give the triple of hue step k.
void AdjustedHsl(const Adjustment& a, int k, float hue, float saturation, float* outHue, float* outSaturation) {
    const double h = hue, s = saturation;
    const double s1 = s + (a.saturation[k] * 0.015625) * s;
    double s2 = s1;
    if (a.amount != 0) {
        double i = a.weights[k] * a.t;
        if (a.t > 0) {
            i = (1 - s) * i;
            s2 = s1 * (1 + i);
        } else {
            s2 = s * (i / 2.5) + s1;
        }
    }
    s2 = std::clamp(s2, 0.0, 1.0);
    double h2 = h - (a.hueShift[k] * 0.5) * 0.0078125;
    if (h2 < 0)
        h2 += 1;
    else if (h2 > 1)
        h2 -= 1;
    *outHue = float(std::clamp(h2, 0.0, 1.0));
    *outSaturation = float(s2);
}

// The lightness change of a pixel of hue step k: near black and white it falls off (f reaches
// about -0.02 at the ends), and a pixel without saturation gets none.
int LightnessStep(const Adjustment& a, int k, float saturation, float lightness) {
    double g = a.lightness[k];
    if (a.maximum > 255)
        g *= 256;
    g *= 2;
    // A lightness that is not one of the levels (never from the conversion) gets its own power.
    const int levels = 2 * a.maximum;
    const int sum = int(std::lround(double(lightness) * levels));
    const double f = sum >= 0 && sum <= levels && float(float(sum) / float(levels)) == lightness
                         ? a.falloff[size_t(sum)]
                         : Falloff(lightness);
    return int(f * g * double(saturation));
}

// The pixel loop of one depth: `Sample` is uint8_t (blue, green, red bytes) or uint16_t (red,
// green, blue and a fourth word, which is copied from the source).
template <class Sample>
bool AdjustPixels(const CDIBPtr& source, const CDIBPtr& result, const float* hsl, const Adjustment& a,
                  PixelProgressFunc progress, void* context) {
    constexpr bool kDeep = sizeof(Sample) == 2;
    constexpr int kStep = kDeep ? 4 : 3;
    constexpr int kR = kDeep ? 0 : 2, kG = 1, kB = kDeep ? 2 : 0;
    const int width = source->GetWidth(), height = source->GetHeight();
    // Set by the thread that reports (number 0) when the caller cancels; every thread reads it
    // before a row.
    std::atomic<int> cancelled{0};
    std::atomic<int> done{0};
#pragma omp parallel for schedule(static) if (WorthParallel(int64_t(width) * height, 1 << 14))
    for (int y = 0; y < height; ++y) {
        if (cancelled.load(std::memory_order_relaxed))
            continue;
        const auto* in = reinterpret_cast<const Sample*>(source->GetScanLine(y));
        auto* out = reinterpret_cast<Sample*>(result->GetScanLine(y));
        const float* t = hsl + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x, in += kStep, out += kStep, t += 3) {
            const float hue = t[0], saturation = t[1], lightness = t[2];
            Sample rgb[3];
            if (kDeep)
                out[3] = in[3];
            if (hue <= -1.0f) {
                // No hue to adjust: the grey the triple describes.
                if constexpr (kDeep)
                    HSLToRGB16(hue, saturation, lightness, &rgb[0], &rgb[1], &rgb[2]);
                else
                    HSLToRGB(hue, saturation, lightness, &rgb[0], &rgb[1], &rgb[2]);
                out[kR] = rgb[0], out[kG] = rgb[1], out[kB] = rgb[2];
                continue;
            }
            const int k = std::clamp(int(hue * 255), 0, kHueSteps - 1);
            if (a.saturation[k] == 0 && a.hueShift[k] == 0 && a.amount == 0) {
                rgb[0] = in[kR], rgb[1] = in[kG], rgb[2] = in[kB];
            } else {
                float h2, s2;
                AdjustedHsl(a, k, hue, saturation, &h2, &s2);
                if constexpr (kDeep)
                    HSLToRGB16(h2, s2, lightness, &rgb[0], &rgb[1], &rgb[2]);
                else
                    HSLToRGB(h2, s2, lightness, &rgb[0], &rgb[1], &rgb[2]);
            }
            const int d = a.lightness[k] == 0 ? 0 : LightnessStep(a, k, saturation, lightness);
            out[kR] = Sample(std::clamp(rgb[0] + d, 0, a.maximum));
            out[kG] = Sample(std::clamp(rgb[1] + d, 0, a.maximum));
            out[kB] = Sample(std::clamp(rgb[2] + d, 0, a.maximum));
        }
        const int rows = done.fetch_add(1, std::memory_order_relaxed) + 1;
        if (progress && omp_get_thread_num() == 0 && !progress(context, rows, height))
            cancelled.store(1, std::memory_order_relaxed);
    }
    return cancelled.load(std::memory_order_relaxed) == 0;
}

}  // namespace

CVibrance::~CVibrance() = default;

bool CVibrance::AdjustHueRanges(const CDIBPtr& source, const CDIBPtr& result, const CVibranceParams& params) {
    if (source.IsNull() || result.IsNull() || !source->GetBitmapInfo() || !result->GetBitmapInfo() ||
        !source->GetBits() || !result->GetBits())
        return false;
    const int bitCount = source->GetBitCount();
    if ((bitCount != 24 && bitCount != 64) || result->GetBitCount() != bitCount ||
        result->GetWidth() != source->GetWidth() || result->GetHeight() != source->GetHeight())
        return false;
    SourceScope scope(*this, source);
    const int amount = std::clamp(params.amount, -100, 100);
    const double t = 2.0 * (float(amount) / 100.0f);
    const float* hsl = GetHslTable(params.progressFunc, params.progressData);
    if (!hsl)
        return false;
    if (!m_weights.Update(params.skinRange, params.lipRange, params.skinStrength, params.lipStrength, kHueSteps))
        return false;
    const int maximum = bitCount == 64 ? 65535 : 255;
    std::vector<double> falloff;
    try {
        falloff = FalloffTable(maximum);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const Adjustment adjustment{OrNoChange(params.saturationByHue),
                                OrNoChange(params.hueShiftByHue),
                                OrNoChange(params.lightnessByHue),
                                t >= 0 ? m_weights.Positive() : m_weights.Negative(),
                                amount,
                                t,
                                maximum,
                                falloff.data()};
    return bitCount == 64
               ? AdjustPixels<uint16_t>(source, result, hsl, adjustment, params.progressFunc, params.progressData)
               : AdjustPixels<uint8_t>(source, result, hsl, adjustment, params.progressFunc, params.progressData);
}

CDIBPtr CVibrance::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CVibranceParams*>(&params);
    if (!p || source.IsNull() || !source->GetBits())
        return {};
    const int bitCount = source->GetBitCount();
    if (bitCount != 24 && bitCount != 64)
        return {};
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    CDIBPtr result = manager->CreateDIB(source->GetWidth(), source->IsTopDown() ? -source->GetHeight() : source->GetHeight(),
                                        bitCount, source->GetNumColors(), source->GetPalette());
    if (result.IsNull() || !AdjustHueRanges(source, result, *p))
        return {};
    return result;
}
