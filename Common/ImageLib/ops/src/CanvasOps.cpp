#include "ImageOps/CanvasOps.h"

#include "Develop/Resample.h"
#include "Effects/ImageHelpers.h"
#include "Effects/RightAngle.h"
#include "Effects/ScaledDrawing.h"
#include "ImageLib/BitDepth.h"
#include "OpsCommon.h"

using namespace imageops;

CImagePtr& ResizeOntoCanvas(CImagePtr& result, const CDIBPtr& source, int width, int height, int left, int top,
                            int right, int bottom, COLORREF fill, int kernel, PixelProgressFunc progress,
                            void* context) {
    result.Release();
    if (!HasPixels(source) || width <= 0 || height <= 0 || right < left || bottom < top)
        return result;
    CResampleParams params;
    params.width = right - left + 1;
    params.height = bottom - top + 1;
    params.method = kernel;
    params.progressFunc = progress;
    params.progressData = context;
    CResample filter;
    const CDIBPtr picture = filter.Run(source, params);
    if (picture.IsNull())
        return result;
    const bool grey = (fill & 0xFF) == ((fill >> 8) & 0xFF) && (fill & 0xFF) == ((fill >> 16) & 0xFF);
    int depth = 0;
    switch (picture->GetBitCount()) {
    case 8: depth = grey ? 8 : 24; break;
    case 16: depth = grey ? 16 : 64; break;
    case 24: depth = 24; break;
    case 64: depth = 64; break;
    default: return result;
    }
    CDIBPtr placed = picture;
    if (depth != picture->GetBitCount())
        placed = ConvertDIBFormat(picture, depth == 24 ? PF_RGB24 : 48);
    const CDIBPtr canvas = GetDIBManager()->CreateDIB(width, SignedHeight(source, height), depth,
                                                      depth == 8 ? 256 : 0, depth == 8 ? GreyRamp() : nullptr,
                                                      nullptr, depth == 16);
    if (placed.IsNull() || canvas.IsNull() || !FillImage(canvas, fill, 0))
        return result;
    PasteDIB(canvas, placed, POINT{left, top});
    result = canvas;
    return result;
}

CImagePtr& CreateScaledDIB24(CImagePtr& result, const CDIBPtr& source, int width, int height) {
    result.Release();
    if (!HasPixels(source))
        return result;
    CDIBPtr scaled;
    result = ScaleImageFast(source, scaled, width, height);
    return result;
}

namespace {

bool SameSize(const CDIBPtr& a, const CDIBPtr& b) {
    return a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
}

const BITMAPINFOHEADER* OptionalHeader(const CDIBPtr& image) { return image.IsNull() ? nullptr : HeaderOf(image); }
const uint8_t* OptionalBits(const CDIBPtr& image) { return image.IsNull() ? nullptr : image->GetBits(); }

// An 8-bit mask as 16-bit grey when it meets an image of 16 bits a channel; empty when that fails.
bool WidenFor(const CDIBPtr& image, CDIBPtr& mask) {
    if (mask.IsNull() || image->GetBitCount() != 64 || mask->GetBitCount() == 16)
        return true;
    mask = ConvertToGray16(mask);
    return !mask.IsNull();
}

}  // namespace

int CompositeDIB(const CDIBPtr& destination, const CDIBPtr& mask, const CDIBPtr& source, const CDIBPtr& alpha,
                 const CompositeParams& blend) {
    if (!HasPixels(destination) || !HasPixels(source) || (!mask.IsNull() && !SameSize(mask, destination)) ||
        (!alpha.IsNull() && !SameSize(alpha, source)))
        return 0;
    return IP_Composite(MutableHeaderOf(destination), destination->GetBits(), OptionalHeader(mask), OptionalBits(mask),
                        HeaderOf(source), source->GetBits(), OptionalHeader(alpha), OptionalBits(alpha), &blend);
}

CImagePtr& CompositeDIBCopy(CImagePtr& result, const CDIBPtr& destination, const CDIBPtr& mask, const CDIBPtr& source,
                            const CDIBPtr& alpha, const CompositeParams& blend, PixelProgressFunc, void*) {
    result.Release();
    if (!HasPixels(destination) || !HasPixels(source))
        return result;
    const CDIBPtr copy = GetDIBManager()->CopyDIB(destination);
    CDIBPtr wideMask = mask, wideAlpha = alpha;
    if (copy.IsNull() || !WidenFor(source, wideAlpha) || !WidenFor(destination, wideMask))
        return result;
    if (CompositeDIB(copy, wideMask, source, wideAlpha, blend))
        result = copy;
    return result;
}

void PasteDIB(const CDIBPtr& destination, const CDIBPtr& source, POINT position) {
    if (HasPixels(destination) && HasPixels(source))
        IP_Paste(HeaderOf(destination), destination->GetBits(), HeaderOf(source), source->GetBits(), &position);
}
