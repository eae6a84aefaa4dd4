/*
 * Defines the fixed ladder of zoom factors, from 1/17 up through 1:1 to whole multiples, and finds
 * steps on it. The searches rely on factors rising with the index.
 */
#include "Edit/ZoomLevels.h"

#include <algorithm>
#include <cstdint>

namespace {

// Index 0 is 1/17, 15 is 1/2, 17 is 1:1 and 19 is 2:1.
constexpr ZoomLevel MakeLevel(int index) {
    if (index < 16) return {1, 17 - index};
    if (index == 16) return {2, 3};
    if (index == 17) return {1, 1};
    if (index == 18) return {3, 2};
    return {index - 17, 1};
}

// The level's factor against num / den as fractions, so that 2/3 and 1/1 are exact: -1 below, 0
// equal, 1 above.
int Compare(const ZoomLevel& level, int num, int den) {
    // Cross-multiplying keeps the order only for positive denominators; callers check den first.
    const int64_t a = int64_t(level.num) * den, b = int64_t(num) * level.den;
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

ZoomLevel GetZoomLevel(int index) { return MakeLevel(std::clamp(index, 0, kZoomLevelCount - 1)); }

int FindZoomLevel(int num, int den) {
    for (int i = 0; i < kZoomLevelCount; ++i)
        if (MakeLevel(i) == ZoomLevel{num, den}) return i;
    return -1;
}

int ZoomLevelNotAbove(double factor) {
    int found = 0;
    // The small tolerance lets a factor rounded just under a level still match it.
    for (int i = 0; i < kZoomLevelCount; ++i)
        if (MakeLevel(i).Factor() <= factor * (1 + 1e-12)) found = i;
    return found;
}

int ZoomLevelIn(int num, int den) {
    if (num <= 0 || den <= 0) return kActualSizeZoomLevel;
    // Strictly above, so 1/1 and 5/4 both step in to 3/2; past the top the last level stays.
    for (int i = 0; i < kZoomLevelCount; ++i)
        if (Compare(MakeLevel(i), num, den) > 0) return i;
    return kZoomLevelCount - 1;
}

int ZoomLevelOut(int num, int den) {
    if (num <= 0 || den <= 0) return kActualSizeZoomLevel;
    for (int i = kZoomLevelCount - 1; i >= 0; --i)
        if (Compare(MakeLevel(i), num, den) < 0) return i;
    return 0;
}

int FitZoomLevel(int imageWidth, int imageHeight, int clientWidth, int clientHeight, bool enlarge) {
    if (imageWidth <= 0 || imageHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return kActualSizeZoomLevel;
    int found = 0;
    for (int i = 0; i < kZoomLevelCount; ++i) {
        const ZoomLevel level = MakeLevel(i);
        if (!enlarge && i > kActualSizeZoomLevel) break;
        // A 1000 x 500 image in a 600 x 600 window fits at 1/2 but not at 2/3. If nothing fits,
        // level 0 remains.
        if (int64_t(imageWidth) * level.num <= int64_t(clientWidth) * level.den &&
            int64_t(imageHeight) * level.num <= int64_t(clientHeight) * level.den)
            found = i;
    }
    return found;
}
