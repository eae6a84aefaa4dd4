/*
 * Heals one brush stroke by laying the fine texture of a source patch over a smooth fill grown
 * inwards from the stroke's surroundings. HealStroke clips the destination and source rectangles
 * to one size, builds fill, texture and edge weights on crops of that size, then composites the
 * result into the caller's target image. The target is written only in that last step, so a stage
 * that fails earlier returns an empty picture before the composite.
 */
#include "EditEngines/RepairBrush.h"

#include "EditEngines/ImageStripHook.h"
#include "EditEngines/RepairEngines.h"
#include "Effects/EffectFrame.h"
#include "Effects/GaussianBlur.h"
#include "Effects/RawImage.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/OperationNames.h"

#include <algorithm>

namespace {

bool HasPixels(const CDIBPtr& image) { return !image.IsNull() && image->GetBits(); }

// A failed crop is not reported here; callers test the returned picture.
CDIBPtr Crop(const CDIBPtr& image, const RECT& rect) {
    CImagePtr crop;
    CropDIB(crop, image, rect);
    return crop.GetDIB();
}

// Without `progress` the blur's progress fields keep their defaults.
CDIBPtr Blur(const CDIBPtr& image, int radius, const CFilterParams* progress) {
    CGaussianBlur blur;
    CGaussianBlurParams p;
    p.radius = radius;
    if (progress) {
        p.progressFunc = progress->progressFunc;
        p.progressData = progress->progressData;
        p.progressStart = progress->progressStart;
        p.progressEnd = progress->progressEnd;
    }
    return blur.Run(image, p);
}

// T += mean - grey(blur of S) on each channel: T then holds 128 + grey(S) - grey(blur(S)), the
// patch's fine texture without its slow shading.
bool SubtractBlurredGrey(const CDIBPtr& patch, const CDIBPtr& texture, int mean) {
    // The loop below steps three bytes a pixel, hence the demand for 24 bits.
    const CDIBPtr blurred = Blur(patch, 30, nullptr);
    if (!HasPixels(blurred) || blurred->GetBitCount() != 24)
        return false;
    RawImage b, t;
    b.Set(&blurred->GetBitmapInfo()->bmiHeader, blurred->GetBits());
    t.Set(&texture->GetBitmapInfo()->bmiHeader, texture->GetBits());
    // Bounded by the texture alone: it was extracted from this same patch, so the blurred copy has
    // its size.
    for (int y = 0; y < t.height; ++y) {
        const uint8_t* in = b.TopRow(y);
        uint8_t* out = t.TopRow(y);
        for (int x = 0; x < t.width; ++x, in += 3, out += 3)
            AddClamped(out, mean - GreyOf(in));
    }
    return true;
}

}  // namespace

CRepairBrush::~CRepairBrush() = default;

// Both rectangles come back equal in size. When nothing is left of either, that shared size is
// zero or negative, which the caller must test for.
CRepairBrush::Rectangles CRepairBrush::ClipRectangles(RECT a, POINT offset, int width, int height) {
    // Example: destination columns 10..50 with offset -30 give source -20..20; the source becomes
    // 0..20 and the destination 30..50.
    RECT b{a.left + offset.x, a.top + offset.y, a.right + offset.x, a.bottom + offset.y};
    // A source pushed off the left or top edge moves the destination's edge in by as much, so
    // that the patches stay aligned; a destination off an edge moves the source's edge the same way.
    if (b.left < 0)
        a.left -= b.left, b.left = 0;
    if (b.top < 0)
        a.top -= b.top, b.top = 0;
    if (a.left < 0)
        b.left -= a.left, a.left = 0;
    if (a.top < 0)
        b.top -= a.top, a.top = 0;
    // With width 100, destination 60..90 and offset 20, the source 80..110 is cut to 80..100, and
    // the destination then shrinks to 60..80.
    b.right = std::min<LONG>(b.right, width);
    b.bottom = std::min<LONG>(b.bottom, height);
    a.right = std::min<LONG>(a.right, width);
    a.bottom = std::min<LONG>(a.bottom, height);
    // Both take the smaller size.
    if (a.right - a.left < b.right - b.left)
        b.right = b.left + (a.right - a.left);
    else
        a.right = a.left + (b.right - b.left);
    if (a.bottom - a.top < b.bottom - b.top)
        b.bottom = b.top + (a.bottom - a.top);
    else
        a.bottom = a.top + (b.bottom - b.top);
    return {a, b};
}

CDIBPtr CRepairBrush::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    const auto* p = dynamic_cast<const CRepairBrushParams*>(&params);
    if (!p)
        return {};
    return HealStroke(source, *p);
}

CDIBPtr CRepairBrush::HealStroke(const CDIBPtr& source, const CRepairBrushParams& p) {
    const CDIBPtr& target = p.targetImage;
    auto deepEnough = [](const CDIBPtr& image) {
        return HasPixels(image) && (image->GetBitCount() == 24 || image->GetBitCount() == 64);
    };
    // The mask is cropped with the target's coordinates, so it must have the target's size. Fill
    // and texture are both read from the target; `source` is only checked and given to the scope.
    if (!deepEnough(source) || !deepEnough(target) || !p.strokeRect || !HasPixels(p.strokeMask) ||
        p.strokeMask->GetBitCount() != 8 || p.strokeMask->GetSize().cx != target->GetSize().cx ||
        p.strokeMask->GetSize().cy != target->GetSize().cy)
        return {};
    SourceScope scope(*this, source);
    const bool wide = target->GetBitCount() == 64;
    const Rectangles r = ClipRectangles(*p.strokeRect, p.sourceOffset, target->GetWidth(), target->GetHeight());
    const RECT& A = r.destination;
    // Testing the destination is enough, as the source rectangle has the same size.
    if (A.left >= A.right || A.top >= A.bottom)
        return {};

    // The pipeline heals in 8 bits: a 16-bit-a-channel picture through its 24-bit copy.
    const CDIBPtr work = wide ? ConvertDIBFormat(target, PF_RGB24) : target;
    if (!HasPixels(work))
        return {};
    // Mask and source patch are equal in size, so the mask can also pick out pixels of the patch.
    const CDIBPtr M = Crop(p.strokeMask, A);
    const CDIBPtr S = Crop(work, r.source);
    if (M.IsNull() || S.IsNull())
        return {};
    // A debug build's strip shows the stages of this stroke.
    ResetImageStrip();
    ShowInImageStrip(M, L"Stroke mask");
    ShowInImageStrip(S, L"Source patch");

    COutsideIn outsideIn;
    COutsideInParams outsideParams;
    outsideParams.strokeWidth = p.strokeWidth;
    outsideParams.alongStroke = 1;
    outsideParams.strokePoints = p.strokePoints;
    // Runs on the whole picture, not a crop: the stroke points count in picture coordinates, and
    // the fill samples pixels beyond the stroke.
    const CDIBPtr filled = outsideIn.RunBasic(work, outsideParams);
    if (filled.IsNull())
        return {};
    const CDIBPtr F = Crop(filled, A);
    if (F.IsNull())
        return {};

    // A softness below 1 keeps the mask's own edge as the weights.
    CDIBPtr W = p.edgeSoftness < 1 ? GetDIBManager()->CopyDIB(M) : Blur(M, p.edgeSoftness, &p);
    if (W.IsNull())
        return {};

    const int mean = MeanGreyUnderMask(S, M);
    if (mean == -1)
        return {};
    CExtractTexture extract;
    CExtractTextureParams extractParams;
    // With mean 100, a pixel of grey 120 becomes 148; if its blurred grey is 110, the subtraction
    // then makes it 138, which is 10 above the neutral 128.
    extractParams.greyOffset = mean;
    const CDIBPtr T = extract.RunBasic(S, extractParams);
    if (T.IsNull() || !SubtractBlurredGrey(S, T, mean))
        return {};
    ShowInImageStrip(T, L"Texture");

    const CDIBPtr E = Blur(F, 20, &p);
    if (E.IsNull())
        return {};
    // CRepair adds texture minus 128 to each channel of the blurred fill, so 138 brightens it by
    // 10. S supplies only size and depth, which both images must share.
    CRepair repair;
    CRepairParams repairParams;
    repairParams.flag = 1;
    repairParams.textureImage = T;
    repairParams.baseImage = E;
    CDIBPtr R = repair.RunBasic(S, repairParams);
    if (R.IsNull())
        return {};
    ShowInImageStrip(E, L"Blurred fill");
    ShowInImageStrip(R, L"Repaired");
    ShowInImageStrip(W, L"Edge weights");

    // Weights and patch are brought to the target's depth before they are composited.
    W = ConvertDIBFormat(W, wide ? PF_GRAY16 : PF_GRAY8);
    if (wide)
        R = ConvertDIBFormat(R, PF_RGB48);
    if (W.IsNull() || R.IsNull())
        return {};

    CompositeParams place;
    place.x = A.left;
    place.y = A.top;
    if (!CompositeDIB(target, {}, R, W, place))
        return {};
    // The target itself now holds the healed stroke; the caller gets a copy of it.
    return GetDIBManager()->CopyDIB(target);
}
