// What the category tree hands its frame to list (IBrowser::BrowseQuery): the selected
// categories, ratings and metadata values with the browsing type of its special items. The
// frame's view filter copies what it keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "BrowserTrees/MetadataTreeProvider.h"
#include "Data/Category.h"

class CQuerySource {
public:
    virtual ~CQuerySource() = default;
};

class CategoryQuerySource : public CQuerySource {
public:
    std::vector<CCategory> categories;
    std::vector<int32_t> ratings;
    CMetadataTreeProvider::ValueTable values;
    int32_t browsingType = 0;  // image well 1, uncategorized 2, ratings 4, tagged 8, values 16, embed pending 32
    int32_t value = 0;
};
