// The crop, resize and rotate tabs' arithmetic, from the edge cases of their settings: the crop
// rectangle on the preview, the resize steps, clamps, conversions, presets, fit boxes and size
// limits, and the rotate tab's typed, dial and straightening angles.
#include <gtest/gtest.h>

#include <cmath>

#include "BatchOperations/BatchCrop.h"
#include "BatchOperations/BatchProResize.h"
#include "BatchWizard/BatchGeometryTabRules.h"

namespace BatchGeometryTabRulesTest_cpp {
namespace {
namespace {

using Resize = CBatchProResize;

// The input is 3000 x 2000 in each row, and only the preview size changes. The rectangle is the
// largest of its proportion, centred on the image. For 4 : 3 the width is 2000 × 4 / 3 = 2667 and
// the left side (3000 − 2667) / 2 = 166.5, so 167. On the small preview 166.7 and 2833.4 become 17
// and 283. The custom 2 : 1 gives a height of 1500 from top 250, a tenth of which is 25 to 175.
TEST(BatchCropTabRules, TheRectangleOnThePreviewIsTheImagesScaled) {
    struct Case {
        int proportion, orientation, customWidth, customHeight;
        SIZE preview;
        bool expected;
        RECT rect;
    };
    const Case cases[] = {
        // 4 : 3 stays landscape on a landscape image: full height, width 2667 from left 167.
        {4, CBatchCrop::kAutomatic, 1, 1, {3000, 2000}, true, {167, 0, 2834, 2000}},
        // Portrait turns it to 3 : 4: width 1500 from left 750.
        {4, CBatchCrop::kPortrait, 1, 1, {3000, 2000}, true, {750, 0, 2250, 2000}},
        // The same rectangles on a 300 × 200 preview: every side a tenth, rounded.
        {4, CBatchCrop::kAutomatic, 1, 1, {300, 200}, true, {17, 0, 283, 200}},
        {4, CBatchCrop::kPortrait, 1, 1, {300, 200}, true, {75, 0, 225, 200}},
        // 16 : 9 is wider than the image: full width, height 1688 from top 156.
        {12, CBatchCrop::kAutomatic, 1, 1, {3000, 2000}, true, {0, 156, 3000, 1844}},
        // A custom part of 0 gives no rectangle at all.
        {CBatchCrop::kCustom, CBatchCrop::kAutomatic, 0, 5, {300, 200}, false, {}},
        {CBatchCrop::kCustom, CBatchCrop::kLandscape, 2, 1, {300, 200}, true, {0, 25, 300, 175}},
    };
    for (const Case& c : cases) {
        CBatchCrop crop;
        crop.SetProportionId(c.proportion);
        crop.SetOrientation(c.orientation);
        crop.SetCustomWidth(c.customWidth);
        crop.SetCustomHeight(c.customHeight);
        const auto rect = CropRectOnPreview(crop, SIZE{3000, 2000}, c.preview);
        // An ASSERT, since the lines below read the rectangle, which must exist exactly when the
        // row expects it.
        ASSERT_EQ(rect.has_value(), c.expected) << c.proportion << "/" << c.orientation;
        // A row that expects no rectangle has nothing more to compare.
        if (!rect) continue;
        EXPECT_EQ(rect->left, c.rect.left) << c.proportion << "/" << c.orientation << " " << c.preview.cx;
        EXPECT_EQ(rect->top, c.rect.top) << c.proportion << "/" << c.orientation << " " << c.preview.cx;
        EXPECT_EQ(rect->right, c.rect.right) << c.proportion << "/" << c.orientation << " " << c.preview.cx;
        EXPECT_EQ(rect->bottom, c.rect.bottom) << c.proportion << "/" << c.orientation << " " << c.preview.cx;
    }
    // A crop with its default settings, to show that a zero input size or preview gives no
    // rectangle whatever the proportion.
    CBatchCrop crop;
    EXPECT_FALSE(CropRectOnPreview(crop, SIZE{0, 0}, SIZE{300, 200})) << "no input size";
    EXPECT_FALSE(CropRectOnPreview(crop, SIZE{3000, 2000}, SIZE{0, 0})) << "no preview";
    EXPECT_EQ(CustomProportionText(L"Custom", 3, 2), L"Custom (3 x 2)");
}

// The ranges are 1 to 32767 pixels, 0.1 to 60 megapixels and 1 to 10000 percent. For print sizes
// the upper limit is 32767 steps of the unit: 327.67 inches at 0.01, 3276.7 centimetres at 0.1 and
// 32767 millimetres at 1. The last row matters because NaN compares false with both limits, so an
// ordinary clamp would let it through. It must become the minimum.
TEST(BatchResizeTabRules, LeavingAnEditClampsToTheTypesRange) {
    struct Case {
        int type, unit;
        double typed, kept;
    };
    const Case cases[] = {
        {Resize::kPixelDimensions, Resize::kInches, 0, 1},
        {Resize::kPixelDimensions, Resize::kInches, 70000, 32767},
        {Resize::kPixelDimensions, Resize::kInches, 640, 640},
        {Resize::kMegapixels, Resize::kInches, 0.05, 0.1},
        {Resize::kMegapixels, Resize::kInches, 600, 60},
        {Resize::kPercent, Resize::kInches, 0.5, 1},
        {Resize::kPercent, Resize::kInches, 20000, 10000},
        {Resize::kPrintDimensions, Resize::kInches, 0, 0.01},
        {Resize::kPrintDimensions, Resize::kInches, 400, 327.67},
        {Resize::kPrintDimensions, Resize::kMillimetres, 0.4, 1},
        {Resize::kPrintDimensions, Resize::kMillimetres, 40000, 32767},
        {Resize::kPrintDimensions, Resize::kCentimetres, 4000, 3276.7},
        {Resize::kPixelDimensions, Resize::kInches, std::nan(""), 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ClampOnLeave(c.type, c.unit, c.typed), c.kept, 1e-9) << c.type << " " << c.typed;
}

TEST(BatchResizeTabRules, SpinStepsAndChecks) {
    // Steps of the spin, and a step below the first refused.
    EXPECT_DOUBLE_EQ(ResizeStep(Resize::kMegapixels, Resize::kInches), 0.1);
    EXPECT_DOUBLE_EQ(ResizeStep(Resize::kPercent, Resize::kInches), 1);
    EXPECT_DOUBLE_EQ(ResizeStep(Resize::kPixelDimensions, Resize::kMillimetres), 1);
    EXPECT_DOUBLE_EQ(ResizeStep(Resize::kPrintDimensions, Resize::kInches), 0.01);
    EXPECT_DOUBLE_EQ(ResizeStep(Resize::kPrintDimensions, Resize::kMillimetres), 1);
    EXPECT_DOUBLE_EQ(ResizeStep(Resize::kPrintDimensions, Resize::kCentimetres), 0.1);
    // The third argument counts steps and is not the value itself: 1 megapixel step stands for 0.1
    // MP. Going below the first step gives an empty result, where going past the top gives the
    // maximum.
    EXPECT_FALSE(SpinStepValue(Resize::kPixelDimensions, Resize::kInches, 1, -1)) << "down from 1 pixel";
    EXPECT_FALSE(SpinStepValue(Resize::kMegapixels, Resize::kInches, 1, -1)) << "down from 0.1 MP";
    EXPECT_DOUBLE_EQ(*SpinStepValue(Resize::kPixelDimensions, Resize::kInches, 800, 1), 801);
    // Position 10 moves to 11, and 11 × 0.1 is 1.1 MP.
    EXPECT_NEAR(*SpinStepValue(Resize::kMegapixels, Resize::kInches, 10, 1), 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(*SpinStepValue(Resize::kMegapixels, Resize::kInches, 600, 1), 60) << "held at the maximum";
    EXPECT_DOUBLE_EQ(*SpinStepValue(Resize::kPercent, Resize::kInches, 10000, 1), 10000);

    struct Case {
        double value, step;
        int low, high;
        double kept;
        int position;
        bool rewritten;
    };
    // Low and high are limits for the position, which is the value divided by the step: 6.25 at
    // step 0.01 is 625. The first row needs that quotient rounded, as 0.3 / 0.1 comes out slightly
    // below 3 in binary and would be cut to 2. A value of 70 at step 0.1 would be position 700, so
    // it is held to 600 and rewritten as 60.
    const Case cases[] = {
        {0.3, 0.1, 1, 600, 0.3, 3, false},     {0.05, 0.1, 1, 600, 0.1, 1, true},
        {70, 0.1, 1, 600, 60, 600, true},      {800, 1, 1, 32767, 800, 800, false},
        {6.25, 0.01, 1, 32767, 6.25, 625, false}, {0, 1, 1, 10000, 1, 1, true},
    };
    for (const Case& c : cases) {
        const SpinCheck check = CheckAgainstSpin(c.value, c.step, c.low, c.high);
        EXPECT_NEAR(check.value, c.kept, 1e-9) << c.value;
        EXPECT_EQ(check.position, c.position) << c.value;
        // The flag is set only where the value had to change, so a value already in range is left
        // as typed.
        EXPECT_EQ(check.rewritten, c.rewritten) << c.value;
    }
}

TEST(BatchResizeTabRules, UnitChangesConvertAndRoundToTheUnitsPrecision) {
    struct Case {
        double value;
        int from, to;
        double expected;
    };
    const Case cases[] = {
        {6, Resize::kInches, Resize::kMillimetres, 152},   {4, Resize::kInches, Resize::kMillimetres, 102},
        {6, Resize::kInches, Resize::kCentimetres, 15.2},  {152, Resize::kMillimetres, Resize::kInches, 5.98},
        {15.2, Resize::kCentimetres, Resize::kInches, 5.98}, {210, Resize::kMillimetres, Resize::kCentimetres, 21},
        {21, Resize::kCentimetres, Resize::kMillimetres, 210}, {8.5, Resize::kInches, Resize::kInches, 8.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ConvertPrintSize(c.value, c.from, c.to), c.expected, 1e-9) << c.value << " " << c.from << "->" << c.to;
    // A round trip through centimetres or millimetres moves a size by at most half the other
    // unit's last digit (0.05 cm, 0.5 mm: 0.0197 in) plus half the inch edit's (0.005 in).
    for (const double inches : {1.0, 2.5, 3.5, 4.5, 6.0, 8.5, 11.0, 14.0, 327.67}) {
        const double viaCm = ConvertPrintSize(ConvertPrintSize(inches, Resize::kInches, Resize::kCentimetres),
                                              Resize::kCentimetres, Resize::kInches);
        // 0.0197 + 0.005 = 0.0247 is rounded up to 0.025, and the 1e-9 allows for binary
        // fractions.
        EXPECT_LE(std::fabs(viaCm - inches), 0.025 + 1e-9) << inches;
        // For example, 4.5 inches are 114.3 mm, kept as 114, which comes back as 4.49 inches.
        const double viaMm = ConvertPrintSize(ConvertPrintSize(inches, Resize::kInches, Resize::kMillimetres),
                                              Resize::kMillimetres, Resize::kInches);
        EXPECT_LE(std::fabs(viaMm - inches), 0.025 + 1e-9) << inches;
    }
}

// Digits at the start are read up to the first other character, so "72 dpi" gives 72. Text without
// leading digits, or no text, gives 0.
TEST(BatchResizeTabRules, ResolutionTextIsADecimalIntegerOrZero) {
    EXPECT_EQ(ParseResolution(L"abc"), 0);
    EXPECT_EQ(ParseResolution(L""), 0);
    EXPECT_EQ(ParseResolution(L"300"), 300);
    EXPECT_EQ(ParseResolution(L"72 dpi"), 72);
}

// Each row is one click on the width or the height box: `fit` is the state before it and
// `expected` the state after. With the original proportion, a click on the width box while both
// are ticked leaves the height alone ticked, and so it does with stretch.
TEST(BatchResizeTabRules, FitBoxesFollowTheAspectHandling) {
    struct Case {
        bool widthBox;
        int fit, aspect, expected;
    };
    const Case cases[] = {
        // The only ticked box is refused.
        {true, Resize::kFitWidth, Resize::kOriginal, Resize::kFitWidth},
        {false, Resize::kFitHeight, Resize::kOriginal, Resize::kFitHeight},
        {true, Resize::kFitWidth, Resize::kStretch, Resize::kFitWidth},
        // Keeping the proportion: the boxes are radio buttons.
        {false, Resize::kFitWidth, Resize::kOriginal, Resize::kFitHeight},
        {true, Resize::kFitHeight, Resize::kOriginal, Resize::kFitWidth},
        {true, Resize::kFitWidthAndHeight, Resize::kOriginal, Resize::kFitHeight},
        // Bars or stretch: independent boxes.
        {false, Resize::kFitWidth, Resize::kStretch, Resize::kFitWidthAndHeight},
        {true, Resize::kFitHeight, Resize::kAddBars, Resize::kFitWidthAndHeight},
        {true, Resize::kFitWidthAndHeight, Resize::kStretch, Resize::kFitHeight},
        {false, Resize::kFitWidthAndHeight, Resize::kAddBars, Resize::kFitWidth},
    };
    for (const Case& c : cases) {
        const int fit = c.widthBox ? FitAfterWidthBox(c.fit, c.aspect) : FitAfterHeightBox(c.fit, c.aspect);
        EXPECT_EQ(fit, c.expected) << (c.widthBox ? "width" : "height") << " " << c.fit << " " << c.aspect;
        // Holds for each row: a click may move the tick or add one, but it cannot clear the last
        // one.
        EXPECT_TRUE(IsWidthBoxTicked(fit) || IsHeightBoxTicked(fit)) << "a box stays ticked";
    }
    // Keeping the proportion allows one ticked box only, and when both were ticked the width
    // stays. A single tick is left as it is.
    EXPECT_EQ(FitForKeepProportion(Resize::kFitWidthAndHeight), Resize::kFitWidth);
    EXPECT_EQ(FitForKeepProportion(Resize::kFitHeight), Resize::kFitHeight);
    // A fit to height turns off the width edit for pixel sizes, and a fit to width the height edit
    // for print sizes. Percent keeps the width edit enabled even with a fit to height.
    EXPECT_FALSE(IsWidthEditEnabled(Resize::kPixelDimensions, Resize::kFitHeight));
    EXPECT_TRUE(IsWidthEditEnabled(Resize::kPercent, Resize::kFitHeight));
    EXPECT_FALSE(IsHeightEditEnabled(Resize::kPrintDimensions, Resize::kFitWidth));
}

TEST(BatchResizeTabRules, PresetsSetTheTypesValues) {
    Resize resize;
    resize.SetType(Resize::kPrintDimensions);
    // Starts in inches, so the millimetres expected below can only come from the preset.
    resize.SetPrintUnit(Resize::kInches);
    const auto prints = ResizePresets(Resize::kPrintDimensions);
    const auto a4 = std::find_if(prints.begin(), prints.end(), [](const ResizePreset& p) { return p.text == std::wstring_view(L"A4"); });
    // Ends the test if no entry is called A4, as the iterator is dereferenced next.
    ASSERT_NE(a4, prints.end());
    ApplyResizePreset(resize, *a4);
    EXPECT_EQ(resize.GetPrintWidth(), 210);
    EXPECT_EQ(resize.GetPrintHeight(), 297);
    // The preset must switch the unit along with the numbers, or A4 would be 210 x 297 inches.
    EXPECT_EQ(resize.GetPrintUnit(), Resize::kMillimetres);

    resize.SetType(Resize::kPixelDimensions);
    // Picked by position, so this also pins 800 x 600 to the twelfth place of the pixel list.
    ApplyResizePreset(resize, ResizePresets(Resize::kPixelDimensions)[11]);
    EXPECT_EQ(resize.GetPixelWidth(), 800);
    EXPECT_EQ(resize.GetPixelHeight(), 600);
    // The counts are fixed, so adding or removing a preset means changing these four lines too.
    EXPECT_EQ(ResizePresets(Resize::kMegapixels).size(), 16u);
    EXPECT_EQ(ResizePresets(Resize::kPercent).size(), 13u);
    EXPECT_EQ(ResizePresets(Resize::kPixelDimensions).size(), 41u);
    EXPECT_EQ(ResizePresets(Resize::kPrintDimensions).size(), 26u);
    // Each pixel entry's text begins with its own width × height.
    for (const ResizePreset& preset : ResizePresets(Resize::kPixelDimensions)) {
        const std::wstring expected = std::to_wstring(int(preset.width)) + L"x" + std::to_wstring(int(preset.height));
        // Only the beginning is compared, which leaves room for more words after the size. It
        // catches an entry whose text and numbers disagree.
        EXPECT_TRUE(std::wstring_view(preset.text).starts_with(expected)) << preset.text;
    }
}

// The input is 6000 x 4000 in each row. Megapixels keep its 3 : 2 shape: 6 MP give 3000 x 2000,
// and 6000 MP give √(6000000000 × 1.5), about 94868 wide and so over the limit of 65535. The
// percent rows stand on both sides of that limit: 1092 % makes 65520 and 1093 % makes 65580. An
// unworkable size is expected to have an empty canvas.
TEST(BatchResizeTabRules, SizesNoPictureCanHaveAreMarked) {
    struct Case {
        const char* name;
        int type;
        double first, second;
        bool workable;
        SIZE canvas;
    };
    const Case cases[] = {
        {"20000 % of 6000 x 4000", Resize::kPercent, 20000, 20000, false, {}},
        {"100 %", Resize::kPercent, 100, 100, true, {6000, 4000}},
        {"70000 pixels wide", Resize::kPixelDimensions, 70000, 600, false, {}},
        {"6 MP", Resize::kMegapixels, 6, 0, true, {3000, 2000}},
        {"0 MP", Resize::kMegapixels, 0, 0, false, {}},
        // The limit is a side over 65535 or an area over the image library's bytes; under it the
        // run makes the picture, however large.
        {"600 MP of 6000 x 4000", Resize::kMegapixels, 600, 0, true, {30000, 20000}},
        {"32767 x 32767 pixels", Resize::kPixelDimensions, 32767, 32767, true, {32767, 32767}},
        {"65535 x 65535 pixels", Resize::kPixelDimensions, 65535, 65535, true, {65535, 65535}},
        {"65536 pixels wide", Resize::kPixelDimensions, 65536, 10, false, {}},
        {"6000 MP: 94868 pixels wide", Resize::kMegapixels, 6000, 0, false, {}},
        {"1093 % of 6000 x 4000: 65580 wide", Resize::kPercent, 1093, 1093, false, {}},
        {"1092 % of 6000 x 4000: 65520 wide", Resize::kPercent, 1092, 1092, true, {65520, 43680}},
    };
    for (const Case& c : cases) {
        Resize resize;
        resize.SetType(c.type);
        // Both numbers are written to the percent, megapixel and pixel settings alike, and the
        // type decides which of them count.
        resize.SetPercentWidth(c.first);
        resize.SetPercentHeight(c.second);
        resize.SetMegapixels(c.first);
        resize.SetPixelWidth(int32_t(c.first));
        resize.SetPixelHeight(int32_t(c.second));
        // With stretch the canvas takes both given sides as they are, such as 32767 x 32767 from a
        // 3 : 2 picture.
        resize.SetAspectHandling(Resize::kStretch);
        const ResizeOutcome outcome = ResizeOutcomeFor(resize, SIZE{6000, 4000});
        EXPECT_EQ(outcome.workable, c.workable) << c.name;
        EXPECT_EQ(outcome.canvas.cx, c.canvas.cx) << c.name;
        EXPECT_EQ(outcome.canvas.cy, c.canvas.cy) << c.name;
    }
}

// Whole turns are added or taken away until the angle lies from −180 up to, but not including,
// 180. So 400 becomes 40, −720.5 becomes −0.5 and 180 itself becomes −180.
TEST(BatchRotateTabRules, TypedAnglesTurnIntoOneTurn) {
    const std::pair<double, double> cases[] = {{12.5, 12.5}, {270, -90}, {400, 40},   {-90, -90}, {180, -180},
                                               {179.99, 179.99}, {-200, 160}, {-720.5, -0.5}, {359.99, -0.01}};
    for (const auto& [typed, angle] : cases) EXPECT_NEAR(NormaliseTypedAngle(typed), angle, 1e-9) << typed;
    EXPECT_FALSE(IsQuarterTurn(12.5));
    EXPECT_TRUE(IsQuarterTurn(-90));
    // A quarter turn is recognised with a small tolerance, so 0.004 degrees off still counts.
    EXPECT_TRUE(IsQuarterTurn(180.004));
    EXPECT_DOUBLE_EQ(LoadedRotateAngle(270), -90);
    // Loading differs from typing here: a loaded 180 stays 180, while NormaliseTypedAngle makes it
    // −180.
    EXPECT_DOUBLE_EQ(LoadedRotateAngle(180), 180);
}

TEST(BatchRotateTabRules, QuickChoicesAndOptions) {
    // Options in the order of the choices. Choices 1 and 2 hold options 3 and 2, so adding one to
    // the choice does not give the option, and both directions need the mapping functions.
    const int options[] = {1, 3, 2, 4, 5};
    for (int choice = 0; choice < 5; ++choice) {
        EXPECT_EQ(RotateOptionOfChoice(choice), options[choice]);
        EXPECT_EQ(RotateChoiceOfOption(options[choice]), choice);
    }
    EXPECT_EQ(RotateChoiceOfOption(9), 0) << "any other Option loads as no rotation";
    // EXPECT_STREQ compares the characters, where EXPECT_EQ would compare the two pointers. The
    // custom choice has an empty text.
    EXPECT_STREQ(RotateChoiceText(1), L"-90");
    EXPECT_STREQ(RotateChoiceText(kRotateCustomChoice), L"");
}

TEST(BatchRotateTabRules, TheDialAndTheAngleMapBothWays) {
    // The angle is 90 less the position, brought into one turn: position 300 gives −210 and so
    // 150. Position 270 gives −180, which is expected as 180, so the dial uses the upper end of
    // the range where a typed angle uses the lower.
    const std::pair<double, double> fromDial[] = {{0, 90}, {300, 150}, {90, 0}, {180, -90}, {270, -180 + 360}};
    for (const auto& [position, angle] : fromDial) EXPECT_DOUBLE_EQ(AngleOfDialPosition(position), angle) << position;
    // Each angle goes to a dial position and back. None of them is 180 or −180, where two angles
    // share one position.
    for (const double angle : {-179.5, -90.0, -12.25, 0.0, 12.5, 90.0, 179.0})
        EXPECT_NEAR(AngleOfDialPosition(DialPositionOfAngle(angle)), angle, 1e-9) << angle;
    EXPECT_DOUBLE_EQ(DialPositionOfAngle(12.5), 77.5);
    // The dial's whole positions never overwrite a typed decimal angle.
    EXPECT_FALSE(DialChangesAngle(12.5, AngleOfDialPosition(DialPositionOfAngle(12.5))));
    // Half a hundredth of a degree does not count as a change, half a degree does.
    EXPECT_FALSE(DialChangesAngle(12.5, 12.505));
    EXPECT_TRUE(DialChangesAngle(12.5, 13));
}

// With direction 0 the angle is the line's own with its sign turned: 5 gives −5 and −30 gives 30.
// With direction 1 a positive line is taken from 90, so 5 gives 85, and a line of 0 or less is
// taken from 270, so −10 gives 280. The row with 0 settles which side of that split zero belongs
// to.
TEST(BatchRotateTabRules, AStraighteningLineGivesTheAngle) {
    struct Case {
        double line;
        int direction;
        double angle;
    };
    const Case cases[] = {{5, 1, 85}, {0, 1, 270}, {-10, 1, 280}, {5, 0, -5}, {-30, 0, 30}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AngleOfStraightenLine(c.line, c.direction), c.angle) << c.line << " " << c.direction;
}

}  // namespace
}  // namespace
}  // namespace BatchGeometryTabRulesTest_cpp
