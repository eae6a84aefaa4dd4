// When the moves, page and order commands are enabled, and what keys and wheel turns do.
#include <gtest/gtest.h>

#include "Viewer/NavigationRules.h"

namespace NavigationRulesTest_cpp {
namespace {
namespace {
// Checks the enable rules and the input mapping of the viewer as pure calls: each test builds a
// NavigationState, a key or a WheelState by hand and compares what comes back with an expected
// value. No window or file is involved, so the state passed in is the whole input. Both state
// builders set a few fields and leave the others at their defaults, and tests then switch on
// single flags in copies. Most cases sit in tables walked by a loop; the order and paste checks
// instead change one state step by step, so their sequence matters.
NavigationState List(int count, int current) {
    NavigationState state;
    state.count = count;
    state.current = current;
    return state;
}
// Starts from a list of one item, where the item moves are all off, so a page command that comes
// out enabled owes it to the page fields. Pages count from 0: of 4 pages, 0 is the first and 3 the
// last.
NavigationState Pages(int pageCount, int page) {
    NavigationState state = List(1, 0);
    state.hasDocument = true;
    state.pageCount = pageCount;
    state.page = page;
    return state;
}
}  // namespace

TEST(NavigationEnable, MovesTable) {
    struct Row {
        NavigationState state;
        bool next, previous, first, last;
    };
    NavigationState edit = List(5, 2);
    edit.editMode = true;
    // Only the "after" side is set, so the edit row expects next but not previous, although item 2
    // of 5 has neighbours on both sides.
    edit.qualifyingAfter = true;
    // Each state copies the one before and adds one flag, so a changed result between neighbouring
    // rows comes from that flag: the unapplied edit turns next off, and develop mode turns it on
    // again.
    NavigationState unapplied = edit;
    unapplied.unappliedEdit = true;
    NavigationState developUnapplied = unapplied;
    developUnapplied.developMode = true;
    // A current index of -1 stands before the list: next is still enabled, while first, previous
    // and last are not.
    const Row rows[] = {
        {List(0, 0), false, false, false, false},  // an empty list moves nowhere
        {List(1, 0), false, false, false, false},
        {List(5, 0), true, false, false, true},
        {List(5, 2), true, true, true, true},
        {List(5, 4), false, true, true, false},
        {List(5, -1), true, false, false, false},
        {edit, true, false, true, true},           // only qualifying items count in edit mode
        {unapplied, false, false, true, true},     // an unapplied edit holds the moves
        {developUnapplied, true, false, true, true},
    };
    for (const Row& row : rows) {
        const NavigationState& s = row.state;
        EXPECT_EQ(IsNavigationCommandEnabled(kNavigateNextCommand, s), row.next) << s.count << "/" << s.current;
        EXPECT_EQ(IsNavigationCommandEnabled(kNavigatePreviousCommand, s), row.previous) << s.count << "/" << s.current;
        EXPECT_EQ(IsNavigationCommandEnabled(kNavigateFirstCommand, s), row.first) << s.count << "/" << s.current;
        EXPECT_EQ(IsNavigationCommandEnabled(kNavigateLastCommand, s), row.last) << s.count << "/" << s.current;
    }
}

TEST(NavigationEnable, PagesTable) {
    struct Row {
        NavigationState state;
        bool first, next, previous, last;
    };
    // Page 1 of 4 has pages on both sides, so the all-false rows for these two states come from
    // the animated and plug-in flags and not from the page position.
    NavigationState animated = Pages(4, 1);
    animated.animated = true;
    NavigationState plugIn = Pages(4, 1);
    plugIn.plugInViewShowsItem = true;
    const Row rows[] = {
        {Pages(1, 0), false, false, false, false}, {Pages(4, 0), false, true, false, true},
        {Pages(4, 2), true, true, true, true},     {Pages(4, 3), true, false, true, false},
        {animated, false, false, false, false},    {plugIn, false, false, false, false},
        {List(1, 0), false, false, false, false},  // no document
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsNavigationCommandEnabled(kFirstPageCommandId, row.state), row.first) << row.state.page;
        EXPECT_EQ(IsNavigationCommandEnabled(kNextPageCommandId, row.state), row.next) << row.state.page;
        EXPECT_EQ(IsNavigationCommandEnabled(kPreviousPageCommandId, row.state), row.previous) << row.state.page;
        EXPECT_EQ(IsNavigationCommandEnabled(kLastPageCommandId, row.state), row.last) << row.state.page;
    }
}

TEST(NavigationEnable, OrderStepsAndPaste) {
    // Five items give steps 0 to 4. Both targets differ from the current item 2, so at first only
    // the step limits and the wrap flag decide.
    NavigationState s = List(5, 2);
    s.sequenceMode = kSequenceRandom;
    s.orderBuilt = true;
    s.orderLastStep = 4;
    s.orderStep = 4;
    s.orderNextTarget = 3;
    s.orderPreviousTarget = 1;
    EXPECT_FALSE(IsNavigationCommandEnabled(kOrderNextCommand, s));  // last step, no wrap
    s.wrap = true;
    EXPECT_TRUE(IsNavigationCommandEnabled(kOrderNextCommand, s));
    s.wrap = false;
    s.orderStep = 0;
    EXPECT_FALSE(IsNavigationCommandEnabled(kOrderPreviousCommand, s));  // step 0, no wrap
    s.orderBuilt = false;
    // Step 2 is away from both ends, which leaves the unbuilt order as the reason for the refusal.
    s.orderStep = 2;
    EXPECT_FALSE(IsNavigationCommandEnabled(kOrderPreviousCommand, s));  // no order yet
    // The order is still unbuilt here: with sequence mode 0 the command does not depend on it.
    s.sequenceMode = 0;
    EXPECT_TRUE(IsNavigationCommandEnabled(kOrderPreviousCommand, s));
    s.orderPreviousTarget = s.current;
    EXPECT_FALSE(IsNavigationCommandEnabled(kOrderPreviousCommand, s));  // the step goes nowhere
    // With true the lowest bit of the direction flips (0 to 1, 1 to 0, 2 to 3); with false it
    // comes back unchanged.
    EXPECT_EQ(OrderStepDirection(0, true), 1);
    EXPECT_EQ(OrderStepDirection(1, true), 0);
    EXPECT_EQ(OrderStepDirection(2, true), 3);
    EXPECT_EQ(OrderStepDirection(2, false), 2);

    EXPECT_FALSE(IsNavigationCommandEnabled(kPasteCommand, s));
    s.clipboardFiles = true;
    EXPECT_TRUE(IsNavigationCommandEnabled(kPasteCommand, s));
    // Cleared before the image flag is set, so the last check proves that an image alone is enough
    // to paste.
    s.clipboardFiles = false;
    s.clipboardImage = true;
    EXPECT_TRUE(IsNavigationCommandEnabled(kPasteCommand, s));
}

TEST(NavigationInput, KeysTable) {
    struct Row {
        ViewerKey key;
        bool larger, filmstrip;
        int command;
        ScrollFlag scroll;
    };
    // With a larger picture the arrow keys scroll and give command 0, unless the filmstrip flag is
    // set, which brings the move back. Plus and minus zoom regardless of either flag. Up goes to
    // the next item and down to the previous one.
    const Row rows[] = {
        {ViewerKey::left, false, false, kNavigatePreviousCommand, ScrollFlag::none},
        {ViewerKey::left, true, false, 0, ScrollFlag::left},
        {ViewerKey::left, true, true, kNavigatePreviousCommand, ScrollFlag::none},
        {ViewerKey::keypad4, false, false, kNavigatePreviousCommand, ScrollFlag::none},
        {ViewerKey::right, false, false, kNavigateNextCommand, ScrollFlag::none},
        {ViewerKey::keypad6, true, false, 0, ScrollFlag::right},
        {ViewerKey::up, false, false, kNavigateNextCommand, ScrollFlag::none},
        {ViewerKey::keypad8, true, false, 0, ScrollFlag::up},
        {ViewerKey::down, false, false, kNavigatePreviousCommand, ScrollFlag::none},
        {ViewerKey::keypad2, true, false, 0, ScrollFlag::down},
        {ViewerKey::plus, false, false, kWheelZoomAwayCommand, ScrollFlag::none},
        {ViewerKey::plus, true, true, kWheelZoomAwayCommand, ScrollFlag::none},
        {ViewerKey::minus, true, false, kWheelZoomTowardsCommand, ScrollFlag::none},
    };
    for (const Row& row : rows) {
        const KeyAction action = MapViewerKey(row.key, row.larger, row.filmstrip);
        // A scroll row has command 0 yet must still count as handled; only the unmapped key after
        // the loop is not.
        EXPECT_TRUE(action.handled);
        EXPECT_EQ(action.command, row.command) << int(row.key) << " " << row.larger;
        EXPECT_EQ(action.scroll, row.scroll) << int(row.key) << " " << row.larger;
    }
    EXPECT_TRUE(MapViewerKey(ViewerKey::letterL, false, false).togglePanLock);
    EXPECT_TRUE(MapViewerKey(ViewerKey::letterP, true, false).showFullPath);
    EXPECT_FALSE(MapViewerKey(ViewerKey::other, false, false).handled);
}

TEST(NavigationInput, WheelTable) {
    struct Row {
        WheelState wheel;
        int command;
    };
    // The braces fill WheelState by position and leave omitted trailing flags at their defaults,
    // so a field inserted in the middle would shift the meaning of these rows. The last four
    // expect 0 whatever the turn would otherwise do: the plug-in flag wins over both ctrl and
    // shift.
    const Row rows[] = {
        {{false, false, true}, kNavigateNextCommand},
        {{false, false, false}, kNavigatePreviousCommand},
        {{true, false, true}, kWheelZoomTowardsCommand},
        {{true, false, false}, kWheelZoomAwayCommand},
        {{false, true, true}, kNextPageCommandId},
        {{false, true, false}, kPreviousPageCommandId},
        {{false, false, true, true}, 0},              // edit mode
        {{false, false, true, false, true}, 0},       // develop mode
        {{true, false, true, false, false, true}, 0},  // a plug-in view shows the item
        {{false, true, true, false, false, true}, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MapViewerWheel(row.wheel), row.command)
            << row.wheel.ctrl << row.wheel.shift << row.wheel.towardsUser << row.wheel.editMode;
}

}  // namespace
}  // namespace NavigationRulesTest_cpp
