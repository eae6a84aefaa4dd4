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

// The simple subgroup's sliders (-100..100) stand for value = position / 100; a stored value loads
// truncated toward zero (0.335 shows 33), a hair above the truncation so that every position stored
// comes back as itself (0.29 x 100 is 28.999...).
double ZoneValueOfSlider(int position);
int SliderOfZoneValue(double value);

// The advanced subgroup's sliders. Compressions (B, D; 0..100): c = (p / 100)^2, the amounts' map.
// Amplifications (BA, DA; 0..200, 100 = 1): linear up to the middle, above it BA rises as
// 4 (x - 1) + 1 up to 5 and DA as 5 (x - 1)^3 + 1 up to 6. Positions from values round half up.
inline double CompressionOfSlider(int position) { return AmountOfSlider(position); }
inline int SliderOfCompression(double compression) { return SliderOfAmount(compression); }
double AmplificationOfSlider(int position, bool darkening);
int SliderOfAmplification(double amplification, bool darkening);
// The clip fractions the advanced curves are built and measured with, and their band steps.
inline constexpr double kAdvancedBrighteningTolerance = 0.01, kAdvancedDarkeningTolerance = 0.001;
inline constexpr int kAdvancedCurveSteps = 9;

// One side (brightening or darkening) of the advanced subgroup: its two slider positions and
// whether its curve is the one they produce (1) or a hand-edited one (0). Each step says what the
// curve must do next.
enum class CurveStep { kNone, kBuild, kRescale, kBump };
struct AdvancedSide {
    bool darkening = false;
    int compression = 0;      // slider position
    int amplification = 100;  // slider position
    int automatic = 1;
};
// The compression slider moved: a hand-edited curve, or one of no amplification, starts again
// from amplification 1; the curve is built anew and is automatic again.
CurveStep MoveCompression(AdvancedSide& side, int position);
// The amplification slider moved: an automatic curve is built anew, a hand-edited one rescaled.
CurveStep MoveAmplification(AdvancedSide& side, int position);
// A click on the picture at `level`: with Ctrl a bump at the level on the curve as it is (then
// hand-edited); otherwise the compression that level asks for ((1 - v/255)^2 brightening,
// (v/255)^2 darkening) and an automatic curve.
CurveStep PickLevel(AdvancedSide& side, int level, bool ctrl);
// The automatic button: amplification 1 and the image's suggested compression.
CurveStep AutomaticCompression(AdvancedSide& side, double compression);
// The curve edited by hand.
inline void MarkHandEdited(AdvancedSide& side) { side.automatic = 0; }

}  // namespace lighting
