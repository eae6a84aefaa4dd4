// The browser frame's items and selection.
#include "BrowserUI/BrowserSelection.h"

#include "Browser/BrowserUpdates.h"
#include "Browser/FileCommands.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/ImageBasket.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

// -- The lists' items ---------------------------------------------------------------------------

CDirRefTable CBrowserSelection::ListedItems() const {
    // With no file list controller the table stays empty, so callers can loop over it or count it
    // without asking whether a list exists.
    CDirRefTable items;
    if (CFileListController* list = host_.FileListController()) list->GetItemsLocked(items, true, false);
    return items;
}

CDirRefTable CBrowserSelection::SelectedItems() const {
    CDirRefTable items;
    if (CFileListController* list = host_.FileListController()) list->GetSelection(items);
    return items;
}

// A null pointer means either that there is no file list or that the list reports no focused item;
// callers treat both alike.
DirEntryRefCountPtr CBrowserSelection::FocusedListItem() const {
    CFileListController* list = host_.FileListController();
    return list ? list->GetFocusedItem() : DirEntryRefCountPtr();
}

// The known sources replace the contents of items, while an unknown source leaves the table as the
// caller passed it.
void CBrowserSelection::GetItems(int source, CDirRefTable& items, bool selected) {
    switch (source) {
        case kSourceFileList:
        case kSourceFocusedPane:
        case kSourceFocusedPaneOrList:
        case kSourceBurnBasketOrPane:
        // For the view filter the selected flag has no effect: it gets the whole listing even when
        // the caller asks for the selection.
        case kSourceViewFilter:
            // The file list is the only list so far: the baskets and trees come later.
            items = selected && source != kSourceViewFilter ? SelectedItems() : ListedItems();
            break;
        case kSourceCurrentFolder:
            // The table is replaced before the folder is added, so without a current folder the
            // caller gets an empty table and not its old contents.
            items = CDirRefTable();
            if (currentFolder_) items.Add(currentFolder_);
            break;
        default: break;
    }
}

void CBrowserSelection::GetItemCount(int source, int& count) {
    if (source == kSourceCurrentFolder) {
        count = currentFolder_ ? 1 : 0;
        return;
    }
    // Starting from a fresh table makes an unknown source count 0. The view filter source counts
    // every listed item, since GetItems ignores the selected flag for it.
    CDirRefTable selected;
    GetItems(source, selected, true);
    count = selected.GetCount();
}

void CBrowserSelection::GetFocusedItem(DirEntryRefCountPtr& item, int source) {
    if (source == kSourceCurrentFolder) {
        item = currentFolder_;
    } else if (source == kSourceFileList || source == kSourceFocusedPane || source == kSourceFocusedPaneOrList ||
               source == kSourceBurnBasketOrPane) {
        // Without a focused row the caller's item keeps its old value. The current folder branch
        // differs: it overwrites item even with null.
        if (DirEntryRefCountPtr focused = FocusedListItem()) item = std::move(focused);
    }
}

// Item is written only on success; with none or several selected it keeps the caller's value.
bool CBrowserSelection::GetSingleSelectedItem(DirEntryRefCountPtr& item) {
    const CDirRefTable selected = SelectedItems();
    if (selected.GetCount() != 1) return false;
    item = selected.GetAt(0);
    return true;
}

CDirRefTable CBrowserSelection::RequestedSelection() {
    // The active basket's selection (there is no burn basket: it has none), else the file list's.
    CDirRefTable selected;
    const int pane = host_.ActivePane();
    if (pane == kActiveImageBasket) {
        // An active image basket that does not exist gives an empty selection and does not fall
        // back to the file list's.
        if (CImageBasket* basket = host_.ImageBasket()) basket->GetSelectedItems(&selected);
    } else if (pane != kActiveBurnBasket) {
        GetItems(kSourceFileList, selected, true);
    }
    return selected;
}

// The basket supplies the items only while it is the active pane, holds something and is on
// screen. Failing one of these, the file list's whole listing is returned.
CDirRefTable CBrowserSelection::ActiveListItems() {
    if (host_.ActivePane() == kActiveImageBasket)
        if (CImageBasket* basket = host_.ImageBasket(); basket && basket->Count() > 0 && basket->IsShownOnScreen()) {
            CDirRefTable items;
            for (int i = 0; i < basket->Count(); ++i) items.Add(basket->GetItem(i));
            return items;
        }
    return ListedItems();
}

// -- The file list's selection ------------------------------------------------------------------

void CBrowserSelection::EvaluateSelection(const CDirRefTable& items) {
    // The file list is the only pane with a selection of its own so far.
    fileList_.Evaluate(items, 0);
    stale_ = false;
}

const CSelectionProperties& CBrowserSelection::FileListProperties() {
    // A selection changed in code tells the frame later (or not at all): a count that no longer
    // matches is stale too.
    CFileListController* list = host_.FileListController();
    // With 3 items in the stored properties and 5 selected in the list, the counts differ and the
    // selection is evaluated again, though stale_ is false.
    if (stale_ || (list && list->GetSelectedCount() != fileList_.GetItemCount())) EvaluateSelection(SelectedItems());
    return fileList_;
}

void CBrowserSelection::OnSelectionChanged(const CDirRefTable& selected) {
    // Set before the notices go out, so a listener that asks for FileListProperties during them
    // gets the new selection evaluated.
    stale_ = true;
    FolderChangedUT update;
    update.kind = kUpdateCurrentItemChanged;
    update.entry = FocusedListItem();
    if (test_events::Enabled())
        test_events::Event("selection changed")
            .Add("count", selected.GetCount())
            .Add("focused", update.entry ? win::WideToUtf8(update.entry->GetName()) : std::string());
    host_.Notify(update);
    host_.SelectionChanged();
}

// -- The selection of the next listing ----------------------------------------------------------

void CBrowserSelection::SetPendingSelection(const CDirRefTable& items) {
    pendingIds_.Clear();
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) {
            // The first item takes the focus, as a saved selection without a focused row does.
            if (pendingIds_.focus == -1) pendingIds_.focus = item->GetUniqueID();
            pendingIds_.ids.insert(item->GetUniqueID());
        }
    // Valid is set even when the table held no items, so ApplyPending then still passes an empty
    // id list to the file list.
    pendingIds_.valid = true;
}

void CBrowserSelection::ApplyPending() {
    // The path goes first and the saved identifiers after it, so with both pending the identifiers
    // are the last selection made. A path not listed yet stays pending for the next call.
    if (focusPending_) SelectListed(pendingFocusItem_);
    if (!pendingIds_.valid) return;
    const std::vector<int32_t> ids(pendingIds_.ids.begin(), pendingIds_.ids.end());
    host_.FileListController()->SelectIdentifiersFocus(ids, pendingIds_.focus);
    pendingIds_.Clear();
    stale_ = true;
}

// Paths are compared exactly, including case, and the first match wins.
bool CBrowserSelection::SelectListedPath(const std::wstring& path) {
    const CDirRefTable listed = ListedItems();
    for (int i = 0; i < listed.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = listed.GetAt(i); item && item->GetPath() == path) {
            // The controller needs no null test here: ListedItems returns items only when there is
            // one.
            host_.FileListController()->SelectIdentifiers({item->GetUniqueID()});
            return true;
        }
    return false;
}

bool CBrowserSelection::SelectListed(const std::wstring& path) {
    if (!SelectListedPath(path)) return false;
    stale_ = true;
    // Selecting any listed path drops the pending one. When ApplyPending calls, path refers to
    // pendingFocusItem_ itself, so it may be cleared only after the search is done.
    focusPending_ = false;
    pendingFocusItem_.clear();
    return true;
}

// Only the latest path is kept; a second call before ApplyPending replaces the first.
void CBrowserSelection::SelectLater(const std::wstring& path) {
    focusPending_ = true;
    pendingFocusItem_ = path;
}

// -- The current folder -------------------------------------------------------------------------

void CBrowserSelection::GetCurrentFolder(DirEntryRefCountPtr& item) {
    item = currentFolder_;
    CViewFilter* filter = host_.ViewFilter();
    if (item || !filter || !filter->IsSingleFolderMode()) return;
    CDirRefTable shown;
    filter->GetSourceFolders(shown);
    // The fallback needs exactly one source folder. With none or two shown, item stays null.
    if (shown.GetCount() == 1) item = shown.GetAt(0);
}

void CBrowserSelection::SetCurrentFolder(const DirEntryRefCountPtr& item) {
    if (item == currentFolder_) return;
    // Stored before the notice, so a listener asking for the current folder already gets the new
    // one. Null is accepted too and is announced with an empty entry.
    currentFolder_ = item;
    FolderChangedUT update;
    update.kind = kUpdateFolderChanged;
    update.entry = item;
    host_.Notify(update);
}
