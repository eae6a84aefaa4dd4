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

// value1 mean angle (degrees), value2 length (per mille of 0.3 x the diagonal, 1..1000), value3
// opacity (0..255), value4 density (streaks / 10, 0..10000), value5 angle variation (0..180
// degrees), value6 length variation (0..100 percent), value7 background blur radius (0: the
// source itself, up to 500), value8 streak colour. The streaks draw from the calling thread's
// runtime generator (`win::CrtRand`): unseeded runs differ, and a thread seeded with
// `win::CrtSrand` gets one picture for one seed. Ranges wider than 32767 take two draws, so
// streaks start across the whole of a wide panorama. The blur stays in the base while
// keep-state is on.
class CRain : public CEditorEffectOf<CRainParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CRainParams& params) override;
};
