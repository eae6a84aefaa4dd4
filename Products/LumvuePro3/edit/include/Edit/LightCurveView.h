// The light-curve display without a window: the level under a pointer, the amounts a drag or a
// wheel notch edits by, the logarithmic gain axes that follow the curves, the animation steps of
// the axes and the hover markers, and the picture itself (brightening gains above the boundary
// row, darkening gains below, 512 columns for the levels 0..255), so that the control only
// shows it and tests can read it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Win/WinTypes.h"

namespace light_curve_view {

inline constexpr int kPictureWidth = 512;
inline constexpr int kNoMarker = -99;
// A flat curve (every gain 1.0) still gets an axis of this gain.
inline constexpr double kLeastPeakGain = 1.05;

// The light-curve edit record the light equaliser's display sends with message 1280.
struct LightCurveEdit {
    enum Kind : int32_t { kBegin = 0, kDragStep = 1, kEnd = 2, kWheelStep = 3, kSetAmount = 4 };
    int32_t kind = kBegin;
    int32_t darkening = 0;  // which curve: 0 brightening, 1 darkening
    int32_t level = 0;      // 0..255
    int32_t delta = 0;
};

// The palette's roles (entries 6 to 18 serve the strip layers).
enum PaletteEntry : int {
    kBackground = 0, kFrame = 1, kFill = 2, kSavedLine = 3, kChangedFill = 4, kMarker = 5, kPaletteSize = 19
};
using Palette = std::array<COLORREF, kPaletteSize>;
Palette DefaultPalette();
// Entries 0 to 5 from the page colours (PageBack, Border, Text); the changed fill is the text
// colour mixed half and half with pure red.
void ApplySchemeColours(Palette& palette, COLORREF pageBack, COLORREF border, COLORREF text);

// The level under client x: MulDiv(x, 255, width) within 0..255 (x = w / 2 on an even w is 128).
int LevelAtX(int x, int width);
// The amount a drag step edits by: 50 per pixel upwards.
int DragAmount(int startY, int y);
// The delta of an edit record: amount / 30 for a drag, amount / 120 for the wheel (both
// truncated), negated for the darkening curve.
int EditDelta(int amount, bool byDrag, bool darkening);

// The axis an area should show: b = the curve's largest gain (at least 1.05); when
// round(100 ln b / ln target) is 100 or more, or below 25, b^2, else the target unchanged.
double RescaleTarget(const double* curve, double target);
// One animation tick: a third of the way to the target, snapping when the step is below 0.01
// (scales) or 0 (marker levels).
double StepScale(double shown, double target);
int StepMarker(int shown, int target);

// What the picture shows.
struct PictureInput {
    const double* brightening = nullptr;  // 256 gains each
    const double* darkening = nullptr;
    const double* savedBrightening = nullptr;  // null: no saved copy
    const double* savedDarkening = nullptr;
    bool showBrightening = true, showDarkening = true;
    bool highlightChange = true, showSaved = true;
    double brighteningScale = 5.0, darkeningScale = 3.0;  // the gains at the far edges
    int brighteningMarker = kNoMarker, darkeningMarker = kNoMarker;  // shown marker levels
    double editWidth = 40.0;
    Palette palette = DefaultPalette();
    // The optional layers of the strip over the areas; any one on gives the strip a quarter of
    // the rows.
    bool showRamp = false, showLevels = false;
    bool showHistogram[2] = {false, false};
    const int32_t* histograms[2][2] = {};   // per layer its two series of 256 counts (null: none)
    const double* levelStatistics = nullptr;  // 4 x 256: mean and deviation after the white, then the black rows

    bool HasStrip() const { return showRamp || showLevels || showHistogram[0] || showHistogram[1]; }
};

// The picture of `rows` rows (2 x client height - 4) as top-down RGB bytes, 512 columns.
void RenderPicture(const PictureInput& input, int rows, std::vector<uint8_t>& rgb);
// The same picture shown in width x height pixels, each the average of the cells it covers
// (top-down RGB bytes into `out`, width x height x 3): what the display paints.
void RenderShownPicture(const PictureInput& input, int rows, int width, int height, uint8_t* out);
// The gain a row at distance k from the boundary stands for in an area of h rows.
double RowGain(double scale, int k, int h);

}  // namespace light_curve_view
