// The described slider page without its window: the layout arithmetic, the mapping of control
// values to each effect's parameter record (field by field, against the effect table), the
// groups' check rules, point picking and the settings text, also for outside texts.
#include "Edit/SliderPageCatalogue.h"
#include "Edit/SliderPageDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Effects/LensCorrection.h"
#include "Effects/PerspectiveCorrection.h"
#include "ImageLib/EffectParams.h"
#include "ImageLibTesting/TestImages.h"

namespace SliderPageDescriptionTest_cpp {
namespace {
namespace {

// Gives each id its own text with a blank in it. The settings tests profit from both: different
// ids lead to different keys, and the blank has to be dropped when the key is made.
std::wstring Caption(UINT id) { return L"Caption " + std::to_wstring(id); }

// A RECT stores edges, not sizes, so right and bottom are computed here: Rect(14, 60, 222, 30) is
// {14, 60, 236, 90}.
RECT Rect(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
// Compares edge by edge, so a failure names the edge that moved along with the layout case.
void ExpectRect(const RECT& got, const RECT& want, const char* what) {
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

TEST(SliderPageLayout, PlacesTheControlsTopDown) {
    const SliderPageMetrics m;  // slider 222 x 30, reset 64 x 24 on a page 260 wide
    struct Case {
        const char* name;
        int dpi;
        bool presets, compact;
        // What the case should produce: gap is the space between two controls, small the extra
        // height of the colour control and of each button row. At 96 dpi the gap is 14, or 7 when
        // compact; at 144 dpi it is 16 or 8, and rows are 2 higher.
        int gap, small;
    } cases[] = {
        {"Dpi96", 96, true, false, 14, 0},    {"Dpi144", 144, false, false, 16, 2},
        {"Compact96", 96, true, true, 7, 0}, {"Compact144", 144, true, true, 8, 2},
    };
    for (const Case& c : cases) {
        SliderPageDescription d;
        d.AddSlider(L"A", 0, 10, 5);
        d.AddSlider(L"B", 0, 10, 5);
        d.SetColorPicker({L"Colour", L"", 1, 0, 0});
        d.AddButtonGroup(L"Group", L"One", L"Two", 1, 1, 0);
        d.EnableRandomSeed();
        d.SetPointTool(0, 1);
        d.SetCompactSpacing(c.compact);
        const SliderPageRects r = SliderPageLayout(d, c.dpi, c.presets, m);
        // With presets the controls begin at 60, without them at 10.
        int top = c.presets ? 60 : 10;
        // Must hold before the two sliders are indexed below.
        ASSERT_EQ(r.sliders.size(), 2u);
        ExpectRect(r.sliders[0], Rect(14, top, 222, 30), c.name);
        // From here top moves on inside the arguments, each time by the height of the control
        // above plus the gap, so these lines depend on their order. For Dpi96 the tops run 60,
        // 104, 148, 202, 276, 312 and 358.
        ExpectRect(r.sliders[1], Rect(14, top += 30 + c.gap, 222, 30), c.name);
        ExpectRect(r.colorPicker, Rect(14, top += 30 + c.gap, 50, 40 + c.small), c.name);
        const int row = 20 + c.small;
        // Three rows: the caption and the two buttons.
        ExpectRect(r.groups.at(0), Rect(14, top += 40 + c.small + c.gap, 65, 3 * row), c.name);
        ExpectRect(r.seedButton, Rect(14, top += 3 * row + c.gap, 26, 22), c.name);
        // The edit field stands beside the seed button, so top does not advance; its left edge 40
        // is the button's 14 plus its width 26.
        ExpectRect(r.seedEdit, Rect(40, top, 40, 22), c.name);
        ExpectRect(r.pointHint, Rect(14, top += 22 + c.gap, 200, 32), c.name);
        // The reset button is placed from the right: a page width of 260 less the margin 14 and
        // its own width 64 gives a left edge of 182.
        ExpectRect(r.reset, Rect(260 - 14 - 64, top += 32 + c.gap, 64, 24), c.name);
        // Controls the description does not have keep an all-zero rectangle.
        ExpectRect(r.angle, RECT{}, c.name);
        ExpectRect(r.perspectiveHint, RECT{}, c.name);
    }
}

TEST(SliderPageLayout, WithoutSlidersTheOptionalControlsStartAtTheFirstTop) {
    for (bool presets : {true, false}) {
        SliderPageDescription d;
        d.SetAngle(L"Angle", 0);
        // Leaves out the metrics, so the layout's default ones apply.
        const SliderPageRects r = SliderPageLayout(d, 96, presets);
        EXPECT_TRUE(r.sliders.empty());
        // With no slider above it, the angle control takes the first top itself, with no gap added
        // before it.
        EXPECT_EQ(r.angle.top, presets ? 60 : 10);
    }
}

TEST(SliderPageLayout, GroupRows) {
    // The row count is one for the caption, if there is one, plus one for each button present. The
    // last case has a third button but no second: the hole takes no row, so the height is two
    // rows.
    struct Case {
        const wchar_t *caption, *b2, *b3;
        int rows;
    } cases[] = {
        {L"G", L"2", L"3", 4}, {nullptr, L"2", L"3", 3}, {L"G", nullptr, nullptr, 2},
        {nullptr, nullptr, nullptr, 1}, {nullptr, nullptr, L"3", 2},
    };
    for (const Case& c : cases)
        for (int dpi : {96, 144}) {
            SliderPageDescription d;
            d.AddButtonGroup(c.caption, L"1", c.b2, 0, 0, 0, c.b3, 0);
            // A row is 22 high above 100 dpi and 20 otherwise, so a caption with three buttons is
            // 80 high at 96 dpi and 88 at 144.
            EXPECT_EQ(ButtonGroupHeight(d.groups[0], dpi), c.rows * (dpi > 100 ? 22 : 20)) << c.rows;
        }
}

TEST(SliderPageDescription, AnEleventhSliderAndAFourthGroupAreRefused) {
    SliderPageDescription d;
    // Fills both lists to their limits first, so that the next addition is the one refused.
    for (int i = 0; i < kMaxSliders; ++i)
        ASSERT_TRUE(d.AddSlider(L"S", 0, 1, 0));
    for (int i = 0; i < kMaxButtonGroups; ++i)
        ASSERT_TRUE(d.AddButtonGroup(nullptr, L"1", nullptr, 0, 0, 0));
    // In a debug build the statement has to die with this message; in a release build it simply
    // runs, and the inner check then wants false as the answer.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(d.AddSlider(L"Eleventh", 0, 1, 0)), "ten sliders");
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(d.AddButtonGroup(nullptr, L"1", nullptr, 0, 0, 0)), "three button groups");
    // Holds in both builds: the debug death happens in a child process, whose changes never reach
    // this description, and the release call must add nothing.
    EXPECT_EQ(d.sliders.size(), size_t(kMaxSliders));
    EXPECT_EQ(d.groups.size(), size_t(kMaxButtonGroups));
}

TEST(SliderPageValues, RadioGroupsCheckOneButtonAndCheckBoxesAreIndependent) {
    SliderPageDescription d;
    d.AddButtonGroup(L"Radio", L"1", L"2", 1, 1, 0, L"3", 1);  // the last checked default wins
    d.AddButtonGroup(L"Check", L"1", L"2", 0, 1, 0, L"3", 1);
    SliderPageValues v = DefaultValues(d);
    // Two defaults are checked in this radio group, the first and the third. A radio group can
    // show one, so the first is cleared.
    EXPECT_EQ(v.buttons[0], (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(v.buttons[1], (std::array<int, 3>{1, 0, 1}));
    // The arguments are group, button and state. Checking a radio button must clear the one that
    // was checked before.
    SetGroupButton(d, v, 0, 1, 1);
    EXPECT_EQ(v.buttons[0], (std::array<int, 3>{0, 1, 0}));
    SetGroupButton(d, v, 1, 1, 1);
    EXPECT_EQ(v.buttons[1], (std::array<int, 3>{1, 1, 1}));
    // Clearing a check box leaves its neighbours as they are.
    SetGroupButton(d, v, 1, 0, 0);
    EXPECT_EQ(v.buttons[1], (std::array<int, 3>{0, 1, 1}));
    // Outside the description: unchecked, and nothing changes.
    const SliderPageValues before = v;
    // Group -1, group 2 where there are two groups, and buttons 3 and -1 of a group with room for
    // three.
    for (auto [g, b] : {std::pair{-1, 0}, {2, 0}, {0, 3}, {0, -1}}) {
        EXPECT_EQ(GetGroupCheck(d, v, g, b), 0);
        SetGroupButton(d, v, g, b, 1);
    }
    // Compares the whole record, so a write that landed in a neighbouring group or field would
    // show as well.
    EXPECT_EQ(v, before);
    SliderPageDescription absent;
    // The second button has no caption and is therefore absent, yet its default says checked. It
    // must still read as unchecked.
    absent.AddButtonGroup(nullptr, L"1", nullptr, 0, 1, 1);
    SliderPageValues a = DefaultValues(absent);
    EXPECT_EQ(GetGroupCheck(absent, a, 0, 1), 0);
}

TEST(SliderPageValues, PickedPointsGoToTheirSliders) {
    SliderPageDescription mirror;
    // The effect number matters here: the mirror's single slider takes x or y depending on the
    // direction button, while the second description below sets no effect and uses the plain
    // assignment.
    mirror.effect = 1;
    mirror.AddSlider(L"Position", 1, 1000, 500);
    mirror.AddButtonGroup(L"Direction", L"Vertical", L"Horizontal", 1, 1, 0);
    mirror.SetPointTool(0, -1);
    SliderPageValues v = DefaultValues(mirror);
    // The point comes as fractions of the picture and is scaled to thousandths: 0.2509 becomes
    // 250, where rounding would give 251.
    ApplyPickedPoint(mirror, v, 0.2509, 0.7);
    EXPECT_EQ(v.sliders[0], 250);  // x, truncated
    SetGroupButton(mirror, v, 0, 1, 1);
    ApplyPickedPoint(mirror, v, 0.2509, 0.7);
    EXPECT_EQ(v.sliders[0], 700);  // the mirror's other direction takes y

    SliderPageDescription two;
    two.AddSlider(L"X", 0, 1000, 0);
    two.AddSlider(L"Y", 0, 1000, 0);
    two.SetPointTool(0, 1);
    SliderPageValues w = DefaultValues(two);
    ApplyPickedPoint(two, w, 0.1239, 0.9999);
    EXPECT_EQ(w.sliders[0], 123);
    EXPECT_EQ(w.sliders[1], 999);
    // Without a slider for y, the picked y is dropped: the second slider keeps the 999 of the pick
    // before.
    two.SetPointTool(0, -1);
    ApplyPickedPoint(two, w, 0.5, 0.5);
    EXPECT_EQ(w.sliders[0], 500);
    EXPECT_EQ(w.sliders[1], 999);
}

// The own fields of a record whose fields are all 32-bit, in declaration order.
template <class Record>
std::vector<int32_t> OwnFields(const CFilterParams& params) {
    // A record of another type gives an empty list, so a wrong type fails the caller's size check
    // and its bytes are not read as fields.
    const auto* record = dynamic_cast<const Record*>(&params);
    if (!record)
        return {};
    // Everything beyond the base class is counted in 32-bit units. A pointer or a 64-bit member in
    // the record would break this reading, and padding at the record's end is counted as if it
    // were a field.
    std::vector<int32_t> fields((sizeof(Record) - sizeof(CFilterParams)) / sizeof(int32_t));
    // Copies the bytes that follow the base part, which relies on the record's first own field
    // starting right at sizeof(CFilterParams).
    std::memcpy(fields.data(), reinterpret_cast<const char*>(record) + sizeof(CFilterParams),
                fields.size() * sizeof(int32_t));
    return fields;
}

struct MappingRow {
    int effect;
    const char* filter;
    // An OwnFields instance for the expected record type, so each row checks the type along with
    // the values.
    std::vector<int32_t> (*read)(const CFilterParams&);
    std::vector<int32_t> fields;
};

TEST(EffectParams, EveryEffectFillsItsRecordFromTheControls) {
    // S1..S6 = 11..16, A 30, C 0x332211, CK 1, group 1 = 1, 0, 1, group 2's first 1, R 7, M 2.
    EffectInputs in;
    // The slider values all differ, so two fields exchanged by mistake give a different list.
    in.values.sliders = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    in.values.angle = 30;
    in.values.colour = 0x332211;
    in.values.colourCheck = 1;
    in.values.buttons[0] = {1, 0, 1};
    in.values.buttons[1] = {1, 0, 0};
    in.values.seed = 7;
    in.quality = 2;
    const int C = 0x332211;
    // Some rows are more than a plain copy of the controls. An angle of 30 has to arrive as -150
    // in CEmboss but unchanged in CBlinds. Effects 9 and 19 share CContours and differ in the
    // third field and in the colour, which is 0 for 19. COutline and CWater also carry constants
    // that no control supplies.
    const MappingRow rows[] = {
        {1, "CMirror", OwnFields<CMirrorParams>, {11, 1}},
        {2, "CPosterize", OwnFields<CPosterizeParams>, {11}},
        {3, "CScatteredTiles", OwnFields<CScatteredTilesParams>, {11, 1, 1, 12, C, 7}},
        {4, "CSunspot", OwnFields<CSunspotParams>, {11, 12, 13}},
        {5, "CEmboss", OwnFields<CEmbossParams>, {-150, 11, 12, 1}},
        {6, "CBulge", OwnFields<CBulgeParams>, {11, 12, 13, 14, 1, 0, 1, C, 2}},
        {7, "CBathroomWindow", OwnFields<CBathroomWindowParams>, {11, 0}},
        {8, "CBlinds", OwnFields<CBlindsParams>, {30, 11, 12, C}},
        {9, "CContours", OwnFields<CContoursParams>, {11, 12, 0, 13, C}},
        {10, "CDauber", OwnFields<CDauberParams>, {11, 12, 1, C, 7}},
        {11, "COilPaint", OwnFields<COilPaintParams>, {11, 12, 13}},
        {12, "CPixelate", OwnFields<CPixelateParams>, {11, 12, 1}},
        {13, "CPixelExplosion", OwnFields<CPixelExplosionParams>, {11, 12, 13, 1, 0, 7}},
        {14, "CRipple", OwnFields<CRippleParams>, {11, 12, 13, 14, 15, 1, 0, 1, C}},
        {15, "CSheetMetal", OwnFields<CSheetMetalParams>, {11, 12, 30, 1, C}},
        {16, "CShift", OwnFields<CShiftParams>, {30, 11, 12, 1, C, 10}},
        {17, "CSolarize", OwnFields<CSolarizeParams>, {11, 1}},
        {18, "CSwirl", OwnFields<CSwirlParams>, {11, 12, 13, 14, 15, 1, 0, 1, C}},
        {19, "CContours", OwnFields<CContoursParams>, {11, 12, 1, 13, 0}},
        {20, "CWater", OwnFields<CWaterParams>, {11, 5, 7, 5, 12, 13, 14, 15}},
        {21, "CWaterDrops", OwnFields<CWaterDropsParams>, {11, 12, 13, 7, 2}},
        {22, "CRain", OwnFields<CRainParams>, {30, 11, 12, 13, 14, 15, 16, C}},
        {23, "CWaves", OwnFields<CWavesParams>, {30, 11, 12, 1, C}},
        {24, "CRadialWaves", OwnFields<CRadialWavesParams>, {11, 12, 13, 14, 15, 1, 0, 1, C}},
        {25, "COutline", OwnFields<COutlineParams>, {11, 12, 1, 255, 0, C}},
        {26, "CStainedGlass", OwnFields<CStainedGlassParams>, {11, 7}},
        {27, "CDistortionCorrection", OwnFields<CDistortionCorrectionParams>, {11, 12, 13, 2, 1, C, 2, 14}},
        {28, "CThreshold", OwnFields<CThresholdParams>, {11}},
        {30, "CWeave", OwnFields<CWeaveParams>, {11, 12, C}},
        {32, "CGlowingEdges", OwnFields<CGlowingEdgesParams>, {11, C}},
        {35, "CShear", OwnFields<CShearParams>, {11, 12, 0, 2, C}},
        {36, "CGranite", OwnFields<CGraniteParams>, {30, 1, 0}},
        {37, "COld", OwnFields<COldParams>, {11}},
    };
    for (const MappingRow& row : rows) {
        auto params = BuildEffectParams(row.effect, in);
        ASSERT_NE(params, nullptr) << row.effect;
        // The record's own bytes hold exactly these fields, up to the tail padding of its alignment.
        std::vector<int32_t> got = row.read(*params);
        // The record may read one field longer than listed because of alignment to eight bytes, so
        // both counts are rounded up to pairs. Five listed and six read both give 3 and pass; five
        // listed and eight read give 3 and 4 and fail.
        ASSERT_EQ((got.size() + 1) / 2, (row.fields.size() + 1) / 2) << row.effect;
        // Cuts off the padding, whose bytes have no defined value and must not take part in the
        // comparison.
        got.resize(row.fields.size());
        EXPECT_EQ(got, row.fields) << row.effect;
        EXPECT_STREQ(EffectFilterName(row.effect), row.filter) << row.effect;
    }
    // Numbers between and outside the effects in use: both functions must answer null for them,
    // and neither may fall back on another effect.
    for (int unused : {0, 29, 31, 33, 34, 39, 41, -1}) {
        EXPECT_EQ(BuildEffectParams(unused, in), nullptr) << unused;
        EXPECT_EQ(EffectFilterName(unused), nullptr) << unused;
    }
}

// Inpainting's record from its nine sliders and two boxes; the lengths follow a reduced preview's
// scale (never below what the filter needs), the counts and the threshold do not, and the
// selection is the one the host handed in.
TEST(EffectParams, InpaintingFillsTheSelectionWithLengthsAtThePreviewsScale) {
    SliderPageDescription d;
    ASSERT_TRUE(DescribeSliderPage(27450, Caption, d));
    EXPECT_STREQ(EffectFilterName(kInpaintEffect), "CInpaint");
    EffectInputs in;
    in.values = DefaultValues(d);
    // In page order: edge threshold, distance, edge patch, passes, smoothing, texture step,
    // texture patch, reach and period. Most lengths do not divide evenly by 2 and 4, so the
    // rounding is seen too.
    in.values.sliders = {100, 20, 9, 2, 6, 3, 12, 10, 7, 0};
    in.selection = testimg::Blank(8, 6, 8);
    struct Row {
        int num, den, addTexture, showRim;
        // distance, edge patch, smoothing, texture step, texture patch, reach
        int distance, edgePatch, smoothing, step, texturePatch, reach;
    };
    // Halves round up: at 1/2 the edge patch 9 is 4.5 and becomes 5, at 1/4 the smoothing 6 is 1.5
    // and becomes 2 and the reach 10 is 2.5 and becomes 3. With the texture box off the step is 99
    // instead of the slider's 3. A denominator of 0 counts as no scaling.
    const Row rows[] = {
        {1, 1, 1, 0, 20, 9, 6, 3, 12, 10},
        {1, 2, 1, 1, 10, 5, 3, 3, 6, 5},
        {1, 4, 0, 0, 5, 2, 2, 99, 3, 3},
        {1, 50, 1, 0, 1, 1, 0, 3, 1, 0},   // lengths of at least a pixel stay a pixel
        {3, 1, 1, 0, 20, 9, 6, 3, 12, 10},  // a zoomed view renders the picture's own pixels
        {1, 0, 1, 0, 20, 9, 6, 3, 12, 10},
    };
    for (const Row& row : rows) {
        in.numerator = row.num, in.denominator = row.den;
        // The first box adds the texture, the second shows the rim; the third place belongs to no
        // button of this page.
        in.values.buttons[0] = {row.addTexture, row.showRim, 0};
        const auto built = BuildEffectParams(kInpaintEffect, in);
        // A cast to a reference throws when the record has another type, so the test fails here
        // and does not go on with a null pointer.
        const auto& p = dynamic_cast<const CInpaintParams&>(*built);
        const std::string at = std::to_string(row.num) + "/" + std::to_string(row.den);
        // The same number at each scale, and it comes from none of the nine sliders.
        EXPECT_EQ(p.fillPasses, 10000) << at;
        EXPECT_EQ(p.edgeThreshold, 100) << at;
        EXPECT_EQ(p.structureDistance, row.distance) << at;
        EXPECT_EQ(p.structurePatchSize, row.edgePatch) << at;
        EXPECT_EQ(p.structurePasses, 2) << at;
        EXPECT_EQ(p.smoothingRadius, row.smoothing) << at;
        EXPECT_EQ(p.textureStep, row.step) << at;
        EXPECT_EQ(p.texturePatchSize, row.texturePatch) << at;
        EXPECT_EQ(p.textureReach, row.reach) << at;
        EXPECT_EQ(p.texturePeriod, 7) << at;
        EXPECT_EQ(p.showRim, row.showRim) << at;
        // Asks for the very block handed in; a copy with equal pixels would not pass.
        EXPECT_TRUE(p.mask.IsSameBlock(in.selection)) << at;
    }
}

TEST(EffectParams, TheSpecialRows) {
    EffectInputs in;
    in.values.sliders[0] = 5;
    // Oil paint's radius follows the preview's scale, rounded to nearest.
    for (auto [num, den, radius] : {std::tuple{1, 2, 3}, {1, 1, 5}, {1, 3, 2}, {2, 1, 10}, {1, 0, 5}}) {
        // With a slider value of 5, a scale of 1/2 gives 2.5 and so 3, and 1/3 gives 1.67 and so
        // 2. Unlike the inpainting lengths, the radius also grows with an enlarged view: 2/1 gives
        // 10. A denominator of 0 leaves it at 5.
        in.numerator = num, in.denominator = den;
        auto oil = BuildEffectParams(11, in);
        EXPECT_EQ(dynamic_cast<COilPaintParams&>(*oil).radius, radius) << num << "/" << den;
    }
    // Water drops render in quality 1 when the options ask for 0.
    for (auto [m, quality] : {std::pair{0, 1}, {1, 1}, {2, 2}}) {
        in.quality = m;
        EXPECT_EQ(dynamic_cast<CWaterDropsParams&>(*BuildEffectParams(21, in)).quality, quality);
    }
    // Distortion type from group 1's second and third buttons; shear's direction from the first.
    for (auto [b2, b3, type] : {std::tuple{1, 0, 1}, {1, 1, 1}, {0, 1, 2}, {0, 0, 0}}) {
        in.values.buttons[0] = {0, b2, b3};
        // The second button wins when both are set, and with neither the type is 0.
        EXPECT_EQ(dynamic_cast<CDistortionCorrectionParams&>(*BuildEffectParams(27, in)).model, type);
    }
    in.values.buttons[0] = {0, 0, 0};
    // With the first button clear the direction is 1.
    EXPECT_EQ(dynamic_cast<CShearParams&>(*BuildEffectParams(35, in)).value3, 1);
    // Perspective from the tool's corners and bounds.
    const int32_t corners[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The record refers to this array and does not hold the numbers itself: the check below
    // compares addresses. The array has to live as long as the record is used.
    in.corners = corners;
    in.sourceBounds = {10, 20, 300, 400};
    in.values.colourCheck = 1, in.values.colour = 0xABCDEF, in.quality = 1;
    // Held in a variable because the reference taken from it is used by all the checks that
    // follow.
    const auto built = BuildEffectParams(38, in);
    auto& p = dynamic_cast<CPerspectiveCorrectionParams&>(*built);
    EXPECT_EQ(p.corners, corners);
    EXPECT_EQ(p.keepEdges, 1);
    EXPECT_EQ(p.background, 0xABCDEFu);
    EXPECT_EQ(p.interpolation, 1);
    EXPECT_EQ(p.reference.left, 10);
    EXPECT_EQ(p.reference.bottom, 400);
    // The grid's buttons.
    SliderPageDescription distortion, perspective;
    ASSERT_TRUE(DescribeSliderPage(26870, Caption, distortion));
    ASSERT_TRUE(DescribeSliderPage(26892, Caption, perspective));
    SliderPageValues dv = DefaultValues(distortion), pv = DefaultValues(perspective);
    // The answer is the state of the page's grid box. On the distortion page that box is the first
    // button of the second group, on the perspective page the first button of the first group.
    EXPECT_EQ(FilterGridButton(27, distortion, dv), 0);
    SetGroupButton(distortion, dv, 1, 0, 1);
    EXPECT_EQ(FilterGridButton(27, distortion, dv), 1);
    SetGroupButton(perspective, pv, 0, 0, 1);
    EXPECT_EQ(FilterGridButton(38, perspective, pv), 1);
    // Effect 23 has no grid button and answers -1, although the description passed in does have
    // one: the effect number decides.
    EXPECT_EQ(FilterGridButton(23, perspective, pv), -1);
}

TEST(SliderSettings, KeysAreCaptionsWithoutBlanksAndNumberedButtons) {
    // Blanks go wherever they stand: at the front, single or doubled in the middle.
    EXPECT_EQ(SliderSettingsKey(L" Drop size  x"), L"Dropsizex");
    EXPECT_EQ(ButtonSettingsKey(0, 0), L"Button1");
    // Buttons are numbered from 1 but groups from 0, and the first group adds no suffix. The third
    // button of the second group is therefore "Button3Group1".
    EXPECT_EQ(ButtonSettingsKey(1, 2), L"Button3Group1");
    EXPECT_EQ(ButtonSettingsKey(2, 0), L"Button1Group2");
    SliderPageDescription d;
    d.AddSlider(L"Drop size", 0, 300, 100);
    d.SetAngle(L"Angle", 45);
    d.AddButtonGroup(L"G", L"1", L"2", 0, 1, 0);
    d.AddButtonGroup(L"H", L"1", nullptr, 0, 1, 0);
    // The colour is written as one decimal number with red in the lowest byte: 1 + 2 * 256 + 3 *
    // 65536 = 197121.
    d.SetColorPicker({L"C", L"", 1, 1, RGB(1, 2, 3)});
    d.EnableRandomSeed();
    const std::wstring text = WriteSliderSettings(d, L"Water drops", DefaultValues(d));
    for (const wchar_t* key :
         {L"id=\"Dropsize\">100<", L"id=\"Angle\">45<", L"id=\"Button1\">1<", L"id=\"Button2\">0<",
          L"id=\"Button1Group1\">1<", L"id=\"Color\">197121<", L"id=\"ColorButton\">1<", L"id=\"RandomSeed\">1<",
          L"<name>Water drops</name>"})
        EXPECT_NE(text.find(key), std::wstring::npos) << std::string(key, key + wcslen(key));
    // The second group has one button, so no key may be written for an absent second one.
    EXPECT_EQ(text.find(L"Button2Group1"), std::wstring::npos);
}

TEST(SliderSettings, EveryCataloguePageReadsBackWhatItWrote) {
    for (const CatalogueGroup& group : SliderPageCatalogue())
        for (const CataloguePage& page : group.pages) {
            // The dialog's own pages have no description to write settings from.
            if (!page.sliderPage)
                continue;
            SliderPageDescription d;
            ASSERT_TRUE(DescribeSliderPage(page.titleId, Caption, d)) << page.titleId;
            // Every control away from its default: sliders at their maximum, the angle at 123,
            // every group's last button checked, the colour box flipped, seed 42.
            SliderPageValues changed = DefaultValues(d);
            for (size_t i = 0; i < d.sliders.size(); ++i)
                changed.sliders[i] = d.sliders[i].maximum;
            // A page without an angle control writes no angle, so the value has to stay 0 there or
            // the comparison at the end would fail. Colour and seed are guarded below for the same
            // reason.
            changed.angle = d.hasAngle ? 123 : 0;
            // Searches from the end for the last button present. Its state is flipped, not just
            // set, so a check box that is on by default ends up off and still differs from its
            // default.
            for (size_t g = 0; g < d.groups.size(); ++g)
                for (int b = kGroupButtons - 1; b >= 0; --b)
                    if (d.groups[g].present[size_t(b)]) {
                        SetGroupButton(d, changed, int(g), b, !changed.buttons[g][size_t(b)]);
                        // One button per group is enough; going on would flip the others as well.
                        break;
                    }
            if (d.hasColorPicker) {
                changed.colour = 0x123456;
                // Without a box there is nothing to flip, and the default check stays.
                if (d.colorPicker.hasCheckBox)
                    changed.colourCheck = !changed.colourCheck;
            }
            if (d.randomSeed)
                changed.seed = 42;
            const std::wstring text = WriteSliderSettings(d, Caption(d.titleId), changed);
            // Reading starts from the defaults, so a value that the text fails to carry stays at
            // its default and makes the comparison below fail.
            SliderPageValues fresh = DefaultValues(d);
            ASSERT_TRUE(ReadSliderSettings(d, text, fresh)) << page.titleId;
            EXPECT_EQ(fresh, changed) << page.titleId;
        }
}

TEST(SliderSettings, OutsideTextsKeepWhatTheyCannotGive) {
    SliderPageDescription d;
    // The ranges decide the first case: 500 is brought down to 100 and -3 up to 0. The text
    // without digits, read as 0, is raised to this slider's minimum of 1.
    d.AddSlider(L"Amount", 1, 100, 50);
    d.AddSlider(L"Size", 0, 10, 5);
    d.SetAngle(L"Angle", 0);
    d.EnableRandomSeed();
    const SliderPageValues defaults = DefaultValues(d);
    // The seed is not clamped like a slider: 0 and 1000 are refused and the default 1 stays, while
    // 999 is accepted. An angle of -90 is turned into the range of a full circle, 270. Ids the
    // page does not know are passed over, and values the text does not mention keep their
    // defaults.
    struct Case {
        const wchar_t* text;
        int amount, size, angle, seed;
        bool parsed;
    } cases[] = {
        {L"<command><name>X</name><parameters><int id=\"Amount\">500</int><int id=\"Size\">-3</int></parameters></command>",
         100, 0, 0, 1, true},
        {L"<command><name>X</name><parameters><int id=\"Other\">7</int><int id=\"RandomSeed\">0</int></parameters></command>",
         50, 5, 0, 1, true},
        {L"<command><name>X</name><parameters><int id=\"Angle\">-90</int><int id=\"RandomSeed\">1000</int></parameters></command>",
         50, 5, 270, 1, true},
        {L"<command><name>X</name><parameters><int id=\"Amount\">abc</int><int id=\"RandomSeed\">999</int></parameters></command>",
         1, 5, 0, 999, true},  // the parser reads a text without digits as 0
        {L"not a command", 50, 5, 0, 1, false},
    };
    for (const Case& c : cases) {
        // Each case begins with a copy of the defaults, so no result depends on the case before.
        SliderPageValues v = defaults;
        // False is expected just for the text that is no command. The four checks below then show
        // that the failed reading changed nothing.
        EXPECT_EQ(ReadSliderSettings(d, c.text, v), c.parsed);
        EXPECT_EQ(v.sliders[0], c.amount);
        EXPECT_EQ(v.sliders[1], c.size);
        EXPECT_EQ(v.angle, c.angle);
        EXPECT_EQ(v.seed, c.seed);
    }
}

}  // namespace
}  // namespace
}  // namespace SliderPageDescriptionTest_cpp
