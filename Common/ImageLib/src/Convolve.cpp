#include "ImageLib/Convolve.h"

#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
inline uint8_t Clamp255(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The kernel as stored (not mirrored) over the interior pixels of row i, tap by tap along the
// whole row so that every loop vectorises: each weight adds its shifted source row into `sums`
// (one sum a sample). With 32-bit sums the division is a double division truncated toward zero:
// the quotient of two whole numbers below 2^53 rounded to a double never crosses a whole number,
// so it equals the integer division.
template <class Acc>
void Interior(const uint8_t* bits, uint64_t stride, int i, int h, int W, int size, const int32_t* k, Acc divisor,
              int bias, uint8_t* drow, std::vector<Acc>& sums) {
    const int first = 3 * h, end = 3 * (W - h);
    std::fill(sums.begin() + first, sums.begin() + end, Acc(0));
    Acc* acc = sums.data();
    for (int row = 0; row < size; ++row) {
        const uint8_t* s = bits + uint64_t(i - h + row) * stride;
        for (int c = 0; c < size; ++c) {
            const Acc w = k[row * size + c];
            if (w == 0)
                continue;
            const uint8_t* tap = s + 3 * (c - h);
#pragma omp simd
            for (int t = first; t < end; ++t)
                acc[t] += w * Acc(tap[t]);
        }
    }
    if constexpr (sizeof(Acc) == 4) {
        const double d = double(divisor);
#pragma omp simd
        for (int t = first; t < end; ++t) {
            const int v = int32_t(double(acc[t]) / d) + bias;
            drow[t] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    } else {
        for (int t = first; t < end; ++t)
            drow[t] = Clamp255(acc[t] / divisor + bias);
    }
}
}  // namespace

int ConvolveRoutine(BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* sourceHeader,
                    const uint8_t* sourceBits, const CConvolveParams& p) {
    if (!destHeader || !destBits || !sourceHeader || !sourceBits || !p.kernel)
        return 0;
    if (sourceHeader->biBitCount != 24 || destHeader->biBitCount != 24)
        return 0;
    const int size = p.kernelSize;
    const int W = sourceHeader->biWidth < 0 ? -sourceHeader->biWidth : sourceHeader->biWidth;
    const int H = sourceHeader->biHeight < 0 ? -sourceHeader->biHeight : sourceHeader->biHeight;
    if (size <= 0 || (size & 1) == 0 || W < size || H < size || destHeader->biWidth != sourceHeader->biWidth ||
        destHeader->biHeight != sourceHeader->biHeight)
        return 0;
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

    // 32-bit sums suffice unless the weights are huge (they may come from user text).
    int64_t largest = 0;
    for (int i = 0; i < size * size; ++i)
        largest = std::max<int64_t>(largest, k[i] < 0 ? -int64_t(k[i]) : k[i]);
    const bool narrow = largest * 255 * size * size < INT32_MAX;
    std::vector<int32_t> narrowSums(narrow ? size_t(W) * 3 : 0);
    std::vector<int64_t> wideSums(narrow ? 0 : size_t(W) * 3);
    for (int i = 0; i < H; ++i) {
        const uint8_t* srow = sourceBits + uint64_t(i) * stride;
        uint8_t* drow = destBits + uint64_t(i) * stride;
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
                Interior<int32_t>(sourceBits, stride, i, h, W, size, k, int32_t(divisor), p.bias, drow, narrowSums);
            else
                Interior<int64_t>(sourceBits, stride, i, h, W, size, k, divisor, p.bias, drow, wideSums);
        }
        if (p.progressFunc && !p.progressFunc(p.progressData, i, H))
            return 0;
    }
    if (p.copyBorder) {
        for (int i = 0; i < H; ++i) {
            const uint8_t* srow = sourceBits + uint64_t(i) * stride;
            uint8_t* drow = destBits + uint64_t(i) * stride;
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

CDIBPtr CConvolve::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* p = dynamic_cast<const CConvolveParams*>(&params);
    CDIBManagerPtr manager = GetDIBManager();
    if (!p || !manager || source.IsNull() || !source->GetBits())
        return {};
    CDIBPtr result = manager->CreateDIB(source->GetWidth(), source->GetBitmapInfo()->bmiHeader.biHeight,
                                        source->GetBitCount(), source->GetNumColors(), source->GetPalette());
    if (result.IsNull())
        return {};
    if (!ConvolveRoutine(&result->GetBitmapInfo()->bmiHeader, result->GetBits(), &source->GetBitmapInfo()->bmiHeader,
                         source->GetBits(), *p))
        return {};
    return result;
}
