// What the manage-mode file list controller needs of the frame's view filter, which owns the
// grouped, filtered and sorted listing: a copy of its group table under its lock, the shown-folder
// test, its source folders, whether a custom order is allowed, its empty-list message and its
// request to refresh the list from its table. The frame hands the controller its view filter
// through this seam.
//
// CFolderListingViewFilter answers it for a frame that lists folders without a view filter: the
// folders' items as one ungrouped group table, nothing filtered, no custom order, message 1319.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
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

// The string shown by an empty listing of a frame without filter.
inline constexpr int32_t kNoItemsMessage = 1319;

class CFolderListingViewFilter : public IFileListViewFilter {
public:
    // `lock` guards the listing against the browse threads (the views' shared lock of the
    // program); without one the filter uses its own.
    explicit CFolderListingViewFilter(std::recursive_mutex* lock = nullptr) : m_lock(lock ? lock : &m_ownLock) {}

    // A browse finished: the folders listed and their items, in list order.
    void SetListing(const CDirRefTable& folders, const CDirRefTable& items);
    void Clear();
    // Items came into one of the folders: they join the listing.
    void AddItems(const CDirRefTable& items);
    // Items left the folders (deleted, moved away): they leave the listing.
    void RemoveItems(const CDirRefTable& items);

    void CopyGroupTable(CGroupTable& target) override;
    bool IsFolderShown(const DirEntryRefCountPtr& folder) override;
    void GetSourceFolders(CDirRefTable& out) override;
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return kNoItemsMessage; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return false; }
    void SetRefreshHandler(std::function<void()> refresh) override { m_refresh = std::move(refresh); }

    // Two items name the same file: the same path, or the same file on disk.
    static bool IsSameFile(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b);
    static bool IsSamePath(const std::wstring& a, const std::wstring& b);

private:
    std::recursive_mutex m_ownLock;
    std::recursive_mutex* m_lock;
    CDirRefTable m_folders;
    CGroupTable m_groups;
    std::function<void()> m_refresh;
};
