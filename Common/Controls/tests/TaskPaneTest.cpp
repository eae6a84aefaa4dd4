/*
 * Checks the task pane from its item tree up to painting colours, scrolling, mouse and keyboard.
 * Groups and their items live in one tree and are known by id, and Layout gives them the
 * rectangles that hit testing and scrolling read later. So a change such as adding, expanding or
 * disabling shows in those only after the next Layout. Fixed text and button sizes replace real
 * fonts, which lets the expected pixels be added up by hand.
 */
#include "Controls/tasks/TaskPane.h"

#include <gtest/gtest.h>

#include <vector>

namespace TaskPaneTest_cpp {
namespace {
namespace {

// Every character 6 pixels wide, lines 13 high, commands 21 high.
struct FixedMetrics : TaskMetrics {
    int TextWidth(const std::wstring& text, bool) const override { return int(text.size()) * 6; }
    int TextHeight(bool) const override { return 13; }
    int ButtonHeight() const override { return 21; }
};

// Stands in for an embedded child window. The pane asks it for its height and reserves that much
// in the group.
struct FakeWindow : TaskWindowSource {
    int height;
    explicit FakeWindow(int h) : height(h) {}
    int ClientWidth() const override { return 100; }
    int ClientHeight() const override { return height; }
};

const TaskSystemColors kSystem{RGB(58, 110, 165), RGB(166, 202, 240), RGB(192, 192, 192), RGB(0, 0, 0),
                               RGB(10, 36, 106), RGB(128, 128, 128)};

struct Pane : ::testing::Test {
    // The 18 is the height of a group's header, the first term in the height sums below.
    CTaskPane pane{kSystem, 18};
    FixedMetrics metrics;
    void Layout(int width = 200, int height = 400) { pane.Layout(metrics, width, height); }
    std::vector<int> Children(int id) {
        std::vector<int> ids;
        // The id 0 ends the chain, which works because real ids start at 1000.
        for (int c = pane.GetFirstChild(id); c; c = pane.GetNextSibling(c)) ids.push_back(c);
        return ids;
    }
};

}  // namespace

TEST(TaskTree, IdsInsertAfterAndRenumbering) {
    NAryTree<int> tree;
    EXPECT_EQ(tree.Insert(nullptr, 0, 0), 1000);
    // A refused insert returns 0 and uses up no id, so the next child is still 1001.
    EXPECT_EQ(tree.Insert(nullptr, 0, 0), 0);  // one root only
    EXPECT_EQ(tree.Insert(nullptr, 4242, 0), 0);  // unknown parent
    // The children get 1001, 1002 and 1003, and a1 below gets 1004.
    const int a = tree.Insert(nullptr, 1000, 0), b = tree.Insert(nullptr, 1000, 0), c = tree.Insert(nullptr, 1000, 0);
    EXPECT_EQ(a, 1001);
    const int a1 = tree.Insert(nullptr, a, 0);
    EXPECT_EQ(tree.Insert(nullptr, 1000, a1), 1005);  // after an id that is no child of the parent: appends
    EXPECT_EQ(tree.GetLastChild(1000), 1005);

    ASSERT_TRUE(tree.Remove(a));  // takes its child along and renumbers b, c, 1005
    EXPECT_EQ(tree.GetObject(a1), nullptr);
    // The index is a place among the siblings and is closed up after a removal, while the id never
    // changes. Code that keeps ids is unaffected, code that keeps indexes is not.
    EXPECT_EQ(tree.GetIndex(b), 0);
    EXPECT_EQ(tree.GetIndex(1005), 2);
    const int d = tree.Insert(nullptr, 1000, b);  // lands right after b, not after the old index
    EXPECT_EQ(tree.GetPrevSibling(d), b);
    EXPECT_EQ(tree.GetNextSibling(d), c);
    EXPECT_EQ(tree.GetNextSibling(1005), 0);
    EXPECT_EQ(tree.GetPrevSibling(b), 0);
    EXPECT_EQ(tree.GetNextSibling(1000), 0);  // the root has no siblings
    EXPECT_FALSE(tree.Remove(a));

    EXPECT_TRUE(tree.Remove(1000));  // removing the root empties the tree; ids go on counting
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.Insert(nullptr, 0, 0), 1007);
}

TEST(TaskTree, OwnerDeletesObjects) {
    struct Counted {
        int* deaths;
        ~Counted() { ++*deaths; }
    };
    // The counter is declared outside the block because the tree's destructor still deletes an
    // object, and counts it, at the closing brace.
    int deaths = 0;
    {
        NAryTree<Counted> tree(true);
        const int root = tree.Insert(nullptr, 0, 0);
        const int group = tree.Insert(new Counted{&deaths}, root, 0);
        tree.Insert(new Counted{&deaths}, group, 0);
        tree.Insert(new Counted{&deaths}, root, 0);
        // Removing a group deletes its object and its child's, which makes 2. The third object
        // goes with the tree itself. The root holds a null pointer and adds nothing to the count.
        tree.Remove(group);
        EXPECT_EQ(deaths, 2);
    }
    EXPECT_EQ(deaths, 3);
}

TEST(TaskColors, DefaultSetsFromSystemColours) {
    // Each channel moves by 0.7 of the distance and is rounded: 0 to 255 gives 178.5, so 179, and
    // 100 to 0 gives 30.
    EXPECT_EQ(BlendTowards(RGB(0, 100, 255), RGB(255, 0, 255), 0.7), RGB(179, 30, 255));
    CTaskPane pane(kSystem, 18);
    // This matches the first system colour moved halfway to white: 58 gives 156.5, so 157, 110
    // gives 182.5, so 183, and 165 gives 210.
    EXPECT_EQ(pane.background1, RGB(157, 183, 210));
    EXPECT_EQ(pane.normal[TaskColorSet::kHeader1], RGB(255, 255, 255));
    // This slot of the colour array holds a flag, 1 or 0, and not a colour.
    EXPECT_EQ(pane.normal[TaskColorSet::kSplitHeader], 1u);
    EXPECT_EQ(pane.special[TaskColorSet::kSplitHeader], 0u);
    EXPECT_EQ(pane.special[TaskColorSet::kCaptionText], RGB(255, 255, 255));
    EXPECT_EQ(pane.normal[TaskColorSet::kItemText], BlendTowards(RGB(0, 0, 0), RGB(10, 36, 106), 0.7));
    EXPECT_EQ(pane.special[TaskColorSet::kItemText], pane.normal[TaskColorSet::kItemText]);
}

TEST_F(Pane, CollapsedGroupHidesItsWindowsUntilExpanded) {
    FakeWindow window(60);
    const int group = pane.AddGroup(L"Search", false);
    const int item = pane.AddWindow(group, &window);
    const int button = pane.AddButton(group, 77, L"Find", false);
    Layout();
    auto* w = pane.Get<CTaskWindow>(item, kTaskWindow);
    EXPECT_TRUE(w->shown);
    // The height is the header 18, the window 60, one command 21 and 1 pixel of border. The 7 in
    // the positions below is the pane's outer margin.
    EXPECT_EQ(pane.GetObject(group)->layout.bottom - pane.GetObject(group)->layout.top, 18 + 60 + 21 + 1);
    EXPECT_EQ(w->layout.top, 7 + 18);
    EXPECT_EQ(pane.GetObject(button)->layout.top, 7 + 18 + 60);

    // A group has no command id to report, so executing it returns nothing and only flips its
    // state. The window is hidden by the Layout that follows.
    EXPECT_EQ(pane.Execute(group), std::nullopt);  // toggles
    Layout();
    EXPECT_FALSE(pane.IsExpanded(group));
    EXPECT_FALSE(w->shown);
    EXPECT_EQ(pane.GetObject(group)->layout.bottom - pane.GetObject(group)->layout.top, 18);
    EXPECT_EQ(pane.TotalHeight(), 7 + 18 + 7);

    pane.Expand(group, true);
    Layout();
    EXPECT_TRUE(w->shown);
    EXPECT_EQ(pane.HitTest(20, 7 + 18 + 60 + 10), button);
}

TEST_F(Pane, TallCaptionBitmapGrowsTheGroup) {
    auto bitmap = std::make_unique<TaskPicture>();
    // The picture is 14 pixels taller than the 18 pixel header. The group grows by that and one
    // more pixel, and the header moves down by the same 15 so the picture can stick out above it.
    bitmap->width = bitmap->height = 32;
    const int group = pane.AddGroup(L"Big", false, std::move(bitmap));
    pane.AddButton(group, 1, L"A", false);
    Layout();
    const auto* g = pane.Get<CTaskGroup>(group, kTaskGroup);
    EXPECT_EQ(g->layout.bottom - g->layout.top, 18 + (32 - 18 + 1) + 21 + 1);
    EXPECT_EQ(g->header.top, 7 + 15);
    EXPECT_EQ(g->hit.left, 7 + 5);
}

TEST_F(Pane, ScrollingSteps) {
    const int group = pane.AddGroup(L"G", false);
    for (int i = 0; i < 3; ++i) pane.AddButton(group, i, L"x", false);
    Layout(200, 400);  // content 7 + 18 + 63 + 1 + 7 = 96 fits
    EXPECT_EQ(pane.TotalHeight(), 96);
    // Scroll and Wheel return the distance actually moved, so 0 tells the caller that nothing
    // needs repainting.
    EXPECT_EQ(pane.Scroll(TaskScroll::PageDown), 0);
    EXPECT_EQ(pane.Wheel(-120), 0);
    EXPECT_EQ(pane.ScrollPosition(), 0);

    for (int i = 0; i < 30; ++i) pane.AddButton(group, i, L"x", false);
    Layout(200, 100);  // 96 + 630 = 726 high
    EXPECT_EQ(pane.ScrollRange(), 725);
    // The offsets run 100, 150, 200, 100, 50 and then 626. A page is the client height of 100 and
    // a line is 50. The last step is limited to 726 - 100, so it returns 576 and not the 5000
    // asked for.
    EXPECT_EQ(pane.Scroll(TaskScroll::PageDown), 100);
    EXPECT_EQ(pane.Wheel(-1), 50);   // one line whatever the delta
    EXPECT_EQ(pane.Wheel(-960), 50);
    EXPECT_EQ(pane.Scroll(TaskScroll::PageUp), -100);
    EXPECT_EQ(pane.Wheel(1), -50);
    EXPECT_EQ(pane.Scroll(TaskScroll::Track, 5000), 626 - 50);  // clamped to total - client
    EXPECT_EQ(pane.ScrollPosition(), 626);
    // At offset 626 this point is at 709 in the content, within the last command, which spans 697
    // to 718.
    EXPECT_EQ(pane.HitTest(20, 100 - 7 - 10), pane.Tree().GetLastChild(group));
    Layout(200, 800);  // grown window: the offset goes back to 0
    EXPECT_EQ(pane.ScrollPosition(), 0);
}

TEST_F(Pane, RemovingAGroupRemovesItsItemsAndKeepsOrder) {
    const int a = pane.AddGroup(L"A", false), b = pane.AddGroup(L"B", false), c = pane.AddGroup(L"C", false);
    const int a1 = pane.AddButton(a, 1, L"a1", false);
    pane.focusedItem = a1;
    // Removing the group takes the focused command with it, so the focus must be cleared or it
    // would name an item that no longer exists.
    EXPECT_TRUE(pane.Remove(a));
    EXPECT_EQ(pane.GetObject(a1), nullptr);
    EXPECT_EQ(pane.focusedItem, CTaskPane::kNoItem);
    const int d = pane.AddGroup(L"D", false, {}, b);
    EXPECT_EQ(Children(pane.Tree().GetRoot()), (std::vector<int>{b, d, c}));
    const int e = pane.AddGroup(L"E", false, {}, a1);  // not a child: appends
    EXPECT_EQ(Children(pane.Tree().GetRoot()), (std::vector<int>{b, d, c, e}));
    // The parent is gone, so nothing is added and the id 0 reports it.
    EXPECT_EQ(pane.AddButton(a, 1, L"gone", false), 0);
}

TEST_F(Pane, KeyboardFocusMoves) {
    const int g1 = pane.AddGroup(L"One", false), g2 = pane.AddGroup(L"Two", false);
    const int b1 = pane.AddButton(g1, 1, L"b1", false), b2 = pane.AddButton(g1, 2, L"b2", false);
    const int c1 = pane.AddButton(g2, 3, L"c1", false), c2 = pane.AddButton(g2, 4, L"c2", false);
    Layout();
    pane.FocusGained();
    EXPECT_EQ(pane.focusedItem, g1);
    bool handled = false;
    struct Step {
        TaskKey key;
        int expected;
    };
    // Each step starts where the one before ended, so the order matters. Up and Down walk through
    // all visible items and stop at the top, while Tab goes from a group into its first command
    // and from a command to the next group.
    const Step steps[] = {
        {TaskKey::Tab, b1}, {TaskKey::Down, b2}, {TaskKey::Down, g2},      {TaskKey::Down, c1},
        {TaskKey::Tab, g1},  // Tab on a child of the last group wraps to the first item
        {TaskKey::ShiftTab, b2},  // first group: enters itself at its last child
        {TaskKey::ShiftTab, g1}, {TaskKey::Tab, b1}, {TaskKey::Up, g1}, {TaskKey::Up, g1},
        {TaskKey::Down, b1}, {TaskKey::Tab, g2}, {TaskKey::Up, b2}, {TaskKey::Tab, g2}, {TaskKey::ShiftTab, b2},
    };
    for (const Step& s : steps) {
        pane.Key(s.key, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(pane.focusedItem, s.expected) << "after key " << int(s.key);
        // The focus is kept in two places, the pane's id and a flag in the item, and both must
        // change together.
        EXPECT_TRUE(pane.GetObject(s.expected)->IsFocused());
    }
    EXPECT_FALSE(pane.GetObject(b1)->IsFocused());

    // A collapsed last group: Tab wraps; Enter on a command answers its id.
    pane.Expand(g2, false);
    pane.focusedItem = g2;
    pane.Key(TaskKey::Tab, handled);
    EXPECT_EQ(pane.focusedItem, g1);
    pane.Expand(g2, true);
    pane.focusedItem = c2;
    // The answer is the command id 4 given to AddButton, not the item's id in the tree.
    EXPECT_EQ(pane.Key(TaskKey::Enter, handled), std::optional<int>(4));
}

TEST_F(Pane, DisabledButtonTakesNoFocusAndDoesNotRun) {
    const int g = pane.AddGroup(L"G", false);
    const int off = pane.AddButton(g, 5, L"off", false), on = pane.AddButton(g, 6, L"on", true);
    pane.SetEnabled(off, false);
    Layout();
    // A disabled command still gets its rectangle from Layout, so this point lies on it and the
    // miss below comes from its state alone.
    const RECT hit = pane.GetObject(off)->hit;
    EXPECT_EQ(pane.HitTest(hit.left + 1, hit.top + 1), CTaskPane::kNoItem);  // disabled items are not hit
    pane.focusedItem = g;
    bool handled = false;
    pane.Key(TaskKey::Down, handled);
    EXPECT_EQ(pane.focusedItem, on);  // skipped
    EXPECT_EQ(pane.Execute(off), std::nullopt);

    // Clicking: down and up on the same enabled command runs it; the indent moves its hit area.
    const RECT onHit = pane.GetObject(on)->hit;
    // The left edge adds the outer margin 7, the border 1, the inner margin 7 and the indent 20.
    // The width covers only the two letters at 6 pixels each, not the whole row.
    EXPECT_EQ(onHit.left, 7 + 1 + 7 + 20);
    EXPECT_EQ(onHit.right - onHit.left, 12);
    EXPECT_TRUE(pane.ButtonDown(onHit.left + 2, onHit.top + 2));
    EXPECT_TRUE(pane.WantsHandCursor());
    // The command id is returned on release, not on press, so the caller runs the command only
    // then.
    EXPECT_EQ(pane.ButtonUp(), std::optional<int>(6));
    EXPECT_TRUE(pane.MouseLeave());
    EXPECT_EQ(pane.hotItem, CTaskPane::kNoItem);
    EXPECT_FALSE(pane.GetObject(on)->IsHot());
}

TEST_F(Pane, UpdateLockCountsAndNeverGoesNegative) {
    // Locking returns the count before the call and unlocking the count left after it. Calls may
    // be nested, and an extra unlock stays at 0, so the next lock works as usual.
    EXPECT_EQ(pane.LockUpdate(), 0);
    EXPECT_EQ(pane.LockUpdate(), 1);
    EXPECT_EQ(pane.UnlockUpdate(), 1);
    EXPECT_EQ(pane.UnlockUpdate(), 0);
    EXPECT_EQ(pane.UnlockUpdate(), 0);
    EXPECT_FALSE(pane.IsLocked());
}

}  // namespace
}  // namespace TaskPaneTest_cpp
