// What the import session asks of the import file-list controller: the listed items of the
// source, by index. The controller's headless part answers it; tests stand in for it.
#pragma once

#include <string>

#include "Data/DirEntryRefCountPtr.h"

class IImportFileList {
public:
    virtual ~IImportFileList() = default;

    // The number of items; `kind` 1 counts every listed item.
    virtual int GetItemCount(int kind) = 0;
    // The item's file name with its extension, without its folder.
    virtual std::wstring GetItemFileName(int index) = 0;
    virtual bool IsItemRaw(int index) = 0;
    // A movie or a sound file.
    virtual bool IsItemMedia(int index) = 0;
    // The item's three-letter type code ("JPG", "CR2", ...).
    virtual std::wstring GetItemTypeCode(int index) = 0;
    // Empty outside the list.
    virtual DirEntryRefCountPtr GetItem(int index) = 0;
};
