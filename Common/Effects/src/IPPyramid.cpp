/*
 * Builds an image pyramid and takes it apart again, on 8 or 16-bit single-channel images. Build
 * stores the picture as the first entry of m_levels and reduces it again and again; then it
 * replaces each level except the coarsest with its difference from the expanded next level,
 * shifted to a middle grey. CollapseTop undoes one such step at the coarse end, so repeated calls
 * lead back to the full picture. Between the two, GetLevel and SetLevel let a caller read and
 * replace single levels.
 */
#include "Effects/IPPyramid.h"

#include "ImageLib/DIBManager.h"
#include "Effects/Parallel.h"

#include <algorithm>

namespace {

// Index reflected at the borders without repeating the edge sample, then held inside.
inline int Mirror(int i, int n) {
    // With n = 5, index -2 becomes 2 and index 6 becomes 2 * 4 - 6 = 2.
    if (i < 0)
        i = -i;
    if (i >= n)
        i = 2 * (n - 1) - i;
    // Reflection alone is not enough for very small n: with n = 1, index 1 is reflected to -1 and
    // only the clamp brings it back to 0.
    return std::clamp(i, 0, n - 1);
}

CDIBPtr NewPlane(int width, int height, bool deep) {
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    return deep ? manager->CreateDIB(width, height, 16, 0, nullptr, nullptr, true) : manager->CreateGrayDIB(width, height);
}

bool IsPlane(const CDIBPtr& p) {
    return !p.IsNull() && p->GetBits() && (p->GetBitCount() == 8 || p->GetBitCount() == 16);
}

template <class T>
const T* Row(const CDIBPtr& p, int y) {
    return reinterpret_cast<const T*>(p->GetScanLine(y));
}
template <class T>
T* MutableRow(const CDIBPtr& p, int y) {
    return reinterpret_cast<T*>(p->GetScanLine(y));
}

template <class T>
void ReduceInto(const CDIBPtr& in, const CDIBPtr& out) {
    const int w = in->GetWidth(), h = in->GetHeight(), ow = out->GetWidth(), oh = out->GetHeight();
    static constexpr int kW[5] = {1, 4, 6, 4, 1};
    // Columns first into 32-bit rows of the full width, then rows: the weights total 256.
#pragma omp parallel if (WorthParallel(int64_t(w) * h, 1 << 16))
    {
        // Declared inside the parallel region so that each thread sums into a buffer of its own.
        std::vector<int32_t> column(static_cast<size_t>(w));
#pragma omp for schedule(static)
        for (int y = 0; y < oh; ++y) {
            std::fill(column.begin(), column.end(), 0);
            for (int m = -2; m <= 2; ++m) {
                // Output row y is centred on input row 2y, so the five taps run from 2y - 2 to 2y
                // + 2. A 16-bit column sum is at most 16 * 65535, which fits 32 bits.
                const T* r = Row<T>(in, Mirror(2 * y + m, h));
                for (int x = 0; x < w; ++x)
                    column[size_t(x)] += kW[m + 2] * r[x];
            }
            T* o = MutableRow<T>(out, y);
            for (int x = 0; x < ow; ++x) {
                int64_t sum = 0;
                for (int m = -2; m <= 2; ++m)
                    sum += int64_t(kW[m + 2]) * column[size_t(Mirror(2 * x + m, w))];
                // Adding 128 before the shift rounds to nearest. A flat area of 200 gives (51200 +
                // 128) >> 8 = 200, so flat areas keep their value.
                o[x] = T((sum + 128) >> 8);
            }
        }
    }
}

// Expansion along one line: even outputs (1 6 1) / 8, odd ones (4 4) / 8 of the coarse samples,
// so the sums carry a factor of 8 that the caller removes.
inline int64_t ExpandTap(const int64_t* coarse, int n, int x) {
    // k needs no reflection, because Expand accepts only sizes for which n is (size + 1) / 2; just
    // its neighbours can fall outside.
    const int k = x / 2;
    if (x % 2 == 0)
        return coarse[Mirror(k - 1, n)] + 6 * coarse[k] + coarse[Mirror(k + 1, n)];
    return 4 * coarse[k] + 4 * coarse[Mirror(k + 1, n)];
}

template <class T>
void ExpandInto(const CDIBPtr& in, const CDIBPtr& out) {
    const int cw = in->GetWidth(), ch = in->GetHeight(), w = out->GetWidth(), h = out->GetHeight();
#pragma omp parallel if (WorthParallel(int64_t(w) * h, 1 << 16))
    {
        std::vector<int64_t> across(static_cast<size_t>(cw));
#pragma omp for schedule(static)
        for (int y = 0; y < h; ++y) {
            // The output row from at most three coarse rows, weighted as the taps say.
            std::fill(across.begin(), across.end(), 0);
            const int k = y / 2;
            const int taps[3] = {Mirror(k - 1, ch), k, Mirror(k + 1, ch)};
            // The same taps as ExpandTap, applied to rows: 1, 6, 1 for an even y and 0, 4, 4 for
            // an odd one, where the first row is skipped.
            const int weights[3] = {y % 2 == 0 ? 1 : 0, y % 2 == 0 ? 6 : 4, y % 2 == 0 ? 1 : 4};
            for (int t = 0; t < 3; ++t) {
                if (!weights[t])
                    continue;
                const T* r = Row<T>(in, taps[t]);
                for (int x = 0; x < cw; ++x)
                    across[size_t(x)] += int64_t(weights[t]) * r[x];
            }
            T* o = MutableRow<T>(out, y);
            // Both directions carry a factor of 8, so the sum is divided by 64 with rounding: a
            // flat 100 gives (6400 + 32) >> 6 = 100.
            for (int x = 0; x < w; ++x)
                o[x] = T((ExpandTap(across.data(), cw, x) + 32) >> 6);
        }
    }
}

}  // namespace

// Sizes are halved rounding up, so 5 becomes 3, 4 becomes 2 and 1 stays 1. The result is empty for
// an unusable image or when no plane can be created.
CDIBPtr CIPPyramid::Reduce(const CDIBPtr& level) {
    if (!IsPlane(level))
        return {};
    const bool deep = level->GetBitCount() == 16;
    CDIBPtr out = NewPlane((level->GetWidth() + 1) / 2, (level->GetHeight() + 1) / 2, deep);
    if (out.IsNull())
        return {};
    if (deep)
        ReduceInto<uint16_t>(level, out);
    else
        ReduceInto<uint8_t>(level, out);
    return out;
}

CDIBPtr CIPPyramid::Expand(const CDIBPtr& level, int width, int height) {
    // The wanted size must be one that Reduce would turn into this level's size. Widths 5 and 6
    // both reduce to 3, so the level alone cannot tell which one to restore and the caller has to
    // say.
    if (!IsPlane(level) || width < 1 || height < 1 || (width + 1) / 2 != level->GetWidth() ||
        (height + 1) / 2 != level->GetHeight())
        return {};
    CDIBPtr out = NewPlane(width, height, level->GetBitCount() == 16);
    if (out.IsNull())
        return {};
    if (level->GetBitCount() == 16)
        ExpandInto<uint16_t>(level, out);
    else
        ExpandInto<uint8_t>(level, out);
    return out;
}

namespace {

// a + (b - mid) or a - b + mid, held in the sample range, into `out` (a's geometry).
template <class T>
void Combine(const CDIBPtr& a, const CDIBPtr& b, const CDIBPtr& out, bool add) {
    // Subtracting 90 from 100 stores 100 - 90 + 127 = 137, and adding gives 90 + 137 - 127 = 100
    // again. In 8 bits, differences from -127 to 128 survive this round trip; larger ones are
    // clamped.
    const int64_t mid = sizeof(T) == 1 ? 127 : 32767, top = sizeof(T) == 1 ? 255 : 65535;
    const int w = a->GetWidth(), h = a->GetHeight();
#pragma omp parallel for schedule(static) if (WorthParallel(int64_t(w) * h, 1 << 16))
    for (int y = 0; y < h; ++y) {
        const T* pa = Row<T>(a, y);
        const T* pb = Row<T>(b, y);
        // `out` may be the same image as `a`, as it is for both callers, because each pixel is
        // read before the same position is written.
        T* o = MutableRow<T>(out, y);
        for (int x = 0; x < w; ++x)
            o[x] = T(std::clamp<int64_t>(add ? pa[x] + int64_t(pb[x]) - mid : int64_t(pa[x]) - pb[x] + mid, 0, top));
    }
}

}  // namespace

int CIPPyramid::Build(const BITMAPINFOHEADER* header, const uint8_t* bits, int levelCount, PixelProgressFunc progress,
                      void* data, double start, double end) {
    // Comes before the argument checks, so a refused call drops the earlier pyramid too. The code
    // below counts on m_levels starting empty.
    Release();
    // INT32_MIN is refused because its absolute value does not fit an int.
    if (!header || !bits || levelCount < 1 || (header->biBitCount != 8 && header->biBitCount != 16) ||
        header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN)
        return 0;
    const bool deep = header->biBitCount == 16;
    const int w = header->biWidth, h = std::abs(header->biHeight);
    CDIBPtr base = NewPlane(w, h, deep);
    if (base.IsNull())
        return 0;
    const uint64_t stride = DibStride(w, deep ? 16 : 8);
    // Rows are copied in memory order whatever the sign of the height, so row y of `bits` lands in
    // scan line y.
    for (int y = 0; y < h; ++y)
        std::copy_n(bits + stride * uint64_t(y), stride, base->GetScanLine(y));
    m_levels.push_back(base);
    // The level count is not limited by the picture size: once a level is 1 x 1, further
    // reductions stay 1 x 1.
    for (int k = 1; k < levelCount; ++k) {
        CDIBPtr next = Reduce(m_levels.back());
        if (next.IsNull()) {
            Release();
            return 0;
        }
        m_levels.push_back(next);
        // With four levels, start 0 and end 1, the first reduction reports 25. A callback that
        // returns false ends the build without levels.
        if (progress && !progress(data, int(100 * (start + double(k) / levelCount * (end - start))), 100)) {
            Release();
            return 0;
        }
    }
    // Details from the finest level up: each level minus the expansion of the next.
    for (int k = 0; k + 1 < levelCount; ++k) {
        // Going from fine to coarse matters: level k + 1 must still hold the reduced picture here,
        // and it becomes a difference only in the next round. The last level is never changed and
        // carries the overall brightness.
        CDIBPtr expanded = Expand(m_levels[size_t(k) + 1], m_levels[size_t(k)]->GetWidth(), m_levels[size_t(k)]->GetHeight());
        if (expanded.IsNull()) {
            Release();
            return 0;
        }
        if (deep)
            Combine<uint16_t>(m_levels[size_t(k)], expanded, m_levels[size_t(k)], false);
        else
            Combine<uint8_t>(m_levels[size_t(k)], expanded, m_levels[size_t(k)], false);
    }
    return 1;
}

CDIBPtr CIPPyramid::GetLevel(int k) const {
    if (k < 0 || k >= LevelCount())
        return {};
    return m_levels[size_t(k)];
}

// The replacement must match the old level in size and depth, because CollapseTop expands to the
// stored size and picks the sample type from the stored depth.
int CIPPyramid::SetLevel(int k, const CDIBPtr& image) {
    if (k < 0 || k >= LevelCount() || !IsPlane(image) || image->GetSize() != m_levels[size_t(k)]->GetSize() ||
        image->GetBitCount() != m_levels[size_t(k)]->GetBitCount())
        return 0;
    m_levels[size_t(k)] = image;
    return 1;
}

// Expands the coarsest level to the size of the one below and adds that level's differences. With
// fewer than two levels there is nothing to merge and the result is empty, which also ends a loop
// of calls.
CDIBPtr CIPPyramid::CollapseTop(PixelProgressFunc progress, void* data, double start, double end) {
    if (LevelCount() < 2)
        return {};
    const CDIBPtr top = m_levels.back();
    const CDIBPtr below = m_levels[m_levels.size() - 2];
    CDIBPtr sum = Expand(top, below->GetWidth(), below->GetHeight());
    if (sum.IsNull())
        return {};
    if (below->GetBitCount() == 16)
        Combine<uint16_t>(sum, below, sum, true);
    else
        Combine<uint8_t>(sum, below, sum, true);
    if (progress && !progress(data, int(100 * end), 100))
        return {};
    // The levels change only after the progress callback has agreed, so a cancelled call leaves
    // the pyramid as it was and can be repeated.
    m_levels.pop_back();
    m_levels.back() = sum;
    return sum;
}
