/*
 * Checks the median functions for bytes and words against std::nth_element on random data, then on
 * a few small fixed arrays. An even count takes the lower of the two middle values, and the
 * reference and the fixed cases both follow that rule.
 */
#include "Develop/Median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace MedianTest_cpp {
namespace {
namespace {

// Taken by value because nth_element reorders it. Four values give k = 1, the second smallest; `v`
// must not be empty, or size() - 1 wraps around.
template <class T>
T Expected(std::vector<T> v) {
    const size_t k = (v.size() - 1) / 2;
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[k];
}

TEST(Median, NetworksAndSelectionAgreeWithNthElement) {
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        // Narrow ranges give many ties, wide ones few.
        const int range = round % 3 == 0 ? 4 : round % 3 == 1 ? 256 : 65536;
        // The first 500 rounds use nine values so that the Median9 functions get steady coverage;
        // later rounds use 1 to 60.
        const int n = round < 500 ? 9 : 1 + int(random() % 60);
        std::vector<uint16_t> words(static_cast<std::size_t>(n));
        for (auto& w : words)
            w = uint16_t(random() % uint32_t(range));
        std::vector<uint8_t> bytes(words.begin(), words.end());
        for (auto& b : bytes)
            b = uint8_t(b);
        SCOPED_TRACE(testing::Message() << "round " << round << " n " << n);
        const uint8_t eb = Expected(bytes);
        const uint16_t ew = Expected(words);
        if (n == 9) {
            // Copies, because the functions take writable pointers and the general versions below
            // should see the original order.
            auto b9 = bytes;
            auto w9 = words;
            ASSERT_EQ(Median9Bytes(b9.data()), eb);
            ASSERT_EQ(Median9Words(w9.data()), ew);
        }
        ASSERT_EQ(MedianBytes(bytes.data(), n), eb);
        ASSERT_EQ(MedianWords(words.data(), n), ew);
    }
}

TEST(Median, SmallCounts) {
    uint8_t one[] = {7};
    EXPECT_EQ(MedianBytes(one, 1), 7);
    uint8_t two[] = {9, 3};
    EXPECT_EQ(MedianBytes(two, 2), 3);
    uint8_t three[] = {9, 3, 5};
    EXPECT_EQ(MedianBytes(three, 3), 5);
    uint16_t four[] = {4, 1, 3, 2};
    EXPECT_EQ(MedianWords(four, 4), 2);
    uint8_t nine[9] = {6, 6, 6, 6, 6, 6, 6, 6, 6};
    EXPECT_EQ(Median9Bytes(nine), 6);
    EXPECT_EQ(MedianBytes(nullptr, 0), 0);
}

}  // namespace
}  // namespace
}  // namespace MedianTest_cpp
