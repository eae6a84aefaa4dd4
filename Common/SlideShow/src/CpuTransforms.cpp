/*
 * Draws one frame of a transition from picture a to picture b into a third surface of the same
 * size, using the CPU alone. CCpuTransform::Execute checks the surfaces, limits the progress to
 * 0..1, copies a whole picture at either end and otherwise calls the drawing function for its
 * kind, so those functions may count on a progress strictly between 0 and 1. Many kinds merely
 * choose which spans of a row come from a or b, through Rectangles, Sweep or Cells, while Fade and
 * Pixelate compute new pixels. The list functions at the end turn a table of named transitions
 * into transforms with their properties set.
 */
#include "SlideShow/CpuTransforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Foundation/ResourceModule.h"
#include "ImageLib/DIBManager.h"
#include "Win/CrtRandom.h"

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
// Tangents are compared as fixed-point numbers of 16 fraction bits, so that an edge pixel is a
// or b by integers alone (45 degrees is exactly 1).
constexpr int64_t kTangentOne = 65536;
// A cap of 2^40 keeps u * tangent in Before inside 64 bits for as long as u stays below 2^23.
constexpr int64_t kTangentLimit = int64_t(1) << 40;

// The whole part of n that progress p stands for, rounded half up.
int Part(double p, int n) { return std::clamp(int(std::floor(p * n + 0.5)), 0, n); }

// Callers count picture rows, and MemoryRowOf turns each into a row in memory, so a, b and out
// need not store their rows in the same order. The cast relies on 32-bit pixels, which IsSurface
// checks beforehand.
uint32_t* Row(const CDIB& surface, int y) {
    return reinterpret_cast<uint32_t*>(surface.GetScanLine(surface.MemoryRowOf(y)));
}

void CopyPixels(uint32_t* to, const uint32_t* from, int count) {
    // A negative count would turn into a huge size_t, so zero and below copy nothing.
    if (count > 0) std::memcpy(to, from, size_t(count) * 4);
}

// a before x0, b from x0 to x1, a after.
void RowWithSpan(uint32_t* out, const uint32_t* a, const uint32_t* b, int x0, int x1, int width) {
    // x0 is limited first and x1 then to x0 or more, so a reversed span becomes empty and the
    // three copies still fill exactly width pixels.
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, x0, width);
    CopyPixels(out, a, x0);
    CopyPixels(out + x0, b + x0, x1 - x0);
    CopyPixels(out + x1, a + x1, width - x1);
}

// Holds references only, so it must not outlive the call that made it. The width and height apply
// to a, b and out alike.
struct Surfaces {
    const CDIB& a;
    const CDIB& b;
    CDIB& out;
    int width, height;
};

void Whole(const Surfaces& s, const CDIB& from) {
    for (int y = 0; y < s.height; ++y) CopyPixels(Row(s.out, y), Row(from, y), s.width);
}

// ---- Rectangles ---------------------------------------------------------------------

template <typename SpanOfRow>
void Rectangles(const Surfaces& s, SpanOfRow span) {
    for (int y = 0; y < s.height; ++y) {
        // A callback that leaves both at 0 gets a row of a alone.
        int x0 = 0, x1 = 0;
        span(y, x0, x1);
        RowWithSpan(Row(s.out, y), Row(s.a, y), Row(s.b, y), x0, x1, s.width);
    }
}

// The opening is centred, and an odd remainder goes to the right. For width 100 and p = 0.25, open
// is 25 and left is 37, so b covers columns 37 to 61, with 37 columns of a before it and 38 after.
void BarnDoors(const Surfaces& s, double p) {
    const int open = Part(p, s.width), left = (s.width - open) / 2;
    Rectangles(s, [&](int, int& x0, int& x1) {
        x0 = left;
        x1 = left + open;
    });
}

void Blinds(const Surfaces& s, double p) {
    // Rounded up, so the bands cover the full height and a low picture may get fewer than
    // kBlindsBands of them. With a positive height the result is at least 1, which the division by
    // band below needs.
    const int band = (s.height + kBlindsBands - 1) / kBlindsBands;
    Rectangles(s, [&](int y, int& x0, int& x1) {
        const int top = y / band * band, rows = std::min(band, s.height - top);
        x0 = 0;
        // The share is taken of the band's real rows, so a short last band keeps pace: at p = 0.5
        // a band of 10 rows shows 5 and a last one of 7 shows 4.
        x1 = y - top < Part(p, rows) ? s.width : 0;
    });
}

// b appears in place inside a w by h rectangle fixed to the bottom right corner. Rows above it get
// an empty span.
void Inset(const Surfaces& s, double p) {
    const int w = Part(p, s.width), h = Part(p, s.height);
    Rectangles(s, [&](int y, int& x0, int& x1) {
        x0 = s.width - w;
        x1 = y >= s.height - h ? s.width : x0;
    });
}

void Iris(const Surfaces& s, double p) {
    const int w = Part(p, s.width), h = Part(p, s.height);
    const int left = (s.width - w) / 2, top = (s.height - h) / 2;
    Rectangles(s, [&](int y, int& x0, int& x1) {
        x0 = left;
        // Rows above and below the opening get x1 = x0, an empty span, and so stay a.
        x1 = y >= top && y < top + h ? left + w : left;
    });
}

// ---- Moving pictures ----------------------------------------------------------------

void Slide(const Surfaces& s, double p, bool push) {
    // b enters from the right with its left columns first. For width 100 and p = 0.25, b's columns
    // 0 to 24 land at 75 to 99. With push, a moves left and shows its columns 25 to 99, otherwise
    // it stays put and shows 0 to 74.
    const int in = Part(p, s.width), keep = s.width - in;
    for (int y = 0; y < s.height; ++y) {
        uint32_t* out = Row(s.out, y);
        CopyPixels(out, Row(s.a, y) + (push ? in : 0), keep);
        CopyPixels(out + keep, Row(s.b, y), in);
    }
}

// Squeezes the whole of b into the first `in` columns by picking source columns, without
// averaging, while the rest of a stays in place.
void Stretch(const Surfaces& s, double p) {
    const int in = Part(p, s.width);
    std::vector<int> column(static_cast<size_t>(std::max(in, 0)));
    // The source columns are the same in each row, so they are worked out once. With in = 25 and
    // width 100 they are 0, 4, 8 up to 96. When in is 0 the loop does not run, so nothing is
    // divided by zero.
    for (int x = 0; x < in; ++x) column[size_t(x)] = int(int64_t(x) * s.width / in);
    for (int y = 0; y < s.height; ++y) {
        uint32_t* out = Row(s.out, y);
        const uint32_t* b = Row(s.b, y);
        for (int x = 0; x < in; ++x) out[x] = b[column[size_t(x)]];
        CopyPixels(out + in, Row(s.a, y) + in, s.width - in);
    }
}

// ---- Blends -------------------------------------------------------------------------

// Two channels of each pixel at once: the even and the odd bytes, each in a 16-bit lane, where
// a·(256 − f) + b·f + 128 stays below 65536.
constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
// Adds 128 to each lane, so that dropping the low 8 bits rounds to nearest.
constexpr uint64_t kHalves = 0x0080008000800080ull;

// f and g must add up to 256. The largest lane is then 255 * 256 + 128 = 65408, so no sum carries
// into its neighbour. For a = 10, b = 20 and f = 64 the lane is 1920 + 1280 + 128 = 3328, and 3328
// / 256 gives 13.
uint64_t Blend(uint64_t a, uint64_t b, uint64_t f, uint64_t g) {
    const uint64_t even = (((a & kEvenBytes) * g + (b & kEvenBytes) * f + kHalves) >> 8) & kEvenBytes;
    // The odd bytes belong in the upper half of their lanes, so the result is masked where it
    // stands instead of being shifted down and up again.
    const uint64_t odd = (((a >> 8) & kEvenBytes) * g + ((b >> 8) & kEvenBytes) * f + kHalves) & (kEvenBytes << 8);
    return even | odd;
}

void Fade(const Surfaces& s, double p) {
    // Weights run to 256, not 255, so that dividing by a shift of 8 is exact and f = 256 gives b
    // unchanged.
    const uint64_t f = uint64_t(Part(p, 256)), g = 256 - f;
    for (int y = 0; y < s.height; ++y) {
        const uint32_t* a = Row(s.a, y);
        const uint32_t* b = Row(s.b, y);
        uint32_t* out = Row(s.out, y);
        int x = 0;
#if defined(__SSE2__)
        // Four pixels a step in 16-bit lanes: the same sums as Blend.
        const __m128i zero = _mm_setzero_si128(), wa = _mm_set1_epi16(short(g)), wb = _mm_set1_epi16(short(f));
        const __m128i half = _mm_set1_epi16(128);
        // The low 16 bits of each product are enough because the sums stay below 65536. The right
        // shift must be the logical one, since a signed shift would spoil sums of 32768 and more.
        const auto mix = [&](__m128i pa, __m128i pb) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, wa), _mm_mullo_epi16(pb, wb)), half), 8);
        };
        // Stops while four whole pixels remain, and the loops below finish the row. Without SSE2
        // they do all of it.
        for (; x + 4 <= s.width; x += 4) {
            const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            const __m128i low = mix(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
            const __m128i high = mix(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
            // Each lane is at most 255 after the shift, so the saturating pack changes no value
            // and puts the bytes back in order.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
        }
#endif
        for (; x + 2 <= s.width; x += 2) {
            uint64_t pa, pb;
            // memcpy reads two pixels without requiring the row to be aligned to 8 bytes.
            std::memcpy(&pa, a + x, 8);
            std::memcpy(&pb, b + x, 8);
            const uint64_t mixed = Blend(pa, pb, f, g);
            std::memcpy(out + x, &mixed, 8);
        }
        if (x < s.width) out[x] = uint32_t(Blend(a[x], b[x], f, g));
    }
}

// The four channel sums of a row's pixels from x0 to x1 (at most 50): the even and odd bytes
// gathered in 16-bit lanes, two pixels a step.
void AddRowSums(const uint32_t* row, int x0, int x1, uint32_t* sum) {
    // The limit on the pixel count keeps the lanes from overflowing: 25 steps of at most 255 reach
    // 6375, well under 65535.
    uint64_t even = 0, odd = 0;
    int x = x0;
    for (; x + 2 <= x1; x += 2) {
        uint64_t pair;
        std::memcpy(&pair, row + x, 8);
        even += pair & kEvenBytes;
        odd += (pair >> 8) & kEvenBytes;
    }
    // An odd last pixel goes into the two low lanes, which the sums below count as well.
    if (x < x1) {
        even += row[x] & kEvenBytes;
        odd += (row[x] >> 8) & kEvenBytes;
    }
    // Lanes 0 and 2 hold byte 0 of the two pixels and lanes 1 and 3 hold byte 2. The odd word does
    // the same for bytes 1 and 3, so sum[c] belongs to the byte at bit 8 * c, as Pixelate expects.
    sum[0] += uint32_t(even & 0xFFFF) + uint32_t(even >> 32 & 0xFFFF);
    sum[2] += uint32_t(even >> 16 & 0xFFFF) + uint32_t(even >> 48 & 0xFFFF);
    sum[1] += uint32_t(odd & 0xFFFF) + uint32_t(odd >> 32 & 0xFFFF);
    sum[3] += uint32_t(odd >> 16 & 0xFFFF) + uint32_t(odd >> 48 & 0xFFFF);
}

void Pixelate(const Surfaces& s, double p) {
    // The block side grows until p = 0.5 and shrinks again after it, so p = 0.25 and p = 0.75 give
    // the same size. The source changes from a to b at the middle, where the blocks are coarsest.
    const int block = 1 + Part(1.0 - std::fabs(2.0 * p - 1.0), kPixelateLargestBlock - 1);
    const CDIB& from = p < 0.5 ? s.a : s.b;
    if (block == 1) return Whole(s, from);
    // Rounded up, so a narrower last block covers what is left of the width.
    const int columns = (s.width + block - 1) / block;
    std::vector<uint32_t> sums(static_cast<size_t>(columns) * 4);
    std::vector<uint32_t> means(static_cast<size_t>(columns));
    for (int top = 0; top < s.height; top += block) {
        const int bottom = std::min(top + block, s.height);
        // The sums serve one band of blocks at a time and must start from zero for the next.
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = top; y < bottom; ++y) {
            const uint32_t* row = Row(from, y);
            for (int column = 0; column < columns; ++column)
                AddRowSums(row, column * block, std::min(column * block + block, s.width), &sums[size_t(column) * 4]);
        }
        for (int column = 0; column < columns; ++column) {
            // Counts the pixels really inside the block, since blocks at the right and bottom
            // edges can be smaller.
            const uint32_t count = uint32_t(std::min(block, s.width - column * block) * (bottom - top));
            uint32_t mean = 0;
            // Half the count is added to round to nearest: a sum of 10 over 4 pixels gives 12 / 4
            // = 3. A mean cannot exceed 255, so the four bytes do not overlap.
            for (int c = 0; c < 4; ++c) mean |= ((sums[size_t(column) * 4 + size_t(c)] + count / 2) / count) << (8 * c);
            means[size_t(column)] = mean;
        }
        for (int y = top; y < bottom; ++y) {
            uint32_t* out = Row(s.out, y);
            for (int column = 0; column < columns; ++column) {
                const int x0 = column * block, x1 = std::min(x0 + block, s.width);
                std::fill(out + x0, out + x1, means[size_t(column)]);
            }
        }
    }
}

// ---- Sweeps about the centre --------------------------------------------------------

// The tangent of `turn` quarter turns (0..1) in fixed point.
int64_t Tangent(double turn) {
    // The tangent has no finite value at a full quarter, and near it the product could be too
    // large for llround, so both cases take the limit. A turn of 0.5 gives 65536.
    if (turn >= 1.0) return kTangentLimit;
    const double t = std::tan(turn * kHalfPi) * double(kTangentOne);
    return t >= double(kTangentLimit) ? kTangentLimit : int64_t(std::llround(t));
}

// A pixel's quadrant clockwise from 12 o'clock (0 up to 3 o'clock ... 3 from 9 o'clock), its
// distance u along the quadrant's first spoke and v across it, on doubled coordinates about the
// centre. The centre pixel of an odd-sized surface counts as the start of quadrant 0.
struct Polar {
    int quadrant;
    int64_t u, v;
};

// A point on a spoke belongs to the quadrant that starts there, with v = 0. Negative dy is up: (3,
// -5) gives quadrant 0 with u = 5 and v = 3, and (5, 3) gives quadrant 1 with the same u and v.
// Only the centre has u = 0.
Polar PolarOf(int64_t dx, int64_t dy) {
    if (dy < 0) return dx >= 0 ? Polar{0, -dy, dx} : Polar{3, -dx, -dy};
    if (dy > 0) return dx > 0 ? Polar{1, dx, dy} : Polar{2, dy, -dx};
    if (dx > 0) return Polar{1, dx, 0};
    if (dx < 0) return Polar{3, -dx, 0};
    return Polar{0, 0, 0};
}

// Within a row, the pixels left of the centre column, the centre column (odd widths) and those
// right of it each lie in one quadrant with u or v fixed, so that the sweep's rule changes at
// most once along each part: each part's edge is found by halving and copied as spans.
template <typename Take>
void Sweep(const Surfaces& s, Take take) {
    const int centre = s.width / 2;
    // Width 5 gives the parts 0-2, 2-3 and 3-5. Width 4 gives 0-2, 2-2 and 2-4, whose empty middle
    // is skipped below.
    const int parts[4] = {0, centre, s.width - centre, s.width};
    for (int y = 0; y < s.height; ++y) {
        // Doubling keeps pixel centres whole numbers: height 4 gives -3, -1, 1, 3 and height 5
        // gives -4, -2, 0, 2, 4.
        const int64_t dy = 2 * int64_t(y) + 1 - s.height;
        const auto at = [&](int x) {
            const Polar polar = PolarOf(2 * int64_t(x) + 1 - s.width, dy);
            return take(polar.quadrant, polar.u, polar.v);
        };
        uint32_t* out = Row(s.out, y);
        const uint32_t* a = Row(s.a, y);
        const uint32_t* b = Row(s.b, y);
        const auto copy = [&](int x0, int x1, bool takeB) { CopyPixels(out + x0, (takeB ? b : a) + x0, x1 - x0); };
        for (int part = 0; part < 3; ++part) {
            const int lo = parts[part], hi = parts[part + 1];
            if (lo >= hi) continue;
            const bool first = at(lo);
            // Equal ends mean a uniform part only because the rule changes at most once. A `take`
            // that could change twice would be drawn wrongly.
            if (at(hi - 1) == first) {
                copy(lo, hi, first);
                continue;
            }
            // The first pixel that differs from the part's first.
            int same = lo, differs = hi - 1;
            // Throughout, `same` agrees with the part's first pixel and `differs` does not, so
            // when they are neighbours `differs` is the edge.
            while (differs - same > 1) {
                const int mid = same + (differs - same) / 2;
                (at(mid) == first ? same : differs) = mid;
            }
            copy(lo, differs, first);
            copy(differs, hi, !first);
        }
    }
}

// Before the sweep line at `tangent` within a quadrant; the centre (u = 0) is b once anything is.
bool Before(int64_t u, int64_t v, int64_t tangent, bool started) {
    if (u == 0) return started;
    // Compares v / u with the tangent by multiplying across, which avoids a division. A pixel
    // exactly on the line is still a.
    return v * kTangentOne < u * tangent;
}

// Splits the turn into whole quadrants and a rest. At p = 0.3 there are 1.2 quarters: quadrant 0
// is b, and quadrant 1 is b up to 18 degrees past 3 o'clock.
void RadialWipe(const Surfaces& s, double p) {
    const double quarters = p * 4.0;
    const int full = int(std::floor(quarters));
    const int64_t tangent = Tangent(quarters - full);
    Sweep(s, [&](int quadrant, int64_t u, int64_t v) {
        return quadrant < full || (quadrant == full && Before(u, v, tangent, p > 0));
    });
}

// Ignores the quadrant, so four spokes turn together and each sweeps a quarter. At p = 0.5 the
// first 45 degrees of each quadrant are b.
void Wheel(const Surfaces& s, double p) {
    const int64_t tangent = Tangent(p);
    Sweep(s, [&](int, int64_t u, int64_t v) { return Before(u, v, tangent, p > 0); });
}

// ---- Cells --------------------------------------------------------------------------

constexpr int kCells = kCpuTransformCellColumns * kCpuTransformCellRows;

// Numbers the cells clockwise from the top left corner, ring by ring inwards. With 12 rows and 16
// columns the top row takes 0 to 15, the right side 16 to 26, the bottom 27 to 41 and the left 42
// to 51, and the next ring starts at 52.
std::vector<int> SpiralRanks() {
    std::vector<int> rank(kCells);
    int next = 0;
    int top = 0, left = 0, bottom = kCpuTransformCellRows - 1, right = kCpuTransformCellColumns - 1;
    const auto place = [&](int row, int column) { rank[size_t(row * kCpuTransformCellColumns + column)] = next++; };
    while (top <= bottom && left <= right) {
        for (int c = left; c <= right; ++c) place(top, c);
        for (int r = top + 1; r <= bottom; ++r) place(r, right);
        // In a ring of a single row or column, the way back would number the same cells twice, so
        // this test and the next leave it out.
        if (top < bottom)
            for (int c = right - 1; c >= left; --c) place(bottom, c);
        if (left < right)
            for (int r = bottom - 1; r > top; --r) place(r, left);
        ++top, ++left, --bottom, --right;
    }
    return rank;
}

std::vector<int> ZigZagRanks() {
    std::vector<int> rank(kCells);
    for (int r = 0; r < kCpuTransformCellRows; ++r)
        for (int c = 0; c < kCpuTransformCellColumns; ++c) {
            // Odd rows run from right to left: with 16 columns, row 1 has rank 16 at its right end
            // and 31 at its left.
            const int along = r % 2 == 0 ? c : kCpuTransformCellColumns - 1 - c;
            rank[size_t(r * kCpuTransformCellColumns + c)] = r * kCpuTransformCellColumns + along;
        }
    return rank;
}

// The classic generator's Fisher-Yates shuffle of the cells.
std::vector<int> GlitterRanks(uint32_t seed) {
    std::vector<int> order(kCells);
    for (int i = 0; i < kCells; ++i) order[size_t(i)] = i;
    // The generator starts afresh from the seed on each call, so successive frames of one
    // transition get the same order and a cell that has become b stays b.
    win::CrtRandomState random(seed);
    for (int i = kCells - 1; i > 0; --i) std::swap(order[size_t(i)], order[size_t(random.Next() % (i + 1))]);
    std::vector<int> rank(kCells);
    // Turns the shuffled list round: order says which cell comes i-th, while Cells needs the place
    // of a given cell.
    for (int i = 0; i < kCells; ++i) rank[size_t(order[size_t(i)])] = i;
    return rank;
}

// Cell (r, c) covers rows r·H/12 up to (r + 1)·H/12 and columns c·W/16 up to (c + 1)·W/16; it is
// b when its rank is below the progress's share of the cells.
void Cells(const Surfaces& s, double p, const std::vector<int>& rank) {
    // With 192 cells and p = 0.25, shown is 48, so ranks 0 to 47 are b.
    const int shown = Part(p, kCells);
    for (int r = 0; r < kCpuTransformCellRows; ++r) {
        // Each edge comes from the full height, so neighbouring cells meet without gaps or
        // overlap. Height 100 in 12 rows gives edges at 0, 8, 16, 25 and so on.
        const int y0 = int(int64_t(r) * s.height / kCpuTransformCellRows);
        const int y1 = int(int64_t(r + 1) * s.height / kCpuTransformCellRows);
        for (int y = y0; y < y1; ++y) {
            uint32_t* out = Row(s.out, y);
            const uint32_t* a = Row(s.a, y);
            const uint32_t* b = Row(s.b, y);
            for (int c = 0; c < kCpuTransformCellColumns; ++c) {
                const int x0 = int(int64_t(c) * s.width / kCpuTransformCellColumns);
                const int x1 = int(int64_t(c + 1) * s.width / kCpuTransformCellColumns);
                const uint32_t* from = rank[size_t(r * kCpuTransformCellColumns + c)] < shown ? b : a;
                CopyPixels(out + x0, from + x0, x1 - x0);
            }
        }
    }
}

bool IsSurface(const CDIB& surface, int width, int height) {
    return surface.GetBitCount() == 32 && surface.GetBits() && surface.GetWidth() == width &&
           surface.GetHeight() == height;
}

}  // namespace

// Returns false for a name this kind does not have or a value it does not accept, and then leaves
// the setting as it was. Names and values must match in case.
bool CCpuTransform::SetProperty(const std::wstring& name, const std::wstring& value) {
    if (m_kind == CpuTransformKind::Slide && name == L"slideStyle") {
        if (value != L"HIDE" && value != L"PUSH") return false;
        m_push = value == L"PUSH";
        return true;
    }
    if (m_kind == CpuTransformKind::Glitter && name == L"seed") {
        // Ten characters are enough for 4294967295, and no ten digits can overflow the 64-bit
        // result, so the range test below can be trusted to see the true number.
        if (value.empty() || value.size() > 10) return false;
        wchar_t* end = nullptr;
        const unsigned long long seed = std::wcstoull(value.c_str(), &end, 10);
        // Characters left after the number are refused. The minus sign needs its own test because
        // wcstoull accepts it and wraps the value round.
        if (*end != 0 || value[0] == L'-' || seed > 0xFFFFFFFFull) return false;
        m_seed = uint32_t(seed);
        return true;
    }
    return false;
}

bool CCpuTransform::Execute(const CDIB& a, const CDIB& b, float progress, CDIB& out) const {
    const int width = a.GetWidth(), height = a.GetHeight();
    // out must be a separate surface, because rows are copied with memcpy and a and b are still
    // read while out is written.
    if (&out == &a || &out == &b || width <= 0 || height <= 0 || !IsSurface(a, width, height) ||
        !IsSurface(b, width, height) || !IsSurface(out, width, height))
        return false;
    const Surfaces s{a, b, out, width, height};
    // clamp would let a NaN through, and turning it into an int in Part would be undefined, so it
    // counts as 0.
    const double p = std::isnan(progress) ? 0.0 : std::clamp(double(progress), 0.0, 1.0);
    // Both ends are exact copies whatever the kind, free of rounding.
    if (p <= 0.0 || p >= 1.0) {
        Whole(s, p <= 0.0 ? a : b);
        return true;
    }
    switch (m_kind) {
    case CpuTransformKind::BarnDoors: BarnDoors(s, p); break;
    case CpuTransformKind::Blinds: Blinds(s, p); break;
    case CpuTransformKind::Fade: Fade(s, p); break;
    case CpuTransformKind::Inset: Inset(s, p); break;
    case CpuTransformKind::Iris: Iris(s, p); break;
    case CpuTransformKind::Pixelate: Pixelate(s, p); break;
    case CpuTransformKind::RadialWipe: RadialWipe(s, p); break;
    case CpuTransformKind::Slide: Slide(s, p, m_push); break;
    case CpuTransformKind::Glitter: Cells(s, p, GlitterRanks(m_seed)); break;
    case CpuTransformKind::Spiral: Cells(s, p, SpiralRanks()); break;
    case CpuTransformKind::Stretch: Stretch(s, p); break;
    case CpuTransformKind::Wheel: Wheel(s, p); break;
    case CpuTransformKind::ZigZag: Cells(s, p, ZigZagRanks()); break;
    }
    return true;
}

std::unique_ptr<CCpuTransform> MakeCpuTransform(CpuTransformKind kind) { return std::make_unique<CCpuTransform>(kind); }

CDIBPtr MakeSurface(int width, int height) {
    if (width <= 0 || height <= 0 || DibImageSize(width, height, 32) == 0) return {};
    // By the DIB convention a negative height asks for rows stored from the top down.
    return GetDIBManager()->CreateDIB(width, -height, 32);
}

// Copies only between two different 32-bit surfaces of equal size, and otherwise returns false
// with `to` untouched.
bool CopySurface(const CDIB& from, CDIB& to) {
    const int width = from.GetWidth(), height = from.GetHeight();
    if (&from == &to || !IsSurface(from, width, height) || !IsSurface(to, width, height)) return false;
    for (int y = 0; y < height; ++y) CopyPixels(Row(to, y), Row(from, y), width);
    return true;
}

namespace {

struct ListEntry {
    UINT id;
    const wchar_t* english;
    CpuTransformKind kind;
    bool push;
};
// The order here, not the id, is the order of the built list and so decides each entry's index.
// Slide stands here twice, told apart by push.
constexpr ListEntry kList[] = {
    {32103, L"Barn Doors", CpuTransformKind::BarnDoors, false},
    {32104, L"Venetian Blinds", CpuTransformKind::Blinds, false},
    {32105, L"Fade", CpuTransformKind::Fade, false},
    {32106, L"Inset", CpuTransformKind::Inset, false},
    {32107, L"Iris", CpuTransformKind::Iris, false},
    {32108, L"Pixelate", CpuTransformKind::Pixelate, false},
    {32109, L"Radial Wipe", CpuTransformKind::RadialWipe, false},
    {32110, L"Slide", CpuTransformKind::Slide, false},
    {32130, L"Glitter", CpuTransformKind::Glitter, false},
    {32126, L"Push Slide", CpuTransformKind::Slide, true},
    {32111, L"Spiral", CpuTransformKind::Spiral, false},
    {32112, L"Stretch", CpuTransformKind::Stretch, false},
    {32113, L"Wheel", CpuTransformKind::Wheel, false},
    {32115, L"ZigZag", CpuTransformKind::ZigZag, false},
};

}  // namespace

std::vector<CpuTransitionEntry> BuildCpuTransitionList(bool withGlitter) {
    std::vector<CpuTransitionEntry> list;
    for (const ListEntry& e : kList) {
        // Leaving out Glitter moves the later entries up: Push Slide has index 9 with it and 8
        // without, so an index is valid only for the list it was taken from.
        if (e.kind == CpuTransformKind::Glitter && !withGlitter) continue;
        CpuTransitionEntry entry{e.id, LoadResourceStringOr(nullptr, e.id, e.english), e.kind, {}};
        if (e.push) entry.properties.emplace_back(L"slideStyle", L"PUSH");
        list.push_back(std::move(entry));
    }
    return list;
}

std::unique_ptr<CCpuTransform> MakeTransitionTransform(const std::vector<CpuTransitionEntry>& list, int index) {
    // An index outside the list gives a null pointer, which callers must expect.
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    const CpuTransitionEntry& entry = list[size_t(index)];
    auto transform = MakeCpuTransform(entry.kind);
    // A property the transform does not know is passed over, as a name lookup that fails is.
    for (const auto& [name, value] : entry.properties) transform->SetProperty(name, value);
    return transform;
}
