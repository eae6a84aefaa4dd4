#include "ImageViewCore/SelectionModel.h"

#include <gtest/gtest.h>

namespace SelectionModelTest_cpp {
namespace {
namespace {

TEST(Selection, HandlesAndTheirHitTest) {
    const RECT frame{10, 20, 51, 61};
    EXPECT_EQ(HandleCentre(frame, 2), (POINT{30, 20}));
    EXPECT_EQ(HandleCentre(frame, 8), (POINT{51, 61}));
    struct Case { POINT p; int handle; };
    const Case cases[] = {{{10, 20}, 1}, {{6, 16}, 1}, {{14, 20}, 0}, {{30, 23}, 2}, {{51, 40}, 5},
                          {{10, 40}, 4}, {{30, 61}, 7}, {{54, 64}, 8}, {{30, 40}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HitTestHandle(frame, c.p), c.handle) << c.p.x << "," << c.p.y;
}

TEST(Selection, AHandleDraggedPastTheOppositeSideIsRemapped) {
    struct Case { int handle, dx, dy; RECT after; int now; };
    const Case cases[] = {
        {1, 5, 5, {15, 25, 50, 60}, 1},     // no flip
        {1, 60, 0, {50, 20, 70, 60}, 3},    // top-left past the right edge: top-right
        {1, 0, 60, {10, 60, 50, 80}, 6},    // past the bottom: bottom-left
        {1, 60, 60, {50, 60, 70, 80}, 8},   // both
        {8, -60, 0, {-10, 20, 10, 60}, 6},  // bottom-right past the left
        {4, 50, 0, {50, 20, 60, 60}, 5},    // middle handles swap with their opposite
        {2, 0, 50, {10, 60, 50, 70}, 7},
        {5, -40, 0, {10, 20, 10, 60}, 4},   // zero width counts as flipped
    };
    for (const Case& c : cases) {
        RECT frame{10, 20, 50, 60};
        EXPECT_EQ(MoveHandle(frame, c.handle, c.dx, c.dy), c.now) << c.handle << " " << c.dx << " " << c.dy;
        EXPECT_EQ(frame, c.after) << c.handle << " " << c.dx << " " << c.dy;
    }
}

TEST(Selection, AutoScrollAtTheEdges) {
    const SIZE client{400, 200};
    EXPECT_EQ(AutoScrollDelta(POINT{200, 100}, client), (POINT{0, 0}));
    EXPECT_EQ(AutoScrollDelta(POINT{1, 100}, client), (POINT{-10, 0}));
    EXPECT_EQ(AutoScrollDelta(POINT{398, 199}, client), (POINT{10, 5}));
    EXPECT_EQ(AutoScrollDelta(POINT{-20, 0}, client), (POINT{-10, -5}));
}

TEST(Selection, FrameToFilePixels) {
    // At zoom 0.5, scrolled by (10, 0): a frame dragged up and left is normalised and clamped.
    EXPECT_EQ(FrameToSelection(RECT{40, 30, 0, -5}, POINT{10, 0}, 0.5, SIZE{100, 100}), (RECT{20, 0, 100, 60}));
    EXPECT_EQ(FrameToSelection(RECT{5, 5, 7, 50}, POINT{0, 0}, 1.0, SIZE{100, 100}), RECT{});
    EXPECT_EQ(FrameToSelection(RECT{5, 5, 8, 9}, POINT{0, 0}, 2.0, SIZE{100, 100}), (RECT{3, 3, 4, 5}));
}

TEST(Selection, DragRectClampedToThePageInEachSpace) {
    // A 100 x 80 page at zoom 0.5 (50 x 40 zoomed), scrolled by (10, 4); dragged up and left past
    // the page's far corner.
    const POINT scroll{10, 4};
    struct Case { int space; RECT want; };
    const Case cases[] = {{kZoomedSpace, {15, 9, 50, 40}}, {kClientSpace, {5, 5, 40, 36}}, {kFileSpace, {30, 18, 100, 80}}};
    for (const Case& c : cases)
        EXPECT_EQ(DragRectInSpace(POINT{60, 50}, POINT{5, 5}, c.space, scroll, 0.5, SIZE{100, 80}), c.want) << c.space;
    // A drag wholly outside the page is empty in every space, and stays so.
    EXPECT_EQ(DragRectInSpace(POINT{45, 40}, POINT{60, 50}, kClientSpace, scroll, 0.5, SIZE{100, 80}),
              (RECT{50, 40, 50, 40}));
    // A selection of file pixels: the client space takes off the scroll position after rounding.
    EXPECT_EQ(SelectionInSpace(RECT{3, 3, 7, 9}, kZoomedSpace, scroll, 0.5), (RECT{2, 2, 4, 5}));
    EXPECT_EQ(SelectionInSpace(RECT{3, 3, 7, 9}, kClientSpace, scroll, 0.5), (RECT{-8, -2, -6, 1}));
    EXPECT_EQ(SelectionInSpace(RECT{}, kClientSpace, scroll, 0.5), RECT{});
}

}  // namespace

TEST(ViewCursorChoice, BySelectionToolsScrollingAndDecoding) {
    using V = ViewCursor;
    struct Case { CursorState state; V cursor; };
    auto with = [](auto change) { CursorState s; change(s); return s; };
    const Case cases[] = {
        {{}, V::Arrow},
        {with([](CursorState& s) { s.decoding = true; }), V::ArrowBusy},
        {with([](CursorState& s) { s.scrollable = true; }), V::OpenHand},
        {with([](CursorState& s) { s.scrollable = s.panning = true; }), V::GrabbingHand},
        // The hourglass stays on a scrollable picture while it decodes.
        {with([](CursorState& s) { s.scrollable = s.decoding = true; }), V::ArrowBusy},
        {with([](CursorState& s) { s.scrollable = s.insideSelection = true; }), V::Zoom},
        {with([](CursorState& s) { s.zoomTool = true; }), V::Zoom},
        // Shift or the selection tool only count with selection enabled.
        {with([](CursorState& s) { s.shift = true; }), V::Arrow},
        {with([](CursorState& s) { s.selectionEnabled = s.shift = s.insideSelection = true; }), V::Selection},
        {with([](CursorState& s) { s.selectionEnabled = s.selectionTool = s.scrollable = true; }), V::Selection},
        {with([](CursorState& s) { s.selecting = true; s.handle = 1; }), V::SizeNWSE},
        {with([](CursorState& s) { s.selecting = true; s.handle = 3; }), V::SizeNESW},
        {with([](CursorState& s) { s.selecting = true; s.handle = 5; }), V::SizeWE},
        {with([](CursorState& s) { s.selecting = true; s.handle = 7; }), V::SizeNS},
        // The hide-cursor option hides the arrow, the hourglass too, unless Ctrl or a button is
        // held; the hands, the selection and the zoom cursors stay.
        {with([](CursorState& s) { s.hideCursor = true; }), V::Hidden},
        {with([](CursorState& s) { s.hideCursor = s.decoding = true; }), V::Hidden},
        {with([](CursorState& s) { s.hideCursor = s.ctrlOrButton = true; }), V::Arrow},
        {with([](CursorState& s) { s.hideCursor = s.scrollable = true; }), V::OpenHand},
        {with([](CursorState& s) { s.hideCursor = s.zoomTool = true; }), V::Zoom},
        {with([](CursorState& s) { s.hideCursor = s.selecting = true; }), V::Selection},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ChooseViewCursor(cases[i].state), cases[i].cursor) << "case " << i;
}

}  // namespace
}  // namespace SelectionModelTest_cpp
