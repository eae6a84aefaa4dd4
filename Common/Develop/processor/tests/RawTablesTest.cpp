// The RAW processing state's tables and the RAW tuning stage on small generated sensor data.
#include "DevelopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <omp.h>

namespace RawTablesTest_cpp {
namespace {

using namespace devtest;

namespace {

using State = CDevelopProcessor::CRAWProcessingState;

// Checks the tables behind the RAW tuning stage, then the stage itself, on sensor data small
// enough to work out by hand. The table tests fill a processing state or a plain array directly
// and compare single entries with the formula written out in the test. The tuning tests set a run
// state on a processor, pass it a generated image and compare output words with the input. The
// last two hold the stage to the same result for any thread count tried and for a histogram-only
// request.
TEST(DevelopRawTables, AsShotWhiteBalanceCopiesTheFirstGreenToTheSecond) {
    CDevelopRunState r = RawState(4095);
    // The second green's own 7.0 is unlike the other three, so it would show if it were used in
    // place of the first green's 1.0.
    const double asShot[4] = {2.0, 1.0, 1.5, 7.0};
    std::copy(asShot, asShot + 4, r.asShotMultipliers);
    State state;
    CDevelopParams p;  // white balance as shot
    state.CreateColorLUT(p, r, 65535);
    EXPECT_EQ(state.wbMultipliers[0], 2.0);
    // Worked out, 1000 * 65535 / 4095 * 1.5 is about 24005.49, and adding 0.5 before truncating
    // gives 24005.
    EXPECT_EQ(state.wbMultipliers[3], state.wbMultipliers[1]);
    // Range scaling and the multiplier: 1000 of 4095 with multiplier 1.5.
    EXPECT_EQ(state.channelLUT[2][1000], int(1000 * 65535.0 / 4095 * 1.5 + 0.5));
    // Values above the sensor maximum count as the maximum; the table is clamped to maxOut.
    EXPECT_EQ(state.channelLUT[1][5000], 65535);
    // With multiplier 2 the sensor maximum would come to 131070, twice what a 16-bit word holds.
    EXPECT_EQ(state.channelLUT[0][4095], 65535);
}

TEST(DevelopRawTables, HighlightRecoveryZeroSkipsTheNormalisation) {
    // A maximum of 65535 makes the range scaling 1, so a table entry differs from its index only
    // by what the settings do.
    CDevelopRunState r = RawState(65535);
    State state;
    CDevelopParams p;
    p.exposureActive = 1;
    p.exposure = 0;
    state.CreateColorLUT(p, r, 65535);
    EXPECT_EQ(state.channelLUT[0][30000], 30000);
    EXPECT_TRUE(state.highlightLUT.empty());
    p.highlightRecovery = 0.5;
    // The same state is filled a second time, so the call has to rebuild the channel table as well
    // as add the highlight table.
    state.CreateColorLUT(p, r, 65535);
    // The blend of the top value, as a share of the range, is the factor applied to every channel
    // entry.
    const double norm = state.LogBlend(65535, 0.5) / 65535;
    EXPECT_LT(norm, 1.0);
    EXPECT_EQ(state.channelLUT[0][30000], int(30000 * norm + 0.5));
    ASSERT_EQ(state.highlightLUT.size(), 65536u);
    EXPECT_EQ(state.highlightLUT[0], 0);
}

TEST(DevelopRawTables, ContrastCurveFactor) {
    for (int contrast : {-50, 50}) {
        SCOPED_TRACE(contrast);
        CDevelopRunState r = RawState(4095);
        CDevelopParams p;
        p.exposureActive = 1;
        p.contrast = contrast;
        p.contrastAsShot = 0;
        State state;
        ASSERT_TRUE(state.CreateLUT(p, r, nullptr, nullptr, 65536, 65535));
        ASSERT_EQ(state.contrastLUT.size(), 65536u);
        // Positive contrast weighs the curve by contrast / 100, negative contrast by half of that.
        const double k = contrast == -50 ? -0.25 : 0.5;
        // The single-precision value is kept on purpose: the results are truncated to integers and
        // compared exactly, so a more precise pi could move an entry by one.
        const double pi = double(3.1415927f);
        for (int i : {0, 16384, 32768, 50000}) {
            const int expected =
                std::clamp(int(i + ((std::sin((i - 32768) * pi / 65535) + 1) * 32768 - i) * k), 0, 65535);
            EXPECT_EQ(state.contrastLUT[size_t(i)], expected) << i;
        }
        // Darks darken and lights lighten with positive contrast; the reverse with negative.
        EXPECT_EQ(state.contrastLUT[16384] < 16384, contrast > 0);
    }
}

TEST(DevelopRawTables, ToneCurveTables) {
    // Filling with -1 makes an entry that was never written stand out, since no curve value is
    // negative.
    std::vector<int> table(3 * ToneCurvesLUT::kPlane, -1);
    const double x2[2] = {0, 1}, y2[2] = {0, 1};
    const ToneCurvesLUT::Curve identity{2, x2, y2, 1.0};
    // The first curve is the master, followed by red, green and blue, then the number of levels
    // and the composite-only switch.
    ASSERT_TRUE(ToneCurvesLUT::Setup(table.data(), identity, identity, identity, identity, 65536, 0));
    for (int plane = 0; plane < 3; ++plane)
        for (int i : {0, 1, 255, 32768, 65535}) EXPECT_EQ(table[size_t(plane * 65536 + i)], i);
    // A gamma of 2 on the red curve lifts the red plane only.
    ToneCurvesLUT::Curve gamma = identity;
    gamma.gamma = 2.0;
    ASSERT_TRUE(ToneCurvesLUT::Setup(table.data(), identity, gamma, identity, identity, 256, 0));
    // At level 64 of 256 this is 255 * sqrt(0.251) + 0.5, truncated to 128, against 64 for the
    // untouched planes.
    EXPECT_EQ(table[64], int(255 * std::sqrt(64 / 255.0) + 0.5));
    // The green plane still starts at 65536 although only 256 levels are filled: the plane spacing
    // does not follow the level count.
    EXPECT_EQ(table[65536 + 64], 64);
    // 257 points are more than the curve builder takes.
    std::vector<double> xs(257), ys(257);
    // The points rise evenly from 0 to 1, so their number is the only reason for a refusal. A
    // curve holds pointers, so both vectors must live until Setup returns.
    for (int i = 0; i < 257; ++i) xs[size_t(i)] = ys[size_t(i)] = i / 256.0;
    const ToneCurvesLUT::Curve tooMany{257, xs.data(), ys.data(), 1.0};
    EXPECT_FALSE(ToneCurvesLUT::Setup(table.data(), identity, tooMany, identity, identity, 256, 0));
    // Composite only (a greyscale picture): the colour curves are ignored, the master's bend shows.
    const double x3[3] = {0, 0.5, 1}, y3[3] = {0, 0.75, 1};
    const ToneCurvesLUT::Curve lifted{3, x3, y3, 1.0};
    ASSERT_TRUE(ToneCurvesLUT::Setup(table.data(), lifted, gamma, identity, identity, 256, 1));
    // The middle point asks for 0.75 * 255 = 191.25; the tolerance leaves room for how the curve
    // between points is built and rounded.
    EXPECT_NEAR(table[128], 191, 2);
    EXPECT_EQ(table[65536 + 128], table[128]);
}

TEST(DevelopRawTables, UserWhiteBalanceMultipliersStayInRange) {
    CDevelopRunState r = RawState(4095);
    // A camera that sees red weakly and blue strongly (XYZ to camera, rows R, G, B).
    const double matrix[3][3] = {{0.2, 0.1, 0.0}, {0.3, 0.9, 0.1}, {0.0, 0.3, 2.0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r.rawData.matrix[i][k] = matrix[i][k];
    for (int temperature : {2000, 5000, 12000})
        for (int strength : {0, 50, 100}) {
            double out[4];
            // The as-shot multipliers are all 1 here, which is what the strength 0 case falls back
            // to for red.
            State::ComputeRawWhiteBalance(out, temperature, 0, strength, r.rawData, r.asShotMultipliers);
            for (int k = 0; k < 4; ++k) {
                EXPECT_GE(out[k], 0.0);
                EXPECT_LE(out[k], 4.0);
            }
            // The second green must follow the first, or the two green sites of a Bayer cell would
            // differ in brightness.
            EXPECT_EQ(out[3], out[1]);
            if (strength == 0) {
                EXPECT_EQ(out[0], 1.0);
            }
        }
}

// A RAW run on already demosaiced sensor values (words red, green, blue, second green).
CDIBPtr Tune(CDevelopProcessor& proc, const CDIBPtr& image, const CDevelopParams& p, int demosaiced = 0) {
    // Covers the whole image with the three closing switches on. Tests that need another rectangle
    // or no output call the processor directly.
    return proc.RAWApplyTuning(image->GetRect(), image, p, demosaiced, 1, 1, 1);
}

TEST(DevelopRawTuning, NeutralSettingsScaleTheChannels) {
    CDevelopProcessor proc;
    proc.SetRunState(RawState(4095));
    CDIBPtr sensor = Image64(7, 5, [](int x, int y, uint16_t* w) {
        // All values stay within 0 to 4095 over the 7 x 5 pixels, so clamping plays no part in the
        // comparison.
        w[0] = uint16_t(100 * x + 10 * y), w[1] = uint16_t(400 + 500 * y), w[2] = uint16_t(4095 - 300 * x), w[3] = 0;
    });
    CDevelopParams neutral;
    CDIBPtr out = Tune(proc, sensor, neutral);
    ASSERT_FALSE(out.IsNull());
    ASSERT_EQ(out->GetBitCount(), 64);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Word64(out, x, y)[c], int(Word64(sensor, x, y)[c] * 65535.0 / 4095 + 0.5)) << x << y << c;
    EXPECT_EQ(Word64(out, 3, 3)[3], 0);
}

TEST(DevelopRawTuning, SaturationMinusHundredGivesGreys) {
    CDevelopProcessor proc;
    // With a scale of 1 the grey can be computed straight from the input words.
    proc.SetRunState(RawState(65535));
    CDIBPtr sensor = Image64(4, 3, [](int x, int y, uint16_t* w) {
        w[0] = uint16_t(60000 - 9000 * x), w[1] = uint16_t(5000 * y), w[2] = uint16_t(20000 + 1000 * x), w[3] = 0;
    });
    CDevelopParams p;
    p.exposureActive = 1;
    p.saturation = -100;
    CDIBPtr out = Tune(proc, sensor, p);
    ASSERT_FALSE(out.IsNull());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint16_t* w = Word64(out, x, y);
            EXPECT_EQ(w[0], w[1]);
            EXPECT_EQ(w[1], w[2]);
            const uint16_t* in = Word64(sensor, x, y);
            // The weights add up to 256, so the shift by 8 divides them out. The first pixel
            // (60000, 0, 20000) gives 5160000 >> 8 = 20156.
            EXPECT_EQ(w[0], (79 * in[0] + 156 * in[1] + 21 * in[2]) >> 8);
        }
}

TEST(DevelopRawTuning, ClippedPixelsShowTheWarningColours) {
    CDevelopProcessor proc;
    proc.SetRunState(RawState(65535));
    proc.SetClippingDisplay(1);
    CDIBPtr sensor = Image64(3, 1, [](int x, int, uint16_t* w) {
        // One pixel clipped at the top, one at the bottom and one between, which must come through
        // unchanged. The first is shown in red and the second in green.
        const uint16_t v[3][3] = {{65535, 65535, 65535}, {0, 0, 0}, {30000, 30000, 30000}};
        for (int c = 0; c < 3; ++c) w[c] = v[x][c];
        w[3] = 0;
    });
    CDIBPtr out = Tune(proc, sensor, CDevelopParams());
    ASSERT_FALSE(out.IsNull());
    const uint16_t* white = Word64(out, 0, 0);
    const uint16_t* black = Word64(out, 1, 0);
    const uint16_t* mid = Word64(out, 2, 0);
    EXPECT_EQ(white[0], 65535);
    EXPECT_EQ(white[1], 0);
    EXPECT_EQ(white[2], 0);
    EXPECT_EQ(black[0], 0);
    EXPECT_EQ(black[1], 65535);
    EXPECT_EQ(black[2], 0);
    EXPECT_EQ(mid[0], 30000);
    EXPECT_EQ(mid[1], 30000);
}

TEST(DevelopRawTuning, BlackPixelWithHighlightRecoveryStaysBlack) {
    CDevelopProcessor proc;
    proc.SetRunState(RawState(4095));
    CDIBPtr sensor = Image64(2, 1, [](int x, int, uint16_t* w) {
        // The black pixel sits beside one at the sensor maximum, so the same run shows that zero
        // stays zero and that recovery does not pull full white down into the midtones.
        w[0] = w[1] = w[2] = uint16_t(x ? 4095 : 0), w[3] = 0;
    });
    CDevelopParams p;
    p.exposureActive = 1;
    p.highlightRecovery = 0.8;
    CDIBPtr out = Tune(proc, sensor, p);
    ASSERT_FALSE(out.IsNull());
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Word64(out, 0, 0)[c], 0);
    EXPECT_GT(Word64(out, 1, 0)[1], 30000);
}

TEST(DevelopRawTuning, RefusesWrongDepthAndRectangles) {
    CDevelopProcessor proc;
    proc.SetRunState(RawState(4095));
    CDIBPtr sensor = Image64(4, 4, [](int, int, uint16_t* w) { w[0] = w[1] = w[2] = w[3] = 100; });
    const CDevelopParams p;
    // The right edge of 5 is past the width of 4.
    EXPECT_TRUE(proc.RAWApplyTuning({0, 0, 5, 4}, sensor, p, 0, 1, 1, 1).IsNull());
    // Left equals right, so the rectangle is empty.
    EXPECT_TRUE(proc.RAWApplyTuning({2, 2, 2, 4}, sensor, p, 0, 1, 1, 1).IsNull());
    EXPECT_TRUE(proc.RAWApplyTuning({0, 0, 2, 2}, GetDIBManager()->CreateDIB(4, 4, 24), p, 0, 1, 1, 1).IsNull());
    CDIBPtr part = proc.RAWApplyTuning({1, 2, 4, 4}, sensor, p, 0, 1, 1, 1);
    ASSERT_FALSE(part.IsNull());
    // Right and bottom are exclusive: 4 - 1 = 3 columns and 4 - 2 = 2 rows.
    EXPECT_EQ(part->GetWidth(), 3);
    EXPECT_EQ(part->GetHeight(), 2);
}

}  // namespace

namespace {

TEST(DevelopRawTuning, OneThreadAndFifteenGiveTheSameImage) {
    CDevelopRunState r = RawState(4095);
    r.preToneHistogram = 1;
    // 61 rows do not divide evenly among 15 threads, so their shares differ in size. The words
    // vary from pixel to pixel, which makes a row handled wrongly visible.
    CDIBPtr sensor = Image64(97, 61, [](int x, int y, uint16_t* w) {
        w[0] = uint16_t((x * 41 + y * 7) % 4096), w[1] = uint16_t((x * y) % 4096), w[2] = uint16_t(4095 - x * 20),
        w[3] = 0;
    });
    CDevelopParams p;
    p.exposureActive = 1, p.exposure = 0.4, p.highlightRecovery = 0.3, p.fillLight = 0.2, p.saturation = 30;
    p.vibrance = 40, p.vibranceAsShot = 0;
    const int saved = omp_get_max_threads();
    CDIBPtr results[2];
    int i = 0;
    for (int threads : {1, 15}) {
        omp_set_num_threads(threads);
        // A new processor for each thread count, so that no tables or histograms carry over from
        // the first run.
        CDevelopProcessor proc;
        proc.SetRunState(r);
        results[i++] = proc.RAWApplyTuning(sensor->GetRect(), sensor, p, 0, 1, 1, 1);
    }
    // The thread count outlives this test, so it is put back before the assertions, which may
    // return early.
    omp_set_num_threads(saved);
    ASSERT_FALSE(results[0].IsNull());
    ASSERT_FALSE(results[1].IsNull());
    // Compares the raw memory. Rows of 97 * 8 = 776 bytes are already a multiple of four, so no
    // row padding comes into it.
    EXPECT_EQ(std::memcmp(results[0]->GetBits(), results[1]->GetBits(), results[0]->GetImageSize()), 0);
}

}  // namespace

namespace {

// A histogram-only request (no output) develops only the pixels its statistics count, every
// second column of every second row here (700 x 600 gives a sampling step of 2): those equal a
// full run's, the others stay black, and the developed histogram counts the full run's values at
// the sampled places. Both tuning stages, with a rectangle that starts on an odd column and row.
TEST(DevelopTuning, HistogramOnlyRequestsDevelopOnlyTheSampledPixels) {
    const RECT rect{1, 1, 700, 600};
    struct Case {
        const char* name;
        bool raw;
    };
    for (const Case& c : {Case{"RAW tuning", true}, Case{"tuning of a developed image", false}}) {
        SCOPED_TRACE(c.name);
        CDevelopRunState r = c.raw ? RawState(4095) : CDevelopRunState{};
        const CDIBPtr source = c.raw ? Image64(700, 600, [](int x, int y, uint16_t* w) {
            w[0] = uint16_t((x * 5 + y) % 4096), w[1] = uint16_t((x * y) % 4096), w[2] = uint16_t(4095 - x * 5), w[3] = 0;
        })
                                     : Image24(700, 600, [](int x, int y, uint8_t* rgb) {
                                           rgb[0] = uint8_t(x), rgb[1] = uint8_t(x * y), rgb[2] = uint8_t(255 - y);
                                       });
        CDevelopParams p;
        p.exposureActive = 1, p.exposure = 0.3, p.saturation = 30, p.contrast = 20;
        const auto run = [&](int histogramOnly) {
            CDevelopProcessor proc;
            // The request is made in two places that must agree: the flag in the run state and,
            // inverted, the output argument of the tuning call. The lambda changes the shared r,
            // so the flag is set anew on every run.
            r.histogramOnly = histogramOnly;
            proc.SetRunState(r);
            CDIBPtr out = c.raw ? proc.RAWApplyTuning(rect, source, p, 0, !histogramOnly, 1, 1)
                                : proc.ApplyTuning(rect, source, p, 0, !histogramOnly);
            return std::make_pair(out, proc.GetDevelopedHistograms());
        };
        const auto [full, unused] = run(0);
        const auto [sampled, histograms] = run(1);
        ASSERT_FALSE(full.IsNull());
        ASSERT_FALSE(sampled.IsNull());
        // RAW output has 16-bit words, so the shift by 8 brings a value such as 25600 to bin 100
        // of 256. The 24-bit output needs no shift.
        const int bytes = full->GetBitCount() / 8, shift = c.raw ? 8 : 0;
        std::vector<int32_t> green(256, 0);
        int differ = 0, notBlack = 0;
        for (int y = 0; y < full->GetHeight(); ++y)
            for (int x = 0; x < full->GetWidth(); ++x) {
                const uint8_t* a = full->GetScanLine(full->MemoryRowOf(y)) + bytes * x;
                const uint8_t* b = sampled->GetScanLine(sampled->MemoryRowOf(y)) + bytes * x;
                // The sampling grid belongs to the source picture, not to the rectangle. As the
                // rectangle starts at (1, 1), the first sampled output pixel is (1, 1), which is
                // source pixel (2, 2).
                if ((x + rect.left) % 2 == 0 && (y + rect.top) % 2 == 0) {
                    differ += std::memcmp(a, b, size_t(bytes)) != 0;
                    // Green is at index 1 in both layouts. The expected counts come from the full
                    // run, so the histogram is checked against pixels that were really put out.
                    green[size_t(c.raw ? reinterpret_cast<const uint16_t*>(a)[1] >> shift : a[1])]++;
                } else {
                    notBlack += std::any_of(b, b + bytes, [](uint8_t v) { return v != 0; });
                }
            }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(notBlack, 0);
        ASSERT_EQ(histograms.GetBinCount(), 256);
        // Every bin must match. The grid has 349 columns and 299 rows inside the rectangle, so the
        // bins add up to 104351.
        EXPECT_EQ(std::vector<int32_t>(histograms.GetGreen(), histograms.GetGreen() + 256), green);
    }
}

}  // namespace
}  // namespace
}  // namespace RawTablesTest_cpp
