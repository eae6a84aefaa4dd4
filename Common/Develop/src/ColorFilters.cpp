/*
 * Computes three point filters on 24-bit and 64-bit images: a mix of the channels to grey, a
 * saturation change and the removal of a colour cast. Each RunBasic opens a SourceScope and calls
 * RunPoint, which checks the parameter record and the depth and hands a matching pixel routine to
 * RunPixelRoutine. The routines work row by row and return 0 when the images do not fit or
 * ReportRow asks to stop. Only the mixer passes on a destination carried by the record.
 */
#include "Develop/ColorFilters.h"

#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Source and destination of one size and the expected depth.
bool OpenPair(const BITMAPINFOHEADER* dh, const uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
              int bits, RawImage& d, RawImage& s) {
    return d.Set(dh, db) && s.Set(sh, sb) && s.bits == bits && d.bits == bits && d.SameSize(s);
}

// Rows to compute: the band when the record carries a destination, else all of them.
RowRange Band(const CFilterParams& p, int height) { return RowsToCompute(p, height); }

// Integer from a double that may lie outside int's range (weights come from preset files).
int64_t Trunc(double v) { return int64_t(std::clamp(v, -1e15, 1e15)); }

// Weights are percentages and need not add up to 100. For an 8-bit pixel with red 100 and green
// 200, weights 50, 50, 0 and constant 10, the sum is 150.5, cut to 150, and the grey is 160.
template <class T>
int Mix(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
        const CChannelMixerParams& p) {
    constexpr bool deep = sizeof(T) == 2;
    RawImage d, s;
    if (!OpenPair(dh, db, sh, sb, deep ? 64 : 24, d, s))
        return 0;
    const double wr = p.red / 100.0, wg = p.green / 100.0, wb = p.blue / 100.0;
    const int64_t limit = deep ? 65535 : 255;
    // The constant is given in 8-bit levels, so 10 becomes 2560 for 16-bit channels.
    const int64_t k = deep ? int64_t(p.constant) * 256 : p.constant;
    const RowRange rows = Band(p, s.height);
    for (int y = rows.first; y < rows.end; ++y) {
        const T* in = reinterpret_cast<const T*>(s.Row(y));
        T* out = reinterpret_cast<T*>(d.Row(y));
        for (int x = 0; x < s.width; ++x) {
            int64_t v;
            if (deep) {
                const T* q = in + 4 * x;
                // Words run red, green, blue here but bytes run blue, green, red below, so the
                // weights pair with opposite indexes.
                v = Trunc(0.5 + q[0] * wr + q[1] * wg + q[2] * wb) + k;
            } else {
                const T* q = in + 3 * x;
                v = Trunc(0.5 + q[2] * wr + q[1] * wg + q[0] * wb) + k;
            }
            // Weights can be negative or large, so the sum is limited before the cast, which would
            // otherwise wrap.
            const T c = T(std::clamp<int64_t>(v, 0, limit));
            T* o = out + (deep ? 4 : 3) * x;
            o[0] = o[1] = o[2] = c;
        }
        // A stop leaves the rows above already written.
        if (!ReportRow(p, y, s.height))
            return 0;
    }
    return 1;
}

// Moves each channel away from or towards the pixel's grey value: result = grey * (1 - g) +
// channel * g.
template <class T>
int Saturate(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
             const CSaturationParams& p) {
    constexpr bool deep = sizeof(T) == 2;
    RawImage d, s;
    if (!OpenPair(dh, db, sh, sb, deep ? 64 : 24, d, s))
        return 0;
    // Amount 0 gives g = 1, which zeroes the grey weights and returns the source values. Amount
    // -100 gives g = 0 and leaves pure grey.
    const double g = (double(p.amount) + 100) / 100;
    // Grey weights green 156, red 21, blue 79 of 256, as they stand: looks saved with this filter
    // were made with them, so they are kept although red and blue seem swapped.
    const int64_t wg = Trunc((1 - g) * 156), wr = Trunc((1 - g) * 21), wb = Trunc((1 - g) * 79);
    const int64_t limit = deep ? 65535 : 255;
    const RowRange rows = Band(p, s.height);
    for (int y = rows.first; y < rows.end; ++y) {
        const T* in = reinterpret_cast<const T*>(s.Row(y));
        T* out = reinterpret_cast<T*>(d.Row(y));
        for (int x = 0; x < s.width; ++x) {
            const T* q = in + (deep ? 4 : 3) * x;
            T* o = out + (deep ? 4 : 3) * x;
            const int R = deep ? q[0] : q[2], G = q[1], B = deep ? q[2] : q[0];
            // The shift divides by the weights' base of 256. For R 200, G 100, B 50 at amount 100,
            // g is 2 and the weighted sum is -23750, so base is -93, and the channels become 307
            // limited to 255, 107 and 7.
            const int64_t base = (G * wg + R * wr + B * wb) >> 8;
            for (int c = 0; c < 3; ++c)
                o[c] = T(std::clamp<int64_t>(Trunc(double(base) + g * q[c]), 0, limit));
        }
        if (!ReportRow(p, y, s.height))
            return 0;
    }
    return 1;
}

// The run frame of the three filters: band mode when the record carries a destination.
template <class Params, class R8, class R16>
CDIBPtr RunPoint(const CDIBPtr& source, const CFilterParams& params, bool bandMode, R8 r8, R16 r16) {
    // A record of another filter's type yields an empty result, not a misread one.
    const auto* p = dynamic_cast<const Params*>(&params);
    if (!p || source.IsNull())
        return {};
    const int bits = source->GetBitCount();
    if (bits != 24 && bits != 64)
        return {};
    // One lambda serves both depths, so RunPixelRoutine need not know which routine runs.
    auto routine = [&](BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb) {
        return bits == 24 ? r8(dh, db, sh, sb, *p) : r16(dh, db, sh, sb, *p);
    };
    if (bandMode)
        return RunPixelRoutine(source, *p, routine);
    // Always a new image: a destination in the record is not this filter's.
    Params own(*p);
    // Released on a copy, because the caller's record is const and must keep its destination.
    own.destination.Release();
    return RunPixelRoutine(source, own, routine);
}

}  // namespace

int CChannelMixer::Mix8(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                        const CChannelMixerParams& p) {
    return Mix<uint8_t>(dh, db, sh, sb, p);
}

int CChannelMixer::Mix16(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                         const CChannelMixerParams& p) {
    return Mix<uint16_t>(dh, db, sh, sb, p);
}

CDIBPtr CChannelMixer::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    // The scope needs a name: an unnamed temporary would end before RunPoint starts.
    SourceScope scope(*this, source);
    return RunPoint<CChannelMixerParams>(source, params, true, &Mix8, &Mix16);
}

int CSaturation::Saturate8(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                           const CSaturationParams& p) {
    return Saturate<uint8_t>(dh, db, sh, sb, p);
}

int CSaturation::Saturate16(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                            const CSaturationParams& p) {
    return Saturate<uint16_t>(dh, db, sh, sb, p);
}

CDIBPtr CSaturation::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunPoint<CSaturationParams>(source, params, false, &Saturate8, &Saturate16);
}

// Divides each channel by the gain the reference colour has over its own luminance, so at full
// strength the reference itself turns about grey. It handles both depths.
int CColorCast::Apply(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                      const CColorCastParams& p) {
    RawImage d, s;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || !d.SameSize(s) || d.bits != s.bits || (s.bits != 24 && s.bits != 64))
        return 0;
    const bool deep = s.bits == 64;
    // Luminance in integers: the weights add up to 1024, which the shift divides out. A black
    // reference would give 0, and L is a divisor below.
    int L = (601 * p.green + 117 * p.blue + 306 * p.red) >> 10;
    if (L == 0)
        L = 1;
    const double strength = p.strength / 100.0;
    const int n = deep ? 65536 : 256;
    // The result depends on channel and level alone, so each level is divided once here and pixels
    // only look it up.
    std::vector<uint16_t> tables[3];  // red, green, blue
    const int reference[3] = {p.red, p.green, p.blue};
    for (int c = 0; c < 3; ++c) {
        // Reference (200, 100, 100) has L 129. At strength 100 the red gain is 1.55 and takes 255
        // to 164, while the green gain 0.775 takes 150 to 193. Strength 0 makes every gain 1.
        const double gain = 1 + strength * (double(reference[c]) / L - 1);
        tables[c].resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            // A gain of 0 or below sends every level to the nearer end of the range.
            const double v = gain > 0 ? i / gain : (i == 0 ? 0.0 : gain == 0 ? double(n) : -1.0);
            // Fractions are cut, not rounded, and gains below 1 can push a level past the top,
            // hence the limit.
            tables[c][size_t(i)] = uint16_t(std::clamp<double>(std::trunc(v), 0, n - 1));
        }
    }
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* in = s.Row(y);
        uint8_t* out = d.Row(y);
        // Tables are stored red first, so 64-bit words use them in order and 24-bit bytes in
        // reverse. The fourth word is copied.
        if (deep) {
            const uint16_t* q = reinterpret_cast<const uint16_t*>(in);
            uint16_t* o = reinterpret_cast<uint16_t*>(out);
            for (int x = 0; x < s.width; ++x, q += 4, o += 4)
                o[0] = tables[0][q[0]], o[1] = tables[1][q[1]], o[2] = tables[2][q[2]], o[3] = q[3];
        } else {
            for (int x = 0; x < s.width; ++x, in += 3, out += 3)
                out[0] = uint8_t(tables[2][in[0]]), out[1] = uint8_t(tables[1][in[1]]),
                out[2] = uint8_t(tables[0][in[2]]);
        }
        if (!ReportRow(p, y, s.height))
            return 0;
    }
    return 1;
}

CDIBPtr CColorCast::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    // Apply is passed twice because it tells the depths apart itself.
    return RunPoint<CColorCastParams>(source, params, false, &Apply, &Apply);
}
