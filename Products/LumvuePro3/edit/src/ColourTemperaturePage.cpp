/*
 * Keeps a colour temperature state consistent and renders it as two colour cast runs. Temperature
 * and tint may come from a light source row, an estimate, a picked colour or settings text, and
 * the two colours used for rendering are derived from them. RecomputeTemperatureColours does most
 * of that deriving and also clears the light source, so the order of assignments around it
 * matters. TemperatureColours wraps the colour model and selects the state's options before each
 * query that depends on them.
 */
#include "Edit/ColourTemperaturePage.h"

#include <algorithm>

#include "Develop/ColorFilters.h"
#include "Develop/WhiteBalanceEstimate.h"
#include "Edit/IntSettingsText.h"

namespace {

PickedColour PickOfColour(uint32_t colour) {
    // The model's colours carry red in the low byte, as COLORREF does.
    return PickOfColorRef(int(colour & 0xFFFFFF));
}

// Clamping comes before the recomputation, so the colours belong to the values kept. Afterwards
// lightSource is 0.
void SetValues(ColourTemperatureState& state, TemperatureColours& colours, int kelvin, int tint) {
    state.temperature = std::clamp(kelvin, kTemperatureMin, kTemperatureMax);
    state.tint = std::clamp(tint, kTintMin, kTintMax);
    RecomputeTemperatureColours(state, colours, TemperatureSender::Temperature);
    RecomputeTemperatureColours(state, colours, TemperatureSender::Tint);
}

CDIBPtr CastRun(const CDIBPtr& source, const PickedColour& pick, int strength) {
    CColorCastParams params;
    params.strength = strength;
    params.blue = pick[0], params.green = pick[1], params.red = pick[2];
    CColorCast filter;
    return filter.Run(source, params);
}

}  // namespace

TemperatureColours::TemperatureColours() { m_model.SetRanges(kTemperatureMin, kTemperatureMax, kTintMin, kTintMax); }

// The options live in the page's state, not in this object, so each model query passes them on
// first. Otherwise it would answer for the colour system of an earlier call.
void TemperatureColours::Select(const TemperatureOptions& options) {
    m_model.SelectColorSystem(options[0], options[1], options[2]);
}

PickedColour TemperatureColours::OfTemperature(int kelvin, const TemperatureOptions& options) {
    ++m_computations;
    Select(options);
    return PickOfColour(m_model.TemperatureToColor(kelvin));
}

// Depends on the tint alone, with neither model nor options involved.
PickedColour TemperatureColours::OfTint(int tint) {
    PickedColour bgr;
    TintToColor(tint, bgr.data());
    return bgr;
}

void TemperatureColours::ForLight(const std::array<float, 3>& rgb, const TemperatureOptions& options, int* kelvin,
                                  int* tint) {
    Select(options);
    int foundKelvin = kLightSources[0].temperature, foundTint = kLightSources[0].tint;
    m_model.FindTemperatureTint(rgb[0], rgb[1], rgb[2], &foundKelvin, &foundTint);
    // A result at the limit in both directions counts as no match and is replaced by the first
    // light source. A limit reached in just one direction is accepted: a temperature at
    // kTemperatureMax stays if the tint lies strictly inside its range.
    const bool edgeKelvin = foundKelvin <= kTemperatureMin || foundKelvin >= kTemperatureMax;
    const bool edgeTint = foundTint <= kTintMin || foundTint >= kTintMax;
    if (edgeKelvin && edgeTint) foundKelvin = kLightSources[0].temperature, foundTint = kLightSources[0].tint;
    *kelvin = foundKelvin;
    *tint = foundTint;
}

// Unlike ForLight, this has no fallback for results at the limits; ApplyTemperaturePick passes
// what it gets through the clamping in SetValues.
void TemperatureColours::ForPick(const PickedColour& pick, const TemperatureOptions& options, int* kelvin,
                                 int* tint) {
    Select(options);
    m_model.FindTemperatureTintForColor(pick.data(), kelvin, tint);
}

// The sender decides what is refreshed. Strength enters neither colour, so it changes nothing.
// Temperature renews its colour and clears the light source, Tint renews both colours and clears
// it too, and Other renews the temperature colour but keeps the light source.
void RecomputeTemperatureColours(ColourTemperatureState& state, TemperatureColours& colours,
                                 TemperatureSender sender) {
    if (sender == TemperatureSender::Strength) return;
    state.temperatureColour = colours.OfTemperature(state.temperature, state.options);
    if (sender == TemperatureSender::Temperature || sender == TemperatureSender::Tint) state.lightSource = 0;
    if (sender == TemperatureSender::Tint) state.tintColour = TemperatureColours::OfTint(state.tint);
}

bool ChooseLightSource(ColourTemperatureState& state, TemperatureColours& colours, int row) {
    if (row < 0 || row >= int(kLightSources.size())) return false;
    const LightSource& light = kLightSources[size_t(row)];
    bool changed = false;
    if (state.temperature != light.temperature) {
        state.temperature = light.temperature;
        RecomputeTemperatureColours(state, colours, TemperatureSender::Temperature);
        changed = true;
    }
    if (state.tint != light.tint) {
        state.tint = light.tint;
        RecomputeTemperatureColours(state, colours, TemperatureSender::Tint);
        changed = true;
    }
    // Even with equal numbers the temperature colour may differ from the model's, since settings
    // text supplies it separately. Other refreshes it.
    if (!changed) RecomputeTemperatureColours(state, colours, TemperatureSender::Other);
    // This must come last: the recomputations for temperature and tint set the row to 0, so
    // choosing row 3 earlier would end as row 0.
    state.lightSource = row;
    return true;
}

// Without a successful estimate the state stays as it is; the flag is meant for a result such as
// EstimateLight's.
bool ApplyLightEstimate(ColourTemperatureState& state, TemperatureColours& colours, const std::array<float, 3>& light,
                        bool estimated) {
    if (!estimated) return false;
    state.lightSource = 0;
    int kelvin = state.temperature, tint = state.tint;
    colours.ForLight(light, state.options, &kelvin, &tint);
    SetValues(state, colours, kelvin, tint);
    return true;
}

// The pick steers the search for temperature and tint. The state ends with the model's colour for
// the temperature found, not the pick itself, because SetValues computes temperatureColour anew.
void ApplyTemperaturePick(ColourTemperatureState& state, TemperatureColours& colours, const PickedColour& pick) {
    state.temperatureColour = pick;
    state.lightSource = 0;
    state.tint = 0;
    int kelvin = state.temperature, tint = 0;
    colours.ForPick(pick, state.options, &kelvin, &tint);
    SetValues(state, colours, kelvin, tint);
}

void ResetTemperatureState(ColourTemperatureState& state, TemperatureColours& colours) {
    state = ColourTemperatureState{};
    // Other keeps the default state's light source, which a Temperature or Tint sender would
    // overwrite.
    RecomputeTemperatureColours(state, colours, TemperatureSender::Other);
}

bool EstimateLight(const CDIBPtr& source, std::array<float, 3>& light) {
    if (source.IsNull() || !source->GetBits()) return false;
    // The estimate goes into locals, so light is written only on success.
    float red = 1, green = 1, blue = 1;
    if (!EstimateIlluminant(&source->GetBitmapInfo()->bmiHeader, source->GetBits(), &red, &green, &blue)) return false;
    light = {red, green, blue};
    return true;
}

// The tint's colour is left out because reading derives it from the tint. The light source and the
// options aren't stored either.
std::wstring WriteColourTemperatureSettings(const ColourTemperatureState& state) {
    return WriteIntSettings(L"ColorTemperature", {{L"Strength", state.strength},
                                                  {L"Temperature", state.temperature},
                                                  {L"Color", ColorRefOfPick(state.temperatureColour)},
                                                  {L"Tint", state.tint}});
}

bool ReadColourTemperatureSettings(const std::wstring& text, ColourTemperatureState& state) {
    int strength = 0, kelvin = 0, colour = 0, tint = 0;
    if (!ReadIntSettings(text, {{L"Strength", &strength}, {L"Temperature", &kelvin}, {L"Color", &colour}, {L"Tint", &tint}}))
        return false;
    state.strength = std::clamp(strength, kColourCastStrengthMin, kColourCastStrengthMax);
    state.temperature = std::clamp(kelvin, kTemperatureMin, kTemperatureMax);
    // The temperature colour is taken from the text as stored, not computed from the temperature,
    // whereas the tint's colour is computed. The state's options and light source keep their
    // values.
    state.temperatureColour = PickOfColorRef(colour);
    state.tint = std::clamp(tint, kTintMin, kTintMax);
    state.tintColour = TemperatureColours::OfTint(state.tint);
    return true;
}

std::wstring DefaultColourTemperaturePreset() {
    return WriteIntSettings(L"ColorTemperature", {{L"Strength", 90}, {L"Color", 65280}, {L"Temperature", 2}});
}

PickedColour TemperatureSwatchColour(const ColourTemperatureState& state) {
    float gains[3];  // red, green, blue
    ColorGains(state.tintColour.data(), state.strength, &gains[0], &gains[1], &gains[2]);
    PickedColour out;
    for (int c = 0; c < 3; ++c) {
        // Gains run red, green, blue while a pick runs blue, green, red, hence the index 2 - c.
        // The clamp has to precede the cast: 200 with a gain of 1.5 is 300, which doesn't fit a
        // byte, and becomes 255.
        const float value = float(state.temperatureColour[size_t(2 - c)]) * gains[c];
        out[size_t(2 - c)] = uint8_t(std::clamp(value, 0.0f, 255.0f));
    }
    return out;
}

PickedColour TemperatureSwatchCorrected(const ColourTemperatureState& state) {
    return CorrectedPick({TemperatureSwatchColour(state), state.strength});
}

// The temperature colour is applied to the source and the tint's colour to that result, both at
// the same strength. A failed first run ends the work with an empty image. The run function can be
// replaced; without one, CastRun does the filtering.
CDIBPtr RenderColourTemperature(const CDIBPtr& source, const ColourTemperatureState& state, ColourCastRun run) {
    if (source.IsNull()) return {};
    if (!run) run = &CastRun;
    CDIBPtr first = run(source, state.temperatureColour, state.strength);
    if (first.IsNull()) return {};
    return run(first, state.tintColour, state.strength);
}
