/*
 * Runs the editor's one-click effects through rules they share and then through tests of their
 * own. The shared tests walk the table of EditorEffectCases and check accepted formats,
 * cancelling, re-entry, extreme values, small pictures and registration by name. The later tests
 * use small pictures whose results can be worked out by hand, mostly with a fresh filter from
 * RunWith. M24 and GetScanLine address stored rows, which run from the bottom, while P24 counts
 * from the top. Rain draws from the calling thread's generator, so a test that needs repeatable
 * streaks seeds it first in the same thread.
 */
#include "EditorEffectsCases.h"

#include "Effects/Clouds.h"
#include "Effects/EffectRandom.h"
#include "Effects/EffectsFilters.h"
#include "Effects/Emboss.h"
#include "Effects/GaussianBlur.h"
#include "Effects/PointEffects.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/FilterRegistry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <thread>

namespace EditorEffectsTest_cpp {
namespace {

using namespace testimg;

namespace {

// Shared between a test and CountAndStop through progressData, so it must outlive the run.
struct Counter {
    int calls = 0;
    int stopAt = 0;
};
int CountAndStop(void* data, int, int) {
    auto* c = static_cast<Counter*>(data);
    // Returning 0 asks the filter to stop. The count is raised before the comparison, so the first
    // call is number 1 and a stopAt of 0 lets the run go to its end.
    return ++c->calls == c->stopAt ? 0 : 1;
}

// The tests fill this by position, so filter, record and source must stay the first three members
// in this order.
struct Reentry {
    CImageFilter* filter = nullptr;
    CFilterParams* record = nullptr;
    CDIBPtr source;
    bool tried = false;
    bool innerEmpty = false;
};
int RunAgain(void* data, int, int) {
    auto* r = static_cast<Reentry*>(data);
    if (!r->tried) {
        // Set before the inner Run, because that run gets the same record and so the same
        // callback; if it did start, the callback would otherwise nest without end.
        r->tried = true;
        r->innerEmpty = r->filter->Run(r->source, *r->record).IsNull();
    }
    // The outer run goes on whatever the inner one gave.
    return 1;
}

bool SameRow(const CDIBPtr& a, int ya, const CDIBPtr& b, int yb) {
    // Compares stored rows by their pixels and leaves out the padding; both pictures are taken to
    // be 24-bit and as wide as the first.
    return std::memcmp(a->GetScanLine(ya), b->GetScanLine(yb), size_t(a->GetWidth()) * 3) == 0;
}

template <class Filter, class Params>
CDIBPtr RunWith(const CDIBPtr& source, const Params& p) {
    // A new filter for each call, so nothing kept from an earlier run can reach the result.
    Filter f;
    return f.Run(source, p);
}

}  // namespace

TEST(EditorEffects, OnlyTwentyFourBitSourcesAndTheirOwnRecord) {
    for (const EditorEffectCase& c : EditorEffectCases()) {
        auto f = c.make();
        auto p = c.record(false, 0);
        // RunBasic is called directly here, so the filter itself has to refuse the format.
        for (int bits : {8, 16, 32, 48, 64})
            EXPECT_TRUE(f->RunBasic(Noise(32, 24, bits), *p).IsNull()) << c.name << ' ' << bits;
        // With the conversion switched off, Run has to refuse 32 bits as well. The setting stays
        // off for the 24-bit run at the end, which needs no conversion.
        p->convertFormat = 0;
        EXPECT_TRUE(f->Run(Noise(32, 24, 32), *p).IsNull()) << c.name;
        EXPECT_TRUE(f->RunBasic(CDIBPtr{}, *p).IsNull()) << c.name;
        // A record of the base type lacks the fields of the effect, so the filter must notice the
        // wrong type and return nothing.
        EXPECT_TRUE(f->RunBasic(Noise(32, 24, 24), CFilterParams{}).IsNull()) << c.name;
        CDIBPtr out = f->Run(Noise(32, 24, 24), *p);
        ASSERT_FALSE(out.IsNull()) << c.name;
        EXPECT_EQ(out->GetBitCount(), 24);
        EXPECT_EQ(out->GetWidth(), 32);
        EXPECT_EQ(out->GetHeight(), 24);
    }
}

TEST(EditorEffects, ACancelEndsTheRunAtItsRowWithNothing) {
    for (const EditorEffectCase& c : EditorEffectCases()) {
        auto f = c.make();
        auto p = c.record(false, 0);
        // The third progress call answers 0. The count must then still be 3, so a filter that goes
        // on reporting after a cancel fails.
        Counter counter{0, 3};
        p->progressFunc = &CountAndStop;
        p->progressData = &counter;
        EXPECT_TRUE(f->Run(Noise(32, 24, 24), *p).IsNull()) << c.name;
        EXPECT_EQ(counter.calls, 3) << c.name;
        // The object runs again afterwards.
        counter = {0, 0};
        EXPECT_FALSE(f->Run(Noise(32, 24, 24), *p).IsNull()) << c.name;
        EXPECT_GE(counter.calls, 24) << c.name;
    }
}

TEST(EditorEffects, ASecondRunWhileOneGoesGivesNothing) {
    for (const EditorEffectCase& c : EditorEffectCases()) {
        auto f = c.make();
        auto p = c.record(false, 0);
        // The callback receives the very filter and record that are running, so its inner Run
        // meets a busy object.
        Reentry again{f.get(), p.get(), Noise(32, 24, 24)};
        p->progressFunc = &RunAgain;
        p->progressData = &again;
        EXPECT_FALSE(f->Run(again.source, *p).IsNull()) << c.name;
        EXPECT_TRUE(again.tried && again.innerEmpty) << c.name;
        // Without the callback this run shows that the filter is free again once the outer run has
        // ended.
        p->progressFunc = nullptr;
        EXPECT_FALSE(f->Run(again.source, *p).IsNull()) << c.name;
    }
}

TEST(EditorEffects, ExtremeFieldValuesGiveAnImage) {
    for (const EditorEffectCase& c : EditorEffectCases())
        for (int v : {INT_MIN, -1000000, -1, 0, 1, 2, 500, 1000, 32768, 1000000, INT_MAX})
            for (auto [w, h] : {std::pair{13, 7}, std::pair{1, 1}, std::pair{2, 300}}) {
                // At 13 x 7 a kernel of 7 just fits, while 1 x 1 and 2 x 300 are left out for
                // effects with a kernel. KernelsLargerThanThePictureGiveNothing covers those.
                if (std::min(w, h) < c.smallestSide)
                    continue;
                auto f = c.make();
                EXPECT_FALSE(f->Run(Noise(w, h, 24), *c.record(true, v)).IsNull()) << c.name << ' ' << v << ' ' << w;
            }
}

TEST(EditorEffects, KernelsLargerThanThePictureGiveNothing) {
    // A width of 2 is below the smallest kernel side of 3 in the table; the height of 300 must not
    // make up for it.
    for (const EditorEffectCase& c : EditorEffectCases())
        if (c.smallestSide > 1) {
            auto f = c.make();
            EXPECT_TRUE(f->Run(Noise(2, 300, 24), *c.record(false, 0)).IsNull()) << c.name;
        }
}

TEST(EditorEffects, RegisteredByClassName) {
    RegisterEffectsFilters();
    for (const EditorEffectCase& c : EditorEffectCases()) {
        // The names in the table must match the registered class names exactly. The 8 rows of the
        // picture leave room for the kernels of 7.
        auto f = CreateFilterByName(c.name.c_str());
        ASSERT_TRUE(f) << c.name;
        EXPECT_FALSE(f->Run(Noise(16, 8, 24), *c.record(false, 0)).IsNull()) << c.name;
    }
}

TEST(EditorEffects, ColorSwapMovesTheKeyHuesOnly) {
    // Pixels in memory order: red of hue 0.96, orange of hue 0.02, cyan, grey.
    CDIBPtr source = Blank(4, 1, 24);
    // The bytes are blue, green, red. Red 255 with blue 61 has hue 1 - 61 / 255 / 6 = 0.96, and
    // red 255 with green 31 has hue 31 / 255 / 6 = 0.02, so the two lie 0.06 apart across the end
    // of the circle.
    const uint8_t bgr[4][3] = {{61, 0, 255}, {0, 31, 255}, {255, 255, 0}, {90, 90, 90}};
    for (int x = 0; x < 4; ++x)
        std::memcpy(P24(source, x, 0), bgr[x], 3);
    auto hueOf = [](const uint8_t* p) {
        // RGBToHSL takes red first, so the bytes are passed in reverse.
        float h, s, l;
        RGBToHSL(p[2], p[1], p[0], &h, &s, &l);
        return h;
    };
    // One setting and, for the pixels above in the same order, whether it must change them. The
    // grey key comes with a lightness of 20, since a turn of the hue can't be seen on a grey.
    struct Row {
        COLORREF key;
        int tolerance, lightness;
        bool changed[4];
    } table[] = {
        {RGB(255, 31, 0), 0, 0, {false, false, false, false}},       // tolerance 0: a copy
        {RGB(255, 31, 0), 100, 0, {true, true, false, false}},       // 0.96 matches 0.02 round the circle
        {RGB(255, 31, 0), 10, 0, {false, true, false, false}},       // too narrow for the wrap
        {RGB(128, 128, 128), 100, 20, {false, false, false, true}},  // a grey key takes the greys only
        {RGB(0, 255, 255), 1000, 0, {true, true, true, false}},      // the widest band, still no grey
    };
    for (const Row& r : table) {
        CColorSwapParams p;
        p.value1 = r.key, p.value4 = r.lightness, p.value5 = r.tolerance;
        CDIBPtr out = RunWith<CColorSwap>(source, p);
        ASSERT_FALSE(out.IsNull());
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(std::memcmp(P24(out, x, 0), bgr[x], 3) != 0, r.changed[x]) << r.tolerance << ' ' << x;
    }
    // The shift of 50 is a quarter of the circle, wrapped: 0.96 becomes 0.21.
    CColorSwapParams p;
    p.value1 = RGB(255, 31, 0), p.value5 = 100;
    CDIBPtr out = RunWith<CColorSwap>(source, p);
    // 0.96 + 0.25 passes the end of the circle and has to come back as 0.21 instead of being cut
    // off at 1.
    EXPECT_NEAR(hueOf(P24(out, 0, 0)), 0.96f + 0.25f - 1.0f, 0.01f);
    EXPECT_NEAR(hueOf(P24(out, 1, 0)), 0.02f + 0.25f, 0.01f);
}

TEST(EditorEffects, MirrorReflectsTheSmallerSide) {
    CDIBPtr source = Noise(32, 24, 24, 5);
    // The positions count in thousandths of the width or height: 500 of 32 columns puts the axis
    // at 16, and 250 of 24 rows puts it at 6. At 16, column 17 shows column 15 and column 31 shows
    // column 1.
    struct Row {
        int position, vertical;
        int (*from)(int);  // source column or row of each output column or row
    } table[] = {
        {500, 1, [](int x) { return x >= 16 ? 32 - x : x; }},  // the axis column stays
        {1000, 1, [](int x) { return x; }},
        {1, 1, [](int x) { return x; }},                      // axis 0 reflects onto itself
        {250, 0, [](int y) { return y <= 6 ? 12 - y : y; }},  // rows at and below the axis
        {-5, 0, [](int y) { return y; }},                     // held to 1: axis row 0
    };
    for (const Row& r : table) {
        CMirrorParams p;
        p.value1 = r.position, p.value2 = r.vertical;
        CDIBPtr out = RunWith<CMirror>(source, p);
        ASSERT_FALSE(out.IsNull());
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                // The function applies to one coordinate and the other passes through unchanged.
                // Rows are stored rows here, so the rows replaced at axis 6 are the lowest of the
                // visible picture.
                const int sx = r.vertical ? r.from(x) : x, sy = r.vertical ? y : r.from(y);
                ASSERT_EQ(std::memcmp(M24(out, x, y), M24(source, sx, sy), 3), 0) << r.position << ' ' << x << ' ' << y;
            }
    }
}

TEST(EditorEffects, SunspotFallsOffAsOneOverTheDistance) {
    // D is the diagonal, sqrt(32 x 32 + 24 x 24) = 40.
    CDIBPtr source = Flat24(32, 24, 10, 20, 30);  // D = 40
    CSunspotParams p;                              // centre (6, 19) in stored rows
    CDIBPtr out = RunWith<CSunspot>(source, p);
    EXPECT_TRUE(M24(out, 6, 19)[0] == 255 && M24(out, 6, 19)[1] == 255 && M24(out, 6, 19)[2] == 255);
    p.value3 = 1;  // R = 4
    out = RunWith<CSunspot>(source, p);
    const struct {
        // The light added at distance 1 is 6 and at distance 2 is 3, and from the radius of 4 on
        // there is none. The centre saturates, as 10 + 245 = 255.
        int x, y, add;
    } table[] = {{6, 19, 245}, {8, 19, 3}, {6, 21, 3}, {7, 19, 6}, {10, 19, 0}, {6, 23, 0}, {0, 0, 0}};
    for (const auto& t : table)
        EXPECT_EQ(M24(out, t.x, t.y)[0], std::min(255, 10 + t.add)) << t.x << ' ' << t.y;
    // A radius of 0 must leave even the centre as it was, so there is no division by the distance
    // to guard against in the result.
    p.value3 = 0;
    EXPECT_TRUE(SameBytes(RunWith<CSunspot>(source, p), source));
}

TEST(EditorEffects, BathroomWindowShiftsInASawTooth) {
    CDIBPtr source = Noise(32, 24, 24, 9);
    for (int rows : {1, 0}) {
        CBathroomWindowParams p;
        p.value1 = 10, p.value2 = rows;  // d = 2 rows or 3 columns
        CDIBPtr out = RunWith<CBathroomWindow>(source, p);
        ASSERT_FALSE(out.IsNull());
        const int d = rows ? 2 : 3, size = rows ? 24 : 32;
        for (int i = 0; i < size; ++i) {
            // For d = 2 the offsets repeat as -2, -1, 0, 1, so row 3 reads row 4 and row 4 reads
            // row 2.
            const int offset = i % (2 * d) - d;
            EXPECT_GE(offset, -d);
            EXPECT_LT(offset, d);
            // A position outside the picture falls back to the row or column itself: row 0 would
            // read -2 and row 23 would read 24, so both keep their own pixels.
            const int from = i + offset >= 0 && i + offset < size ? i + offset : i;
            if (rows) {
                EXPECT_TRUE(SameRow(out, i, source, from)) << i;
            } else {
                for (int y = 0; y < 24; ++y)
                    EXPECT_EQ(std::memcmp(M24(out, i, y), M24(source, from, y), 3), 0) << i;
            }
        }
    }
}

TEST(EditorEffects, WaterReflectsBelowItsLineAndDarkens) {
    CDIBPtr source = Noise(32, 24, 24, 4);
    CWaterParams p;
    // A quarter of 24 rows puts the line at stored row 6. Rows 7 and up are above the water and
    // must be copied.
    p.value1 = 25;  // e = 6
    CDIBPtr out = RunWith<CWater>(source, p);
    ASSERT_FALSE(out.IsNull());
    for (int y = 7; y < 24; ++y)
        EXPECT_TRUE(SameRow(out, y, source, y)) << y;
    // Row 0 reflects row 2 x 6 - 0 = 12 even with the default wave, so its displacement there must
    // be 0. The darkening stops at 0 instead of wrapping round.
    for (int x = 0; x < 3 * 32; ++x)
        EXPECT_EQ(out->GetScanLine(0)[x], std::max(0, source->GetScanLine(12)[x] - 20)) << x;
    // Without a wave (amplitude 0) every row below the line is its mirror image, darkened by 20.
    p.value5 = 0;
    out = RunWith<CWater>(source, p);
    for (int y = 0; y <= 6; ++y)
        for (int x = 0; x < 3 * 32; ++x)
            EXPECT_EQ(out->GetScanLine(y)[x], std::max(0, source->GetScanLine(12 - y)[x] - 20)) << y;
}

TEST(EditorEffects, PixelExplosionFollowsItsSeed) {
    CDIBPtr source = EditorEffectsPicture(32, 24);
    auto run = [&](int seed, int moveX = 1, int moveY = 1) {
        CPixelExplosionParams p;
        p.value4 = moveX, p.value5 = moveY, p.value6 = seed;
        return RunWith<CPixelExplosion>(source, p);
    };
    // The equal pairs show that the seed is held to 1..999: 0 and -7 act as 1, and 1500 acts as
    // 999.
    EXPECT_TRUE(SameBytes(run(0), run(1)));
    EXPECT_TRUE(SameBytes(run(-7), run(1)));
    EXPECT_TRUE(SameBytes(run(1500), run(999)));
    EXPECT_FALSE(SameBytes(run(999), run(1)));
    EXPECT_FALSE(SameBytes(run(1), source));
    // With both directions switched off no pixel may move, whatever the seed.
    EXPECT_TRUE(SameBytes(run(5, 0, 0), source));
    // A scatter wider than the generator's range (f = 300000 x 100 / 800 > 32767) stays defined.
    CPixelExplosionParams tall;
    tall.value3 = 100;
    EXPECT_FALSE(RunWith<CPixelExplosion>(Noise(1, 300000, 24), tall).IsNull());
}

TEST(EditorEffects, RandomEffectsAgreeAcrossThreads) {
    const CDIBPtr source = EditorEffectsPicture();
    // Pixel explosion by its seed field, rain by the seed of the calling thread's generator.
    auto explosion = [&](int seed) {
        CPixelExplosionParams p;
        p.value6 = seed;
        return RunWith<CPixelExplosion>(source, p);
    };
    auto rain = [&](int seed) {
        // The seed belongs to the calling thread, so seeding and running must stay together in
        // this function. Seeding in the test's own thread would not reach the two threads started
        // below.
        win::CrtSrand(uint32_t(seed));
        return RunWith<CRain>(source, CRainParams{});
    };
    auto wind = [&](int seed) {
        CWindParams p;
        p.value10 = seed;
        return RunWith<CWind>(source, p);
    };
    using Run = std::function<CDIBPtr(int)>;
    for (const Run& run : {Run(explosion), Run(rain), Run(wind)}) {
        CDIBPtr a[2], b[2];
        for (int seed : {3, 4}) {
            // Both threads run the same seed at the same time, so a generator shared between them
            // would mix their draws. They write to separate arrays that are read only after the
            // joins, hence no lock.
            std::thread one([&] { a[seed - 3] = run(seed); });
            std::thread two([&] { b[seed - 3] = run(seed); });
            one.join();
            two.join();
            EXPECT_TRUE(SameBytes(a[seed - 3], b[seed - 3])) << seed;
        }
        // Different seeds must differ, or an effect that ignored its seed would pass the
        // comparisons above.
        EXPECT_FALSE(SameBytes(a[0], a[1]));
    }
}

namespace {

// Counts the runs of the filter registered under a name, which the base's caches build.
template <class Filter>
struct CountedRuns {
    // One counter per filter type, as the template is instantiated for each. It keeps its value
    // between tests and has to be set to 0 before use.
    static inline int runs = 0;
    class Counting : public Filter {
    public:
        // Counts at RunBasic and then passes the call on, so the picture is the same as from the
        // plain filter.
        CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override {
            ++runs;
            return Filter::RunBasic(source, params);
        }
    };
    static std::unique_ptr<CImageFilter> Make() { return std::make_unique<Counting>(); }
};

}  // namespace

TEST(EditorEffects, OutlineMarksWhatStandsOutOfItsBlur) {
    // Black on the left, white on the right: only the columns beside the step stand out.
    CDIBPtr source = Blank(32, 24, 24);
    // Columns 0 to 15 are black and the rest white. The blur mixes the two sides only near the
    // step, so columns 15 and 16 differ from their blur while columns 8 and 24 don't.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            std::memset(P24(source, x, y), x < 16 ? 0 : 255, 3);
    COutlineParams p;
    p.value1 = 3, p.value2 = 50, p.value3 = 0, p.value4 = RGB(255, 0, 0), p.value5 = 0, p.value6 = RGB(0, 0, 255);
    CDIBPtr out = RunWith<COutline>(source, p);
    ASSERT_FALSE(out.IsNull());
    const struct {
        int x;
        bool edge;
    } table[] = {{0, false}, {8, false}, {15, true}, {16, true}, {24, false}, {31, false}};
    // Byte 2 is red: the edge colour has 255 there and the other colour has 0, so one byte tells
    // them apart.
    for (const auto& t : table)
        EXPECT_EQ(M24(out, t.x, 12)[2], t.edge ? 255 : 0) << t.x;
    // Keeping both colours copies; threshold 255 paints everything in the other colour.
    p.value3 = p.value5 = 1;
    EXPECT_TRUE(SameBytes(RunWith<COutline>(source, p), source));
    COutlineParams all;
    // No difference between two bytes can exceed 255, so no pixel counts as an edge.
    all.value2 = 255;
    out = RunWith<COutline>(EditorEffectsPicture(), all);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_TRUE(M24(out, x, y)[0] == 0 && M24(out, x, y)[1] == 0 && M24(out, x, y)[2] == 0);
}

TEST(EditorEffects, KeepStateSparesTheBlurAndTheClouds) {
    using Blurs = CountedRuns<CGaussianBlur>;
    using Clouds = CountedRuns<CClouds>;
    // Replaces the factories of the whole process, so that the blur and the clouds which the
    // effects create by name are the counting ones.
    RegisterFilterFactory(10, "CGaussianBlur", &Blurs::Make);
    RegisterFilterFactory(0, "CClouds", &Clouds::Make);
    const CDIBPtr source = EditorEffectsPicture();
    // One object serves the whole sequence, because the kept blur lives in it; RunWith would start
    // afresh each time.
    COutline outline;
    outline.SetKeepState(1);
    COutlineParams p;
    Blurs::runs = 0;
    // The threshold is applied after the blur, so changing it must not cost another one.
    for (int threshold : {10, 50, 90}) {
        p.value2 = threshold;
        EXPECT_FALSE(outline.Run(source, p).IsNull());
    }
    EXPECT_EQ(Blurs::runs, 1);
    // The radius feeds the blur, so this change has to discard the kept result.
    p.value1 = 7;
    outline.Run(source, p);
    EXPECT_EQ(Blurs::runs, 2);
    // The new picture has the same pixels but is another object, and that alone must lead to a new
    // blur.
    outline.Run(EditorEffectsPicture(), p);  // another image is blurred afresh
    EXPECT_EQ(Blurs::runs, 3);
    // Without kept state both runs blur again although nothing changes between them, which takes
    // the count from 3 to 5.
    outline.SetKeepState(0);
    outline.Run(source, p);
    outline.Run(source, p);
    EXPECT_EQ(Blurs::runs, 5);

    CGranite granite;
    granite.SetKeepState(1);
    CGraniteParams g;
    Clouds::runs = 0;
    // The angle affects the emboss and not the clouds, so one texture serves all three runs.
    for (int angle : {0, 90, 200}) {
        g.value1 = angle;
        EXPECT_FALSE(granite.Run(source, g).IsNull());
    }
    EXPECT_EQ(Clouds::runs, 1);
    // Later tests in this process would otherwise get the counting filters. The checks above are
    // all EXPECT, as a failing ASSERT would return before this point.
    RegisterEffectsFilters();  // the plain filters again
    RegisterBlurFilters();
    RegisterArtisticFilters();
}

TEST(EditorEffects, GraniteEmbossesCloudsOverAGreyedCopy) {
    const CDIBPtr source = EditorEffectsPicture();
    CClouds clouds;
    CCloudParams c;
    // These settings repeat the ones granite uses for its clouds; if they change there, the
    // comparison fails until they change here.
    c.octaves = 7, c.value2 = 0.56, c.value3 = 0.033, c.strength = 103, c.value5 = 0.91;
    const CDIBPtr texture = clouds.Run(source, c);
    for (int angle : {0, 135}) {
        CEmboss emboss;
        CEmbossParams e;
        e.value1 = angle, e.value2 = 15, e.value3 = 4, e.value4 = 0;
        const CDIBPtr relief = emboss.Run(texture, e);
        CGraniteParams p;
        p.value1 = angle;
        const CDIBPtr out = RunWith<CGranite>(source, p);
        ASSERT_FALSE(out.IsNull());
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (int k = 0; k < 3; ++k) {
                    const int v = M24(source, x, y)[k];
                    // Grey 100 mixed in at 100 of 256, rounded down, then the relief about 128.
                    const int grey = v + int(std::floor(100.0 * (100 - v) / 256));
                    // The relief has one byte per pixel, so it is indexed by x alone. A value of
                    // 128 means flat and leaves the grey unchanged.
                    const int expected = std::clamp(grey + relief->GetScanLine(y)[x] - 128, 0, 255);
                    ASSERT_EQ(M24(out, x, y)[k], expected) << angle << ' ' << x << ' ' << y;
                }
    }
}

TEST(EditorEffects, SheetMetalShadesRunsToTheirEnds) {
    // One colour: every line is one run, its ends in the metal colour, its middle its own.
    const CDIBPtr source = Flat24(32, 24, 200, 200, 200);
    for (int angle : {0, 90}) {
        for (int ends : {1, 0}) {
            CSheetMetalParams p;
            p.value3 = angle, p.value4 = ends, p.value5 = RGB(0, 0, 0);
            const CDIBPtr out = RunWith<CSheetMetal>(source, p);
            ASSERT_FALSE(out.IsNull());
            CPosterize posterize;
            CPosterizeParams five;
            five.levels = 5;
            // The level is asked of the posterize filter itself, so the test doesn't depend on how
            // five levels are spaced. The temporary picture lives until the byte has been read at
            // the end of the statement.
            const int level = M24(posterize.Run(source, five), 0, 0)[1];
            const int atEnds = ends ? 0 : level;
            const int n = angle == 0 ? 32 : 24;  // entries per line, C = n - 1
            const double half = 0.5 * (n - 1);
            for (int k = 0; k < n; ++k) {
                const int x = angle == 0 ? k : 7, y = angle == 0 ? 5 : k;
                // The weight is 1 at both ends of the line and falls towards the middle. With 32
                // entries half is 15.5, so entry 0 has weight 1 and entry 15 has 0.5 / 15.5 =
                // 0.03. The metal colour is black, so only the share of the level remains.
                const double w = std::fabs(half - k) / half;
                const int expected = int(ends ? (1 - w) * level : w * level);
                EXPECT_EQ(M24(out, x, y)[1], expected) << angle << ' ' << ends << ' ' << k;
            }
            // Corner (0, 0) is the first entry of a line at both angles and shows the pure end
            // colour.
            EXPECT_EQ(M24(out, 0, 0)[2], atEnds);
        }
    }
}

TEST(EditorEffects, ColoredEdgesPaintTheEdgesOnly) {
    // Rows 0..11 (stored) black, 12..23 white: the Sobel kernel answers on the rows at the step.
    CDIBPtr source = Blank(32, 24, 24);
    // Filling stored rows directly puts the step between rows 11 and 12, far from the top and
    // bottom border.
    for (int y = 0; y < 24; ++y)
        std::memset(source->GetScanLine(y), y < 12 ? 0 : 255, 32 * 3);
    CColoredEdgesParams p;
    p.value1 = 100, p.value2 = RGB(10, 200, 30), p.value5 = 0;
    CDIBPtr out = RunWith<CColoredEdges>(source, p);
    ASSERT_FALSE(out.IsNull());
    int painted = 0;
    for (int y = 0; y < 24; ++y) {
        const uint8_t* o = M24(out, 16, y);
        const bool isColour = o[0] == 30 && o[1] == 200 && o[2] == 10;
        painted += isColour;
        // Rows 10 to 13 leave a margin around the step for the reach of the kernel; outside it
        // nothing may change, not even by rounding.
        if (y < 10 || y > 13) {
            EXPECT_TRUE(SameRow(out, y, source, y)) << y;  // flat: unchanged
        }
    }
    EXPECT_GE(painted, 1);
    // The weakest pull moves an edge pixel a third of the way at most.
    p.value1 = 1;
    out = RunWith<CColoredEdges>(source, p);
    for (int y = 10; y <= 13; ++y) {
        const int from = M24(source, 16, y)[1], to = M24(out, 16, y)[1];
        // A black pixel may gain at most 200 / 3 + 1 = 67 in green and a white one lose at most 55
        // / 3 + 1 = 19. The 1 allows for rounding.
        EXPECT_LE(std::abs(to - from), std::abs(200 - from) / 3 + 1) << y;
    }
}

TEST(EditorEffects, ContoursWithPlainEdgesIgnoreTheLineSettings) {
    const CDIBPtr source = EditorEffectsPicture();
    auto run = [&](int plain, int strength, COLORREF colour) {
        CContoursParams p;
        p.value1 = 2, p.value3 = plain, p.value4 = strength, p.value5 = int32_t(colour);
        return RunWith<CContours>(source, p);
    };
    // With plain edges the strength and colour of the line must have no effect. The next check
    // shows that the same change does show without them, and the last one that the flag itself
    // matters.
    EXPECT_TRUE(SameBytes(run(1, 45, 0), run(1, 100, RGB(255, 0, 0))));
    EXPECT_FALSE(SameBytes(run(0, 45, 0), run(0, 100, RGB(255, 0, 0))));
    EXPECT_FALSE(SameBytes(run(1, 45, 0), run(0, 45, 0)));
}

TEST(EditorEffects, LinearBlurAveragesBehindEachPoint) {
    const CDIBPtr source = Noise(32, 24, 24, 6);
    CLinearBlurParams p;
    // A window of one point holds just the pixel itself, so the result is a copy.
    p.value2 = 1;
    EXPECT_TRUE(SameBytes(RunWith<CLinearBlur>(source, p), source));
    // Along the rows: at 0 degrees the window looks left, at 180 right, shorter at the row's end.
    for (int angle : {0, 180, 360}) {
        p.value1 = angle, p.value2 = 4;
        const CDIBPtr out = RunWith<CLinearBlur>(source, p);
        ASSERT_FALSE(out.IsNull());
        // 360 degrees must behave like 0, hence only 180 turns the window round.
        const int sweep = angle == 180 ? 1 : -1;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0, n = 0;
                    for (int k = 0; k < 4; ++k)
                        if (x + k * sweep >= 0 && x + k * sweep < 32)
                            sum += M24(source, x + k * sweep, y)[c], ++n;
                    ASSERT_EQ(M24(out, x, y)[c], sum / n) << angle << ' ' << x << ' ' << y;
                }
    }
}

TEST(EditorEffects, RainMixesItsColourOnlyIntoTheStreaks) {
    const CDIBPtr flat = Flat24(64, 48, 50, 50, 50);
    CRainParams p;
    p.value3 = 255, p.value4 = 2, p.value7 = 0, p.value8 = RGB(200, 200, 200);  // 20 streaks
    win::CrtSrand(3);
    const CDIBPtr out = RunWith<CRain>(flat, p);
    ASSERT_FALSE(out.IsNull());
    int copies = 0, streaked = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* o = M24(out, x, y);
            // The background is 50 and the rain 200, both grey, so any mix of them is grey and
            // lies between the two. A value outside would mean a wrong weight or a wrapped byte.
            ASSERT_TRUE(o[0] == o[1] && o[1] == o[2] && o[0] >= 50 && o[0] <= 200) << x << ' ' << y;
            (o[0] == 50 ? copies : streaked) += 1;
        }
    // Both counts must be above 0, since a plain copy or a full coat of rain would pass the range
    // check in the loop.
    EXPECT_GT(copies, 0);
    EXPECT_GT(streaked, 0);
    // With no opacity the picture is the background: the source, or its blur.
    const CDIBPtr noise = Noise(32, 24, 24, 8);
    p.value3 = 0;
    EXPECT_TRUE(SameBytes(RunWith<CRain>(noise, p), noise));
    p.value7 = 3;
    CGaussianBlur blur;
    CGaussianBlurParams g;
    g.radius = 3;
    // value7 is the radius of the background blur, so the result must match a direct blur with
    // radius 3 byte for byte.
    EXPECT_TRUE(SameBytes(RunWith<CRain>(noise, p), blur.Run(noise, g)));
}

TEST(EditorEffects, RainFallsOnTheWholeOfAWidePanorama) {
    const CDIBPtr wide = Flat24(40000, 8, 0, 0, 0);
    CRainParams p;
    p.value3 = 255, p.value4 = 50, p.value7 = 0, p.value8 = RGB(255, 255, 255);
    win::CrtSrand(1);
    const CDIBPtr out = RunWith<CRain>(wide, p);
    ASSERT_FALSE(out.IsNull());
    bool hit[8] = {};
    // Bins of 5000 columns show where streaks landed. A single draw ends at 32767, so used as a
    // column it could not start a streak in the last bin, from 35000 on.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40000; ++x)
            hit[x / 5000] |= M24(out, x, y)[0] != 0;
    for (int bin = 0; bin < 8; ++bin)
        EXPECT_TRUE(hit[bin]) << bin;
}

TEST(EditorEffects, WideRandomRangesTakeTwoDraws) {
    win::CrtRandomState a(7), b(7);
    for (int k : {1, 100, 32767}) {
        // Both generators start from seed 7 and are not reset between ranges. If the wide version
        // took a second draw for a small range, the sequences would drift apart and the next
        // comparison would fail.
        const int classic = RandomUpTo(a.Next(), k);
        EXPECT_EQ(RandomUpToWide([&] { return b.Next(); }, k), classic) << k;
    }
    int top = 0;
    win::CrtRandomState r(1);
    for (int i = 0; i < 2000; ++i) {
        const int v = RandomUpToWide([&] { return r.Next(); }, 100000);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 100000);
        top = std::max(top, v);
    }
    // A single unscaled draw stops at 32767, so a top value over 90000 shows that the upper part
    // of the range is reached.
    EXPECT_GT(top, 90000);
}

TEST(EditorEffects, WindLaysItsLinesByTheDirection) {
    const struct {
        int direction;
        bool alongX;
        int sweep, from, to;
    } table[] = {{0, true, -1, -45, 24},  {45, true, -1, -45, 24},  {46, false, -1, -33, 32},
                 {90, false, -1, -33, 32}, {91, false, -1, 0, 65},  {135, false, -1, 0, 65},
                 {136, true, 1, 0, 69},    {180, true, 1, 0, 69},   {181, true, 1, -45, 24},
                 {270, false, 1, -33, 32}, {315, false, 1, 0, 65},  {316, true, -1, 0, 69},
                 {359, true, -1, 0, 69},   {-20, true, -1, -45, 24}, {9999, true, -1, 0, 69}};
    for (const auto& t : table) {
        const WindLines l = LayWindLines(t.direction, 32, 24);
        EXPECT_EQ(l.alongX, t.alongX) << t.direction;
        EXPECT_EQ(l.sweep, t.sweep) << t.direction;
        EXPECT_EQ(l.from, t.from) << t.direction;
        EXPECT_EQ(l.to, t.to) << t.direction;
        // Lines along x take a step per column and the others a step per row. With the slope held
        // to 1 they don't skip pixels; the small allowance covers rounding in the slope.
        EXPECT_EQ(l.steps, t.alongX ? 32 : 24) << t.direction;
        EXPECT_LE(std::fabs(l.slope), 1.0 + 1e-9) << t.direction;
    }
}

TEST(EditorEffects, WindStartsStreaksAtEdgesInsideTheBorder) {
    // Length 1: a pixel shows its own streak value, white over black.
    const CDIBPtr noise = Noise(32, 24, 24, 12);
    CWindParams p;
    // Threshold 1 lets nearly any change in the noise start a streak. Full strength, no background
    // blur and a black base leave only the streak value in the result.
    p.value2 = 1, p.value3 = 1, p.value4 = RGB(255, 255, 255), p.value5 = 100, p.value7 = 0, p.value8 = RGB(0, 0, 0);
    for (int direction : {0, 45, 46, 180, 316}) {
        p.value1 = direction;
        const CDIBPtr out = RunWith<CWind>(noise, p);
        ASSERT_FALSE(out.IsNull());
        int started = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool border = x == 0 || y == 0 || x == 31 || y == 23;
                if (border) {
                    // Border pixels lack a neighbour on one side, so they must start nothing and
                    // keep the black base.
                    EXPECT_EQ(M24(out, x, y)[0], 0) << direction << ' ' << x << ' ' << y;
                }
                started += !border && M24(out, x, y)[0] != 0;
            }
        // The picture has 30 x 22 = 660 pixels inside the border; more than half of them must
        // start a streak.
        EXPECT_GT(started, 22 * 30 / 2) << direction;
    }
    // No edges above the threshold: all of the picture in the base colour.
    p.value2 = 20, p.value8 = RGB(7, 8, 9);
    const CDIBPtr out = RunWith<CWind>(Flat24(32, 24, 90, 90, 90), p);
    // RGB(7, 8, 9) is stored as 9, 8, 7. A flat picture has no edges, so the longer streaks set
    // above must not show.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(M24(out, x, y)[0] == 9 && M24(out, x, y)[1] == 8 && M24(out, x, y)[2] == 7);
}

TEST(EditorEffects, WindTrailsAgainstItsSweep) {
    // One bright pixel in the middle of a dark picture starts the only streaks, which trail along
    // the row: at 0 degrees the window looks left, so the streak lies to the right of its start.
    CDIBPtr source = Flat24(32, 24, 0, 0, 0);
    std::memset(P24(source, 10, 12), 255, 3);
    CWindParams p;
    // The threshold of 200 is passed only by the step from 0 to 255 at the bright pixel.
    p.value1 = 0, p.value2 = 30, p.value3 = 200, p.value5 = 100, p.value7 = 0, p.value8 = RGB(0, 0, 0);
    const CDIBPtr at0 = RunWith<CWind>(source, p);
    p.value1 = 180;
    const CDIBPtr at180 = RunWith<CWind>(source, p);
    ASSERT_FALSE(at0.IsNull() || at180.IsNull());
    // P24 counted row 12 from the top, while M24 counts from the bottom, which makes it row 11.
    const int y = 24 - 1 - 12;  // the stored row of the bright pixel
    // L = int(0.3 x 0.2 x 40) = 2: the streak covers the start and one pixel beside it.
    EXPECT_GT(M24(at0, 11, y)[0], 0);
    // The other neighbour must stay black at each angle, so the streak goes one way and isn't
    // spread to both sides.
    EXPECT_EQ(M24(at0, 9, y)[0], 0);
    EXPECT_GT(M24(at180, 9, y)[0], 0);
    EXPECT_EQ(M24(at180, 11, y)[0], 0);
}

}  // namespace
}  // namespace EditorEffectsTest_cpp
