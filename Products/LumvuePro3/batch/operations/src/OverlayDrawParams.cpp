/*
 * Compares the drawing records of the text overlay and turns the stored effect settings into the
 * flat form the renderer uses. The comparisons are field by field, so a field added to a record
 * has to be added here too, or a change to it goes unnoticed. The text has two levels of
 * comparison, because its drawn letters can be reused while opacity, shadow or bevel change.
 */
#include "BatchOperations/OverlayDrawParams.h"

#include "BatchOperations/BatchOverlayEffects.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// The renderer keeps its cached text pictures while this holds. Opacity, shadow, bevel and effect
// are left out; the renderer compares the effect itself and applies the others after the letters
// are drawn.
bool TextDrawParams::IsTextEqual(const TextDrawParams& o) const {
    return strFaceName == o.strFaceName && nSize == o.nSize && nSize2 == o.nSize2 && crColor == o.crColor &&
           nAlignment == o.nAlignment && dAngle == o.dAngle && bBold == o.bBold && bItalic == o.bItalic &&
           bUnderline == o.bUnderline && nCharSet == o.nCharSet && strText == o.strText && nBlendMode == o.nBlendMode &&
           SameRect(rcMargins, o.rcMargins);
}

bool TextDrawParams::IsEqual(const TextDrawParams& o) const {
    return IsTextEqual(o) && nOpacity == o.nOpacity && shadow == o.shadow && bevel == o.bevel && effect == o.effect;
}

// The box's position counts as well as its size, so a box that only moved is not equal.
bool BoxDrawParams::IsEqual(const BoxDrawParams& o) const {
    return SameRect(rcBox, o.rcBox) && bFill == o.bFill && bBorder == o.bBorder && nFillOpacity == o.nFillOpacity &&
           nBorderOpacity == o.nBorderOpacity && nBlendMode == o.nBlendMode && crFill == o.crFill &&
           crBorder == o.crBorder && nBorderThickness == o.nBorderThickness && shadow == o.shadow && bevel == o.bevel &&
           effect == o.effect;
}

void EffectParamsFromEffects(const CBatchOverlayEffects& e, EffectParams& p) {
    p.bApply = e.GetApply();
    const int32_t value = e.GetEffect();
    // Stored effects count from 1 and kinds from 0: a stored 6 becomes kind 5, ripple. Anything
    // outside 1 to 11 becomes -1, which matches no case below.
    p.nKind = value >= 1 && value <= 11 ? value - 1 : -1;
    // Each case fills just the values its kind has; the rest of p keeps what the caller put there.
    switch (p.nKind) {
        case 0: p.nValue1 = e.GetDauber().GetIntensity(), p.nValue2 = e.GetDauber().GetFrequency(); break;
        case 1: p.nValue1 = e.GetTiles().GetSize(), p.nValue2 = e.GetTiles().GetScatter(); break;
        case 2: p.nValue1 = e.GetBlur().GetStrength(); break;
        case 3: p.nValue1 = e.GetSpread().GetDistance(); break;
        case 4: {
            const auto& k = e.GetFurryEdges();
            // nValue3 carries an on/off option, the outline here and the square setting for
            // pixelate.
            p.nValue1 = k.GetFrequency(), p.nValue2 = k.GetLength(), p.nAngle = k.GetAngle(),
            p.nValue3 = k.GetOutline();
            break;
        }
        case 5: p.nValue1 = e.GetRipple().GetAmplitude(), p.nValue2 = e.GetRipple().GetWavelength(); break;
        case 6: {
            const auto& k = e.GetShift();
            p.nValue1 = k.GetAmount(), p.nValue2 = k.GetWidth(), p.nAngle = k.GetAngle();
            break;
        }
        case 7: p.nValue1 = e.GetSwirl().GetStrength(); break;
        case 8: {
            const auto& k = e.GetStripes();
            p.nValue1 = k.GetWidth(), p.nValue2 = k.GetOpacity(), p.nAngle = k.GetAngle();
            break;
        }
        case 9: {
            const auto& k = e.GetPixelate();
            p.nValue1 = k.GetWidth(), p.nValue2 = k.GetHeight(), p.nValue3 = k.GetSquare();
            break;
        }
        case 10: p.nValue1 = e.GetWeave().GetStrip(), p.nValue2 = e.GetWeave().GetGap(); break;
        default: break;
    }
}
