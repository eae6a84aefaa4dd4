#include "Foundation/Progress.h"

#include <algorithm>

int32_t MapIntoSubRange(int32_t position, int32_t range, int32_t subStart, int32_t subEnd) {
    if (range <= 0) return subStart;
    int64_t span = int64_t(subEnd) - subStart;
    int64_t pos = std::clamp<int64_t>(position, 0, range);
    // Rounded half away from zero, in 64 bits so no product overflows.
    int64_t num = span * pos;
    int64_t scaled = num >= 0 ? (num + range / 2) / range : -((-num + range / 2) / range);
    return int32_t(subStart + scaled);
}

double ProgressFraction(int64_t position, int64_t start, int64_t end) {
    if (end <= start) return position >= end ? 1.0 : 0.0;
    double f = double(position - start) / double(end - start);
    return std::clamp(f, 0.0, 1.0);
}
