#include "Edit/ThumbnailGrid.h"

int ThumbnailGridColumns(int listWidth) {
    int columns = 1;
    // The tile after `columns` tiles stays in the row while the list reaches its x + 149.
    while (columns < (1 << 20) && listWidth >= columns * kThumbnailCellWidth + kThumbnailRowRoom) ++columns;
    return columns;
}

ThumbnailCell ThumbnailGridCell(int index, int listWidth) {
    if (index < 0) return {};
    const int columns = ThumbnailGridColumns(listWidth);
    return {index % columns * kThumbnailCellWidth, index / columns * kThumbnailCellHeight};
}
