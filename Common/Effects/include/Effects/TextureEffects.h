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
