/*
 * Pins the arithmetic behind a magnifier lens and a survey window that shows which part of a page
 * is visible. The lens tests go from mouse point to file point, then to source and destination
 * rectangles, and finally to the drawing method chosen for them. The survey tests turn a scroll
 * position into fractions of the page, those into a frame, and a dragged frame back into a scroll
 * position. The functions are called with plain values, so no window is needed.
 */
#include "ImageViewCore/CompanionGeometry.h"

#include <gtest/gtest.h>

namespace CompanionGeometryTest_cpp {
namespace {
namespace {

TEST(Magnifier, ScaleAndTheFilePointUnderTheMouse) {
    EXPECT_DOUBLE_EQ(LensScale(2.0, 0.5, true), 1.0);
    EXPECT_DOUBLE_EQ(LensScale(2.0, 0.5, false), 2.0);
    // The scroll offset is added before dividing by the zoom: (100 + 21) / 0.5 = 242 and (40 + 3)
    // / 0.5 = 86. The next line shows fractions dropped, 5 / 2 giving 2.
    EXPECT_EQ(FilePointUnder(POINT{100, 40}, 0.5, 21, 3), (POINT{242, 86}));
    EXPECT_EQ(FilePointUnder(POINT{0, 0}, 2.0, 5, 5), (POINT{2, 2}));
}

TEST(Magnifier, LensPartIsClampedIntoThePage) {
    struct Case { POINT centre; double scale; SIZE page; RECT source, dest; };
    // A 200-pixel lens at scale 2 covers 100 file pixels, so centre 500 gives 450 to 550. Near an
    // edge the source is shifted, not shortened. A page smaller than that span is taken whole and
    // centred: 40 x 20 at scale 4 is 160 x 80, leaving margins of 20 and 60.
    const Case cases[] = {
        {{500, 500}, 2.0, {1000, 1000}, {450, 450, 550, 550}, {0, 0, 200, 200}},   // inside
        {{10, 990}, 2.0, {1000, 1000}, {0, 900, 100, 1000}, {0, 0, 200, 200}},     // both edges
        {{30, 20}, 4.0, {40, 20}, {0, 0, 40, 20}, {20, 60, 180, 140}},             // smaller page, centred
        {{500, 500}, 0.5, {1000, 1000}, {300, 300, 700, 700}, {0, 0, 200, 200}},   // reduction
    };
    for (const Case& c : cases) {
        const LensPart part = ComputeLensPart(c.centre, SIZE{200, 200}, c.scale, c.page);
        EXPECT_EQ(part.source, c.source) << c.centre.x << " " << c.scale;
        EXPECT_EQ(part.dest, c.dest) << c.centre.x << " " << c.scale;
    }
}

TEST(Magnifier, DrawingBySizeScaleAndSmoothing) {
    const LensPart enlarge = ComputeLensPart(POINT{500, 500}, SIZE{200, 200}, 2.0, SIZE{1000, 1000});
    const LensPart same = ComputeLensPart(POINT{500, 500}, SIZE{200, 200}, 1.0, SIZE{1000, 1000});
    const LensPart reduce = ComputeLensPart(POINT{500, 500}, SIZE{200, 200}, 0.5, SIZE{1000, 1000});
    EXPECT_EQ(ChooseLensDrawing(enlarge, 2.0, 2), LensDrawing::InterpolateA);
    EXPECT_EQ(ChooseLensDrawing(enlarge, 2.0, 1), LensDrawing::InterpolateB);
    EXPECT_EQ(ChooseLensDrawing(enlarge, 2.0, 0), LensDrawing::Replicate);
    EXPECT_EQ(ChooseLensDrawing(same, 1.0, 2), LensDrawing::Replicate);  // magnification 2 at view zoom 0.5
    EXPECT_EQ(ChooseLensDrawing(reduce, 0.5, 2), LensDrawing::Stretch);
}

TEST(Survey, FrameOfTheVisiblePartAndItsDrag) {
    // A 400 x 300 view over a 1600 x 600 zoomed page scrolled to (400, 150).
    const VisiblePart part = ComputeVisiblePart(SIZE{400, 300}, POINT{400, 150}, POINT{1200, 300});
    EXPECT_DOUBLE_EQ(part.left, 0.25);
    EXPECT_DOUBLE_EQ(part.right, 0.5);
    EXPECT_DOUBLE_EQ(part.top, 0.25);
    EXPECT_DOUBLE_EQ(part.bottom, 0.75);
    EXPECT_EQ(SurveyFrame(part, SIZE{200, 100}), (RECT{50, 25, 100, 75}));
    // Dragging the frame's centre to (100, 50) and past the left edge.
    EXPECT_EQ(SurveyPointToScroll(part, SIZE{200, 100}, SIZE{400, 300}, POINT{1200, 300}, 100, 50), (POINT{600, 150}));
    EXPECT_EQ(SurveyPointToScroll(part, SIZE{200, 100}, SIZE{400, 300}, POINT{1200, 300}, -30, 10), (POINT{0, 0}));
}

TEST(Survey, KeepsThePictureAspect) {
    EXPECT_EQ(SurveySizeForPicture(SIZE{400, 200}, SIZE{200, 200}), (SIZE{200, 100}));
    // The longer side of the old window, 150, goes to the longer side of the picture, so the
    // height may exceed the former 120. KeepSurveyAspect below instead stays inside the given
    // size.
    EXPECT_EQ(SurveySizeForPicture(SIZE{200, 400}, SIZE{150, 120}), (SIZE{75, 150}));
    EXPECT_EQ(KeepSurveyAspect(SIZE{400, 200}, SIZE{300, 100}), (SIZE{200, 100}));
    EXPECT_EQ(KeepSurveyAspect(SIZE{400, 200}, SIZE{300, 300}), (SIZE{300, 150}));
    EXPECT_EQ(KeepSurveyAspect(SIZE{0, 0}, SIZE{300, 300}), (SIZE{300, 300}));
}

}  // namespace
}  // namespace
}  // namespace CompanionGeometryTest_cpp
