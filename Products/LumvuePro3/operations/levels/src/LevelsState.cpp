/*
 * Keeps points and gamma of four channels within their bounds and converts them to and from
 * histograms, picked pixels, markers, 16-bit results and text. Points are held as 8-bit levels:
 * automatic results are scaled down on entry, and Record scales up for deep sources. SetBlack and
 * SetWhite write the raw value first and let Normalize settle the pair, while the Apply...Points
 * methods refuse crossing points instead. Methods without a channel argument work on the one Index
 * gives, which falls back to luminance for an invalid code.
 */
#include "LevelsOperation/LevelsState.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "Develop/CommandListDocument.h"
#include "Foundation/RegistryKey.h"
#include "ImageLib/HistogramSet.h"

namespace {

constexpr const wchar_t* kCommand = L"ExposureLevels";

// The text's names of the channels, in the order the text lists them.
struct ChannelName {
    int channel;
    const wchar_t* black;
    const wchar_t* gamma;
    const wchar_t* white;
};
constexpr ChannelName kChannelNames[] = {
    {kLevelsLuminance, L"LuminanceBlack", L"LuminanceGamma", L"LuminanceWhite"},
    {kLevelsRed, L"RedBlack", L"RedGamma", L"RedWhite"},
    {kLevelsGreen, L"GreenBlack", L"GreenGamma", L"GreenWhite"},
    {kLevelsBlue, L"BlueBlack", L"BlueGamma", L"BlueWhite"},
};

// Indexed by combo entry, whose order differs from the channel codes: entry 3 is blue, code 1.
// LevelsEntryOfChannel searches the same table, so both directions agree.
constexpr int kEntryChannels[4] = {kLevelsLuminance, kLevelsRed, kLevelsGreen, kLevelsBlue};

// The weighted sum is truncated: pure red at 255 gives 76.
int Luminance(const unsigned char bgr[3]) { return int(0.30 * bgr[2] + 0.59 * bgr[1] + 0.11 * bgr[0]); }

// The component of a picked pixel for a colour channel.
int Component(int channel, const unsigned char bgr[3]) {
    switch (channel) {
    case kLevelsRed: return bgr[2];
    case kLevelsGreen: return bgr[1];
    case kLevelsBlue: return bgr[0];
    default: return Luminance(bgr);
    }
}

// 257 is 65535 ÷ 255, so 255 maps to exactly 65,535 and 12 to 3,084.
int To16Bit(int value) { return int(value * 257.0 + 0.5); }

// Points need a distance of at least 2: 100 with 102 passes, 100 with 101 does not.
bool Crossed(int black, int white) { return black < 0 || white > 255 || black > white - 2; }

}  // namespace

int LevelsChannelOfEntry(int entry) { return entry >= 0 && entry < 4 ? kEntryChannels[entry] : kLevelsLuminance; }

int LevelsEntryOfChannel(int channel) {
    for (int entry = 0; entry < 4; ++entry)
        if (kEntryChannels[entry] == channel) return entry;
    return 0;
}

std::wstring FormatLevel(int value) { return std::to_wstring(value); }

// Pads to five characters, so 1.0 becomes " 1.00"; ParseDecimal accepts the leading blank because
// strtod skips it.
std::wstring FormatDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f", value);
    return std::wstring(text, text + std::strlen(text));
}

std::optional<int> ParseLevel(const std::wstring& text) {
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but does not clear it, so an old ERANGE would otherwise refuse
    // a good number. Text after the digits is ignored.
    errno = 0;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < -1000000 || value > 1000000) return std::nullopt;
    return int(value);
}

std::optional<double> ParseDecimal(const std::wstring& text) {
    // The edits take a comma for the point; numbers are read in the C locale.
    std::string narrow;
    // "2,7" is read as 2.7. A character outside ASCII becomes '?', where strtod stops.
    for (wchar_t c : text) narrow += c == L',' ? '.' : (c < 128 ? char(c) : '?');
    char* end = nullptr;
    const double value = std::strtod(narrow.c_str(), &end);
    if (end == narrow.c_str() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The inner max keeps the upper bound from falling below 0, since std::clamp requires ordered
// bounds; ClampWhite's min does the same at 255.
int LevelsState::ClampBlack(int value) const { return std::clamp(value, 0, std::max(white[Index()] - 2, 0)); }

int LevelsState::ClampWhite(int value) const { return std::clamp(value, std::min(black[Index()] + 2, 255), 255); }

// NaN is tested first because std::clamp would pass it through.
double LevelsState::ClampGamma(double value) {
    return std::isnan(value) ? 1.0 : std::clamp(value, kMinGamma, kMaxGamma);
}

double LevelsState::ClampPercent(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 100.0); }

// The point that stays is bounded first, with room left for the other, and then the moved one is
// fitted around it. With 100 and 150, setting white to 90 gives 102, and setting black to 200
// gives 148. Without a named point black gives way, as after SetBlack.
void LevelsState::Normalize(int c, int moved) {
    if (c < 0 || c > 3) return;
    int& b = black[size_t(c)];
    int& w = white[size_t(c)];
    if (moved == kWhitePicker) {
        b = std::clamp(b, 0, 253);
        w = std::clamp(w, b + 2, 255);
    } else {
        w = std::clamp(w, 2, 255);
        b = std::clamp(b, 0, w - 2);
    }
    gamma[size_t(c)] = ClampGamma(gamma[size_t(c)]);
}

void LevelsState::NormalizeAll() {
    for (int c = 0; c < 4; ++c) Normalize(c);
    channel = Index();
    // A tolerance out of range falls back to the default and is not clamped: 12 becomes 0.1, not
    // 10.
    tolerance = std::isfinite(tolerance) && tolerance >= 0 && tolerance <= kMaxTolerance ? tolerance : kDefaultTolerance;
}

void LevelsState::SetBlack(int c, int value) {
    if (c < 0 || c > 3) return;
    black[size_t(c)] = value;
    Normalize(c, kBlackPicker);
}

void LevelsState::SetWhite(int c, int value) {
    if (c < 0 || c > 3) return;
    white[size_t(c)] = value;
    Normalize(c, kWhitePicker);
}

void LevelsState::SetGamma(int c, double value) {
    if (c < 0 || c > 3) return;
    gamma[size_t(c)] = ClampGamma(value);
}

std::optional<int> LevelsState::BlackForClip(const CHistogramSet& histogram, double percent) const {
    double limit = 0;
    // The range starts at white - 2, so the share below it is the largest clip that still leaves
    // black its distance from white.
    histogram.GetRangeStatistics(Index(), white[Index()] - 2, 255, &limit, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
    // Written as a negated range test so that NaN is refused too.
    if (!(percent >= 0 && percent <= limit)) return std::nullopt;
    return ClampBlack(histogram.GetBinValue(Index(), percent / 100.0, true));
}

std::optional<int> LevelsState::WhiteForClip(const CHistogramSet& histogram, double percent) const {
    double limit = 0;
    // Mirror of BlackForClip: the range ends at black + 2 and the share above it is the limit.
    histogram.GetRangeStatistics(Index(), 0, black[Index()] + 2, nullptr, nullptr, nullptr, nullptr, &limit, nullptr,
                                 nullptr, nullptr);
    if (!(percent >= 0 && percent <= limit)) return std::nullopt;
    return ClampWhite(histogram.GetBinValue(Index(), percent / 100.0, false));
}

double LevelsState::PercentBelowBlack(const CHistogramSet& histogram) const {
    double below = 0;
    histogram.GetRangeStatistics(Index(), black[Index()], white[Index()], &below, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr);
    return below;
}

double LevelsState::PercentAboveWhite(const CHistogramSet& histogram) const {
    double above = 0;
    histogram.GetRangeStatistics(Index(), black[Index()], white[Index()], nullptr, nullptr, nullptr, nullptr, &above,
                                 nullptr, nullptr, nullptr);
    return above;
}

namespace {
// In hundredths, as the edits show the values, so that 99.99 + 0.01 is 100 exactly.
long Hundredths(double value) { return std::lround(value * 100.0); }
}  // namespace

// A step past a bound is refused, not clamped: 0.10 with delta -1 gives 9 hundredths, under the
// minimum of 10.
std::optional<double> LevelsState::SpinGamma(double value, int delta) {
    const long next = Hundredths(value) + delta;
    if (next < Hundredths(kMinGamma) || next > Hundredths(kMaxGamma)) return std::nullopt;
    return double(next) / 100.0;
}

std::optional<double> LevelsState::SpinClip(double value, double other, int delta) {
    const long next = Hundredths(value) + delta;
    // The sum must stay strictly below 100: 60.00 stepped by 1 beside 39.99 makes 10,000
    // hundredths and is refused.
    if (next < 0 || next > 10000 || next + Hundredths(other) >= 10000) return std::nullopt;
    return double(next) / 100.0;
}

// For points 0 and 255, d is 253: v = 1 gives gamma 10, v = 127 about 1.01 and v = 254 gives 0.1.
// Levels further out are held by ClampGamma.
double LevelsState::GammaForGrey(int v, int blackPoint, int whitePoint) {
    int d = whitePoint - blackPoint - 2;
    if (d <= 0) d = 1;  // also for points that cross: never a zero or negative divisor
    return ClampGamma(std::pow(10.0, 1.0 - 2.0 * double(v - blackPoint - 1) / d));
}

void LevelsState::ApplyPick(int picker, int entry, const unsigned char bgr[3]) {
    // Entry 0 sets the current channel from the pixel's luminance; another entry sets its own
    // channel from that colour component, whichever channel is current.
    const int c = entry == 0 ? Index() : LevelsChannelOfEntry(entry);
    const int v = entry == 0 ? Luminance(bgr) : Component(c, bgr);
    switch (picker) {
    case kBlackPicker: SetBlack(c, v); break;
    case kWhitePicker: SetWhite(c, v); break;
    case kGreyPicker: gamma[size_t(c)] = GammaForGrey(v, black[size_t(c)], white[size_t(c)]); break;
    default: break;
    }
}

void LevelsState::ApplyMarker(int which, int level, double markerGamma) {
    switch (which) {
    case kBlackPicker: SetBlack(Index(), level); break;
    case kWhitePicker: SetWhite(Index(), level); break;
    case kGreyPicker: {
        // Stored as the edit shows it, through a 32-bit float as the marker hands it on.
        const std::optional<double> shown = ParseDecimal(FormatDecimal(ClampGamma(markerGamma)));
        // A marker gamma of 1.2345 is shown as " 1.23" and stored as the float nearest to 1.23.
        SetGamma(Index(), double(float(shown.value_or(1.0))));
        break;
    }
    default: break;
    }
}

bool LevelsState::ApplyChannelPoints(const std::array<int, 3>& blacks, const std::array<int, 3>& whites,
                                     bool sixteenBit, bool resetGammas) {
    constexpr int channels[3] = {kLevelsRed, kLevelsGreen, kLevelsBlue};
    std::array<int, 3> b{}, w{};
    // All three pairs are converted and checked before the first is written, so a refusal leaves
    // no channel half changed. A 16-bit 32,768 becomes 127.
    for (size_t i = 0; i < 3; ++i) {
        b[i] = sixteenBit ? ScaleTo8Bit(blacks[i]) : blacks[i];
        w[i] = sixteenBit ? ScaleTo8Bit(whites[i]) : whites[i];
        if (Crossed(b[i], w[i])) return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        black[size_t(channels[i])] = b[i];
        white[size_t(channels[i])] = w[i];
        if (resetGammas) gamma[size_t(channels[i])] = 1.0;
    }
    // Any colour code would switch the render to the colour records; red is the one selected.
    channel = kLevelsRed;
    return true;
}

bool LevelsState::ApplyLuminancePoints(int blackPoint, int whitePoint, bool sixteenBit) {
    const int b = sixteenBit ? ScaleTo8Bit(blackPoint) : blackPoint;
    const int w = sixteenBit ? ScaleTo8Bit(whitePoint) : whitePoint;
    if (Crossed(b, w)) return false;
    black[kLevelsLuminance] = b;
    white[kLevelsLuminance] = w;
    // Gamma is reset unconditionally here, whereas ApplyChannelPoints leaves that to its caller.
    gamma[kLevelsLuminance] = 1.0;
    channel = kLevelsLuminance;
    return true;
}

// Channel, tolerance and warning keep their values, so the mode does not change.
void LevelsState::Reset() {
    black = {0, 0, 0, 0};
    white = {255, 255, 255, 255};
    gamma = {1.0, 1.0, 1.0, 1.0};
}

// Gamma is compared in hundredths, so 1.004 counts as 1. Edits to a colour channel do not count in
// luminance mode.
bool LevelsState::HasEffect() const {
    auto changes = [this](int c) {
        return black[size_t(c)] != 0 || white[size_t(c)] != 255 || Hundredths(gamma[size_t(c)]) != 100;
    };
    if (Index() == kLevelsLuminance) return changes(kLevelsLuminance);
    return changes(kLevelsRed) || changes(kLevelsGreen) || changes(kLevelsBlue);
}

ToneLevels LevelsState::Record(int c, bool sixteenBit) const {
    const size_t i = size_t(c >= 0 && c < 4 ? c : kLevelsLuminance);
    ToneLevels record;
    // At 16 bits, points 12 and 230 become 3,084 and 59,110; gamma is the same at both depths.
    record.black = sixteenBit ? To16Bit(black[i]) : black[i];
    record.white = sixteenBit ? To16Bit(white[i]) : white[i];
    record.contrast = 0;
    record.brightness = 0;
    record.exposure = 0.0;
    record.gamma = gamma[i];
    record.curve = 0.0;
    return record;
}

// Both the first and the second click on black answer 2, so only `active` tells whether picks
// count; a third click clears both fields and answers 0.
int LevelsEyedroppers::Click(int picker) {
    if (picker < kBlackPicker || picker > kWhitePicker) return 0;
    if (active == picker) {
        active = pending = kNoPicker;
        return 0;
    }
    // A picker chosen anew waits for its second click: until then no pick lands on the old one.
    active = pending == picker ? picker : kNoPicker;
    // Set after `active`, which is decided by the previous pending picker; the other way round a
    // first click would already activate.
    pending = picker;
    return picker + 1;
}

double ReadExposureTolerance() {
    RegistryKey key;
    DWORD bits = 0;
    if (key.Open(HKEY_CURRENT_USER, kExposureToleranceKey) != 0 ||
        key.QueryDWORDValue(kExposureToleranceValue, bits) != 0)
        return LevelsState::kDefaultTolerance;
    // The bits are reinterpreted as a float, not converted as a number, matching
    // StoreExposureTolerance.
    const double value = std::bit_cast<float>(uint32_t(bits));
    // Any bits may stand there: a value no dialog could have stored is not taken.
    if (!std::isfinite(value) || value < 0 || value > LevelsState::kMaxTolerance) return LevelsState::kDefaultTolerance;
    return value;
}

bool StoreExposureTolerance(double tolerance) {
    RegistryKey key;
    return key.Open(HKEY_CURRENT_USER, kExposureToleranceKey) == 0 &&
           key.SetDWORD(kExposureToleranceValue, std::bit_cast<uint32_t>(float(tolerance))) == 0;
}

std::wstring WriteLevelsSettings(const LevelsState& state) {
    CEITCCXMLParser doc;
    doc.CreateCommand(kCommand);
    doc.SetAppendOnly(true);
    // Only the mode is written, not which colour was selected: green or blue reads back as red.
    // The tolerance is not part of the text.
    doc.SetInt(L"Luminance", state.channel == kLevelsLuminance ? 1 : 0);
    for (const ChannelName& name : kChannelNames) {
        doc.SetInt(name.black, state.black[size_t(name.channel)]);
        doc.SetFloat(name.gamma, state.gamma[size_t(name.channel)]);
        doc.SetInt(name.white, state.white[size_t(name.channel)]);
    }
    doc.SetInt(L"Warning", state.warning);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadLevelsSettings(const std::wstring& text, LevelsState& state) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    // Starting from the current state carries over the tolerance and whatever the text lacks.
    LevelsState next = state;
    int value = 0;
    if (doc.GetInt(L"Luminance", value)) next.channel = value ? kLevelsLuminance : kLevelsRed;
    for (const ChannelName& name : kChannelNames) {
        const size_t c = size_t(name.channel);
        doc.GetInt(name.black, next.black[c]);
        doc.GetFloat(name.gamma, next.gamma[c]);
        doc.GetInt(name.white, next.white[c]);
    }
    if (doc.GetInt(L"Warning", value)) next.warning = value ? 1 : 0;
    // Points may arrive crossed: black 200 with white 100 ends as black 98. Normalizing waits
    // until both are read, since the text lists black before white.
    next.NormalizeAll();
    state = next;
    return true;
}

std::array<std::wstring, 3> DefaultLevelsPresets() {
    struct Preset {
        int black;
        double gamma;
        int white;
    };
    constexpr Preset presets[3] = {{0, 2.7, 255}, {0, 0.44, 255}, {94, 1.0, 156}};
    std::array<std::wstring, 3> texts;
    for (size_t i = 0; i < 3; ++i) {
        // A fresh state per preset keeps the colour channels neutral and luminance mode on. The
        // points are written without Normalize, as the table's values already keep the bounds.
        LevelsState state;
        state.black[kLevelsLuminance] = presets[i].black;
        state.gamma[kLevelsLuminance] = presets[i].gamma;
        state.white[kLevelsLuminance] = presets[i].white;
        texts[i] = WriteLevelsSettings(state);
    }
    return texts;
}
