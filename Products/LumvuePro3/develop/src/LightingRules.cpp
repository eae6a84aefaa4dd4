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

int BandLevel(int band, int count) {
    if (count < 2) return 128;  // a single band sits in the middle
    return int(std::lround(band * 255.0 / (count - 1)));
}

double BandWeight(int level, int bandLevel) {
    const double d = double(bandLevel - level);
    return std::exp(-d * d / (2 * 30.0 * 30.0));
}

void EditBands(BandSet& bands, int count, int level, int delta, bool allBands) {
    count = std::clamp(count, 0, kMostBands);
    for (int i = 0; i < count; ++i) {
        const double weight = allBands ? 1.0 : BandWeight(level, BandLevel(i, count));
        bands.values[size_t(i)] = std::clamp(bands.start[size_t(i)] + delta * weight / 100, 0.0, 1.0);
    }
}

double AmountOfSlider(int slider) {
    const double s = slider / 100.0;
    return s * s;
}

int SliderOfAmount(double amount) {
    // A negative or broken amount from a settings text loads as 0, never as NaN.
    if (!(amount > 0)) return 0;
    return std::clamp(int(std::lround(std::sqrt(amount) * 100)), 0, 100);
}

int AmountSliderAtLevel(int level, bool darkening) {
    const double v = std::clamp(level, 0, 255) / 255.0;
    return int(std::lround((darkening ? v : 1 - v) * 100));
}

int BandSliderOf(double value, bool darkening) {
    const int p = int(std::lround(std::clamp(value, 0.0, 1.0) * 100));
    return darkening ? -p : p;
}

double BandOfSlider(int position, bool darkening) { return (darkening ? -position : position) / 100.0; }

}  // namespace lighting
