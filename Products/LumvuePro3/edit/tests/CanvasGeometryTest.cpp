// The canvas's arithmetic without a window: the zoom levels, the mappings between image and window
// pixels at zooms on both sides of 100 % with positive and centring (negative) scroll, the scroll
// limits, the layout keeping its centre, the rectangles of one drawing, the visible part, the
// frame's handles, the scroll-bar actions and the brush cursor's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Edit/CanvasGeometry.h"
#include "Edit/ZoomLevels.h"

namespace CanvasGeometryTest_cpp {
namespace {
namespace {

CanvasGeometry Geometry(int imageW, int imageH, int clientW, int clientH, int num, int den, POINT centre = {}) {
    CanvasGeometry g;
    g.SetImageSize(imageW, imageH);
    g.SetClientSize(clientW, clientH);
    g.SetZoom(num, den);
    g.Layout(&centre);
    return g;
}

}  // namespace

TEST(ZoomLevels, ThirtyFiveFractionsWithActualSizeAtSeventeen) {
    EXPECT_EQ(kZoomLevelCount, 35);
    EXPECT_EQ(GetZoomLevel(kActualSizeZoomLevel), (ZoomLevel{1, 1}));
    const ZoomLevel expected[] = {{1, 17}, {1, 16}, {1, 15}, {1, 14}, {1, 13}, {1, 12}, {1, 11}, {1, 10}, {1, 9},
                                  {1, 8},  {1, 7},  {1, 6},  {1, 5},  {1, 4},  {1, 3},  {1, 2},  {2, 3},  {1, 1},
                                  {3, 2},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 1},
                                  {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}};
    for (int i = 0; i < kZoomLevelCount; ++i) {
        EXPECT_EQ(GetZoomLevel(i), expected[i]) << i;
        EXPECT_EQ(FindZoomLevel(expected[i].num, expected[i].den), i);
        if (i > 0) {
            EXPECT_LT(GetZoomLevel(i - 1).Factor(), GetZoomLevel(i).Factor());
        }
    }
    EXPECT_EQ(GetZoomLevel(-3), (ZoomLevel{1, 17}));
    EXPECT_EQ(GetZoomLevel(99), (ZoomLevel{17, 1}));
    EXPECT_EQ(FindZoomLevel(2, 2), -1);  // as given, not reduced
}

TEST(ZoomLevels, StepsSnapsAndFits) {
    struct Case {
        int num, den, in, out;
    } steps[] = {{1, 1, 18, 16}, {2, 3, 17, 15}, {1, 17, 1, 0}, {17, 1, 34, 33}, {3, 4, 17, 16}, {5, 2, 20, 19}};
    for (const Case& c : steps) {
        EXPECT_EQ(ZoomLevelIn(c.num, c.den), c.in) << c.num << "/" << c.den;
        EXPECT_EQ(ZoomLevelOut(c.num, c.den), c.out) << c.num << "/" << c.den;
    }
    EXPECT_EQ(ZoomLevelNotAbove(1.0), 17);
    EXPECT_EQ(ZoomLevelNotAbove(0.999), 16);  // 2/3
    EXPECT_EQ(ZoomLevelNotAbove(0.6), 15);    // 1/2
    EXPECT_EQ(ZoomLevelNotAbove(2.0 / 3.0), 16);
    EXPECT_EQ(ZoomLevelNotAbove(0.01), 0);
    EXPECT_EQ(ZoomLevelNotAbove(40.0), 34);
    EXPECT_EQ(FitZoomLevel(4000, 3000, 1000, 800), FindZoomLevel(1, 4));  // 1/4 fits, 1/3 is 1333 wide
    EXPECT_EQ(FitZoomLevel(1000, 800, 1000, 800), 17);
    EXPECT_EQ(FitZoomLevel(100, 80, 1000, 800), 17);
    EXPECT_EQ(FitZoomLevel(100, 80, 1000, 800, true), FindZoomLevel(10, 1));
    EXPECT_EQ(FitZoomLevel(0, 0, 1000, 800), 17);
}

// Every window point over the image maps to the image pixel whose window span holds it: the
// divisions' remainders make the mapping exact, and whole-number zooms map back without loss.
TEST(CanvasGeometry, MappingsRoundTripAtEveryKindOfZoom) {
    struct Case {
        int num, den;
        int imageW, imageH;
        POINT centre;
    } cases[] = {{1, 17, 3400, 1700, {1700, 850}}, {1, 17, 340, 170, {0, 0}},   // centred: negative scroll
                 {2, 3, 900, 600, {450, 300}},     {2, 3, 90, 60, {0, 0}},     {1, 1, 500, 300, {250, 150}},
                 {1, 1, 50, 30, {0, 0}},           {3, 2, 400, 300, {200, 150}}, {3, 2, 40, 30, {0, 0}},
                 {17, 1, 40, 30, {20, 15}},        {17, 1, 4, 3, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " image " << c.imageW);
        const CanvasGeometry g = Geometry(c.imageW, c.imageH, 200, 120, c.num, c.den, c.centre);
        const bool centred = g.ZoomedWidth() < 200;
        EXPECT_EQ(centred, g.Scroll().x < 0);
        const POINT origin = g.ImageToWindow(0, 0);
        const POINT end = g.ImageToWindow(c.imageW, c.imageH);
        for (int x = std::max(0, int(origin.x)); x < std::min(200, int(end.x)); x += 3)
            for (int y = std::max(0, int(origin.y)); y < std::min(120, int(end.y)); y += 5) {
                POINT rest;
                const POINT p = g.WindowToImage(x, y, &rest);
                ASSERT_EQ(int64_t(p.x) * c.num + rest.x, (int64_t(x) + g.Scroll().x) * c.den);
                ASSERT_EQ(int64_t(p.y) * c.num + rest.y, (int64_t(y) + g.Scroll().y) * c.den);
                ASSERT_TRUE(rest.x >= 0 && rest.x < c.num && rest.y >= 0 && rest.y < c.num);
                const POINT back = g.ImageToWindow(p.x, p.y);
                ASSERT_LE(back.x, x);
                ASSERT_LE(back.y, y);
                ASSERT_LE(x - back.x, (c.num + c.den - 1) / c.den);
                if (c.den == 1) {
                    ASSERT_EQ(g.WindowToImage(back.x, back.y), p);  // whole-number zooms
                }
            }
        // At 1/n every window pixel is exactly one image pixel's window pixel and maps back.
        if (c.num == 1)
            for (int ix = 0; ix < c.imageW; ix += 7) {
                const POINT w = g.ImageToWindow(ix, 0);
                EXPECT_EQ(g.WindowToImage(w.x, w.y).x, ix - ix % c.den);
            }
        const RECT image{1, 2, c.imageW - 1, c.imageH - 2};
        const RECT window = g.ImageToWindowRect(image);
        EXPECT_EQ(window.left, g.ImageToWindow(1, 2).x);
        EXPECT_EQ(window.bottom, g.ImageToWindow(c.imageW - 1, c.imageH - 2).y);
        EXPECT_EQ(g.WindowToImageRect(window).left, g.WindowToImage(window.left, window.top).x);
    }
}

TEST(CanvasGeometry, ScrollLimitsCentreSmallImagesAndBoundLargeOnes) {
    struct Case {
        int imageW, imageH;
        POINT min, max;
    } cases[] = {
        {100, 60, {-50, -30}, {-50, -30}},  // smaller both ways: equal and negative
        {200, 120, {0, 0}, {0, 0}},         // equal
        {500, 300, {0, 0}, {300, 180}},     // larger
        {500, 60, {0, -30}, {300, -30}},    // wider, lower
        {101, 119, {-49, 0}, {-49, 0}},     // odd differences, toward zero
        {100, 121, {-50, 0}, {-50, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageW);
        CanvasGeometry g = Geometry(c.imageW, c.imageH, 200, 120, 1, 1, {c.imageW, c.imageH});
        EXPECT_EQ(g.ScrollMin(), c.min);
        EXPECT_EQ(g.ScrollMax(), c.max);
        EXPECT_GE(g.Scroll().x, c.min.x);
        EXPECT_LE(g.Scroll().x, c.max.x);
        EXPECT_EQ(g.IsScrollable(), c.max.x > 0 || c.max.y > 0);
        // Scrolling stays inside the limits and answers what it moved.
        const POINT before = g.Scroll();
        const POINT moved = g.ScrollBy(-1000, 1000);
        EXPECT_EQ(g.Scroll(), (POINT{c.min.x, c.max.y}));
        EXPECT_EQ(moved, (POINT{c.min.x - before.x, c.max.y - before.y}));
    }
    // The same at 1/2: a 500 × 300 image is 250 × 150 on screen.
    const CanvasGeometry half = Geometry(500, 300, 200, 120, 1, 2);
    EXPECT_EQ(half.ScrollMax(), (POINT{50, 30}));
    EXPECT_EQ(Geometry(500, 300, 200, 120, 1, 3).ScrollMin(), (POINT{-16, -10}));  // 167 × 100
}

// Zooming keeps the image point at the visible centre at the centre: within one image pixel.
TEST(CanvasGeometry, LayoutKeepsTheVisibleCentre) {
    CanvasGeometry g = Geometry(6000, 4000, 640, 480, 1, 1, {1234, 2345});
    POINT centre = g.VisibleCentre();
    EXPECT_NEAR(centre.x, 1234, 1);
    EXPECT_NEAR(centre.y, 2345, 1);
    for (int index : {18, 19, 25, 34, 20, 17, 16, 15, 9, 14, 17, 30}) {
        const ZoomLevel level = GetZoomLevel(index);
        const POINT before = g.VisibleCentre();
        g.SetZoom(level.num, level.den);
        g.Layout(&before);
        const POINT after = g.VisibleCentre();
        // Only where the scroll limits leave room: at 1/9 the whole height fits.
        if (g.Scroll().x > 0 && g.Scroll().x < g.ScrollMax().x) {
            EXPECT_LE(std::abs(after.x - before.x), 1) << index;
        }
        if (g.Scroll().y > 0 && g.Scroll().y < g.ScrollMax().y) {
            EXPECT_LE(std::abs(after.y - before.y), 1) << index;
        }
    }
    // From a centred (smaller than the client) view into a scrolled one, the image's middle stays.
    CanvasGeometry small = Geometry(600, 400, 640, 480, 1, 2, {300, 200});
    EXPECT_LT(small.Scroll().x, 0);
    const POINT middle = small.VisibleCentre();
    EXPECT_EQ(middle, (POINT{300, 200}));
    small.SetZoom(4, 1);
    small.Layout(&middle);
    EXPECT_EQ(small.VisibleCentre(), (POINT{300, 200}));
    EXPECT_EQ(small.Scroll(), (POINT{1200 - 320, 800 - 240}));
}

TEST(CanvasGeometry, DrawRectanglesExtendFromActualSizeUp) {
    struct Case {
        RECT client;
        int sx, sy, num, den;
        bool drawn;
        RECT source, dest;
    } cases[] = {
        // 1/1: every image pixel is one window pixel; one more each side, clipped to the image.
        {{0, 0, 200, 120}, 10, 20, 1, 1, true, {9, 19, 211, 141}, {-1, -1, 201, 121}},
        {{0, 0, 200, 120}, 0, 0, 1, 1, true, {0, 0, 201, 121}, {0, 0, 201, 121}},
        {{50, 40, 60, 50}, 100, 100, 1, 1, true, {149, 139, 161, 151}, {49, 39, 61, 51}},
        // Below 100 %: not extended.
        {{0, 0, 200, 120}, 10, 20, 1, 2, true, {20, 40, 420, 280}, {0, 0, 200, 120}},
        {{0, 0, 200, 120}, 0, 0, 1, 3, true, {0, 0, 500, 360}, {0, 0, 167, 120}},  // the image's right edge
        // 3/1: partial pixels at both ends.
        {{0, 0, 200, 120}, 4, 0, 3, 1, true, {0, 0, 69, 41}, {-4, 0, 203, 123}},
        // Centred (negative scroll): the image's whole width, at its window place.
        {{0, 0, 200, 120}, -50, -30, 1, 1, true, {0, 0, 100, 60}, {50, 30, 150, 90}},
        // Zero-size parts: nothing drawn.
        {{0, 0, 0, 120}, 0, 0, 1, 2, false, {}, {}},
        {{0, 0, 200, 120}, 5000, 0, 1, 1, false, {}, {}},
        {{0, 0, 200, 120}, 0, 0, 1, 17, true, {0, 0, 500, 500}, {0, 0, 29, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " scroll " << c.sx);
        CanvasDrawRects r{};
        const bool drawn = ComputeDrawRects(c.sx < 0 ? 100 : 500, c.sx < 0 ? 60 : 500, c.client, c.sx, c.sy, c.num,
                                            c.den, &r);
        EXPECT_EQ(drawn, c.drawn);
        if (!drawn) continue;
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.dest, c.dest);
    }
    CanvasDrawRects r{};
    EXPECT_FALSE(ComputeDrawRects(0, 10, {0, 0, 10, 10}, 0, 0, 1, 1, &r));
    EXPECT_FALSE(ComputeDrawRects(10, 10, {0, 0, 10, 10}, 0, 0, 0, 1, &r));
}

TEST(CanvasGeometry, VisibleImageRectIsClampedToTheImage) {
    struct Case {
        int imageW, imageH, num, den;
        POINT centre;
        RECT visible;
    } cases[] = {
        {100, 60, 1, 1, {0, 0}, {0, 0, 99, 59}},         // smaller: the corners clamp to size - 1
        {1000, 600, 1, 1, {500, 300}, {400, 240, 600, 360}},
        {1000, 600, 1, 1, {0, 0}, {0, 0, 200, 120}},
        {1000, 600, 1, 1, {1000, 600}, {800, 480, 999, 599}},
        {1000, 600, 2, 1, {500, 300}, {450, 270, 550, 330}},
        {1000, 600, 1, 4, {500, 300}, {100, 60, 900, 540}},
        {0, 0, 1, 1, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageW);
        EXPECT_EQ(Geometry(c.imageW, c.imageH, 200, 120, c.num, c.den, c.centre).VisibleImageRect(), c.visible);
    }
}

TEST(CanvasGeometry, ScrollBarActions) {
    CanvasGeometry g = Geometry(1000, 600, 200, 120, 1, 1, {500, 300});
    struct Case {
        bool vertical;
        int action, thumb, target;
    } cases[] = {{false, kScrollLineLeft, 0, 380},   {false, kScrollLineRight, 0, 420}, {false, kScrollPageLeft, 0, 200},
                 {false, kScrollPageRight, 0, 600},  {false, kScrollThumbTrack, 77, 77}, {false, kScrollThumbPosition, 5, 5},
                 {false, kScrollLeft, 0, 0},         {false, kScrollRight, 0, 800},     {false, kScrollEnd, 123, 400},
                 {true, kScrollLineRight, 0, 252},   {true, kScrollPageLeft, 0, 120},   {true, kScrollRight, 0, 480},
                 {true, kScrollEnd, 9, 240}};
    for (const Case& c : cases)
        EXPECT_EQ(g.ScrollBarTarget(c.vertical, c.action, c.thumb), c.target) << c.action << " " << c.vertical;
    // A tiny client still steps by one pixel.
    EXPECT_EQ(Geometry(1000, 600, 5, 5, 1, 1, {500, 300}).ScrollBarTarget(false, kScrollLineRight, 0),
              Geometry(1000, 600, 5, 5, 1, 1, {500, 300}).Scroll().x + 1);
}

TEST(CanvasGeometry, FrameHandlesAndTheirHits) {
    const RECT frame{100, 50, 201, 151};
    const POINT centres[8] = {{100, 50}, {150, 50}, {201, 50}, {100, 100}, {201, 100}, {100, 151}, {150, 151}, {201, 151}};
    for (int h = 1; h <= 8; ++h) {
        const RECT r = FrameHandleRect(frame, h);
        EXPECT_EQ(r, (RECT{centres[h - 1].x - 4, centres[h - 1].y - 4, centres[h - 1].x + 4, centres[h - 1].y + 4}));
        EXPECT_EQ(HitTestFrameHandle(frame, centres[h - 1].x, centres[h - 1].y), h);
        EXPECT_EQ(HitTestFrameHandle(frame, r.left, r.top), h);
        EXPECT_EQ(HitTestFrameHandle(frame, r.right, r.bottom), 0);  // right and bottom excluded
    }
    EXPECT_EQ(HitTestFrameHandle(frame, 150, 100), 0);
    EXPECT_EQ(HitTestFrameHandle(RECT{}, 0, 0), 0);
    EXPECT_EQ(FrameHandleRect(frame, 9), RECT{});
    // Overlapping handles of a small frame: the first in order wins.
    EXPECT_EQ(HitTestFrameHandle(RECT{10, 10, 14, 14}, 12, 12), 1);
}

TEST(CanvasGeometry, BrushCursorShapes) {
    struct Case {
        int size, num, den, side, diameter;
        bool marks;
    } cases[] = {{0, 1, 1, 20, 2, true},  {1, 1, 1, 20, 2, true},   {-1, 1, 1, 20, 2, true}, {10, 1, 1, 20, 10, true},
                 {11, 1, 1, 20, 11, false}, {30, 1, 1, 30, 30, false}, {30, 1, 2, 20, 15, false}, {8, 3, 1, 24, 24, false},
                 {3, 1, 2, 20, 2, true}};
    for (const Case& c : cases) {
        const BrushCursorShape s = MakeBrushCursorShape(c.size, c.num, c.den);
        EXPECT_EQ(s.side, c.side) << c.size;
        EXPECT_EQ(s.diameter, c.diameter) << c.size;
        EXPECT_EQ(s.marks.size(), c.marks ? 4u : 0u) << c.size;
    }
    const BrushCursorShape small = MakeBrushCursorShape(1, 1, 1);
    EXPECT_EQ(small.marks, (std::vector<POINT>{{0, 10}, {19, 10}, {9, 0}, {9, 19}}));
}

}  // namespace
}  // namespace CanvasGeometryTest_cpp
