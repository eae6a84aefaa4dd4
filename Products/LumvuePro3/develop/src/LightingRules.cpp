/*
 * Converts between slider positions and the lighting values behind them, and picks valid modes and
 * band counts from stored or registry numbers. The advanced functions change one side's state and
 * return the curve step the caller has to carry out: build, rescale or bump. The automatic flag
 * links them, since it decides whether a later amplification move rebuilds the curve or only
 * rescales it.
 */
#include "DevelopMode/LightingRules.h"

#include <algorithm>
#include <cmath>

namespace lighting {

namespace {
bool IsMode(int64_t mode) { return mode >= 0 && mode < kModeCount; }
bool IsBandCount(int64_t count) { return count >= 2 && count <= kMostBands; }
}  // namespace

int ResolveMode(int requested, int64_t registryMode) {
    if (IsMode(requested)) return requested;
    return IsMode(registryMode) ? int(registryMode) : kSimpleMode;
}

int ResolveBandCount(int stored, int64_t registryCount) {
    // A valid stored count wins, then a valid registry count, then the default.
    if (IsBandCount(stored)) return stored;
    return IsBandCount(registryCount) ? int(registryCount) : kDefaultBandCount;
}

int BandCountOfEntry(int entry) {
    return entry >= 0 && entry < int(kListedBandCounts.size()) ? kListedBandCounts[size_t(entry)] : kDefaultBandCount;
}

int EntryOfBandCount(int count) {
    const auto at = std::find(kListedBandCounts.begin(), kListedBandCounts.end(), count);
    return at == kListedBandCounts.end() ? -1 : int(at - kListedBandCounts.begin());
}

double AmountOfSlider(int slider) {
    const double s = slider / 100.0;
    // Squaring gives finer control near 0: slider 50 means 0.25, and SliderOfAmount takes the root
    // to get back to 50.
    return s * s;
}

int SliderOfAmount(double amount) {
    // A negative or broken amount from a settings text loads as 0, never as NaN.
    if (!(amount > 0)) return 0;
    return std::clamp(int(std::lround(std::sqrt(amount) * 100)), 0, 100);
}

double ZoneValueOfSlider(int position) { return position / 100.0; }

int SliderOfZoneValue(double value) {
    if (!std::isfinite(value)) return 0;
    const double scaled = value * 100;
    // The tiny push away from zero offsets binary rounding: 0.29 * 100 falls just below 29 and
    // would otherwise truncate to 28.
    return std::clamp(int(std::trunc(scaled + std::copysign(1e-9, scaled))), -100, 100);
}

double AmplificationOfSlider(int position, bool darkening) {
    const double x = position / 100.0;
    if (x <= 1) return x;
    // Both branches start from 1 at position 100. At 150 darkening gives 5 * 0.125 + 1 = 1.625 and
    // the other side 3; SliderOfAmplification inverts each.
    return darkening ? 5 * (x - 1) * (x - 1) * (x - 1) + 1 : (x - 1) * 4 + 1;
}

int SliderOfAmplification(double amplification, bool darkening) {
    if (!(amplification > 0)) return 0;  // NaN and negatives load as 0
    const double a = amplification;
    const double x = a <= 1 ? a : darkening ? std::cbrt((a - 1) / 5) + 1 : (a - 1) / 4 + 1;
    return std::clamp(int(std::floor(x * 100 + 0.5)), 0, 200);
}

CurveStep MoveCompression(AdvancedSide& side, int position) {
    side.compression = position;
    // A curve that was not automatic, or one amplified by 0, starts again at factor 1; otherwise
    // the chosen amplification is kept.
    if (!side.automatic || AmplificationOfSlider(side.amplification, side.darkening) == 0) side.amplification = 100;
    side.automatic = 1;
    return CurveStep::kBuild;
}

CurveStep MoveAmplification(AdvancedSide& side, int position) {
    side.amplification = position;
    return side.automatic ? CurveStep::kBuild : CurveStep::kRescale;
}

CurveStep PickLevel(AdvancedSide& side, int level, bool ctrl) {
    if (ctrl) {
        side.automatic = 0;
        return CurveStep::kBump;
    }
    const double v = std::clamp(level, 0, 255) / 255.0;
    // The compression grows with the level when darkening and shrinks with it otherwise: level 51
    // is 0.2, giving 0.04 or 0.64.
    const double c = side.darkening ? v * v : (1 - v) * (1 - v);
    side.compression = SliderOfCompression(c);
    side.automatic = 1;
    return CurveStep::kBuild;
}

CurveStep AutomaticCompression(AdvancedSide& side, double compression) {
    side.amplification = 100;
    // Without an analysis the suggestion is negative: the compression stays.
    if (compression >= 0) side.compression = SliderOfCompression(compression);
    side.automatic = 1;
    return CurveStep::kBuild;
}

}  // namespace lighting
