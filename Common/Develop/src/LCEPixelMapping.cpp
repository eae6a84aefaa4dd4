// The second stage of local contrast enhancement: every pixel through the brightening curve at
// its max level and the darkening curve at its min level.
#include "Develop/LocalContrastEnhancement.h"

#include "Effects/Parallel.h"
#include "Effects/RawImage.h"
#include "Foundation/DeltaTimer.h"
#include "LCEProgress.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// Brightening in a perceptual domain where level x stands for 50^(x^3): F[k][i] =
// 255 cbrt(ln(49 A[k]^3 g + 1) / ln 50) with g = (50^(x^3) - 1) / 49. Worked in doubles through
// expm1 and log1p and stored as floats: in single precision the logarithm of values near 1 loses
// the low levels (a 16-bit sample of 1784 came back as 1783 under an identity curve).
std::vector<float> CLocalContrastEnhancement::BuildGainTable(const double* curve, bool sixteenBit) {
    std::vector<float> table(65536);
    double p[256];
    // This factor depends only on k, so it is worked out once per curve entry and not for each of
    // the 65536 cells.
    for (int k = 0; k < 256; ++k)
        p[k] = 49 * curve[k] * curve[k] * curve[k];
    const double ln50 = std::log(50.0);
#pragma omp parallel for schedule(static)
    // Each i writes only its own column of the table, so the threads share no cell.
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        // g runs from 0 at i = 0 to 1 at i = 255. There a curve value of 1 gives log1p(49) / ln50
        // = 1, so 255 stays 255.
        const double g = std::expm1(x * x * x * ln50) / 49;
        for (int k = 0; k < 256; ++k) {
            double f = 255 * std::cbrt(std::log1p(p[k] * g) / ln50);
            // The 16-bit table holds a factor and not a result: ApplyFilter multiplies the whole
            // sample by the entry for its high byte, which keeps the low byte's detail. Index 0 is
            // left out because it would divide by zero.
            if (sixteenBit && i >= 1)
                f /= i;
            table[size_t(k) * 256 + size_t(i)] = float(f);
        }
    }
    // Bin 0 of the 16-bit gains would send every sample below 256 to black; it takes the gain of
    // bin 1, so identity curves leave 16-bit values unchanged.
    if (sixteenBit)
        for (int k = 0; k < 256; ++k)
            table[size_t(k) * 256] = table[size_t(k) * 256 + 1];
    return table;
}

namespace {

// Lookup data filled before the parallel loop and only read inside it, so the threads need no
// locking. An empty vector means that its step is switched off.
struct Tables {
    int max = 255;
    // Darkening offsets by min level: t1 is the whole offset, t2 the share that is subtracted from
    // a colour channel and t3 the share applied by scaling. t1 = t2 + t3 holds for any amount.
    double t1[256], t2[256], t3[256];
    bool darkening = false;
    std::vector<uint16_t> log, contrast, tone;
    std::vector<float> gain;
};

// Rounds a channel; counts it as clipped low or high.
inline int Round(double x, int max, bool& low, bool& high) {
    // The result always lies in 0..max, so it can index the tables of max + 1 entries. With max
    // 255, 254.6 becomes 255 without counting as clipped, while 255.5 does count. The flags are
    // only set, never cleared, so one flag can gather several channels.
    if (x <= -0.5) {
        low = true;
        return 0;
    }
    if (x >= max + 0.5) {
        high = true;
        return max;
    }
    return int(x + 0.5);
}

}  // namespace

// Maps the part of the source inside rect to an output of exactly that size and the same bit
// depth. The min and max images, and for colour the luminance, must already exist at the full
// source size. Returns 0 if a check fails or the run is cancelled. In the linear path a pixel
// becomes v * A * B - max * (B - 1), which keeps white in place: with A = 1 and B = 1.25, 255
// stays 255 and 51 drops to 0.
int CLocalContrastEnhancement::ApplyFilter(BITMAPINFOHEADER* outHeader, uint8_t* outBits,
                                           const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                                           const double* A, const double* B, int amount, int logTone, int sineTone,
                                           int scaleDarkening, int useGainTable, int logCurveStrength,
                                           int contrastStrength, int showClipping, const RECT& rect,
                                           FilterProgressFunc progress, void* context) {
    DeltaTimer timer(L"CLocalContrastEnhancement::ApplyFilter");
    RawImage out, in;
    if (!A || !B || !out.Set(outHeader, outBits) || !in.Set(sourceHeader, sourceBits))
        return 0;
    if ((in.bits != 8 && in.bits != 16 && in.bits != 24 && in.bits != 64) || out.bits != in.bits)
        return 0;
    const bool colour = in.bits == 24 || in.bits == 64;
    RawImage mins, maxs, lum;
    if (m_minImage.IsNull() || m_maxImage.IsNull() ||
        !mins.Set(&m_minImage->GetBitmapInfo()->bmiHeader, m_minImage->GetBits()) ||
        !maxs.Set(&m_maxImage->GetBitmapInfo()->bmiHeader, m_maxImage->GetBits()) || !mins.SameSize(in) ||
        !maxs.SameSize(in))
        return 0;
    if (colour && (m_luminance.IsNull() || !lum.Set(&m_luminance->GetBitmapInfo()->bmiHeader, m_luminance->GetBits()) ||
                   !lum.SameSize(in)))
        return 0;
    if (rect.left < 0 || rect.top < 0 || rect.right > in.width || rect.bottom > in.height ||
        out.width != rect.right - rect.left || out.height != rect.bottom - rect.top)
        return 0;
    // Cleared only after the checks, so a refused call leaves the counts of the previous run in
    // place.
    std::fill(std::begin(m_outputHistogram), std::end(m_outputHistogram), 0u);
    if (in.bits == 8) {
        RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(outHeader) + outHeader->biSize);
        // Only the entries the header holds.
        for (int i = 0; i < std::min(GetHeaderNumColors(outHeader), 256); ++i)
            palette[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }

    Tables t;
    t.max = in.bits == 8 || in.bits == 24 ? 255 : 65535;
    const int max = t.max;
    const double m = amount / 100.0;
    for (int k = 0; k < 256; ++k) {
        // For 8 bits per channel, B = 1.2 and amount 50 give t1 = 51 and 25.5 each for t2 and t3.
        t.t1[k] = max * (B[k] - 1);
        t.t2[k] = m * t.t1[k];
        t.t3[k] = t.t1[k] - m * t.t1[k];
        t.darkening = t.darkening || B[k] > 1.0;
    }
    const int logStrength = std::clamp(logCurveStrength, 0, 100);
    // Strength 0 has to skip this step: k would be 1 and log(k) a zero divisor. Strength 50 gives
    // k = 6.
    if (logStrength > 0) {
        const double s = logStrength / 100.0, k = 1 + 20 * s * s;
        t.log.resize(size_t(max) + 1);
        for (int i = 0; i <= max; ++i)
            t.log[size_t(i)] = uint16_t(std::trunc(max * std::log(1 + i * (k - 1) / max) / std::log(k)));
    }
    if (contrastStrength != 0) {
        const double c = contrastStrength / 100.0, h = max / 2.0;
        t.contrast.resize(size_t(max) + 1);
        for (int i = 0; i <= max; ++i) {
            // Blends the identity with a sine S-curve that keeps 0, the middle and max in place.
            // At strength 100 an 8-bit 64 becomes 38. A negative strength flattens instead, and
            // the clamp keeps large strengths inside the table's range.
            const double v = std::trunc(i + c * (h * (1 + std::sin(std::numbers::pi * (i - h) / max)) - i) + 0.5);
            t.contrast[size_t(i)] = uint16_t(std::clamp(v, 0.0, double(max)));
        }
    }
    // The gain table takes precedence: with it on, logTone and sineTone have no effect.
    if (useGainTable)
        t.gain = BuildGainTable(A, max == 65535);
    else if (logTone || sineTone) {
        t.tone.resize(size_t(max) + 1);
        for (int i = 0; i <= max; ++i) {
            const double x = double(i) / max;
            double y = logTone ? std::log(1 + 7 * x) / std::log(8.0) : x;
            // Moves y halfway towards a sine S-curve, on top of the log curve if both tones are
            // on.
            if (sineTone)
                y += 0.5 * (0.5 * (1 + std::sin(std::numbers::pi * (y - 0.5))) - y);
            t.tone[size_t(i)] = uint16_t(std::trunc(max * y + 0.5));
        }
    }

    const int rows = out.height;
    ThrottledProgress report(progress, context, rows);
    const int threads = std::max(omp_get_max_threads(), 1);
    // Each thread counts its own output histogram; they are summed after the loop.
    std::vector<std::array<uint32_t, 256>> counts(size_t(threads), std::array<uint32_t, 256>{});
    const bool count = m_countOutput != 0;
    const bool parallel = WorthParallel(int64_t(out.width) * rows, 1 << 16);

#pragma omp parallel for schedule(dynamic, 100) if (parallel)
    for (int j = 0; j < rows; ++j) {
        // An OpenMP loop cannot be left with break, so after a cancel the remaining rows are
        // passed over one by one. Only thread 0 calls Report.
        if (report.Cancelled())
            continue;
        const int thread = omp_get_thread_num();
        if (thread == 0 && !report.Report())
            continue;
        uint32_t* histogram = counts[size_t(thread)].data();
        const int t0 = j + rect.top;  // source row from the top
        const uint8_t* src = in.TopRow(t0);
        uint8_t* dst = out.TopRow(j);
        // The min and max rows are moved to rect.left and indexed by x. The source and luminance
        // rows stay at column 0 and use sx, because their samples can be wider than a byte.
        const uint8_t* minRow = mins.TopRow(t0) + rect.left;
        const uint8_t* maxRow = maxs.TopRow(t0) + rect.left;
        const uint8_t* lumRow = colour ? lum.TopRow(t0) : nullptr;
        for (int x = 0; x < out.width; ++x) {
            const int sx = x + rect.left;
            const int M = maxRow[x], n = minRow[x];
            const double a = A[M], b = B[n], N = a * b;
            // Scaling the offset by a has the effect of darkening first and brightening the
            // result; without it the pixel is brightened first and then darkened.
            const double t1 = scaleDarkening ? a * t.t1[n] : t.t1[n];
            const double t2 = scaleDarkening ? a * t.t2[n] : t.t2[n];
            const double t3 = scaleDarkening ? a * t.t3[n] : t.t3[n];
            const float* F = t.gain.empty() ? nullptr : t.gain.data() + size_t(M) * 256;
            // The tone curve fades in with the brightening: a = 1 leaves the pixel alone, a = 1.5
            // mixes half and half, and 2 or more uses the tone value alone. Gains below 1 would
            // make the weight negative.
            const double w = std::min(a - 1, 1.0);
            // The order is tone, log, contrast. Each step yields a value in 0..max, which the next
            // one uses as an index.
            auto finish = [&](int r) {
                if (!F && !t.tone.empty())
                    r = int((1 - w) * r + w * t.tone[size_t(r)] + 0.5);
                if (!t.log.empty())
                    r = t.log[size_t(r)];
                if (!t.contrast.empty())
                    r = t.contrast[size_t(r)];
                return r;
            };
            bool low = false, high = false;
            if (in.bits == 8) {
                const int v = src[sx];
                const int r = finish(F ? Round(b * F[v] + 255 * (1 - b), max, low, high)
                                       : Round(v * N - t1, max, low, high));
                dst[x] = uint8_t(r);
                if (count)
                    ++histogram[r];
            } else if (in.bits == 16) {
                const int v = reinterpret_cast<const uint16_t*>(src)[sx];
                const int r = finish(F ? Round(b * v * F[v >> 8] + 65535 * (1 - b), max, low, high)
                                       : Round(v * N - t1, max, low, high));
                reinterpret_cast<uint16_t*>(dst)[x] = uint16_t(r);
                // Rounds to the nearest bin; the limit is needed because 65408 and above would
                // land in bin 256.
                if (count)
                    ++histogram[std::min((r + 128) >> 8, 255)];
            } else {
                const bool deep = in.bits == 64;
                int rgb[3], result[3], lows = 0;
                ReadRgb(src, sx, deep, rgb);
                const double Y = deep ? reinterpret_cast<const uint16_t*>(lumRow)[sx] : lumRow[sx];
                const double NY = N * Y;
                double counted = NY;
                for (int c = 0; c < 3; ++c) {
                    bool channelLow = false;
                    double o;
                    if (F) {
                        o = deep ? b * rgb[c] * F[rgb[c] >> 8] + 65535 * (1 - b) : b * F[rgb[c]] + 255 * (1 - b);
                    } else if (deep && amount == 100) {
                        o = N * rgb[c] - t1;
                    } else {
                        // Amount moves between two ways to brighten: 100 multiplies each channel
                        // and keeps their ratios, 0 adds the same luminance change to each and
                        // keeps their differences. With N = 1.5, Y = 100, a channel of 200 and
                        // amount 50, the result is 200 + 50 + 25 = 275.
                        o = amount >= 100 && !deep ? N * rgb[c] : rgb[c] + m * (N * rgb[c] - rgb[c]) + (1 - m) * (NY - Y);
                        const bool darken = deep ? t.t1[n] > 0 : t.darkening;
                        if (darken) {
                            // The scaling below divides by NY, so black luminance takes the plain
                            // subtraction. For a grey pixel both ways remove t1 in total: NY = 120
                            // with t2 = t3 = 20 gives 120 * 100 / 120 - 20 = 80.
                            if ((!deep && amount == 100) || NY == 0)
                                o -= t1;
                            else
                                o = o * ((deep ? std::max(NY - t3, 0.0) : NY - t3) / NY) - t2;
                            if (deep)
                                counted = NY - t.t1[n];
                        }
                    }
                    result[c] = finish(Round(o, max, channelLow, high));
                    lows += channelLow;
                }
                // Green marks a pixel whose three channels all fell below zero, red one with at
                // least one channel above max. The flags come from Round, before the tone, log and
                // contrast tables, and the colours replace the finished values.
                if (showClipping) {
                    if (lows == 3)
                        result[0] = 0, result[1] = max, result[2] = 0;
                    if (high)
                        result[0] = max, result[1] = 0, result[2] = 0;
                }
                if (deep) {
                    uint16_t* p = reinterpret_cast<uint16_t*>(dst) + 4 * x;
                    p[0] = uint16_t(result[0]), p[1] = uint16_t(result[1]), p[2] = uint16_t(result[2]), p[3] = 0;
                    if (count) {
                        // The gain-table path has no luminance result to count: bin 0, as it always has.
                        const double h = F ? 0 : std::clamp(std::trunc(counted + 0.5), 0.0, 65535.0);
                        // The clamp to 65535 keeps the bin at 255 or below.
                        ++histogram[int(h) >> 8];
                    }
                } else {
                    // The 24-bit layout stores blue first, so the channels are written in reverse;
                    // the 64-bit layout above keeps their order and zeroes the fourth word.
                    dst[3 * x] = uint8_t(result[2]), dst[3 * x + 1] = uint8_t(result[1]), dst[3 * x + 2] = uint8_t(result[0]);
                }
            }
        }
        report.RowDone();
    }
    // After a cancel the output may be partly written, and m_outputHistogram stays at zero because
    // the sums below are skipped.
    if (report.Cancelled())
        return 0;
    for (const auto& c : counts)
        for (int i = 0; i < 256; ++i)
            m_outputHistogram[i] += c[size_t(i)];
    return 1;
}
