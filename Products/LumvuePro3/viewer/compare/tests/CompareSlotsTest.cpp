// Which item each slot shows and how it steps, the zoom a stepped slot takes, and the linked
// position of a slot.
#include "Compare/CompareSlots.h"

#include <gtest/gtest.h>

#include <array>

namespace CompareSlotsTest_cpp {
namespace {
namespace {

CompareSlots Slots(int shown, std::initializer_list<int> items) {
    CompareSlots slots;
    slots.SetShownCount(shown);
    int slot = 0;
    for (int item : items) slots.SetSlotItem(slot++, item);
    return slots;
}

TEST(CompareSlots, SteppingSkipsItemsShownElsewhere) {
    struct Case {
        int shown;
        std::initializer_list<int> items;
        int slot, count, next, previous;
    };
    for (const Case& c : {
             Case{2, {0, 1}, 0, 5, 2, -1},      // forward over slot 1's item
             Case{2, {3, 2}, 0, 5, 4, 1},       // backward over slot 1's item
             Case{3, {0, 1, 2}, 1, 3, -1, -1},  // only shown items remain: none
             Case{2, {0, 4}, 1, 5, -1, 3},      // the end of the list
             Case{1, {0, 1}, 0, 3, 1, -1},      // slot 1 is not shown, so its item is free
             Case{2, {-1, 1}, 0, 3, 0, 2},      // an empty slot starts at the ends
         }) {
        const CompareSlots slots = Slots(c.shown, c.items);
        EXPECT_EQ(slots.NextFreeItem(c.slot, c.count), c.next) << "slot " << c.slot << " of " << c.shown;
        EXPECT_EQ(slots.PreviousFreeItem(c.slot, c.count), c.previous) << "slot " << c.slot << " of " << c.shown;
    }
}

TEST(CompareSlots, EmptySlotTakesTheNextFreeItemAfterTheSlotBefore) {
    EXPECT_EQ(Slots(3, {2, 3, -1}).ItemForEmptySlot(2, 6), 4);
    EXPECT_EQ(Slots(3, {4, 5, -1}).ItemForEmptySlot(2, 6), 3) << "none after: the previous free one";
    EXPECT_EQ(Slots(2, {0, -1}).ItemForEmptySlot(1, 1), -1);
    EXPECT_EQ(Slots(1, {-1}).ItemForEmptySlot(0, 3), 0);
}

TEST(CompareSlots, LayoutsFillTheirSlotsInOrderAfterTheSlotBefore) {
    using Items = std::array<int, kCompareSlotCount>;
    struct Case {
        const char* what;
        int items, shown;
        std::initializer_list<int> before;
        int active, count;
        Items after;
    };
    for (const Case& c : {
             // Six items: four slots show the first four; fewer keep the first ones.
             Case{"six, first fill", 6, 0, {}, -1, 4, {0, 1, 2, 3}},
             Case{"six, four to two", 6, 4, {0, 1, 2, 3}, 1, 2, {0, 1, -1, -1}},
             Case{"six, two to three", 6, 2, {0, 1}, 0, 3, {0, 1, 2, -1}},
             Case{"six, two at the end to four", 6, 2, {4, 5}, 0, 4, {4, 5, 3, 2}},
             Case{"six, the last alone to two", 6, 1, {5}, 0, 2, {5, 4, -1, -1}},
             Case{"six, one to four", 6, 1, {2}, 0, 4, {2, 3, 4, 5}},
             Case{"six, an emptied slot refills", 6, 2, {0, -1}, 0, 2, {0, 1, -1, -1}},
             // One slot takes the active slot's item.
             Case{"six, four to one, third active", 6, 4, {0, 1, 2, 3}, 2, 1, {2, -1, -1, -1}},
             Case{"six, four to one, first active", 6, 4, {0, 1, 2, 3}, 0, 1, {0, -1, -1, -1}},
             Case{"six, four to one, none active", 6, 4, {0, 1, 2, 3}, -1, 1, {0, -1, -1, -1}},
             Case{"six, active slot empty", 6, 2, {3, -1}, 1, 1, {3, -1, -1, -1}},
             // One item: whatever the layout, the first slot alone shows it.
             Case{"one, first fill", 1, 0, {}, -1, 1, {0, -1, -1, -1}},
             Case{"one, one to two", 1, 1, {0}, 0, 2, {0, -1, -1, -1}},
             Case{"one, one to four", 1, 1, {0}, 0, 4, {0, -1, -1, -1}},
             Case{"one, the item left the first slot", 1, 1, {-1}, 0, 3, {0, -1, -1, -1}},
         }) {
        CompareSlots slots = Slots(c.shown, c.before);
        slots.SetActiveSlot(c.active);
        EXPECT_EQ(slots.ItemsForLayout(c.count, c.items), c.after) << c.what;
    }
}

TEST(CompareSlots, ActiveSlotBeyondTheShownCountIsNone) {
    CompareSlots slots = Slots(2, {0, 1});
    for (int active : {0, 1}) {
        slots.SetActiveSlot(active);
        EXPECT_EQ(slots.GetActiveSlot(), active);
    }
    for (int active : {2, 3, -1, 7}) {
        slots.SetActiveSlot(active);
        EXPECT_EQ(slots.GetActiveSlot(), -1) << active;
    }
    EXPECT_EQ(slots.GetSlotItem(4), -1);
    slots.SetSlotItem(4, 2);  // ignored
    EXPECT_EQ(slots.NextFreeItem(0, 3), 2);
}

TEST(CompareSlots, ZoomOfASteppedSlot) {
    const SlotFits fits = ComputeSlotFits(408, 208, 800, 400);
    EXPECT_DOUBLE_EQ(fits.width, 0.5);
    EXPECT_DOUBLE_EQ(fits.height, 0.5);
    const SlotFits wide = ComputeSlotFits(808, 208, 800, 400);
    struct Case {
        int mode;
        bool explicitZoom;
        double expected;
    };
    for (const Case& c : {Case{0, false, 1.0}, Case{1, false, 1.0}, Case{2, false, 0.5}, Case{3, false, 0.5},
                          Case{7, false, 2.5}, Case{0, true, 2.5}, Case{3, true, 2.5}})
        EXPECT_DOUBLE_EQ(ChooseSlotZoom(c.mode, c.explicitZoom, 2.5, wide), c.expected) << c.mode << c.explicitZoom;
    const SlotFits none = ComputeSlotFits(400, 300, 0, 0);
    EXPECT_EQ(none.both, 0.0);
}

TEST(CompareSlots, ClientAndImagePoints) {
    EXPECT_EQ(ClientToImage({10, 20}, {30, 40}, 2.0), (IntPoint{20, 30}));
    EXPECT_EQ(ClientToImage({11, 21}, {0, 0}, 2.0), (IntPoint{5, 10})) << "truncated";
    EXPECT_EQ(ImageToClient({20, 30}, {30, 40}, 2.0), (IntPoint{10, 20}));
    EXPECT_EQ(ImageToClient({5, 5}, {0, 0}, 0.3), (IntPoint{1, 1}));
}

TEST(CompareSlots, LinkedPositionSurvivesAnotherImageAndZoom) {
    // The centre of a 200 x 100 slot over a 1000 x 800 image at 100 %, scrolled to (400, 350).
    const RelativePosition position = StoreRelativePosition({200, 100}, {400, 350}, 1.0, {1000, 800});
    EXPECT_DOUBLE_EQ(position.x, 0.5);
    EXPECT_DOUBLE_EQ(position.y, 0.5);
    // After a step to a 2000 x 1600 image shown at 50 % from the top-left corner, the same
    // fractions come back to the centre: the image point (1000, 800) is client (500, 400).
    const IntPoint scroll = RestoreRelativePosition(position, {200, 100}, {0, 0}, 0.5, {2000, 1600});
    EXPECT_EQ(scroll, (IntPoint{400, 350}));
    const RelativePosition again = StoreRelativePosition({200, 100}, scroll, 0.5, {2000, 1600});
    EXPECT_DOUBLE_EQ(again.x, 0.5);
    EXPECT_DOUBLE_EQ(again.y, 0.5);
}

}  // namespace
}  // namespace
}  // namespace CompareSlotsTest_cpp
