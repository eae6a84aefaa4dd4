// Effects that recolour pixels where they stand: colour swap (a band of hues moved round the
// colour circle) and sunspot (a glow that falls off as one over the distance).
#pragma once

#include "Effects/EditorEffect.h"
#include "ImageLib/EffectParams.h"

// value1 key colour, value2 hue shift (1/200 of the circle, -100..100), value3 saturation and
// value4 lightness change (hundredths, -100..100), value5 hue tolerance (thousandths, 0..1000).
class CColorSwap : public CEditorEffectOf<CColorSwapParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CColorSwapParams& params) override;
};

// value1 x and value2 y of the centre (per mille of width and height, rows in stored order),
// value3 radius (percent of ten times the diagonal, 0..100).
class CSunspot : public CEditorEffectOf<CSunspotParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CSunspotParams& params) override;
};
