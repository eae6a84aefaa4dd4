// What the manage-mode file list controller needs of the frame's view filter, which owns the
// grouped, filtered and sorted listing: a copy of its group table under its lock, the shown-folder
// test, its source folders, whether a custom order is allowed, its empty-list message and its
// request to refresh the list from its table. The frame's CViewFilter implements it; the
// controller's tests use one of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Data/GroupTable.h"
#include "Win/WinTypes.h"

class IFileListViewFilter {
public:
    virtual ~IFileListViewFilter() = default;

    // Replaces `target` by the listing: the filter's lock first, then the tables' own. Never
    // called with the controller lock held.
    virtual void CopyGroupTable(CGroupTable& target) = 0;
    // True when `folder` is one of the source folders (the same file).
    virtual bool IsFolderShown(const DirEntryRefCountPtr& folder) = 0;
    // Appends the folders whose contents the listing shows.
    virtual void GetSourceFolders(CDirRefTable& out) = 0;
    virtual bool IsCustomOrderAllowed() = 0;
    // The category whose members the listing shows alone (its own order is the category's); 0
    // while it shows anything else.
    virtual int64_t GetShownCategoryID() { return 0; }
    // The string id of the text an empty listing shows.
    virtual int32_t GetListMessage() = 0;
    // The state the selection summary is evaluated with.
    virtual int32_t GetState() = 0;
    // Sorts the listing by a field; false when nothing was sorted.
    virtual bool Sort(int32_t tag, BOOL reverse) = 0;
    // The filter calls `refresh` on the user-interface thread when its table changed on its own
    // (the list then copies it again); an empty function stops that.
    virtual void SetRefreshHandler(std::function<void()> refresh) = 0;
};

// The string shown by an empty listing without a filter of its own.
inline constexpr int32_t kNoItemsMessage = 1319;

// Two items name the same file: the same item, the same path, or the same file on disk (a link,
// a bind mount).
bool IsSameFileItem(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b);
bool IsSameFilePath(const std::wstring& a, const std::wstring& b);
