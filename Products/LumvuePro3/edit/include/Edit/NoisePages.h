// The noise group's two pages without their windows: the removal page (despeckle, three medians
// and the pyramid noise removal with its luminance and colour strengths) and the add-noise page
// (intensity, proximity, the noise's colouring, the area restriction and the random seed), their
// filter records and renders, their "NoiseRemove" and "NoiseAdd" settings texts and presets.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"
#include "Win/CrtRandom.h"

// The removal methods by their code in the settings text ("Type").
enum NoiseRemovalMethod : int {
    kNoiseDespeckle = 0,
    kNoiseMedianSquare = 1,
    kNoiseMedianUprightCross = 2,
    kNoiseMedianDiagonalCross = 3,
    kNoisePyramid = 4,
};
inline constexpr int kNoiseStrengthMin = 0, kNoiseStrengthMax = 100, kNoiseStrengthDefault = 25;
// Pixel-format codes with this bit are grey: the colour strength has nothing to show there.
inline constexpr int kGreyFormatBit = 64;

struct NoiseRemoveState {
    int method = kNoisePyramid;
    int luminance = kNoiseStrengthDefault;
    int colour = kNoiseStrengthDefault;
    // Only the pyramid removal has strengths; the other methods leave both sliders off.
    bool UsesStrengths() const { return method == kNoisePyramid; }
    bool operator==(const NoiseRemoveState&) const = default;
};

// The method a text's code selects: any code outside 0..4 is the diagonal cross.
int NoiseMethodOfCode(int code);

// "NoiseRemove" with the ints "Type", "Luma" and "Color".
std::wstring WriteNoiseRemoveSettings(const NoiseRemoveState& state);
// "Threshold", when present, is the luminance in place of "Luma"; a missing type and colour read as
// 0, a missing luminance as 0 too (held to the slider); false, the state unchanged, for a text
// that is no command.
bool ReadNoiseRemoveSettings(const std::wstring& text, NoiseRemoveState& state);
// The built-in preset, named by string 26641: the pyramid removal at luminance 20 and colour 50.
inline constexpr unsigned kNoiseRemovePresetName = 26641;
std::wstring DefaultNoiseRemovePreset();

// The render of the removal page: the method's filter through CImageFilter::Run on `source`, the
// pyramid's scale numerator / denominator. Empty when the filter refused or was cancelled.
CDIBPtr RenderNoiseRemove(const CDIBPtr& source, const NoiseRemoveState& state, int numerator, int denominator,
                          FilterProgressFunc progress, void* context);

inline constexpr int kNoiseIntensityMin = 1, kNoiseIntensityMax = 1000, kNoiseIntensityDefault = 100;
inline constexpr int kNoiseProximityMin = 1, kNoiseProximityMax = 255, kNoiseProximityDefault = 200;
inline constexpr int kNoiseSeedDefault = 97;

// The noise's colouring, one of the page's three radios.
enum NoiseColouring : int { kNoiseColoured = 0, kNoiseMonochrome = 1, kNoiseTinted = 2 };

struct NoiseAddState {
    int intensity = kNoiseIntensityDefault;
    int proximity = kNoiseProximityDefault;
    int adjustColour = 0;  // tint the noise with the noise colour
    int adjustArea = 0;    // only pixels near the area colour get noise
    int monochrome = 1;
    COLORREF noiseColour = 0;  // 0x00BBGGRR
    COLORREF areaColour = 0;
    int seed = kNoiseSeedDefault;

    NoiseColouring Colouring() const;
    void SetColouring(NoiseColouring colouring);
    bool operator==(const NoiseAddState&) const = default;
};

// "NoiseAdd" with the ints "Intensity", "Proximity", "AdjustColor", "AdjustArea", "Monochrome",
// "NoiseColor", "AreaColor" and "RandomSeed" (colours as the decimal COLORREF).
std::wstring WriteNoiseAddSettings(const NoiseAddState& state);
// A missing intensity or proximity reads as 0 and is held to its slider (so 1); the other values
// keep the state's when missing. The options read as 0 or 1, and a text asking for monochrome and
// tinted noise at once gets the tinted noise (the page's radios show one). False, the state
// unchanged, for a text that is no command.
bool ReadNoiseAddSettings(const std::wstring& text, NoiseAddState& state);
// The built-in presets, named by strings 26678 and 26679, in that order.
inline constexpr unsigned kNoiseAddPresetNames[2] = {26678, 26679};
std::array<std::wstring, 2> DefaultNoiseAddPresets();

// The add-noise record: the eight values in the filter's order.
CAddNoiseParams NoiseAddParams(const NoiseAddState& state);
// The render of the add-noise page (the preview scale and region do not matter to it).
CDIBPtr RenderAddNoise(const CDIBPtr& source, const NoiseAddState& state, FilterProgressFunc progress, void* context);

// The random-seed button: the runtime's generator seeded from the tick count, its next value
// divided by 32767 / 999 and truncated, 0..999 (0 too, which the seed edit would not take).
int NewNoiseSeed(uint32_t tickCount);
