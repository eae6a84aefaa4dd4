/*
 * Checks CWheelRouting against a small tree of made-up windows, so no real window is needed. Each
 * test builds its own routing object, changes its registrations and looks at where a turn would
 * go; a null result means the turn goes on as usual. The tree reaches Route through the Windows
 * fake passed with each call. The last test covers the cursor cache and shows that Forget clears
 * both the cached window and its registrations.
 */
#include "Controls/WheelRouting.h"

#include <gtest/gtest.h>

#include <map>

namespace WheelRoutingTest_cpp {
namespace {
namespace {

// Windows as ints: 1 is a frame, 2 its panel, 3 the panel's child; rectangles by x range.
struct Windows : IWheelWindows {
    // Window 1 has no entry, so Parent answers null there and a climb from 3 ends after 2 and 1.
    std::map<int, int> parents{{2, 1}, {3, 2}};
    // The right end is exclusive: x 50 is outside window 2. Contains throws for an id with no span
    // here.
    std::map<int, std::pair<int, int>> spans{{1, {0, 100}}, {2, {0, 50}}, {3, {10, 20}}};
    WheelWindow Parent(WheelWindow w) const override {
        const auto it = parents.find(Id(w));
        return it == parents.end() ? nullptr : W(it->second);
    }
    bool Contains(WheelWindow w, POINT p) const override {
        const auto& s = spans.at(Id(w));
        return p.x >= s.first && p.x < s.second;
    }
    static WheelWindow W(int id) { return reinterpret_cast<WheelWindow>(intptr_t(id)); }
    static int Id(WheelWindow w) { return int(reinterpret_cast<intptr_t>(w)); }
};

WheelWindow W(int id) { return Windows::W(id); }

}  // namespace

TEST(WheelRouting, TargetsReceiveTurnsOverTheirChildren) {
    CWheelRouting routing;
    Windows windows;
    EXPECT_EQ(routing.Route(W(3), {15, 0}, windows), nullptr);  // nothing registered: the turn goes on
    ASSERT_TRUE(routing.AddMouseWheelTarget(W(2)));
    EXPECT_EQ(routing.Route(W(3), {15, 0}, windows), W(2));
    EXPECT_EQ(routing.Route(W(1), {70, 0}, windows), nullptr);

    // Registrations of one window are counted: after two adds, the first removal leaves it
    // registered and the second takes it out.
    ASSERT_TRUE(routing.AddMouseWheelTarget(W(2)));
    EXPECT_TRUE(routing.RemoveMouseWheelTarget(W(2)));
    EXPECT_EQ(routing.Route(W(3), {15, 0}, windows), W(2));  // still registered once
    EXPECT_TRUE(routing.RemoveMouseWheelTarget(W(2)));
    EXPECT_EQ(routing.Route(W(3), {15, 0}, windows), nullptr);
    EXPECT_FALSE(routing.RemoveMouseWheelTarget(W(2)));
    EXPECT_FALSE(routing.Active());
}

TEST(WheelRouting, RedirectModeSendsToTheRedirectOrTheWindowUnderTheCursor) {
    CWheelRouting routing;
    Windows windows;
    routing.EnableMouseWheelRedirect(true);
    EXPECT_TRUE(routing.Active());
    EXPECT_EQ(routing.Route(W(1), {70, 0}, windows), W(1));  // re-sent to the window under it, consumed
    ASSERT_TRUE(routing.AddMouseWheelRedirect(W(3)));
    ASSERT_TRUE(routing.AddMouseWheelRedirect(W(3)));  // kept once
    EXPECT_EQ(routing.Route(W(2), {15, 0}, windows), W(3));
    EXPECT_TRUE(routing.RemoveMouseWheelRedirect(W(3)));
    EXPECT_FALSE(routing.RemoveMouseWheelRedirect(W(3)));
}

TEST(WheelRouting, FullListsRefuseAndStayUnchanged) {
    CWheelRouting routing;
    Windows windows;
    // 256 entries fill each list. The ids start at 1001 to stay clear of windows 1 to 3; they have
    // no spans, so a Contains call on one of them would throw.
    for (int i = 1; i <= 256; ++i) {
        ASSERT_TRUE(routing.AddMouseWheelTarget(W(1000 + i)));
        ASSERT_TRUE(routing.AddMouseWheelRedirect(W(1000 + i)));
    }
    EXPECT_FALSE(routing.AddMouseWheelTarget(W(2)));
    EXPECT_FALSE(routing.AddMouseWheelRedirect(W(2)));
    EXPECT_TRUE(routing.AddMouseWheelRedirect(W(1001)));  // already there
    EXPECT_EQ(routing.Route(W(3), {15, 0}, windows), nullptr);
}

TEST(WheelRouting, WindowUnderCursorIsCachedPerPositionAndForgotten) {
    CWheelRouting routing;
    int lookUps = 0;
    WheelWindow answer = W(1);
    auto lookUp = [&](POINT) { ++lookUps; return answer; };
    EXPECT_EQ(routing.WindowUnderCursor({5, 5}, lookUp), W(1));
    answer = W(2);  // a window appears under the resting cursor
    EXPECT_EQ(routing.WindowUnderCursor({5, 5}, lookUp), W(1));
    EXPECT_EQ(lookUps, 1);
    routing.Forget(W(1));  // destroyed: never handed out again
    EXPECT_EQ(routing.WindowUnderCursor({5, 5}, lookUp), W(2));
    EXPECT_EQ(routing.WindowUnderCursor({6, 5}, lookUp), W(2));
    EXPECT_EQ(lookUps, 3);

    // One Forget undoes both adds, where RemoveMouseWheelTarget would need two calls.
    routing.AddMouseWheelTarget(W(2));
    routing.AddMouseWheelTarget(W(2));
    routing.Forget(W(2));
    EXPECT_FALSE(routing.RemoveMouseWheelTarget(W(2)));
}

}  // namespace
}  // namespace WheelRoutingTest_cpp
