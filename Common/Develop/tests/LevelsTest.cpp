#include "Develop/Levels.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace LevelsTest_cpp {
namespace {

using namespace testimg;

namespace {

int Tone(const CDIBPtr& in, const CDIBPtr& out, const ToneLevels& t, int marks = 0) {
    return ApplyToneLevels(H(in), in->GetBits(), &out->GetBitmapInfo()->bmiHeader, out->GetBits(), &t, nullptr,
                           nullptr, marks);
}

CDIBPtr Like(const CDIBPtr& image) { return Blank(image->GetWidth(), image->GetHeight(), image->GetBitCount()); }

TEST(Levels, NeutralRecordsAreTheIdentity) {
    for (auto [w, h] : {std::pair{7, 5}, std::pair{9, 3}}) {
        const CDIBPtr a = Noise(w, h, 24);
        CDIBPtr out = Like(a);
        ASSERT_EQ(Tone(a, out, ToneLevels{}, 1), 1);
        EXPECT_TRUE(SamePixels(out, a));
        const ToneLevels neutral;
        ASSERT_EQ(ApplyChannelLevels(H(a), a->GetBits(), &out->GetBitmapInfo()->bmiHeader, out->GetBits(), &neutral,
                                     &neutral, &neutral, nullptr, nullptr, 1), 1);
        EXPECT_TRUE(SamePixels(out, a));

        const CDIBPtr deep = Noise(w, h, 64);
        CDIBPtr deepOut = Like(deep);
        ToneLevels wide;
        wide.white = 65535;
        ASSERT_EQ(ApplyChannelLevels(H(deep), deep->GetBits(), &deepOut->GetBitmapInfo()->bmiHeader,
                                     deepOut->GetBits(), &wide, &wide, &wide, nullptr, nullptr, 0), 1);
        EXPECT_TRUE(SamePixels(deepOut, deep));  // the fourth word is copied too
        ASSERT_EQ(Tone(deep, deepOut, wide), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(P64(deepOut, x, y)[c], P64(deep, x, y)[c]);
    }
}

TEST(Levels, WorkedExamplesAndClipMarks) {
    EXPECT_NEAR(255 * ExposureCurve500(128.0 / 255, 2), 184.58, 0.01);
    EXPECT_NEAR(ExposureCurve500(0.3, 1), 0.3, 1e-12);
    CDIBPtr a = Blank(3, 1, 24), out = Blank(3, 1, 24);
    P24(a, 0, 0)[0] = P24(a, 0, 0)[1] = P24(a, 0, 0)[2] = 128;
    P24(a, 1, 0)[1] = 250;  // green 250
    P24(a, 2, 0)[0] = 255;  // already at the top: not marked
    ToneLevels t;
    t.exposure = 1;
    ASSERT_EQ(Tone(a, out, t), 1);
    EXPECT_EQ(P24(out, 0, 0)[0], 185);
    EXPECT_EQ(P24(out, 0, 0)[2], 185);

    ToneLevels stretch;
    stretch.white = 250;
    ASSERT_EQ(Tone(a, out, stretch, 1), 1);
    EXPECT_EQ(P24(out, 1, 0)[2], 255);  // pushed from 250 to 255: pure red
    EXPECT_EQ(P24(out, 1, 0)[1], 0);
    EXPECT_EQ(P24(out, 2, 0)[0], 255);  // blue stays 255 and is no mark
    EXPECT_EQ(P24(out, 2, 0)[2], 0);

    ToneLevels dark;
    dark.black = 130;
    ASSERT_EQ(Tone(a, out, dark, 1), 1);
    EXPECT_EQ(P24(out, 0, 0)[1], 255);  // 128 -> 0: pure green
    EXPECT_EQ(P24(out, 0, 0)[0], 0);

    ToneLevels bad;
    bad.black = bad.white = 10;
    EXPECT_EQ(Tone(a, out, bad), 0);
    ToneLevels noGamma;
    noGamma.gamma = 0;
    EXPECT_EQ(Tone(a, out, noGamma), 0);
    CDIBPtr other = Blank(3, 2, 24);
    EXPECT_EQ(Tone(a, other, ToneLevels{}), 0);
}

TEST(Levels, CurveRaisesSaturationBothWays) {
    // A colour and the two greys at its extreme channels: the greys give the table's own spread,
    // which saturation 1.4 (curve 1) or 1.2 (curve -1) widens for the colour.
    CDIBPtr a = Blank(3, 1, 24), out = Blank(3, 1, 24);
    uint8_t* p = P24(a, 0, 0);
    p[0] = 60, p[1] = 100, p[2] = 160;
    for (int c = 0; c < 3; ++c)
        P24(a, 1, 0)[c] = 60, P24(a, 2, 0)[c] = 160;
    for (double curve : {1.0, -1.0}) {
        ToneLevels t;
        t.curve = curve;
        ASSERT_EQ(Tone(a, out, t), 1);
        const uint8_t* q = P24(out, 0, 0);
        const int tableSpread = P24(out, 2, 0)[1] - P24(out, 1, 0)[1];
        const double factor = double(q[2] - q[0]) / tableSpread;
        EXPECT_NEAR(factor, curve > 0 ? 1.4 : 1.2, 0.05) << curve;
        EXPECT_NEAR(P24(out, 1, 0)[0], P24(out, 1, 0)[2], 1);  // greys stay grey
    }
}

TEST(Levels, EightBitPalettesAndTheTableEnd) {
    // An 8-bit image that declares 4 colours but holds index 200: mapped as a level, not read
    // past a 4-entry table.
    const RGBQUAD palette[4] = {{0, 0, 0, 0}, {40, 40, 40, 0}, {80, 80, 80, 0}, {255, 255, 255, 0}};
    CDIBPtr a = GetDIBManager()->CreateDIB(5, 1, 8, 4, palette);
    CDIBPtr out = Blank(5, 1, 8);
    a->GetScanLine(0)[0] = 1, a->GetScanLine(0)[1] = 3, a->GetScanLine(0)[2] = 200;
    ASSERT_EQ(Tone(a, out, ToneLevels{}), 1);
    EXPECT_EQ(out->GetScanLine(0)[0], 40);
    EXPECT_EQ(out->GetScanLine(0)[1], 255);
    EXPECT_EQ(out->GetScanLine(0)[2], 200);
    EXPECT_EQ(out->GetPalette()[77].rgbGreen, 77);  // grey ramp
}

TEST(Levels, ChannelRecordsAndProgress) {
    CDIBPtr a = Blank(2, 1, 24), out = Blank(2, 1, 24);
    P24(a, 0, 0)[2] = 200, P24(a, 0, 0)[1] = 100, P24(a, 0, 0)[0] = 20;
    P24(a, 1, 0)[1] = 5;
    ToneLevels r, g, b;
    r.white = 150;  // red 200 lies above: marked red
    g.black = 50, g.white = 150;
    b.gamma = 2;
    ASSERT_EQ(ApplyChannelLevels(H(a), a->GetBits(), &out->GetBitmapInfo()->bmiHeader, out->GetBits(), &r, &g, &b,
                                 nullptr, nullptr, 0), 1);
    EXPECT_EQ(P24(out, 0, 0)[2], 255);
    EXPECT_EQ(P24(out, 0, 0)[1], 128);  // (100 - 50) / 100 x 255 + 0.5
    EXPECT_EQ(P24(out, 0, 0)[0], 71);   // sqrt(20 / 255) x 255 + 0.5
    ASSERT_EQ(ApplyChannelLevels(H(a), a->GetBits(), &out->GetBitmapInfo()->bmiHeader, out->GetBits(), &r, &g, &b,
                                 nullptr, nullptr, 1), 1);
    EXPECT_EQ(P24(out, 0, 0)[2], 255);
    EXPECT_EQ(P24(out, 0, 0)[0], 0);
    EXPECT_EQ(P24(out, 1, 0)[1], 255);  // green 5 below 50: pure green

    const CDIBPtr big = Noise(9, 3, 24);
    CDIBPtr bigOut = Like(big);
    std::vector<int> seen;
    auto record = [](void* c, int done, int) {
        static_cast<std::vector<int>*>(c)->push_back(done);
        return done < 60 ? 1 : 0;
    };
    EXPECT_EQ(ApplyToneLevels(H(big), big->GetBits(), &bigOut->GetBitmapInfo()->bmiHeader, bigOut->GetBits(),
                              &r, record, &seen, 0), 0);
    EXPECT_EQ(seen, (std::vector<int>{33, 66}));
}

// On the row threads the results are those of one thread, for the table-only rows (no saturation,
// no marks), the per-pixel ones and the channel levels. A record that clips nothing gives no marks,
// so the table-only rows must equal the per-pixel rows that look for marks.
TEST(Levels, RowThreadsAndTheTableOnlyRowsEqualThePerPixelRows) {
    ToneLevels plain, saturated, channel;
    plain.gamma = 1.4;  // 0 stays 0, nothing else reaches 0 or the top
    saturated.curve = 0.5, saturated.black = 10, saturated.contrast = 20;
    channel.black = 30, channel.white = 200, channel.gamma = 0.8;
    for (int bits : {8, 24, 64})
        for (auto [w, h] : {std::pair{301, 257}, std::pair{1, 9}}) {
            SCOPED_TRACE(testing::Message() << bits << " bits " << w << "x" << h);
            const CDIBPtr source = Noise(w, h, bits, 11);
            if (bits == 64)
                plain.white = saturated.white = 65535, channel.white = 52000;
            auto run = [&](int kind, int marks) {
                CDIBPtr out = Like(source);
                BITMAPINFOHEADER* rh = &out->GetBitmapInfo()->bmiHeader;
                const int ok = kind == 2 ? ApplyChannelLevels(H(source), source->GetBits(), rh, out->GetBits(), &channel,
                                                              &channel, &channel, nullptr, nullptr, marks)
                                         : ApplyToneLevels(H(source), source->GetBits(), rh, out->GetBits(),
                                                           kind == 0 ? &plain : &saturated, nullptr, nullptr, marks);
                EXPECT_EQ(ok, 1);
                return out;
            };
            for (int kind = 0; kind < (bits == 8 ? 1 : 3); ++kind)
                for (int marks : {0, 1}) {
                    omp_set_num_threads(1);
                    const CDIBPtr one = run(kind, marks);
                    for (int threads : {2, 5, 15}) {
                        omp_set_num_threads(threads);
                        EXPECT_TRUE(SameBytes(one, run(kind, marks))) << kind << " " << marks << " " << threads;
                    }
                }
            omp_set_num_threads(omp_get_num_procs());
            if (bits != 8) {
                EXPECT_TRUE(SameBytes(run(0, 0), run(0, 1)));
            }
        }
}

// A 64-bit result of more than 32 MiB is written around the cache; every pixel of such a
// picture must still be the levels of its source, computed here from the formula, with the alpha
// word kept.
TEST(Levels, DeepPictureLargerThanTheCacheMapsEveryPixel) {
    const int width = 1001;  // odd, so rows do not start on a common boundary
    const int height = int((size_t(32) << 20) / (size_t(width) * 8) + 7);
    ToneLevels tone;
    tone.black = 20 * 257, tone.white = 230 * 257, tone.gamma = 1.4;
    auto expected = [&](int v) {
        const double f = std::clamp(double(v - tone.black) / (tone.white - tone.black), 0.0, 1.0);
        return int(65535 * std::pow(f, 1 / tone.gamma) + 0.5);
    };
    // Blue, green, red, alpha: the ends, either side of black and white, and values between.
    const uint16_t cases[][4] = {{0, 0, 0, 0},
                                 {65535, 65535, 65535, 65535},
                                 {5139, 5140, 5141, 1},
                                 {59109, 59110, 59111, 40000},
                                 {32768, 1000, 60000, 12345},
                                 {7777, 44444, 22222, 65534}};
    constexpr int kCases = int(std::size(cases));
    CDIBPtr source = Blank(width, height, 64);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(P64(source, x, y), cases[(x + y) % kCases], 8);
    CDIBPtr out = Like(source);
    ASSERT_EQ(Tone(source, out, tone), 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t* in = cases[(x + y) % kCases];
            const uint16_t* got = P64(out, x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(got[c], expected(in[c]), 1) << x << "," << y << " channel " << c;
            ASSERT_EQ(got[3], in[3]) << x << "," << y;
        }
}

}  // namespace
}  // namespace
}  // namespace LevelsTest_cpp
