// What the details view page of the options dialog decides without a window: its four switches
// of the file-list group, in the order a save writes them, and their restore values.
#pragma once

#include "OptionsDialog/SwitchPageValues.h"

enum DetailsPageValue : int {
    kDetailsFullRowSelect,        // 3219
    kDetailsShowGrid,             // 3284
    kDetailsColumnAutoWidth,      // 3222
    kDetailsHighlightSortColumn,  // 3224
    kDetailsPageValueCount
};

const std::array<SwitchPageRow, kDetailsPageValueCount>& DetailsPageRows();

class CDetailsPageValues : public CSwitchPageValues<kDetailsPageValueCount> {
public:
    CDetailsPageValues() : CSwitchPageValues(DetailsPageRows()) {}
};
