// The plain records of what the text overlay draws: the shadow, bevel and effect parameters and
// the text and box that carry them. The renderer and the preview's text tool compare a new
// record with the last one drawn and redraw only the layer that differs, so the equality tests
// decide what is redrawn.
#pragma once

#include <cstdint>
#include <string>

#include "Win/WinTypes.h"

class CBatchOverlayEffects;

struct ShadowParams {
    int32_t bApply = 0;
    int32_t nOffsetX = 1;
    int32_t nOffsetY = 1;
    int32_t nOpacity = 255;
    int32_t nBlur = 5;
    bool operator==(const ShadowParams&) const = default;
};

struct BevelParams {
    int32_t bApply = 0;
    int32_t nAngle = 0;
    int32_t nElevation = 40;
    int32_t nStrength = 15;
    int32_t nSoftness = 0;  // blur radius before embossing: the bevel record's "bevel"
    bool operator==(const BevelParams&) const = default;
};

struct EffectParams {
    int32_t bApply = 0;
    int32_t nKind = 3;  // 0 to 10, the selector's value less 1; -1 for none
    int32_t nValue1 = 0;
    int32_t nValue2 = 0;
    int32_t nAngle = 315;
    int32_t nValue3 = 0;
    bool operator==(const EffectParams&) const = default;
};

struct TextDrawParams {
    std::wstring strFaceName;
    int32_t nSize = 20;
    int32_t nSize2 = 0;
    COLORREF crColor = RGB(255, 255, 255);
    int32_t nAlignment = 1;
    double dAngle = 0.0;
    int32_t bBold = 0;
    int32_t bItalic = 0;
    int32_t bUnderline = 0;
    uint8_t nCharSet = 1;
    std::wstring strText;
    int32_t nOpacity = 255;
    int32_t nBlendMode = 0;
    RECT rcMargins{0, 0, 0, 0};
    ShadowParams shadow;
    BevelParams bevel;
    EffectParams effect;

    // What the text's own layer shows: the opacity and the three effect records left out.
    bool IsTextEqual(const TextDrawParams& other) const;
    // The text, the opacity and the effect records.
    bool IsEqual(const TextDrawParams& other) const;
};

struct BoxDrawParams {
    RECT rcBox{0, 0, 0, 0};
    int32_t bFill = 0;
    int32_t bBorder = 0;
    int32_t nFillOpacity = 128;
    int32_t nBorderOpacity = 128;
    int32_t nBlendMode = 0;
    COLORREF crFill = RGB(255, 255, 255);
    COLORREF crBorder = 0;
    int32_t nBorderThickness = 1;
    ShadowParams shadow;
    BevelParams bevel;
    EffectParams effect;

    bool IsEqual(const BoxDrawParams& other) const;
};

struct TextOverlayDrawParams {
    BoxDrawParams box;
    TextDrawParams text;
    // The text settings' effect margins; they take no part in the equality.
    int32_t nEffectMarginX = 30;
    int32_t nEffectMarginY = 30;

    bool IsEqual(const TextOverlayDrawParams& other) const {
        return box.IsEqual(other.box) && text.IsEqual(other.text);
    }
};

// The effect record of a selector: its switch, the kind (selector value 1 to 11 as 0 to 10, any
// other -1) and the chosen kind's values; fields the kind has no value for are left as they are.
void EffectParamsFromEffects(const CBatchOverlayEffects& effects, EffectParams& params);
