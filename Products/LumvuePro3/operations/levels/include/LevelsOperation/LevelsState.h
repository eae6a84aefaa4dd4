// The levels page without its window: black point, white point and gamma of the luminance and of
// each colour channel, the clipping tolerance, the rules its edits, spins, markers, eyedroppers and
// automatic commands follow, the level records it renders with, and the "ExposureLevels" text.
// The editor's CExposureLevelsDlg and the batch exposure tab show it; RenderLevels renders it.
//
// Every path that sets a point ends in Normalize, so that 0 <= black <= white - 2 <= 253 and the
// gamma stays in [0.1, 10]: the levels operation and the grey picker divide by the distance
// between the points.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "Develop/Levels.h"

class CHistogramSet;

// Channel indexes, fixed throughout the page.
enum LevelsChannel : int { kLevelsRed = 0, kLevelsBlue = 1, kLevelsGreen = 2, kLevelsLuminance = 3 };

// The eyedroppers.
enum LevelsPicker : int { kNoPicker = 0, kBlackPicker = 1, kGreyPicker = 2, kWhitePicker = 3 };

// The combo entries' order: 0 luminance, 1 red, 2 green, 3 blue.
int LevelsChannelOfEntry(int entry);
int LevelsEntryOfChannel(int channel);

// "%d" and "%5.2f" as the page writes its edits.
std::wstring FormatLevel(int value);
std::wstring FormatDecimal(double value);
// A number as the edits hold it; nullopt for a text without one.
std::optional<int> ParseLevel(const std::wstring& text);
std::optional<double> ParseDecimal(const std::wstring& text);

class LevelsState {
public:
    static constexpr double kMinGamma = 0.1, kMaxGamma = 10.0;
    static constexpr double kDefaultTolerance = 0.1, kMaxTolerance = 10.0;

    int channel = kLevelsLuminance;
    std::array<int, 4> black{0, 0, 0, 0};
    std::array<int, 4> white{255, 255, 255, 255};
    std::array<double, 4> gamma{1.0, 1.0, 1.0, 1.0};
    double tolerance = kDefaultTolerance;
    int warning = 0;

    // The edits' acceptance while typing (a value refused waits for the focus to leave).
    bool AcceptsBlack(int value) const { return value >= 0 && value <= white[Index()] - 2; }
    bool AcceptsWhite(int value) const { return value >= black[Index()] + 2 && value < 256; }
    static bool AcceptsGamma(double value) { return value >= kMinGamma && value <= kMaxGamma; }
    // What leaving the edit makes of its value.
    int ClampBlack(int value) const;
    int ClampWhite(int value) const;
    static double ClampGamma(double value);
    static double ClampPercent(double value);

    // Keeps the invariants of channel `c`; `moved` (kBlackPicker or kWhitePicker, or kNoPicker)
    // names the point that was just set, which gives way when the two cross.
    void Normalize(int c, int moved = kNoPicker);
    void NormalizeAll();

    // Sets a point of channel `c` and normalizes it.
    void SetBlack(int c, int value);
    void SetWhite(int c, int value);
    void SetGamma(int c, double value);

    // The clip percentages of the current channel turned into points: nullopt when `percent` lies
    // outside 0 to the limit (the percentage of pixels below white - 2, or above black + 2).
    std::optional<int> BlackForClip(const CHistogramSet& histogram, double percent) const;
    std::optional<int> WhiteForClip(const CHistogramSet& histogram, double percent) const;
    // The percentages of the current channel's pixels below black and above white.
    double PercentBelowBlack(const CHistogramSet& histogram) const;
    double PercentAboveWhite(const CHistogramSet& histogram) const;

    // A spin step of `delta` ÷ 100 on a decimal edit; nullopt when the step is refused.
    static std::optional<double> SpinGamma(double value, int delta);
    // The black-clip value stays >= 0, the white-clip value within [0, 100], and their sum below 100.
    static std::optional<double> SpinClip(double value, double other, int delta);

    // The gamma that places the grey marker at level v: 10^(1 - 2 (v - b - 1) ÷ d), d = w - b - 2
    // (1 when w = b + 2), held to [0.1, 10].
    static double GammaForGrey(int v, int black, int white);
    // A picked pixel (blue, green, red) for the eyedropper `picker` with the combo `entry`.
    void ApplyPick(int picker, int entry, const unsigned char bgr[3]);
    // A marker dragged to `level` (1 black, 3 white); the grey marker gives its gamma instead,
    // rounded as the gamma edit shows it.
    void ApplyMarker(int which, int level, double markerGamma);

    // The automatic commands' results in the image's scale (`sixteenBit`: 0-65,535). False, nothing
    // changed, when a channel's points would cross.
    bool ApplyChannelPoints(const std::array<int, 3>& redGreenBlueBlack, const std::array<int, 3>& redGreenBlueWhite,
                            bool sixteenBit, bool resetGammas);
    bool ApplyLuminancePoints(int blackPoint, int whitePoint, bool sixteenBit);
    // v ÷ 65535 × 255, truncated.
    static int ScaleTo8Bit(int value) { return int(double(value) / 65535.0 * 255.0); }

    void Reset();
    // Whether a render would change the image: the luminance in luminance mode, else any colour.
    bool HasEffect() const;

    // The record of channel `c` for the levels operations; 16-bit sources get v × 257 rounded.
    ToneLevels Record(int c, bool sixteenBit) const;

private:
    int Index() const { return channel >= 0 && channel < 4 ? channel : kLevelsLuminance; }
};

// The eyedroppers' two clicks: the first on a button makes its picker pending (the tool shows the
// picker's cursor, picks change nothing), a second on the same button makes it active, and a click
// on the active one turns picking off. Click answers the colour-select tool's state: 0 off, 2 black,
// 3 grey, 4 white.
struct LevelsEyedroppers {
    int pending = kNoPicker;
    int active = kNoPicker;
    int Click(int picker);
    // The button shown pressed.
    int Pressed() const { return active ? active : pending; }
};

// The clipping tolerance under HKEY_CURRENT_USER: a REG_DWORD holding the float's bits.
inline constexpr const wchar_t* kExposureToleranceKey =
    L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Exposure Tolerance";
inline constexpr const wchar_t* kExposureToleranceValue = L"ExposureTolerance";
// Missing, unreadable, not a number or outside 0..10 gives 0.1.
double ReadExposureTolerance();
bool StoreExposureTolerance(double tolerance);

// The "ExposureLevels" command; reading keeps what the text lacks, then normalizes. False,
// nothing changed, for a text that is not a command.
std::wstring WriteLevelsSettings(const LevelsState& state);
bool ReadLevelsSettings(const std::wstring& text, LevelsState& state);
// The three built-in presets' texts, in their order: luminance gamma 2.7, gamma 0.44, black 94
// with white 156.
std::array<std::wstring, 3> DefaultLevelsPresets();
