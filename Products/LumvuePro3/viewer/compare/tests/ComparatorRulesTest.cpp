// The comparison window's command rules, title and placement as tables.
#include "Compare/ComparatorRules.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace ComparatorRulesTest_cpp {
namespace {
namespace {

// Baseline state for the row tests below: four items, two panes, the second pane active and
// showing item 1 at 50 %. Fields not set here keep the defaults of ComparatorState, and rows
// depend on them: "next without one" expects a disabled command only because hasNext was never
// switched on.
ComparatorState TwoOfFour() {
    ComparatorState s;
    s.itemCount = 4, s.paneCount = 2, s.activePane = 1, s.activeItem = 1, s.activeZoom = 50.0;
    return s;
}

// The item count decides the enabled flag: a layout needs at least as many items as panes, so two
// items allow two panes but not three, and no items disable even the single pane. The mark follows
// the current layout, so six items in four panes leave the single pane command enabled but
// unchecked.
TEST(ComparatorRulesTest, LayoutsAreEnabledByTheItemCountAndCheckedByThePaneCount) {
    struct Row {
        int items, panes;
        bool single;
        int command;
        CommandUpdate expected;
    } rows[] = {
        {1, 1, true, kCompareSinglePaneCommand, {true, 1}},   {1, 1, true, kCompareTwoPanesCommand, {false, 0}},
        {2, 2, false, kCompareTwoPanesCommand, {true, 1}},    {2, 2, false, kCompareThreePanesCommand, {false, 0}},
        {6, 4, false, kCompareFourPanesCommand, {true, 1}},   {6, 4, false, kCompareSinglePaneCommand, {true, 0}},
        {0, 0, false, kCompareSinglePaneCommand, {false, 0}}, {3, 3, false, kCompareThreePanesCommand, {true, 1}},
        {3, 3, false, kCompareFourPanesCommand, {false, 0}},
    };
    for (const Row& row : rows) {
        // Starts from a default state instead of TwoOfFour, so the outcome hangs on the three
        // values of the row and on no active pane or item.
        ComparatorState s;
        s.itemCount = row.items, s.paneCount = row.panes, s.singlePane = row.single;
        EXPECT_EQ(UpdateComparatorCommand(row.command, s), row.expected)
            << row.items << " items, " << row.panes << " panes, command " << row.command;
    }
}

// Only the enabled flag is compared here. The upper zoom limit takes hold slightly before 10000:
// 9999.6 already disables zooming in, so an exact comparison with 10000 would fail that row. At
// the lower end 1.5 still allows zooming out and 1.0 does not.
TEST(ComparatorRulesTest, ZoomAndItemCommandsFollowTheActivePane) {
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas in the rows capture nothing; each
        // one edits the state it is handed.
        void (*change)(ComparatorState&);
        int command;
        bool enabled;
    } rows[] = {
        {"zoom in below the limit", [](ComparatorState&) {}, kCompareZoomInCommand, true},
        {"zoom in at 10000 %", [](ComparatorState& s) { s.activeZoom = 9999.6; }, kCompareZoomInCommand, false},
        {"zoom out at 1 %", [](ComparatorState& s) { s.activeZoom = 1.0; }, kCompareZoomOutCommand, false},
        {"zoom out above 1 %", [](ComparatorState& s) { s.activeZoom = 1.5; }, kCompareZoomOutCommand, true},
        {"zoom without an active pane", [](ComparatorState& s) { s.activePane = -1; }, kCompareZoomInCommand, false},
        {"remove with an item", [](ComparatorState&) {}, kCompareRemoveCommand, true},
        {"remove from an empty pane", [](ComparatorState& s) { s.activeItem = -1; }, kCompareRemoveCommand, false},
        {"next with a free item", [](ComparatorState& s) { s.hasNext = true; }, kCompareNextCommand, true},
        {"next without one", [](ComparatorState&) {}, kCompareNextCommand, false},
        {"previous with a free item", [](ComparatorState& s) { s.hasPrevious = true; }, kComparePreviousCommand, true},
    };
    for (const Row& row : rows) {
        // A fresh state for every row keeps one row's change from reaching the next.
        ComparatorState s = TwoOfFour();
        row.change(s);
        EXPECT_EQ(UpdateComparatorCommand(row.command, s).enabled, row.enabled) << row.what;
    }
}

TEST(ComparatorRulesTest, ZoomModesAndLocksAreChecked) {
    ComparatorState s = TwoOfFour();
    // Mode 1 is fit width. The four zoom modes exclude each other, so the loop below expects the
    // other three to be enabled and unchecked.
    s.zoomMode = 1, s.zoomLock = false, s.panLock = true;
    EXPECT_EQ(UpdateComparatorCommand(kCompareFitWidthCommand, s), (CommandUpdate{true, 1}));
    for (int command : {kCompareActualSizeCommand, kCompareFitHeightCommand, kCompareFitPaneCommand})
        EXPECT_EQ(UpdateComparatorCommand(command, s), (CommandUpdate{true, 0})) << command;
    EXPECT_EQ(UpdateComparatorCommand(kCompareZoomLockCommand, s), (CommandUpdate{true, 0}));
    EXPECT_EQ(UpdateComparatorCommand(kComparePanLockCommand, s), (CommandUpdate{true, 1}));
    s.histogram = true, s.overExposureWarning = true;
    EXPECT_EQ(UpdateComparatorCommand(kCompareHistogramCommand, s), (CommandUpdate{true, 1}));
    EXPECT_EQ(UpdateComparatorCommand(kCompareOverExposureCommand, s), (CommandUpdate{true, 1}));
    EXPECT_EQ(UpdateComparatorCommand(kCompareUnderExposureCommand, s), (CommandUpdate{true, 0}));
    // Losing the last pane disables the exposure command but keeps its mark: the expected pair is
    // {false, 1}, because the switch itself is still on.
    s.paneCount = 0;
    EXPECT_EQ(UpdateComparatorCommand(kCompareOverExposureCommand, s), (CommandUpdate{false, 1})) << "no pane";
    // Each channel shows its own switch, whatever the others and the pane count say.
    s.histGrey = false, s.histRed = false, s.histGreen = true, s.histBlue = false, s.prevNextButtons = false;
    // The pane count is still 0 from the step above, yet these commands are expected to be
    // enabled. Green alone is on, so a command reading another channel's field would show the
    // wrong mark.
    const std::pair<int, int> channels[] = {{kCompareHistGreyCommand, 0}, {kCompareHistRedCommand, 0},
                                            {kCompareHistGreenCommand, 1}, {kCompareHistBlueCommand, 0},
                                            {kComparePrevNextButtonsCommand, 0}};
    for (const auto& [command, checked] : channels)
        EXPECT_EQ(UpdateComparatorCommand(command, s), (CommandUpdate{true, checked})) << command;
}

// An empty item name gives the bare window title and drops the zoom as well. Otherwise the zoom is
// rounded to one decimal, 12.345 to 12.3 and 1234.56 to 1234.6. The offline text is passed in with
// its own leading space and appears only when its flag is set.
TEST(ComparatorRulesTest, TitleNamesTheActiveItemWithItsMarksAndZoom) {
    EXPECT_EQ(ComparatorTitle(L"Compare", L"", false, false, L" (offline)", 50), L"Compare");
    EXPECT_EQ(ComparatorTitle(L"Compare", L"a.jpg", false, false, L" (offline)", 50), L"Compare - a.jpg (50.0%)");
    EXPECT_EQ(ComparatorTitle(L"Compare", L"a.jpg", true, true, L" (offline)", 12.345),
              L"Compare - a.jpg* (offline) (12.3%)");
    EXPECT_EQ(ComparatorTitle(L"Compare", L"a.jpg", false, false, L"", 1234.56), L"Compare - a.jpg (1234.6%)");
}

TEST(ComparatorRulesTest, RemovingAnItemRenumbersTheLaterOnesAndEmptiesItsSlot) {
    // Slots showing items 0, 1, 2 and 3; item 1 leaves.
    const int before[] = {0, 1, 2, 3, -1};
    // Items below the removed one keep their number, the removed one becomes -1 and later ones
    // move down by one, so 2 becomes 1 and 3 becomes 2. A slot that was already empty must stay at
    // -1 and not be shifted.
    const int after[] = {0, -1, 1, 2, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ItemAfterRemoval(before[i], 1), after[i]) << before[i];
    EXPECT_EQ(ItemAfterRemoval(3, 3), -1) << "the last item";
}

// The rectangles are left, top, right, bottom. The right edge may equal the screen width, so 1920
// passes and 1921 fails.
TEST(ComparatorRulesTest, StoredPlacementIsUsedOnlyWhenItFitsTheVirtualScreen) {
    EXPECT_TRUE(IsPlacementUsable({10, 10, 800, 600}, 1920));
    EXPECT_TRUE(IsPlacementUsable({1000, 10, 1920, 600}, 1920));
    EXPECT_FALSE(IsPlacementUsable({1000, 10, 1921, 600}, 1920)) << "beyond the right edge";
    EXPECT_FALSE(IsPlacementUsable({}, 1920)) << "empty";
    // Left equals right here, so the rectangle is refused although it is 400 high.
    EXPECT_FALSE(IsPlacementUsable({100, 100, 100, 500}, 1920)) << "no width";
    // The two arguments are the centre of a 700 x 525 window. Half of 525 is cut to 262, which
    // gives the top 540 - 262 = 278 and the bottom 278 + 525 = 803.
    EXPECT_EQ(DefaultPlacement(960, 540), (PlacementRect{610, 278, 1310, 803}));
}

}  // namespace

// Rating commands run upwards from 2114 for no rating, so a rating of three checks 2114 + 3 = 2117
// and leaves 2115 unchecked. A locked item refuses both rating and deletion. The difference needs
// ready pictures and two panes together; the properties panel needs the single pane layout.
TEST(ComparatorRulesTest, RatingTickAndDeleteFollowTheActiveItemAndItsLock) {
    struct Row {
        const char* what;
        void (*change)(ComparatorState&);
        int command;
        // The second value is 1 or 0 for commands that carry a mark and -1 for delete and
        // difference, which have none. Disabling a command does not turn -1 into 0.
        CommandUpdate expected;
    } rows[] = {
        {"rated three", [](ComparatorState& s) { s.activeRating = 3; }, 2117, {true, 1}},
        {"rated three, other rating", [](ComparatorState& s) { s.activeRating = 3; }, 2115, {true, 0}},
        {"no rating yet", [](ComparatorState&) {}, 2114, {true, 1}},
        {"locked item", [](ComparatorState& s) { s.activeLocked = true; }, 2116, {false, 0}},
        {"empty pane", [](ComparatorState& s) { s.activeItem = -1; }, 2114, {false, 0}},
        {"ticked", [](ComparatorState& s) { s.activeTicked = true; }, kCompareToggleTickCommand, {true, 1}},
        {"not ticked", [](ComparatorState&) {}, kCompareToggleTickCommand, {true, 0}},
        {"tick without an item", [](ComparatorState& s) { s.activePane = -1, s.activeItem = -1; },
         kCompareToggleTickCommand, {false, 0}},
        {"delete", [](ComparatorState&) {}, kCompareDeleteCommand, {true, -1}},
        {"delete locked", [](ComparatorState& s) { s.activeLocked = true; }, kCompareDeleteCommand, {false, -1}},
        {"delete without an item", [](ComparatorState& s) { s.activeItem = -1; }, kCompareDeleteCommand,
         {false, -1}},
        {"difference of two ready pictures", [](ComparatorState& s) { s.differenceReady = true; },
         kCompareDifferenceCommand, {true, -1}},
        {"difference before both are decoded", [](ComparatorState&) {}, kCompareDifferenceCommand, {false, -1}},
        {"difference over three panes", [](ComparatorState& s) { s.differenceReady = true, s.paneCount = 3; },
         kCompareDifferenceCommand, {false, -1}},
        {"properties panel beside one picture", [](ComparatorState& s) { s.singlePane = true, s.propertiesPanel = true; },
         kComparePropertiesPanelCommand, {true, 1}},
        {"properties panel beside two pictures", [](ComparatorState&) {}, kComparePropertiesPanelCommand, {false, 0}},
    };
    for (const Row& row : rows) {
        ComparatorState s = TwoOfFour();
        row.change(s);
        EXPECT_EQ(UpdateComparatorCommand(row.command, s), row.expected) << row.what;
    }
}

// The result holds the positions of the ticked entries in ascending order, not the flags: ticks at
// 1 and 3 give {1, 3}, and no tick gives an empty list.
TEST(ComparatorRulesTest, FinishKeepsTheTickedItemsInOrder) {
    EXPECT_EQ(ItemsKeptByFinish({false, true, false, true}), (std::vector<int>{1, 3}));
    EXPECT_EQ(ItemsKeptByFinish({false, false}), std::vector<int>{});
    EXPECT_EQ(ItemsKeptByFinish({true}), std::vector<int>{0});
}

TEST(ComparatorRulesTest, DeleteFlagsAndAPermanentDeleteThatAlwaysAsks) {
    struct Row {
        // Same order as the arguments of CompareDeleteFlags. Either shift or a cleared recycle
        // makes the deletion permanent, and both together do not cancel out. A cleared
        // confirmReadOnly adds its own flag independently of the others.
        bool recycle, confirm, confirmReadOnly, shift, ctrl;
        int flags;
    } rows[] = {
        // To the trash: Ctrl spares the question.
        {true, true, true, false, false, 0},
        {true, true, true, false, true, kDeleteNoConfirm},
        {true, false, true, false, false, kDeleteNoConfirm},
        // Shift bypasses the trash; with Ctrl too the question stays.
        {true, true, true, true, false, kDeletePermanent},
        {true, true, true, true, true, kDeletePermanent},
        {false, true, true, false, true, kDeletePermanent},
        // The user's own choice of no questions holds for both.
        {false, false, true, false, false, kDeletePermanent | kDeleteNoConfirm},
        {true, true, false, false, false, kDeleteNoConfirmReadOnly},
        {false, true, false, true, true, kDeletePermanent | kDeleteNoConfirmReadOnly},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CompareDeleteFlags(row.recycle, row.confirm, row.confirmReadOnly, row.shift, row.ctrl), row.flags)
            << row.recycle << row.confirm << row.confirmReadOnly << row.shift << row.ctrl;
}

TEST(ComparatorRulesTest, TheZoomDialogsChoiceGivesTheModeAndThePercentage) {
    struct Row {
        int choice;
        double factor;
        ZoomDialogOutcome expected;
    } rows[] = {
        {5, 0.5, {3, 50.0}},  {5, 0.0, {3, 0.0}},  {5, 500.0, {3, 10000.0}}, {5, 0.001, {3, 1.0}},
        {1, 0.5, {1, 0.0}},   {0, 2.0, {0, 0.0}},  {2, 1.0, {2, 0.0}},       {4, 1.0, {3, 0.0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ZoomFromDialog(row.choice, row.factor), row.expected) << row.choice << " " << row.factor;
}

TEST(ComparatorRulesTest, EveryKeyServesOneCommandAndTheRatingsFollowTheBrowser) {
    // The caller supplies the codes of the special keys; the checks below tie 127 to delete and 27
    // to close.
    const std::vector<CompareKey> keys = ComparatorKeys(127, 27, 366, 367);
    // A key counts together with its modifiers, so 3 and Ctrl+3 may serve different commands. The
    // insertion reports false for a combination seen before.
    std::set<std::tuple<int, bool, bool>> seen;
    for (const CompareKey& key : keys)
        EXPECT_TRUE(seen.insert({key.key, key.ctrl, key.shift}).second) << "key " << key.key << " twice";
    // Looks up bindings without Shift. An unbound key yields 0, which then fails the comparison
    // with the expected command.
    const auto command = [&](int code, bool ctrl) {
        for (const CompareKey& key : keys)
            if (key.key == code && key.ctrl == ctrl && !key.shift) return key.command;
        return 0;
    };
    // Ctrl with a digit rates, 2114 plus the digit, matching the rating commands tested above; the
    // digit alone picks a layout.
    EXPECT_EQ(command('0', true), 2114);
    EXPECT_EQ(command('5', true), 2119);
    EXPECT_EQ(command('3', false), kCompareThreePanesCommand);
    EXPECT_EQ(command(127, false), kCompareDeleteCommand);
    EXPECT_EQ(command(27, false), kCompareCloseCommand);
    EXPECT_EQ(command('I', false), kComparePropertiesPanelCommand);
}

}  // namespace
}  // namespace ComparatorRulesTest_cpp
