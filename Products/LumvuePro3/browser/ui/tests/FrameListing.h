// The frame's file list shows a listing made by a test, as if its view filter had listed it.
#pragma once

#include "BrowserUI/Browser.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/GroupTable.h"

// Items "/photos/p0.jpg" and on, made without a data manager.
inline CDirRefTable Items(int count) {
    CDirRefTable items;
    for (int i = 0; i < count; ++i) {
        const std::wstring name = L"p" + std::to_wstring(i) + L".jpg";
        items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + name, FindData{name})));
    }
    return items;
}

inline void ShowListing(CBrowser& frame, const CDirRefTable& items) {
    auto* table = new CGroupTable();
    table->AddItemsAsBlock(items);
    frame.GetViewFilter()->SetGroupTable(table);
    frame.ShowViewFilterListing();
}
