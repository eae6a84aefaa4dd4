/*
 * Changes 24-bit images one pixel at a time, without looking at neighbours: inversion by
 * brightness, black and white, fewer tone levels, and random noise. Each RunBasic hands its
 * routine and parameter type to RunWithParams. Three routines pass a small per-pixel function to
 * ForEachPixel24, while AddNoise has its own loop because it needs a fresh random state for each
 * row. The routines return 0 for unsuitable images or on cancelling, and a cancelled run leaves
 * the rows already written in the destination.
 */
#include "Effects/PointEffects.h"

#include "Effects/EffectFrame.h"
#include "Effects/EffectRandom.h"
#include "Effects/RawImage.h"

#include "RunWithParams.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Runs `pixel` (source bgr, destination bgr) over the rows to compute of a 24-bit pair; 0 when
// the pair is not two 24-bit images of one size or the progress callback cancels.
template <class Pixel>
int ForEachPixel24(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                   const CFilterParams& p, Pixel pixel) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 24 || d.bits != 24 || !d.SameSize(s))
        return 0;
    // Only the rows in this range are written; the others keep what the destination held.
    const RowRange rows = RowsToCompute(p, s.height);
    for (int y = rows.first; y < rows.end; ++y) {
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        for (int x = 0; x < s.width; ++x)
            pixel(in + 3 * x, out + 3 * x);
        if (!ReportRow(p, y, s.height))
            return 0;
    }
    return 1;
}

// Plain mean of the channels, rounded down: (10, 10, 12) gives 32 / 3 = 10.
int Brightness(const uint8_t* bgr) { return (bgr[0] + bgr[1] + bgr[2]) / 3; }

}  // namespace

// Clamping to at least 2 levels keeps n - 1 from being 0. For 4 levels e is 64 and s about 85.3;
// the bands start at 0, 65, 131 and 197 and hold 0, 86, 174 and 255.
std::array<uint8_t, 256> PosterizeTable(int levels) {
    const int n = std::clamp(levels, 2, 255);
    const float e = 256.0f / float(n), s = 256.0f / float(n - 1);
    std::array<uint8_t, 256> table{};
    int count = 0, previous = 0;
    for (int v = 0; v < 256; ++v) {
        // The strict comparison, and the restart at 0 without counting the current value, make a
        // band a little longer than e.
        if (float(count) > e) {
            previous = std::clamp(int(s * (float(v) / e)), 0, 255);
            count = 0;
        } else {
            ++count;
        }
        table[size_t(v)] = uint8_t(previous);
    }
    return table;
}

int CSolarize::Solarize(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                        const CSolarizeParams& p) {
    const int level = std::clamp(p.threshold, 0, 255);
    const bool above = p.value2 != 0;
    return ForEachPixel24(dh, db, sh, sb, p, [&](const uint8_t* in, uint8_t* out) {
        const int m = Brightness(in);
        // A mean equal to the level is not inverted in either mode. With level 128 and `above`
        // set, a grey of 200 becomes 55.
        const bool invert = above ? m > level : m < level;
        for (int c = 0; c < 3; ++c)
            out[c] = invert ? uint8_t(255 - in[c]) : in[c];
    });
}

int CThreshold::Threshold(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                          const CThresholdParams& p) {
    // The threshold is not clamped: a negative one turns all pixels white, 255 or more turns all
    // black.
    return ForEachPixel24(dh, db, sh, sb, p, [&](const uint8_t* in, uint8_t* out) {
        out[0] = out[1] = out[2] = Brightness(in) > p.threshold ? 255 : 0;
    });
}

int CPosterize::Posterize(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                          const CPosterizeParams& p) {
    const std::array<uint8_t, 256> table = PosterizeTable(p.levels);
    return ForEachPixel24(dh, db, sh, sb, p, [&](const uint8_t* in, uint8_t* out) {
        for (int c = 0; c < 3; ++c)
            out[c] = table[in[c]];
    });
}

int CAddNoise::AddNoise(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                        const CAddNoiseParams& p) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || s.bits != 24 || d.bits != 24 || !d.SameSize(s))
        return 0;
    const int seed = std::clamp(p.seed, 1, 999);
    const int amount = std::clamp(p.amount, 1, 1000);
    const int intensity = std::clamp(p.value2, 1, 255);
    // Tint ranges per channel in blue, green, red order; 0 counts as 1.
    const int tint[3] = {std::max(1, int(GetBValue(p.tint))), std::max(1, int(GetGValue(p.tint))),
                         std::max(1, int(GetRValue(p.tint)))};
    const int reference[3] = {GetBValue(p.reference), GetGValue(p.reference), GetRValue(p.reference)};
    const RowRange rows = RowsToCompute(p, s.height);
    for (int y = rows.first; y < rows.end; ++y) {
        // Seeds 1..999, so (seed, row) never meets another pair.
        win::CrtRandomState random(uint32_t(seed) + 1000u * uint32_t(y));
        // Taking intensity off the draw lets the noise darken as well as brighten. The state is
        // seeded from the row number, so a row's noise does not depend on which rows were computed
        // before it.
        auto noise = [&] { return RandomUpTo(random.Next(), 2 * intensity) - intensity; };
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        for (int x = 0; x < s.width; ++x, in += 3, out += 3) {
            int weight = 0;
            // The further a pixel is from the reference colour, the less likely it is to get
            // noise: 10 off in each channel adds 90.
            if (p.value4)
                for (int c = 0; c < 3; ++c)
                    weight += 3 * std::abs(reference[c] - in[c]);
            // A random number of 16000 gives 500. At amount 500 the pixel is then changed with
            // weight 0 but kept with weight 90. This draw happens for kept pixels too, so moving
            // it would change the whole pattern.
            if (random.Next() / 32 + weight > amount) {
                std::copy_n(in, 3, out);
                continue;
            }
            int delta[3];
            // One draw shared by the channels gives grey noise, and the tint is not applied.
            if (p.value5) {
                delta[0] = delta[1] = delta[2] = noise();
            } else {
                // Drawn in red, green, blue order.
                delta[2] = noise(), delta[1] = noise(), delta[0] = noise();
                if (p.value3)
                    for (int c : {2, 1, 0})
                        delta[c] += RandomUpTo(random.Next(), tint[c]);
            }
            // Clamping comes before the narrowing: 250 + 20 gives 255, where a bare cast would
            // wrap to 14.
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(std::clamp(in[c] + delta[c], 0, 255));
        }
        if (!ReportRow(p, y, s.height))
            return 0;
    }
    return 1;
}

CDIBPtr CSolarize::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    // A named local, so that it lasts until the run has returned.
    SourceScope scope(*this, source);
    return RunWithParams<CSolarizeParams>(source, params, &Solarize);
}

CDIBPtr CThreshold::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CThresholdParams>(source, params, &Threshold);
}

CDIBPtr CPosterize::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CPosterizeParams>(source, params, &Posterize);
}

CDIBPtr CAddNoise::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CAddNoiseParams>(source, params, &AddNoise);
}
