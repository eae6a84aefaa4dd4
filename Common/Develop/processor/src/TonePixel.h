// Per-pixel steps that both tuning stages share: the hue, saturation and vibrance adjustment,
// the clipping tint, and the statistics a stage collects for the histogram panel.
#pragma once

#include "ImageLib/ColorSpace.h"
#include "ImageLib/DevelopParams.h"
#include "ImageLib/RowThreads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace develop {

struct HslAdjustment {
    bool hsl = false;            // AdvancedHSL active
    double vibrance = 0;         // 2 x Vibrance / 100
    const float* weights = nullptr;  // the vibrance weight table (positive or negative)
    const CDevelopParams* p = nullptr;
    bool Active() const { return hsl || vibrance != 0; }
};

// Channels limited to 0 .. max, adjusted in hue, saturation and brightness; grey pixels stay.
inline void AdjustHSL(int& r, int& g, int& b, int max, const HslAdjustment& a) {
    r = std::clamp(r, 0, max);
    g = std::clamp(g, 0, max);
    b = std::clamp(b, 0, max);
    const bool sixteen = max > 255;
    float h, s, l;
    if (sixteen)
        RGBToHSL16(r, g, b, &h, &s, &l);
    else
        RGBToHSL(r, g, b, &h, &s, &l);
    if (h <= -1) return;
    const double s0 = s;
    const int k = std::clamp(int(h * 255), 0, 255);
    double sat = s, hue = h;
    int shift = 0;
    if (a.hsl) {
        sat += sat * a.p->hslSaturationCurve[k] / 64.0;
        shift = a.p->hslHueCurve[k];
    }
    if (a.vibrance != 0 && a.weights) {
        const double w = a.weights[k] * a.vibrance;
        sat = a.vibrance > 0 ? sat * ((1 - s0) * w + 1) : sat + s0 * w / 2.5;
    }
    sat = std::clamp(sat, 0.0, 1.0);
    if (shift != 0) {
        hue -= shift / 256.0;
        if (hue < 0) hue += 1;
        else if (hue > 1) hue -= 1;
        hue = std::clamp(hue, 0.0, 1.0);
    }
    if (sixteen) {
        uint16_t r16, g16, b16;
        HSLToRGB16(float(hue), float(sat), l, &r16, &g16, &b16);
        r = r16, g = g16, b = b16;
    } else {
        uint8_t r8, g8, b8;
        HSLToRGB(float(hue), float(sat), l, &r8, &g8, &b8);
        r = r8, g = g8, b = b8;
    }
    if (a.hsl && a.p->hslBrightnessCurve[k] != 0) {
        const double t = a.p->hslBrightnessCurve[k] * (sixteen ? 256.0 : 1.0);
        const double e = l > 0.5 ? -2.6 * (0.6 - l) : -2.6 * (l - 0.4);
        const int add = int((1 - 0.2 * std::pow(4.8, e)) * 2 * t * s0);
        r += add, g += add, b += add;
    }
    r = std::clamp(r, 0, max);
    g = std::clamp(g, 0, max);
    b = std::clamp(b, 0, max);
}

// Bright pixels turn red and dark ones green by the share of clipped channels.
inline void TintClipped(int& r, int& g, int& b, int bright, int dark, int max) {
    if (bright > 0) {
        const double k = std::min(bright, 3) / 3.0;
        r = int((1 - k) * r + k * max), g = int((1 - k) * g), b = int((1 - k) * b);
    } else if (dark > 0) {
        const double k = std::min(dark, 3) / 3.0;
        r = int((1 - k) * r), g = int(k * max + (1 - k) * g), b = int((1 - k) * b);
    }
}

// Counters of one worker: pre-tone and final histograms (red, green, blue, luminance; 256 bins),
// the dark and bright channel counts and the number of channel values counted.
struct TuneStatistics {
    std::vector<int64_t> preTone = std::vector<int64_t>(4 * 256), final = std::vector<int64_t>(4 * 256);
    int64_t dark = 0, bright = 0, counted = 0;

    // Values of 0 .. max, brought to 8 bits.
    static void Count(std::vector<int64_t>& bins, int r, int g, int b, int shift) {
        const int y = (306 * r + 601 * g + 117 * b + 512) >> 10;
        ++bins[size_t(r >> shift)];
        ++bins[size_t(256 + (g >> shift))];
        ++bins[size_t(512 + (b >> shift))];
        ++bins[size_t(768 + std::min(y >> shift, 255))];
    }
    void Add(const TuneStatistics& o) {
        for (size_t i = 0; i < preTone.size(); ++i) preTone[i] += o.preTone[i], final[i] += o.final[i];
        dark += o.dark, bright += o.bright, counted += o.counted;
    }
};

// Runs band(from, to, counters) over the rows 0 .. rows - 1 in bands that the image library's
// row threads take as they come free: unlike a parallel-loop runtime, no thread is left spinning
// afterwards, which on a busy machine made an interactive request wait several times its work;
// and they are plain threads, so they stay parallel under ThreadSanitizer.
// Each band has its own statistics counters when `total` is given, summed into it at the end.
// The calling thread reports progress after each of its bands through P's callback, whose zero
// answer cancels; false when cancelled.
template <class Band>
bool ForEachTuneBand(int rows, const CDevelopParams& p, TuneStatistics* total, Band&& band) {
    const int bands = std::max(1, std::min(rows, 4 * ThreadBudget()));
    std::vector<TuneStatistics> counters(total ? size_t(bands) : 0);
    std::atomic<int> rowsDone{0};
    const bool finished = ForEachRow(bands, bands > 1, [&](int k, bool caller) {
        const int from = int(int64_t(rows) * k / bands), to = int(int64_t(rows) * (k + 1) / bands);
        band(from, to, total ? &counters[size_t(k)] : nullptr);
        const int done = rowsDone.fetch_add(to - from, std::memory_order_relaxed) + (to - from);
        return !caller || !p.progressFunc ||
               p.progressFunc(p.progressData,
                              int((p.progressStart + double(done) / rows * (p.progressEnd - p.progressStart)) * 100), 100);
    });
    if (finished && total)
        for (const TuneStatistics& c : counters) total->Add(c);
    return finished;
}

// Step of the statistics sampling for a W x H reference.
inline int StatisticsStep(int width, int height) {
    return std::max(1, int(std::sqrt(double(width) * height / 100000)));
}

}  // namespace develop
