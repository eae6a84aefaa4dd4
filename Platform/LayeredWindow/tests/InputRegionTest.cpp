#include "LayeredWindow/InputRegion.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace InputRegionTest_cpp {
namespace {
namespace {

// BGRA rows from a picture: '.' alpha 0, 'o' alpha 1, '#' alpha 255.
std::vector<uint8_t> Rows(const std::vector<std::string>& picture) {
    std::vector<uint8_t> bits;
    for (const std::string& line : picture)
        for (char c : line) bits.insert(bits.end(), {9, 9, 9, uint8_t(c == '.' ? 0 : c == 'o' ? 1 : 255)});
    return bits;
}

using Rects = std::vector<std::tuple<int, int, int, int>>;
Rects Of(const std::vector<RECT>& region) {
    Rects rects;
    for (const RECT& r : region) rects.emplace_back(r.left, r.top, r.right, r.bottom);
    return rects;
}

TEST(InputRegion, LeavesOutEveryFullyTransparentPixel) {
    // Transparent corners, a faint pixel that still counts, a hole.
    const std::vector<std::string> picture = {
        "..####..",
        ".######.",
        "########",
        "###..##o",
        "########",
        ".######.",
    };
    const std::vector<uint8_t> bits = Rows(picture);
    const Rects expected = {{2, 0, 6, 1}, {1, 1, 7, 2}, {0, 2, 8, 3}, {0, 3, 3, 4}, {5, 3, 8, 4}, {0, 4, 8, 5}, {1, 5, 7, 6}};
    EXPECT_EQ(Of(layered::InputRegion(bits.data(), 8 * 4, 8, 6)), expected);
    // The same picture kept bottom-up, read from its last memory row with a negative stride.
    std::vector<uint8_t> bottomUp;
    for (int y = 5; y >= 0; --y) bottomUp.insert(bottomUp.end(), bits.begin() + y * 32, bits.begin() + y * 32 + 32);
    EXPECT_EQ(Of(layered::InputRegion(bottomUp.data() + 5 * 32, -32, 8, 6)), expected);
    // Rows alike share their rectangles; an empty picture takes no pointer.
    const std::vector<uint8_t> block = Rows({".##.", ".##.", ".##.", "...."});
    EXPECT_EQ(Of(layered::InputRegion(block.data(), 16, 4, 4)), (Rects{{1, 0, 3, 3}}));
    const std::vector<uint8_t> empty = Rows({"....", "...."});
    EXPECT_TRUE(layered::InputRegion(empty.data(), 16, 4, 2).empty());
}

}  // namespace
}  // namespace
}  // namespace InputRegionTest_cpp
