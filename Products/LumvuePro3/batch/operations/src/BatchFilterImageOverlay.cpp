#include "BatchOperations/BatchFilterImageOverlay.h"

#include <algorithm>
#include <filesystem>

#include "BatchOperations/BatchFilterGeometry.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"
#include "Win/MulDiv.h"
#include "Win/WidePath.h"

namespace {

constexpr int kRgb24 = 40, kRgb48 = 48, kGrey8 = 72, kGrey16 = 80;

// Percent of a side, rounded half up as every placement value is.
int32_t PercentOf(int32_t percent, int32_t side) { return int32_t(percent / 100.0 * side + 0.5); }

// One axis of the placement: the start and end of a `size` long overlay on a `side` long image.
// `fromStart` and `fromEnd` are the options counting pixels from the left or top and from the
// right or bottom; the percent options follow each of them by two.
void PlaceOnAxis(int32_t option, int32_t value, int32_t size, int32_t side, int32_t fromStart, int32_t fromEnd,
                 LONG& start, LONG& end) {
    if (option == fromStart) {
        start = value, end = start + size;
    } else if (option == fromStart + 2) {
        start = PercentOf(value, side), end = start + size;
    } else if (option == fromEnd) {
        end = side - value, start = end - size;
    } else if (option == fromEnd + 2) {
        end = PercentOf(100 - value, side), start = end - size;
    } else {
        start = side / 2 - size / 2, end = start + size;
    }
    if (start < 0) end -= start, start = 0;
    if (end > side) start = std::max<LONG>(0, start - (end - side)), end = side;
}

// The kind of pixels the blending works in for an image: 24-bit colour, 48-bit colour and 8-bit
// grey blend as they are; 16-bit grey blends as 48-bit colour, other formats as 24-bit colour.
int BlendingFormatOf(int format) {
    if (format == kRgb24 || format == kRgb48 || format == kGrey8) return format;
    return format == kGrey16 ? kRgb48 : kRgb24;
}

// The prepared picture and mask in the image's own kind of pixels, as the blending needs them.
bool MatchImage(const CDIBPtr& image, CDIBPtr& overlay, CDIBPtr& mask) {
    const int format = image->GetPixelFormat();
    if (format != kRgb24) {
        overlay = ConvertDIBFormat(overlay, format);
        mask = ConvertDIBFormat(mask, format == kRgb48 ? kGrey16 : kGrey8);
    }
    return !overlay.IsNull() && !mask.IsNull() && overlay->GetBitCount() == image->GetBitCount();
}

}  // namespace

RECT PlaceImageOverlay(const CBatchImageOverlayMisc& misc, int32_t width, int32_t height, int32_t imageWidth,
                       int32_t imageHeight) {
    RECT rect{};
    PlaceOnAxis(misc.GetHorizontalOption(), misc.GetHorizontalValue(), width, imageWidth,
                CBatchImageOverlayMisc::kPixelsFromLeft, CBatchImageOverlayMisc::kPixelsFromLeft + 1, rect.left,
                rect.right);
    PlaceOnAxis(misc.GetVerticalOption(), misc.GetVerticalValue(), height, imageHeight,
                CBatchImageOverlayMisc::kPixelsFromTop, CBatchImageOverlayMisc::kPixelsFromTop + 1, rect.top,
                rect.bottom);
    return rect;
}

bool MapOverlayRect(const RECT& r, int32_t referenceWidth, int32_t referenceHeight, int32_t sourceWidth,
                    int32_t sourceHeight, RECT& onSource) {
    if (referenceWidth <= 0 || referenceHeight <= 0) return false;
    const LONG x[] = {r.left, r.right}, y[] = {r.top, r.bottom};
    LONG mapped[4];
    for (int i = 0; i < 2; ++i) {
        mapped[2 * i] = MulDiv(x[i], sourceWidth, referenceWidth);
        mapped[2 * i + 1] = MulDiv(y[i], sourceHeight, referenceHeight);
    }
    // MulDiv answers -1 when a product overflows; no coordinate of a placement is negative.
    if (std::any_of(std::begin(mapped), std::end(mapped), [](LONG v) { return v < 0; })) return false;
    onSource = {mapped[0], mapped[1], mapped[2], mapped[3]};
    return onSource.right > onSource.left && onSource.bottom > onSource.top;
}

bool CBatchFilterImageOverlay::HasOverlayPicture(const CBatchImageOverlay& settings) {
    const CDIBPtr picture = settings.GetImage().GetColorImage();
    return !picture.IsNull() && picture->GetWidth() > 0 && picture->GetHeight() > 0;
}

std::wstring CBatchFilterImageOverlay::PictureProblem(const CBatchImageOverlay& settings) {
    const CBatchImageOverlayImage& image = settings.GetImage();
    const std::wstring path = image.GetPath();
    const std::filesystem::path file = win::PathOfWide(path);
    std::error_code error;
    const wchar_t* why = nullptr;
    if (!HasOverlayPicture(settings)) {
        using Failure = CBatchImageOverlayImage::PictureFailure;
        switch (image.GetPictureFailure()) {
        case Failure::NotARegularFile:
            why = std::filesystem::exists(file, error) ? L"is not a file" : L"is missing";
            break;
        case Failure::TooLarge: why = L"is larger than 64 megapixels"; break;
        case Failure::CannotOpen:
        case Failure::CannotDecode: why = L"cannot be read"; break;
        default: why = L"could not be loaded"; break;
        }
    } else if (path != CBatchImageOverlayImage::kBuiltInLogo) {
        // The picture was loaded with the settings; a file removed since is no longer there to
        // be laid, and outputs without it must not pass for done.
        if (!std::filesystem::is_regular_file(file, error)) why = L"is missing";
    }
    if (!why) return {};
    return L"The watermark picture \"" + path + L"\" " + why + L".";
}

WatermarkDescription CBatchFilterImageOverlay::DescriptionOf(const CBatchImageOverlay& settings,
                                                             const RECT& placement) {
    const CBatchImageOverlayImage& image = settings.GetImage();
    WatermarkDescription d;
    d.opacity = std::clamp(settings.GetMisc().GetOpacity(), 0, 100);
    d.blendMode = settings.GetMisc().GetBlendingMode();
    d.useColourKey = image.GetApplyTransparency();
    d.keyColour = image.GetKeyColor();
    d.image = image.GetColorImage();
    d.mask = image.GetAlphaImage();
    d.useMask = image.GetApplyAlphaChannel() && !d.mask.IsNull();
    d.keepProportions = image.GetMaintainAspectRatio();
    d.fileName = image.GetPath();
    d.placement = placement;
    if (!d.image.IsNull()) d.scale = double(d.image->GetHeight()) / d.image->GetWidth();
    return d;
}

int32_t CBatchFilterImageOverlay::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t,
                                        int32_t referenceWidth, int32_t referenceHeight, const SIZE*,
                                        PixelProgressFunc, void*, CBatchProOperation* settings, DirEntryRefCountPtr,
                                        const CBrowserOptions*) {
    const auto* overlay = dynamic_cast<const CBatchImageOverlay*>(settings);
    if (source.IsNull() || !source->GetBits() || !overlay) return 0;
    if (!HasOverlayPicture(*overlay)) {
        target = GetDIBManager()->CopyDIB(source);
        return target.IsNull() ? 0 : 1;
    }
    // The placement is laid out on the full-size image; a size of 0 stands for the picture's own.
    const CDIBPtr picture = overlay->GetImage().GetColorImage();
    const CBatchImageOverlayMisc& misc = overlay->GetMisc();
    const int32_t width = misc.GetWidth() > 0 ? misc.GetWidth() : picture->GetWidth();
    const int32_t height = misc.GetHeight() > 0 ? misc.GetHeight() : picture->GetHeight();
    if (!IsWorkableImageSize(width, height)) return 0;
    const RECT onReference = PlaceImageOverlay(misc, width, height, referenceWidth, referenceHeight);
    RECT onSource{};
    if (!MapOverlayRect(onReference, referenceWidth, referenceHeight, source->GetWidth(), source->GetHeight(),
                        onSource))
        return 0;
    const WatermarkDescription description = DescriptionOf(*overlay, onSource);
    if (!m_prepared.IsPreparedFrom(description) || m_prepared.WasFast()) m_prepared.Prepare(description, 0);
    const int format = source->GetPixelFormat(), blendingFormat = BlendingFormatOf(format);
    CDIBPtr result =
        format == blendingFormat ? GetDIBManager()->CopyDIB(source) : ConvertDIBFormat(source, blendingFormat);
    CDIBPtr layer = m_prepared.GetImage(), mask = m_prepared.GetMask();
    if (result.IsNull()) return 0;
    if (layer.IsNull() || mask.IsNull() || !MatchImage(result, layer, mask)) return 0;
    CompositeParams blend;
    blend.x = onSource.left;
    blend.y = onSource.top;
    blend.mode = description.blendMode;
    blend.opacity = description.opacity;
    if (!CompositeDIB(result, CDIBPtr(), layer, mask, blend)) return 0;
    if (format != blendingFormat) result = ConvertDIBFormat(result, format);
    if (result.IsNull()) return 0;
    target = result;
    return 1;
}
