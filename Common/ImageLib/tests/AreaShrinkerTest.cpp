/*
 * Feeds small hand-made rows to CAreaShrinker and RowSharpener and compares the bytes that come
 * out with integer sums written out in the tests. Both take one source row per call and return 1
 * when that call filled the output row and 0 when it did not, so the tests check return values as
 * well as pixels. A CAreaShrinker goes through Init and a Setup that returns 0 before it is given
 * rows.
 */
#include "ImageLib/AreaShrinker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace AreaShrinkerTest_cpp {
namespace {
namespace {

RGBQUAD g_grey[256];
// The constructor runs during static initialisation, so the ramp is filled before a test hands it
// to Setup.
struct GreyInit {
    GreyInit() {
        for (int i = 0; i < 256; ++i)
            g_grey[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    }
} g_init;

TEST(AreaShrinker, ThreeRowsToOne) {
    CAreaShrinker s;
    s.Init();
    ASSERT_EQ(s.Setup(1, 3, 1, 1, 8, 1, g_grey, 0), 0);
    const uint8_t rows[3] = {100, 200, 50};
    uint8_t out = 0;
    EXPECT_EQ(s.PushRow(&rows[0], &out), 0);
    EXPECT_EQ(s.PushRow(&rows[1], &out), 1);
    // The weights 1365 and 683 add up to 2048, about two thirds and one third: 273100 / 2048 gives
    // 133.
    EXPECT_EQ(out, (1365 * 100 + 683 * 200) / 2048);
    EXPECT_EQ(s.PushRow(&rows[2], &out), 0);  // row 2 does not contribute
    s.Release();
}

TEST(AreaShrinker, EqualWidthKeepsRowsAndFirstRowIsHalfSpan) {
    CAreaShrinker s;
    s.Init();
    ASSERT_EQ(s.Setup(3, 4, 3, 2, 24, 0, nullptr, 0), 0);
    std::vector<uint8_t> rows[4];
    for (int r = 0; r < 4; ++r)
        rows[r].assign(12, uint8_t(40 * (r + 1)));
    uint8_t out[12] = {};
    int made = 0;
    for (int r = 0; r < 4; ++r)
        if (s.PushRow(rows[r].data(), out)) {
            // The second output averages rows 1 and 2, with 2048 added for rounding: 411648 >> 12
            // gives 100.
            if (made == 0)
                EXPECT_EQ(out[0], 40);  // row 0 alone, divided by 2048
            else
                EXPECT_EQ(out[0], (2048 + 2048 * 80 + 2048 * 120) >> 12);
            ++made;
        }
    EXPECT_EQ(made, 2);
}

TEST(AreaShrinker, OneBitGreyReducesBetweenThePaletteGreens) {
    const RGBQUAD bw[2] = {{10, 10, 10, 0}, {250, 250, 250, 0}};
    CAreaShrinker s;
    s.Init();
    ASSERT_EQ(s.Setup(16, 2, 4, 1, 1, 1, bw, 0), 0);
    EXPECT_EQ(s.OutputBits(), 8);
    const uint8_t row[2] = {0xAA, 0xAA};  // alternating pixels
    uint8_t out[4] = {};
    s.PushRow(row, out);
    s.PushRow(row, out);
    for (uint8_t v : out) {
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 250);
    }
}

TEST(AreaShrinker, WideRowsNeverReadPastTheirEnd) {
    for (int width : {4097, 5000, 6007, 9999}) {
        CAreaShrinker s;
        s.Init();
        ASSERT_EQ(s.Setup(width, 1, width - 3, 1, 24, 0, nullptr, 1), 0);
        // The buffer is 12 bytes longer than a result row of 3 * (width - 3) bytes, and those 12
        // must still be 0 afterwards.
        std::vector<uint8_t> row(size_t(width) * 3, 128), out(size_t(width) * 3 + 3, 0);
        int made = s.PushRow(row.data(), out.data()) + s.PushRow(row.data(), out.data());
        EXPECT_GE(made, 1);  // ASan watches the row ends
        // A flat row stays flat, and nothing is written past the narrower output row.
        const size_t outBytes = size_t(width - 3) * 3;
        EXPECT_EQ(std::count(out.begin(), out.begin() + ptrdiff_t(outBytes), 128), ptrdiff_t(outBytes)) << width;
        EXPECT_EQ(std::count(out.begin() + ptrdiff_t(outBytes), out.end(), 0), ptrdiff_t(out.size() - outBytes))
            << width;
    }
    CAreaShrinker bad;
    bad.Init();
    EXPECT_EQ(bad.Setup(4, 4, 8, 4, 24, 0, nullptr, 0), -1);  // it only shrinks
}

TEST(RowSharpener, PushesAndFlush) {
    RowSharpener s;
    ASSERT_TRUE(s.Setup(3, 3, 8));
    const uint8_t r0[4] = {10, 10, 10}, r1[4] = {10, 100, 10}, r2[4] = {10, 10, 10};
    uint8_t out[4] = {};
    EXPECT_EQ(s.Push(r0, out), 0);
    EXPECT_EQ(s.Push(r1, out), 1);
    EXPECT_EQ(out[1], 10);  // the first row unchanged
    EXPECT_EQ(s.Push(r2, out), 1);
    // The weights 28, four times -2 and four times -1 add up to 16, so flat areas keep their
    // value; here 2687 >> 4 gives 167.
    EXPECT_EQ(out[1], (28 * 100 - 2 * 40 - 40 + 7) >> 4);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(s.Push(nullptr, out), 1);  // flush: the last row
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(s.Push(r2, out), 0);
}

}  // namespace
}  // namespace
}  // namespace AreaShrinkerTest_cpp
