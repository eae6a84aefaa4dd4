// The sharpen, unsharp mask and blur operations, the sharpness group's three pages without their
// windows: simple sharpening (a signed strength
// that sharpens or softens), the unsharp mask (amount, radius, threshold, soft threshold) with the
// crop of its detail preview, and the blur page's five kinds (Gaussian, linear, spin, spread, zoom)
// with each kind's last strength and the centre picked on the picture; their "SharpSimple",
// "Unsharp" and "SharpBlur" settings texts, presets and renders.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"
#include "Operations/OperationTable.h"
#include "Win/WinTypes.h"

class CImageFilter;

inline constexpr const operation_table::OperationRow& kSharpenRow = operation_table::Row(operation_table::kSharpen);
inline constexpr const operation_table::OperationRow& kUnsharpMaskRow =
    operation_table::Row(operation_table::kUnsharpMask);
inline constexpr const operation_table::OperationRow& kBlurRow = operation_table::Row(operation_table::kBlur);

// ---- simple sharpening ----

inline constexpr int kSharpSimpleMin = -100, kSharpSimpleMax = 100;

struct SharpSimpleState {
    int strength = 0;  // below 0 softens, above sharpens, 0 does nothing
    bool CanApply() const { return strength != 0; }
    bool operator==(const SharpSimpleState&) const = default;
};

// "SharpSimple" with the int "Strength".
std::wstring WriteSharpSimpleSettings(const SharpSimpleState& state);
// A missing strength reads as 0; held to -100..100. False, the state unchanged, for a text that is
// no command.
bool ReadSharpSimpleSettings(const std::wstring& text, SharpSimpleState& state);
// The built-in presets, named by strings 26682 (sharpen 80) and 26683 (soften 80).
inline constexpr unsigned kSharpSimplePresetNames[2] = {26682, 26683};
std::array<std::wstring, 2> DefaultSharpSimplePresets();
// SoftenDIB or SharpenDIB of the source by the scaled strength (held to 100, above which both
// fail); empty when the operation refused or was cancelled.
CDIBPtr RenderSharpSimple(const CDIBPtr& source, const SharpSimpleState& state, int numerator, int denominator,
                          PixelProgressFunc progress, void* context);

// ---- unsharp mask ----

inline constexpr int kUnsharpAmountMin = 1, kUnsharpAmountMax = 300, kUnsharpAmountDefault = 100;
inline constexpr int kUnsharpRadiusMin = 1, kUnsharpRadiusMax = 30, kUnsharpRadiusDefault = 5;
inline constexpr int kUnsharpThresholdMin = 1, kUnsharpThresholdMax = 250, kUnsharpThresholdDefault = 10;

struct UnsharpState {
    int amount = kUnsharpAmountDefault;
    int radius = kUnsharpRadiusDefault;
    int threshold = kUnsharpThresholdDefault;
    int softThreshold = 1;
    bool operator==(const UnsharpState&) const = default;
};

// "Unsharp" with the ints "Amount", "Radius", "Threshold" and "SoftThreshold".
std::wstring WriteUnsharpSettings(const UnsharpState& state);
// Each missing value reads as 0; the three sliders hold theirs to their ranges (so a missing amount
// is 1) and the soft threshold reads as 0 or 1. False, the state unchanged, for no command.
bool ReadUnsharpSettings(const std::wstring& text, UnsharpState& state);
// The built-in presets, named by strings 26680 and 26681.
inline constexpr unsigned kUnsharpPresetNames[2] = {26680, 26681};
std::array<std::wstring, 2> DefaultUnsharpPresets();
// The filter's record: the radius scaled to the preview, the other values as they are.
CUnsharpMaskParams UnsharpParams(const UnsharpState& state, int numerator, int denominator);
// The unsharp mask of the page's own filter, which keeps its blur between renders while
// `keepBuffers` (the render key is unchanged) and frees it otherwise.
CDIBPtr RenderUnsharp(CImageFilter& filter, bool keepBuffers, const CDIBPtr& source, const UnsharpState& state,
                      int numerator, int denominator, PixelProgressFunc progress, void* context);

// The detail preview: the image area inside its frame and the 1:1 crop it shows.
inline constexpr int kDetailInsetSide = 4, kDetailInsetTop = 20, kDetailInsetBottom = 4;
RECT DetailImageArea(const RECT& frame);
// The crop of `size` centred on pixel (x, y) of a picture of `width` x `height` (rows from the top),
// moved to lie inside it and no larger than it; empty for an empty picture or area.
RECT DetailCropRect(int width, int height, SIZE size, int x, int y);
// The pixel a point of the point tool names: x fraction x width, height x (1 - y fraction), each
// truncated and held inside the picture.
POINT DetailPixelOfPoint(double xFraction, double yFraction, int width, int height);

// ---- blur ----

enum BlurKind : int { kBlurNone = -1, kBlurGaussian = 0, kBlurLinear = 1, kBlurSpin = 2, kBlurSpread = 3, kBlurZoom = 4 };
inline constexpr int kBlurKinds = 5;
// Each kind's strength range (from 1), the strength it starts with and its detailed name.
inline constexpr std::array<int, kBlurKinds> kBlurStrengthMax = {50, 100, 100, 1000, 1000};
inline constexpr std::array<int, kBlurKinds> kBlurStrengthStart = {10, 30, 10, 300, 150};
inline constexpr std::array<unsigned, kBlurKinds> kBlurKindNames = {26607, 26644, 26643, 26645, 26646};
inline constexpr int kBlurCentreMax = 1000;

struct BlurState {
    int kind = kBlurGaussian;
    int strength = kBlurStrengthStart[kBlurGaussian];
    int strengthMin = 1, strengthMax = kBlurStrengthMax[kBlurGaussian];  // the strength slider's range
    int horizontal = 500;  // per mille of the width from the left
    int vertical = 500;    // per mille of the height from the bottom
    int angle = 0;         // of the linear blur, 0..359
    int spinClockwise = 1;
    int zoomIn = 1;
    std::array<int, kBlurKinds> lastStrength = kBlurStrengthStart;

    bool HasKind() const { return kind >= 0 && kind < kBlurKinds; }
    // Whether the kind has a centre: the centre sliders show and a click on the picture moves it.
    bool UsesCentre() const { return kind == kBlurSpin || kind == kBlurZoom; }
    bool operator==(const BlurState&) const = default;
};

// Selects kind `kind` (any other number selects none): a kind brings its range and last strength;
// with none the range and strength stay.
void SelectBlurKind(BlurState& state, int kind);
// A slider moved: the strength becomes the selected kind's last strength.
void KeepBlurStrength(BlurState& state);
// The reset button: the start strengths, the zoom kind at 150, the centres at 500, clockwise spin,
// zooming in and angle 0.
BlurState ResetBlurState();
// A click on the picture at (x fraction, y fraction from the bottom) moves the centre of the spin
// and zoom kinds to the per mille values; false, nothing changed, for the other kinds.
bool PickBlurCentre(BlurState& state, double xFraction, double yFraction);

// "SharpBlur" with the ints "Strength", "Horizontal", "Vertical", "Type" (-1 without a kind),
// "Angle", "SpinCW" and "ZoomIn".
std::wstring WriteBlurSettings(const BlurState& state);
// The first five read as 0 when missing, the two flags keep the state's. "Type" outside 0..4 leaves
// no kind selected; the strength is loaded after the kind's own (so the loaded one shows) without
// becoming the kind's last strength; the centres are held to 0..1000, the angle taken modulo 360.
bool ReadBlurSettings(const std::wstring& text, BlurState& state);
inline constexpr unsigned kBlurPresetNames[5] = {26691, 26692, 26693, 26694, 26695};
std::array<std::wstring, 5> DefaultBlurPresets();
// The linear blur's length at the preview: scaled like every other pixel size, at least 1.
int LinearBlurLength(int strength, int numerator, int denominator);
// The selected kind's filter on the source; `linear` is the page's own linear blur, whose line set
// is kept while `keepBuffers`. Empty without a kind, or when the filter refused or was cancelled.
CDIBPtr RenderBlur(CImageFilter& linear, bool keepBuffers, const CDIBPtr& source, const BlurState& state,
                   int numerator, int denominator, PixelProgressFunc progress, void* context);
