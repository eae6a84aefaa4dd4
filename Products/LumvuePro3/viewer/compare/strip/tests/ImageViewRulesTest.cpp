// The small viewer's arithmetic: its zoom steps either way, the fit into a work area, the frame
// around a picture, the caption and the commands' enabling.
#include <gtest/gtest.h>

#include "CompareStrip/ImageViewRules.h"

namespace ImageViewRulesTest_cpp {
namespace {

TEST(ImageViewRules, ZoomStepsEitherWay) {
    const struct {
        int from, in, out;
    } cases[] = {
        {12, 15, 5},     {16, 20, 15},   {15, 20, 5},   {5, 10, 5},  {1, 5, 5},
        {100, 150, 70},  {101, 150, 100}, {10000, 10000, 7000}, {20000, 10000, 10000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageViewZoomIn(c.from), c.in) << c.from;
        EXPECT_EQ(ImageViewZoomOut(c.from), c.out) << c.from;
    }
}

TEST(ImageViewRules, FitIntoTheWorkArea) {
    const ImageViewScreen screen{1920, 1040, 4, 4, 24};
    // (1920 - 16) x 100 / 6000 = 31, (1040 - 16 - 24) x 100 / 4000 = 25.
    EXPECT_EQ(ImageViewFitZoom(6000, 4000, screen, true, true), 25);
    EXPECT_EQ(ImageViewFitZoom(6000, 4000, screen, false, true), 100);
    // 1904 x 100 / 40 = 4760, 1000 x 100 / 30 = 3333.
    EXPECT_EQ(ImageViewFitZoom(40, 30, screen, true, true), 3333);
    EXPECT_EQ(ImageViewFitZoom(40, 30, screen, true, false), 100);
    // A speck would ask for more than the largest step; a picture wider than the screen a
    // hundred times for less than the smallest.
    EXPECT_EQ(ImageViewFitZoom(1, 1, screen, true, true), 10000);
    EXPECT_EQ(ImageViewFitZoom(400000, 10, screen, true, true), 1);
    EXPECT_EQ(ImageViewFitZoom(0, 30, screen, true, true), 0);
}

TEST(ImageViewRules, TheFrameAroundThePicture) {
    const RECT work{0, 0, 1920, 1040};
    const SIZE decoration{8, 32};
    const struct {
        const char* what;
        int width, height;
        double zoom;
        RECT placement, expected;
    } cases[] = {
        // Too large: the whole work area.
        {"no fit", 6000, 4000, 1.0, {100, 100, 900, 700}, {0, 0, 1920, 1040}},
        // Centred on the old frame: 808 x 662 around (500, 400).
        {"centred", 800, 600, 1.0, {100, 100, 900, 700}, {96, 69, 904, 731}},
        // At the right edge: pushed back inside.
        {"right edge", 800, 600, 1.0, {1500, 100, 1900, 700}, {1112, 69, 1920, 731}},
        // Narrower than 200: 200 wide, 30 + 30 + 32 high.
        {"narrow", 40, 30, 1.0, {400, 400, 600, 500}, {400, 404, 600, 496}},
        // Zoom rounds each side: 101 x 0.5 + 0.5 = 51, so 113 high.
        {"half", 101, 101, 0.5, {0, 0, 300, 300}, {50, 94, 250, 207}},
    };
    for (const auto& c : cases) {
        const RECT got = ImageViewFrameRect(c.width, c.height, c.zoom, work, c.placement, decoration);
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.left << "," << got.top << "," << got.right << ","
                                   << got.bottom;
    }
    // A work area away from the screen's corner: the placement counts from its corner.
    const RECT offset{100, 50, 2020, 1090};
    EXPECT_EQ(ImageViewFrameRect(800, 600, 1.0, offset, {100, 100, 900, 700}, decoration), (RECT{196, 119, 1004, 781}));
}

TEST(ImageViewRules, Captions) {
    EXPECT_EQ(ImageViewCaption(L"Lumvue Pro", true, L"beach.jpg (JPEG, 640 x 480, 24 bits)", 1, 0, false, 100),
              L"Lumvue Pro - beach.jpg (JPEG, 640 x 480, 24 bits) @ 100%");
    EXPECT_EQ(ImageViewCaption(L"Lumvue Pro", true, L"scan.tif", 3, 1, false, 50), L"Lumvue Pro - scan.tif [2/3] @ 50%");
    EXPECT_EQ(ImageViewCaption(L"Lumvue Pro", true, L"run.gif", 2, 0, true, 200), L"Lumvue Pro - run.gif @ 200%");
    EXPECT_EQ(ImageViewCaption(L"Lumvue Pro", false, L"", 0, 0, false, 100), L"Lumvue Pro - ");
    EXPECT_EQ(ImageViewCaption(L"Lumvue Pro", true, std::wstring(400, L'x'), 1, 0, false, 100).size(), 300u);
}

TEST(ImageViewRules, CommandEnabling) {
    const struct {
        int index, count, pages, page;
        bool animated;
        ImageViewCommands expected;
    } cases[] = {
        {0, 1, 1, 0, false, {false, false, false, false}},
        {0, 3, 1, 0, false, {false, true, false, false}},
        {2, 3, 1, 0, false, {true, false, false, false}},
        {1, 3, 3, 0, false, {true, true, false, true}},
        {1, 3, 3, 1, false, {true, true, true, true}},
        {1, 3, 3, 2, false, {true, true, true, false}},
        {1, 3, 2, 0, true, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        const ImageViewCommands got = ImageViewCommandsEnabled(c.index, c.count, c.pages, c.page, c.animated);
        EXPECT_EQ(got.previousImage, c.expected.previousImage) << c.index << "/" << c.count << " " << c.page;
        EXPECT_EQ(got.nextImage, c.expected.nextImage) << c.index << "/" << c.count << " " << c.page;
        EXPECT_EQ(got.previousPage, c.expected.previousPage) << c.index << "/" << c.count << " " << c.page;
        EXPECT_EQ(got.nextPage, c.expected.nextPage) << c.index << "/" << c.count << " " << c.page;
    }
}

}  // namespace
}  // namespace ImageViewRulesTest_cpp
