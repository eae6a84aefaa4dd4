#include "Foundation/Progress.h"

#include <algorithm>

#include "Win/MulDiv.h"

int32_t MapIntoSubRange(int32_t position, int32_t range, int32_t subStart, int32_t subEnd) {
    if (range <= 0) return subStart;
    int32_t pos = std::clamp(position, 0, range);
    int32_t scaled = MulDiv(subEnd - subStart, pos, range);
    return scaled < 0 ? subStart : subStart + scaled;
}

double ProgressFraction(int64_t position, int64_t start, int64_t end) {
    if (end <= start) return position >= end ? 1.0 : 0.0;
    double f = double(position - start) / double(end - start);
    return std::clamp(f, 0.0, 1.0);
}
