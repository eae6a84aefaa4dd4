// The red-eye tool's decisions without a window: whose a press is near the box, when a move draws
// a new box and a release is a click, what each kind of release does, how a detected eye is kept
// to the visible picture, and the box layer's pictures.
#include <gtest/gtest.h>

#include "Edit/RedEyeBox.h"
#include "ImageLibTesting/TestImages.h"

namespace RedEyeBoxTest_cpp {
namespace {

using namespace testimg;

namespace {

constexpr RECT kBoxClient{100, 100, 140, 130};  // right and bottom exclusive: last pixels 139, 129

}  // namespace

TEST(RedEyeBox, PressesWithinEightPixelsOfTheBoxBelongToTheLayerFrame) {
    struct Row {
        POINT press;
        bool layer;
        const char* what;
    };
    const Row rows[] = {
        {{120, 115}, true, "inside"},
        {{100, 100}, true, "on the top-left corner"},
        {{92, 115}, true, "8 left of the left edge"},
        {{91, 115}, false, "9 left of the left edge"},
        {{147, 115}, true, "8 right of the last column"},
        {{148, 115}, false, "9 right of the last column"},
        {{120, 92}, true, "8 above"},
        {{120, 91}, false, "9 above"},
        {{120, 137}, true, "8 below the last row"},
        {{120, 138}, false, "9 below the last row"},
        {{92, 92}, true, "8 off both edges at the corner"},
        {{91, 92}, false, "9 and 8 off at the corner"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsRedEyeBoxPress(kBoxClient, row.press), row.layer) << row.what;
}

TEST(RedEyeBox, FourPixelsMakeADragAndThreeStillAClick) {
    struct Row {
        POINT to;
        bool drag, click;
    };
    const POINT press{50, 50};
    const Row rows[] = {
        {{50, 50}, false, true},  {{53, 50}, false, true},  {{47, 53}, false, true},  {{54, 50}, true, false},
        {{50, 46}, true, false},  {{53, 54}, true, false},  {{46, 46}, true, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsRedEyeDrag(press, row.to), row.drag) << row.to.x << "," << row.to.y;
        EXPECT_EQ(IsRedEyeClick(press, row.to), row.click) << row.to.x << "," << row.to.y;
    }
}

// A click that finds no eye applies nothing (it would correct the old box a second time) and
// says so; a click with detection off and the end of a drag apply at the box.
TEST(RedEyeBox, EachReleaseAppliesOnlyWhatItMeans) {
    struct Row {
        bool click, detect, inside, found;
        RedEyeRelease expected;
        const char* what;
    };
    const Row rows[] = {
        {true, true, true, true, {true, true, true, false}, "click on an eye"},
        {true, true, true, false, {true, false, false, true}, "click beside the eye"},
        {true, true, false, false, {false, false, false, true}, "click outside the visible picture"},
        {true, false, true, false, {false, false, true, false}, "click with detection off"},
        {false, true, true, false, {false, false, true, false}, "end of a drag that drew a box"},
        {false, false, true, false, {false, false, true, false}, "drag with detection off"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DecideRedEyeRelease(row.click, row.detect, row.inside, row.found), row.expected) << row.what;
        // Before the locator was asked, a click on the picture asks it.
        EXPECT_EQ(DecideRedEyeRelease(row.click, row.detect, row.inside, false).askLocator,
                  row.click && row.detect && row.inside)
            << row.what;
    }
}

TEST(RedEyeBox, ADetectedEyeIsCutToTheVisiblePicture) {
    const RECT visible{40, 30, 240, 180};
    struct Row {
        RECT eye, expected;
    };
    const Row rows[] = {
        {{60, 50, 80, 70}, {60, 50, 80, 70}},       // inside
        {{30, 20, 50, 45}, {40, 30, 50, 45}},       // over the top-left corner
        {{230, 170, 260, 200}, {230, 170, 240, 180}},  // over the bottom-right corner
        {{10, 60, 30, 80}, {40, 60, 40, 80}},       // wholly to the left: nothing left of it
    };
    for (const Row& row : rows)
        EXPECT_EQ(ClipToVisible(row.eye, visible), row.expected);
}

TEST(RedEyeBox, TheBoxPicturesAreTransparentOrAnOutlineOfTheColour) {
    CDIBPtr image, mask;
    EXPECT_FALSE(MakeBoxLayerImages(0, 5, true, 0, image, mask));
    EXPECT_FALSE(MakeBoxLayerImages(5, 0, true, 0, image, mask));
    EXPECT_TRUE(image.IsNull());

    ASSERT_TRUE(MakeBoxLayerImages(6, 4, false, RGB(200, 100, 50), image, mask));
    ASSERT_EQ(mask->GetBitCount(), 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(Pixel(image, x, y), 0u);
            EXPECT_EQ(mask->GetScanLine(mask->MemoryRowOf(y))[x], 0);
        }

    // 10 x 9: the ring 3 inside the edge, over columns 3..6 and rows 3..5.
    ASSERT_TRUE(MakeBoxLayerImages(10, 9, true, RGB(200, 100, 50), image, mask));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool edge = ((x == 3 || x == 6) && y >= 3 && y <= 5) || ((y == 3 || y == 5) && x >= 3 && x <= 6);
            const uint8_t* p = P24(image, x, y);
            // Pixels are blue, green, red; the colour has red in its low byte.
            EXPECT_EQ(p[2], edge ? 200 : 0) << x << "," << y;
            EXPECT_EQ(p[1], edge ? 100 : 0) << x << "," << y;
            EXPECT_EQ(p[0], edge ? 50 : 0) << x << "," << y;
            EXPECT_EQ(mask->GetScanLine(mask->MemoryRowOf(y))[x], edge ? 255 : 0) << x << "," << y;
        }
    // A box too small for the inset keeps its ring inside: a 3 x 3 box rings only its centre.
    ASSERT_TRUE(MakeBoxLayerImages(3, 3, true, RGB(200, 100, 50), image, mask));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(mask->GetScanLine(mask->MemoryRowOf(y))[x], x == 1 && y == 1 ? 255 : 0) << x << "," << y;
}

}  // namespace
}  // namespace RedEyeBoxTest_cpp
