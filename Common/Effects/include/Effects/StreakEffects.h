// Effects that trail along parallel lines at an angle: linear blur (a motion blur).
#pragma once

#include "Effects/EditorEffect.h"
#include "ImageLib/EffectParams.h"

// value1 angle (degrees), value2 length (pixels averaged, 1..10000). Each point takes the mean of
// itself and the points behind it along its line (`AngledSweepDirection`), fewer near the line's
// end. The line set stays in the base while keep-state is on, so a new length only averages.
class CLinearBlur : public CEditorEffectOf<CLinearBlurParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CLinearBlurParams& params) override;
};
