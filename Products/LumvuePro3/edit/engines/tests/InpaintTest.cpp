// The inpainting filter on small drawn pictures with holes whose true content is known: an edge
// carried through the hole, flat and graded fields, holes at the border, the texture stage, the
// rim markers, outside values and cancels, and two runs at once.
#include "EditEngines/Inpaint.h"

#include "EditEngines/RegisterEditEngines.h"
#include "Develop/RegisterAllFilters.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "EngineTestImages.h"

namespace InpaintTest_cpp {
namespace {

using enginetest::At;
using enginetest::RectMask;
using enginetest::Rgb;

namespace {

// The edge map's threshold runs in bands, which the filter frame makes by type id: the filters
// are registered as the program registers them.
class Inpaint : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterAllFilters(); }
};

constexpr Rgb kLeft{200, 40, 40}, kRight{30, 60, 210};
constexpr Rgb kGarbage{255, 0, 255};  // what the hole holds before the fill

// A 24-bit picture of `colour`(x, y), y from the top, with `kGarbage` inside the hole.
CDIBPtr Drawn(int w, int h, const std::function<Rgb(int x, int y)>& colour, RECT hole = {}) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom ? kGarbage
                                                                                               : colour(x, y));
    return enginetest::Picture(pixels, w, 24);
}

// Two colours meeting at column 32 of a 64 x 48 picture.
Rgb TwoColours(int x, int) { return x < 32 ? kLeft : kRight; }

// The record as the effect page sets it, without the texture stage.
CInpaintParams Fill(const CDIBPtr& mask) {
    CInpaintParams p;
    p.fillPasses = 10000;
    p.textureStep = 99;
    p.texturePeriod = 5;
    p.structureDistance = 10;
    p.smoothingRadius = 0;
    p.textureReach = 0;
    p.texturePatchSize = 8;
    p.edgeThreshold = 128;
    p.structurePatchSize = 8;
    p.structurePasses = 1;
    p.mask = mask;
    return p;
}

CDIBPtr RunInpaint(const CDIBPtr& source, const CInpaintParams& p) {
    CInpaint filter;
    return filter.RunBasic(source, p);
}

bool Near(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST_F(Inpaint, CarriesAStraightEdgeThroughTheHole) {
    const struct {
        const char* name;
        RECT hole;
    } holes[] = {
        {"centred on the edge", {24, 16, 40, 32}},
        {"more on the left", {22, 14, 38, 34}},
        {"more on the right", {27, 18, 41, 30}},
    };
    for (const auto& c : holes) {
        SCOPED_TRACE(c.name);
        // The hole holds the two colours a little lighter: told apart from the fill, but too
        // close to their surroundings to draw edges of their own around the hole.
        const CDIBPtr source = Drawn(64, 48, [&](int x, int y) {
            const Rgb p = TwoColours(x, y);
            return Inside(c.hole, x, y) ? Rgb{p[0] + 20, p[1] + 20, p[2] + 20} : p;
        });
        // Each pass carries the edge one square (4 rows) further in from above and below.
        CInpaintParams p = Fill(RectMask(64, 48, c.hole));
        p.structurePasses = 3;
        const CDIBPtr filled = RunInpaint(source, p);
        ASSERT_FALSE(filled.IsNull());
        for (int y = c.hole.top; y < c.hole.bottom; ++y) {
            SCOPED_TRACE(y);
            // Each filled row is the left colour up to the edge and the right one after it (the
            // squares carried along the edge are laid at 255 x 255 / 256: within two levels).
            std::string row;
            for (int x = c.hole.left; x < c.hole.right; ++x)
                row += Near(At(filled, x, y), kLeft) ? 'L' : Near(At(filled, x, y), kRight) ? 'R' : '?';
            SCOPED_TRACE(row);
            const size_t edge = row.find('R');
            ASSERT_EQ(row.find_first_not_of('L'), edge);
            ASSERT_EQ(row.find_first_not_of('R', edge), std::string::npos);
            EXPECT_NEAR(int(edge) + c.hole.left, 32, 1);
        }
    }
}

// The fill's error against the field the hole was cut from.
TEST_F(Inpaint, FillsFlatAndGradedFieldsCloseToTheirTrueContent) {
    const RECT hole{20, 14, 36, 30};  // 16 deep: the fronts meet 8 pixels in
    const struct {
        const char* name;
        std::function<Rgb(int, int)> field;
        int largestError;  // per channel
    } fields[] = {
        {"flat", [](int, int) { return Rgb{90, 140, 60}; }, 0},
        // 2 levels a row: a pixel takes the colour of the nearest row outside, at most 8 away.
        {"graded downward", [](int, int y) { return Rgb{40 + 2 * y, 100, 200 - 2 * y}; }, 16},
        {"graded across", [](int x, int) { return Rgb{3 * x, 50, 60}; }, 24},
    };
    for (const auto& c : fields) {
        SCOPED_TRACE(c.name);
        const CDIBPtr filled = RunInpaint(Drawn(56, 44, c.field, hole), Fill(RectMask(56, 44, hole)));
        ASSERT_FALSE(filled.IsNull());
        int largest = 0;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 56; ++x) {
                const Rgb got = At(filled, x, y), want = c.field(x, y);
                for (int k = 0; k < 3; ++k)
                    largest = std::max(largest, std::abs(got[k] - want[k]));
                if (!Inside(hole, x, y)) {
                    ASSERT_EQ(got, want) << x << "," << y;  // nothing outside the hole changes
                }
            }
        EXPECT_LE(largest, c.largestError);
    }
}

TEST_F(Inpaint, HolesAtTheBorderAreFilledFromInside) {
    const struct {
        const char* name;
        RECT hole;
    } holes[] = {
        {"left edge", {0, 10, 8, 20}},
        {"right edge", {52, 10, 56, 20}},
        {"top left corner", {0, 0, 9, 7}},
        {"bottom row", {12, 43, 30, 44}},
        {"a whole column", {20, 0, 23, 44}},
    };
    const auto field = [](int, int y) { return Rgb{40 + 2 * y, 100, 60}; };
    for (const auto& c : holes) {
        SCOPED_TRACE(c.name);
        const CDIBPtr filled = RunInpaint(Drawn(56, 44, field, c.hole), Fill(RectMask(56, 44, c.hole)));
        ASSERT_FALSE(filled.IsNull());
        for (int y = c.hole.top; y < c.hole.bottom; ++y)
            for (int x = c.hole.left; x < c.hole.right; ++x)
                ASSERT_NE(At(filled, x, y), kGarbage) << x << "," << y;
    }
}

TEST_F(Inpaint, MasksThatLeaveNothingToFill) {
    const RECT hole{10, 10, 20, 20};
    const CDIBPtr source = Drawn(40, 30, TwoColours, hole);
    const struct {
        const char* name;
        CDIBPtr mask;
        int smoothingRadius;
    } masks[] = {
        {"nothing selected", RectMask(40, 30, {0, 0, 0, 0}), 4},
        // No pixel to take a colour from (a smoothing would still blur the whole selection).
        {"everything selected", RectMask(40, 30, {0, 0, 40, 30}), 0},
    };
    for (const auto& c : masks) {
        SCOPED_TRACE(c.name);
        CInpaintParams p = Fill(c.mask);
        p.smoothingRadius = c.smoothingRadius;
        p.textureStep = 1;
        const CDIBPtr filled = RunInpaint(source, p);
        ASSERT_FALSE(filled.IsNull());
        EXPECT_TRUE(testimg::SamePixels(filled, source));
    }
}

TEST_F(Inpaint, FewerPassesThanTheHoleIsDeepLeaveItsInside) {
    const RECT hole{10, 10, 30, 30};
    const CDIBPtr source = Drawn(40, 40, [](int, int) { return Rgb{90, 140, 60}; }, hole);
    CInpaintParams p = Fill(RectMask(40, 40, hole));
    p.fillPasses = 3;
    const CDIBPtr filled = RunInpaint(source, p);
    ASSERT_FALSE(filled.IsNull());
    for (int y = hole.top; y < hole.bottom; ++y)
        for (int x = hole.left; x < hole.right; ++x) {
            const int depth = std::min({x - hole.left, hole.right - 1 - x, y - hole.top, hole.bottom - 1 - y});
            const Rgb want = depth < 3 ? Rgb{90, 140, 60} : kGarbage;
            EXPECT_EQ(At(filled, x, y), want) << x << "," << y;
        }
    // Smoothing covers the rest mask, the unfilled inside too: it is no longer pure garbage.
    p.smoothingRadius = 3;
    const CDIBPtr smoothed = RunInpaint(source, p);
    ASSERT_FALSE(smoothed.IsNull());
    EXPECT_NE(At(smoothed, 13, 20), kGarbage);
    EXPECT_EQ(At(smoothed, 5, 5), (Rgb{90, 140, 60}));
}

// Values the page should never send but a record may hold: each runs, and fills the hole.
TEST_F(Inpaint, OutsideSettingsAreClampedToSafeValues) {
    const RECT hole{24, 16, 40, 32};
    const CDIBPtr source = Drawn(64, 48, TwoColours, hole);
    const struct {
        const char* name;
        std::function<void(CInpaintParams&)> set;
    } cases[] = {
        {"texture period 0", [](CInpaintParams& p) { p.texturePeriod = 0, p.textureStep = 2; }},
        {"structure distance 0", [](CInpaintParams& p) { p.structureDistance = 0; }},
        {"negative distance", [](CInpaintParams& p) { p.structureDistance = -7; }},
        {"distance huge", [](CInpaintParams& p) { p.structureDistance = INT32_MAX; }},
        {"texture step 0", [](CInpaintParams& p) { p.textureStep = 0; }},
        {"patch sizes 0", [](CInpaintParams& p) { p.texturePatchSize = 0, p.structurePatchSize = 0, p.textureStep = 1; }},
        {"patch sizes negative", [](CInpaintParams& p) { p.texturePatchSize = -9, p.structurePatchSize = -9, p.textureStep = 1; }},
        {"patch sizes huge", [](CInpaintParams& p) { p.texturePatchSize = 1 << 30, p.structurePatchSize = 1 << 30, p.textureStep = 1; }},
        {"passes huge", [](CInpaintParams& p) { p.fillPasses = 1 << 30; }},
        {"reach and radius huge", [](CInpaintParams& p) { p.textureReach = 1 << 30, p.smoothingRadius = 1 << 30, p.textureStep = 1; }},
        {"reach and radius negative", [](CInpaintParams& p) { p.textureReach = -5, p.smoothingRadius = -5, p.textureStep = 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInpaintParams p = Fill(RectMask(64, 48, hole));
        c.set(p);
        const CDIBPtr filled = RunInpaint(source, p);
        ASSERT_FALSE(filled.IsNull());
        for (int y = hole.top; y < hole.bottom; ++y)
            for (int x = hole.left; x < hole.right; ++x)
                ASSERT_NE(At(filled, x, y), kGarbage) << x << "," << y;
    }
    const CInpaintParams clamped = CInpaint::Clamped([] {
        CInpaintParams p;
        p.texturePeriod = 0, p.structureDistance = 10001, p.texturePatchSize = 0, p.structurePatchSize = 65;
        p.fillPasses = 10001, p.smoothingRadius = 249, p.textureReach = -1;
        return p;
    }());
    EXPECT_EQ((std::vector<int>{clamped.texturePeriod, clamped.structureDistance, clamped.texturePatchSize,
                                clamped.structurePatchSize, clamped.fillPasses, clamped.smoothingRadius,
                                clamped.textureReach}),
              (std::vector<int>{1, 10000, 1, 64, 10000, 248, 0}));
}

TEST_F(Inpaint, RefusesWhatItCannotFill) {
    const CDIBPtr source = Drawn(40, 30, TwoColours);
    const struct {
        const char* name;
        CDIBPtr source, mask;
    } cases[] = {
        {"no mask", source, CDIBPtr()},
        {"a mask one column narrower", source, RectMask(39, 30, {5, 5, 10, 10})},
        {"a mask one row taller", source, RectMask(40, 31, {5, 5, 10, 10})},
        {"a 24-bit mask", source, testimg::Flat24(40, 30, 255, 255, 255)},
        {"an 8-bit source", RectMask(40, 30, {}), RectMask(40, 30, {5, 5, 10, 10})},
        {"no source", CDIBPtr(), RectMask(40, 30, {5, 5, 10, 10})},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RunInpaint(c.source, Fill(c.mask)).IsNull()) << c.name;
    CInpaint filter;
    EXPECT_TRUE(filter.RunBasic(source, CFilterParams()).IsNull()) << "another record";
}

// Stripes, a checkerboard and noise: what is filled keeps to the colours around the hole.
TEST_F(Inpaint, FilledPixelsKeepToTheColoursAroundTheHole) {
    const RECT hole{18, 14, 38, 30};
    const struct {
        const char* name;
        std::function<Rgb(int, int)> field;
    } textures[] = {
        {"stripes", [](int x, int) { return (x / 3) % 2 ? Rgb{60, 90, 120} : Rgb{150, 170, 200}; }},
        {"checkerboard", [](int x, int y) { return (x / 4 + y / 4) % 2 ? Rgb{70, 70, 70} : Rgb{180, 160, 140}; }},
        {"noise", [](int x, int y) {
             uint32_t s = uint32_t(x * 7919 + y * 104729 + 17);
             s = s * 1103515245u + 12345u;
             const int v = 80 + int((s >> 16) % 90);
             return Rgb{v, v / 2 + 40, 200 - v / 2};
         }},
    };
    for (const auto& c : textures)
        for (const bool texture : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (texture ? " with texture" : ""));
            Rgb low{255, 255, 255}, high{0, 0, 0};
            int lowGrey = 255, highGrey = 0;
            for (int y = 0; y < 44; ++y)
                for (int x = 0; x < 56; ++x) {
                    if (Inside(hole, x, y))
                        continue;
                    const Rgb v = c.field(x, y);
                    for (int k = 0; k < 3; ++k)
                        low[k] = std::min(low[k], v[k]), high[k] = std::max(high[k], v[k]);
                    lowGrey = std::min(lowGrey, (v[0] + v[1] + v[2]) / 3);
                    highGrey = std::max(highGrey, (v[0] + v[1] + v[2]) / 3);
                }
            // The blur and the blend round by a level; the texture stage adds a square's grey
            // less its mean to every channel: at most half the surroundings' grey spread more.
            const int margin = 1 + (texture ? (highGrey - lowGrey + 1) / 2 : 0);
            CInpaintParams p = Fill(RectMask(56, 44, hole));
            p.smoothingRadius = 2;
            if (texture)
                p.textureStep = 2, p.texturePeriod = 2, p.textureReach = 2;
            const CDIBPtr filled = RunInpaint(Drawn(56, 44, c.field, hole), p);
            ASSERT_FALSE(filled.IsNull());
            for (int y = hole.top; y < hole.bottom; ++y)
                for (int x = hole.left; x < hole.right; ++x) {
                    const Rgb got = At(filled, x, y);
                    for (int k = 0; k < 3; ++k) {
                        ASSERT_GE(got[k], low[k] - margin) << x << "," << y << " channel " << k;
                        ASSERT_LE(got[k], high[k] + margin) << x << "," << y << " channel " << k;
                    }
                }
        }
}

// A progress callback that cancels at its n-th call, or at the first report of the texture stage
// (the only reports that are not (10, 100)).
// (The structure distance of the test keeps the fill stage from rebuilding its edge map, so
// every report after the fill's own is the texture stage's.)
struct Canceller {
    int cancelAt = -1;
    bool atTexture = false;
    int calls = 0, textureReports = 0;
    bool filling = false;
    static int Report(void* data, int done, int total) {
        auto* c = static_cast<Canceller*>(data);
        const bool fill = done == 10 && total == 100;
        c->filling |= fill;
        const bool texture = c->filling && !fill;
        c->textureReports += texture;
        return !(c->calls++ == c->cancelAt || (c->atTexture && texture));
    }
};

TEST_F(Inpaint, CancelsWhileBuildingTheEdgeMapButKeepsTheFillInTheTextureStage) {
    const RECT hole{18, 14, 38, 30};
    const CDIBPtr source = Drawn(56, 44, [](int x, int y) { return (x / 4 + y / 4) % 2 ? Rgb{70, 70, 70} : Rgb{180, 160, 140}; }, hole);
    CInpaintParams p = Fill(RectMask(56, 44, hole));
    p.textureStep = 2, p.texturePeriod = 2, p.structureDistance = 50;

    Canceller first{0};
    p.progressFunc = Canceller::Report, p.progressData = &first;
    EXPECT_TRUE(RunInpaint(source, p).IsNull()) << "cancelled in the first edge map";

    // Stopped at the texture stage's first item: the fill alone, the same as with the stage off.
    Canceller texture;
    texture.atTexture = true;
    p.progressData = &texture;
    const CDIBPtr kept = RunInpaint(source, p);
    ASSERT_FALSE(kept.IsNull());
    EXPECT_EQ(texture.textureReports, 1);
    CInpaintParams off = p;
    off.textureStep = 99, off.progressFunc = nullptr;
    const CDIBPtr fillOnly = RunInpaint(source, off);
    ASSERT_FALSE(fillOnly.IsNull());
    EXPECT_TRUE(testimg::SamePixels(kept, fillOnly));

    // Run to the end, the texture stage changes what the fill left.
    Canceller none;
    p.progressData = &none;
    const CDIBPtr textured = RunInpaint(source, p);
    ASSERT_FALSE(textured.IsNull());
    EXPECT_GT(none.textureReports, 1);
    EXPECT_FALSE(testimg::SamePixels(textured, fillOnly));

    // The fill's own reports never cancel: answering 0 to all of them after the first edge maps.
    Canceller fill{1000};
    p.textureStep = 99, p.progressData = &fill;
    EXPECT_FALSE(RunInpaint(source, p).IsNull());
}

TEST_F(Inpaint, ShowRimMarksTheRimAndTheEdgePoints) {
    const RECT hole{24, 16, 40, 32};
    CInpaintParams p = Fill(RectMask(64, 48, hole));
    p.showRim = 1;
    const CDIBPtr marked = RunInpaint(Drawn(64, 48, TwoColours, hole), p);
    ASSERT_FALSE(marked.IsNull());
    const Rgb rim{40, 155, 255}, edgePoint{0, 255, 0};
    // The ring just outside the hole: rim colour, green where the edge meets it.
    int rims = 0, edgePoints = 0;
    for (int y = hole.top - 1; y <= hole.bottom; ++y)
        for (int x = hole.left - 1; x <= hole.right; ++x) {
            if (Inside(hole, x, y))
                continue;
            const Rgb got = At(marked, x, y);
            rims += got == rim;
            edgePoints += got == edgePoint;
        }
    EXPECT_GT(edgePoints, 0);
    EXPECT_GE(rims + edgePoints, 2 * (16 + 16) + 4 - 8);  // magenta marks may cover a few
    EXPECT_EQ(At(marked, 2, 2), kLeft);  // away from the hole nothing is drawn
}

TEST_F(Inpaint, TwoRunsOnTwoThreadsGiveWhatEachGivesAlone) {
    const RECT holeA{24, 16, 40, 32}, holeB{8, 6, 20, 30};
    const CDIBPtr a = Drawn(64, 48, TwoColours, holeA);
    const CDIBPtr b = Drawn(48, 40, [](int x, int y) { return Rgb{3 * x, 5 * y, 90}; }, holeB);
    CInpaintParams pa = Fill(RectMask(64, 48, holeA)), pb = Fill(RectMask(48, 40, holeB));
    pa.textureStep = pb.textureStep = 2;
    pa.smoothingRadius = pb.smoothingRadius = 2;
    const CDIBPtr aloneA = RunInpaint(a, pa), aloneB = RunInpaint(b, pb);
    CDIBPtr togetherA, togetherB;
    std::thread first([&] { togetherA = RunInpaint(a, pa); });
    std::thread second([&] { togetherB = RunInpaint(b, pb); });
    first.join();
    second.join();
    EXPECT_TRUE(testimg::SameBytes(aloneA, togetherA));
    EXPECT_TRUE(testimg::SameBytes(aloneB, togetherB));
}

TEST_F(Inpaint, RegisteredByName) {
    RegisterEditEngines();
    const std::unique_ptr<CImageFilter> engine = CreateFilterByName("CInpaint");
    ASSERT_NE(dynamic_cast<CInpaint*>(engine.get()), nullptr);
    EXPECT_EQ(engine->GetTypeId(), 0);
    // Through the filter frame, as the effect page runs it.
    const RECT hole{10, 10, 20, 20};
    const CDIBPtr filled = engine->Run(Drawn(40, 30, TwoColours, hole), Fill(RectMask(40, 30, hole)));
    ASSERT_FALSE(filled.IsNull());
    EXPECT_EQ(At(filled, 15, 15), kLeft);
}

}  // namespace
}  // namespace
}  // namespace InpaintTest_cpp
