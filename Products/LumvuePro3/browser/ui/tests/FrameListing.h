// The frame's file list shows a listing made by a test, as if its view filter had listed it.
#pragma once

#include "BrowserUI/Browser.h"
#include "Data/DirRefTable.h"
#include "Data/GroupTable.h"

inline void ShowListing(CBrowser& frame, const CDirRefTable& items) {
    auto* table = new CGroupTable();
    table->AddItemsAsBlock(items);
    frame.GetViewFilter()->SetGroupTable(table);
    frame.ShowViewFilterListing();
}
