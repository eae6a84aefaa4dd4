// The colour temperature page without its window: white balance by a temperature in kelvin and a
// green-magenta tint. The temperature's black-body colour and the tint's colour are each removed
// from the picture as a colour cast, one after the other, at one strength. The values come from
// the sliders, a list of light sources, an estimate of the picture's light (bright, nearly
// neutral pixels) or a colour picked in the picture; this is the state those steps change, the
// colours they compute, the settings text and the render.
#pragma once

#include <array>
#include <string>

#include "Develop/ColorTemperature.h"
#include "Edit/ColourPages.h"

inline constexpr int kTemperatureMin = 1000, kTemperatureMax = 50000, kTemperatureDefault = 3000;
inline constexpr int kTemperatureStep = 10;
inline constexpr int kTintMin = -150, kTintMax = 150, kTintDefault = 0;

struct LightSource {
    unsigned nameId;  // the light-source list's item text
    int temperature, tint;
};
inline constexpr std::array<LightSource, 7> kLightSources{{
    {27608, 4920, 5},   // Raw
    {27609, 5500, 10},  // Daylight
    {27610, 6500, 10},  // Cloudy
    {27611, 7500, 10},  // Shade
    {27612, 2850, 0},   // Tungsten
    {27613, 3800, 21},  // Fluorescent
    {27614, 5500, 0},   // Flash
}};

// The three lists' selections handed to the model unchanged: working space (a row of
// kColorSystems), reference white (a row of kWhitePoints) and companding (0 the space's own,
// 1 Rec. 709, 2 sRGB).
using TemperatureOptions = std::array<int, 3>;
inline constexpr TemperatureOptions kTemperatureOptionsDefault{4, 2, 2};
// The reference whites' names in the order of kWhitePoints: standard illuminants, never translated.
inline constexpr std::array<const wchar_t*, kWhitePointCount> kReferenceWhiteNames{
    L"B", L"C", L"D50", L"D65", L"E", L"A", L"D55"};
inline constexpr unsigned kCompandingNames[3] = {27615, 27616, 27617};

struct ColourTemperatureState {
    PickedColour temperatureColour = kWhitePick, tintColour = kWhitePick;
    int strength = kColourCastStrengthDefault;
    int temperature = kTemperatureDefault, tint = kTintDefault;
    TemperatureOptions options = kTemperatureOptionsDefault;
    int lightSource = 0;
    bool operator==(const ColourTemperatureState&) const = default;
};

// The colour temperature model over the page's ranges. Counts its colour computations, so that
// a test sees a strength change compute none.
class TemperatureColours {
public:
    TemperatureColours();
    // The black-body colour of `kelvin` in the options' colour system.
    PickedColour OfTemperature(int kelvin, const TemperatureOptions& options);
    static PickedColour OfTint(int tint);
    // The temperature and tint whose correction comes nearest to that of the light `rgb`
    // (factors relative to the luminance). A result in a corner of the ranges is no estimate of
    // a real light: the first light source's values are given instead.
    void ForLight(const std::array<float, 3>& rgb, const TemperatureOptions& options, int* kelvin, int* tint);
    // The temperature and tint whose correction comes nearest to that of the picked colour.
    void ForPick(const PickedColour& pick, const TemperatureOptions& options, int* kelvin, int* tint);
    int Computations() const { return m_computations; }

private:
    void Select(const TemperatureOptions& options);
    ColorTemperatureModel m_model;
    int m_computations = 0;
};

// Which control changed, for the colours' recomputation: the strength changes neither colour, the
// temperature and tint put the light-source list back to its first row, the tint alone computes
// the tint colour.
enum class TemperatureSender { Other, Strength, Temperature, Tint };
void RecomputeTemperatureColours(ColourTemperatureState& state, TemperatureColours& colours, TemperatureSender sender);

// The page's steps; each leaves the state as the page then shows it and renders once.
// A light source of the list: its temperature and tint, the colours for the values that changed
// (the temperature colour when neither did), the row kept chosen. False for a row outside it.
bool ChooseLightSource(ColourTemperatureState& state, TemperatureColours& colours, int row);
// The estimated light's temperature and tint with both colours; false, nothing changed, before
// the picture's light has been estimated (the first render estimates it).
bool ApplyLightEstimate(ColourTemperatureState& state, TemperatureColours& colours, const std::array<float, 3>& light,
                        bool estimated);
// A picked colour: the temperature and tint that would neutralise it, with both colours.
void ApplyTemperaturePick(ColourTemperatureState& state, TemperatureColours& colours, const PickedColour& pick);
// Back to white, strength 100, 3,000 K (with its colour, so not white), tint 0, the lists' first
// selections.
void ResetTemperatureState(ColourTemperatureState& state, TemperatureColours& colours);

// The light of `source` (bright, nearly neutral pixels); false for a picture it cannot read.
bool EstimateLight(const CDIBPtr& source, std::array<float, 3>& light);

// "ColorTemperature" with "Strength", "Temperature", "Color" (the temperature colour as a
// COLORREF) and "Tint", in this order.
std::wstring WriteColourTemperatureSettings(const ColourTemperatureState& state);
// The sliders from "Strength", "Temperature" and "Tint" (missing ones read 0, all held to their
// ranges), the temperature colour from "Color" (masked to 24 bits) and the tint colour from the
// tint, so that a saved text restores what was saved. False, the state unchanged, for a text that
// is no command.
bool ReadColourTemperatureSettings(const std::wstring& text, ColourTemperatureState& state);
// The built-in preset named by string 26686: strength 90, pure green, temperature 2 (which the
// slider holds to 1,000).
std::wstring DefaultColourTemperaturePreset();

// The swatch: the temperature colour times the gains the correction takes from the tint colour,
// and what the correction makes of that colour (the triangle).
PickedColour TemperatureSwatchColour(const ColourTemperatureState& state);
PickedColour TemperatureSwatchCorrected(const ColourTemperatureState& state);

// The cast correction by the temperature colour, then by the tint colour, at the state's
// strength; empty when the first run gives nothing (the second is then not run). `run` stands in
// for the correction (tests); null is the correction itself.
using ColourCastRun = CDIBPtr (*)(const CDIBPtr& source, const PickedColour& pick, int strength);
CDIBPtr RenderColourTemperature(const CDIBPtr& source, const ColourTemperatureState& state,
                                ColourCastRun run = nullptr);
