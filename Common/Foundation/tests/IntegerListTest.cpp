/*
 * Pins down how an IntList allocates: At both addresses a slot and extends the list to reach it,
 * while Reserve and Clear change the capacity directly. The tests therefore check count and
 * capacity side by side.
 */
#include "Foundation/IntegerList.h"

#include <gtest/gtest.h>

namespace IntegerListTest_cpp {
namespace {
namespace {

TEST(IntList, GrowsByHalfOrStraightToTheAddressedSlot) {
    // The count becomes index + 1. Index 15 still fits in 16 slots; index 16 needs more, and 16 +
    // 8 = 24 is enough; index 100 lies beyond 24, so the capacity goes straight to 101.
    struct Case {
        int index, capacity, count;
    } cases[] = {{15, 16, 16}, {16, 24, 17}, {100, 101, 101}, {0, 16, 1}};
    for (const auto& c : cases) {
        IntList list;
        ASSERT_NE(list.At(c.index), nullptr);
        EXPECT_EQ(list.GetCapacity(), c.capacity) << c.index;
        EXPECT_EQ(list.GetCount(), c.count) << c.index;
    }
    IntList list;
    // A negative index gives null and must leave the list unextended.
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(IntList, KeepsItemsAcrossGrowthCopyAndReserve) {
    IntList list;
    for (int i = 0; i < 40; ++i) *list.At(i) = i * i;
    IntList copy(list);
    EXPECT_EQ(copy.GetCount(), 40);
    EXPECT_EQ(copy.GetCapacity(), list.GetCapacity());
    list.Reserve(200);
    EXPECT_EQ(list.GetCapacity(), 200);
    // These indexes are below the count, so At only reads here and the growth rules don't come
    // into play.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(*copy.At(i), i * i);
        EXPECT_EQ(*list.At(i), i * i);
    }
    list.Reserve(10);  // never below the count
    EXPECT_EQ(list.GetCapacity(), 40);
}

TEST(IntList, ClearStartsAgainAtSixteen) {
    IntList list;
    *list.At(16) = 1;
    EXPECT_EQ(list.GetCapacity(), 24);
    list.Clear();
    // Clear drops the grown 24 slots as well as the items.
    EXPECT_EQ(list.GetCapacity(), 16);
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
}  // namespace
}  // namespace IntegerListTest_cpp
