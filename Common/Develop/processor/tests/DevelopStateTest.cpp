// Run state, cache invalidation, predicates, output sizes, outline helpers and weight tables.
#include "DevelopTestSupport.h"

#include "DevelopProcessor/OutlinePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace DevelopStateTest_cpp {
namespace {

using namespace devtest;

namespace {

// Prime fills and Kept inspects the caches through this list, so a cache left out of it is neither
// filled nor reported.
constexpr DevelopCache kAll[] = {DevelopCache::Tune,       DevelopCache::TuneHQ, DevelopCache::Geometry,
                                 DevelopCache::GeometryLD, DevelopCache::Detail, DevelopCache::DetailPV,
                                 DevelopCache::Repair};

// Returns a set, so a row's expectation can be compared whole: a cache emptied needlessly fails as
// surely as one kept wrongly.
std::set<DevelopCache> Kept(CDevelopProcessor& proc) {
    std::set<DevelopCache> kept;
    for (DevelopCache c : kAll)
        if (!proc.Cache(c).IsNull()) kept.insert(c);
    return kept;
}

// A processor that ran with `base` on a 40 x 30 source (in a mode that runs nothing) and then had
// every cache filled.
void Prime(CDevelopProcessor& proc, const CDevelopParams& base) {
    CDevelopRunState idle;
    idle.mode = 99;
    proc.SetRunState(idle);
    CDIBPtr source = GetDIBManager()->CreateDIB(40, 30, 24);
    // Gives the processor the parameters and the 40 x 30 size that InvalidateCaches later compares
    // with.
    proc.RunBasic(source, base);
    // Filled last, so nothing done by the run can empty them again. The 4 x 4 size is of no
    // importance, since Kept asks only whether a cache is null.
    for (DevelopCache c : kAll) proc.Cache(c) = GetDIBManager()->CreateDIB(4, 4, 24);
}

TEST(DevelopInvalidation, EachChangedGroupEmptiesItsCaches) {
    using C = DevelopCache;
    struct Row {
        const char* name;
        std::function<void(CDevelopParams&)> change;
        // The source size handed to InvalidateCaches. Rows with 40 x 30 match what Prime ran with,
        // so only the last row tests a change of size.
        int width, height;
        std::set<C> kept;
    };
    // Each row changes one group and names the caches that survive. Exposure keeps Tune alone
    // while contrast keeps TuneHQ too, and a right-angle rotation keeps nothing. The first row
    // guards against emptying caches when nothing has changed.
    const Row rows[] = {
        {"nothing", [](CDevelopParams&) {}, 40, 30,
         {C::Tune, C::TuneHQ, C::Geometry, C::GeometryLD, C::Detail, C::DetailPV, C::Repair}},
        {"sharpening", [](CDevelopParams& p) { p.sharpenAmount += 10; }, 40, 30, {C::Detail, C::DetailPV}},
        {"noise reduction", [](CDevelopParams& p) { p.noiseLuma = 0.5; }, 40, 30, {C::Detail, C::DetailPV}},
        {"lens distortion", [](CDevelopParams& p) { p.lensCorrection = 12; }, 40, 30, {C::Geometry}},
        {"exposure", [](CDevelopParams& p) { p.exposure = 0.5; }, 40, 30, {C::Tune}},
        {"exposure while inactive", [](CDevelopParams& p) { p.exposureActive = 0, p.exposure = 0.5; }, 40, 30,
         {C::Tune}},
        {"contrast", [](CDevelopParams& p) { p.contrast = 20; }, 40, 30, {C::Tune, C::TuneHQ}},
        {"white balance", [](CDevelopParams& p) { p.wbRelTemperature = 300; }, 40, 30, {C::Tune}},
        {"camera curves", [](CDevelopParams& p) { p.cameraCurvesActive = 1; }, 40, 30,
         {C::Tune, C::Geometry, C::GeometryLD, C::Detail, C::DetailPV, C::Repair}},
        {"crop", [](CDevelopParams& p) { p.cropLeft = 0.1; }, 40, 30, {C::Geometry, C::GeometryLD}},
        {"right-angle rotation", [](CDevelopParams& p) { p.rotate90 = 1; }, 40, 30, {}},
        {"straighten", [](CDevelopParams& p) { p.straightenAngle = 2; }, 40, 30, {C::Geometry, C::GeometryLD}},
        {"source size", [](CDevelopParams&) {}, 41, 30, {C::DetailPV}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDevelopParams base;
        // With these groups already on, rows such as crop, straighten and lens distortion change a
        // value and not the switch as well. The "exposure while inactive" row needs the switch on
        // here so that it can turn it off.
        base.exposureActive = 1;
        base.rotationActive = 1;
        base.cropActive = 1;
        base.lensActive = 1;
        // A new processor for each row, because the call under test empties caches and would spoil
        // the next row's starting point.
        CDevelopProcessor proc;
        Prime(proc, base);
        CDevelopParams changed = base;
        row.change(changed);
        proc.InvalidateCaches(changed, row.width, row.height);
        EXPECT_EQ(Kept(proc), row.kept);
    }
}

TEST(DevelopInvalidation, SizeChangeReleasesLocalContrastImages) {
    CDevelopProcessor proc;
    Prime(proc, CDevelopParams());
    CDIBPtr image = GetDIBManager()->CreateDIB(64, 48, 24);
    // Asserted, because the images must exist first: the final check for null would otherwise pass
    // without anything having been released.
    ASSERT_TRUE(proc.LocalContrast().PrepareMinMax(image, 32, 6, 1, 2, 0, nullptr, nullptr));
    // Same size and same parameters as in Prime, so the local contrast images stay; one more pixel
    // of width below is enough to release them.
    proc.InvalidateCaches(CDevelopParams(), 40, 30);
    EXPECT_FALSE(proc.LocalContrast().GetMaxImage().IsNull());
    proc.InvalidateCaches(CDevelopParams(), 41, 30);
    EXPECT_TRUE(proc.LocalContrast().GetMaxImage().IsNull());
}

TEST(DevelopInvalidation, RunStateChangesEmptyTheHighQualityTuneCache) {
    CDevelopProcessor proc;
    CDevelopRunState state;
    state.visibleRect = {0, 0, 10, 10};
    // Sets the state that later calls are compared with; it comes before the first fill so that
    // this change cannot empty the cache.
    proc.SetRunState(state);
    // Needed again after each step that empties the cache, or the next check that it is kept could
    // not hold.
    auto fill = [&] { proc.Cache(DevelopCache::TuneHQ) = GetDIBManager()->CreateDIB(4, 4, 24); };
    fill();
    proc.SetRunState(state);
    EXPECT_FALSE(proc.Cache(DevelopCache::TuneHQ).IsNull()) << "same state keeps it";
    // The step from 0 to 1 empties the cache, while setting the same 1 again keeps it: the change
    // counts, not the value.
    state.preToneHistogram = 1;
    proc.SetRunState(state);
    EXPECT_TRUE(proc.Cache(DevelopCache::TuneHQ).IsNull()) << "preToneHistogram newly set";
    fill();
    proc.SetRunState(state);
    EXPECT_FALSE(proc.Cache(DevelopCache::TuneHQ).IsNull()) << "preToneHistogram already set";
    // Only the right edge moves, from 10 to 12, which is already a different rectangle.
    state.visibleRect = {0, 0, 12, 10};
    proc.SetRunState(state);
    EXPECT_TRUE(proc.Cache(DevelopCache::TuneHQ).IsNull()) << "visible rectangle moved";
}

TEST(DevelopPredicates, Table) {
    CDevelopRunState none, raw;
    raw.hasRawData = 1;
    raw.rawData.orientationAngle = 90;
    struct Row {
        const char* name;
        std::function<void(CDevelopParams&)> set;
        const CDevelopRunState* r;
        // Expected results in the order in which the loop below checks them; a new column has to
        // go into both places and into each row.
        int lighting, geometry, crop, perspective, straighten, detail, tone;
    };
    // Lighting mode 0 without zones and mode 3 give no lighting but still count as tone work. A
    // crop of 0 0 1 1 covers the full picture and so counts as none. Lens correction has no column
    // of its own and shows only as geometry.
    const Row rows[] = {
        {"defaults", [](CDevelopParams&) {}, &none, 0, 0, 0, 0, 0, 0, 0},
        {"RAW orientation", [](CDevelopParams&) {}, &raw, 0, 1, 0, 0, 0, 0, 0},
        {"lighting mode 0 without zones", [](CDevelopParams& p) { p.lightingActive = 1, p.lightingMode = 0; }, &none,
         0, 0, 0, 0, 0, 0, 1},
        {"lighting mode 0 shadows", [](CDevelopParams& p) { p.lightingActive = 1, p.lightingMode = 0, p.shadows = 1; },
         &none, 1, 0, 0, 0, 0, 0, 1},
        {"lighting mode 1 point 16",
         [](CDevelopParams& p) { p.lightingActive = 1, p.lightingMode = 1, p.darkeningEQPoints[15] = 0.2; }, &none, 1,
         0, 0, 0, 0, 0, 1},
        {"lighting mode 2", [](CDevelopParams& p) { p.lightingActive = 1, p.lightingMode = 2; }, &none, 1, 0, 0, 0, 0,
         0, 1},
        {"lighting mode 3", [](CDevelopParams& p) { p.lightingActive = 1, p.lightingMode = 3; }, &none, 0, 0, 0, 0, 0,
         0, 1},
        {"crop 0 0 1 1", [](CDevelopParams& p) { p.cropActive = 1; }, &none, 0, 0, 0, 0, 0, 0, 0},
        {"crop left 0.1", [](CDevelopParams& p) { p.cropActive = 1, p.cropLeft = 0.1; }, &none, 0, 1, 1, 0, 0, 0, 0},
        {"perspective", [](CDevelopParams& p) { p.perspectiveActive = 1, p.trapezoidV = 5; }, &none, 0, 1, 0, 1, 0, 0,
         0},
        {"straighten", [](CDevelopParams& p) { p.rotationActive = 1, p.straightenAngle = -1; }, &none, 0, 1, 0, 0, 1,
         0, 0},
        {"lens", [](CDevelopParams& p) { p.lensActive = 1, p.lensCorrection = -3; }, &none, 0, 1, 0, 0, 0, 0, 0},
        {"sharpening as shot, not RAW", [](CDevelopParams& p) { p.sharpenAsShot = 1, p.sharpenActive = 1; }, &none, 0,
         0, 0, 0, 0, 0, 0},
        {"noise", [](CDevelopParams& p) { p.noiseActive = 1, p.noiseAsShot = 0, p.noiseColor = 0.3; }, &none, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts again from the defaults, so that a row sets just what it names.
        CDevelopParams p;
        row.set(p);
        EXPECT_EQ(CDevelopProcessor::IsLightingActive(p), row.lighting);
        EXPECT_EQ(CDevelopProcessor::NeedsGeometry(p, *row.r), row.geometry);
        EXPECT_EQ(CDevelopProcessor::IsCropActive(p), row.crop);
        EXPECT_EQ(CDevelopProcessor::IsPerspectiveActive(p), row.perspective);
        EXPECT_EQ(CDevelopProcessor::IsStraightenActive(p), row.straighten);
        EXPECT_EQ(CDevelopProcessor::NeedsDetail(p, *row.r), row.detail);
        EXPECT_EQ(CDevelopProcessor::HasToneWork(p, *row.r), row.tone);
    }
}

TEST(DevelopOutputSize, Table) {
    CDevelopRunState none;
    CDevelopParams turnAndCrop;
    turnAndCrop.rotationActive = 1, turnAndCrop.rotate90 = 1;
    // Crop edges are fractions of the picture after the turn. 400 x 300 turned is 300 x 400, and
    // 0.25 to 0.75 of the width 300 leaves 150 x 400; cropping first would have given 300 x 200.
    turnAndCrop.cropActive = 1, turnAndCrop.cropLeft = 0.25, turnAndCrop.cropRight = 0.75;
    // These kinds keep the source size whatever the rotation and crop say; kinds 0 and 3 below
    // take both into account.
    for (int kind : {1, 2, 4}) {
        const SIZE size = CDevelopProcessor::GetOutputSize(400, 300, kind, turnAndCrop, none);
        EXPECT_EQ(size.cx, 400);
        EXPECT_EQ(size.cy, 300);
    }
    for (int kind : {0, 3}) {
        const SIZE size = CDevelopProcessor::GetOutputSize(400, 300, kind, turnAndCrop, none);
        EXPECT_EQ(size.cx, 150);
        EXPECT_EQ(size.cy, 400);
    }
    CDevelopRunState raw;
    raw.hasRawData = 1;
    // The orientation of the RAW record swaps the sides by itself, with all parameters at their
    // defaults.
    raw.rawData.orientationAngle = 270;
    const SIZE turned = CDevelopProcessor::GetOutputSize(400, 300, 0, CDevelopParams(), raw);
    EXPECT_EQ(turned.cx, 300);
    EXPECT_EQ(turned.cy, 400);
}

TEST(DevelopRawRecord, IsThePlugInRecordWithItsDefaults) {
    // Checked at compile time: a member added, removed or resized so that the record's size
    // changes stops the build here.
    static_assert(sizeof(RAWDecodeData) == 1856);
    const RAWDecodeData raw;
    const int expected[9] = {1, 0, 3, 4095, 0, 1, 1, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(raw.values[i], expected[i]);
    EXPECT_EQ(raw.levels[0], 0);
    EXPECT_EQ(raw.ColorCount(), 3);
    EXPECT_EQ(raw.MaximumSample(), 4095);
    EXPECT_EQ(raw.MosaicFlag(), 0);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(raw.matrix[i][k], 0.0);
}

TEST(DevelopOutline, DensifyIsClosedWithOnePointPerStep) {
    std::vector<POINT> square = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    DensifyOutline(square);
    // One point per step along the perimeter: 2 * (10 + 5) = 30. Each corner is counted once, as
    // the end of one edge and the start of the next.
    ASSERT_EQ(square.size(), 30u);
    for (size_t i = 0; i < square.size(); ++i) {
        // The index wraps round, so the step from the last point back to the first is checked too:
        // at most one pixel each way and never zero.
        const POINT a = square[i], b = square[(i + 1) % square.size()];
        EXPECT_LE(std::abs(a.x - b.x), 1);
        EXPECT_LE(std::abs(a.y - b.y), 1);
        EXPECT_FALSE(a == b);
    }
    POINT points[2] = {{-3, 40}, {12, -1}};
    // Limits x to 0..9 and y to 0..19, the last valid pixel being one less than the size: (-3, 40)
    // becomes (0, 19) and (12, -1) becomes (9, 0).
    ClampPoints(points, 2, 10, 20);
    EXPECT_EQ(points[0], (POINT{0, 19}));
    EXPECT_EQ(points[1], (POINT{9, 0}));
}

TEST(DevelopOutline, FrameCountAndStraightenedOutlineIsConnected) {
    CDevelopProcessor proc;
    CDevelopParams p;
    std::vector<POINT> outline;
    POINT centre{};
    // The border pixels of a 20 x 12 frame: both sides of each length, less the four corners that
    // would be counted twice, which makes 60. The centre is half the size, (10, 6).
    EXPECT_EQ(proc.GetGeometryOutline(20, 12, p, &outline, &centre), 2 * 20 + 2 * 12 - 4);
    EXPECT_EQ(centre, (POINT{10, 6}));
    p.rotationActive = 1;
    p.straightenAngle = 7;
    // The centre is optional, so null is passed here. The outline vector is reused and must hold
    // only the new points, as the next line checks.
    const int count = proc.GetGeometryOutline(40, 30, p, &outline, nullptr);
    ASSERT_EQ(count, int(outline.size()));
    // The outline is in pixels of the output of kind 0, so each point must lie below this size and
    // not on it.
    const SIZE size = CDevelopProcessor::GetOutputSize(40, 30, 0, p, CDevelopRunState());
    for (size_t i = 0; i < outline.size(); ++i) {
        const POINT a = outline[i], b = outline[(i + 1) % outline.size()];
        // The larger of the two differences may be 1, so diagonal neighbours count as connected.
        EXPECT_LE(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)), 1) << i;
        EXPECT_GE(a.x, 0);
        EXPECT_LT(a.x, size.cx);
        EXPECT_GE(a.y, 0);
        EXPECT_LT(a.y, size.cy);
    }
}

TEST(DevelopToneWeights, VibranceTablesSpareSkinAndLips) {
    ToneWeightTables tables;
    ASSERT_EQ(tables.Prepare(50, 50, 85, 85, 256), 1);
    const float* positive = tables.Get(ToneWeightTables::kPositive);
    const float* negative = tables.Get(ToneWeightTables::kNegative);
    // Stops the test here if a table is missing, since the lines below read through both pointers.
    ASSERT_TRUE(positive && negative);
    // Skin hues (about 14 of 256) take the least part; blues (about 170) the full part.
    EXPECT_NEAR(positive[14], 1 - 0.85, 0.01);
    // The negative table holds back a third as much as the positive one: 1 - 0.85 / 3 is about
    // 0.717, against 0.15.
    EXPECT_NEAR(negative[14], 1 - 0.85 / 3, 0.01);
    EXPECT_NEAR(positive[170], 1.0, 1e-6);
    // Indices 0 and 255 are neighbours on the hue circle, so the reduced part has to reach across
    // the ends of the table.
    EXPECT_LT(positive[0], 0.2f);
    EXPECT_LT(positive[255], 0.2f);
    // Preparing again with the same arguments reports success as well, while a table size of 0 is
    // refused with 0.
    EXPECT_EQ(tables.Prepare(50, 50, 85, 85, 256), 1);
    EXPECT_EQ(tables.Prepare(50, 50, 85, 85, 0), 0);
}

}  // namespace
}  // namespace
}  // namespace DevelopStateTest_cpp
