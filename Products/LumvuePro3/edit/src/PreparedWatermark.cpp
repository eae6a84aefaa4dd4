/*
 * Turns a watermark description into a picture and a mask of the placed size, and works out
 * placement sizes. Prepare fills m_image and m_mask, with the mask coming from the supplied one,
 * from BuildColourKeyMask or from a plain opaque fill, and keeps the description in m_from. The
 * free functions at the end are pure arithmetic on sizes and rectangles.
 */
#include "Edit/PreparedWatermark.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"

namespace {

constexpr int kGreyFormat = 72;
constexpr int kColourFormat = 40;

// Images are compared through IsSameBlock, without a look at their pixels here; two null images
// count as equal.
bool SameImage(const CDIBPtr& a, const CDIBPtr& b) { return a.IsNull() ? b.IsNull() : a.IsSameBlock(b); }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

CDIBPtr Resampled(const CDIBPtr& source, int width, int height, int method) {
    CDIBPtr result;
    // A failed resample yields a null image, so callers need only one test.
    if (ResampleDIBEx(source, result, width, height, method) != RESAMPLE_DONE)
        result.Release();
    return result;
}

}  // namespace

bool WatermarkDescription::operator==(const WatermarkDescription& o) const {
    return opacity == o.opacity && blendMode == o.blendMode && SameRect(placement, o.placement) &&
           useColourKey == o.useColourKey && keyColour == o.keyColour && fileName == o.fileName &&
           useMask == o.useMask && keepProportions == o.keepProportions && SameImage(image, o.image) &&
           SameImage(mask, o.mask);
}

CDIBPtr BuildColourKeyMask(const CDIBPtr& image, COLORREF key) {
    if (image.IsNull())
        return {};
    // The loop below steps three bytes a pixel, so any other depth is converted first.
    const CDIBPtr colour = image->GetBitCount() == 24 ? image : ConvertDIBFormat(image, kColourFormat);
    const int width = image->GetWidth(), height = image->GetHeight();
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    if (colour.IsNull() || mask.IsNull())
        return {};
    // Pixels are blue, green, red; the key has red in its low byte.
    const uint8_t blue = GetBValue(key), green = GetGValue(key), red = GetRValue(key);
    // The match is exact: a pixel one step off the key in one channel stays 255, which is opaque,
    // while the key colour itself becomes 0.
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = colour->GetScanLine(colour->MemoryRowOf(y));
        uint8_t* m = mask->GetScanLine(mask->MemoryRowOf(y));
        for (int x = 0; x < width; ++x, p += 3)
            m[x] = p[0] == blue && p[1] == green && p[2] == red ? 0 : 255;
    }
    return mask;
}

void PreparedWatermark::Prepare(const WatermarkDescription& d, int fast) {
    const int width = d.placement.right - d.placement.left, height = d.placement.bottom - d.placement.top;
    // The fast method is used only when it is asked for and at least one side reaches
    // kFastWatermarkSide.
    m_fast = fast && (width >= kFastWatermarkSide || height >= kFastWatermarkSide);
    const int method = m_fast ? kFastWatermarkResampleMethod : kWatermarkResampleMethod;
    auto placed = [&](const CDIBPtr& picture) {
        return picture->GetWidth() == width && picture->GetHeight() == height
                   ? GetDIBManager()->CopyDIB(picture)
                   : Resampled(picture, width, height, method);
    };
    m_image.Release();
    m_mask.Release();
    if (!d.image.IsNull()) {
        // Resampled straight from the description's picture: the same pixels as from a copy of
        // it, without the copy that a drag step would pay for every move.
        m_image = placed(d.image);
        // A supplied mask takes precedence over the colour key; useMask with a null mask counts as
        // none.
        const bool supplied = d.useMask && !d.mask.IsNull();
        if (!supplied && !d.useColourKey) {
            // Opaque everywhere: resampled it would stay 255, so it is made at the placed size.
            if (!m_image.IsNull())
                m_mask = GetDIBManager()->CreateGrayDIB(m_image->GetWidth(), m_image->GetHeight());
            if (!m_mask.IsNull())
                std::memset(m_mask->GetBits(), 255, m_mask->GetImageSize());
        } else {
            // The key is matched on the picture at its own size and the mask resampled afterwards,
            // because resampling can blend colours and an exact match would then miss them.
            const CDIBPtr chosen =
                supplied ? ConvertDIBFormat(d.mask, kGreyFormat) : BuildColourKeyMask(d.image, d.keyColour);
            // A supplied mask of another size than the image is brought to the placement too, so
            // that the two always cover the same pixels.
            if (!chosen.IsNull())
                m_mask = placed(chosen);
        }
    }
    // Reached for a null image too: picture and mask are then null, yet the description counts as
    // prepared.
    m_from = d;
    m_prepared = true;
    ++m_preparations;
}

// The side that changed more leads and the other follows, with scale as height over width. From
// 200 x 100 at 0.5, a request for 260 x 110 becomes 260 x 130, and one for 210 x 150 becomes 300 x
// 150. On a tie the width leads; a scale of zero or less returns the request unchanged.
WatermarkSize ProportionalWatermarkSize(int oldWidth, int oldHeight, int width, int height, double scale) {
    WatermarkSize size{width, height};
    if (scale <= 0)
        return size;
    const int dw = width - oldWidth, dh = height - oldHeight;
    if (std::abs(dw) < std::abs(dh))
        size.width = int(dh / scale + oldWidth);
    else
        size.height = int(scale * dw + oldHeight);
    size.width = std::max(size.width, 0);
    size.height = std::max(size.height, 0);
    return size;
}

RECT FirstWatermarkPlacement(int imageWidth, int imageHeight) {
    // Half the image in each direction, centred: 400 x 300 gives (100, 75, 300, 225).
    const int left = imageWidth / 4, top = imageHeight / 4;
    return {left, top, left + imageWidth / 2, top + imageHeight / 2};
}

RECT FitWatermarkPicker(const RECT& area, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    // Each side is capped by the area separately, so the result need not keep the picture's
    // proportions.
    const int width = std::min(areaWidth, pictureWidth + 2 * kWatermarkPickerBorder);
    const int height = std::min(areaHeight, pictureHeight + 2 * kWatermarkPickerBorder);
    const int left = area.left + (areaWidth - width) / 2, top = area.top + (areaHeight - height) / 2;
    return {left, top, left + width, top + height};
}
