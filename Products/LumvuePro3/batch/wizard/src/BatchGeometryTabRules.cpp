/*
 * Holds the arithmetic and the choices behind the crop, resize and rotate tabs, as functions that
 * keep no state between calls. For resize, the type and print unit select step, limits, rounding
 * and preset list, so the spin and edit functions must be given the same type and unit to agree
 * with each other. The fit functions turn clicks on the width and height boxes into one fit value,
 * from which the boxes and edits are derived again. The rotate functions translate between stored
 * options, list choices, typed angles and dial positions.
 */
#include "BatchWizard/BatchGeometryTabRules.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "BatchOperations/BatchCrop.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchOperations/BatchProResize.h"
#include "Win/MulDiv.h"

using Resize = CBatchProResize;

// ---- crop ------------------------------------------------------------------------------------

std::optional<RECT> CropRectOnPreview(const CBatchCrop& crop, SIZE input, SIZE preview) {
    // Both input sides are divisors in the scaling below, so they have to be positive.
    if (input.cx <= 0 || input.cy <= 0 || preview.cx <= 0 || preview.cy <= 0) return std::nullopt;
    RECT rect{};
    if (!crop.GetCropRect(input.cx, input.cy, rect)) return std::nullopt;
    // Each edge is scaled by itself from image to preview pixels: with an input 1000 wide and a
    // preview 400 wide, a left edge at 100 lands at 40.
    return RECT{MulDiv(rect.left, preview.cx, input.cx), MulDiv(rect.top, preview.cy, input.cy),
                MulDiv(rect.right, preview.cx, input.cx), MulDiv(rect.bottom, preview.cy, input.cy)};
}

std::wstring CustomProportionText(std::wstring_view text, int width, int height) {
    return std::wstring(text) + L" (" + std::to_wstring(width) + L" x " + std::to_wstring(height) + L")";
}

// ---- resize ----------------------------------------------------------------------------------

double ResizeStep(int type, int unit) {
    switch (type) {
    case Resize::kMegapixels: return 0.1;
    case Resize::kPrintDimensions:
        return unit == Resize::kMillimetres ? 1.0 : unit == Resize::kCentimetres ? 0.1 : 0.01;
    default: return 1.0;
    }
}

// These limits count spin positions, not values; ResizeEditMaximum gives the matching limits for
// typed values.
int ResizeSpinMaximum(int type) {
    switch (type) {
    case Resize::kMegapixels: return kMegapixelSpinMaximum;
    case Resize::kPercent: return 10000;
    default: return 32767;
    }
}

// Finds the spin position for a typed value and tells with the last member whether the value had
// to be replaced. Inside the range the value itself is kept: 0.35 with step 0.1 gives position 3
// but stays 0.35.
SpinCheck CheckAgainstSpin(double value, double step, int low, int high) {
    if (value < step * low) return {step, low, true};
    if (value > step * high) return {step * high, high, true};
    // A hair above the truncation so that 0.3 / 0.1 is position 3, not 2.
    return {value, int(value / step + 1e-9), false};
}

double ResizeEditMaximum(int type, int unit) {
    switch (type) {
    case Resize::kMegapixels: return 60.0;
    case Resize::kPercent: return 10000.0;
    case Resize::kPixelDimensions: return 32767.0;
    // Print sizes are bound by the largest spin position: 327.67 inches, 3276.7 centimetres or
    // 32767 millimetres.
    default: return ResizeStep(type, unit) * 32767;
    }
}

std::optional<double> SpinStepValue(int type, int unit, int position, int change) {
    const double step = ResizeStep(type, unit);
    const double value = step * (position + change);
    // Going below one step is refused, not clamped: position 1 with change -1 yields no value. The
    // small margin keeps rounding noise from refusing exactly one step.
    if (value < step - 1e-9) return std::nullopt;
    return std::min(value, ResizeEditMaximum(type, unit));
}

double ClampOnLeave(int type, int unit, double value) {
    const double low = type == Resize::kPercent || type == Resize::kPixelDimensions ? 1.0 : ResizeStep(type, unit);
    // The test is negated on purpose: a NaN fails every comparison, so a plain "value < low" would
    // let it through to the edit.
    if (!(value >= low)) return low;  // also a value that is no number
    return std::min(value, ResizeEditMaximum(type, unit));
}

int UnitDecimals(int unit) {
    return unit == Resize::kMillimetres ? 0 : unit == Resize::kCentimetres ? 1 : 2;
}

// Rounds to the decimals of the unit, with halves going up: 21.59 centimetres become 21.6, and
// 215.9 millimetres become 216.
double RoundForUnit(double value, int unit) {
    const double scale = std::pow(10.0, UnitDecimals(unit));
    return std::floor(value * scale + 0.5) / scale;
}

double ConvertPrintSize(double value, int fromUnit, int toUnit) {
    if (fromUnit == toUnit) return value;
    double factor = 1.0;
    switch (toUnit) {
    case Resize::kInches: factor = fromUnit == Resize::kCentimetres ? 0.3937008 : 0.03937008; break;
    case Resize::kMillimetres: factor = fromUnit == Resize::kInches ? 25.4 : 10.0; break;
    case Resize::kCentimetres: factor = fromUnit == Resize::kInches ? 2.54 : 0.1; break;
    default: return value;
    }
    return RoundForUnit(value * factor, toUnit);
}

int ParseResolution(std::wstring_view text) {
    // wcstol needs a terminated string, which a view does not promise.
    std::wstring copy(text);
    wchar_t* end = nullptr;
    const long value = std::wcstol(copy.c_str(), &end, 10);
    // No digits were read, so the answer is 0. Text after a number is ignored: "300 dpi" gives
    // 300.
    if (end == copy.c_str()) return 0;
    // A long can be wider than an int, so the value is limited before the cast instead of wrapping
    // round.
    return int(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Gives the fit after a click on the width box. With kOriginal, one side alone decides: clicking
// width while only height is ticked switches over to width. Otherwise the click toggles width
// beside height, so kFitHeight becomes kFitWidthAndHeight and back.
int FitAfterWidthBox(int fit, int aspectHandling) {
    if (fit == Resize::kFitWidth) return fit;  // the only ticked box stays ticked
    if (aspectHandling == Resize::kOriginal) return fit != Resize::kFitHeight ? Resize::kFitHeight : Resize::kFitWidth;
    return fit == Resize::kFitHeight ? Resize::kFitWidthAndHeight : Resize::kFitHeight;
}

// The mirror image of FitAfterWidthBox; a change to one rule belongs in both.
int FitAfterHeightBox(int fit, int aspectHandling) {
    if (fit == Resize::kFitHeight) return fit;
    if (aspectHandling == Resize::kOriginal) return fit != Resize::kFitWidth ? Resize::kFitWidth : Resize::kFitHeight;
    return fit == Resize::kFitWidth ? Resize::kFitWidthAndHeight : Resize::kFitWidth;
}

// Reduces the fit to a single side; a fit on both sides, or an unknown value, becomes width.
int FitForKeepProportion(int fit) {
    return fit == Resize::kFitWidth || fit == Resize::kFitHeight ? fit : Resize::kFitWidth;
}

// Both boxes are read from the one fit value. Since it cannot equal kFitHeight and kFitWidth at
// once, at least one box is ticked.
bool IsWidthBoxTicked(int fit) { return fit != Resize::kFitHeight; }
bool IsHeightBoxTicked(int fit) { return fit != Resize::kFitWidth; }

// The width edit is locked only where the height alone determines the result. Megapixels and
// percent ignore the fit and stay editable.
bool IsWidthEditEnabled(int type, int fit) {
    return !((type == Resize::kPixelDimensions || type == Resize::kPrintDimensions) && fit == Resize::kFitHeight);
}

bool IsHeightEditEnabled(int type, int fit) {
    return !((type == Resize::kPixelDimensions || type == Resize::kPrintDimensions) && fit == Resize::kFitWidth);
}

namespace {

constexpr int kIn = Resize::kInches, kMm = Resize::kMillimetres;

// Here the width member holds the megapixels; height and unit are unused.
const ResizePreset kMegapixelPresets[] = {
    {L"0.1", 0.1, 0, 0}, {L"0.2", 0.2, 0, 0}, {L"0.3", 0.3, 0, 0}, {L"0.4", 0.4, 0, 0}, {L"0.5", 0.5, 0, 0},
    {L"1", 1, 0, 0},     {L"1.5", 1.5, 0, 0}, {L"2", 2, 0, 0},     {L"3", 3, 0, 0},     {L"4", 4, 0, 0},
    {L"5", 5, 0, 0},     {L"6", 6, 0, 0},     {L"7", 7, 0, 0},     {L"8", 8, 0, 0},     {L"9", 9, 0, 0},
    {L"10", 10, 0, 0},
};

const ResizePreset kPercentPresets[] = {
    {L"5%", 5, 5, 0},       {L"10%", 10, 10, 0},    {L"20%", 20, 20, 0},       {L"25%", 25, 25, 0},
    {L"33%", 33, 33, 0},    {L"50%", 50, 50, 0},    {L"100%", 100, 100, 0},    {L"150%", 150, 150, 0},
    {L"200%", 200, 200, 0}, {L"300%", 300, 300, 0}, {L"400%", 400, 400, 0},    {L"500%", 500, 500, 0},
    {L"1000%", 1000, 1000, 0},
};

const ResizePreset kPixelPresets[] = {
    {L"160x160 (Zire 31, Handspring Visor)", 160, 160, 0},
    {L"176x220 (Motorola)", 176, 220, 0},
    {L"176x208 (Nokia)", 176, 208, 0},
    {L"128x160 (Sony Ericcson)", 128, 160, 0},
    {L"320x200", 320, 200, 0},
    {L"320x240", 320, 240, 0},
    {L"320x320 (Tungsten E, Zire 72)", 320, 320, 0},
    {L"320x480 (Tungsten T3)", 320, 480, 0},
    {L"640x480 (VGA / NTSC)", 640, 480, 0},
    {L"720x480", 720, 480, 0},
    {L"720x576", 720, 576, 0},
    {L"800x600 (SVGA)", 800, 600, 0},
    {L"1024x512", 1024, 512, 0},
    {L"1024x768 (UVGA, XGA, EVGA)", 1024, 768, 0},
    {L"1152x864 (XGA+)", 1152, 864, 0},
    {L"1280x720 (HDTV 720p)", 1280, 720, 0},
    {L"1280x768 (WXGA)", 1280, 768, 0},
    {L"1280x960", 1280, 960, 0},
    {L"1280x1024 (SXGA)", 1280, 1024, 0},
    {L"1400x1050 (SXGA+)", 1400, 1050, 0},
    {L"1680x1024 (WSXGA)", 1680, 1024, 0},
    {L"1680x1050 (WSXGA+)", 1680, 1050, 0},
    {L"1600x1200 (UXGA)", 1600, 1200, 0},
    {L"1600x1280", 1600, 1280, 0},
    {L"1792x1344", 1792, 1344, 0},
    {L"1800x1440", 1800, 1440, 0},
    {L"1856x1393", 1856, 1393, 0},
    {L"1920x1080 (HDTV 1080i 16:9)", 1920, 1080, 0},
    {L"1920x1200 (HDTV/WUXGA 16:10)", 1920, 1200, 0},
    {L"1920x1440", 1920, 1440, 0},
    {L"2048x1536 (QXGA)", 2048, 1536, 0},
    {L"2560x1600 (WQXGA 16:10)", 2560, 1600, 0},
    {L"2560x2048 (QSXGA)", 2560, 2048, 0},
    {L"3200x2048  (WQSXGA)", 3200, 2048, 0},
    {L"3200x2400 (QUXGA)", 3200, 2400, 0},
    {L"3840x2400 (WQUXGA)", 3840, 2400, 0},
    {L"5120x4096 (HSXGA)", 5120, 4096, 0},
    {L"6400x4096 (WHSXGA)", 6400, 4096, 0},
    {L"6400x4800 (HUXGA 4:3)", 6400, 4800, 0},
    {L"7680x4320 (UHDTV/UHDV)", 7680, 4320, 0},
    {L"7680x4800 (WHUXGA)", 7680, 4800, 0},
};

// Each entry carries its own unit, so picking a paper size also switches the record between inches
// and millimetres.
const ResizePreset kPrintPresets[] = {
    {L"1 x 1", 1, 1, kIn},     {L"2 x 3", 2, 3, kIn},      {L"2.5 x 3.5", 2.5, 3.5, kIn}, {L"3 x 5", 3, 5, kIn},
    {L"4 x 3", 4, 3, kIn},     {L"4 x 5", 4, 5, kIn},      {L"4 x 6", 4, 6, kIn},         {L"4.5 x 6", 4.5, 6, kIn},
    {L"5 x 7", 5, 7, kIn},     {L"6 x 8", 6, 8, kIn},      {L"6 x 9", 6, 9, kIn},         {L"8 x 10", 8, 10, kIn},
    {L"8 x 12", 8, 12, kIn},   {L"8.5 x 11", 8.5, 11, kIn}, {L"8.5 x 14", 8.5, 14, kIn},
    {L"A0", 841, 1189, kMm},   {L"A1", 594, 841, kMm},     {L"A2", 420, 594, kMm},        {L"A3", 297, 420, kMm},
    {L"A4", 210, 297, kMm},    {L"A5", 148, 210, kMm},     {L"A6", 105, 148, kMm},        {L"A7", 74, 105, kMm},
    {L"A8", 52, 74, kMm},      {L"A9", 37, 52, kMm},       {L"A10", 26, 37, kMm},
};

}  // namespace

// The spans point at static tables and stay valid for the whole run. An unknown type gets an empty
// list.
std::span<const ResizePreset> ResizePresets(int type) {
    switch (type) {
    case Resize::kMegapixels: return kMegapixelPresets;
    case Resize::kPercent: return kPercentPresets;
    case Resize::kPixelDimensions: return kPixelPresets;
    case Resize::kPrintDimensions: return kPrintPresets;
    default: return {};
    }
}

// The record's type, not the preset, decides which values are set, so the preset must come from
// ResizePresets for that same type. A megapixel entry applied under percent would set the height
// to 0.
void ApplyResizePreset(CBatchProResize& resize, const ResizePreset& preset) {
    switch (resize.GetType()) {
    case Resize::kMegapixels: resize.SetMegapixels(preset.width); break;
    case Resize::kPercent:
        resize.SetPercentWidth(preset.width);
        resize.SetPercentHeight(preset.height);
        break;
    case Resize::kPixelDimensions:
        resize.SetPixelWidth(int32_t(preset.width));
        resize.SetPixelHeight(int32_t(preset.height));
        break;
    case Resize::kPrintDimensions:
        resize.SetPrintWidth(preset.width);
        resize.SetPrintHeight(preset.height);
        resize.SetPrintUnit(preset.unit);
        break;
    default: break;
    }
}

ResizeOutcome ResizeOutcomeFor(const CBatchProResize& resize, SIZE input) {
    ResizeOutcome outcome;
    SIZE canvas{0, 0}, image{0, 0};
    // The filter's own rule, so that what the tab accepts is what the run makes.
    outcome.workable = CBatchFilterResize::ResultSizes(resize, input.cx, input.cy, nullptr, canvas, image);
    // The sizes are handed on only after success; otherwise the outcome keeps its initial canvas.
    if (outcome.workable) outcome.canvas = canvas;
    return outcome;
}

// ---- rotate ----------------------------------------------------------------------------------

namespace {

// Choice 0-4 to Option: no rotation 1, left 90 3, 180 2, right 90 4, custom 5.
constexpr int kOptionOfChoice[] = {1, 3, 2, 4, 5};

}  // namespace

// Searches kOptionOfChoice backwards; an unknown option shows as choice 0, no rotation.
int RotateChoiceOfOption(int option) {
    for (int choice = 0; choice < 5; ++choice)
        if (kOptionOfChoice[choice] == option) return choice;
    return 0;
}

int RotateOptionOfChoice(int choice) { return choice >= 0 && choice < 5 ? kOptionOfChoice[choice] : 1; }

const wchar_t* RotateChoiceText(int choice) {
    static const wchar_t* const kTexts[] = {L"0", L"-90", L"180", L"90"};
    // Choice 4, the custom angle, has no fixed text and gets an empty string, as does a choice out
    // of range.
    return choice >= 0 && choice < 4 ? kTexts[choice] : L"";
}

// Brings a typed angle into the range from -180 up to, but not including, 180: 270 becomes -90,
// -200 becomes 160 and 180 becomes -180. The second test works on the result of the first, so
// 179.995 goes to -180.005 and returns to 179.995.
double NormaliseTypedAngle(double angle) {
    if (!std::isfinite(angle)) return 0.0;
    double turned = std::fmod(angle, 360.0);
    if (turned > 179.99) turned -= 360.0;
    if (turned < -180.0) turned += 360.0;
    return turned;
}

// Takes off a single turn, so 270 becomes -90; unlike NormaliseTypedAngle it leaves 180 as it is.
double LoadedRotateAngle(double angle) { return angle > 180.0 ? angle - 360.0 : angle; }

// The dial counts the other way and has angle 0 at position 90: angle 90 is position 0 and -90 is
// position 180. Starting from 450 instead of 90 keeps the fmod operand positive for angles up to a
// full turn.
double DialPositionOfAngle(double angle) { return std::fmod(450.0 - angle, 360.0); }

// Undoes DialPositionOfAngle: position 180 gives -90. Position 270 gives 180, so an angle of -180
// comes back from the dial as 180.
double AngleOfDialPosition(double position) {
    const double angle = 90.0 - position;
    return angle <= -180.0 ? angle + 360.0 : angle;
}

// fmod keeps the sign of the angle, hence the fabs; 0 counts as a quarter turn too.
bool IsQuarterTurn(double angle) { return std::fabs(std::fmod(angle, 90.0)) < 0.01; }

// For direction 0 the result is simply the negated line angle. Otherwise the line is turned to the
// other axis: 5 gives 85, 0 gives 270 and -5 gives 275, so the result can exceed 180.
double AngleOfStraightenLine(double lineAngle, int direction) {
    double x = lineAngle;
    if (direction == 0)
        x += 360.0;
    else if (x == 0)
        x = 90.0;
    else if (x > 0)
        x = 360.0 - (90.0 - x);
    else
        x += 90.0;
    return 360.0 - x;
}

// Differences below 0.01 do not count as a change: 12.345 against 12.34 from the dial is treated
// as the same angle.
bool DialChangesAngle(double current, double fromDial) { return std::fabs(fromDial - current) >= 0.01; }
