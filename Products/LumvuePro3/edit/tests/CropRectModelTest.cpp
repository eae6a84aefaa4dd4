// The rectangular crop without a window: hit zones at their borders, drags that cross the
// opposite corner or edge, a click without a drag, sizes about the centre near the image's
// borders, the ratio commands in both directions, the start from a selection, and automatic
// scrolling near the window's edge up to the end of the scroll range.
#include <gtest/gtest.h>

#include <vector>

#include "Edit/CropRectModel.h"
#include "Edit/EditMaskBuffer.h"
#include "Edit/Subject.h"

namespace CropRectModelTest_cpp {
namespace {
namespace {

struct Events : IObserver {
    std::vector<RECT> rects;
    int doubleClicks = 0;
    void Update(int code, void* data) override {
        if (code == kCropRectChanged) rects.push_back(*static_cast<RECT*>(data));
        if (code == kCropDoubleClick) ++doubleClicks;
    }
};

// A 400 x 300 image centred at 1/1 in a 600 x 400 client: image pixel (x, y) is client (x + 100, y + 50).
CanvasGeometry Centred(int iw = 400, int ih = 300, int cw = 600, int ch = 400) {
    CanvasGeometry g;
    g.SetImageSize(iw, ih);
    g.SetClientSize(cw, ch);
    g.SetZoom(1, 1);
    g.Layout(nullptr);
    return g;
}

struct CropModelTest : ::testing::Test {
    void SetUp() override {
        subject.Attach(&events);
        model.SetCropRect(100, 100, 300, 200, 400, 300);  // client (200, 150, 400, 250)
    }
    // A hover (which picks the handle), a press and moves through client points.
    void Drag(int x, int y, std::initializer_list<POINT> moves, bool release = true) {
        model.HoverAt(g, x, y);
        ASSERT_TRUE(model.Press(g, x, y));
        for (const POINT& p : moves) model.Move(g, p.x, p.y, nullptr);
        if (release) model.Release();
    }
    CSubject subject;
    Events events;
    CropRectModel model{subject};
    CanvasGeometry g = Centred();
};

struct ScrollingPort : ICropScrollPort {
    explicit ScrollingPort(CanvasGeometry& g) : g(g) {}
    void ScrollViewBy(int dx, int dy) override { g.ScrollBy(dx, dy); }
    CanvasGeometry& g;
};

}  // namespace

TEST_F(CropModelTest, HitZonesAtTheirBorders) {
    struct Row {
        int x, y, handle;
    } rows[] = {
        {200, 150, 1}, {190, 140, 1}, {189, 150, 0}, {209, 159, 1}, {210, 150, 5}, {389, 150, 5}, {390, 150, 2},
        {409, 140, 2}, {410, 150, 0}, {300, 159, 5}, {300, 160, 9}, {210, 160, 9}, {200, 160, 6}, {200, 239, 6},
        {200, 240, 3}, {400, 200, 7}, {409, 200, 7}, {300, 250, 8}, {300, 259, 8}, {300, 260, 0}, {400, 250, 4},
        {300, 200, 9}, {389, 239, 9}, {390, 239, 7},
    };
    const RECT crop = model.CropClientRect(g), image = model.ImageClientRect(g);
    EXPECT_EQ(crop, (RECT{200, 150, 400, 250}));
    for (const Row& r : rows) EXPECT_EQ(HitTestCropHandle(crop, image, r.x, r.y), r.handle) << r.x << "," << r.y;
    // The outer zone is clipped to the image: a crop at the image's corner is not hit left of it.
    const RECT corner = g.ImageToWindowRect({0, 0, 100, 100});
    EXPECT_EQ(HitTestCropHandle(corner, image, 95, 50), 0);
    EXPECT_EQ(HitTestCropHandle(corner, image, 100, 50), 1);
}

TEST_F(CropModelTest, CrossingMovesMirrorTheHandle) {
    struct Row {
        const char* what;
        POINT press, to;
        RECT rect;
        int handle;
    } rows[] = {
        {"corner over the opposite corner", {400, 250}, {150, 100}, {50, 50, 100, 100}, 1},
        {"corner over the left edge only", {400, 250}, {150, 300}, {50, 100, 100, 250}, 3},
        {"corner over the top edge only", {400, 250}, {450, 100}, {100, 50, 350, 100}, 2},
        {"right edge over the left edge", {400, 200}, {150, 230}, {50, 100, 100, 200}, 6},
        {"top edge over the bottom edge", {300, 150}, {330, 280}, {100, 200, 300, 230}, 8},
        {"inside moves the whole rectangle", {300, 200}, {320, 190}, {120, 90, 320, 190}, 9},
    };
    for (const Row& r : rows) {
        model.SetCropRect(100, 100, 300, 200, 400, 300);
        events.rects.clear();
        Drag(r.press.x, r.press.y, {r.to}, false);
        EXPECT_EQ(model.GetCropRect(), r.rect) << r.what;
        EXPECT_EQ(model.GetActiveHandle(), r.handle) << r.what;
        ASSERT_FALSE(events.rects.empty()) << r.what;
        EXPECT_EQ(events.rects.back(), r.rect) << r.what;
        model.Release();
    }
}

TEST_F(CropModelTest, ANewRectangleStartsOutsideAndAClickAloneKeepsThePreviousOne) {
    Drag(450, 300, {{470, 320}}, false);
    ASSERT_EQ(events.rects.size(), 2u);
    EXPECT_EQ(events.rects[0], (RECT{350, 250, 350, 250})) << "the new empty rectangle is announced";
    EXPECT_EQ(model.GetCropRect(), (RECT{350, 250, 370, 270}));
    EXPECT_EQ(model.GetActiveHandle(), 4) << "dragging down and right from the start mirrors to handle 4";
    model.Release();
    EXPECT_EQ(events.rects.size(), 2u);

    events.rects.clear();
    Drag(120, 80, {});
    EXPECT_EQ(model.GetCropRect(), (RECT{350, 250, 370, 270})) << "a click without a drag crops to nothing otherwise";
    ASSERT_EQ(events.rects.size(), 2u);
    EXPECT_EQ(events.rects[1], (RECT{350, 250, 370, 270}));

    // Outside the image: nothing happens, and the tool still reports the press as handled.
    events.rects.clear();
    EXPECT_FALSE(model.Press(g, 50, 20));
    EXPECT_FALSE(model.IsDragging());
    EXPECT_TRUE(events.rects.empty());
}

TEST_F(CropModelTest, DoubleClickInsideAsksToApply) {
    EXPECT_FALSE(model.DoubleClick(g, 200, 150));
    EXPECT_TRUE(model.DoubleClick(g, 300, 200));
    EXPECT_EQ(events.doubleClicks, 1);
}

TEST_F(CropModelTest, SizesChangeAboutTheCentreAndSplitAtTheBorders) {
    struct Row {
        RECT start;
        int width, height;
        int result;
        RECT rect;
    } rows[] = {
        {{100, 100, 300, 200}, 195, 100, 1, {103, 100, 298, 200}},  // the right takes half, toward zero
        {{100, 100, 300, 200}, 210, 110, 1, {95, 95, 305, 205}},
        {{0, 0, 100, 100}, 150, 100, 1, {0, 0, 150, 100}},          // the left stops at 0
        {{350, 10, 390, 50}, 80, 40, 1, {320, 10, 400, 50}},        // the right stops at the width
        {{0, 0, 100, 100}, 401, 100, 0, {0, 0, 100, 100}},          // larger than the image
        {{0, 0, 100, 100}, 100, 301, 0, {0, 0, 100, 100}},
    };
    for (const Row& r : rows) {
        model.SetCropRect(r.start.left, r.start.top, r.start.right, r.start.bottom, 400, 300);
        EXPECT_EQ(model.SetCropSize(r.width, r.height, 400, 300), r.result) << r.width << "x" << r.height;
        EXPECT_EQ(model.GetCropRect(), r.rect) << r.width << "x" << r.height;
    }
}

TEST_F(CropModelTest, AspectRatiosAreHeightPerWidth) {
    struct Row {
        double heightPerWidth;
        SIZE size;
    } rows[] = {{2.0, {50, 100}}, {0.5, {100, 50}}, {3.0 / 2.0, {66, 100}}, {2.0 / 3.0, {100, 66}}};
    for (const Row& r : rows) {
        model.SetCropRect(400, 400, 500, 450, 1000, 1000);  // 100 x 50 well inside
        EXPECT_EQ(model.ApplyAspectRatio(r.heightPerWidth, false, false, 1000, 1000), r.size) << r.heightPerWidth;
        EXPECT_EQ(model.GetAspectRatio(), 0) << "without keepRatio the ratio shapes the rectangle once";
    }
    model.SetCropRect(0, 0, 10, 10, 400, 300);
    EXPECT_EQ(model.ApplyAspectRatio(0, false, true, 400, 300), (SIZE{10, 10})) << "a free ratio shapes nothing";
    EXPECT_EQ(model.ApplyAspectRatio(0.5, true, true, 400, 300), (SIZE{400, 200})) << "from the whole image";
    EXPECT_EQ(model.GetAspectRatio(), 0.5);
    // A portrait ratio from a landscape picture: the longer side would not fit upright, so the
    // rectangle is the largest of the ratio inside the picture.
    EXPECT_EQ(model.ApplyAspectRatio(4.0 / 3.0, true, true, 300, 200), (SIZE{150, 200}));
    EXPECT_EQ(model.ApplyAspectRatio(0.75, true, true, 200, 300), (SIZE{200, 150}));

    // A kept ratio of 2 wide to 3 high (1.5) holds while a corner is dragged, and so does 3:2.
    for (const double q : {1.5, 2.0 / 3.0}) {
        model.SetCropRect(100, 100, 200, 200, 400, 300);
        model.SetAspectRatio(q);
        Drag(300, 250, {{340, 260}});
        const RECT r = model.GetCropRect();
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 100);
        EXPECT_NEAR(double(r.bottom - r.top) / (r.right - r.left), q, 0.02) << q;
    }
}

TEST_F(CropModelTest, StartsFromTheSelectionAndClearsIt) {
    EditMaskBuffer mask(400, 300);
    EXPECT_FALSE(model.StartFromSelection(&mask)) << "an empty selection leaves the rectangle";
    EXPECT_FALSE(model.IsFromSelection());
    mask.DrawShape(40, 30, 120, 90, 0, 1);
    RECT bounds{};
    mask.GetBounds(&bounds);
    ASSERT_LT(bounds.left, bounds.right);
    EXPECT_TRUE(model.StartFromSelection(&mask));
    EXPECT_EQ(model.GetCropRect(), bounds);
    EXPECT_TRUE(model.IsFromSelection());
    RECT after{};
    mask.GetBounds(&after);
    EXPECT_EQ(after, (RECT{})) << "the selection is cleared";
}

TEST_F(CropModelTest, DefaultRectangleIsTheVisibleImageShrunkByAQuarter) {
    model.SetDefaultRect(g);
    EXPECT_EQ(model.GetCropRect(), (RECT{100, 75, 300, 225}));
    const CanvasGeometry large = Centred(2000, 1000, 600, 400);  // scrollable both ways: the client's extent
    model.SetDefaultRect(large);
    const RECT r = model.GetCropRect();
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
}

TEST(CropAutoScroll, OvershootWithinThirtyPixelsOfTheEdges) {
    const RECT client{0, 0, 400, 300};
    struct Row {
        int x, y;
        POINT overshoot;
    } rows[] = {{370, 150, {0, 0}}, {371, 150, {1, 0}}, {399, 150, {29, 0}}, {30, 30, {0, 0}},
                {29, 150, {-1, 0}}, {0, 299, {-30, 29}}, {200, 270, {0, 0}}, {200, 271, {0, 1}}};
    for (const Row& r : rows) EXPECT_EQ(AutoScrollOvershoot(client, r.x, r.y), r.overshoot) << r.x << "," << r.y;
}

TEST(CropAutoScroll, ScrollsUntilTheRangeEndsThenHoldsThePointAtTheLimit) {
    CSubject subject;
    CropRectModel model(subject);
    CanvasGeometry g = Centred(1000, 800, 400, 300);  // scroll (0, 0) of at most (600, 500)
    ScrollingPort port(g);
    model.HoverAt(g, 100, 100);
    ASSERT_TRUE(model.Press(g, 100, 100));
    EXPECT_TRUE(model.Move(g, 390, 150, &port));
    EXPECT_EQ(g.Scroll(), (POINT{20, 0})) << "20 pixels past the margin";
    EXPECT_EQ(model.GetCropRect(), (RECT{100, 100, 390, 150})) << "the edge stays under the image point pointed at";

    g.ScrollBy(10000, 0);  // at the end of the range
    model.Move(g, 420, 150, &port);
    EXPECT_EQ(g.Scroll().x, 600);
    EXPECT_EQ(model.GetCropRect().right, 1000) << "held at the drag limit, the image's right edge";
}

}  // namespace
}  // namespace CropRectModelTest_cpp
