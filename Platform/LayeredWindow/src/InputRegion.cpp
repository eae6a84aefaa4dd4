#include "LayeredWindow/InputRegion.h"

namespace layered {

std::vector<RECT> InputRegion(const uint8_t* topRow, ptrdiff_t stride, int width, int height) {
    std::vector<RECT> region;
    // The rectangles still open downwards: those that the previous row ended.
    size_t open = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = topRow + ptrdiff_t(y) * stride;
        std::vector<RECT> runs;
        for (int x = 0; x < width;) {
            if (row[size_t(x) * 4 + 3] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && row[size_t(x) * 4 + 3] != 0) ++x;
            runs.push_back({start, y, x, y + 1});
        }
        // A row with the same runs as the one above grows its rectangles.
        bool same = region.size() - open == runs.size() && !runs.empty();
        for (size_t i = 0; same && i < runs.size(); ++i)
            same = region[open + i].left == runs[i].left && region[open + i].right == runs[i].right &&
                   region[open + i].bottom == y;
        if (same) {
            for (size_t i = 0; i < runs.size(); ++i) region[open + i].bottom = y + 1;
            continue;
        }
        open = region.size();
        region.insert(region.end(), runs.begin(), runs.end());
    }
    return region;
}

}  // namespace layered
