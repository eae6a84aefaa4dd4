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

double AmountOfSlider(int slider) {
    const double s = slider / 100.0;
    return s * s;
}

int SliderOfAmount(double amount) {
    // A negative or broken amount from a settings text loads as 0, never as NaN.
    if (!(amount > 0)) return 0;
    return std::clamp(int(std::lround(std::sqrt(amount) * 100)), 0, 100);
}

}  // namespace lighting
