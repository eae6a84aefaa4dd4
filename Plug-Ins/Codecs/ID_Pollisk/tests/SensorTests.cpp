// The sensor-data request: the visible mosaic, black subtracted, in the word of each site's colour,
// with the record that describes it.
#include <cmath>
#include <string>

#include "DngWriter.h"
#include "RawTestSupport.h"

namespace SensorTests_cpp {
namespace {
namespace {

struct Pattern {
    const char* name;
    uint8_t cell[4];  // CFA colours of (0,0), (0,1), (1,0), (1,1)
};
const Pattern kPatterns[] = {
    {"RGGB", {0, 1, 1, 2}}, {"BGGR", {2, 1, 1, 0}}, {"GRBG", {1, 0, 2, 1}}, {"GBRG", {1, 2, 0, 1}}};

// The word a site's value belongs in: its colour, with 3 for the green on the blue rows.
int WordOf(const Pattern& p, uint32_t x, uint32_t y) {
    const int c = p.cell[(y % 2) * 2 + x % 2];
    const bool blueRow = p.cell[(y % 2) * 2] == 2 || p.cell[(y % 2) * 2 + 1] == 2;
    return c == 1 && blueRow ? 3 : c;
}

class SensorData : public ::testing::TestWithParam<Pattern> {};

TEST_P(SensorData, HoldsTheWrittenValuesLessBlackInTheirWords) {
    const Pattern& p = GetParam();
    TempDir dir;
    SyntheticDngDescription s;
    s.width = 40;
    s.height = 26;
    std::memcpy(s.pattern, p.cell, 4);
    std::vector<uint16_t> samples(size_t(s.width) * s.height);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t(200 + (i * 37) % 3950);  // below black and above white too
    s.samples = &samples;
    ASSERT_TRUE(WriteBayerDng(dir / "mosaic.dng", s));
    DecodeOptions o;
    o.sensor = true;
    const Decoded d = DecodeFile(dir / "mosaic.dng", o);
    ASSERT_EQ(d.open, PI_OK);
    ASSERT_EQ(d.decode, PI_OK);
    ASSERT_EQ(d.width, 40);
    ASSERT_EQ(d.height, 26);
    ASSERT_EQ(d.bpp, 64);
    const int maximum = int(s.white) - s.black;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) {
            const int want = std::clamp(int(samples[y * s.width + x]) - s.black, 0, maximum);
            const int word = WordOf(p, x, y);
            for (int w = 0; w < 4; ++w)
                ASSERT_EQ(d.words[(size_t(y) * s.width + x) * 4 + size_t(w)], w == word ? want : 0)
                    << x << "," << y << " word " << w;
        }
    ASSERT_TRUE(d.hasExtra);
    const IDP_ExtraInfo& e = d.extra;
    EXPECT_EQ(e.values[2], 3);        // colours
    EXPECT_EQ(e.values[3], maximum);  // white minus black
    EXPECT_EQ(e.values[4], 1);        // the mosaic flag
    EXPECT_EQ(e.values[5], 1);
    EXPECT_EQ(e.levels[0], s.black);
    EXPECT_EQ(e.levels[1], int32_t(s.white));
    // The pattern word gives every site its colour (greens as 1 or 3).
    const auto filters = uint32_t(e.cameraValue);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            const int c = int(filters >> ((((y << 1) & 14) | (x & 1)) << 1) & 3);
            EXPECT_EQ(c == 3 ? 1 : c, p.cell[(y % 2) * 2 + x % 2]) << x << "," << y;
        }
    // The file's colour matrix (XYZ to camera) and LibRaw's camera to sRGB, the identity for a
    // camera that sees sRGB.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(e.matrix[r][c], s.matrix[r * 3 + c], 1e-4) << r << "," << c;
            EXPECT_NEAR(e.runs[r][c], r == c ? 1.0 : 0.0, 2e-3) << r << "," << c;
        }
    EXPECT_EQ(e.orientationAngle, 0);
    EXPECT_EQ(e.verticalFlip, 0);
}

INSTANTIATE_TEST_SUITE_P(Raw, SensorData, ::testing::ValuesIn(kPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

// The mosaic lies as the sensor does; the record says how to turn it. Developed pictures are upright.
TEST(SensorDataOrientation, TravelsInTheRecord) {
    const struct {
        uint16_t orientation;
        int32_t angle, flip;
    } cases[] = {{1, 0, 0}, {6, 90, 0}, {3, 180, 0}, {8, 270, 0}, {4, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        TempDir dir;
        SyntheticDngDescription s;
        s.width = 48;
        s.height = 32;
        s.orientation = c.orientation;
        ASSERT_TRUE(WriteBayerDng(dir / "turned.dng", s));
        DecodeOptions o;
        o.sensor = true;
        const Decoded d = DecodeFile(dir / "turned.dng", o);
        ASSERT_EQ(d.decode, PI_OK);
        EXPECT_EQ(d.width, 48);
        EXPECT_EQ(d.height, 32);
        EXPECT_EQ(d.extra.orientationAngle, c.angle);
        EXPECT_EQ(d.extra.verticalFlip, c.flip);
        const Decoded developed = DecodeFile(dir / "turned.dng", DecodeOptions{0, 0, true});
        ASSERT_EQ(developed.decode, PI_OK);
        EXPECT_EQ(developed.extra.values[4], 0);
        EXPECT_EQ(developed.extra.orientationAngle, 0);
    }
}

// A developed picture keeps mosaic flag 0 whatever its black level, so it is never demosaiced again.
TEST(SensorDataOrientation, DevelopedPicturesAreNoMosaic) {
    TempDir dir;
    ASSERT_TRUE(WriteBayerDng(dir / "scene.dng"));
    const Decoded d = DecodeFile(dir / "scene.dng", DecodeOptions{0, 0, true});
    ASSERT_EQ(d.decode, PI_OK);
    EXPECT_EQ(d.extra.values[4], 0);
    EXPECT_EQ(d.extra.levels[0], 256);
}

}  // namespace
}  // namespace
}  // namespace SensorTests_cpp
