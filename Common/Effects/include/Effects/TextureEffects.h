// Effects that lay a made texture over the picture: granite (embossed clouds over a greyed copy).
#pragma once

#include "Effects/EditorEffect.h"
#include "ImageLib/EffectParams.h"

// value1 light angle (degrees); value2 and value3 are carried for the page. The clouds stay in the
// base while keep-state is on, so turning the light only embosses again.
class CGranite : public CEditorEffectOf<CGraniteParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CGraniteParams& params) override;
};

// value1 soft-blur radius (1..200), value2 posterize levels (2..255), value3 grain angle
// (0..359), value4 nonzero shades each run from its own colour in the middle to value5, the
// metal colour, at its ends (0: the reverse). Runs are the stretches of one luminance along the
// lines at the angle; progress is reported per line.
class CSheetMetal : public CEditorEffectOf<CSheetMetalParams> {
protected:
    CDIBPtr Build(const CDIBPtr& source, const CSheetMetalParams& params) override;
};
