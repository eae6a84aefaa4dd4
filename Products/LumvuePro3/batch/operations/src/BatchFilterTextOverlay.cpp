/*
 * Turns a text overlay's stored settings into a draw record and has the renderer draw that record
 * over the source image. FillDrawParams first works in layout units, at the reference size the
 * settings were made for, then maps the text box to the image's own size and finally passes one
 * ratio to ScaleDrawParams for the record as a whole. Apply checks its input, picks the reference
 * size, and runs FillDrawParams and the renderer in that order. Metadata fields in the text are
 * expanded on the way, if the item and the browser options are at hand.
 */
#include "BatchOperations/BatchFilterTextOverlay.h"

#include <cmath>
#include <numbers>

#include "BatchOperations/BatchTextOverlay.h"
#include "BatchOperations/TextOverlayLayout.h"
#include "BatchOperations/TextOverlayRenderer.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataUtility.h"
#include "Options/BrowserOptions.h"
#include "Win/MulDiv.h"

namespace {

// Halves go away from zero, because the cast cuts toward zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t RoundAway(double v) { return int32_t(v > 0 ? v + 0.5 : v - 0.5); }

ShadowParams ShadowOf(const CBatchOverlayShadow& shadow) {
    ShadowParams p;
    p.bApply = shadow.GetApply();
    p.nOpacity = shadow.GetOpacity();
    p.nBlur = shadow.GetBlur();
    const POINT offset = OverlayShadowOffset(shadow.GetAngle(), shadow.GetDistance());
    p.nOffsetX = offset.x;
    p.nOffsetY = offset.y;
    return p;
}

BevelParams BevelOf(const CBatchOverlayBevel& bevel) {
    BevelParams p;
    p.bApply = bevel.GetApply();
    p.nAngle = bevel.GetAngle();
    p.nElevation = bevel.GetElevation();
    p.nStrength = bevel.GetStrength();
    p.nSoftness = bevel.GetBevel();
    return p;
}

// The text with the item's metadata fields put in, in the browser's output date and time formats.
std::wstring ExpandedText(const std::wstring& text, const DirEntryRefCountPtr& item, const CBrowserOptions* options) {
    // Without an item, options or a metadata handler the text is drawn as typed, with its fields
    // unexpanded.
    if (!item || !options) return text;
    CDataManager* manager = item->GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler) return text;
    std::wstring out;
    CMetadataUtility::ExpandMetadataTemplate(*handler, text, out, item, nullptr, false,
                                             options->m_outputCustomFormatSelected != 0,
                                             options->GetOutputCustomDateFormat(), options->GetOutputCustomTimeFormat());
    return out;
}

}  // namespace

POINT OverlayShadowOffset(int32_t angle, int32_t distance) {
    // The angle is in degrees and gives the direction in which the shadow falls: with distance 10,
    // angle 0 gives (10, 0), angle 90 gives (0, -10) and angle 180 gives (-10, 0).
    const double radians = (angle - 90) * std::numbers::pi / 180.0;
    return {RoundAway(-std::sin(radians) * distance), RoundAway(-std::cos(radians) * distance)};
}

int32_t CBatchFilterTextOverlay::FillDrawParams(const CBatchTextOverlay& settings, TextOverlayDrawParams& r,
                                                int32_t layoutWidth, int32_t layoutHeight, int32_t imageWidth,
                                                int32_t imageHeight, const DirEntryRefCountPtr& fileItem,
                                                const CBrowserOptions* options) {
    const CBatchTextOverlayText& t = settings.GetText();
    const CBatchFont& f = t.GetFont();
    const CBatchTextOverlayEffect& textEffects = settings.GetTextEffects();
    const CBatchTextOverlayEffect& boxEffects = settings.GetBoxEffects();
    int32_t size = f.GetSize();
    // A relative size is resolved against the layout, not the image, since the text box below is
    // also computed in layout units.
    if (f.GetSizeType() == CBatchFont::kSizeRelative) size = RelativeFontSize(layoutWidth, layoutHeight, size);

    r.text.strText = ExpandedText(t.GetText(), fileItem, options);
    r.text.nSize = size;
    r.text.nSize2 = 0;
    r.text.strFaceName = f.GetFaceName();
    r.text.bBold = f.GetBold();
    r.text.bItalic = f.GetItalic();
    r.text.bUnderline = f.GetUnderline();
    r.text.nCharSet = f.GetCharSet();
    r.text.crColor = RGB(f.GetRed() & 0xFF, f.GetGreen() & 0xFF, f.GetBlue() & 0xFF);
    r.text.nAlignment = f.GetAnchor();
    r.text.nOpacity = f.GetOpacity();
    // Stored blend modes start 4 higher than the record's, so a stored 4 becomes 0. The box's mode
    // below is shifted the same way.
    r.text.nBlendMode = textEffects.GetBlendMode() - 4;
    r.text.dAngle = t.GetAngle();
    // Margins are tenths of the font size: a margin of 5 at size 24 gives 12. They must be
    // computed from the resolved size, not from the raw setting.
    r.text.rcMargins = {MulDiv(t.GetMarginLeft(), size, 10), MulDiv(t.GetMarginTop(), size, 10),
                        MulDiv(t.GetMarginRight(), size, 10), MulDiv(t.GetMarginBottom(), size, 10)};
    r.nEffectMarginX = t.GetEffectMarginX();
    r.nEffectMarginY = t.GetEffectMarginY();
    EffectParamsFromEffects(textEffects.GetEffects(), r.text.effect);
    r.text.shadow = ShadowOf(textEffects.GetShadow());
    r.text.bevel = BevelOf(textEffects.GetBevel());

    r.box.bFill = t.GetFill();
    r.box.bBorder = t.GetBorder();
    r.box.nFillOpacity = t.GetFillOpacity();
    r.box.nBorderOpacity = t.GetBorderOpacity();
    r.box.nBorderThickness = t.GetBorderThickness();
    r.box.crFill = t.GetFillColor();
    r.box.crBorder = t.GetBorderColor();
    r.box.nBlendMode = boxEffects.GetBlendMode() - 4;
    // ComputeTextBox reads the record, so the text fields and box settings above have to be filled
    // in before this call.
    const RECT layoutBox = ComputeTextBox(r, settings, layoutWidth, layoutHeight);
    // Each axis is mapped by its own pair of sides. With a 1000 x 500 layout and a 2000 x 1500
    // image, a left of 100 becomes 200 and a top of 50 becomes 150. The layout sides divide here
    // and must not be zero.
    r.box.rcBox = {MulDiv(layoutBox.left, imageWidth, layoutWidth), MulDiv(layoutBox.top, imageHeight, layoutHeight),
                   MulDiv(layoutBox.right, imageWidth, layoutWidth),
                   MulDiv(layoutBox.bottom, imageHeight, layoutHeight)};
    EffectParamsFromEffects(boxEffects.GetEffects(), r.box.effect);
    r.box.shadow = ShadowOf(boxEffects.GetShadow());
    r.box.bevel = BevelOf(boxEffects.GetBevel());

    // The longer layout side sets the ratio, the height on a tie. For the 1000 x 500 layout and
    // 2000 x 1500 image that is 2000 / 1000 = 2.
    const double ratio = layoutHeight >= layoutWidth ? double(imageHeight) / layoutHeight
                                                     : double(imageWidth) / layoutWidth;
    // This has to stay behind ComputeTextBox, which needs the record in layout units.
    ScaleDrawParams(r, ratio);
    return 1;
}

int32_t CBatchFilterTextOverlay::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t,
                                       int32_t referenceWidth, int32_t referenceHeight, const SIZE*, PixelProgressFunc,
                                       void*, CBatchProOperation* settings, DirEntryRefCountPtr fileItem,
                                       const CBrowserOptions* options) {
    const auto* overlay = dynamic_cast<const CBatchTextOverlay*>(settings);
    // The cast gives null for null settings as well as for those of another operation; the target
    // is then left untouched.
    if (source.IsNull() || !source->GetBits() || !overlay) return 0;
    // A caller without a reference size lays the settings out on the image itself.
    if (referenceWidth < 1 || referenceHeight < 1)
        referenceWidth = source->GetWidth(), referenceHeight = source->GetHeight();
    TextOverlayDrawParams record;
    FillDrawParams(*overlay, record, referenceWidth, referenceHeight, source->GetWidth(), source->GetHeight(), fileItem,
                   options);
    CTextOverlayRenderer renderer;
    return renderer.Draw(source, target, record) ? 1 : 0;
}
