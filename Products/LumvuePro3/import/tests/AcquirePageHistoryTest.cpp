// The acquire wizard's page history: Back returns exactly the pushed ids, last first, an empty
// history answers the page beside, and a push past the eleven places is refused without touching
// what is held.
#include <gtest/gtest.h>

#include <vector>

#include "Import/AcquirePageHistory.h"

namespace AcquirePageHistoryTest_cpp {
namespace {

TEST(AcquirePageHistory, BackReturnsThePushedIdsLastFirst) {
    const struct {
        const char* what;
        std::vector<int> pushed;
        int pops;
        std::vector<int> popped;
    } cases[] = {
        {"empty", {}, 1, {0}},
        {"the source page", {117}, 2, {117, 0}},
        {"the whole flow", {117, 202, 203, 205}, 4, {205, 203, 202, 117}},
        {"back and on again", {117, 117}, 3, {117, 117, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAcquirePageHistory history;
        for (const int id : c.pushed) EXPECT_TRUE(history.Push(id));
        std::vector<int> popped;
        for (int i = 0; i < c.pops; ++i) popped.push_back(history.Pop());
        EXPECT_EQ(popped, c.popped);
        EXPECT_EQ(history.GetCount(), 0);
    }
}

TEST(AcquirePageHistory, APushPastTheElevenPlacesIsRefused) {
    CAcquirePageHistory history;
    for (int i = 0; i < CAcquirePageHistory::kPlaces; ++i) ASSERT_TRUE(history.Push(100 + i));
    // A debug build stops at the assertion; a release build refuses and keeps the eleven.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(history.Push(999)), "history is full");
    EXPECT_EQ(history.GetCount(), CAcquirePageHistory::kPlaces);
    for (int i = CAcquirePageHistory::kPlaces - 1; i >= 0; --i) EXPECT_EQ(history.Pop(), 100 + i);
    EXPECT_EQ(history.Pop(), 0);
}

}  // namespace
}  // namespace AcquirePageHistoryTest_cpp
