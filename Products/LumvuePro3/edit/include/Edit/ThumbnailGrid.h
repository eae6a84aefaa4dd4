// Where the border lists' thumbnail pop-up places its tiles: cells 76 pixels apart in rows 96
// pixels apart, starting at (0, 0); after each tile the next one starts a new row when the list is
// narrower than its left edge plus 149 (a tile, its gap and room for the list's scroll bar).
#pragma once

inline constexpr int kThumbnailCellWidth = 76, kThumbnailCellHeight = 96, kThumbnailRowRoom = 149;

// Tiles in a row of a list `listWidth` wide: at least one.
int ThumbnailGridColumns(int listWidth);

struct ThumbnailCell {
    int x = 0, y = 0;
    bool operator==(const ThumbnailCell&) const = default;
};
// The top-left corner of tile `index`'s cell.
ThumbnailCell ThumbnailGridCell(int index, int listWidth);
