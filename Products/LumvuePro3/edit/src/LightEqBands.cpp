/*
 * Keeps a light curve as two sets of tone bands, one brightening and one darkening, with amounts
 * from 0 to 1 that sliders and settings text show as whole hundredths. Drag and wheel steps go
 * through Apply to EditBands, which computes values from the start copy, so code that changes
 * values outside a drag has to refresh start as well. Counts coming from SetCount, the settings
 * text or the registry are snapped to the allowed list.
 */
#include "Edit/LightEqBands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Develop/CommandListDocument.h"
#include "Foundation/RegistryKey.h"

namespace light_eq {

namespace {

constexpr int kBandWidth = 24, kBandReach = 103;

int Trunc(double v) { return int(std::trunc(v)); }

}  // namespace

int SnapBandCount(int64_t count) {
    // Counts beyond either end are settled first, so the subtractions below stay small even for an
    // extreme 64-bit input.
    if (count <= kBandCounts.front()) return kBandCounts.front();
    if (count >= kBandCounts.back()) return kBandCounts.back();
    int best = kBandCounts.front();
    // The comparison is strict, so a count halfway between two allowed ones gets the one listed
    // first.
    for (int allowed : kBandCounts)
        if (std::llabs(allowed - count) < std::llabs(best - count)) best = allowed;
    return best;
}

// Spreads the bands evenly over 0..255 with the first at 0 and the last at 255. With 7 bands, band
// 1 is at 42.5, rounded to 43, and band 3 at 127.5, rounded to 128.
int BandLevel(int band, int count) {
    if (count < 2) return 128;  // a single band sits in the middle
    return int(std::lround(band * 255.0 / (count - 1)));
}

// A bell curve around the edited level: 1 at the level itself, about 0.61 at 30 levels away, equal
// on both sides.
double BandWeight(int level, int bandLevel) {
    const double d = double(bandLevel - level);
    return std::exp(-d * d / (2 * 30.0 * 30.0));
}

// delta is in hundredths: 20 adds 0.2 to a band of weight 1 and about 0.12 to one 30 levels away.
// Since the sum begins at start, delta is the whole distance of a drag, and dragging past a limit
// and back brings the old shape back.
void EditBands(BandSet& bands, int count, int level, int delta, bool allBands) {
    count = std::clamp(count, 0, kMostBands);
    for (int i = 0; i < count; ++i) {
        const double weight = allBands ? 1.0 : BandWeight(level, BandLevel(i, count));
        bands.values[size_t(i)] = std::clamp(bands.start[size_t(i)] + delta * weight / 100, 0.0, 1.0);
    }
}

bool LightEqBands::SetCount(int64_t newCount) {
    const int snapped = SnapBandCount(newCount);
    if (snapped == count) return false;
    count = snapped;
    for (BandSet* side : {&brightening, &darkening}) {
        // Values and start are cleared together, or the next drag step would bring old amounts
        // back. Entries past a smaller count stay as they are until a later, larger count clears
        // them.
        std::fill_n(side->values.begin(), count, 0.0);
        std::fill_n(side->start.begin(), count, 0.0);
    }
    return true;
}

// Returns true when a step was applied, even if clamping left the amounts unchanged. A step also
// turns off the auto flag of the side it edits and leaves the other side alone.
bool LightEqBands::Apply(const LightCurveEdit& edit, bool allBands) {
    switch (edit.kind) {
        case LightCurveEdit::kBegin:
        case LightCurveEdit::kEnd:
            brightening.start = brightening.values;
            darkening.start = darkening.values;
            return false;
        case LightCurveEdit::kDragStep:
        case LightCurveEdit::kWheelStep: {
            BandSet& side = edit.darkening ? darkening : brightening;
            // A wheel step builds on the last one and is kept at once; a drag measures from
            // where it began.
            if (edit.kind == LightCurveEdit::kWheelStep) side.start = side.values;
            EditBands(side, count, edit.level, edit.delta, allBands);
            if (edit.kind == LightCurveEdit::kWheelStep) side.start = side.values;
            (edit.darkening ? autoDarkening : autoBrightening) = 0;
            return true;
        }
        default: return false;
    }
}

void LightEqBands::Reset() {
    // The band count survives a reset; the amounts go back to their defaults and both sides to
    // automatic.
    brightening = {};
    darkening = {};
    autoBrightening = autoDarkening = 1;
}

int BandSliderOf(double amount, bool darkening) {
    // Darkening as the negative of the rounded amount: trunc(0.5 - a x 100) would show 0.3 as -29,
    // and a load and save would lose a hundredth each time.
    const int p = Trunc(std::clamp(amount, 0.0, 1.0) * 100 + 0.5);
    return darkening ? -p : p;
}

// The two sides mirror each other: level 64 gives 25 for darkening and 75 for brightening.
int StrengthAtLevel(int level, bool darkening) {
    const double v = std::clamp(level, 0, 255) / 255.0;
    return Trunc((darkening ? v : 1 - v) * 100 + 0.5);
}

RECT BandSliderRect(const RECT& display, int band, int count, bool darkening) {
    // The slider's own width is taken off first so that the last one still fits. A display 624
    // wide with a snapped count of 7 gives a step of 100, and band 6 covers 600 to 624.
    const int step = (display.right - display.left - kBandWidth) / (SnapBandCount(count) - 1);
    const LONG left = display.left + band * step;
    return darkening ? RECT{left, display.bottom + 2, left + kBandWidth, display.bottom + kBandReach}
                     : RECT{left, display.top - kBandReach, left + kBandWidth, display.top - 2};
}

std::wstring StrengthCaption(const std::wstring& base, int automatic, const std::wstring& mark) {
    return automatic ? base : base + L" (" + mark + L")";
}

std::wstring WriteLceSettings(const LceSettings& s) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"LCE");
    doc.SetAppendOnly(true);
    const LightEqBands& b = s.bands;
    doc.SetInt(L"NumToneBands", b.count);
    // Keys count from 1 while the arrays count from 0. The minus before the darkening amount
    // cancels the one from BandSliderOf, so 0.3 is written as 30.
    for (int i = 0; i < b.count && i < kMostBands; ++i) {
        doc.SetInt((L"BrightenBand" + std::to_wstring(i + 1)).c_str(), BandSliderOf(b.brightening.values[size_t(i)], false));
        doc.SetInt((L"DarkenBand" + std::to_wstring(i + 1)).c_str(), -BandSliderOf(b.darkening.values[size_t(i)], true));
    }
    // This spelling is part of the text format: ReadLceSettings looks up the same key.
    doc.SetInt(L"AutoBrigthening", b.autoBrightening);
    doc.SetInt(L"AutoDarkening", b.autoDarkening);
    doc.SetInt(L"Brigthening", s.brighteningStrength);
    doc.SetInt(L"Darkening", s.darkeningStrength);
    doc.SetInt(L"Contrast", s.contrast);
    doc.SetInt(L"FillLight", s.fillLight);
    doc.SetInt(L"Warning", s.warning);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// On failure s is untouched. On success brighteningStrength and darkeningStrength still keep the
// caller's values.
bool ReadLceSettings(const std::wstring& text, LceSettings& s) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    auto read = [&doc](const wchar_t* id, int fallback) {
        int value = fallback;
        doc.GetInt(id, value);
        return value;
    };
    LightEqBands bands;
    bands.count = SnapBandCount(read(L"NumToneBands", 7));
    for (int i = 0; i < bands.count; ++i) {
        // Amounts stay in 0..1 whatever the text says.
        const auto amount = [&](const std::wstring& key) { return std::clamp(read(key.c_str(), 0), 0, 100) / 100.0; };
        bands.brightening.values[size_t(i)] = amount(L"BrightenBand" + std::to_wstring(i + 1));
        bands.darkening.values[size_t(i)] = amount(L"DarkenBand" + std::to_wstring(i + 1));
    }
    // Start follows the loaded amounts, so a first drag step builds on them and not on zeros.
    bands.brightening.start = bands.brightening.values;
    bands.darkening.start = bands.darkening.values;
    bands.autoBrightening = read(L"AutoBrigthening", 0) ? 1 : 0;
    bands.autoDarkening = read(L"AutoDarkening", 0) ? 1 : 0;
    s.bands = bands;
    s.contrast = std::clamp(read(L"Contrast", 0), -50, 50);
    s.fillLight = std::clamp(read(L"FillLight", 0), 0, 100);
    s.warning = read(L"Warning", 0) ? 1 : 0;
    return true;
}

int ReadStoredBandCount(int current) {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kLceKey) != 0) return SnapBandCount(current);
    // The stored four bytes are a signed number.
    return SnapBandCount(int32_t(key.GetDWORD(kBandCountValue, DWORD(current))));
}

void StoreBandCount(int count) {
    RegistryKey key;
    // If the key can't be opened, nothing is stored and the caller isn't told.
    if (key.OpenWriteKey(HKEY_CURRENT_USER, kLceKey) == 0) key.SetDWORD(kBandCountValue, DWORD(SnapBandCount(count)));
}

}  // namespace light_eq
