/*
 * Finds black and white points for automatic levels and blends a filtered picture into its base
 * through masks. The two functions that take a DIB count it into a histogram, using the caller's
 * work buffer when there is one, and search that for the limits. The third takes a bare header and
 * bits, and turns 8-bit pixels into 24-bit colours before it measures them. The blend brings the
 * filtered picture and both masks into line with the base and leaves the rest to CompositeDIBCopy.
 */
#include "ImageOps/OperationNames.h"

#include "Effects/RawImage.h"
#include "ImageLib/ScanLine.h"
#include "OpsCommon.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

using namespace imageops;

namespace {

// The image counted into `work`, or into `own` when there is no work buffer; null for depths
// other than 8, 24 and 64 or a failed count.
const ImageHistogram* Count(const CDIBPtr& image, ImageHistogram* work, ImageHistogram& own) {
    // An image without pixels gets depth 0 and is refused by the next test, before its bit count
    // is read.
    const int depth = HasPixels(image) ? image->GetBitCount() : 0;
    if (depth != 8 && depth != 24 && depth != 64)
        return nullptr;
    // The pointer returned refers to one of these two, so callers declare `own` in their own frame
    // and keep it until the search is over.
    ImageHistogram& histogram = work ? *work : own;
    return histogram.Compute(image) ? &histogram : nullptr;
}

// A 16-bit grey mask is read by an 8-bit image as 8-bit grey; a 64-bit image widens its masks
// itself.
CDIBPtr MaskFor(const CDIBPtr& image, const CDIBPtr& mask) {
    if (mask.IsNull() || image->GetBitCount() == 64 || !IsGray16(mask))
        return mask;
    return ConvertGray16To8(mask);
}

}  // namespace

int AutoColorLevels(const CDIBPtr& image, ImageHistogram* work, double shadowPercent, double highlightPercent,
                    int* blackRed, int* whiteRed, int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue) {
    ImageHistogram own;
    const ImageHistogram* histogram = Count(image, work, own);
    // A null histogram ends the expression with 0, so HeaderOf is not reached for an image without
    // pixels.
    return histogram && FindChannelLevelsFromHistogram(HeaderOf(image), image->GetBits(), blackRed, whiteRed,
                                                       blackGreen, whiteGreen, blackBlue, whiteBlue, histogram,
                                                       shadowPercent, highlightPercent, nullptr, nullptr);
}

int AutoContrastLevels(const CDIBPtr& image, ImageHistogram* work, double shadowPercent, double highlightPercent,
                       int* black, int* white) {
    ImageHistogram own;
    const ImageHistogram* histogram = Count(image, work, own);
    if (!histogram || !black || !white)
        return 0;
    // Three counts of every pixel; the sum must stay within the 32-bit bins.
    const int64_t samples = 3 * int64_t(image->GetWidth()) * image->GetHeight();
    if (samples > std::numeric_limits<int32_t>::max())
        return 0;
    std::vector<int32_t> combined(size_t(histogram->GetBinCount()));
    // The three channels are added bin by bin, so one pair of limits serves all of them. The
    // percentages below are taken of `samples`, which counts each pixel three times as well.
    for (size_t i = 0; i < combined.size(); ++i)
        combined[i] = histogram->red[i] + histogram->green[i] + histogram->blue[i];
    FindLimits(combined.data(), int(combined.size()), PercentCount(samples, shadowPercent),
               PercentCount(samples, highlightPercent), black, white);
    return 1;
}

int AutoLevelsDarkestBrightest(const BITMAPINFOHEADER* header, const uint8_t* bits, int* blackRed, int* whiteRed,
                               int* blackGreen, int* whiteGreen, int* blackBlue, int* whiteBlue, double darkPercent,
                               double brightPercent) {
    RawImage indexed;
    // A null header, a depth other than 8 or an image that RawImage does not take goes straight on
    // with the arguments unchanged.
    if (!header || header->biBitCount != 8 || !indexed.Set(header, bits))
        return FindBlackWhiteColors(header, bits, blackRed, whiteRed, blackGreen, whiteGreen, blackBlue, whiteBlue,
                                    darkPercent, brightPercent);
    // Indexed pixels are measured by their colours; indices past the colour table are black.
    RGBQUAD palette[256] = {};
    // The table starts right behind the header. The clamp keeps the copy within the 256 local
    // entries, even when the header declares more.
    std::memcpy(palette, reinterpret_cast<const uint8_t*>(header) + header->biSize,
                sizeof(RGBQUAD) * size_t(std::clamp(GetHeaderNumColors(header), 0, 256)));
    // Describes the expanded pixels: the size goes back to the plain header because the source's
    // may be longer, and the colour count is cleared as 24-bit pixels carry their own colours.
    // Width and height stay those of the source.
    BITMAPINFOHEADER wide = *header;
    wide.biSize = sizeof(BITMAPINFOHEADER);
    wide.biBitCount = 24;
    wide.biClrUsed = 0;
    wide.biCompression = 0;
    const size_t stride = size_t(DibStride(indexed.width, 24));
    std::vector<uint8_t> pixels(stride * size_t(indexed.height));
    for (int y = 0; y < indexed.height; ++y)
        Expand8To24(indexed.Row(y), pixels.data() + stride * size_t(y), indexed.width, palette);
    return FindBlackWhiteColors(&wide, pixels.data(), blackRed, whiteRed, blackGreen, whiteGreen, blackBlue,
                                whiteBlue, darkPercent, brightPercent);
}

CImagePtr BlendThroughMask(const CDIBPtr& base, const CDIBPtr& mask, const CDIBPtr& filtered,
                           const CDIBPtr& filteredMask, const CompositeParams& blend, PixelProgressFunc progress,
                           void* context) {
    CImagePtr result;
    if (!HasPixels(base) || !HasPixels(filtered))
        return result;
    CImagePtr converted;
    // Compositing runs in the base's format, so a filtered picture in another one is converted
    // first. If that fails, the result is empty.
    if (filtered->GetPixelFormat() != base->GetPixelFormat() &&
        ConvertDIBFormat(converted, filtered, base->GetPixelFormat(), progress, context).IsNull())
        return result;
    // A failed conversion has already returned, so an empty `converted` means that the formats
    // agreed from the start.
    const CDIBPtr source = converted.IsNull() ? filtered : converted.GetDIB();
    // Both masks are fitted to the base, since `source` now shares its format. Under a 64-bit base
    // they pass through here and are widened in CompositeDIBCopy.
    return CompositeDIBCopy(result, base, MaskFor(base, mask), source, MaskFor(base, filteredMask), blend, progress,
                            context);
}
