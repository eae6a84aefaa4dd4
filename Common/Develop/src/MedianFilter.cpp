/*
 * Reduces noise in 8-, 16-, 24- and 64-bit images in two ways: CMedian replaces samples by the
 * median of a square, plus or X window, and CDespeckle nudges samples one step at a time towards
 * their neighbours. Both RunBasic methods pick the byte or word routine from the bit count and run
 * it through RunPixelRoutine; the routine answers 1 when done and 0 when the images do not match
 * or the progress report stops it. The median reads its windows from the source alone. Despeckle
 * copies each channel into a bordered plane, sweeps between it and a scratch plane, then writes
 * the channel out.
 */
#include "Develop/MedianFilter.h"

#include "Develop/Median.h"
#include "Effects/EffectFrame.h"
#include "Effects/RawImage.h"
#include "SmallMedians.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uint8_t MedianOf(uint8_t* v, int n) { return MedianBytes(v, n); }
uint16_t MedianOf(uint16_t* v, int n) { return MedianWords(v, n); }

struct Offset {
    int dx, dy;
};
// All three windows hold the pixel itself, so away from the border the sample count is odd (9 or
// 5) and the median is one of the samples.
constexpr Offset kSquare[9] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr Offset kPlus[5] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
constexpr Offset kCross[5] = {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};

template <class T>
int MedianRows(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
               const CMedianParams& p, int greyBits) {
    RawImage d, s;
    // T and greyBits go together: bytes serve 8-bit grey and 24-bit colour, words serve 16-bit
    // grey and 64-bit colour. Any other pairing is refused below, before a row is touched.
    const int colourBits = greyBits == 8 ? 24 : 64;
    if (!d.Set(dh, db) || !s.Set(sh, sb) || !d.SameSize(s) || d.bits != s.bits ||
        (s.bits != greyBits && s.bits != colourBits))
        return 0;
    const bool grey = s.bits == greyBits;
    // step is the distance in samples between neighbouring pixels, channels the number filtered in
    // each. They differ for 64-bit pixels, which are four words wide with three of them filtered.
    const int channels = grey ? 1 : 3, step = grey ? 1 : (sizeof(T) == 2 ? 4 : 3);
    const int w = s.width, h = s.height;
    const Offset* window = p.mode == 0 ? kSquare : p.mode == 1 ? kPlus : kCross;
    const int count = p.mode == 0 ? 9 : 5;
    // A one-row or one-column image, the X window's corners (one diagonal neighbour) and a mode of
    // another number keep the source sample.
    const bool copyAll = w < 2 || h < 2 || p.mode < 0 || p.mode > 2;
    // Only rows in this range are written, but windows still read source rows outside it, and the
    // edge tests use the full height. An image done in bands therefore gets the same samples as
    // one done in a single run.
    const RowRange rows = RowsToCompute(p, h);
    T v[9];
    for (int y = rows.first; y < rows.end; ++y) {
        const T* in = reinterpret_cast<const T*>(s.Row(y));
        T* out = reinterpret_cast<T*>(d.Row(y));
        const bool rowInside = y > 0 && y < h - 1;
        if (rowInside && p.mode == 0 && !copyAll) {
            // Inner pixels of the square window: nine samples straight from three rows.
            const T* up = reinterpret_cast<const T*>(s.Row(y - 1));
            const T* down = reinterpret_cast<const T*>(s.Row(y + 1));
            // With the pixel size known to the compiler and no branch in the loop, it vectorises;
            // the fourth sample of a 64-bit pixel keeps the destination's.
            auto inner = [&]<int Step>() {
#pragma omp simd
                // Counts samples, not pixels, so i - Step and i + Step are the same channel of the
                // pixels on either side. For a 24-bit row of 10 pixels i runs from 3 to 26,
                // leaving out pixels 0 and 9, whose windows would leave the row.
                for (int i = Step; i < (w - 1) * Step; ++i) {
                    const T m = Median9(up[i - Step], up[i], up[i + Step], in[i - Step], in[i], in[i + Step],
                                        down[i - Step], down[i], down[i + Step]);
                    if constexpr (Step == 4)
                        out[i] = i % 4 == 3 ? out[i] : m;
                    else
                        out[i] = m;
                }
            };
            if (step == 1)
                inner.template operator()<1>();
            else if (step == 3)
                inner.template operator()<3>();
            else
                inner.template operator()<4>();
        }
        // Does what the loop above left over: just the first and last pixel of an inner row in
        // square mode, and whole rows in the other cases.
        for (int x = 0; x < w; ++x) {
            if (rowInside && p.mode == 0 && !copyAll && x > 0 && x < w - 1)
                continue;
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            for (int c = 0; c < channels; ++c) {
                T& o = out[size_t(x) * step + c];
                if (copyAll || (corner && p.mode == 2)) {
                    o = in[size_t(x) * step + c];
                    continue;
                }
                int n = 0;
                const bool inside = rowInside && x > 0 && x < w - 1;
                // Near the border the window is cut to the image instead of repeating edge
                // samples. The square then has 4 samples in a corner and 6 along an edge, the plus
                // 3 and 4, and the X 3 along an edge.
                for (int k = 0; k < count; ++k) {
                    const int xx = x + window[k].dx, yy = y + window[k].dy;
                    if (!inside && (xx < 0 || xx >= w || yy < 0 || yy >= h))
                        continue;
                    v[n++] = reinterpret_cast<const T*>(s.Row(yy))[size_t(xx) * step + c];
                }
                o = n == 9 ? Median9(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]) : MedianOf(v, n);
            }
        }
        if (!ReportRow(p, y, h))
            return 0;
    }
    return 1;
}

// Plane of (w + 2) x (h + 2) samples: sample (x, y) at cell (x + 1, y + 1).
template <class T>
void RepeatBorder(T* f, int w, int h) {
    const size_t W = size_t(w) + 2;
    // The side columns must be filled before the top and bottom rows are copied, because those
    // copies take the corner cells from them.
    for (int y = 1; y <= h; ++y) {
        f[size_t(y) * W] = f[size_t(y) * W + 1];
        f[size_t(y) * W + w + 1] = f[size_t(y) * W + w];
    }
    std::memcpy(f, f + W, W * sizeof(T));
    std::memcpy(f + (size_t(h) + 1) * W, f + size_t(h) * W, W * sizeof(T));
}

// One sweep of a hull step over the inner cells of `a` into `b`. A step needs a neighbour two
// steps away, so it never leaves the sample range.
template <class T, int Polarity, bool Second>
void Sweep(const T* a, T* b, int w, int h, int64_t off, int unit) {
    const int64_t W = int64_t(w) + 2;
    const int twoUp = 2 * unit;
    for (int y = 1; y <= h; ++y) {
        const T* ar = a + y * W;
        T* br = b + y * W;
#pragma omp simd
        for (int x = 1; x <= w; ++x) {
            // Held as int so that differences can be negative. The border cell around the plane
            // makes both neighbours readable for every x and y here.
            const int v = ar[x], next = ar[x + off], back = ar[x - off];
            bool step;
            // With unit 1, a value of 10 and next at 12, the first brightening sweep gives 11;
            // with next at 11 it stays 10. The second sweep wants back two units away and next at
            // least one. The result cannot overflow, since a neighbour always lies beyond the new
            // value.
            if (Polarity > 0)
                step = !Second ? next - v >= twoUp : (back - v >= twoUp && next - v >= unit);
            else
                step = !Second ? v - next >= twoUp : (v - back >= twoUp && v - next >= unit);
            br[x] = T(v + (step ? Polarity * unit : 0));
        }
    }
    RepeatBorder(b, w, h);
}

// One hull step, thresholds and step in the sample's own units (1 for bytes, 256 for words).
// Brightening mirrors darkening: a step needs a neighbour two levels away, so noise is not lifted
// on average.
template <class T>
void Hull(int dx, int dy, int polarity, int w, int h, T* f, T* g, int unit) {
    // Turns the direction into a cell distance in the bordered plane: for w = 10, dx = 1 and dy =
    // 1 it is 13.
    const int64_t off = int64_t(dy) * (int64_t(w) + 2) + dx;
    // The first sweep goes from f to g and the second from g back to f, so the result ends in f
    // and g is only working space.
    if (polarity > 0) {
        Sweep<T, 1, false>(f, g, w, h, off, unit);
        Sweep<T, 1, true>(g, f, w, h, off, unit);
    } else {
        Sweep<T, -1, false>(f, g, w, h, off, unit);
        Sweep<T, -1, true>(g, f, w, h, off, unit);
    }
}

template <class T>
int Despeckle(BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh, const uint8_t* sb,
              const CFilterParams& p, int greyBits) {
    RawImage r, s;
    if (!r.Set(rh, rb) || !s.Set(sh, sb) || !r.SameSize(s) || r.bits != s.bits)
        return 0;
    const bool deep = sizeof(T) == 2;
    if (s.bits != greyBits && s.bits != (deep ? 64 : 24))
        return 0;
    const int channels = s.bits == greyBits ? 1 : 3, step = channels == 1 ? 1 : (deep ? 4 : 3);
    const int w = s.width, h = s.height, unit = deep ? 256 : 1;
    const size_t cells = (size_t(w) + 2) * (size_t(h) + 2);
    std::vector<T> plane, scratch;
    try {
        plane.resize(cells);
        scratch.resize(cells);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Each channel makes 16 reports, one per hull step, with 4 counts kept for the start and 4 for
    // the end: 24 in all for grey, 56 for colour.
    const int total = 16 * channels + 8;
    int done = 4;
    if (!ReportRow(p, done, total))
        return 0;
    static constexpr int kDx[4] = {0, 1, 1, -1}, kDy[4] = {1, 0, 1, 1};
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y) {
            const T* in = reinterpret_cast<const T*>(s.Row(y));
            T* cell = plane.data() + (size_t(y) + 1) * (size_t(w) + 2) + 1;
            for (int x = 0; x < w; ++x)
                cell[x] = in[size_t(x) * step + c];
        }
        // The first sweep reads border cells, so they must be set here; later sweeps renew the
        // border of the plane they write.
        RepeatBorder(plane.data(), w, h);
        std::fill(scratch.begin(), scratch.end(), T(0));
        for (int k = 0; k < 4; ++k) {
            // Along each of the four lines the plane is brightened from both sides, then darkened
            // from both sides. Every step works on the result of the one before, so their order
            // affects the output.
            const int passes[4][3] = {{kDx[k], kDy[k], 1}, {-kDx[k], -kDy[k], 1}, {-kDx[k], -kDy[k], -1},
                                      {kDx[k], kDy[k], -1}};
            for (const auto& pass : passes) {
                Hull(pass[0], pass[1], pass[2], w, h, plane.data(), scratch.data(), unit);
                if (!ReportRow(p, ++done, total))
                    return 0;
            }
        }
        for (int y = 0; y < h; ++y) {
            T* out = reinterpret_cast<T*>(r.Row(y));
            const T* cell = plane.data() + (size_t(y) + 1) * (size_t(w) + 2) + 1;
            for (int x = 0; x < w; ++x)
                out[size_t(x) * step + c] = cell[x];
        }
    }
    return ReportRow(p, total, total) ? 1 : 0;
}

}  // namespace

int CMedian::MedianRows8(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                         const CMedianParams& p) {
    return MedianRows<uint8_t>(dh, db, sh, sb, p, 8);
}

int CMedian::MedianRows16(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                          const CMedianParams& p) {
    return MedianRows<uint16_t>(dh, db, sh, sb, p, 16);
}

CDIBPtr CMedian::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    // Parameters of another type give an empty result instead of running with guessed settings.
    const auto* p = dynamic_cast<const CMedianParams*>(&params);
    if (!p || source.IsNull())
        return {};
    const int bits = source->GetBitCount();
    return RunPixelRoutine(source, *p, [&](BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh,
                                           const uint8_t* sb) {
        if (bits == 8 || bits == 24)
            return MedianRows8(dh, db, sh, sb, *p);
        if (bits == 16 || bits == 64)
            return MedianRows16(dh, db, sh, sb, *p);
        return 0;
    });
}

// Both buffers need (width + 2) * (height + 2) samples, and the plane's border must already be
// filled. The scratch may hold anything, as the first sweep writes all of it before the second
// reads it.
void CDespeckle::HullPass8(int dx, int dy, int polarity, int width, int height, uint8_t* plane, uint8_t* scratch) {
    Hull(dx, dy, polarity, width, height, plane, scratch, 1);
}

void CDespeckle::HullPass16(int dx, int dy, int polarity, int width, int height, uint16_t* plane,
                            uint16_t* scratch) {
    Hull(dx, dy, polarity, width, height, plane, scratch, 256);
}

int CDespeckle::DespeckleChannels8(BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh,
                                   const uint8_t* sb, const CFilterParams& p) {
    return Despeckle<uint8_t>(rh, rb, sh, sb, p, 8);
}

int CDespeckle::DespeckleChannels16(BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh,
                                    const uint8_t* sb, const CFilterParams& p) {
    return Despeckle<uint16_t>(rh, rb, sh, sb, p, 16);
}

CDIBPtr CDespeckle::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    if (source.IsNull())
        return {};
    const int bits = source->GetBitCount();
    CFilterParams own(params);
    own.destination.Release();  // one pass over the whole image, always into a new one
    return RunPixelRoutine(source, own, [&](BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh,
                                            const uint8_t* sb) {
        if (bits == 8 || bits == 24)
            return DespeckleChannels8(rh, rb, sh, sb, params);
        if (bits == 16 || bits == 64)
            return DespeckleChannels16(rh, rb, sh, sb, params);
        return 0;
    });
}
