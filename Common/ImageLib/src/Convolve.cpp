#include "ImageLib/Convolve.h"

#include "ImageLib/DIBManager.h"

#include <cstring>
#include <vector>

namespace {
inline uint8_t Clamp255(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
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

    for (int i = 0; i < H; ++i) {
        const uint8_t* srow = sourceBits + uint64_t(i) * stride;
        uint8_t* drow = destBits + uint64_t(i) * stride;
        const bool rowInside = i >= h && i < H - h;
        for (int j = 0; j < W; ++j) {
            int64_t acc[3] = {0, 0, 0};
            if (rowInside && j >= h && j < W - h) {
                for (int r = 0; r < size; ++r) {
                    const uint8_t* s = sourceBits + uint64_t(i - h + r) * stride + size_t(j - h) * 3;
                    const int* kr = k + r * size;
                    for (int c = 0; c < size; ++c, s += 3) {
                        acc[0] += int64_t(kr[c]) * s[0];
                        acc[1] += int64_t(kr[c]) * s[1];
                        acc[2] += int64_t(kr[c]) * s[2];
                    }
                }
            } else {
                for (int c = 0; c < 3; ++c)
                    acc[c] = sum * srow[3 * j + c];
            }
            for (int c = 0; c < 3; ++c)
                drow[3 * j + c] = Clamp255(acc[c] / divisor + p.bias);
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
