/*
 * Holds the settings and rendering behind two noise pages, one that removes noise and one that
 * adds it. For both, a state is written to and read from a settings text, and a render function
 * copies it into filter parameters and hands them to RunPageFilter. The readers clamp strengths
 * and tidy flags, while the writers and renderers take the state largely as it is. A failed read
 * leaves the caller's state unchanged.
 */
#include "Edit/NoisePages.h"

#include <algorithm>

#include "Develop/MedianFilter.h"
#include "Develop/PyramidNoiseRemoval.h"
#include "Edit/IntSettingsText.h"
#include "Edit/PageFilterRun.h"
#include "Effects/PointEffects.h"

namespace {

constexpr const wchar_t* kRemoveCommand = L"NoiseRemove";
constexpr const wchar_t* kAddCommand = L"NoiseAdd";
// 32767 / 999: rand()'s range spread over the seeds 0..999.
constexpr double kSeedDivisor = 32.7997997997998;

int ClampStrength(int value) { return std::clamp(value, kNoiseStrengthMin, kNoiseStrengthMax); }
int Flag(int value) { return value ? 1 : 0; }

}  // namespace

// A code outside the known range falls back to the diagonal cross median, both when settings are
// read and when a picture is rendered.
int NoiseMethodOfCode(int code) {
    return code >= kNoiseDespeckle && code <= kNoisePyramid ? code : kNoiseMedianDiagonalCross;
}

std::wstring WriteNoiseRemoveSettings(const NoiseRemoveState& state) {
    return WriteIntSettings(kRemoveCommand,
                            {{L"Type", state.method}, {L"Luma", state.luminance}, {L"Color", state.colour}});
}

bool ReadNoiseRemoveSettings(const std::wstring& text, NoiseRemoveState& state) {
    // Older texts name the luminance strength "Threshold": read after "Luma", it wins.
    int type = 0, luminance = -1, colour = 0;
    // Parsing goes into locals, so state changes only once the text has been accepted.
    if (!ReadPresentIntSettings(text, {{L"Type", &type}, {L"Luma", &luminance}, {L"Threshold", &luminance},
                                       {L"Color", &colour}}))
        return false;
    state.method = NoiseMethodOfCode(type);
    state.luminance = ClampStrength(luminance);
    state.colour = ClampStrength(colour);
    return true;
}

std::wstring DefaultNoiseRemovePreset() { return WriteNoiseRemoveSettings({kNoisePyramid, 20, 50}); }

// A null source gives a null picture. The numerator and denominator matter to the pyramid method
// alone; the other filters run the same at any preview size.
CDIBPtr RenderNoiseRemove(const CDIBPtr& source, const NoiseRemoveState& state, int numerator, int denominator,
                          FilterProgressFunc progress, void* context) {
    if (source.IsNull()) return {};
    switch (state.method) {
    case kNoiseDespeckle: {
        CDespeckle filter;
        CDespeckleParams params;
        return RunPageFilter(filter, source, params, progress, context);
    }
    case kNoisePyramid: {
        CPyramidNoiseRemoval filter;
        CPyramidNoiseRemovalParams params;
        // The cast comes before the division, so 1 over 4 gives 0.25 and not 0. A ratio that isn't
        // positive counts as full size.
        params.scale = denominator > 0 && numerator > 0 ? double(numerator) / denominator : 1.0;
        // The state holds percentages and the filter takes fractions: 20 becomes 0.2.
        params.luminanceStrength = state.luminance / 100.0;
        params.colourStrength = state.colour / 100.0;
        return RunPageFilter(filter, source, params, progress, context);
    }
    default: {
        // The median kinds follow the codes: square, upright cross, diagonal cross.
        CMedian filter;
        CMedianParams params;
        // Passing the method through NoiseMethodOfCode again covers a state that was filled in
        // directly and not read from text.
        params.mode = NoiseMethodOfCode(state.method) - 1;
        return RunPageFilter(filter, source, params, progress, context);
    }
    }
}

// Two flags stand for three choices, and the tint wins if both are set. SetColouring writes both
// flags, so they can't end up set together.
NoiseColouring NoiseAddState::Colouring() const {
    if (adjustColour) return kNoiseTinted;
    return monochrome ? kNoiseMonochrome : kNoiseColoured;
}

void NoiseAddState::SetColouring(NoiseColouring colouring) {
    monochrome = Flag(colouring == kNoiseMonochrome);
    adjustColour = Flag(colouring == kNoiseTinted);
}

std::wstring WriteNoiseAddSettings(const NoiseAddState& state) {
    return WriteIntSettings(kAddCommand, {{L"Intensity", state.intensity},
                                          {L"Proximity", state.proximity},
                                          {L"AdjustColor", state.adjustColour},
                                          {L"AdjustArea", state.adjustArea},
                                          {L"Monochrome", state.monochrome},
                                          {L"NoiseColor", int(state.noiseColour)},
                                          {L"AreaColor", int(state.areaColour)},
                                          {L"RandomSeed", state.seed}});
}

bool ReadNoiseAddSettings(const std::wstring& text, NoiseAddState& state) {
    NoiseAddState next = state;
    // Intensity and proximity start from 0, while the other fields start from the current state.
    // Whatever the parse leaves alone therefore keeps its old value, except for these two.
    next.intensity = next.proximity = 0;
    // The colours pass through int locals because the parser fills ints; they are cast back to
    // COLORREF below.
    int noiseColour = int(state.noiseColour), areaColour = int(state.areaColour);
    if (!ReadPresentIntSettings(text, {{L"Intensity", &next.intensity},
                                       {L"Proximity", &next.proximity},
                                       {L"AdjustColor", &next.adjustColour},
                                       {L"AdjustArea", &next.adjustArea},
                                       {L"Monochrome", &next.monochrome},
                                       {L"NoiseColor", &noiseColour},
                                       {L"AreaColor", &areaColour},
                                       {L"RandomSeed", &next.seed}}))
        return false;
    next.intensity = std::clamp(next.intensity, kNoiseIntensityMin, kNoiseIntensityMax);
    next.proximity = std::clamp(next.proximity, kNoiseProximityMin, kNoiseProximityMax);
    next.noiseColour = COLORREF(noiseColour);
    next.areaColour = COLORREF(areaColour);
    next.adjustArea = Flag(next.adjustArea);
    // Reduces the flags to one consistent choice: AdjustColor 5 with Monochrome 1 reads as tinted
    // and is kept as 1 and 0.
    next.SetColouring(next.Colouring());
    // Copied last, so the caller sees either the complete new state or the old one.
    state = next;
    return true;
}

std::array<std::wstring, 2> DefaultNoiseAddPresets() {
    NoiseAddState preset;
    preset.intensity = 200, preset.proximity = 200, preset.adjustColour = 0, preset.adjustArea = 0;
    preset.monochrome = 1, preset.noiseColour = 0, preset.areaColour = 0, preset.seed = 1;
    std::array<std::wstring, 2> texts;
    texts[0] = WriteNoiseAddSettings(preset);
    // The second preset reuses the same object: it keeps seed 1 from the first, and a field added
    // to the state has to be set again here if the two should differ.
    preset.intensity = 700, preset.proximity = 100, preset.adjustColour = 1, preset.adjustArea = 1;
    // A COLORREF has red in its low byte, so 0x0000FF is red.
    preset.monochrome = 0, preset.noiseColour = 0x0000FF, preset.areaColour = 0xFFFFFF;
    texts[1] = WriteNoiseAddSettings(preset);
    return texts;
}

CAddNoiseParams NoiseAddParams(const NoiseAddState& state) {
    CAddNoiseParams params;
    params.amount = state.intensity;
    // value2 to value5 carry proximity, adjustColour, adjustArea and monochrome in this order. The
    // names give no hint, so a swap would be easy to miss.
    params.value2 = state.proximity;
    params.value3 = state.adjustColour;
    params.value4 = state.adjustArea;
    params.value5 = state.monochrome;
    params.tint = int32_t(state.noiseColour);
    params.reference = state.areaColour;
    params.seed = state.seed;
    return params;
}

CDIBPtr RenderAddNoise(const CDIBPtr& source, const NoiseAddState& state, FilterProgressFunc progress, void* context) {
    if (source.IsNull()) return {};
    CAddNoise filter;
    // A named local is needed because RunPageFilter takes the parameters by reference and writes
    // the progress fields into them.
    CAddNoiseParams params = NoiseAddParams(state);
    return RunPageFilter(filter, source, params, progress, context);
}

// The result is cut to a whole number, so a Next() of 16384 gives 499. Equal tick counts give
// equal seeds.
int NewNoiseSeed(uint32_t tickCount) {
    win::CrtRandomState random(tickCount);
    return int(random.Next() / kSeedDivisor);
}
