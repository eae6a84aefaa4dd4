// The updates the browser frame tells its observers of.
#include "BrowserUI/BrowserNotices.h"

#include <algorithm>

#include "Browser/BrowserUpdates.h"
#include "Browser/FrameRules.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserSearch/SavedSearchList.h"
#include "FileListUI/FileListController.h"
#include "Notify/ViewerUpdates.h"

void CBrowserNotices::NotifyKind(int kind) {
    UpdateType update(kind);
    host_.Notify(update);
}

void CBrowserNotices::RefreshFolders(int value) {
    FoldersRefreshUT update(value);
    host_.Notify(update);
}

void CBrowserNotices::RefreshCategories(int value) {
    CategoriesRefreshUT update(value);
    host_.Notify(update);
}

void CBrowserNotices::PostUpdate(UpdateType* update) {
    if (!update) return;
    // The category tree's Run and New: the search pane is shown first, so that it is there to
    // take them up.
    if (auto* saved = dynamic_cast<SavedSearchUT*>(update); saved && (saved->action == 4 || saved->action == 5))
        host_.ShowSearchPaneForUpdate();
    host_.Notify(*update);
}

void CBrowserNotices::NotifyAndRelist(UpdateType* update) {
    if (update) host_.Notify(*update);
    RefreshFileList();
}

void CBrowserNotices::NotifyKind32AndRelist() {
    NotifyKind(kUpdateListFilterReset);
    RefreshFileList();
}

void CBrowserNotices::NotifyKind38() { NotifyKind(kUpdateKind38); }
void CBrowserNotices::NotifyKind37() { NotifyKind(kUpdateKind37); }
void CBrowserNotices::NotifyKind44() { NotifyKind(kUpdateRefresh); }

void CBrowserNotices::NotifyKinds46And45() {
    NotifyKind(kUpdateKind46);
    NotifyKind(kUpdateKind45);
}

void CBrowserNotices::OnOptionsUpdated(int value, bool refresh) {
    OptionsUpdatedUT update(value, &host_.Options(), &host_.Browser());
    host_.Notify(update);
    if (refresh) host_.Browser().RefreshView();
}

void CBrowserNotices::RefreshFileList() { NotifyKind(kUpdateFileListRefresh); }

void CBrowserNotices::PostFileListSync(int flags) {
    FileListSyncUT update(&host_.Browser(), flags);
    host_.Notify(update);
}

void CBrowserNotices::PostCalendarDescriptionSync(const CalendarDateRecord& date, const std::wstring& description) {
    CalendarDescriptionSyncUT update(&host_.Browser(), date, description);
    host_.Notify(update);
}

void CBrowserNotices::SetBatchUpdating(int on) { batchUpdates_ = std::max(0, batchUpdates_ + (on ? 1 : -1)); }

// -- Items --------------------------------------------------------------------------------------

void CBrowserNotices::OnDirEntriesUpdated(const CDirRefTable& items) {
    DirEntriesChangedUT update;
    update.kind = kUpdateDirEntriesChanged;
    update.entries = items;
    host_.Notify(update);
    host_.Browser().UpdateListSizeText(kPaneFileList);
}

void CBrowserNotices::OnDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) {
    DirEntrySwappedUT update;
    update.oldEntry = oldItem;
    update.newEntry = newItem;
    host_.Notify(update);
}

void CBrowserNotices::OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) {
    if (!folder || items.GetCount() == 0) return;
    // The filter takes the items of a folder it shows, then tells the observers (kind 13): the
    // list's controller copies the listing again and selects them when asked to.
    host_.ViewFilter()->OnDirEntriesAdded(folder, items, select ? 1 : 0);
    host_.SelectionStale();
    host_.Browser().UpdateListSizeText(kPaneFileList);
}

void CBrowserNotices::RemoveDirEntries(const CDirRefTable& items) {
    host_.ViewFilter()->RemoveItems(items);
    DirEntriesDeletedUT deleted;
    deleted.kind = kUpdateDirEntriesDeleted;
    deleted.entries = items;
    // The controller keeps the selection and moves the focus off removed rows.
    CFileListController* list = host_.FileListController();
    if (!list || !list->Update(&host_.Browser(), &deleted)) return;  // none of them is listed
    host_.SelectionStale();
    host_.Browser().UpdateListSizeText(kPaneFileList);
}

void CBrowserNotices::OnDirEntriesChanged(const CDirRefTable& items) {
    // The list's controller hears it too and paints the items again.
    DirEntriesChangedUT update;
    update.kind = kUpdateDirEntriesRefreshed;
    update.entries = items;
    host_.Notify(update);
}
