// What the batch colour tabs decide without a window: the light sources the colour cast page
// offers (in the order of its list, which is the record's WhitePoint), the temperature slider's
// step at each value, the text under the white point swatch, which sub-page a record opens on and
// the tab value a store writes, and the white point's crossing between a record's three ints and
// the pickers' COLORREF.
#pragma once

#include <array>
#include <string>

#include "Win/WinTypes.h"

struct LightSourcePreset {
    UINT name;  // string id
    int temperature;
    int tint;
};

inline constexpr int kLightSourceCustom = 0, kLightSourceTungsten = 4;
inline constexpr std::array<LightSourcePreset, 7> kLightSourcePresets{{{26914, 5000, 0},
                                                                      {26985, 5500, 10},
                                                                      {27017, 6500, 10},
                                                                      {27019, 7500, 10},
                                                                      {26992, 2850, 0},
                                                                      {26951, 3800, 21},
                                                                      {27020, 5500, 0}}};

// The record's neutral defaults: the swatch's text shows no numbers for them.
inline constexpr int kNeutralTemperature = 4920, kNeutralTint = 5;
// The record's CurrentTab values of the two sub-pages.
inline constexpr int kColorCastTab = 7, kSaturationTab = 8;

// The temperature slider's step at `value` kelvin: 10 up to 7799, 50 below 12000, then 500, 1000
// from 21000, 2000 from 30000 and 5000 from 40000.
int TemperatureSliderStep(int value);
// The swatch's text: the shown colour's red, green and blue, or dashes at the neutral defaults.
std::wstring WhitePointText(int temperature, int tint, BYTE red, BYTE green, BYTE blue);
// The sub-page a record opens on (0 colour cast, 1 saturation), and the CurrentTab a store writes
// for the selected one.
int ColorSubPageOfRecord(int currentTab);
int CurrentTabOfColorSubPage(int subPage);

struct WhitePointChannels {
    int red, green, blue;
    bool operator==(const WhitePointChannels&) const = default;
};
COLORREF ColorrefOfWhitePoint(const WhitePointChannels& channels);
WhitePointChannels WhitePointOfColorref(COLORREF color);
