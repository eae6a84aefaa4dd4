// The updates the browser frame tells its observers of: items added, changed, swapped and gone,
// the folders, categories and options refreshed, the plain notices, and the file-list and
// calendar syncs it sends the other frames of its catalog. It is the frame's update side, which
// answers IBrowser's operations of the subject; it reaches the frame only through
// IBrowserNoticesHost.
#pragma once

#include <string>

#include "Browser/BrowserSides.h"

class CFileListController;
class COptions;
class CViewFilter;
class IBrowser;
class UpdateType;

// What the notices need of the frame.
class IBrowserNoticesHost {
public:
    virtual ~IBrowserNoticesHost() = default;
    // The frame as its observers and the other frames know it: the subject and the sender.
    virtual IBrowser& Browser() = 0;
    // The frame's observers hear of `update`.
    virtual void Notify(UpdateType& update) = 0;
    virtual CViewFilter* ViewFilter() = 0;
    // The file list's controller; null while the frame has none.
    virtual CFileListController* FileListController() = 0;
    virtual COptions& Options() = 0;
    // The search pane shown, so that it is there to take up a saved search.
    virtual void ShowSearchPaneForUpdate() = 0;
    // The listing changed under the selection's summary.
    virtual void SelectionStale() = 0;
};

class CBrowserNotices : public IBrowserUpdateSide {
public:
    explicit CBrowserNotices(IBrowserNoticesHost& host) : host_(host) {}

    void RefreshFolders(int value) override;
    void RefreshCategories(int value) override;
    // The category tree's Run and New of a saved search show the search pane first.
    void PostUpdate(UpdateType* update) override;
    // The observers hear of the items (kind 13 for added ones, through the view filter, which
    // takes the items of a folder it shows); the file list's count follows.
    void OnDirEntriesUpdated(const CDirRefTable& items) override;
    void OnDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) override;
    void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) override;
    void RemoveDirEntries(const CDirRefTable& items) override;
    void OnDirEntriesChanged(const CDirRefTable& items) override;
    void NotifyAndRelist(UpdateType* update) override;
    void NotifyKind32AndRelist() override;
    void NotifyKind38() override;
    void NotifyKind37() override;
    void NotifyKind44() override;
    void NotifyKinds46And45() override;
    void OnOptionsUpdated(int value, bool refresh) override;
    void RefreshFileList() override;
    void PostFileListSync(int flags) override;
    void PostCalendarDescriptionSync(const CalendarDateRecord& date, const std::wstring& description) override;
    void SetBatchUpdating(int on) override;
    bool IsBatchUpdating() override { return batchUpdates_ > 0; }

private:
    void NotifyKind(int kind);

    IBrowserNoticesHost& host_;
    int batchUpdates_ = 0;  // SetBatchUpdating's depth
};
