// The light equaliser's bands without windows, shared by the develop mode's LightEQ subgroup and
// the edit mode's light-EQ page: band counts (only 2, 3, 5, 7 and 9 exist: counts from outside are
// snapped to them), band levels, the Gaussian weights with which an edit at one level moves the
// bands (pinned to 0..1; the A key moves every band alike), the edit records of the curve display
// (1280 to 1282) applied to the page's amounts, the band sliders' places around the display, and
// the page's "LCE" settings text and its registry band count.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Edit/LightCurveView.h"
#include "Win/WinTypes.h"

namespace light_eq {

using light_curve_view::LightCurveEdit;

inline constexpr int kMostBands = 9;
inline constexpr std::array<int, 5> kBandCounts{2, 3, 5, 7, 9};

// The allowed count nearest to `count` (at most 2 gives 2, above 9 gives 9; between two, the
// smaller), so that a count from a text or the registry never divides by zero in the layout nor
// reaches past the nine bands.
int SnapBandCount(int64_t count);

// The level of band i of n: round(i x 255 / (n - 1)); 0, 64, 128, 191, 255 for five.
int BandLevel(int band, int count);
// How much an edit at `level` moves the band at `bandLevel`: exp(-d^2 / (2 x 30^2)).
double BandWeight(int level, int bandLevel);

// One side's band values (0..1) and the values they had when the edit began.
struct BandSet {
    std::array<double, kMostBands> values{};
    std::array<double, kMostBands> start{};
};
// Moves the first `count` bands from their start values by delta x weight / 100, every band by
// the full step while `allBands` is held; each value stays in 0..1.
void EditBands(BandSet& bands, int count, int level, int delta, bool allBands);

// The light-EQ page's band model: the count, both sides' amounts and the automatic flags.
struct LightEqBands {
    int count = 5;
    BandSet brightening, darkening;
    int autoBrightening = 1, autoDarkening = 1;

    // A new count (snapped) clears the first `count` amounts of all four arrays; false when the
    // count stays.
    bool SetCount(int64_t newCount);
    // Kinds 0 and 2 keep the amounts as the start of the next edit, 1 and 3 move the bands of
    // the named side near the record's level (3 builds on the last step), clearing that side's
    // automatic flag; kind 4 is the page's (a strength from a level). True when amounts moved.
    bool Apply(const LightCurveEdit& edit, bool allBands);
    // All bands 0 and both sides automatic.
    void Reset();
};

// Sliders: a brightening band slider shows trunc(a x 100 + 0.5), a darkening one its negative,
// and a band slider at p means p / 100 (darkening -p / 100); a strength slider set from a level shows trunc((1 - v / 255) x 100 + 0.5)
// (brightening) or trunc(v / 255 x 100 + 0.5) (darkening).
int BandSliderOf(double amount, bool darkening);
inline double BandOfSlider(int position, bool darkening) { return (darkening ? -position : position) / 100.0; }
int StrengthAtLevel(int level, bool darkening);

// Band slider i of n around the curve display: 24 wide, 101 high, 2 pixels above (brightening)
// or below (darkening) the display.
RECT BandSliderRect(const RECT& display, int band, int count, bool darkening);

// A strength slider's caption: the template's, marked " (" + `mark` + ")" while its bands were set
// by hand.
std::wstring StrengthCaption(const std::wstring& base, int automatic, const std::wstring& mark);

// The light-EQ page's settings text: command "LCE" with the keys spelled as the page has always
// written them ("AutoBrigthening", "Brigthening").
struct LceSettings {
    LightEqBands bands;
    int brighteningStrength = 0, darkeningStrength = 0, contrast = 0, fillLight = 0, warning = 0;
};
std::wstring WriteLceSettings(const LceSettings& settings);
// "NumToneBands" 7 when missing, snapped; band keys clamped to 0..100 before they become amounts,
// those beyond the count ignored; the automatic flags, contrast, fill light and warning 0 when
// missing; the strengths are not read. False, and nothing changed, for a text that is no command.
bool ReadLceSettings(const std::wstring& text, LceSettings& settings);

// The band count kept under HKEY_CURRENT_USER "Software\Vyk Systems\Corvelle\Version 1.0\LCE",
// DWORD "LightEQ-NumPoints": snapped when read (`current` when missing).
inline constexpr wchar_t kLceKey[] = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\LCE";
inline constexpr wchar_t kBandCountValue[] = L"LightEQ-NumPoints";
int ReadStoredBandCount(int current);
void StoreBandCount(int count);

}  // namespace light_eq
