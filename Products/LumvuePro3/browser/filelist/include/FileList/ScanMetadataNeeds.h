// What a listing must load for the view that shows it: the overlay needs and the field tables
// of the view's style. The scanner's parameters own the record; the file list fills it.
#pragma once

#include <vector>

#include "Options/FileListOptions.h"
#include "Win/WinTypes.h"

struct ScanMetadataNeeds {
    // In this order: metadata, categories, audio, ratings, tagged, auto-rotate, developed, edited.
    static constexpr int kOverlayNeedCount = 8;
    BOOL overlays[kOverlayNeedCount] = {};
    std::vector<ColumnInfo> columns;
    std::vector<CTilesInfo> tiles;
    std::vector<CTilesInfo> thumbs;
    std::vector<CTilesInfo> infoTips;
    BOOL needsMetadata = 0;
};
