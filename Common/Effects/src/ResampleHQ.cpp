/*
 * Resizes 24-bit and 64-bit images in up to two passes. The first pass fills the destination, with
 * a 5 x 5 cubic for enlargement and mild reduction or a wider averaging kernel for stronger
 * reduction. When the image grows, the detail pass then reads the source again and refines the
 * destination in place, so it must run second and on the same pair of images. Depth supplies the
 * sample type, weights and limits that let one template serve both depths. The lookup tables are
 * shared by all calls and built once, on first use.
 */
#include "Effects/ResampleHQ.h"

#include "Effects/RawImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr float kPiF = 3.14159265358979f;

// Written only inside ResampleHQTables. The Depth accessors read it directly, so a pass has to
// call that function before it uses them.
ResampleHQTableSet g_tables;
std::once_flag g_tablesOnce;

// Pixel traits: 24-bit pixels are three bytes scaled by 1024 in integer weights; 64-bit pixels are
// four words with float weights.
template <int Bits>
struct Depth;
template <>
struct Depth<24> {
    using Sample = uint8_t;
    static constexpr int kStep = 3, kMax = 255;
    static constexpr float kScale = 1.0f / 1048576.0f;  // two 1024-scaled weights
    // The weight is a whole number held in a float: 0.75 becomes 768. Products of two such weights
    // are therefore scaled by 1024 * 1024, which kScale undoes.
    static float Weight(float w) { return float(int32_t(0.5f + 1024.0f * w)); }
    // The index is a distance in steps of 1/256, so the table ends just below 2.89 and farther
    // taps weigh nothing.
    static float Lanczos(int index) { return index < 738 ? float(g_tables.lanczosInt[index]) : 0.0f; }
    static float Cubic(int index) { return index < 512 ? float(g_tables.cubicInt[index]) : 0.0f; }
    // Limits are written in 8-bit levels; a limit of 24 becomes 6144 for 16-bit samples.
    static constexpr float kLevel = 1.0f;  // thresholds scale
};
template <>
struct Depth<64> {
    using Sample = uint16_t;
    static constexpr int kStep = 4, kMax = 65535;
    static constexpr float kScale = 1.0f;
    static float Weight(float w) { return w; }
    static float Lanczos(int index) { return index < 738 ? g_tables.lanczos[index] : 0.0f; }
    static float Cubic(int index) { return index < 512 ? g_tables.cubic[index] : 0.0f; }
    static constexpr float kLevel = 256.0f;
};

int RoundAway(float v) { return int(v < 0 ? v - 0.5f : v + 0.5f); }

// Nonzero only for |t| < 1.5, so three neighbouring pixels suffice. For a position 0.25 past a
// pixel they get 0.03125, 0.6875 and 0.28125, which add up to 1.
float QuadraticBSpline(float t) {
    t = std::fabs(t);
    if (t < 0.5f)
        return 0.75f - t * t;
    if (t < 1.5f)
        return 0.5f * (1.5f - t) * (1.5f - t);
    return 0.0f;
}

// Mitchell-Netravali with B = 1 - 2s/3, C = s/3.
float SharpCubic(float t, float s) {
    // s moves the kernel from smooth to sharp. s = 0 is the cubic B-spline, with 2/3 at t = 0 and
    // 1/6 at t = 1; s = 1.5 is Catmull-Rom, with 1 and 0, which passes through the source pixels.
    t = std::fabs(t);
    if (t < 1.0f)
        return (0.5f + 2 * s / 3) * t * t * t - (1 + s) * t * t + (2.0f / 3 + 2 * s / 9);
    if (t < 2.0f)
        return -((1 + 4 * s / 3) / 6) * t * t * t + (1 + s) * t * t - (2 + 4 * s / 3) * t + (4.0f / 3 + 4 * s / 9);
    return 0.0f;
}

// The minimum of 8 pixels also keeps the radius limit size / 2 - 1 in ReductionMode at 3 or more.
bool Usable(const ResampleImageDesc& d, int bits) {
    return d.bits && d.bitsPerPixel == bits && d.width >= 8 && d.height >= 8 && d.stride > 0;
}

template <int Bits>
const typename Depth<Bits>::Sample* Pixel(const ResampleImageDesc& d, int row, int column) {
    // The row offset is computed in 64 bits, as row times stride can exceed an int in a large
    // image.
    return reinterpret_cast<const typename Depth<Bits>::Sample*>(d.bits + int64_t(row) * d.stride) +
           Depth<Bits>::kStep * column;
}

// Five cubic taps of one output position along an axis.
struct CubicTaps {
    int index[5];
    float weight[5];
};

template <int Bits>
CubicTaps MakeCubicTaps(float u, int size, float s) {
    // Centring on the nearest pixel needs five taps, though the kernel spans four. For u = 10.25
    // the distances from pixels 8 to 12 are 2.25, 1.25, 0.25, 0.75 and 1.75, and the first gets
    // weight 0.
    const int c = std::clamp(RoundAway(u), 0, size - 1);
    const float d0 = std::fabs(u - c), dm = std::fabs(u - (c - 1)), dp = std::fabs(u - (c + 1));
    const float dist[5] = {dm + 1, dm, d0, dp, dp + 1};
    CubicTaps t;
    for (int k = 0; k < 5; ++k) {
        // Taps beyond the border repeat the edge pixel and keep their weight, so the weights need
        // no renormalising.
        t.index[k] = std::clamp(c - 2 + k, 0, size - 1);
        t.weight[k] = Depth<Bits>::Weight(SharpCubic(dist[k], s));
    }
    return t;
}

template <int Bits>
bool CubicMode(const ResampleImageDesc& src, const ResampleImageDesc& dst, float s, PixelProgressFunc progress,
               void* context) {
    using D = Depth<Bits>;
    const float sx = float(src.width) / float(dst.width), sy = float(src.height) / float(dst.height);
    // Column taps are the same for every row, so they are computed once. The half-pixel term
    // aligns pixel centres: going from 100 to 200 columns, outputs 0 and 1 sample at -0.25 and
    // 0.25.
    std::vector<CubicTaps> columns(size_t(dst.width));
    for (int j = 0; j < dst.width; ++j)
        columns[size_t(j)] = MakeCubicTaps<Bits>(j * sx + 0.5f * (sx - 1), src.width, s);
    for (int i = 0; i < dst.height; ++i) {
        const CubicTaps rows = MakeCubicTaps<Bits>(i * sy + 0.5f * (sy - 1), src.height, s);
        auto* out = reinterpret_cast<typename D::Sample*>(dst.bits + int64_t(i) * dst.stride);
        for (int j = 0; j < dst.width; ++j, out += D::kStep) {
            const CubicTaps& cols = columns[size_t(j)];
            if constexpr (Bits == 24) {
                int64_t sum[3] = {};
                for (int y = 0; y < 5; ++y) {
                    const int64_t wy = int64_t(rows.weight[y]);
                    for (int x = 0; x < 5; ++x) {
                        const int64_t w = wy * int64_t(cols.weight[x]);
                        const uint8_t* p = Pixel<24>(src, rows.index[y], cols.index[x]);
                        sum[0] += w * p[0], sum[1] += w * p[1], sum[2] += w * p[2];
                    }
                }
                // The sharper kernels have negative weights, so a sum can fall below 0 or above
                // the maximum and must be clamped before the narrowing cast.
                for (int c = 0; c < 3; ++c)
                    out[c] = uint8_t(std::clamp<int64_t>(sum[c] / 1048576, 0, 255));
            } else {
                float sum[3] = {};
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 5; ++x) {
                        const float w = rows.weight[y] * cols.weight[x];
                        const uint16_t* p = Pixel<64>(src, rows.index[y], cols.index[x]);
                        sum[0] += w * p[0], sum[1] += w * p[1], sum[2] += w * p[2];
                    }
                for (int c = 0; c < 3; ++c)
                    out[c] = uint16_t(std::clamp(sum[c], 0.0f, 65535.0f));
                out[3] = 0;
            }
        }
        // Counts as the first fifth of the work, since DetailPass reports the other four. A
        // callback result of 0 cancels.
        if (progress && progress(context, i, 5 * dst.height) == 0)
            return false;
    }
    return true;
}

// Averages with a cubic kernel stretched by the reduction factor, so that the source pixels
// between two output positions contribute too. Sharpness has no effect in this mode.
template <int Bits>
bool ReductionMode(const ResampleImageDesc& src, const ResampleImageDesc& dst, PixelProgressFunc progress,
                   void* context) {
    using D = Depth<Bits>;
    const float sx = float(src.width) / float(dst.width), sy = float(src.height) / float(dst.height);
    // The table covers distances up to 2, so a radius of 2 * sx spans two output pixels. The caps
    // limit the cost of strong reductions and keep the radius below half the image.
    const float rx = std::min({2 * sx, float(src.width / 2 - 1), 16.0f});
    const float ry = std::min({2 * sy, float(src.height / 2 - 1), 16.0f});
    auto taps = [](float u, float radius, int size, int& first, int& last) {
        // Going from 200 to 100 columns, output 5 has u = 10 and radius 4, which gives taps 7 to
        // 14. Tap 14 maps to index 512, just past the table, and so weighs 0.
        first = std::max(int(u - radius) + 1, 0);
        last = std::min(int(u + radius), size - 1);
    };
    std::vector<float> colWeights;
    for (int i = 0; i < dst.height; ++i) {
        const float v = i * sy;
        int y0, y1;
        taps(v, ry, src.height, y0, y1);
        auto* out = reinterpret_cast<typename D::Sample*>(dst.bits + int64_t(i) * dst.stride);
        for (int j = 0; j < dst.width; ++j, out += D::kStep) {
            const float u = j * sx;
            int x0, x1;
            taps(u, rx, src.width, x0, x1);
            // Near a border the range shrinks, and it may be empty when the radius is small, hence
            // the lower bound of 0.
            colWeights.resize(size_t(std::max(x1 - x0 + 1, 0)));
            for (int x = x0; x <= x1; ++x)
                colWeights[size_t(x - x0)] = D::Cubic(int(std::fabs(u - x) * 512 / rx));
            float sum[3] = {}, total = 0;
            for (int y = y0; y <= y1; ++y) {
                const float wy = D::Cubic(int(std::fabs(v - y) * 512 / ry));
                float rowSum[3] = {}, rowTotal = 0;
                for (int x = x0; x <= x1; ++x) {
                    const float w = colWeights[size_t(x - x0)];
                    const auto* p = Pixel<Bits>(src, y, x);
                    rowSum[0] += w * p[0], rowSum[1] += w * p[1], rowSum[2] += w * p[2];
                    rowTotal += w;
                }
                for (int c = 0; c < 3; ++c)
                    sum[c] += wy * rowSum[c];
                total += wy * rowTotal;
            }
            for (int c = 0; c < 3; ++c) {
                // Dividing by the sum of the weights actually used corrects for taps lost at the
                // border and cancels the 1024 scaling of the 24-bit tables. A zero total yields 0
                // instead of a division by zero.
                const float value = total != 0 ? 0.5f + sum[c] / total : 0.0f;
                out[c] = typename D::Sample(value < 1 ? 0 : value > D::kMax ? D::kMax : int(value));
            }
        }
        // Reports against the full height, because IP_ResampleHQ runs no detail pass after a
        // reduction.
        if (progress && progress(context, i, dst.height) == 0)
            return false;
    }
    return true;
}

template <int Bits>
int FirstPass(const ResampleImageDesc& src, const ResampleImageDesc& dst, float s, PixelProgressFunc progress,
              void* context) {
    // Written as a negated range test so that a NaN sharpness is refused as well.
    if (!Usable(src, Bits) || !Usable(dst, Bits) || !(s >= 0.0f && s <= 1.5f))
        return 0;
    // Called for its side effect: ReductionMode reads the tables through Depth without building
    // them.
    ResampleHQTables();
    const bool done = ResampleHQUsesCubic(src.width, src.height, dst.width, dst.height)
                          ? CubicMode<Bits>(src, dst, s, progress, context)
                          : ReductionMode<Bits>(src, dst, progress, context);
    return done ? 1 : 0;
}

// Per-axis data of the detail pass for one output position.
struct DetailTaps {
    int centre;
    float offset;        // u - c
    float spline[3];     // quadratic B-spline weights of c - 1, c, c + 1 (1024-scaled for 24 bits)
    int lanczosIndex[6];  // c - 2 .. c + 2, then the far tap
    float lanczos[6];
};

template <int Bits>
DetailTaps MakeDetailTaps(float u, int size) {
    using D = Depth<Bits>;
    DetailTaps t;
    const int c = std::clamp(RoundAway(u), 0, size - 1);
    t.centre = c;
    t.offset = u - c;
    const float d0 = std::fabs(u - c), dm = std::fabs(u - (c - 1)), dp = std::fabs(u - (c + 1));
    t.spline[0] = D::Weight(QuadraticBSpline(dm));
    t.spline[1] = D::Weight(QuadraticBSpline(d0));
    t.spline[2] = D::Weight(QuadraticBSpline(dp));
    // The sixth tap goes to the side that u leans to. For u = 10.25 it is pixel 13 at distance
    // 2.75, so the taps are 8 to 13, three on each side of u.
    const bool farRight = dp <= dm;
    const float dist[6] = {dm + 1, dm, d0, dp, dp + 1, (farRight ? dp : dm) + 2};
    for (int k = 0; k < 5; ++k)
        t.lanczosIndex[k] = std::clamp(c - 2 + k, 0, size - 1);
    t.lanczosIndex[5] = std::clamp(farRight ? c + 3 : c - 3, 0, size - 1);
    for (int k = 0; k < 6; ++k)
        t.lanczos[k] = D::Lanczos(int(256 * dist[k]));
    return t;
}

// Returns the divisor of the contrast threshold 24: 3 for ordinary colours, 1.5 near skin tones
// and 1 within them, giving 8, 16 and 24. The arguments are log table values, not samples. Red
// 200, green 140, blue 120 become 244, 227, 220, so a = 17, b = -15.5, m is about 23 and h about
// 132 degrees, which returns 1.
float SkinFactor(int lr, int lg, int lb) {
    if (lr - lg > 130)
        return 3.0f;
    const float a = float(lr - lg), b = float(lb) - float(lr + lg) / 2.0f;
    const float m = FastHypot(a, b);
    if (m < 5 || m > 130)
        return 3.0f;
    const float h = std::atan2(a, b) * 57.29577951f;
    if (h < 110 || h > 170)
        return 3.0f;
    if ((m >= 10 && m <= 60 && h >= 120 && h <= 150) || (m >= 20 && m <= 120 && h >= 140 && h <= 160))
        return 1.0f;
    return 1.5f;
}

// Expects dst to hold the first-pass result, which it reads as the starting value of each pixel
// and overwrites. All neighbours come from src, so the row order does not affect the result, but
// the two images must not overlap.
template <int Bits>
int DetailPass(const ResampleImageDesc& src, const ResampleImageDesc& dst, int skin, float s,
               PixelProgressFunc progress, void* context) {
    using D = Depth<Bits>;
    if (!Usable(src, Bits) || !Usable(dst, Bits) || !(s >= 0.0f && s <= 1.5f))
        return 0;
    const ResampleHQTableSet& tables = ResampleHQTables();
    const float L = D::kLevel;
    const float sxScale = float(src.width) / float(dst.width), syScale = float(src.height) / float(dst.height);
    std::vector<DetailTaps> columns(size_t(dst.width));
    for (int j = 0; j < dst.width; ++j)
        columns[size_t(j)] = MakeDetailTaps<Bits>(j * sxScale + 0.5f * (sxScale - 1), src.width);
    // Below a sharpness of 0.5 full Lanczos needs a stronger gradient, while the edge filter
    // starts at a weaker one. At s = 0 and 8-bit levels, edgeExtra is 64 and t2 drops from 48 to
    // 24.
    const float edgeExtra = s < 0.5f ? 128.0f * L * (0.5f - s) : 0.0f;
    const float t2 = s < 0.5f ? std::max(24.0f * L, 48.0f * L - (0.5f - s) * 48.0f * L) : 48.0f * L;
    const float max = float(D::kMax);

    for (int i = dst.height - 1; i >= 0; --i) {
        const DetailTaps rows = MakeDetailTaps<Bits>(i * syScale + 0.5f * (syScale - 1), src.height);
        auto* out = reinterpret_cast<typename D::Sample*>(dst.bits + int64_t(i) * dst.stride);
        for (int j = 0; j < dst.width; ++j, out += D::kStep) {
            const DetailTaps& cols = columns[size_t(j)];
            // The 5 x 5 block around (r, c), clamped to the image; channel order as stored.
            float block[3][5][5];
            for (int y = 0; y < 5; ++y) {
                const int row = std::clamp(rows.centre - 2 + y, 0, src.height - 1);
                for (int x = 0; x < 5; ++x) {
                    const auto* p = Pixel<Bits>(src, row, std::clamp(cols.centre - 2 + x, 0, src.width - 1));
                    for (int c = 0; c < 3; ++c)
                        block[c][y][x] = float(p[c]);
                }
            }
            float k = 3.0f;
            if (skin) {
                // Red, green and blue of the first-pass pixel through the log table (high bytes at 16 bits).
                const int shift = Bits == 64 ? 8 : 0;
                // Red is the third sample at 24 bits and the first at 64. It has to be read here,
                // before the channel loop overwrites out.
                const int red = out[Bits == 24 ? 2 : 0] >> shift, blue = out[Bits == 24 ? 0 : 2] >> shift;
                k = SkinFactor(tables.log[red], tables.log[out[1] >> shift], tables.log[blue]);
            }
            const float t1 = 24.0f * L / k;
            for (int c = 0; c < 3; ++c) {
                const int ch = c;  // storage order
                float(&P)[5][5] = block[ch];
                const float D0 = float(out[ch]);
                float M = P[1][1], m = P[1][1];
                for (int y = 1; y <= 3; ++y)
                    for (int x = 1; x <= 3; ++x)
                        M = std::max(M, P[y][x]), m = std::min(m, P[y][x]);
                // Nearly flat areas keep the first-pass value, so faint noise is not sharpened.
                // With k = 3 the limit is 8 levels.
                if (M - m <= t1)
                    continue;
                // Counts the pixels of the block that equal either extreme of its centre. Maximum
                // and minimum differ here, so n is at least 2.
                int n = 0;
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 5; ++x)
                        n += P[y][x] == M || P[y][x] == m;
                // E is the gradient at which Lanczos takes over fully, and it rises with n: n = 10
                // adds 9.6 squared, about 92. It is at least 64 * L, above the largest t1 of 24 *
                // L, so the blend below never divides by zero.
                const float E = ((n - 2) * 1.2f) * ((n - 2) * 1.2f) + 64.0f * L + edgeExtra;
                // Gradients over the 3 x 3 centre, B-spline weighted.
                float gx = 0, gy = 0, sgx = 0, sgy = 0;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x) {
                        // Both absolute and signed differences are summed. On a clean edge they
                        // agree; in texture the signed ones cancel out, which later weakens the
                        // directional filter.
                        const float w = rows.spline[y] * cols.spline[x];
                        const float hx = P[y + 1][x + 2] - P[y + 1][x];
                        const float vy = P[y + 2][x + 1] - P[y][x + 1];
                        gx += w * std::fabs(hx), gy += w * std::fabs(vy);
                        sgx += w * hx, sgy += w * vy;
                    }
                gx *= D::kScale, gy *= D::kScale, sgx *= D::kScale, sgy = -sgy * D::kScale;
                const float G = FastHypot(gx, gy);
                float V = D0;
                float ox = gx, oy = gy;  // the gradients the overshoot limit reads
                if (G > t1) {
                    float Lz = 0;
                    for (int y = 0; y < 6; ++y) {
                        const int row = rows.lanczosIndex[y];
                        float rowSum = 0;
                        for (int x = 0; x < 6; ++x)
                            rowSum += cols.lanczos[x] * float(Pixel<Bits>(src, row, cols.lanczosIndex[x])[ch]);
                        Lz += rows.lanczos[y] * rowSum;
                    }
                    Lz *= D::kScale;
                    // Blends linearly between t1 and E. With t1 = 8, E = 64 and G = 36, the result
                    // lies halfway between the first-pass value and Lanczos.
                    V = E <= G ? Lz : D0 + (Lz - D0) * (G - t1) / (E - t1);
                    if (G > t2) {
                        const float G2 = FastHypot(sgx, sgy);
                        ox = sgx, oy = sgy;
                        if (G2 > t2) {
                            float dx, dy;
                            if (std::fabs(sgy) < 1e-6f) {
                                dx = sgx > 0 ? 1.0f : -1.0f, dy = 0;
                            } else if (std::fabs(sgx) < 1e-6f) {
                                dx = 0, dy = 1;
                            } else {
                                const float len = FastHypot(std::fabs(sgx), std::fabs(sgy));
                                dx = std::fabs(sgx) / len, dy = std::fabs(sgy) / len;
                                // The signs decide which diagonal the edge follows. Reversing both
                                // steps would not matter, as the weights used below are symmetric.
                                if ((sgx >= 0 && sgy < 0) || (sgx < 0 && sgy > 0))
                                    dx = -dx;
                            }
                            // A 3 x 3 grid turned to the edge and resampled from the block with
                            // the B-spline: a steps along the edge, b across it.
                            float S[3][3];
                            for (int a = 0; a < 3; ++a)
                                for (int b = 0; b < 3; ++b) {
                                    const float col = 2 + cols.offset + (a - 1) * dy - (b - 1) * dx;
                                    const float row = 2 + rows.offset + (a - 1) * dx + (b - 1) * dy;
                                    const int nc = std::clamp(RoundAway(col), 0, 4), nr = std::clamp(RoundAway(row), 0, 4);
                                    float v = 0;
                                    for (int yy = -1; yy <= 1; ++yy)
                                        for (int xx = -1; xx <= 1; ++xx) {
                                            const int by = std::clamp(nr + yy, 0, 4), bx = std::clamp(nc + xx, 0, 4);
                                            v += QuadraticBSpline(row - (nr + yy)) * QuadraticBSpline(col - (nc + xx)) *
                                                 P[by][bx];
                                        }
                                    S[a][b] = v;
                                }
                            // Measures the bend of the values along the edge. It is 0 on a
                            // straight edge and grows towards line ends and corners, where
                            // smoothing along the edge would blur detail.
                            const float c1 = std::min(1.0f, std::fabs(2 * S[1][1] - S[0][1] - S[2][1]) / (384.0f * L));
                            const float w = std::min(1.0f, c1 + G2 / (144.0f * L));
                            // The weights along the edge sum to 1. For c1 = 0 all three are 1/3, a
                            // plain average; a larger c1 favours the centre.
                            const float al = c1 + 1.0f / 3, bl = (1 - al) / 2;
                            // The weights across the edge also sum to 1, but p above 1 makes q
                            // negative, which sharpens. With c1 = 0, w = 0.5 and s = 0.75, p is
                            // 1.75 and q is -0.375.
                            const float p = 1 + c1 + w + s / 3, q = (1 - p) / 2;
                            const float along[3] = {bl, al, bl}, across[3] = {q, p, q};
                            float Vd = 0;
                            for (int a = 0; a < 3; ++a)
                                for (int b = 0; b < 3; ++b)
                                    Vd += along[a] * across[b] * S[a][b];
                            const float ratio = G2 / G;
                            // The fourth power confines the directional result to areas with one
                            // clear direction: with w = 1, a ratio of 0.5 leaves a share of only
                            // 0.0625.
                            const float t = w * ratio * ratio * ratio * ratio;
                            V = t >= 1 ? Vd : (1 - t) * V + t * Vd;
                        }
                    }
                    // Pulls overshoot back towards the local maximum M. q is near 1 on a
                    // consistent edge, so little overshoot is left; where signed gradients cancel,
                    // more of it stays.
                    if (V > M) {
                        const float q = std::min(1.0f, FastHypot(ox / (gx + 1), oy / (gy + 1)));
                        V = (1 - q) * V + q * M;
                    }
                }
                const float rounded = Bits == 24 ? V + 0.5f : V;
                out[ch] = typename D::Sample(std::clamp(rounded, 0.0f, max));
            }
        }
        // Rows run from the last to the first, so this count rises: for 100 rows it goes from 104
        // to 500 of 500, following on from CubicMode.
        if (progress && progress(context, 5 * dst.height - 4 * i, 5 * dst.height) == 0)
            return 0;
    }
    return 1;
}

ResampleImageDesc Describe(const BITMAPINFOHEADER* header, const uint8_t* bits) {
    RawImage view;
    ResampleImageDesc d;
    // A stride that does not fit the 32-bit field is refused too. IP_ResampleHQ recognises a
    // refused image by its null bits.
    if (!view.Set(header, bits) || view.stride > uint64_t(INT32_MAX))
        return d;
    d.width = view.width, d.height = view.height, d.stride = int32_t(view.stride);
    d.bitsPerPixel = uint16_t(view.bits);
    d.bits = view.data;
    return d;
}

}  // namespace

const ResampleHQTableSet& ResampleHQTables() {
    // call_once lets several threads start resizing together: one fills the tables and the others
    // wait until they are complete.
    std::call_once(g_tablesOnce, [] {
        for (int i = 0; i < 738; ++i) {
            const float x = i / 256.0f;
            float v;
            // The Lanczos formula is 0 / 0 at x = 0, so its limit 1 is set directly.
            if (std::fabs(x) < 1e-6f)
                v = 1.0f;
            else if (x >= 3.0f)
                v = 0.0f;
            else
                v = std::sin(kPiF * x) * std::sin(kPiF * x / 3) / (kPiF * x * (kPiF * x / 3));
            g_tables.lanczos[i] = v;
            g_tables.lanczosInt[i] = int32_t(0.5f + 1024 * v);
        }
        for (int i = 0; i < 512; ++i) {
            const float x = i / 256.0f;
            // The Catmull-Rom kernel in steps of 1/256: 1 at x = 0, 0.5625 at x = 0.5 and 0 at x =
            // 1.
            const float v = x < 1 ? 1.5f * x * x * x - 2.5f * x * x + 1 : -0.5f * x * x * x + 2.5f * x * x - 4 * x + 2;
            g_tables.cubic[i] = v;
            g_tables.cubicInt[i] = int32_t(0.5f + 1024 * v);
        }
        // The factor 106 maps samples 0 to 255 onto 0 to 255 again, on a logarithmic scale. Adding
        // 1 avoids the logarithm of 0.
        for (int i = 0; i < 256; ++i)
            g_tables.log[i] = int32_t(106.0f * std::log10(float(1 + i)));
    });
    return g_tables;
}

// Approximates the root of a * a + b * b without calling sqrt. Each round moves length from q to p
// until q is under a tenth of p. For 3 and 4 one round gives about 4.986. The early return keeps q
// / p from dividing by zero.
float FastHypot(float a, float b) {
    float p = std::max(std::fabs(a), std::fabs(b)), q = std::min(std::fabs(a), std::fabs(b));
    if (p < 0.01f)
        return q;
    float r = (q / p) * (q / p);
    while (r >= 0.01f) {
        const float s = r / (r + 4);
        p = p + 2 * s * p;
        q = s * q;
        r = (q / p) * (q / p);
    }
    return p;
}

// Both axes must stay above two thirds of the source size. From 100 pixels, 67 still uses the
// cubic and 66 does not, since the limit is 66.67.
bool ResampleHQUsesCubic(int sourceWidth, int sourceHeight, int destWidth, int destHeight) {
    return destWidth > sourceWidth / 1.5f && destHeight > sourceHeight / 1.5f;
}

// Gives the threshold in 8-bit levels, the t1 of DetailPass before scaling by L. Masking with 255
// keeps the table index in range.
float ResampleHQContrastThreshold(int red, int green, int blue, int skinProtection) {
    const ResampleHQTableSet& t = ResampleHQTables();
    const float k = skinProtection ? SkinFactor(t.log[red & 255], t.log[green & 255], t.log[blue & 255]) : 3.0f;
    return 24.0f / k;
}

int IP_ResampleHQPass24(const ResampleImageDesc& s, const ResampleImageDesc& d, float sharpness, PixelProgressFunc p,
                        void* c) {
    return FirstPass<24>(s, d, sharpness, p, c);
}
int IP_ResampleHQPass64(const ResampleImageDesc& s, const ResampleImageDesc& d, float sharpness, PixelProgressFunc p,
                        void* c) {
    return FirstPass<64>(s, d, sharpness, p, c);
}
int IP_ResampleHQDetail24(const ResampleImageDesc& s, const ResampleImageDesc& d, int skin, float sharpness,
                          PixelProgressFunc p, void* c) {
    return DetailPass<24>(s, d, skin, sharpness, p, c);
}
int IP_ResampleHQDetail64(const ResampleImageDesc& s, const ResampleImageDesc& d, int skin, float sharpness,
                          PixelProgressFunc p, void* c) {
    return DetailPass<64>(s, d, skin, sharpness, p, c);
}

int IP_ResampleHQ(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, const BITMAPINFOHEADER* destHeader,
                  uint8_t* destBits, double sharpness, int skinProtection, PixelProgressFunc progress, void* context) {
    const ResampleImageDesc src = Describe(sourceHeader, sourceBits), dst = Describe(destHeader, destBits);
    const int bits = src.bitsPerPixel;
    if (!src.bits || !dst.bits || (bits != 24 && bits != 64) || dst.bitsPerPixel != bits)
        return 0;
    // Equal sizes are copied unchanged, without sharpening or progress calls. Only the pixel bytes
    // of each row are copied, because the strides may differ.
    if (src.width == dst.width && src.height == dst.height) {
        for (int y = 0; y < src.height; ++y)
            std::memcpy(dst.bits + int64_t(y) * dst.stride, src.bits + int64_t(y) * src.stride,
                        size_t(src.width) * (bits / 8));
        return 1;
    }
    // If one side is unchanged the other decides; otherwise both must grow. Going from 100 x 100
    // to 200 x 50 is not growing and ends after the first pass.
    bool growing;
    if (src.width == dst.width)
        growing = dst.height >= src.height;
    else if (src.height == dst.height)
        growing = dst.width >= src.width;
    else
        growing = dst.width > src.width && dst.height > src.height;
    const float s = float(sharpness);
    // A refusal or a cancel ends here, since the detail pass would otherwise start from an
    // incomplete destination.
    if (!(bits == 24 ? IP_ResampleHQPass24(src, dst, s, progress, context)
                     : IP_ResampleHQPass64(src, dst, s, progress, context)))
        return 0;
    if (!growing)
        return 1;
    return bits == 24 ? IP_ResampleHQDetail24(src, dst, skinProtection, s, progress, context)
                      : IP_ResampleHQDetail64(src, dst, skinProtection, s, progress, context);
}
