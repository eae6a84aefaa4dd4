// The Geometry tab's arithmetic: the straighten angle's coarse steps and slider with their
// carries, lines, buttons and tool steps; quarter turns; the crop group's ratio list over a
// registry of the test's own (refill, one key kept, unusable entries skipped, orientation, entry
// 0, a loaded ratio inserted unstored, delete); the crop kept on by corrections, and the ones that
// ask for a new automatic crop; the automatic crop against the closed-form largest rectangle
// inside a turned picture, and degenerate outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>


#include "DevelopMode/GeometryGroupsModel.h"
#include "DevelopProcessor/DevelopProcessor.h"
#include "DevelopProcessor/ValidAreaPolygon.h"
#include "Foundation/RegistryKey.h"
#include "ImageLib/DevelopParams.h"
#include "Registry/RegistryStore.h"
#include "WinTesting/ScratchRegistry.h"


namespace GeometryGroupsModelTest_cpp {
namespace {
namespace {

struct Straighten {
    int coarse, slider;
    double angle;
};

void ExpectStraighten(const StraightenModel& m, Straighten want, const char* what) {
    EXPECT_EQ(m.Coarse(), want.coarse) << what;
    EXPECT_EQ(m.Slider(), want.slider) << what;
    EXPECT_NEAR(m.Angle(), want.angle, 1e-9) << what;
}

class DevelopCropRatios : public ScratchRegistryTest {};

}  // namespace

TEST(StraightenModel, SetStraightenSplitsIntoStepsAndSlider) {
    const struct {
        double x;
        Straighten want;
    } rows[] = {
        {-12.3, {-2, -23, -12.3}}, {44.96, {8, 50, 45.0}}, {0, {0, 0, 0}},       {4.99, {0, 50, 5.0}},
        {-45, {-9, 0, -45.0}},     {12.34, {2, 23, 12.3}}, {90, {9, 0, 45.0}}, {NAN, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        StraightenModel m;
        m.SetStraighten(row.x);
        ExpectStraighten(m, row.want, std::to_string(row.x).c_str());
        EXPECT_LE(std::abs(m.Angle()), 45.0);
    }
}

TEST(StraightenModel, TheSliderCarriesIntoStepsWithinTheLimit) {
    StraightenModel m;
    m.SetStraighten(15.0);  // 3 steps
    EXPECT_TRUE(m.MoveSlider(50));
    ExpectStraighten(m, {4, 0, 20.0}, "+50 at 3 steps");
    m.SetStraighten(44.0);  // 8 steps, 40
    EXPECT_FALSE(m.MoveSlider(50));
    ExpectStraighten(m, {8, 50, 45.0}, "+50 at 8 steps stays");
    m.SetStraighten(-35.0);  // -7 steps
    EXPECT_TRUE(m.MoveSlider(-50));
    ExpectStraighten(m, {-8, 0, -40.0}, "-50 at -7 steps");
    EXPECT_FALSE(m.MoveSlider(-50));
    ExpectStraighten(m, {-8, -50, -45.0}, "-50 at -8 steps stays");
}

TEST(StraightenModel, LinesButtonsAndToolSteps) {
    StraightenModel m;
    m.FromLine(30);
    EXPECT_NEAR(m.Angle(), -30.0, 1e-9);
    m.FromLine(80);
    EXPECT_NEAR(m.Angle(), 10.0, 1e-9);
    m.FromLine(-80);
    EXPECT_NEAR(m.Angle(), -10.0, 1e-9);
    m.SetStraighten(12.3);
    m.MinusFive();
    EXPECT_NEAR(m.Angle(), 5.0, 1e-9);
    m.PlusFive();
    EXPECT_NEAR(m.Angle(), 10.0, 1e-9);
    for (int i = 0; i < 20; ++i) m.PlusFive();
    EXPECT_NEAR(m.Angle(), 40.0, 1e-9);
    // Tool steps of tenths carry at the slider's ends and stop at the limit.
    m.SetStraighten(4.8);
    m.Step(3);
    ExpectStraighten(m, {1, 1, 5.1}, "step across +5");
    m.SetStraighten(44.9);
    m.Step(5);
    ExpectStraighten(m, {8, 49, 44.9}, "no step beyond 45");
}

TEST(QuarterTurns, FourTurnsComeBack) {
    int q = 0;
    const int rights[] = {1, 2, -1, 0};
    for (int want : rights) EXPECT_EQ(q = TurnRight(q), want);
    const int lefts[] = {-1, 2, 1, 0};
    for (int want : lefts) EXPECT_EQ(q = TurnLeft(q), want);
}

TEST(DevelopCropRatio, OrientationFollowsTheRectangle) {
    const NormalizedRect landscape{0, 0, 1, 1}, portrait{0.3, 0, 0.6, 1};
    const SIZE picture{3000, 2000};
    // "2 x 3" (Height 3 : Width 2 from the item data) on a landscape rectangle is 3 : 2.
    EXPECT_EQ(OrientCropRatio({3, 2}, landscape, picture), (CropRatioPair{3, 2}));
    EXPECT_EQ(OrientCropRatio({2, 3}, landscape, picture), (CropRatioPair{3, 2}));
    EXPECT_EQ(OrientCropRatio({3, 2}, portrait, picture), (CropRatioPair{2, 3}));
    // Entry 0 is the developed size itself.
    EXPECT_EQ(OrientCropRatio({3000, 2000}, landscape, picture), (CropRatioPair{3000, 2000}));
}

TEST_F(DevelopCropRatios, TheListComesFromTheSharedStore) {
    DevelopCropRatioList list(ReadCropRatios());
    EXPECT_EQ(list.Count(), 13);
    EXPECT_FALSE(list.IsStored(0));
    EXPECT_FALSE(list.IsStored(list.CustomIndex()));
    // A loaded 7 x 5 finds "5 x 7" (either way round: the orientation rule turns it); a loaded
    // 7 x 3, in the list neither way, is inserted and selected, but not stored.
    const std::optional<int> fiveBySeven = list.FindOrAdd(7, 5, true, false);
    ASSERT_TRUE(fiveBySeven);
    EXPECT_EQ(list.Entry(*fiveBySeven).name, L"5 x 7");
    const std::optional<int> added = list.FindOrAdd(7, 3, true, false);
    ASSERT_TRUE(added);
    EXPECT_EQ(list.Entry(*added).name, L"7 x 3");
    EXPECT_EQ(list.Count(), 14);
    EXPECT_EQ(ReadCropRatios().size(), 11u);
    EXPECT_EQ(list.FindOrAdd(3, 7, true, true), added);
    EXPECT_EQ(list.FindOrAdd(0, 5, true, true), std::nullopt);
    // The custom dialog's ratio is stored.
    const std::optional<int> custom = list.FindOrAdd(11, 17, true, true);
    ASSERT_TRUE(custom);
    EXPECT_EQ(ReadCropRatios().size(), 12u);
    EXPECT_TRUE(list.Remove(*custom));
    EXPECT_EQ(ReadCropRatios().size(), 11u);
    EXPECT_FALSE(list.Remove(0));
}

TEST_F(DevelopCropRatios, ZeroSidedEntriesAreNeverListed) {
    RegistryKey key;
    ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, (std::wstring(kCropRatiosKey) + L"\\flat").c_str()), 0);
    key.SetDWORD(L"Width", 4);
    key.SetDWORD(L"Height", 0);
    DevelopCropRatioList list(ReadCropRatios());
    EXPECT_EQ(list.Count(), 2) << "the flat entry alone: not refilled, not listed";
}

TEST(DevelopCropRules, CorrectionsKeepTheCropOn) {
    CDevelopParams p{};
    EXPECT_FALSE(CropMustStayOn(p));
    p.perspectiveActive = 1;
    EXPECT_TRUE(CropMustStayOn(p));
    p = {};
    p.rotationActive = 1;
    EXPECT_FALSE(CropMustStayOn(p)) << "quarter turns leave no corner empty";
    p.straightenAngle = 2.5;
    EXPECT_TRUE(CropMustStayOn(p));
    p = {};
    p.lensActive = 1;
    p.lensCorrection = 20;
    EXPECT_TRUE(CropMustStayOn(p));
}

// An automatic crop is fitted again only when a correction that shapes the outline changes: the
// rotation (turns and angle), lens distortion and perspective, not the tone or the crop itself.
TEST(DevelopCropRules, OnlyTheOutlinesCorrectionsAskForANewAutomaticCrop) {
    CDevelopParams fitted{};
    fitted.rotationActive = 1, fitted.straightenAngle = 2;
    fitted.cropActive = 1, fitted.cropAutomatic = 1;
    struct Case {
        const char* change;
        void (*apply)(CDevelopParams&);
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](CDevelopParams&) {}, true},
        {"exposure", [](CDevelopParams& p) { p.exposureActive = 1, p.exposure = 1.5; }, true},
        {"the crop rectangle", [](CDevelopParams& p) { p.cropLeft = 0.25; }, true},
        {"the straighten angle", [](CDevelopParams& p) { p.straightenAngle = 2.1; }, false},
        {"a quarter turn", [](CDevelopParams& p) { p.rotate90 = 1; }, false},
        {"the rotation switched off", [](CDevelopParams& p) { p.rotationActive = 0; }, false},
        {"lens distortion", [](CDevelopParams& p) { p.lensActive = 1, p.lensCorrection = 20; }, false},
        {"perspective", [](CDevelopParams& p) { p.perspectiveActive = 1; }, false},
    };
    for (const Case& c : cases) {
        CDevelopParams now = fitted;
        c.apply(now);
        EXPECT_EQ(SameOutlineCorrections(now, fitted), c.same) << c.change;
        EXPECT_EQ(SameOutlineCorrections(fitted, now), c.same) << c.change;
    }
}

// The largest w x h rectangle of the picture's own ratio inside a W x H picture turned by θ: the
// closed form s = min(W / (W cosθ + H sinθ), H / (W sinθ + H cosθ)) of the original sides.
TEST(AutoCrop, InsideTheTurnedPictureAgainstTheClosedForm) {
    const int W = 3000, H = 2000;
    const double theta = 10 * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    // The turned picture's corners about its centre, in the bounding frame of the turn.
    const double bw = W * c + H * s, bh = W * s + H * c;
    std::vector<POINT> outline;
    for (const auto& [x, y] : {std::pair{-W / 2.0, -H / 2.0}, {W / 2.0, -H / 2.0}, {W / 2.0, H / 2.0}, {-W / 2.0, H / 2.0}})
        outline.push_back({LONG(std::lround(bw / 2 + x * c - y * s)), LONG(std::lround(bh / 2 + x * s + y * c))});
    const SIZE developed{LONG(std::lround(bw)), LONG(std::lround(bh))};
    NormalizedRect rect;
    ASSERT_TRUE(AutoCropToOutline(outline, developed, double(W) / H, rect));
    const double width = (rect.right - rect.left) * developed.cx, height = (rect.bottom - rect.top) * developed.cy;
    const double scale = std::min(W / (W * c + H * s), H / (W * s + H * c));
    EXPECT_NEAR(width, W * scale, 0.01 * W);
    EXPECT_NEAR(height, H * scale, 0.01 * H);
    EXPECT_NEAR(width / height, 1.5, 0.01);
    EXPECT_GE(rect.left, 0);
    EXPECT_LE(rect.right, 1);
    EXPECT_LT(rect.left, rect.right);
    EXPECT_LT(rect.top, rect.bottom);

    // No turn: the whole picture.
    const std::vector<POINT> whole{{0, 0}, {W, 0}, {W, H}, {0, H}};
    ASSERT_TRUE(AutoCropToOutline(whole, {W, H}, 0, rect));
    EXPECT_NEAR(rect.left, 0, 0.001);
    EXPECT_NEAR(rect.right, 1, 0.001);
    EXPECT_NEAR(rect.bottom, 1, 0.001);
}

TEST(AutoCrop, DegenerateOutlinesKeepThePreviousRectangle) {
    const NormalizedRect before{0.1, 0.2, 0.7, 0.8};
    const std::vector<std::vector<POINT>> outlines = {
        {},
        {{0, 0}, {10, 10}},
        {{0, 0}, {100, 100}, {200, 200}},                       // no area
        {{0, 0}, {100, 0}, {100, INT32_MAX / 2}, {0, 100}},     // thrown far off by a correction
    };
    for (const auto& outline : outlines) {
        NormalizedRect rect = before;
        EXPECT_FALSE(AutoCropToOutline(outline, {100, 100}, 1.0, rect)) << outline.size();
        EXPECT_EQ(rect, before);
    }
    NormalizedRect rect = before;
    EXPECT_FALSE(AutoCropToOutline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {100, 100}, NAN, rect));
    EXPECT_EQ(rect, before);
}

// The outline the processor maps for a lens correction: the automatic crop fits inside it.
TEST(AutoCrop, FitsInsideTheProcessorsOutline) {
    CDevelopProcessor processor;
    CDevelopParams p{};
    p.lensActive = 1;
    p.lensCorrection = 60;
    p.rotationActive = 1;
    p.straightenAngle = 5;
    std::vector<POINT> outline;
    processor.MapSourceOutline(1200, 800, p, outline);
    ASSERT_GE(outline.size(), 3u);
    LONG maxX = 0, maxY = 0;
    for (const POINT& q : outline) maxX = std::max(maxX, q.x), maxY = std::max(maxY, q.y);
    const SIZE developed{maxX, maxY};
    NormalizedRect rect;
    ASSERT_TRUE(AutoCropToOutline(outline, developed, 1.5, rect));
    const RECT pixels{LONG(std::ceil(rect.left * developed.cx)), LONG(std::ceil(rect.top * developed.cy)),
                      LONG(rect.right * developed.cx), LONG(rect.bottom * developed.cy)};
    EXPECT_TRUE(RectInPolygon(outline.data(), int(outline.size()), kPolygonWinding, pixels));
}

}  // namespace
}  // namespace GeometryGroupsModelTest_cpp
