// The anchoring rules on a 300 x 200 client area grown to 600 x 400 and shrunk back, the
// proportional rule's third, the grip's corner and the size limits.
#include "BrowserNavigation/AnchorLayout.h"

#include <gtest/gtest.h>

namespace AnchorLayoutTest_cpp {
namespace {
namespace {

constexpr SIZE kInitial{300, 200};
constexpr SIZE kGrown{600, 400};
constexpr RECT kControl{20, 30, 120, 60};

struct RuleCase {
    int32_t horizontal, vertical;
    RECT grown;
};

TEST(AnchorLayout, EachRuleFollowsTheSizeAndComesBack) {
    const RuleCase cases[] = {
        {kAnchorFixed, kAnchorFixed, {20, 30, 120, 60}},
        {kAnchorStretch, kAnchorFixed, {20, 30, 420, 60}},
        {kAnchorMove, kAnchorFixed, {320, 30, 420, 60}},
        {kAnchorProportional, kAnchorFixed, {40, 30, 140, 60}},
        {kAnchorFixed, kAnchorStretch, {20, 30, 120, 260}},
        {kAnchorFixed, kAnchorMove, {20, 230, 120, 260}},
        {kAnchorFixed, kAnchorProportional, {20, 60, 120, 90}},
        {kAnchorStretch, kAnchorMove, {20, 230, 420, 260}},
        {kAnchorMove, kAnchorProportional, {320, 60, 420, 90}},
    };
    for (const RuleCase& c : cases) {
        const ResizeAnchor anchor = MakeResizeAnchor(7, c.horizontal, c.vertical, kControl, kInitial, false);
        EXPECT_EQ(AnchoredRect(anchor, kInitial, kGrown), c.grown) << c.horizontal << "/" << c.vertical;
        EXPECT_EQ(AnchoredRect(anchor, kInitial, kInitial), kControl) << c.horizontal << "/" << c.vertical;
    }
}

TEST(AnchorLayout, AControlAtAThirdStaysAtAThird) {
    const ResizeAnchor anchor = MakeResizeAnchor(1, kAnchorProportional, kAnchorProportional, {100, 50, 160, 70}, kInitial, false);
    for (const SIZE size : {SIZE{450, 300}, SIZE{600, 400}, SIZE{901, 601}, SIZE{300, 200}}) {
        const RECT r = AnchoredRect(anchor, kInitial, size);
        EXPECT_EQ(r.left, size.cx / 3) << size.cx;
        EXPECT_EQ(r.top, size.cy / 4) << size.cy;
        EXPECT_EQ(r.right - r.left, 60);
        EXPECT_EQ(r.bottom - r.top, 20);
    }
}

TEST(AnchorLayout, TheGripKeepsTheBottomRightCorner) {
    const ResizeAnchor grip = MakeResizeAnchor(17733, kAnchorMove, kAnchorMove, GripRect(kInitial, {10, 10}), kInitial, true);
    for (const SIZE size : {SIZE{300, 200}, SIZE{301, 455}, SIZE{1000, 201}}) {
        const RECT r = AnchoredRect(grip, kInitial, size);
        EXPECT_EQ(r, GripRect(size, {10, 10})) << size.cx << "x" << size.cy;
    }
}

TEST(AnchorLayout, ARatioThatCannotBeKeptMovesWithTheEdge) {
    // A control whose left edge lies on the right edge has no proportion left to keep.
    const ResizeAnchor anchor = MakeResizeAnchor(1, kAnchorProportional, 9, {300, 10, 310, 20}, kInitial, false);
    EXPECT_EQ(anchor.horizontal, kAnchorMove);
    EXPECT_EQ(anchor.vertical, kAnchorFixed);
    EXPECT_EQ(AnchoredRect(anchor, kInitial, kGrown), (RECT{600, 10, 610, 20}));
}

TEST(AnchorLayout, SizesBelowTheInitialOneAndFixedDirectionsAreClamped) {
    struct {
        SIZE requested;
        bool horizontal, vertical;
        SIZE clamped;
    } const cases[] = {
        {{600, 400}, true, true, {600, 400}},
        {{200, 100}, true, true, {300, 200}},
        {{250, 500}, true, true, {300, 500}},
        {{600, 400}, false, true, {300, 400}},
        {{200, 400}, false, true, {300, 400}},
        {{600, 400}, true, false, {600, 200}},
        {{600, 400}, false, false, {300, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampDialogSize(c.requested, kInitial, c.horizontal, c.vertical), c.clamped)
            << c.requested.cx << "x" << c.requested.cy << " " << c.horizontal << c.vertical;
}

TEST(AnchorLayout, AllAnchorsInTheirOrder) {
    const std::vector<ResizeAnchor> anchors = {MakeResizeAnchor(1, 1, 0, kControl, kInitial, false),
                                               MakeResizeAnchor(2, 2, 2, kControl, kInitial, false)};
    const std::vector<RECT> rects = AnchoredRects(anchors, kInitial, kGrown);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (RECT{20, 30, 420, 60}));
    EXPECT_EQ(rects[1], (RECT{320, 230, 420, 260}));
}

}  // namespace
}  // namespace
}  // namespace AnchorLayoutTest_cpp
