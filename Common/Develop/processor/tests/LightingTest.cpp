// Lighting: the light equaliser's point count, the local histograms and a lit standard run;
// progress over the whole range.
#include "DevelopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace LightingTest_cpp {
namespace {

using namespace devtest;

namespace {

// Runs the lighting code on small generated pictures and checks curves, histogram counts,
// brightness and progress reports. Every test sets a run state on a fresh processor before it asks
// for anything, and the histogram test also runs the preprocessing first. Ramp24 supplies the
// varied input: red grows with x, green with y and blue stays at 90, and both sides must be at
// least 2 because it divides by the side less one. The last test records the progress calls
// through ProgressLog and then cancels through the same callback.
CDIBPtr Ramp24(int width, int height) {
    return Image24(width, height, [&](int x, int y, uint8_t* rgb) {
        rgb[0] = uint8_t(x * 255 / (width - 1)), rgb[1] = uint8_t(y * 255 / (height - 1)), rgb[2] = 90;
    });
}

TEST(DevelopLighting, EqualiserPointCountOutsideOneToSixteenIsSafe) {
    for (int count : {0, 1, 16, 17, -5}) {
        SCOPED_TRACE(count);
        CDevelopProcessor proc;
        proc.SetRunState(CDevelopRunState());
        CDevelopParams p;
        p.lightingActive = 1, p.lightingMode = 1, p.storedCurves = 0, p.numEQPoints = count;
        // The first and the last slot are filled whatever the count says, so the arrays hold
        // settings even when the count is 0 or negative.
        p.brighteningEQPoints[0] = 0.8;
        p.darkeningEQPoints[15] = 0.4;
        ASSERT_EQ(proc.CreateLightingCurves(Ramp24(8, 8), p), 1);
        std::vector<double> brightening(256), darkening(256);
        proc.LightCurve().GetBrighteningCurve(brightening.data());
        proc.LightCurve().GetDarkeningCurve(darkening.data());
        for (int i = 0; i < 256; ++i) {
            EXPECT_TRUE(std::isfinite(brightening[size_t(i)])) << i;
            EXPECT_TRUE(std::isfinite(darkening[size_t(i)])) << i;
        }
        // The first point must lift the dark end for every count, so an out-of-range count may not
        // simply switch the curve off.
        EXPECT_GT(brightening[0], 1.0);
    }
}

TEST(DevelopLighting, LocalHistogramsCountEveryPixel) {
    CDevelopProcessor proc;
    proc.SetRunState(CDevelopRunState());
    CDIBPtr grey = Image24(20, 10, [](int, int, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 77; });
    CDevelopParams p;
    ASSERT_EQ(proc.PerformLCEPreprocessing(grey, p, 0), 1);
    ASSERT_EQ(proc.CreateLocalHistograms(grey, p), 1);
    const int32_t *black = nullptr, *white = nullptr;
    ASSERT_EQ(proc.GetLocalHistograms(&black, &white), 1);
    int64_t blackTotal = 0, whiteTotal = 0, blackAt77 = 0, whiteAt77 = 0;
    for (int level = 0; level < 256; ++level)
        for (int v = 0; v < 256; ++v) {
            blackTotal += black[level * 256 + v];
            whiteTotal += white[level * 256 + v];
            // Summing over all levels keeps the check independent of the local level a pixel was
            // filed under.
            if (v == 77) blackAt77 += black[level * 256 + v], whiteAt77 += white[level * 256 + v];
        }
    // Each of the 20 x 10 pixels is counted three times, 600 in all.
    EXPECT_EQ(blackTotal, 3 * 200);
    EXPECT_EQ(whiteTotal, 3 * 200);
    EXPECT_EQ(blackAt77, 3 * 200);
    EXPECT_EQ(whiteAt77, 3 * 200);
    // A second call keeps the counts, even for another image.
    EXPECT_EQ(proc.CreateLocalHistograms(Ramp24(20, 10), p), 1);
    // This reads through the pointer fetched before the second call, so the tables must also stay
    // where they were. The neighbouring levels are included to allow a local level that is off by
    // one.
    EXPECT_EQ(black[77 * 256 + 77] + black[76 * 256 + 77] + black[78 * 256 + 77] > 0, true);
}

TEST(DevelopLighting, LitStandardRunBrightensShadows) {
    CDevelopProcessor proc;
    proc.SetRunState(CDevelopRunState());
    CDIBPtr source = Ramp24(64, 48);
    CDevelopParams p;
    p.lightingActive = 1, p.lightingMode = 0, p.storedCurves = 0, p.shadows = 0.8;
    CDIBPtr out = proc.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(proc.GetStatus(), 1);
    ASSERT_EQ(out->GetWidth(), 64);
    int64_t before = 0, after = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 16; ++x) before += Bgr(source, x, y)[1], after += Bgr(out, x, y)[1];
    EXPECT_GT(after, before);
}

struct ProgressLog {
    std::vector<int> values;
    static int Record(void* data, int done, int total) {
        // Stores whole percentages; a total of 0 is taken as 1 to avoid dividing by zero.
        static_cast<ProgressLog*>(data)->values.push_back(done * 100 / std::max(total, 1));
        return 1;
    }
};

TEST(DevelopProgress, HighQualityDemosaicingCoversTheRange) {
    CDevelopProcessor proc;
    CDevelopRunState r = RawState(4095);
    r.rawData.values[4] = 1;
    proc.SetRunState(r);
    CDIBPtr mosaic = Image64(32, 24, [](int x, int y, uint16_t* w) {
        w[0] = w[1] = w[2] = w[3] = 0;
        // Red and first green alternate on even rows, second green and blue on odd ones, so (1, 1)
        // puts 540 in the blue word.
        const int colour[2][2] = {{0, 1}, {3, 2}};
        w[colour[y & 1][x & 1]] = uint16_t(500 + 40 * x);
    });
    CDevelopParams p;
    ProgressLog log;
    p.progressFunc = &ProgressLog::Record;
    p.progressData = &log;
    p.progressStart = 0.2, p.progressEnd = 0.6;
    ASSERT_FALSE(proc.ApplyHighQualityDemosaiking(mosaic->GetRect(), mosaic, p, 1).IsNull());
    ASSERT_FALSE(log.values.empty());
    EXPECT_GE(*std::min_element(log.values.begin(), log.values.end()), 20);
    // The start is only a lower bound, but the last report must reach the end exactly: 0.6 of the
    // range is 60.
    EXPECT_EQ(*std::max_element(log.values.begin(), log.values.end()), 60);
    EXPECT_TRUE(std::is_sorted(log.values.begin(), log.values.end()));
    // A cancel gives no image.
    p.progressFunc = [](void*, int, int) { return 0; };
    EXPECT_TRUE(proc.ApplyHighQualityDemosaiking(mosaic->GetRect(), mosaic, p, 1).IsNull());
}

}  // namespace
}  // namespace
}  // namespace LightingTest_cpp
