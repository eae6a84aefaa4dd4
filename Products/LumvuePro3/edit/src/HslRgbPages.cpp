/*
 * Applies colour slider values to a picture and converts those values to and from settings text.
 * RenderHsl loads them into the record's tables, runs the vibrance filter with them and passes its
 * picture on to the red, green and blue gain. The write and read functions share their key names,
 * so a name has to change in both. Values read from text are clamped to the slider range, whereas
 * the render and write functions take them as given.
 */
#include "Edit/HslRgbPages.h"

#include <algorithm>

#include "EditEngines/Vibrance.h"
#include "Edit/IntSettingsText.h"
#include "ImageOps/ToneOps.h"

namespace {

int ClampSlider(int value) { return std::clamp(value, kColourSliderMin, kColourSliderMax); }

// The engine's scale of a slider: 100 becomes 128, truncated toward zero.
int32_t EngineSteps(int slider) { return int32_t(slider * 1.28); }

ColourBalance Clamped(ColourBalance balance) {
    return {ClampSlider(balance.red), ClampSlider(balance.green), ClampSlider(balance.blue)};
}

}  // namespace

// The parameters point into this record's own arrays, so they are valid only while the record
// exists, and Fill can change the tables without setting the pointers again.
HslVibranceRecord::HslVibranceRecord() {
    params.saturationByHue = saturationByHue.data();
    params.hueShiftByHue = hueShiftByHue.data();
    params.lightnessByHue = lightnessByHue.data();
}

void HslVibranceRecord::Fill(const HslPageValues& values) {
    // One slider value serves for all hues, so every entry of a table is the same. A slider of 50
    // is stored as 64, and -30 as -38.
    saturationByHue.fill(EngineSteps(values.saturation));
    lightnessByHue.fill(EngineSteps(values.lightness));
    hueShiftByHue.fill(EngineSteps(values.hue));
    params.amount = EngineSteps(values.vibrance);
}

CImagePtr RenderColourBalance(const CDIBPtr& source, const ColourBalance& balance, PixelProgressFunc progress,
                              void* context) {
    CImagePtr result;
    // A null source yields the empty result without calling the gain step or reporting progress.
    if (source.IsNull())
        return result;
    return AdjustRGBGain(result, source, balance.red, balance.green, balance.blue, progress, context);
}

CImagePtr RenderHsl(CVibrance& filter, HslVibranceRecord& record, const CDIBPtr& source, const HslPageValues& values,
                    PixelProgressFunc progress, void* context) {
    if (source.IsNull())
        return {};
    // The record must be filled before the filter runs, because the tables and amount may still
    // hold the values of an earlier call.
    record.Fill(values);
    const CDIBPtr adjusted = filter.Run(source, record.params);
    if (adjusted.IsNull())
        return {};
    // The gain works on the filter's output, not on the source. Progress is reported from this
    // second step alone, since the filter is not given the callback.
    return RenderColourBalance(adjusted, values.balance, progress, context);
}

std::wstring WriteHslSettings(const HslPageValues& values) {
    return WriteIntSettings(L"Hue", {{L"Vibrance", values.vibrance},
                                     {L"Hue", values.hue},
                                     {L"Saturation", values.saturation},
                                     {L"Lightness", values.lightness},
                                     {L"Red", values.balance.red},
                                     {L"Green", values.balance.green},
                                     {L"Blue", values.balance.blue}});
}

std::wstring WriteRgbSettings(const ColourBalance& balance) {
    return WriteIntSettings(L"ColorRGB", {{L"Red", balance.red}, {L"Green", balance.green}, {L"Blue", balance.blue}});
}

bool ReadHslSettings(const std::wstring& text, HslPageValues& values) {
    // Reading into a local copy leaves the caller's values untouched when the text is refused,
    // even if some entries had already been read.
    HslPageValues next;
    if (!ReadIntSettings(text, {{L"Vibrance", &next.vibrance},
                                {L"Hue", &next.hue},
                                {L"Saturation", &next.saturation},
                                {L"Lightness", &next.lightness},
                                {L"Red", &next.balance.red},
                                {L"Green", &next.balance.green},
                                {L"Blue", &next.balance.blue}}))
        return false;
    // Text can hold numbers beyond the sliders' range, so each one is clamped before it reaches
    // the caller.
    values = {ClampSlider(next.vibrance), ClampSlider(next.hue), ClampSlider(next.saturation),
              ClampSlider(next.lightness), Clamped(next.balance)};
    return true;
}

bool ReadRgbSettings(const std::wstring& text, ColourBalance& balance) {
    ColourBalance next;
    if (!ReadIntSettings(text, {{L"Red", &next.red}, {L"Green", &next.green}, {L"Blue", &next.blue}}))
        return false;
    // As with the HSL settings, the caller's balance changes only after a successful read, and
    // then to clamped values.
    balance = Clamped(next);
    return true;
}

std::array<std::wstring, 3> DefaultHslPresets() {
    // Each preset moves one slider and leaves the others at their defaults. Building the text with
    // WriteHslSettings keeps it in the form that ReadHslSettings expects.
    HslPageValues more, less, shifted;
    more.saturation = 30;
    less.saturation = -20;
    shifted.hue = 50;
    return {WriteHslSettings(more), WriteHslSettings(less), WriteHslSettings(shifted)};
}

std::array<std::wstring, 1> DefaultRgbPresets() {
    ColourBalance greener;
    greener.green = 40;
    return {WriteRgbSettings(greener)};
}
