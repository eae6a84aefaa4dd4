/*
 * Runs both colour reducers on rows with known colours and checks the palettes and indices they
 * produce. The cube quantizer derives its palette from the wanted colour count alone and can map
 * rows at once. The median cut quantizer needs its pixels first, through PrescanRow and
 * FinishPrescan, unless SetColorMap supplies a palette. Pixels go in as blue, green, red.
 */
#include "ImageLib/ColorCubeQuantizer.h"
#include "ImageLib/MedianCutQuantizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace QuantizerTest_cpp {
namespace {
namespace {

TEST(ColorCube, LevelTable) {
    struct Case {
        int desired;
        int blue, green, red, colors;
    } cases[] = {
        {240, 5, 8, 6, 240}, {16, 2, 3, 2, 12}, {128, 5, 5, 5, 125}, {256, 6, 7, 6, 252},
        {8, 2, 2, 2, 8},     {27, 3, 3, 3, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desired);
        CColorCubeQuantizer q(c.desired, 0, 4, 24);
        EXPECT_EQ(q.GetLevels(0), c.blue);
        EXPECT_EQ(q.GetLevels(1), c.green);
        EXPECT_EQ(q.GetLevels(2), c.red);
        EXPECT_EQ(q.GetColorCount(), c.colors);
    }
    RGBQUAD map[256];
    CColorCubeQuantizer five(125, 0, 1, 24);
    five.GetColorMap(map);
    // Steps of 255 / 4 = 63.75, rounded to the nearest integer.
    const int levels5[5] = {0, 64, 128, 191, 255};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(map[j].rgbRed, levels5[j]);  // red varies fastest
    // Blue varies slowest, so its second level starts at entry 5 * 5 = 25.
    EXPECT_EQ(map[25].rgbBlue, 64);
}

TEST(ColorCube, MapsPureRedAndPacks555) {
    CColorCubeQuantizer q(240, 0, 1, 24);
    const uint8_t red[3] = {0, 0, 255};
    uint8_t index = 0;
    q.QuantizeRow(red, &index, 0);
    // Red has six levels in the 240-colour cube, and the top one with green and blue at 0 is entry
    // 5.
    EXPECT_EQ(index, 5);
    CColorCubeQuantizer words(65536, 0, 1, 24);
    const uint8_t px[3] = {0x12, 0x34, 0x56};
    uint8_t w[2];
    words.QuantizeRow(px, w, 0);
    // Each channel loses its low three bits: red 10, green 6 and blue 2 pack to 0x2800 | 0xC0 | 2.
    EXPECT_EQ(w[0] | w[1] << 8, 0x28C2);
}

// Too few colours for a cube: no colour map, and rows map to 0 without dividing by zero.
TEST(ColorCube, FewerThanEightColoursAreSafe) {
    for (int desired = 2; desired <= 7; ++desired) {
        for (int mode : {0, 1, 2}) {
            CColorCubeQuantizer q(desired, mode, 4, 24);
            RGBQUAD map[256];
            EXPECT_EQ(q.GetColorMap(map), 0);
            const uint8_t row[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
            // Preset to 7 so that an output the quantizer left alone would fail the check.
            uint8_t out[4] = {7, 7, 7, 7};
            q.QuantizeRow(row, out, 0);
            q.QuantizeRow(row, out, 1);
            for (uint8_t v : out)
                EXPECT_EQ(v, 0);
        }
    }
}

TEST(ColorCube, FloydSteinbergAlternatesDirection) {
    // A mid grey on a 2-level cube: the first pixel fed takes the unmodified value.
    CColorCubeQuantizer q(8, 2, 4, 24);
    const uint8_t grey[12] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    uint8_t row0[4], row1[4];
    q.QuantizeRow(grey, row0, 0);
    q.QuantizeRow(grey, row1, 1);
    EXPECT_EQ(row0[0], 0);  // 100 rounds to level 0 from the left
    // Index 7 is 1 + 2 + 4, the top level in all three channels.
    EXPECT_EQ(row1[3], 7);  // row 1 starts at the right, where row 0's error arrived first
}

TEST(ColorCube, OrderedDitherModes) {
    CColorCubeQuantizer four(65536, 4, 8, 24);
    std::vector<uint8_t> white(24, 255), out(24);
    four.QuantizeRow(white.data(), out.data(), 0);
    for (uint8_t v : out)
        EXPECT_EQ(v, 255);
    std::vector<uint8_t> black(24, 0);
    four.QuantizeRow(black.data(), out.data(), 0);
    // Dither may lift black, but only in the 8-wide steps of a five-bit channel.
    for (uint8_t v : out)
        EXPECT_EQ(v % 8, 0);
    CColorCubeQuantizer three(32878, 3, 8, 24);
    std::vector<uint8_t> words(16);
    three.QuantizeRow(white.data(), words.data(), 0);
    // The dither must not carry white past 31 in a channel, or it would spill into the
    // neighbouring bits.
    EXPECT_EQ(words[0] | words[1] << 8, 0x7FFF);
}

TEST(MedianCut, OneColourGivesOneBox) {
    for (int wanted : {2, 16, 256}) {
        CMedianCutQuantizer q(wanted, false, 4);
        const uint8_t row[12] = {10, 200, 30, 10, 200, 30, 10, 200, 30, 10, 200, 30};
        q.PrescanRow(row);
        // The palette exists only after this call, so it has to come between the last prescanned
        // row and the first lookup.
        q.FinishPrescan();
        RGBQUAD map[256];
        ASSERT_EQ(q.GetColorMap(map), 1);
        // Cells are 8 wide in blue and red and 4 wide in green: 10 falls into 8 to 15 with centre
        // 12, and 200 into 200 to 203 with centre 202.
        EXPECT_EQ(map[0], (RGBQUAD{12, 202, 28, 0}));  // the cell centre
        uint8_t out[4];
        q.QuantizeRow(row, out, 4);
        EXPECT_EQ(out[0], 0);
    }
}

TEST(MedianCut, HistogramCellsSaturate) {
    std::vector<uint8_t> row(3 * 70000, 0);
    CMedianCutQuantizer q(16, false, 70000);
    q.PrescanRow(row.data());
    // A 16-bit count that wrapped would show 70000 - 65536 = 4464.
    EXPECT_EQ(q.HistogramCell(0, 0, 0), 65535);
}

TEST(MedianCut, SplitsDistinctColours) {
    std::vector<uint8_t> row;
    const uint8_t colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 40; ++i)
        row.insert(row.end(), colours[i % 4], colours[i % 4] + 3);
    CMedianCutQuantizer q(4, false, 40);
    q.PrescanRow(row.data());
    q.FinishPrescan();
    EXPECT_EQ(q.GetColorCount(), 4);
    std::vector<uint8_t> out(40);
    q.QuantizeRow(row.data(), out.data(), 40);
    RGBQUAD map[256];
    q.GetColorMap(map);
    for (int i = 0; i < 40; ++i) {
        // The order of the palette entries is not fixed, so colours are compared through the
        // index. The tolerance of 8 covers the distance to a cell centre.
        const RGBQUAD& c = map[out[size_t(i)]];
        EXPECT_NEAR(c.rgbBlue, colours[i % 4][0], 8);
        EXPECT_NEAR(c.rgbGreen, colours[i % 4][1], 8);
        EXPECT_NEAR(c.rgbRed, colours[i % 4][2], 8);
    }
}

TEST(MedianCut, DitheredGreyOnBlackAndWhiteMixesEvenly) {
    const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    CMedianCutQuantizer q(2, true, 64);
    // The given palette takes the place of a prescan.
    q.SetColorMap(bw);
    std::vector<uint8_t> row(64 * 3, 128), out(64);
    int ones = 0;
    for (int y = 0; y < 64; ++y) {
        q.QuantizeRow(row.data(), out.data(), 64);
        for (uint8_t v : out)
            ones += v;
    }
    // Half of the 4096 pixels is 2048, and a deviation of up to 204 is accepted.
    EXPECT_NEAR(ones, 64 * 64 / 2, 64 * 64 / 20);
}

}  // namespace

namespace {

TEST(ColorCube, HalftonePalette) {
    const std::vector<PALETTEENTRY> plain = CreateHalftonePalette(1.0);
    ASSERT_EQ(plain.size(), 240u);
    EXPECT_EQ(plain[239].peRed, 255);
    EXPECT_EQ(plain[239].peBlue, 255);
    const std::vector<PALETTEENTRY> bright = CreateHalftonePalette(2.2);
    // Gamma leaves 0 and 255 where they are, so entry 1, the first red step above black, is the
    // one compared.
    EXPECT_GT(bright[1].peRed, plain[1].peRed);
}

}  // namespace
}  // namespace
}  // namespace QuantizerTest_cpp
