// The lighting group's arithmetic without windows: which subgroup a stored or chosen mode opens,
// the equaliser's band counts and band levels, the Gaussian weights with which an edit at one
// level moves the bands, and the conversions between the amount and band sliders and the values
// the settings carry.
#pragma once

#include <array>
#include <cstdint>

#include "Edit/LightCurveView.h"

namespace lighting {

using light_curve_view::LightCurveEdit;

enum LightingMode : int { kSimpleMode = 0, kLightEQMode = 1, kAdvancedMode = 2, kModeCount = 3 };

// The band sliders the subgroup holds; the settings record keeps up to 16 values per curve.
inline constexpr int kMostBands = 9;
inline constexpr int kDefaultBandCount = 5;
// The band-count list's entries.
inline constexpr std::array<int, 5> kListedBandCounts{2, 3, 5, 7, 9};

// A requested mode outside 0..2 (the neutral record's -1) takes the registry's last mode; a
// registry value outside 0..2 means Simple.
int ResolveMode(int requested, int64_t registryMode);

// The stored count when it is 2..9, else the registry's when it is 2..9, else 5.
int ResolveBandCount(int stored, int64_t registryCount);
// The band-count list: entry -> count (5 for an unknown entry) and count -> entry (-1: a count
// the list does not offer, which leaves the list without selection).
int BandCountOfEntry(int entry);
int EntryOfBandCount(int count);

// The level of band i of n: round(i x 255 / (n - 1)); 0, 64, 128, 191, 255 for five.
int BandLevel(int band, int count);
// How much an edit at `level` moves the band at `bandLevel`: exp(-d^2 / (2 x 30^2)).
double BandWeight(int level, int bandLevel);

// One curve's bands and the values they had when the edit began.
struct BandSet {
    std::array<double, kMostBands> values{};
    std::array<double, kMostBands> start{};
};

// Moves the first `count` bands from their start values by delta x weight / 100, every band by
// the full step while `allBands` (the A key) is held; each value stays in 0..1.
void EditBands(BandSet& bands, int count, int level, int delta, bool allBands);

// The amount sliders (0..100) and the amounts the settings carry: (slider / 100)^2, loaded back
// with rounding so that a load and save keep the value.
double AmountOfSlider(int slider);
int SliderOfAmount(double amount);
// The amount slider a double-click at `level` sets: round((1 - v / 255) x 100) for brightening,
// round(v / 255 x 100) for darkening.
int AmountSliderAtLevel(int level, bool darkening);
// Band sliders: brightening 0..100 means p / 100, darkening -100..0 means -p / 100.
int BandSliderOf(double value, bool darkening);
double BandOfSlider(int position, bool darkening);

}  // namespace lighting
