// Where the insertion marker of a drag lies in each layout.
#include <gtest/gtest.h>

#include "FileList/InsertMarker.h"

namespace InsertMarkerTest_cpp {
namespace {
namespace {

TEST(InsertMarkerTest, TheBarLiesOnTheItemsEdgeOrInTheGap) {
    const RECT item{100, 40, 200, 120};
    using L = InsertMarkerLayout;
    struct Case {
        const char* name;
        L layout;
        int index, count, spacing;
        std::vector<RECT> expected;
    } cases[] = {
        // Behind the last row of a details view: on its bottom edge.
        {"lines behind the last", L::lines, 5, 5, 0, {{102, 119, 198, 121}, {100, 118, 102, 122}, {198, 118, 200, 122}}},
        {"lines in front", L::lines, 2, 5, 0, {{102, 39, 198, 41}, {100, 38, 102, 42}, {198, 38, 200, 42}}},
        // Icons: half the spacing beside the middle, towards the gap.
        {"icons in front", L::icons, 2, 5, 110, {{95, 40, 97, 120}, {94, 38, 98, 40}, {94, 120, 98, 122}}},
        {"icons behind the last", L::icons, 5, 5, 110, {{204, 40, 206, 120}, {203, 38, 207, 40}, {203, 120, 207, 122}}},
        {"tiles in front", L::tiles, 0, 5, 110, {{99, 40, 101, 120}, {98, 38, 102, 40}, {98, 120, 102, 122}}},
        {"tiles behind the last", L::tiles, 5, 5, 110, {{199, 40, 201, 120}, {198, 38, 202, 40}, {198, 120, 202, 122}}},
        {"no index", L::lines, -1, 5, 0, {}},
        {"past the end", L::lines, 6, 5, 0, {}},
        {"an empty list", L::icons, 0, 0, 110, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(InsertMarkerRects(c.layout, c.index, c.count, item, c.spacing), c.expected) << c.name;
}

}  // namespace
}  // namespace
}  // namespace InsertMarkerTest_cpp
