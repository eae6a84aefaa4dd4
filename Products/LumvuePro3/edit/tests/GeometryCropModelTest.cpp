// The develop crop without a window: presses outside the valid area, Shift or Ctrl starting a new
// crop on the frame, an edge dragged across the opposite one, new preview sizes (a quarter turn,
// a doubled width), the wheel's values, automatic cropping in a turned square at 3:2 against the
// rectangle worked out by hand, a move below 100 % that follows the pointer, and the overlay's fade.
#include <gtest/gtest.h>

#include <vector>

#include "DevelopProcessor/ValidAreaPolygon.h"
#include "Edit/GeometryCropModel.h"
#include "Edit/Subject.h"

namespace GeometryCropModelTest_cpp {
namespace {
namespace {

// Feeds a GeometryCropModel sizes, valid areas and pointer gestures in client coordinates, then
// reads the crop back as fractions, preview pixels or a client rectangle. The fixture builds a new
// subject, recorder and model for each test, all at scale 1/1, so client and preview pixels
// coincide until a test changes the sizes. A gesture runs Press, DragStep, Release; the handle
// held can change on the way. Release reaches the recorder through the subject, and the recorder
// keeps its own copy of the crop for comparison afterwards.
struct Released : IObserver {
    std::vector<NormalizedRect> crops;
    void Update(int code, void* data) override {
        if (code == kGeometryCropReleased) crops.push_back(*static_cast<NormalizedRect*>(data));
    }
};

struct GeometryCropTest : ::testing::Test {
    void SetUp() override {
        subject.Attach(&released);
        model.SetClientSize(400, 300);
        model.SetPreviewSize(400, 300);  // fitted at 1/1 over the whole client
        model.SetNormalizedCrop({0.25, 0.25, 0.75, 0.75});
    }
    CSubject subject;
    Released released;
    // Must stay declared after subject: members are constructed in declaration order, and the
    // model is built from it.
    GeometryCropModel model{subject};
};

// |x - 200| + |y - 200| <= 150 over a 400 x 400 preview.
const std::vector<POINT> kTurnedSquare = {{200, 50}, {350, 200}, {200, 350}, {50, 200}};

}  // namespace

TEST_F(GeometryCropTest, PressesOutsideTheValidAreaDoNothing) {
    model.SetValidArea(kTurnedSquare.data(), 4, nullptr, kPolygonAlternate);
    // Read after SetValidArea, so a difference found later can only come from the press. At (5, 5)
    // the distances add up to 195 + 195 = 390, beyond the square's 150; at (200, 150) they give
    // 50, which is inside.
    const NormalizedRect before = model.GetCrop();
    EXPECT_FALSE(model.Press(0, 5, 5));
    EXPECT_FALSE(model.IsDragging());
    EXPECT_EQ(model.GetCrop(), before);
    EXPECT_TRUE(model.Press(0, 200, 150));
}

TEST_F(GeometryCropTest, ShiftOrCtrlOnTheFrameStartsANewCrop) {
    EXPECT_EQ(model.CropClientRect(), (RECT{100, 75, 300, 225}));
    EXPECT_EQ(model.HitTest(0, 300, 150), 7);
    for (const int flags : {4, 8}) {
        // Each pass replaces the crop with a new one, so the starting frame has to be put back
        // before the next flag is tried.
        model.SetNormalizedCrop({0.25, 0.25, 0.75, 0.75});
        ASSERT_TRUE(model.Press(flags, 300, 150));
        // Without a flag this point is the right edge, handle 7; with one, the press holds handle
        // 4, the bottom-right corner of a new crop.
        EXPECT_EQ(model.GetActiveHandle(), 4) << flags;
        model.DragStep(340, 200);
        const NormalizedRect c = model.GetCrop();
        // Pointer positions become fractions by dividing by the size less one, 399 across and 299
        // down.
        EXPECT_NEAR(c.left, 300 / 399.0, 1e-9) << "the new crop starts at the press";
        EXPECT_NEAR(c.right, 340 / 399.0, 1e-9);
        EXPECT_NEAR(c.bottom, 200 / 299.0, 1e-9);
        ASSERT_TRUE(model.Release());
        ASSERT_FALSE(released.crops.empty());
        EXPECT_EQ(released.crops.back(), c);
    }
}

TEST_F(GeometryCropTest, RightEdgeOverTheLeftEdgeGoesOnAsTheLeftEdge) {
    ASSERT_TRUE(model.Press(0, 300, 150));
    ASSERT_EQ(model.GetActiveHandle(), 7);
    // The right edge would land at 0.75 - 250 / 399, about 0.123, left of the fixed edge at 0.25.
    // The two swap roles, and handle 6 is held from then on.
    model.DragStep(50, 150);
    EXPECT_EQ(model.GetActiveHandle(), 6);
    EXPECT_DOUBLE_EQ(model.GetCrop().right, 0.25) << "the left edge stays as the right one";
    model.DragStep(30, 150);
    // The offset still counts from the press at 300, not from where the edges crossed: 0.75 - 270
    // / 399 is about 0.073.
    EXPECT_NEAR(model.GetCrop().left, 0.75 + (30 - 300) / 399.0, 1e-9) << "and the moving edge follows the pointer";
    EXPECT_DOUBLE_EQ(model.GetCrop().right, 0.25);
}

TEST_F(GeometryCropTest, NewPreviewSizesKeepThePartOfThePicture) {
    model.SetPreviewSize(300, 400);
    EXPECT_EQ(model.GetCrop(), (NormalizedRect{0.25, 0.25, 0.75, 0.75})) << "a quarter turn keeps the normalized crop";
    model.SetPreviewSize(400, 300);
    model.SetPreviewSize(800, 300);
    // Doubling the width keeps the crop's 200 pixels and its centre: 100 to 300 of 400 becomes 300
    // to 500 of 800.
    EXPECT_DOUBLE_EQ(model.GetCrop().left, 0.375);
    EXPECT_DOUBLE_EQ(model.GetCrop().right, 0.625);
    EXPECT_DOUBLE_EQ(model.GetCrop().top, 0.25);
}

TEST(GeometryCropWheel, DeltasAreSigned16BitValuesOver120) {
    struct Row {
        // Flags 4 and 8 multiply the delta by ten before it is narrowed to 16 bits, so 4000 wraps
        // negative; the division by 120 then truncates toward zero.
        int flags, delta, value;
    } rows[] = {{0, 120, 1}, {4, 120, 10}, {8, -240, -20}, {0, -240, -2}, {0, 119, 0},
                {4, 4000, -212}};  // 40000 as a signed 16-bit value is -25536
    for (const Row& r : rows) EXPECT_EQ(GeometryCropModel::WheelValue(r.flags, r.delta), r.value) << r.delta;
}

TEST_F(GeometryCropTest, AutoCropFindsTheLargestThreeToTwoCropInATurnedSquare) {
    model.SetPreviewSize(400, 400);
    model.SetClientSize(400, 400);
    const POINT anchor{200, 200};
    model.SetValidArea(kTurnedSquare.data(), 4, &anchor, kPolygonAlternate);
    model.SetCropRatio(1.5, true);
    // In |x| + |y| <= a the largest rectangle of width 1.5 h about the centre has w / 2 + h / 2 = a.
    const double a = 150, h = a / 1.25, w = 1.5 * h;
    // Here h is 120 and w is 180, giving 110 to 290 across and 140 to 260 down. The corner (290,
    // 260) lies exactly on the border, 90 + 60 = 150; one pixel is allowed for rounding.
    const RECT r = model.GetCropPixels();
    EXPECT_NEAR(r.left, 200 - w / 2, 1);
    EXPECT_NEAR(r.right, 200 + w / 2, 1);
    EXPECT_NEAR(r.top, 200 - h / 2, 1);
    EXPECT_NEAR(r.bottom, 200 + h / 2, 1);
    EXPECT_TRUE(model.IsCropShown());
}

TEST_F(GeometryCropTest, RatiosAreWidthPerHeight) {
    for (const double ratio : {2.0 / 3.0, 1.5}) {
        model.SetCropRatio(ratio, false);
        RECT r = model.GetCropPixels();
        EXPECT_NEAR(double(r.right - r.left) / (r.bottom - r.top), ratio, 0.02) << ratio;
        // A corner dragged keeps the ratio, the opposite corner staying where it was.
        const RECT c = model.CropClientRect();
        ASSERT_TRUE(model.Press(0, c.right, c.bottom));
        ASSERT_EQ(model.GetActiveHandle(), 4);
        // The pointer goes 30 right but 5 up, which fits neither ratio, so the model has to work
        // out a size that does.
        model.DragStep(c.right + 30, c.bottom - 5);
        model.Release();
        const RECT after = model.GetCropPixels();
        EXPECT_EQ(after.left, r.left) << ratio;
        EXPECT_EQ(after.top, r.top) << ratio;
        EXPECT_NEAR(double(after.right - after.left) / (after.bottom - after.top), ratio, 0.02) << ratio;
    }
}

TEST_F(GeometryCropTest, AMoveAtHalfSizeFollowsThePointer) {
    model.SetPreviewSize(800, 600);  // fitted at 1/2
    const std::vector<POINT> frame = {{0, 0}, {799, 0}, {799, 599}, {0, 599}};
    model.SetValidArea(frame.data(), 4, nullptr, kPolygonAlternate);
    model.SetNormalizedCrop({0.25, 0.25, 0.5, 0.5});
    const RECT before = model.CropClientRect();
    ASSERT_TRUE(model.Press(0, 150, 110));
    ASSERT_EQ(model.GetActiveHandle(), 9);
    // 20 and 10 client pixels are 40 and 20 preview pixels at this scale. The position may round
    // by one, but the width must not change during a move.
    model.DragStep(170, 120);
    const RECT after = model.CropClientRect();
    EXPECT_NEAR(after.left - before.left, 20, 1);
    EXPECT_NEAR(after.top - before.top, 10, 1);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(GeometryCropTest, HiddenOverlayFadesTheShadeToOpaqueBlack) {
    struct Row {
        double opacity;
        int shade, frame, grid;
    } rows[] = {{1.0, 153, 255, 50}, {0.5, 204, 127, 25}, {0.0, 255, 0, 0}};
    for (const Row& r : rows) {
        const GeometryOverlayAlphas a = model.OverlayAlphas(r.opacity, 200);
        EXPECT_EQ(a.shade, r.shade) << r.opacity;
        EXPECT_EQ(a.frame, r.frame) << r.opacity;
        EXPECT_EQ(a.grid, r.grid) << r.opacity;
    }
    EXPECT_EQ(model.OverlayAlphas(1.0, 50).guides, 50) << "guides of a small crop fade with its size";
    model.SetOverlayHidden(true);
    EXPECT_EQ(model.TargetOpacity(), 0.0);
}

}  // namespace
}  // namespace GeometryCropModelTest_cpp
