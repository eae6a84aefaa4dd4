/*
 * Places, fills and composites pictures held in DIBs. The functions that hand back a picture
 * through `result` release it first and assign it late, so an empty `result` is how they report
 * failure. Compositing has an in-place form and a copying form; the copy brings the masks to the
 * depth of their images and then runs the in-place form on a duplicate of the destination. The
 * canvas resize chains the resampler, a depth conversion and a fill, and ends in the same paste
 * that callers can use directly.
 */
#include "ImageOps/CanvasOps.h"

#include "Develop/Resample.h"
#include "Effects/ImageHelpers.h"
#include "Effects/RightAngle.h"
#include "Effects/ScaledDrawing.h"
#include "ImageLib/BitDepth.h"
#include "OpsCommon.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace imageops;

CImagePtr& ResizeOntoCanvas(CImagePtr& result, const CDIBPtr& source, int width, int height, int left, int top,
                            int right, int bottom, COLORREF fill, int kernel, PixelProgressFunc progress,
                            void* context) {
    result.Release();
    if (!HasPixels(source) || width <= 0 || height <= 0 || right < left || bottom < top)
        return result;
    CResampleParams params;
    // Both edges are inclusive: left 10 and right 109 give 100 columns, and left equal to right
    // gives one. The check above therefore refuses only right < left.
    params.width = right - left + 1;
    params.height = bottom - top + 1;
    params.method = kernel;
    params.progressFunc = progress;
    params.progressData = context;
    CResample filter;
    const CDIBPtr picture = filter.Run(source, params);
    if (picture.IsNull())
        return result;
    // Grey means that the three colour bytes agree: 0x808080 passes, 0x0000FF does not.
    const bool grey = (fill & 0xFF) == ((fill >> 8) & 0xFF) && (fill & 0xFF) == ((fill >> 16) & 0xFF);
    int depth = 0;
    // An 8-bit or 16-bit picture keeps its depth only under a grey fill. A coloured fill moves it
    // to 24 or 64 bits, because a grey canvas could not show that colour. Pictures of 24 and 64
    // bits keep their depth under either kind of fill.
    switch (picture->GetBitCount()) {
    case 8: depth = grey ? 8 : 24; break;
    case 16: depth = grey ? 16 : 64; break;
    case 24: depth = 24; break;
    case 64: depth = 64; break;
    default: return result;
    }
    CDIBPtr placed = picture;
    // The depths differ only for 8 to 24 and 16 to 64, so a depth other than 24 here is 64, which
    // the converter takes as format 48.
    if (depth != picture->GetBitCount())
        placed = ConvertDIBFormat(picture, depth == 24 ? PF_RGB24 : 48);
    const CDIBPtr canvas = GetDIBManager()->CreateDIB(width, SignedHeight(source, height), depth,
                                                      depth == 8 ? 256 : 0, depth == 8 ? GreyRamp() : nullptr,
                                                      nullptr, depth == 16);
    if (placed.IsNull() || canvas.IsNull() || !FillImage(canvas, fill, 0))
        return result;
    // The paste has to follow the fill, which would otherwise cover the picture.
    PasteDIB(canvas, placed, POINT{left, top});
    result = canvas;
    return result;
}

CImagePtr& CreateScaledDIB24(CImagePtr& result, const CDIBPtr& source, int width, int height) {
    result.Release();
    if (!HasPixels(source))
        return result;
    CDIBPtr scaled;
    // Only the returned image is kept; `scaled` is the scaler's third argument and goes away on
    // return.
    result = ScaleImageFast(source, scaled, width, height);
    return result;
}

namespace {

// Compares width and height but not depth. Neither pointer is tested, so both must be set.
bool SameSize(const CDIBPtr& a, const CDIBPtr& b) {
    return a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
}

// These two turn a missing mask or alpha into a null header and null bits, so that an optional
// operand needs no branch at the call.
const BITMAPINFOHEADER* OptionalHeader(const CDIBPtr& image) { return image.IsNull() ? nullptr : HeaderOf(image); }
const uint8_t* OptionalBits(const CDIBPtr& image) { return image.IsNull() ? nullptr : image->GetBits(); }

// An 8-bit mask as 16-bit grey when it meets an image of 16 bits a channel; empty when that fails.
bool WidenFor(const CDIBPtr& image, CDIBPtr& mask) {
    // Having nothing to widen counts as success. `mask` is overwritten in place, so the caller
    // passes a local copy.
    if (mask.IsNull() || image->GetBitCount() != 64 || mask->GetBitCount() == 16)
        return true;
    mask = ConvertToGray16(mask);
    return !mask.IsNull();
}

}  // namespace

int CompositeDIB(const CDIBPtr& destination, const CDIBPtr& mask, const CDIBPtr& source, const CDIBPtr& alpha,
                 const CompositeParams& blend) {
    // The mask belongs to the destination and the alpha to the source, so each is measured against
    // its own partner. Source and destination may differ in size: a 40 by 30 source with a 40 by
    // 30 alpha can meet a 100 by 80 destination with a 100 by 80 mask.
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
    // CompositeDIB writes into its destination, so it is given a duplicate and the caller's
    // picture keeps its pixels.
    const CDIBPtr copy = GetDIBManager()->CopyDIB(destination);
    // WidenFor replaces the pointer it is given; these locals keep the caller's masks as they
    // were.
    CDIBPtr wideMask = mask, wideAlpha = alpha;
    if (copy.IsNull() || !WidenFor(source, wideAlpha) || !WidenFor(destination, wideMask))
        return result;
    // A zero from the compositor drops the duplicate, so partly composited pixels do not reach the
    // caller.
    if (CompositeDIB(copy, wideMask, source, wideAlpha, blend))
        result = copy;
    return result;
}

namespace {

// The colour-table entry nearest to `colour` (squared distance, the first of equals).
uint8_t NearestEntry(const CDIB& image, COLORREF colour) {
    const RGBQUAD* palette = image.GetPalette();
    // The cap at 256 keeps the winning index within a byte. Without a palette the loop does not
    // run and the answer is entry 0.
    const int count = std::min(image.GetNumColors(), 256);
    int best = 0, bestDistance = INT32_MAX;
    for (int i = 0; palette && i < count; ++i) {
        const int r = palette[i].rgbRed - GetRValue(colour), g = palette[i].rgbGreen - GetGValue(colour),
                  b = palette[i].rgbBlue - GetBValue(colour);
        // At most 3 * 255 * 255 = 195,075, which fits an int. For the colour 200, 200, 200, black
        // is 120,000 away and white 9,075, so white wins.
        const int distance = r * r + g * g + b * b;
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return uint8_t(best);
}

}  // namespace

int FillRectColor(const CDIBPtr& image, const RECT& rect, COLORREF colour) {
    if (!HasPixels(image) || (image->GetBitCount() != 24 && image->GetBitCount() != 8))
        return 0;
    // The right and bottom edges are exclusive. On an image 10 wide, left -5 and right 20 become
    // columns 0 to 9. A rectangle that clips to nothing is a success with no pixels written.
    const int left = std::max<LONG>(rect.left, 0), right = std::min<LONG>(rect.right, image->GetWidth());
    const int top = std::max<LONG>(rect.top, 0), bottom = std::min<LONG>(rect.bottom, image->GetHeight());
    if (left >= right || top >= bottom)
        return 1;
    if (image->GetBitCount() == 8) {
        const uint8_t index = NearestEntry(*image, colour);
        for (int y = top; y < bottom; ++y)
            std::memset(image->GetScanLine(image->MemoryRowOf(y)) + left, index, size_t(right - left));
        return 1;
    }
    // A 24-bit pixel is stored blue first, whereas a COLORREF has red in its lowest byte.
    const uint8_t bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = image->GetScanLine(image->MemoryRowOf(y)) + 3 * left;
        // With three equal bytes the run is one repeated byte, so ten pixels are a single memset
        // of 30 bytes.
        if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) {
            std::memset(p, bgr[0], size_t(right - left) * 3);
            continue;
        }
        for (int x = left; x < right; ++x, p += 3)
            p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2];
    }
    return 1;
}

// Does nothing when either image has no pixels, and the caller gets no sign of it.
void PasteDIB(const CDIBPtr& destination, const CDIBPtr& source, POINT position) {
    if (HasPixels(destination) && HasPixels(source))
        IP_Paste(HeaderOf(destination), destination->GetBits(), HeaderOf(source), source->GetBits(), &position);
}
