// The lighting group's arithmetic without windows: which subgroup a stored or chosen mode opens,
// the equaliser's band counts from the record and the registry, and the amount sliders against the
// values the settings carry. The band arithmetic itself is the light equaliser's (Edit/LightEqBands.h).
#pragma once

#include <array>
#include <cstdint>

#include "Edit/LightEqBands.h"

namespace lighting {

using light_curve_view::LightCurveEdit;
// The band arithmetic is the light equaliser's, shared with the edit mode's light-EQ page.
using light_eq::BandLevel;
using light_eq::BandOfSlider;
using light_eq::BandSet;
using light_eq::BandSliderOf;
using light_eq::BandWeight;
using light_eq::EditBands;
using light_eq::kMostBands;
// The amount slider a double-click at `level` sets: (1 - v / 255) x 100 for brightening,
// v / 255 x 100 for darkening, rounded.
inline int AmountSliderAtLevel(int level, bool darkening) { return light_eq::StrengthAtLevel(level, darkening); }

enum LightingMode : int { kSimpleMode = 0, kLightEQMode = 1, kAdvancedMode = 2, kModeCount = 3 };

// The subgroup holds kMostBands band sliders; the settings record keeps up to 16 values per curve.
inline constexpr int kDefaultBandCount = 5;
// The band-count list's entries.
inline constexpr std::array<int, 5> kListedBandCounts = light_eq::kBandCounts;

// A requested mode outside 0..2 (the neutral record's -1) takes the registry's last mode; a
// registry value outside 0..2 means Simple.
int ResolveMode(int requested, int64_t registryMode);

// The stored count when it is 2..9, else the registry's when it is 2..9, else 5.
int ResolveBandCount(int stored, int64_t registryCount);
// The band-count list: entry -> count (5 for an unknown entry) and count -> entry (-1: a count
// the list does not offer, which leaves the list without selection).
int BandCountOfEntry(int entry);
int EntryOfBandCount(int count);

// The amount sliders (0..100) and the amounts the settings carry: (slider / 100)^2, loaded back
// with rounding so that a load and save keep the value.
double AmountOfSlider(int slider);
int SliderOfAmount(double amount);

}  // namespace lighting
