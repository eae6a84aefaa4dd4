// The thumbnail pop-up's grid: seven tiles in lists of several widths, each tile's cell where
// the rule "a new row when the list is narrower than the next tile's x + 149" puts it.
#include <gtest/gtest.h>

#include <vector>

#include "Edit/ThumbnailGrid.h"

namespace ThumbnailGridTest_cpp {
namespace {
namespace {

// The rule as the list applies it, tile by tile: the cells of `count` tiles.
std::vector<ThumbnailCell> LaidOut(int count, int width) {
    std::vector<ThumbnailCell> cells;
    int x = 0, y = 0;
    for (int i = 0; i < count; ++i) {
        cells.push_back({x, y});
        x += 76;
        if (width < x + 149) x = 0, y += 96;
    }
    return cells;
}

}  // namespace

TEST(ThumbnailGrid, SevenTilesAtSeveralWidths) {
    const struct {
        int width, columns;
    } rows[] = {{0, 1}, {150, 1}, {224, 1}, {225, 2}, {300, 2}, {301, 3}, {377, 4}, {500, 5}, {604, 6}, {605, 7}, {681, 8}, {2000, 25}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(ThumbnailGridColumns(row.width), row.columns);
        const std::vector<ThumbnailCell> expected = LaidOut(7, row.width);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(ThumbnailGridCell(i, row.width), expected[size_t(i)]) << i;
    }
    // Three columns: the fourth tile opens the second row, the seventh the third.
    EXPECT_EQ(ThumbnailGridCell(3, 301), (ThumbnailCell{0, 96}));
    EXPECT_EQ(ThumbnailGridCell(6, 301), (ThumbnailCell{0, 192}));
    EXPECT_EQ(ThumbnailGridCell(-1, 301), (ThumbnailCell{}));
    EXPECT_EQ(ThumbnailGridColumns(-50), 1);
}

}  // namespace
}  // namespace ThumbnailGridTest_cpp
