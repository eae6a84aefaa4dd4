/*
 * Converts between slider values, exposure in EV and settings text, and passes renders on to the
 * brightness operation. An automatic adjustment takes two steps: MakeOnce stores an estimate, then
 * Apply turns it into slider values. Both the estimate and the text reader change their target
 * only on success.
 */
#include "BrightnessOperation/BrightnessState.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "BrightnessOperation/BrightnessRender.h"
#include "Edit/IntSettingsText.h"
#include "Effects/ImageHistogram.h"

namespace {

constexpr const wchar_t* kCommand = L"ExposureBrightness";
constexpr double kEstimatePercent = 0.1;

int ClampSlider(int value) { return std::clamp(value, kBrightnessSliderMin, kBrightnessSliderMax); }

}  // namespace

double BrightnessEv(int brightness) { return brightness * 3.0 / 100.0; }

std::wstring BrightnessCaption(const std::wstring& caption, int brightness) {
    wchar_t text[256];
    std::swprintf(text, std::size(text), L"%ls = %+.02f eV", caption.c_str(), BrightnessEv(brightness));
    return text;
}

// The inverse of BrightnessEv, rounded: 1 EV gives 33.3 and so 33, while 4 EV gives 133 and is
// held to 100.
int BrightnessForEv(double ev) {
    // Infinity and NaN have no meaningful integer value, so they leave the slider at 0.
    if (!std::isfinite(ev))
        return 0;
    // The first clamp keeps a huge value within what lround and int can hold; the second applies
    // the slider's range.
    return ClampSlider(int(std::lround(std::clamp(ev * 100.0 / 3.0, -1000.0, 1000.0))));
}

LevelRecord BrightnessLevels(int bitCount, const BrightnessState& state) {
    return BrightnessToneLevels(BrightnessToneOf(state), bitCount);
}

CImagePtr RenderBrightness(const CDIBPtr& source, const BrightnessState& state, PixelProgressFunc progress,
                           void* context, int overlay) {
    CImagePtr result;
    // Returns early because the size is read from the source next.
    if (source.IsNull())
        return result;
    const RECT whole{0, 0, source->GetWidth(), source->GetHeight()};
    return CImagePtr(RenderBrightnessTone(BrightnessToneOf(state), source, whole, {}, {progress, context}, overlay));
}

bool ExposureEstimate::MakeOnce(const CDIBPtr& source, PixelProgressFunc progress, void* context) {
    if (Exists())
        return true;
    if (source.IsNull() || !source->GetBits())
        return false;
    // The estimator writes to locals, so a failed or cancelled run leaves the record without an
    // estimate.
    double stops = 0.0;
    int contrastEstimate = 0;
    if (!EstimateAutoExposure(&source->GetBitmapInfo()->bmiHeader, source->GetBits(), &stops, &contrastEstimate,
                              nullptr, kEstimatePercent, kEstimatePercent, progress, context))
        return false;
    ev = stops;
    // A negative contrast is raised to 0, since -1 in this field means that no estimate exists.
    contrast = std::max(contrastEstimate, 0);
    return true;
}

BrightnessState ExposureEstimate::Apply(BrightnessState state) const {
    // Without an estimate the sliders stay as they are.
    if (!Exists())
        return state;
    state.brightness = BrightnessForEv(ev);
    state.contrast = ClampSlider(contrast);
    return state;
}

std::wstring WriteBrightnessSettings(const BrightnessState& state) {
    return WriteIntSettings(kCommand, {{L"Brightness", state.brightness},
                                       {L"Contrast", state.contrast},
                                       {L"FillLight", state.fillLight},
                                       {L"Warning", state.warning}});
}

bool ReadBrightnessSettings(const std::wstring& text, BrightnessState& state) {
    // Starts from zeros, so a value absent from the text reads as 0 and not as the caller's old
    // value.
    BrightnessState next;
    if (!ReadIntSettings(text, {{L"Brightness", &next.brightness},
                                {L"Contrast", &next.contrast},
                                {L"FillLight", &next.fillLight},
                                {L"Warning", &next.warning}}))
        return false;
    next.brightness = ClampSlider(next.brightness);
    next.contrast = ClampSlider(next.contrast);
    next.fillLight = ClampSlider(next.fillLight);
    // Any nonzero number counts as a ticked box.
    next.warning = next.warning ? 1 : 0;
    state = next;
    return true;
}

std::array<std::wstring, 2> DefaultBrightnessPresets() {
    // In field order brightness, contrast, fill light, warning: the first preset is +0.75 EV with
    // fill light 50, the second contrast 25 alone.
    return {WriteBrightnessSettings({25, 0, 50, 0}), WriteBrightnessSettings({0, 25, 0, 0})};
}
