#include "ImageLib/Convolve.h"

#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
inline uint8_t Clamp255(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Samples summed per pass: the sums of a pass stay in the first-level cache, where a whole row's
// (18,000 sums for a 6000-pixel row) would go out to the second level for every tap.
constexpr int kChunkSamples = 768;

// A kernel that is the product of a column and a row of whole numbers runs as two 1-D passes:
// size + size taps a sample instead of size × size, with the same whole-number sums, so the
// result is unchanged. The pivot's column (or row) is divided by its common factor and the other
// factor must then divide out exactly; kernels that factor otherwise run as they are.
bool SeparableFactors(const int32_t* k, int size, std::vector<int64_t>& column, std::vector<int64_t>& row) {
    int pivot = 0;
    while (pivot < size * size && k[pivot] == 0)
        ++pivot;
    if (size < 3 || pivot == size * size)
        return false;
    const int r0 = pivot / size, c0 = pivot % size;
    const int64_t p = k[pivot];
    auto gcd = [](int64_t a, int64_t b) {
        a = a < 0 ? -a : a, b = b < 0 ? -b : b;
        while (b) a %= b, std::swap(a, b);
        return a;
    };
    auto tryWith = [&](bool divideColumn) {
        int64_t g = 0;
        for (int i = 0; i < size; ++i)
            g = gcd(g, divideColumn ? k[i * size + c0] : k[r0 * size + i]);
        column.assign(size_t(size), 0);
        row.assign(size_t(size), 0);
        for (int i = 0; i < size; ++i) {
            const int64_t a = k[i * size + c0], b = k[r0 * size + i];
            const int64_t scaled = (divideColumn ? b : a) * g;
            if (scaled % p != 0)
                return false;
            column[size_t(i)] = divideColumn ? a / g : scaled / p;
            row[size_t(i)] = divideColumn ? scaled / p : b / g;
        }
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c)
                if (column[size_t(r)] * row[size_t(c)] != k[r * size + c])
                    return false;
        return true;
    };
    return tryWith(true) || tryWith(false);
}

// The interior samples [first, end) of row i: each pass sums one chunk, tap by tap along it so
// that every loop vectorises, then divides and clamps it. With 32-bit sums the division is a
// double division truncated toward zero: the quotient of two whole numbers below 2^53 rounded to a
// double never crosses a whole number, so it equals the integer division.
template <class Acc>
struct InteriorRows {
    const uint8_t* bits;
    uint64_t stride;
    int h, W, size;
    const int32_t* k;                  // the kernel as stored (not mirrored)
    const int64_t *column, *row;       // its factors, or null
    Acc divisor;
    int bias;
    std::vector<Acc> sums, vertical;

    void Run(int i, uint8_t* drow) {
        const int first = 3 * h, end = 3 * (W - h);
        sums.resize(kChunkSamples);
        if (column)
            vertical.resize(kChunkSamples + 6 * size_t(h));
        for (int t0 = first; t0 < end; t0 += kChunkSamples) {
            const int n = std::min(kChunkSamples, end - t0);
            if (column)
                SumFactored(i, t0, n);
            else
                SumWhole(i, t0, n);
            Finish(sums.data(), drow + t0, n);
        }
    }

    void SumWhole(int i, int t0, int n) {
        Acc* acc = sums.data();
        std::fill(acc, acc + n, Acc(0));
        for (int r = 0; r < size; ++r) {
            const uint8_t* s = bits + uint64_t(i - h + r) * stride + t0;
            for (int c = 0; c < size; ++c) {
                const Acc w = k[r * size + c];
                if (w == 0)
                    continue;
                const uint8_t* tap = s + 3 * (c - h);
#pragma omp simd
                for (int t = 0; t < n; ++t)
                    acc[t] += w * Acc(tap[t]);
            }
        }
    }

    // Down the column first, over the chunk and the h pixels either side of it, then along the row.
    void SumFactored(int i, int t0, int n) {
        Acc* v = vertical.data();
        const int span = n + 6 * h;
        std::fill(v, v + span, Acc(0));
        for (int r = 0; r < size; ++r) {
            const Acc w = Acc(column[r]);
            if (w == 0)
                continue;
            const uint8_t* s = bits + uint64_t(i - h + r) * stride + t0 - 3 * h;
#pragma omp simd
            for (int t = 0; t < span; ++t)
                v[t] += w * Acc(s[t]);
        }
        Acc* acc = sums.data();
        std::fill(acc, acc + n, Acc(0));
        for (int c = 0; c < size; ++c) {
            const Acc w = Acc(row[c]);
            if (w == 0)
                continue;
            const Acc* tap = v + 3 * c;
#pragma omp simd
            for (int t = 0; t < n; ++t)
                acc[t] += w * tap[t];
        }
    }

    void Finish(const Acc* acc, uint8_t* out, int n) const {
        if constexpr (sizeof(Acc) == 4) {
            const double d = double(divisor);
#pragma omp simd
            for (int t = 0; t < n; ++t) {
                const int v = int32_t(double(acc[t]) / d) + bias;
                out[t] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        } else {
            for (int t = 0; t < n; ++t)
                out[t] = Clamp255(acc[t] / divisor + bias);
        }
    }
};
}  // namespace

namespace {
// Rows [first, end) of a W x H result of 24-bit rows, each from the whole source: the rows of one
// band of a run on several threads come out as those of a run on one. Source row y is at
// `sourceBits` + (y - sourceFirst) rows and must be held for every y within the kernel's reach of
// [first, end) (clipped to the picture); result row i is at `destBits` + (i - destFirst) rows.
int ConvolveRows24(int W, int H, uint8_t* destBits, int destFirst, const uint8_t* sourceBits, int sourceFirst,
                   const CConvolveParams& p, int first, int end) {
    const int size = p.kernelSize;
    const int h = size / 2;
    const uint64_t stride = DibStride(W, 24);
    int64_t sum = 0;
    for (int i = 0; i < size * size; ++i)
        sum += p.kernel[i];
    // 64-bit sums: weights come from user text and must not overflow.
    int64_t divisor = 1;
    if (p.divisor != 0 && p.divisor != 1)
        divisor = p.divisor;
    else if (sum != 0 && sum != 1)
        divisor = sum;
    const int* k = p.kernel;

    // 32-bit sums suffice unless the weights are huge (they may come from user text); a factored
    // kernel's column sums must fit as well as the row sums over them.
    std::vector<int64_t> column, row;
    const bool factored = SeparableFactors(k, size, column, row);
    auto absSum = [](auto first, auto last) {
        int64_t total = 0;
        for (; first != last; ++first)
            total += *first < 0 ? -int64_t(*first) : int64_t(*first);
        return total;
    };
    const int64_t reach = factored ? absSum(column.begin(), column.end()) * absSum(row.begin(), row.end())
                                   : absSum(k, k + size * size);
    const bool narrow = reach * 255 < INT32_MAX;
    const int64_t* columnFactors = factored ? column.data() : nullptr;
    const int64_t* rowFactors = factored ? row.data() : nullptr;
    InteriorRows<int32_t> narrowRows{sourceBits, stride, h, W, size, k, columnFactors, rowFactors,
                                     int32_t(narrow ? divisor : 1), p.bias, {}, {}};
    InteriorRows<int64_t> wideRows{sourceBits, stride, h, W, size, k, columnFactors, rowFactors, divisor, p.bias, {}, {}};
    for (int i = first; i < end; ++i) {
        const uint8_t* srow = sourceBits + uint64_t(i - sourceFirst) * stride;
        uint8_t* drow = destBits + uint64_t(i - destFirst) * stride;
        const bool rowInside = i >= h && i < H - h;
        auto border = [&](int j) {
            for (int c = 0; c < 3; ++c)
                drow[3 * j + c] = Clamp255(sum * srow[3 * j + c] / divisor + p.bias);
        };
        if (!rowInside) {
            for (int j = 0; j < W; ++j)
                border(j);
        } else {
            for (int j = 0; j < h; ++j)
                border(j);
            for (int j = W - h; j < W; ++j)
                border(j);
            if (narrow)
                narrowRows.Run(i - sourceFirst, drow);
            else
                wideRows.Run(i - sourceFirst, drow);
        }
        if (p.progressFunc && !p.progressFunc(p.progressData, i, H))
            return 0;
    }
    if (p.copyBorder) {
        for (int i = first; i < end; ++i) {
            const uint8_t* srow = sourceBits + uint64_t(i - sourceFirst) * stride;
            uint8_t* drow = destBits + uint64_t(i - destFirst) * stride;
            if (i < h || i >= H - h) {
                std::memcpy(drow, srow, size_t(W) * 3);
            } else {
                std::memcpy(drow, srow, size_t(h) * 3);
                std::memcpy(drow + size_t(W - h) * 3, srow + size_t(W - h) * 3, size_t(h) * 3);
            }
            if (p.progressFunc && !p.progressFunc(p.progressData, i, H))
                return 0;
        }
    }
    return 1;
}

// The same over 64-bit pixels, as the 24-bit result of the image brought down to 24 bits and
// brought back up, which is what this filter did through whole-image conversions. Here each run
// of rows goes down into a small buffer, through the 24-bit rows and up into the result, so that
// the picture crosses memory once each way: on all cores the two conversions of the whole image
// (and their two picture-sized results to fault in) were bound by the memory and held the run
// to two thirds of the 24-bit one's scaling.
int ConvolveRows64(int W, int H, uint8_t* destBits, const uint8_t* sourceBits, const CConvolveParams& p, int first,
                   int end) {
    const int h = p.kernelSize / 2;
    const uint64_t stride24 = DibStride(W, 24), stride64 = DibStride(W, 64);
    // Rows a pass: the pass's buffers stay in the second-level cache for a 6000-pixel row while
    // the overlap converted twice stays small.
    const int rows = std::max(16, 4 * h);
    std::vector<uint8_t> in(size_t(rows + 2 * h) * stride24), out(size_t(rows) * stride24);
    for (int c0 = first; c0 < end; c0 += rows) {
        const int c1 = std::min(end, c0 + rows);
        const int lo = std::max(0, c0 - h), hi = std::min(H, c1 + h);
        for (int y = lo; y < hi; ++y)
            Row48To24(sourceBits + uint64_t(y) * stride64, in.data() + uint64_t(y - lo) * stride24, W);
        if (!ConvolveRows24(W, H, out.data(), c0, in.data(), lo, p, c0, c1))
            return 0;
        for (int y = c0; y < c1; ++y)
            Row24To48(out.data() + uint64_t(y - c0) * stride24, destBits + uint64_t(y) * stride64, W);
    }
    return 1;
}

// Checks the headers and the kernel, then runs the rows of the pixel size both share.
int ConvolveRows(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                 const uint8_t* sourceBits, const CConvolveParams& p, int first, int end) {
    if (!destHeader || !destBits || !sourceHeader || !sourceBits || !p.kernel)
        return 0;
    const int bits = sourceHeader->biBitCount;
    if ((bits != 24 && bits != 64) || destHeader->biBitCount != bits)
        return 0;
    const int size = p.kernelSize;
    const int W = sourceHeader->biWidth < 0 ? -sourceHeader->biWidth : sourceHeader->biWidth;
    const int H = sourceHeader->biHeight < 0 ? -sourceHeader->biHeight : sourceHeader->biHeight;
    if (size <= 0 || (size & 1) == 0 || W < size || H < size || destHeader->biWidth != sourceHeader->biWidth ||
        destHeader->biHeight != sourceHeader->biHeight)
        return 0;
    first = std::clamp(first, 0, H);
    end = std::clamp(end, first, H);
    return bits == 24 ? ConvolveRows24(W, H, destBits, 0, sourceBits, 0, p, first, end)
                      : ConvolveRows64(W, H, destBits, sourceBits, p, first, end);
}
}  // namespace

int ConvolveRoutine(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                    const uint8_t* sourceBits, const CConvolveParams& p) {
    // The pixel routine keeps to 24 bits, as it always has.
    if (sourceHeader && sourceHeader->biBitCount != 24)
        return 0;
    return ConvolveRows(destHeader, destBits, sourceHeader, sourceBits, p, 0, INT32_MAX);
}

CDIBPtr CConvolve::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CConvolveParams*>(&params);
    CDIBManagerPtr manager = GetDIBManager();
    if (!p || !manager || source.IsNull() || !source->GetBits())
        return {};
    // A band of a run on several threads writes its rows straight into the run's one output: no
    // band-sized result to fault in and copy over.
    const bool band = !params.destination.IsNull();
    CDIBPtr result = band ? params.destination
                          : manager->CreateDIB(source->GetWidth(), source->GetBitmapInfo()->bmiHeader.biHeight,
                                               source->GetBitCount(), source->GetNumColors(), source->GetPalette());
    if (result.IsNull() || result->GetWidth() != source->GetWidth() || result->GetHeight() != source->GetHeight())
        return {};
    if (!ConvolveRows(&result->GetBitmapInfo()->bmiHeader, result->GetBits(), &source->GetBitmapInfo()->bmiHeader,
                      source->GetBits(), *p, band ? params.firstRow : 0, band ? params.endRow : INT32_MAX))
        return {};
    return result;
}
