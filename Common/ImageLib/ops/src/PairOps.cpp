/*
 * Derives one picture from another or from a pair: differences, blends, a colour-cast correction
 * and a 24-bit rescale. The image-level functions empty the result, check for pixels, create an
 * output shaped like an input and pass raw headers and bits to a buffer-level routine. The output
 * is assigned only when that routine returns nonzero, so a refused or cancelled run leaves the
 * result empty.
 */
#include "ImageOps/PairOps.h"

#include "Effects/Composite.h"
#include "Effects/ResampleHQ.h"
#include "ImageLib/ColorSpace.h"
#include "ImageOps/GeometryOps.h"
#include "OpsCommon.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace imageops;

namespace {

// Heights are compared with their sign, so a top-down and a bottom-up picture of one size do not
// match. The callers walk or copy rows in memory order and need equal row order.
bool SameLayout(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
    return a && b && a->biWidth == b->biWidth && a->biHeight == b->biHeight && a->biBitCount == b->biBitCount;
}

}  // namespace

// Kind 3 compares the three bytes of a pixel; kinds 0 to 2 compare one HSL component and ignore
// the amplification. A cancelled run returns 0 with the rows done so far left in outBits.
int ComputeDifferencePixels(const BITMAPINFOHEADER* outHeader, uint8_t* outBits, const BITMAPINFOHEADER* firstHeader,
                            const uint8_t* firstBits, const BITMAPINFOHEADER* secondHeader, const uint8_t* secondBits,
                            int amplification, int kind, PixelProgressFunc progress, void* context) {
    if (!outBits || !firstBits || !secondBits || !firstHeader || firstHeader->biBitCount != 24 ||
        !SameLayout(firstHeader, secondHeader) || !SameLayout(firstHeader, outHeader) || kind < 0 || kind > 3)
        return 0;
    const int width = firstHeader->biWidth, height = std::abs(firstHeader->biHeight);
    const size_t stride = size_t(DibStride(width, 24));
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = firstBits + stride * size_t(y);
        const uint8_t* b = secondBits + stride * size_t(y);
        uint8_t* o = outBits + stride * size_t(y);
        for (int x = 0; x < width; ++x, a += 3, b += 3, o += 3) {
            if (kind == 3) {
                for (int c = 0; c < 3; ++c) {
                    // The product is taken in 64 bits because 255 times a large amplification
                    // overflows an int. Bytes 100 and 90 give 50 at amplification 5 and 300,
                    // stored as 255, at 30.
                    const int64_t v = int64_t(std::abs(a[c] - b[c])) * amplification;
                    o[c] = uint8_t(v >= 256 ? 255 : v < 0 ? 0 : v);
                }
                continue;
            }
            float first[3], second[3];
            RGBToHSL(a[2], a[1], a[0], &first[0], &first[1], &first[2]);
            RGBToHSL(b[2], b[1], b[0], &second[0], &second[1], &second[2]);
            const float difference = first[kind] - second[kind];
            // Grey pixels have hue -1, so a hue difference can reach 2: limited to a byte.
            const float scaled = std::fabs(difference) * 255.0f;
            const uint8_t value = uint8_t(scaled >= 255.0f ? 255 : int(scaled));
            // The sign is shown by colour: red where the first picture is larger, green where the
            // second is, black where they are equal. Components 0.75 and 0.5 give 63 in red.
            o[0] = 0;
            o[1] = first[kind] > second[kind] ? 0 : value;
            o[2] = first[kind] > second[kind] ? value : 0;
        }
        if (progress && !progress(context, y, height))
            return 0;
    }
    return 1;
}

CImagePtr& DifferenceDIB(CImagePtr& result, const CDIBPtr& first, const CDIBPtr& second, int amplification, int kind,
                         PixelProgressFunc progress, void* context) {
    result.Release();
    if (!HasPixels(first) || !HasPixels(second))
        return result;
    const CDIBPtr out = CreateLike(first);
    if (!out.IsNull() && ComputeDifferencePixels(HeaderOf(out), out->GetBits(), HeaderOf(first), first->GetBits(),
                                                 HeaderOf(second), second->GetBits(), amplification, kind, progress,
                                                 context))
        result = out;
    return result;
}

int CombineImages(const BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const BITMAPINFOHEADER* firstHeader,
                  const uint8_t* firstBits, const BITMAPINFOHEADER* secondHeader, const uint8_t* secondBits,
                  const CombineRecord& record, PixelProgressFunc progress, void* context) {
    if (!SameLayout(firstHeader, resultHeader) || !firstBits || !resultBits || !secondHeader || !secondBits)
        return 0;
    // The first picture must be in place before the call below, which blends the second one onto
    // it.
    std::memcpy(resultBits, firstBits, size_t(DibImageSize(firstHeader->biWidth, firstHeader->biHeight,
                                                           firstHeader->biBitCount)));
    CompositeParams blend;
    blend.mode = record.mode;
    blend.opacity = record.opacity;
    const int done = IP_Composite(resultHeader, resultBits, nullptr, nullptr, secondHeader, secondBits, nullptr, nullptr,
                                  &blend);
    // Progress is called once, after the blend, and not at all if the blend failed. Its zero
    // discards the result but saves no work.
    return done && (!progress || progress(context, 1, 1)) ? 1 : 0;
}

CImagePtr& CombineDIBs(CImagePtr& result, const CDIBPtr& first, const CDIBPtr& second, const CombineRecord& record,
                       PixelProgressFunc progress, void* context) {
    result.Release();
    if (!HasPixels(first) || !HasPixels(second))
        return result;
    // The first picture alone picks the common format, so a colour second picture becomes grey
    // when the first is greyscale.
    const int format = first->IsGrayscale() ? PF_GRAY8 : PF_RGB24;
    CImagePtr a, b;
    if (ConvertDIBFormat(a, first, format).IsNull() || ConvertDIBFormat(b, second, format).IsNull())
        return result;
    const CDIBPtr out = CreateLike(a);
    if (!out.IsNull() && CombineImages(HeaderOf(out), out->GetBits(), HeaderOf(a), a->GetBits(), HeaderOf(b),
                                       b->GetBits(), record, progress, context))
        result = out;
    return result;
}

CImagePtr& AdjustColorCast(CImagePtr& result, const CDIBPtr& source, const CColorCastParams& cast, const void*,
                           PixelProgressFunc progress, void* context) {
    result.Release();
    if (!HasPixels(source))
        return result;
    // The caller's parameters are const, so a copy carries the progress hooks.
    CColorCastParams params(cast);
    params.progressFunc = progress;
    params.progressData = context;
    const CDIBPtr out = CreateLike(source);
    if (!out.IsNull() &&
        AdjustColorCastRoutine(MutableHeaderOf(out), out->GetBits(), HeaderOf(source), source->GetBits(), params))
        result = out;
    return result;
}

int ScaleRGB24(const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits, const BITMAPINFOHEADER* resultHeader,
               uint8_t* resultBits, double, int, PixelProgressFunc progress, void* context) {
    if (!sourceHeader || !resultHeader || sourceHeader->biBitCount != 24 || resultHeader->biBitCount != 24)
        return 0;
    // The unnamed double and int arguments have no effect: fixed zeros are passed on.
    return IP_ResampleHQ(sourceHeader, sourceBits, resultHeader, resultBits, 0.0, 0, progress, context);
}
