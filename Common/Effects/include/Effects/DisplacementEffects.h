// Effects that move pixels without changing them (but for the water's shade): mirror, bathroom
// window (a saw-tooth of strips, like ribbed glass), water (a waved reflection below a line) and
// pixel explosion (a random radial scatter). Rows are counted in stored order.
#pragma once

#include "Effects/EditorEffect.h"
#include "ImageLib/EffectParams.h"

// value1 axis position (per mille, 1..1000), value2 nonzero for a column axis, 0 for a row axis.
// The smaller side of the axis takes the reflection of the other.
class CMirror : public CEditorEffectOf<CMirrorParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CMirrorParams& params) override;
};

// value1 strip size (percent of the height or width, 1..20), value2 nonzero to shift whole rows,
// 0 to shift columns.
class CBathroomWindow : public CEditorEffectOf<CBathroomWindowParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CBathroomWindowParams& params) override;
};

// value1 water level (percent of the height, 0..100); value2..value4 are carried for the page;
// value5 amplitude, value6 / value7 wavelength, value8 shading of the crests.
class CWater : public CEditorEffectOf<CWaterParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CWaterParams& params) override;
};

// value1 x and value2 y of the centre (per mille, 1..1000), value3 strength (1..100), value4 move
// along x, value5 move along y, value6 seed (1..999; less gives 1, more 999). One draw per pixel,
// so one seed gives one picture on any thread.
class CPixelExplosion : public CEditorEffectOf<CPixelExplosionParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CPixelExplosionParams& params) override;
};
