/*
 * Checks the posterize, threshold, solarize and add-noise filters against hand-worked pixels and
 * against a second calculation of the random draws. Row builds an image from (R, G, B) triples and
 * Rgb reads results back in that order, while Steps reduces a lookup table to the places where it
 * changes. The fixture registers the filters before a test body calls Run on one. Noise can be
 * compared exactly because each row's generator starts from the seed and the row number, so the
 * thread count has no influence.
 */
#include "Effects/EffectRandom.h"
#include "Effects/PointEffects.h"
#include "Effects/RegisterArtisticFilters.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace PointEffectsTest_cpp {
namespace {

using namespace testimg;

namespace {

class PointEffects : public ::testing::Test {
protected:
    // Google Test calls this before every test of the fixture, so one process may register the
    // same filters several times.
    void SetUp() override { RegisterArtisticFilters(); }
};

// One row of 24-bit pixels given as (R, G, B).
CDIBPtr Row(const std::vector<std::array<uint8_t, 3>>& rgb) {
    CDIBPtr image = Blank(int(rgb.size()), 1, 24);
    for (size_t x = 0; x < rgb.size(); ++x) {
        // Pixels are stored blue first, hence the swapped indices here and in Rgb.
        uint8_t* p = P24(image, int(x), 0);
        p[0] = rgb[x][2], p[1] = rgb[x][1], p[2] = rgb[x][0];
    }
    return image;
}

std::array<uint8_t, 3> Rgb(const CDIBPtr& image, int x, int y = 0) {
    const uint8_t* p = P24(image, x, y);
    return {p[2], p[1], p[0]};
}

// Steps of a table: (first entry of the step, its value).
std::vector<std::pair<int, int>> Steps(const std::array<uint8_t, 256>& table) {
    std::vector<std::pair<int, int>> steps;
    // Starts at 1 because each entry is compared with the one before it. Entry 0 therefore never
    // shows up as a step and has to be checked separately.
    for (int v = 1; v < 256; ++v)
        if (table[size_t(v)] != table[size_t(v - 1)])
            steps.push_back({v, table[size_t(v)]});
    return steps;
}

}  // namespace

TEST_F(PointEffects, PosterizeTables) {
    using S = std::vector<std::pair<int, int>>;
    // With n levels the first step starts at 256 / n + 1 and the next ones follow 256 / n + 2
    // apart: for 7 that is 37, then 75, 113 and so on. A step's value is its first entry times n /
    // (n - 1), cut to an integer and held at 255: 75 * 7 / 6 gives 87, and 227 * 7 / 6 = 264
    // becomes 255.
    EXPECT_EQ(Steps(PosterizeTable(7)), (S{{37, 43}, {75, 87}, {113, 131}, {151, 176}, {189, 220}, {227, 255}}));
    EXPECT_EQ(Steps(PosterizeTable(2)), (S{{129, 255}}));
    EXPECT_EQ(Steps(PosterizeTable(4)), (S{{65, 86}, {131, 174}, {197, 255}}));
    EXPECT_EQ(PosterizeTable(7)[0], 0);
    // 255 levels: steps of 3 (2, 5, 8, ... 254), not the identity.
    const S many = Steps(PosterizeTable(255));
    // The last step starts at 2 + 3 * 84 = 254, which makes 85 steps.
    ASSERT_EQ(many.size(), 85u);
    for (size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(many[i].first, 2 + 3 * int(i));
    // Level counts are held to 2..255, so 1 and INT_MIN act as 2 and 300 acts as 255.
    EXPECT_EQ(PosterizeTable(1), PosterizeTable(2));
    EXPECT_EQ(PosterizeTable(300), PosterizeTable(255));
    EXPECT_EQ(PosterizeTable(INT_MIN), PosterizeTable(2));

    CPosterize f;
    CPosterizeParams p;
    // Default parameters act as 7 levels. The three channels probe the table on both sides of its
    // first step (36 stays at 0, 37 becomes 43) and at its end.
    CDIBPtr out = f.Run(Row({{36, 37, 255}}), p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(Rgb(out, 0), (std::array<uint8_t, 3>{0, 43, 255}));
}

TEST_F(PointEffects, ThresholdAndSolarizeByBrightness) {
    // Brightness is the integer mean of the channels: 385 / 3 and 386 / 3 both give 128, 388 / 3
    // gives 129. The default threshold lies between them, and a pixel must be strictly above it to
    // turn white.
    CDIBPtr source = Row({{129, 128, 128}, {130, 128, 128}, {130, 130, 128}, {10, 20, 30}, {255, 255, 255}});
    CThreshold threshold;
    CThresholdParams tp;
    CDIBPtr t = threshold.Run(source, tp);
    ASSERT_FALSE(t.IsNull());
    const std::array<uint8_t, 3> black{0, 0, 0}, white{255, 255, 255};
    EXPECT_EQ(Rgb(t, 0), black);
    EXPECT_EQ(Rgb(t, 1), black);
    EXPECT_EQ(Rgb(t, 2), white);
    EXPECT_EQ(Rgb(t, 3), black);
    tp.threshold = -1;  // not held: every pixel is above it
    EXPECT_EQ(Rgb(threshold.Run(source, tp), 3), white);

    struct Case {
        int level, above;
        std::array<uint8_t, 3> expected[5];
    };
    // A pixel is inverted (255 - v per channel) if its mean is strictly above the level when
    // `above` is 1, or strictly below it when 0, so a mean equal to the level is left alone both
    // times. The level is held to 0..255: at 300 with `above` 0, white has mean 255, which is not
    // below 255, and stays white.
    const Case cases[] = {
        // m = 128, 128, 129, 20, 255
        {128, 1, {{129, 128, 128}, {130, 128, 128}, {125, 125, 127}, {10, 20, 30}, {0, 0, 0}}},
        {128, 0, {{129, 128, 128}, {130, 128, 128}, {130, 130, 128}, {245, 235, 225}, {255, 255, 255}}},
        {300, 1, {{129, 128, 128}, {130, 128, 128}, {130, 130, 128}, {10, 20, 30}, {255, 255, 255}}},
        {300, 0, {{126, 127, 127}, {125, 127, 127}, {125, 125, 127}, {245, 235, 225}, {255, 255, 255}}},
        {-5, 1, {{126, 127, 127}, {125, 127, 127}, {125, 125, 127}, {245, 235, 225}, {0, 0, 0}}},
    };
    CSolarize solarize;
    for (const Case& c : cases) {
        CSolarizeParams sp;
        sp.threshold = c.level, sp.value2 = c.above;
        CDIBPtr s = solarize.Run(source, sp);
        ASSERT_FALSE(s.IsNull());
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Rgb(s, x), c.expected[x]) << c.level << ' ' << c.above << ' ' << x;
    }
}

TEST_F(PointEffects, OtherDepthsAreConvertedAndComeBackInTheirFormat) {
    CThreshold threshold;
    CThresholdParams tp;
    for (int bits : {8, 16, 64}) {
        CDIBPtr out = threshold.Run(Noise(9, 3, bits), tp);
        EXPECT_FALSE(out.IsNull()) << bits;
    }
    // A routine given another depth refuses it.
    CDIBPtr grey = Noise(9, 3, 8), result = Blank(9, 3, 8);
    // Run converts other depths first, but the static routine works on the buffers as they are and
    // returns 0 for 8 bits.
    EXPECT_EQ(CThreshold::Threshold(const_cast<BITMAPINFOHEADER*>(H(result)), result->GetBits(), H(grey),
                                    grey->GetBits(), tp),
              0);
}

TEST_F(PointEffects, AddNoiseMatchesAReferenceDrawnRowByRow) {
    // Colour noise with a tint: the draws of every row, worked with the classic divisors.
    CDIBPtr source = Noise(11, 4, 24, 3);
    CAddNoiseParams p;
    // value2 is the noise strength, value3 switches the tint on, and value5 = 0 gives each channel
    // its own noise instead of a shared one.
    p.amount = 1000, p.value2 = 40, p.value3 = 1, p.value5 = 0, p.tint = RGB(200, 0, 9), p.seed = 5;
    CAddNoise f;
    CDIBPtr out = f.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    int noisy = 0;
    for (int row = 0; row < 4; ++row) {
        // A generator per row, seeded with seed + 1000 * row, lets rows be computed in any order
        // or on any thread.
        win::CrtRandomState r(5 + 1000u * uint32_t(row));
        const uint8_t* in = source->GetScanLine(row);
        const uint8_t* o = out->GetScanLine(row);
        for (int x = 0; x < 11; ++x, in += 3, o += 3) {
            // One draw decides whether the pixel gets noise, and a skipped pixel uses up no more
            // than that. Taking further draws here would shift all later pixels of the row.
            if (r.Next() / 32 > 1000) {
                EXPECT_EQ(std::memcmp(in, o, 3), 0);
                continue;
            }
            ++noisy;
            // 409 is 32767 / (2 * 40), so a draw of 0..32767 gives 0..80 and, less 40, noise of
            // -40..40. The order red, green, blue, then the tint in the same order, must match the
            // filter.
            const int nr = r.Next() / 409 - 40, ng = r.Next() / 409 - 40, nb = r.Next() / 409 - 40;
            // The divisors are 32767 / 200, 32767 / 1 and 32767 / 9. A tint channel of 0 counts as
            // 1 to avoid dividing by zero, so green gains 1 only on the highest draw.
            const int tr = r.Next() / 163, tg = r.Next() / 32767, tb = r.Next() / 3640;
            EXPECT_EQ(o[2], std::clamp(in[2] + nr + tr, 0, 255)) << row << ' ' << x;
            EXPECT_EQ(o[1], std::clamp(in[1] + ng + tg, 0, 255)) << row << ' ' << x;
            EXPECT_EQ(o[0], std::clamp(in[0] + nb + tb, 0, 255)) << row << ' ' << x;
        }
    }
    // About 43 of the 44 pixels should get noise; this makes sure the comparison above was not
    // skipped for nearly all of them.
    EXPECT_GT(noisy, 30);
}

TEST_F(PointEffects, AddNoiseShareMonochromeAndNearColour) {
    CDIBPtr grey = Blank(100, 100, 24);
    std::memset(grey->GetBits(), 128, grey->GetImageSize());
    CAddNoise f;
    // Counts the pixels that differ from the flat grey 128. With sameDelta the channels must also
    // stay equal, which holds even after clamping because they start equal.
    auto changed = [&](const CAddNoiseParams& p, bool sameDelta) {
        CDIBPtr out = f.Run(grey, p);
        EXPECT_FALSE(out.IsNull());
        int count = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const uint8_t* o = P24(out, x, y);
                count += o[0] != 128 || o[1] != 128 || o[2] != 128;
                if (sameDelta) {
                    EXPECT_TRUE(o[0] == o[1] && o[1] == o[2]);
                }
            }
        return count;
    };
    CAddNoiseParams p;  // monochrome, intensity 200
    p.amount = 1000;
    // t = draw / 32 spans 0..1023: about 98 % pass; some of them draw 0 noise.
    const int most = changed(p, true);
    EXPECT_GT(most, 9500);
    EXPECT_LT(most, 9900);
    p.amount = 1;
    // Only t = 0 and t = 1 pass, 2 of 1024 values, or about 20 of the 10000 pixels.
    EXPECT_LT(changed(p, true), 60);
    // Far from the reference colour (weight 3 * 3 * 128 above the amount): nothing changes.
    p.amount = 1000, p.value4 = 1, p.reference = RGB(0, 0, 0);
    EXPECT_EQ(changed(p, true), 0);
    // The distance to the reference is now 0, so the share is again that of plain noise.
    p.reference = RGB(128, 128, 128);
    EXPECT_GT(changed(p, true), 9500);
    // Monochrome keeps each channel's own value: the shared delta lands on every channel.
    CDIBPtr colour = Row({{10, 100, 200}, {50, 60, 70}});
    CAddNoiseParams m;
    // A strength of 5 keeps 10..200 clear of 0 and 255. Clamping would change one channel's
    // difference and not the others'.
    m.amount = 1000, m.value2 = 5;
    CDIBPtr out = f.Run(colour, m);
    for (int x = 0; x < 2; ++x) {
        const auto a = Rgb(colour, x), b = Rgb(out, x);
        EXPECT_EQ(b[0] - a[0], b[1] - a[1]);
        EXPECT_EQ(b[1] - a[1], b[2] - a[2]);
    }
}

TEST_F(PointEffects, SameSeedSameImageAtAnyThreadCount) {
    CDIBPtr source = Noise(37, 301, 24, 11);
    auto both = [&](CImageFilter& f, const CFilterParams& p) {
        f.SetMaxThreads(1);
        // The repeated single-thread run shows that a filter object carries no random state from
        // one run to the next.
        CDIBPtr one = f.Run(source, p), again = f.Run(source, p);
        f.SetMaxThreads(15);
        CDIBPtr many = f.Run(source, p);
        EXPECT_TRUE(SameBytes(one, again)) << f.GetTypeId();
        EXPECT_TRUE(SameBytes(one, many)) << f.GetTypeId();
    };
    CSolarize solarize;
    both(solarize, CSolarizeParams{});
    CThreshold threshold;
    both(threshold, CThresholdParams{});
    CPosterize posterize;
    both(posterize, CPosterizeParams{});
    CAddNoise noise;
    CAddNoiseParams np;
    np.amount = 700, np.value5 = 0, np.value3 = 1, np.tint = RGB(30, 40, 50);
    both(noise, np);
    CAddNoiseParams other = np;
    other.seed = 98;
    noise.SetMaxThreads(15);
    // Without this, a filter that ignored its seed would pass the comparisons above.
    EXPECT_FALSE(SameBytes(noise.Run(source, np), noise.Run(source, other)));
}

TEST_F(PointEffects, ExtremeFieldValuesGiveAnImage) {
    CDIBPtr source = Noise(13, 7, 24, 2);
    const int values[] = {INT_MIN, -1000000, -1, 0, 1, 255, 256, 32767, 32768, 1000000, INT_MAX};
    for (int v : values) {
        CSolarizeParams s;
        s.threshold = v, s.value2 = v;
        CThresholdParams t;
        t.threshold = v;
        CPosterizeParams q;
        q.levels = v;
        CAddNoiseParams n;
        n.amount = n.value2 = n.value3 = n.value4 = n.value5 = n.seed = v;
        n.tint = n.reference = COLORREF(v);
        CSolarize a;
        CThreshold b;
        CPosterize c;
        CAddNoise d;
        EXPECT_FALSE(a.Run(source, s).IsNull()) << v;
        EXPECT_FALSE(b.Run(source, t).IsNull()) << v;
        EXPECT_FALSE(c.Run(source, q).IsNull()) << v;
        EXPECT_FALSE(d.Run(source, n).IsNull()) << v;
    }
    // RandomUpTo divides the draw by 32767 / limit. For a limit of 100000 that quotient is 0 and
    // is raised to 1, so the result can be as large as the draw itself.
    EXPECT_EQ(RandomUpTo(32767, 100000), 32767);  // the divisor stays 1
    EXPECT_EQ(RandomUpTo(32767, 0), 1);
    // The limit 2 itself is reached only by the draws 32766 and 32767.
    EXPECT_EQ(RandomUpTo(32765, 2), 1);  // 32765 / 16383
}

}  // namespace
}  // namespace PointEffectsTest_cpp
