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

// The parallel lines of wind at a direction over a width x height picture: lines i in
// [from, to), each of `steps` steps p along the major axis (x or y) at minor coordinate
// int(p x slope + i + 0.5); `sweep` is the way a streak trails along the steps.
struct WindLines {
    int from = 0, to = 0, steps = 0;
    bool alongX = true;
    double slope = 0.0;
    int sweep = -1;
};
WindLines LayWindLines(int direction, int width, int height);

// value1 direction (0..359), value2 length (percent of 0.2 x the diagonal, 1..100), value3 edge
// threshold (1..255), value4 wind colour, value5 chance (1..100 percent) that an edge pixel
// starts a streak, value6 streaks take their start's colour, value7 streaks over each pixel's own
// colour (0: over value8, the base colour), value9 the edge kernel, value10 seed (1..999). No
// streak starts on the outermost rows and columns; progress is reported per line.
class CWind : public CEditorEffectOf<CWindParams> {
protected:
    bool Pass(const RawImage& out, const RawImage& in, const CWindParams& params) override;
};
