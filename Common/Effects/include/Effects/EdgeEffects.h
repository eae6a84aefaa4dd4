// Effects driven by where a picture changes: outline (pixels that stand out from their blurred
// surroundings keep or take a colour).
#pragma once

#include "Effects/EditorEffect.h"
#include "ImageLib/EffectParams.h"

// value1 blur radius (1..500, at most the smaller side), value2 threshold (0..255), value3 keep the edges' own colour,
// value4 edge colour, value5 keep the other pixels' colour, value6 their colour. The grey copy
// and its blur stay with the object while keep-state is on, so a change of threshold or colour
// does not blur again.
class COutline : public CEditorEffectOf<COutlineParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const COutlineParams& params) override;

private:
    CDIBPtr m_grey;  // grey copy of the held source, the key of the base's blur
};
