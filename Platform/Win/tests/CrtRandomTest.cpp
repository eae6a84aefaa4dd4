/*
 * Compares the random generator with fixed sequences, through both the per-thread functions and a
 * separate state object, and then checks that threads do not share a state.
 */
#include "Win/CrtRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace CrtRandomTest_cpp {
namespace {

TEST(CrtRandom, ReproducesTheClassicSequences) {
    const struct {
        uint32_t seed;
        std::vector<int> expected;
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {42, {175, 400, 17869, 30056, 16083}},
        {0xFFFFFFFFu, {35, 29739, 3374, 11141}},  // the state wraps at 2^32
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        win::CrtSrand(c.seed);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(win::CrtRand(), c.expected[i]) << "draw " << i;
        // The same seed must give the same draws here as through CrtSrand and CrtRand.
        win::CrtRandomState state(c.seed);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(state.Next(), c.expected[i]) << "draw " << i;
    }
}

TEST(CrtRandom, EachThreadHasItsOwnStateStartingAtOne) {
    win::CrtSrand(99);
    win::CrtRand();
    int first = -1;
    // The join comes before the check, so the new thread's write to first is finished when it is
    // read.
    std::thread([&] { first = win::CrtRand(); }).join();
    EXPECT_EQ(first, 41);  // untouched by this thread's seed and draws
    // Seeding with 1 equals never seeding: both start at 41.
    win::CrtSrand(1);
    EXPECT_EQ(win::CrtRand(), 41);
}

}  // namespace
}  // namespace CrtRandomTest_cpp
