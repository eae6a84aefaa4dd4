/*
 * Turns the three pages' states into settings text and back, and renders a picture from them. Text
 * is parsed into locals first, and the state changes only once the parse has succeeded, with
 * values forced into range. Renders take the preview scale as numerator over denominator and apply
 * it just to the strengths and sizes that depend on it. The blur kinds share one strength field,
 * while an array remembers a strength for each kind, so selecting a kind and keeping its strength
 * work as a pair.
 */
#include "SharpnessOperation/SharpnessState.h"

#include <algorithm>
#include <cmath>

#include "Develop/UnsharpMask.h"
#include "Edit/IntSettingsText.h"
#include "Edit/PageFilterRun.h"
#include "Effects/CellEffects.h"
#include "Effects/GaussianBlur.h"
#include "Effects/SpinZoomBlur.h"
#include "ImageLib/EffectParams.h"
#include "ImageOps/ImagePtr.h"
#include "ImageOps/ToneOps.h"

namespace {

constexpr const wchar_t* kSimpleCommand = L"SharpSimple";
constexpr const wchar_t* kUnsharpCommand = L"Unsharp";
constexpr const wchar_t* kBlurCommand = L"SharpBlur";
// Softening and sharpening refuse amounts above this.
constexpr int kToneKernelMax = 100;

// Any nonzero number counts as set: -3 gives 1.
int Flag(int value) { return value ? 1 : 0; }

}  // namespace

// ---- simple sharpening ----

std::wstring WriteSharpSimpleSettings(const SharpSimpleState& state) {
    return WriteIntSettings(kSimpleCommand, {{L"Strength", state.strength}});
}

bool ReadSharpSimpleSettings(const std::wstring& text, SharpSimpleState& state) {
    int strength = 0;
    if (!ReadIntSettings(text, {{L"Strength", &strength}})) return false;
    state.strength = std::clamp(strength, kSharpSimpleMin, kSharpSimpleMax);
    return true;
}

std::array<std::wstring, 2> DefaultSharpSimplePresets() {
    return {WriteSharpSimpleSettings({80}), WriteSharpSimpleSettings({-80})};
}

CDIBPtr RenderSharpSimple(const CDIBPtr& source, const SharpSimpleState& state, int numerator, int denominator,
                          PixelProgressFunc progress, void* context) {
    if (source.IsNull()) return {};
    // Clamping before the scaling covers a state that was filled in without passing through the
    // reader.
    const int strength = std::clamp(state.strength, kSharpSimpleMin, kSharpSimpleMax);
    CImagePtr result;
    // The sign picks the operation and is then dropped, as both take a positive amount: a scaled
    // strength of -40 softens by 40. A scaled 160 is cut to 100. Strength 0 goes to the sharpening
    // branch; CanApply is what tells a page there is nothing to do.
    if (strength < 0)
        SoftenDIB(result, source, std::min(-ScaledToPreview(strength, numerator, denominator), kToneKernelMax), progress,
                  context);
    else
        SharpenDIB(result, source, std::min(ScaledToPreview(strength, numerator, denominator), kToneKernelMax), progress,
                   context);
    return result.GetDIB();
}

// ---- unsharp mask ----

std::wstring WriteUnsharpSettings(const UnsharpState& state) {
    return WriteIntSettings(kUnsharpCommand, {{L"Amount", state.amount},
                                              {L"Radius", state.radius},
                                              {L"Threshold", state.threshold},
                                              {L"SoftThreshold", state.softThreshold}});
}

bool ReadUnsharpSettings(const std::wstring& text, UnsharpState& state) {
    UnsharpState next;
    if (!ReadIntSettings(text, {{L"Amount", &next.amount},
                                {L"Radius", &next.radius},
                                {L"Threshold", &next.threshold},
                                {L"SoftThreshold", &next.softThreshold}}))
        return false;
    // An amount of 500 becomes 300 and a threshold of 0 becomes 1. The whole record is then
    // assigned at once, so the caller never holds a half-read state.
    next.amount = std::clamp(next.amount, kUnsharpAmountMin, kUnsharpAmountMax);
    next.radius = std::clamp(next.radius, kUnsharpRadiusMin, kUnsharpRadiusMax);
    next.threshold = std::clamp(next.threshold, kUnsharpThresholdMin, kUnsharpThresholdMax);
    next.softThreshold = Flag(next.softThreshold);
    state = next;
    return true;
}

std::array<std::wstring, 2> DefaultUnsharpPresets() {
    // The values are amount, radius, threshold and soft threshold, in the order of the struct's
    // fields; reordering those fields would change the presets without an error.
    return {WriteUnsharpSettings({275, 20, 1, 1}), WriteUnsharpSettings({120, 3, 20, 1})};
}

CUnsharpMaskParams UnsharpParams(const UnsharpState& state, int numerator, int denominator) {
    CUnsharpMaskParams params;
    params.amount = state.amount;
    // The radius is a distance in pixels, so it must shrink with the preview to look the same; the
    // amount and thresholds do not depend on picture size.
    params.radius = ScaledToPreview(state.radius, numerator, denominator);
    params.threshold = state.threshold;
    params.softThreshold = state.softThreshold;
    return params;
}

CDIBPtr RenderUnsharp(CImageFilter& filter, bool keepBuffers, const CDIBPtr& source, const UnsharpState& state,
                      int numerator, int denominator, PixelProgressFunc progress, void* context) {
    // Set before the check for an empty source, so the filter learns of the change even when there
    // is nothing to render.
    filter.SetKeepState(keepBuffers ? 1 : 0);
    if (source.IsNull()) return {};
    CUnsharpMaskParams params = UnsharpParams(state, numerator, denominator);
    return RunPageFilter(filter, source, params, progress, context);
}

RECT DetailImageArea(const RECT& frame) {
    RECT area{frame.left + kDetailInsetSide, frame.top + kDetailInsetTop, frame.right - kDetailInsetSide,
              frame.bottom - kDetailInsetBottom};
    // A frame smaller than its insets would give a negative size. With left 0 and right 6 the area
    // runs from 4 to 2, so right is raised to 4 and the width is 0, for which DetailCropRect
    // returns an empty crop.
    area.right = std::max(area.right, area.left);
    area.bottom = std::max(area.bottom, area.top);
    return area;
}

RECT DetailCropRect(int width, int height, SIZE size, int x, int y) {
    if (width <= 0 || height <= 0 || size.cx <= 0 || size.cy <= 0) return {};
    // The size is cut to the picture first, which keeps the upper bounds width - w and height - h
    // from going below 0, as std::clamp needs. For width 1000, a crop 200 wide and x = 950, left
    // is 850, held to 800, so the crop covers 800 to 1000.
    const int w = std::min<int>(size.cx, width), h = std::min<int>(size.cy, height);
    const int left = std::clamp(x - w / 2, 0, width - w), top = std::clamp(y - h / 2, 0, height - h);
    return {left, top, left + w, top + h};
}

POINT DetailPixelOfPoint(double xFraction, double yFraction, int width, int height) {
    const auto inside = [](double value, int size) {
        // Converting a NaN or an infinity to int is undefined, so these give pixel 0.
        if (!std::isfinite(value)) return 0;
        return std::clamp(int(std::trunc(value)), 0, std::max(size - 1, 0));
    };
    // The y fraction counts from the bottom and rows from the top. At height 600, a fraction of 1
    // gives row 0, and 0 gives 600, held to the last row, 599.
    return {inside(xFraction * width, width), inside(height * (1.0 - yFraction), height)};
}

// ---- blur ----

void SelectBlurKind(BlurState& state, int kind) {
    if (kind < 0 || kind >= kBlurKinds) {
        state.kind = kBlurNone;
        return;
    }
    state.kind = kind;
    state.strengthMin = 1;
    state.strengthMax = kBlurStrengthMax[size_t(kind)];
    // The remembered strength comes back with the kind: with linear last kept at 70, choosing
    // Gaussian shows its own 10, and going back to linear shows 70 again. This relies on
    // KeepBlurStrength having been called after each slider move.
    state.strength = std::clamp(state.lastStrength[size_t(kind)], state.strengthMin, state.strengthMax);
}

void KeepBlurStrength(BlurState& state) {
    // Without a kind the index would be -1, outside the array.
    if (state.HasKind()) state.lastStrength[size_t(state.kind)] = state.strength;
}

BlurState ResetBlurState() {
    BlurState state;
    // The fresh state already has the centres, flags, angle and start strengths; selecting zoom
    // adds its range of 1..1000 and its strength of 150.
    SelectBlurKind(state, kBlurZoom);
    return state;
}

bool PickBlurCentre(BlurState& state, double xFraction, double yFraction) {
    if (!state.UsesCentre() || !std::isfinite(xFraction) || !std::isfinite(yFraction)) return false;
    const auto perMille = [](double fraction) {
        // The fraction is held to 0..1 before it is multiplied, so the conversion to int cannot
        // overflow: 1.7 gives 1000 and 0.2567 gives 256.
        return std::clamp(int(std::trunc(std::clamp(fraction, 0.0, 1.0) * kBlurCentreMax)), 0, kBlurCentreMax);
    };
    state.horizontal = perMille(xFraction);
    state.vertical = perMille(yFraction);
    return true;
}

std::wstring WriteBlurSettings(const BlurState& state) {
    return WriteIntSettings(kBlurCommand, {{L"Strength", state.strength},
                                           {L"Horizontal", state.horizontal},
                                           {L"Vertical", state.vertical},
                                           {L"Type", state.HasKind() ? state.kind : -1},
                                           {L"Angle", state.angle % 360},
                                           {L"SpinCW", state.spinClockwise},
                                           {L"ZoomIn", state.zoomIn}});
}

bool ReadBlurSettings(const std::wstring& text, BlurState& state) {
    // These starting values are what a missing name leaves behind, so a text without "Type"
    // selects kind 0, Gaussian.
    int strength = 0, horizontal = 0, vertical = 0, type = 0, angle = 0;
    int spin = state.spinClockwise, zoom = state.zoomIn;
    if (!ReadPresentIntSettings(text, {{L"Strength", &strength},
                                       {L"Horizontal", &horizontal},
                                       {L"Vertical", &vertical},
                                       {L"Type", &type},
                                       {L"Angle", &angle},
                                       {L"SpinCW", &spin},
                                       {L"ZoomIn", &zoom}}))
        return false;
    // The kind must be selected first, because that sets the range the strength is held to: 200
    // with type 0 becomes 50. In the other order the selection would overwrite the loaded
    // strength.
    SelectBlurKind(state, type);
    state.strength = std::clamp(strength, state.strengthMin, state.strengthMax);
    state.horizontal = std::clamp(horizontal, 0, kBlurCentreMax);
    state.vertical = std::clamp(vertical, 0, kBlurCentreMax);
    // The remainder of a negative number is negative in C++, so a turn is added before the second
    // one: -90 gives 270, and 400 gives 40.
    state.angle = (angle % 360 + 360) % 360;
    state.spinClockwise = Flag(spin);
    state.zoomIn = Flag(zoom);
    return true;
}

std::array<std::wstring, 5> DefaultBlurPresets() {
    struct Preset {
        int strength, horizontal, vertical, type, angle, spin, zoom;
    };
    // Each row follows the field order of Preset, with the kind in fourth place: linear at 180
    // degrees, Gaussian, spin, zoom, spread. Spin and zoom, the kinds that use a centre, have it
    // in the middle.
    constexpr Preset kPresets[5] = {{50, 0, 0, 1, 180, 0, 0},
                                    {10, 0, 0, 0, 0, 0, 0},
                                    {70, 500, 500, 2, 0, 0, 0},
                                    {100, 500, 500, 4, 0, 0, 1},
                                    {200, 0, 0, 3, 0, 0, 0}};
    std::array<std::wstring, 5> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Preset& p = kPresets[i];
        texts[i] = WriteIntSettings(kBlurCommand, {{L"Strength", p.strength},
                                                   {L"Horizontal", p.horizontal},
                                                   {L"Vertical", p.vertical},
                                                   {L"Type", p.type},
                                                   {L"Angle", p.angle},
                                                   {L"SpinCW", p.spin},
                                                   {L"ZoomIn", p.zoom}});
    }
    return texts;
}

int LinearBlurLength(int strength, int numerator, int denominator) {
    // The length is a pixel size like the Gaussian radius: unscaled, a reduced preview would show
    // a streak as many times too long as the preview is smaller than the picture.
    return std::max(1, ScaledToPreview(strength, numerator, denominator));
}

CDIBPtr RenderBlur(CImageFilter& linear, bool keepBuffers, const CDIBPtr& source, const BlurState& state,
                   int numerator, int denominator, PixelProgressFunc progress, void* context) {
    // Passed on whatever the kind, though only the linear case runs this filter. The other cases
    // build theirs on the stack, so those keep nothing between renders.
    linear.SetKeepState(keepBuffers ? 1 : 0);
    if (source.IsNull()) return {};
    switch (state.kind) {
    case kBlurGaussian: {
        CGaussianBlur filter;
        CGaussianBlurParams params;
        params.radius = ScaledToPreview(state.strength, numerator, denominator);
        return RunPageFilter(filter, source, params, progress, context);
    }
    case kBlurLinear: {
        CLinearBlurParams params;
        params.value1 = state.angle % 360;
        params.value2 = LinearBlurLength(state.strength, numerator, denominator);
        return RunPageFilter(linear, source, params, progress, context);
    }
    case kBlurSpin: {
        CRadialBlur filter;
        CRadialBlurParams params;
        // The centre is in per mille of the picture, so it needs no scaling for a preview.
        params.centreX = state.horizontal, params.centreY = state.vertical;
        // For spin the strength is an angle, which is the same at any preview size, and the
        // `quality` field carries the direction flag.
        params.angle = state.strength, params.quality = state.spinClockwise;
        return RunPageFilter(filter, source, params, progress, context);
    }
    case kBlurSpread: {
        CSpread filter;
        CSpreadParams params;
        params.value1 = params.value2 = state.strength;
        params.value3 = 0;
        return RunPageFilter(filter, source, params, progress, context);
    }
    case kBlurZoom: {
        CZoomBlur filter;
        CZoomBlurParams params;
        params.centreX = state.horizontal, params.centreY = state.vertical;
        // Here `quality` carries the zoom direction, 1 for zooming in.
        params.amount = state.strength, params.quality = state.zoomIn;
        return RunPageFilter(filter, source, params, progress, context);
    }
    // Reached with kBlurNone, when no kind is selected.
    default: return {};
    }
}
