#include "EditEngines/MaskBlur.h"

#include "Effects/GaussianBlur.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"

#include <algorithm>
#include <cstring>

namespace {

// First and one past the last non-zero byte of a row, eight bytes at a time: a mask of a whole
// picture is mostly zeros, and the scan is what the feather pays for the picture's size.
bool NonZeroSpan(const uint8_t* row, int width, int& first, int& end) {
    int i = 0;
    for (;; i += 8) {
        uint64_t word = 0;
        if (i + 8 <= width)
            std::memcpy(&word, row + i, 8);
        else
            break;
        if (word)
            break;
    }
    while (i < width && !row[i])
        ++i;
    if (i >= width)
        return false;
    first = i;
    int j = width;
    while (j % 8 && row[j - 1] == 0)
        --j;
    for (; j >= 8; j -= 8) {
        uint64_t word;
        std::memcpy(&word, row + j - 8, 8);
        if (word)
            break;
    }
    while (row[j - 1] == 0)
        --j;
    end = j;
    return true;
}

}  // namespace

RECT MaskBounds(const CDIBPtr& mask) {
    const int w = mask->GetWidth(), h = mask->GetHeight();
    int left = w, top = h, right = 0, bottom = 0;
    for (int y = 0; y < h; ++y) {
        int first = 0, end = 0;
        if (!NonZeroSpan(mask->GetScanLine(mask->MemoryRowOf(y)), w, first, end))
            continue;
        left = std::min(left, first);
        right = std::max(right, end);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (right == 0)
        return {0, 0, 0, 0};
    return {left, top, right, bottom};
}

CMaskBlur::~CMaskBlur() = default;

CDIBPtr CMaskBlur::RunBasic(const CDIBPtr& mask, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CMaskBlurParams*>(&params);
    if (!p || mask.IsNull() || !mask->GetBits() || mask->GetBitCount() != 8 || p->radius < 1)
        return {};
    const int w = mask->GetWidth(), h = mask->GetHeight();
    const RECT marks = MaskBounds(mask);
    CDIBPtr result = GetDIBManager()->CreateGrayDIB(w, h);  // starts zeroed
    if (result.IsNull())
        return {};
    // Nothing marked: nothing selected, which callers tell from a failure by the non-empty mask.
    if (marks.right <= marks.left)
        return result;

    const int r = p->radius;
    // In 64 bits: a radius from a settings text may be near the int's limit.
    const RECT grown{int(std::max<int64_t>(0, int64_t(marks.left) - r)), int(std::max<int64_t>(0, int64_t(marks.top) - r)),
                     int(std::min<int64_t>(w, int64_t(marks.right) + r)),
                     int(std::min<int64_t>(h, int64_t(marks.bottom) + r))};
    CImagePtr crop;
    if (CropDIB(crop, mask, grown).IsNull())
        return {};

    CGaussianBlur blur;
    CGaussianBlurParams blurParams;
    blurParams.radius = r;
    blurParams.progressFunc = p->progressFunc;
    blurParams.progressData = p->progressData;
    blurParams.progressStart = p->progressStart;
    blurParams.progressEnd = p->progressEnd;
    const CDIBPtr blurred = blur.Run(crop, blurParams);
    if (blurred.IsNull() || blurred->GetBitCount() != 8)
        return {};

    CompositeParams place;
    place.x = grown.left;
    place.y = grown.top;
    if (!CompositeDIB(result, {}, blurred, {}, place))
        return {};
    return result;
}
