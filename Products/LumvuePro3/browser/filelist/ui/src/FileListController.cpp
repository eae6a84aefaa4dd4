/*
 * Turns the browser's notifications into the rows of the manage-mode list, and keeps selection,
 * focus and thumbnail requests in step with them. Update moves a notification to the main thread
 * where needed and HandleUpdate routes it. A changed listing is copied from the filter into
 * m_groups, flattened into m_rows and m_rowMap, and then built into the list window's rows.
 * Selections are remembered by item ID across this, because row numbers do not outlive a rebuild.
 * m_lock covers m_list and m_items, which other threads also use.
 */
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListWindows.h"
#include "FileListUI/WrapperWnd.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include <wx/thread.h>
#include <wx/window.h>

#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/WindowFader.h"
#include "Controls/grouping/GroupingListModel.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Browser/BrowserUpdates.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Data/Asset.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

// The colour-scheme entry of the manage-mode list's background.
constexpr int kListBackEntry = 181;
// Option-group bits of kind 36: those that change the list's look, the thumbnails' own, and the
// colours alone.
constexpr uint32_t kRelayoutGroups = 0x23C00 | 0x48;
constexpr uint32_t kThumbnailGroups = 0x80000;
constexpr uint32_t kColourGroups = 0x200;
// The fade over a new listing.
constexpr double kFadeSeconds = 0.3;
constexpr unsigned kFadeDoneMessage = 1024 + 1;

// The argument of message 208 by ViewByRating 0 to 9.
constexpr int kRatingArguments[] = {1397, 2115, 2116, 2117, 2118, 2119, 211, 155, 210, 1399};

std::wstring ParentPath(const std::wstring& path) {
    return win::WideOfPath(win::PathOfWide(path).parent_path());
}

// Search results whose table travels with them (the sender's table is gone once it returns).
struct OwnedSearchResults : SearchResultsUT {
    // The base is built before the table member exists, so it starts with null and is pointed at
    // the table in the body. A copy of this object would still point at the first one's table, so
    // it is made in place and shared. A null source gives an empty table.
    OwnedSearchResults(int32_t kind, const CDirRefTable* from) : SearchResultsUT(kind, nullptr) {
        if (from) table = *from;
        results = &table;
    }
    CDirRefTable table;
};

// A copy of an update that outlives its sender's stack: the kinds' own records copied whole.
std::shared_ptr<UpdateType> CopyUpdate(const UpdateType& update) {
    // The casts find the record's real type, as a copy through the UpdateType base would cut off
    // its fields.
    if (auto* added = dynamic_cast<const DirEntriesAddedUT*>(&update)) return std::make_shared<DirEntriesAddedUT>(*added);
    if (auto* deleted = dynamic_cast<const DirEntriesDeletedUT*>(&update))
        return std::make_shared<DirEntriesDeletedUT>(*deleted);
    if (auto* changed = dynamic_cast<const DirEntriesChangedUT*>(&update))
        return std::make_shared<DirEntriesChangedUT>(*changed);
    if (auto* swapped = dynamic_cast<const DirEntrySwappedUT*>(&update))
        return std::make_shared<DirEntrySwappedUT>(*swapped);
    if (auto* results = dynamic_cast<const SearchResultsUT*>(&update))
        return std::make_shared<OwnedSearchResults>(results->kind, results->results);
    if (auto* options = dynamic_cast<const OptionsUpdatedUT*>(&update))
        return std::shared_ptr<UpdateType>(options->Clone());
    // What is left travels as its kind alone, which is all that ListingStarts and SearchStarts
    // depend on.
    return std::make_shared<UpdateType>(update.kind);
}

// HandleUpdate answers these kinds with ListingStarts, which empties the table and shows the list
// as busy until a listing arrives.
bool IsListingStart(int32_t kind) {
    switch (kind) {
        case kUpdateFoldersUpdated:
        case kUpdateHistoryInvoked:
        case kUpdateCalendarSelDateRanges:
        case kUpdateFileListRefresh:
        case kUpdateSearchTextCleared:
        case kUpdateCategoriesRemoved:
        case kUpdateCategoriesBrowsed: return true;
        default: return false;
    }
}

bool IsSearchStart(int32_t kind) {
    return kind == kUpdateSearch || kind == kUpdateSimpleSearch || kind == kUpdateFilterObject;
}

bool IsHandledKind(int32_t kind) {
    switch (kind) {
        case kUpdateDirEntriesAdded:
        case kUpdateDirEntriesDeleted:
        case kUpdateDirEntriesChanged:
        case kUpdateDirEntrySwapped:
        case kUpdateDirEntriesRefreshed:
        case kUpdateSearchResults:
        case kUpdateListFilterReset:
        case kUpdateSearchFinished:
        case kUpdateOptions:
        case kUpdateFileListLayout: return true;
        default: return IsListingStart(kind) || IsSearchStart(kind);
    }
}

// The answer of a kind handled later on the user-interface thread. Kind 14 counts as handled:
// whether a removed item was listed is known only there.
int32_t DeferredResult(int32_t kind) {
    switch (kind) {
        case kUpdateDirEntriesAdded:
        case kUpdateDirEntriesDeleted:
        case kUpdateDirEntriesChanged:
        case kUpdateDirEntrySwapped:
        case kUpdateDirEntriesRefreshed:
        case kUpdateOptions: return 1;
        // Listing starts, searches and their results answer 0 on the main thread too, so the
        // sender gets the same value from either thread.
        default: return 0;
    }
}

// The sum is kept in 64 bits, because a few large files already pass 4 GB. Null entries count as
// nothing.
uint64_t TotalSize(const CDirRefTable& items) {
    uint64_t size = 0;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) size += item->GetFileSize();
    return size;
}

// Removed items by ID and by path: a notification may carry other handles of listed files.
class RemovedSet {
public:
    explicit RemovedSet(const CDirRefTable& items) {
        for (int i = 0; i < items.GetCount(); ++i)
            if (const DirEntryRefCountPtr item = items.GetAt(i)) {
                m_ids.insert(item->GetUniqueID());
                m_paths.insert(item->GetPath());
            }
    }
    bool Contains(const DirEntryRefCountPtr& item) const {
        return item && (m_ids.count(item->GetUniqueID()) || m_paths.count(item->GetPath()));
    }

private:
    std::unordered_set<int32_t> m_ids;
    std::unordered_set<std::wstring> m_paths;
};

}  // namespace

namespace filelist_detail {
// The controller can be made without a frame or a filter; these answers are then null, 0 or false,
// and callers have to expect that.
COptions* BrowserFrameLink::GetOptions() { return m_frame ? m_frame->GetOptions() : nullptr; }
CDataManager* BrowserFrameLink::GetDataManager() { return m_frame ? m_frame->GetDataManager() : nullptr; }
CImageCache* BrowserFrameLink::GetImageCache() { return m_frame ? m_frame->GetImageCache() : nullptr; }
CDBNotificationHandlers* BrowserFrameLink::GetNotificationHandlers() {
    return m_frame ? m_frame->GetNotificationHandlers() : nullptr;
}
bool BrowserFrameLink::SortViewFilter(int32_t tag, BOOL reverse) { return m_filter && m_filter->Sort(tag, reverse); }
BOOL BrowserFrameLink::GetFolderRunFlag() { return m_frame && m_frame->GetFolderRunFlag() ? 1 : 0; }
bool BrowserFrameLink::IsCustomOrderActive() { return m_frame && m_frame->IsCustomOrderActive(); }
}  // namespace filelist_detail

CFileListController::CFileListController(IBrowser* frame, CLumvueColorManager* colourManager,
                                         IFileListViewFilter* filter)
    : BrowserFrameLink(frame, filter),
      CFileListControllerBase(this, frame && frame->GetOptions() ? frame->GetOptions()->GetFileListOptions()
                                                                  : OptionsPtr<CFileListOptions>(),
                              0),
      CMyDropTargetHandler(frame ? frame->GetDataManager() : nullptr),
      m_pFrame(frame),
      m_filter(filter),
      m_pColorManager(colourManager) {
    if (frame) SetOptions(frame->GetOptions());
    WantFetcherTurns();
    // The grouped list hands the fetcher (group, first, last) parts at the cell size; the
    // base's fixed-size range requests would never name them.
    SetThumbMode(0);
    // The filter keeps this handler, which holds a bare pointer to the controller, so the
    // destructor replaces it with an empty one.
    if (m_filter) m_filter->SetRefreshHandler([this] { RefreshFromGroupTable(); });
}

CFileListController::~CFileListController() {
    // The fetcher first: it takes the list's ranges and posts redraws to the list window, so it
    // must have ended before either goes.
    EndThumbnailFetcher();
    m_dropTarget.Revoke();
    AttachPointerHooks(nullptr);
    if (m_filter) m_filter->SetRefreshHandler({});
    DestroyFader();
    IAdvancedFileListView* list = nullptr;
    {
        // Other threads reach the list through m_list under this lock, so they find either the
        // whole list or null. The teardown below goes on with the local pointer, outside the lock.
        std::lock_guard guard(m_lock);
        list = m_list;
        m_list = nullptr;
    }
    wxWindow* window = m_window;
    if (window) window->Unbind(EVT_CONTROL_NOTIFY, &CFileListController::OnListNotify, this);
    BindCommandInput(window, false);
    // Cleared before the window is destroyed, so nothing below can reach the window through the
    // member.
    m_window = nullptr;
    SetList(nullptr, nullptr);
    if (list) list->Shutdown();
    // An owned list goes by way of its window's Destroy when it has one and by delete otherwise,
    // never both. A list that is not owned is shut down and left to its owner.
    if (m_ownsList) {
        if (window)
            window->Destroy();
        else
            delete list;
    }
    // The rest of the file-list area goes with its wrapper, its bars' state kept for the next start.
    if (m_windows && m_windows->wrapper) {
        SaveBarState();
        m_windows->wrapper->Destroy();
    }
}

void CFileListController::SetListWindow(IAdvancedFileListView* list, wxWindow* window, bool owned) {
    {
        std::lock_guard guard(m_lock);
        m_list = list;
    }
    // The old window is unbound while m_window still names it; otherwise it would go on calling
    // this controller. This lets the method be called again with another window, or with null to
    // detach.
    if (m_window) m_window->Unbind(EVT_CONTROL_NOTIFY, &CFileListController::OnListNotify, this);
    BindCommandInput(m_window, false);
    m_window = window;
    if (m_window) m_window->Bind(EVT_CONTROL_NOTIFY, &CFileListController::OnListNotify, this);
    BindCommandInput(m_window, true);
    // A null list is never marked as owned, whatever the caller passed, so the destructor has
    // nothing of it to delete.
    m_ownsList = list && owned;
    SetList(list, window);
    AttachPointerHooks(window);
    m_dropTarget.Revoke();
    if (m_window) {
        // The drop site needs the realised window: now when it is, else once it shows.
        if (!m_dropTarget.Register(m_window, this)) {
            // The queued second try runs only if the controller is still there and the window has
            // not been changed meanwhile.
            std::weak_ptr<int> alive = m_alive;
            wxWindow* target = m_window;
            m_window->CallAfter([this, alive, target] {
                if (!alive.expired() && m_window == target) m_dropTarget.Register(target, this);
            });
        }
    }
}

void CFileListController::OnListNotify(CControlEvent& event) {
    event.Skip();  // the list and its parents see it too
    // Control notifications can also arrive from other windows; only the list's own count here.
    if (event.Sender() != m_window) return;
    // Now, while the button is down: the toolkit's drag starts from the pointer's event.
    if (event.Message() == WM_GL_BEGINDRAG) {
        BeginDrag();
        return;
    }
    if (event.Message() != WM_GL_SELCHANGED) return;
    // This has to come first. If an item has rows 3 and 9 and row 3 is deselected, row 9 must be
    // cleared too before the selection is evaluated, or GetSelection would still report the item.
    KeepRowsOfItemsInStep(int(event.First()), event.Second() != 0);
    OnSelectionChanged();
}

void CFileListController::KeepRowsOfItemsInStep(int row, bool selectOthers) {
    // An item shown in several groups is selected in all of its rows or in none. (-1, true): every
    // selected item's other rows join, focus and anchor stay; (row, false): the row was
    // deselected and so are its item's others. A row of an older layout does nothing.
    if (!m_list) return;
    // The list's row count and m_rows change at different moments of a rebuild, so a row has to
    // lie within both before it is used.
    const int count = m_list->GetItemCount();
    std::vector<int32_t> rows;
    auto rowsOf = [&](int r) {
        rows.clear();
        const int32_t id = r >= 0 && r < count && size_t(r) < m_rows.size() ? IdOfRow(r) : -1;
        // True only for an item with at least two rows, since a single row has nothing to be
        // matched with. The rows are left in the shared vector for the caller's loop.
        return id >= 0 && GetRowsOfItem(id, rows) && rows.size() > 1;
    };
    if (row == -1 && selectOthers) {
        // The selected rows are collected before any state is set, because the loop below selects
        // more rows and would change what GetNextSelected walks over.
        std::vector<int> selected;
        for (int r = m_list->GetNextSelected(-1); r >= 0; r = m_list->GetNextSelected(r)) selected.push_back(r);
        for (int r : selected)
            if (rowsOf(r))
                for (int32_t other : rows)
                    if (other != r && other < count && !m_list->IsRowSelected(other))
                        m_list->SetItemState(other, IFileListView::kSelected, IFileListView::kSelected);
    } else if (!selectOthers && rowsOf(row)) {
        for (int32_t other : rows)
            if (other != row && other < count && m_list->IsRowSelected(other))
                m_list->SetItemState(other, 0, IFileListView::kSelected);
    }
}

std::unique_ptr<CWindowFader> CFileListController::MakeFader() {
    if (!m_window) return {};
    return std::make_unique<CWindowFader>(m_window, 0, wxColour(GetBackgroundColor()), 0, kFadeSeconds,
                                          kFadeDoneMessage);
}

void CFileListController::OnFetcherTurn() {
    CVisibleRangeArray ranges;
    // TakeChangedRanges takes m_lock itself and has let it go again before it is taken here to
    // store the result.
    if (TakeChangedRanges(ranges)) {
        std::lock_guard guard(m_lock);
        m_takenRanges = std::move(ranges);
    }
}

// -- Listings --

void CFileListController::CopyFilterTable() {
    if (m_filter) m_filter->CopyGroupTable(m_groups);
}

// Flattens m_groups into rows, a grouped table getting a header (g, -1) before each group. Groups
// of two items and one item give (0,-1), (0,0), (0,1), (1,-1), (1,0): five rows, but three entries
// in m_items. A row number is therefore no index into m_items unless the table is ungrouped.
void CFileListController::RebuildItemMap() {
    m_rowMap.RemoveAll();
    m_rows.clear();
    CDirRefTable flat;
    const bool grouped = m_groups.IsGrouped();
    const int32_t groups = m_groups.GetGroupCount();
    const int32_t total = m_groups.GetTotalItemCount(true);
    flat.Reserve(total);
    m_rows.reserve(size_t(total + (grouped ? groups : 0)));
    for (int32_t g = 0; g < groups; ++g) {
        if (grouped) m_rows.emplace_back(g, -1);
        const int32_t count = m_groups.GetItemCount(g, true);
        for (int32_t i = 0; i < count; ++i) {
            const DirEntryRefCountPtr item = m_groups.GetItem(g, i);
            // The row's number is the size before it is appended. Numbers only grow during this
            // walk, which keeps each ID's rows ascending in the map; code that takes the front one
            // as the lowest depends on that.
            const auto row = int32_t(m_rows.size());
            m_rows.emplace_back(g, i);
            // A null item still takes up its row, so the numbers after it stay right, but it
            // cannot be found by ID.
            if (item) m_rowMap.AddRow(item->GetUniqueID(), row);
            flat.Add(item);
        }
    }
    // The base's index-based answers and the fetcher see the items without the header rows;
    // the scan names the visible ones from another thread.
    {
        // The new table is complete before the lock is taken, so another thread never sees a
        // half-filled listing and waits only for the assignment.
        std::lock_guard guard(m_lock);
        m_items = flat;
    }
    RebuildIdMap();
    PublishItems();
}

void CFileListController::BuildListRows() {
    if (!m_list) return;
    // Redrawing is off while the rows are replaced, then the list is painted again at once.
    // RefreshStep builds the same rows without this and leaves the repainting to its callers.
    m_list->SetRedraw(false);
    m_list->BuildRows(&m_groups);
    m_list->SetRedraw(true);
    m_list->InvalidateAll(true);
    m_list->UpdateNow();
    UpdateTocPane();
}

// The order matters: the map is made from the copied table and the list's rows from that same
// table, so the three agree at the end. Selection is not looked after here; ItemsAdded and
// ItemsRemoved save it before the call and apply it afterwards.
void CFileListController::RefreshStep() {
    CopyFilterTable();
    RebuildItemMap();
    if (m_list) m_list->BuildRows(&m_groups);
    UpdateTocPane();
}

void CFileListController::RefreshFromGroupTable() { RefreshStep(); }

void CFileListController::RefreshList() { BuildListRows(); }

void CFileListController::StartFader() {
    if (!m_list || !m_list->IsListShown()) return;
    // The old fader ends before the new one is made, so two never cover the list together.
    DestroyFader();
    m_fader = MakeFader();
}

void CFileListController::DestroyFader() { m_fader.reset(); }

void CFileListController::ScrollFocusIntoView() {
    if (!m_list) return;
    const int focused = m_list->GetFocusedItem();
    if (focused >= 0) m_list->EnsureVisible(focused);
}

SavedSelection CFileListController::SelectionToKeep() {
    SavedSelection kept;
    // A selection that is already waiting to be applied outranks what the old rows show, and the
    // result then stays invalid.
    if (!m_currentSelection.valid && !m_pendingSelection.valid) SaveSelection(&kept);
    // Nothing selected: the new rows start as the list makes them (a focus alone shows nothing
    // in the panes that follow the selection, and re-applying it would).
    if (kept.ids.empty()) kept.Clear();
    return kept;
}

void CFileListController::ShowListing() {
    if (m_list) {
        m_list->ShowBusy(false);
        m_list->UpdateColumns(false);
    }
    // Read before the table is copied and the map rebuilt, while row numbers still stand for the
    // old items.
    if (!m_currentSelection.valid) m_currentSelection = SelectionToKeep();
    CopyFilterTable();
    RebuildItemMap();
    BuildListRows();
    StartFader();
    if (m_currentSelection.valid) {
        // The rows have to exist by now, since the remembered IDs are looked up in the new map.
        // The memory is then cleared so that it is used once.
        ApplySelectionMemory(m_currentSelection, m_currentSelection.focus, false);
        m_currentSelection.Clear();
    }
    ScrollFocusIntoView();
}

void CFileListController::ApplyEmptyListMessage() {
    const int rating = Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_viewByRating; });
    // Ratings 0 to 9 pick the message's argument from the table, so 6 gives 211. The value 10
    // means a view by category and passes the category's ID instead, and other values fall back on
    // the filter's own message.
    if (rating >= 0 && rating < int(std::size(kRatingArguments))) {
        SetListMessage(kRatingMessage, 1, 1, kRatingArguments[rating]);
    } else if (rating == 10) {
        const int category = Read(m_fileListOptions, [](CFileListOptions& o) { return o.m_viewByCategoryID; });
        SetListMessage(kCategoryMessage, 1, 1, category);
    } else {
        SetListMessage(m_filter ? m_filter->GetListMessage() : kNoItemsMessage, 0, 0, -1);
    }
}

void CFileListController::ShowListingFinished(bool selectIdentifiers, bool selectWithFocus,
                                              const std::vector<int32_t>& identifiers,
                                              const DirEntryRefCountPtr& focusItem) {
    if (m_list) {
        m_list->ShowBusy(false);
        m_list->UpdateColumns(false);
    }
    // The old selection is kept only if the caller names no items of its own. Like in ShowListing
    // it is read before the rows are replaced.
    if (!selectIdentifiers && !selectWithFocus && !m_currentSelection.valid) m_currentSelection = SelectionToKeep();
    CopyFilterTable();
    RebuildItemMap();
    BuildListRows();
    // The fade is left out when a pending selection is about to be applied to the new rows.
    if (!m_pendingSelection.valid) StartFader();
    ApplyEmptyListMessage();
    if (selectIdentifiers) {
        SelectIdentifiers(identifiers);
        // The older memory is dropped here, or the block at the end would add its items to the
        // ones just selected.
        m_currentSelection.Clear();
    } else if (selectWithFocus) {
        if (focusItem)
            SelectIdentifiersFocus(identifiers, focusItem->GetUniqueID());
        else
            SelectIdentifiers(identifiers);
        m_currentSelection.Clear();
    }
    // A pending selection is applied last, also after a selection by identifiers. It is moved into
    // the current one first, so that one path applies and clears it.
    if (m_pendingSelection.valid) {
        m_currentSelection = m_pendingSelection;
        m_pendingSelection.Clear();
    }
    if (m_currentSelection.valid) {
        ApplySelectionMemory(m_currentSelection, m_currentSelection.focus, false);
        m_currentSelection.Clear();
    }
    ScrollFocusIntoView();
}

void CFileListController::NoteListingComplete(const std::wstring& folder) {
    // Returns before the listing is walked, so texts and ratings are not read for events that
    // nobody takes.
    if (!test_events::Enabled()) return;
    test_events::List items;
    int count = 0;
    for (int g = 0; g < GetGroupCount(); ++g)
        for (int i = 0; i < GetGroupItemCount(g); ++i) {
            const DirEntryRefCountPtr item = GetGroupItem(g, i);
            if (!item) continue;
            std::wstring taken;
            m_texts.GetFieldText(item, FileListTexts::kDateTakenTag, taken);
            const std::shared_ptr<CAsset> asset = item->GetAsset();
            int32_t rating = 0;
            // An item without an asset and a failed read are both reported as rating 0.
            if (!asset || !asset->GetRating(rating, 0)) rating = 0;
            // The thumbnail's text lines as the cell shows them, one "|" between lines.
            std::wstring lines;
            for (int line = 0; line < m_texts.GetThumbsModeItemCount(); ++line) {
                std::wstring text;
                m_texts.GetThumbsModeItemText(item, line, text);
                lines += (line ? L"|" : L"") + text;
            }
            items.Next()
                .Add("name", win::WideToUtf8(item->GetName()))
                .Add("folder", item->IsFolder(true, true))
                .Add("date", win::WideToUtf8(taken))
                .Add("rating", int(rating))
                .Add("lines", win::WideToUtf8(lines));
            ++count;
        }
    test_events::Event("listing complete")
        .Add("folder", win::WideToUtf8(folder))
        .Add("count", count)
        .Add("items", items);
}

void CFileListController::SetViewStyle(int style, bool applyPendingSelection) {
    // The option is written first, because ApplyStyle is not handed the new style.
    Write(m_fileListOptions, [&](CFileListOptions& o) { o.m_flStyle = style; });
    if (m_list) m_list->ApplyStyle();
    if (applyPendingSelection && m_currentSelection.valid) {
        ApplySelectionMemory(m_currentSelection, m_currentSelection.focus, false);
        m_currentSelection.Clear();
    }
    // Only the styles with columns show the header.
    if (m_list && (style == kDetails || style == kThumbsPlus)) m_list->UpdateColumns(false);
    ScrollFocusIntoView();
}

void CFileListController::RelayoutThumbnails() {
    if (!m_list) return;
    // The focused row is noted first and brought back into view at the end, since another cell
    // size moves the rows under the current scroll position.
    const int focused = m_list->GetFocusedItem();
    m_list->RefreshCellSize();
    m_list->PostRefresh();
    if (focused >= 0) m_list->EnsureVisible(focused);
}

void CFileListController::ResetColumns(bool on) {
    if (!m_list) return;
    // False only updates the present columns. True deletes and inserts them, which loses their
    // arrangement, so the stored order is set again; an empty order leaves them as inserted.
    if (!on) {
        m_list->UpdateColumns(false);
        return;
    }
    m_list->DeleteColumns();
    m_list->InsertColumns();
    const std::vector<int> order = GetColumnOrder();
    if (!order.empty()) m_list->SetColumnOrder(int(order.size()), order.data());
}

void CFileListController::SortByColumn(int column) {
    int current = -1;
    // Choosing the sorted column again turns the direction round, and another column starts
    // unreversed. With column 2 sorted and not reversed, choosing 2 sets reverse to 1 and then
    // choosing 4 sets it back to 0.
    if (GetSortColumn(&current) && current == column) {
        SetSortReverse(GetSortReverse() ? 0 : 1);
    } else {
        SetSortColumn(column);
        SetSortReverse(0);
    }
    // Sorting can put items on other rows, so the numbers in the map are made anew.
    RebuildItemMap();
}

void CFileListController::InvalidateList() {
    if (m_list) m_list->InvalidateAll(true);
}

void CFileListController::SetListAnimations(bool on) {
    if (m_list) m_list->SetListAnimations(on);
}

void CFileListController::FinishLabelEdit() {
    if (!m_list) return;
    // Only an edit that was open gives the focus back to the list: a listing started from a
    // tree leaves the focus in the tree.
    const bool editing = m_list->IsEditingLabel();
    // Whether an edit was open had to be asked before this call, which ends it.
    m_list->EndLabelEdit(true);
    if (editing) m_list->SetFocus();
    m_list->InvalidateAll(false);
    // The map is rebuilt from m_groups as it stands. ListingStarts empties the table before
    // calling this method, so there the rows and m_items become empty as well.
    RebuildItemMap();
}

void CFileListController::RememberCollapsedGroups() {
    if (m_list) m_list->RememberCollapsedGroups();
}

void CFileListController::SetListMessage(int stringID, BOOL repaintIfEmpty, int iconFlag, int argument) {
    SetEmptyText(stringID, 0);
    if (!m_list) return;
    m_list->StoreListMessage(stringID, argument, iconFlag);
    // With rows on view the message is merely stored for later, and nothing is repainted.
    if (repaintIfEmpty && m_rows.empty()) {
        m_list->UpdateNow();
        m_list->InvalidateAll(true);
    }
}

// -- Selection memory --

int32_t CFileListController::IdOfRow(int row) {
    const DirEntryRefCountPtr item = GetItemOfRow(row);
    // -1 covers group headers, rows outside the listing and null items alike; callers leave such
    // rows out.
    return item ? item->GetUniqueID() : -1;
}

DirEntryRefCountPtr CFileListController::GetItemOfRow(int row) {
    // Null for a header and for a row before the start or past the end. The check is on m_rows
    // alone, so m_rows and m_groups must come from the same rebuild for the right item to be
    // found.
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].second < 0) return {};
    return m_groups.GetItem(m_rows[size_t(row)].first, m_rows[size_t(row)].second);
}

void CFileListController::SaveSelection(SavedSelection* target) {
    // A null target means the controller's own memory. Without a list it is left cleared and
    // invalid; with one it is valid even if nothing is selected, which SelectionToKeep then sorts
    // out.
    SavedSelection& memory = target ? *target : m_currentSelection;
    memory.Clear();
    if (!m_list) return;
    std::lock_guard guard(m_lock);
    const int focused = m_list->GetFocusedItem();
    memory.focus = IdOfRow(focused);  // -1 on a group header
    memory.valid = true;
    int32_t first = -1;
    for (int row = m_list->GetNextSelected(-1); row >= 0; row = m_list->GetNextSelected(row)) {
        const int32_t id = IdOfRow(row);
        if (id == -1) continue;
        if (first == -1) first = id;
        memory.ids.insert(id);
    }
    // When the focus is on a header or nowhere, the first selected item takes it. With the focus
    // on a header and items 5 and 8 selected in that order, 5 is remembered.
    if (memory.focus == -1) memory.focus = first;
}

void CFileListController::RestoreSelection(int32_t focusId, bool commitPending) {
    // The pending selection replaces the current one only when the caller asks for it.
    if (commitPending && m_pendingSelection.valid) {
        m_currentSelection = m_pendingSelection;
        m_pendingSelection.Clear();
    }
    if (!m_currentSelection.valid) return;
    // A focus given by the caller outranks the remembered one, and -1 keeps what was saved.
    if (focusId != -1) m_currentSelection.focus = focusId;
    ApplySelectionMemory(m_currentSelection, m_currentSelection.focus, false);
    m_currentSelection.Clear();
}

// Callers have checked m_list already. The mask names the focus bit alone, so the row's selected
// state stays as it is.
void CFileListController::ApplyFocusToRow(int row) {
    m_list->SetItemState(row, IFileListView::kFocused, IFileListView::kFocused);
    m_list->EnsureVisible(row);
}

// Adds the remembered items to whatever is selected and deselects nothing. focusId is an item ID,
// or a row number when focusIsGroup is set, because a header has no ID. IDs that are no longer
// listed are passed over.
void CFileListController::ApplySelectionMemory(const SavedSelection& memory, int32_t focusId, bool focusIsGroup) {
    if (!m_list) return;
    bool focused = false;
    std::vector<int32_t> rows;
    for (int32_t id : memory.ids) {
        rows.clear();
        if (!m_rowMap.Lookup(id, rows)) continue;
        for (int32_t row : rows) m_list->SetItemState(row, IFileListView::kSelected, IFileListView::kSelected);
        if (!focusIsGroup && id == focusId && !rows.empty()) {
            // The map keeps each ID's rows ascending: the first is the lowest.
            ApplyFocusToRow(rows.front());
            focused = true;
        }
    }
    // The focused item need not be one of the selected ones; it then gets the focus without being
    // selected. A header is found again by its old row number, if the new listing still reaches
    // that far, and is selected as well.
    if (!focused) {
        if (focusIsGroup) {
            if (focusId >= 0 && size_t(focusId) < m_rows.size()) {
                m_list->SetItemState(focusId, IFileListView::kFocused | IFileListView::kSelected,
                                     IFileListView::kFocused | IFileListView::kSelected);
                m_list->EnsureVisible(focusId);
            }
        } else if (rows.clear(), m_rowMap.Lookup(focusId, rows) && !rows.empty()) {
            ApplyFocusToRow(rows.front());
        }
    }
    // The pair (-1, true) names no single row; KeepRowsOfItemsInStep reads it as a change of the
    // whole selection.
    m_list->PostSelectionChanged(-1, true);
    m_list->PostRefresh();
}

// -- Selection data --

int CFileListController::GetSelection(CDirRefTable& out) {
    if (!m_list) return 0;
    std::lock_guard guard(m_lock);
    // An item selected in several groups is added once, at its first row. Items are appended to
    // out in row order, and what out already holds is kept.
    std::unordered_set<int32_t> taken;
    int added = 0;
    for (int row = m_list->GetNextSelected(-1); row >= 0; row = m_list->GetNextSelected(row)) {
        const DirEntryRefCountPtr item = GetItemOfRow(row);
        if (!item || !taken.insert(item->GetUniqueID()).second) continue;
        out.Add(item);
        ++added;
    }
    return added;
}

// Counts items, not rows: if rows 2 and 7 show the same file, both selected, the answer is 1. The
// list's own GetSelectedCount is a different question, asked by ItemsAdded and ItemsRemoved.
int CFileListController::GetSelectedCount() {
    CDirRefTable selection;
    return GetSelection(selection);
}

DirEntryRefCountPtr CFileListController::GetFocusedItem() {
    return m_list ? GetItemOfRow(m_list->GetFocusedItem()) : DirEntryRefCountPtr();
}

bool CFileListController::HasNoFocus() { return !m_list || m_list->GetFocusedItem() < 0; }

bool CFileListController::IsFocusOnLastRow() {
    return m_list && !m_rows.empty() && m_list->GetFocusedItem() == int(m_rows.size()) - 1;
}

int CFileListController::GetSelectionKind() {
    const int count = GetSelectedCount();
    return count == 0 ? kNoSelection : count == 1 ? kOneItem : kSeveralItems;
}

void CFileListController::GetItemsLocked(CDirRefTable& out, bool fromGroups, bool allGroups) {
    if (!fromGroups) {
        // GetSelection takes m_lock for itself, so this way out comes before the lock below.
        GetSelection(out);
        return;
    }
    std::lock_guard guard(m_lock);
    if (allGroups)
        m_groups.GetAllItems(out);
    else
        m_groups.GetDistinctItems(out);
}

void CFileListController::ResetSizes() {
    m_selectionSize = 0;
    m_listingSize = m_groups.GetTotalSize();
}

void CFileListController::OnSelectionChanged() {
    CDirRefTable selection;
    GetSelection(selection);
    // The properties and the size are brought up to date before the frame is told, so a frame that
    // asks back in its handler gets the new values.
    m_selectionProperties.Evaluate(selection, m_filter ? m_filter->GetState() : 0);
    m_selectionSize = TotalSize(selection);
    if (m_pFrame) m_pFrame->OnSelectionChanged(selection);
}

void CFileListController::SelectIdentifiersFocus(const std::vector<int32_t>& identifiers, int32_t focusId) {
    if (!m_list) return;
    // Unlike ApplySelectionMemory, this replaces the present selection.
    m_list->DeselectAll();
    std::vector<int32_t> rows;
    int first = -1;
    for (int32_t id : identifiers) {
        rows.clear();
        if (!m_rowMap.Lookup(id, rows)) continue;
        for (int32_t row : rows) {
            m_list->SetItemState(row, IFileListView::kSelected, IFileListView::kSelected);
            // The fallback for the focus follows the order of the identifiers, not of the rows:
            // for 9 and 4 on rows 6 and 2 it is row 6.
            if (first == -1) first = row;
        }
    }
    rows.clear();
    // A listed focus item takes precedence, at its lowest row, even if it is not among the
    // identifiers; it is then focused but not selected. One that is not listed leaves the fallback
    // in place.
    if (focusId != -1 && m_rowMap.Lookup(focusId, rows) && !rows.empty()) first = rows.front();
    if (first >= 0) {
        ApplyFocusToRow(first);
        m_list->SetSelectionAnchor(first);
    }
    m_list->PostSelectionChanged(-1, true);
    // Also when no ID was listed: the rows that lost their selection are painted again.
    m_list->PostRefresh();
}

void CFileListController::SelectIdentifiers(const std::vector<int32_t>& identifiers) {
    SelectIdentifiersFocus(identifiers, -1);
}

void CFileListController::SelectAndFocusRow(int row) {
    if (!m_list || row < 0 || size_t(row) >= m_rows.size()) return;
    m_list->DeselectAll();
    m_list->SetItemState(row, IFileListView::kSelected | IFileListView::kFocused,
                         IFileListView::kSelected | IFileListView::kFocused);
    m_list->EnsureVisible(row);
    m_list->SetSelectionAnchor(row);
}

// -- Rows and items --

bool CFileListController::GetGroupName(int group, std::wstring& name) { return m_groups.GetGroupName(group, name); }

BOOL CFileListController::GetItemPath(int group, int index, std::wstring& out) {
    const DirEntryRefCountPtr item = m_groups.GetItem(group, index);
    // On failure out is left as it was, so the return value has to be checked.
    if (!item) return 0;
    out = item->GetPath();
    return 1;
}

// The tip's picture: the cached one, else the catalog's stored thumbnail (read here only, never
// while painting).
CDIBPtr CFileListController::GetThumbnailImageLarge(int group, int item) {
    DirEntryRefCountPtr entry = GetGroupItem(group, item);
    if (!entry) return {};
    CDIBPtr picture = CachedImage(entry, true);
    // When the catalog has no thumbnail either, the picture is set back to an empty one, so the
    // caller gets a whole picture or none.
    if (picture.IsNull() && !entry->GetCatalogThumbnail(picture, 0, 0)) picture = CDIBPtr();
    return picture;
}
CDIBPtr CFileListController::GetThumbnailImage(int group, int item) { return CachedImage(GetGroupItem(group, item), true); }

int CFileListController::GetItemIconIndex(int group, int item) {
    const DirEntryRefCountPtr entry = GetGroupItem(group, item);
    return entry ? entry->GetIconIndex(false) : -1;
}

IconRef CFileListController::GetItemIcon(int group, int item, BOOL large) {
    const DirEntryRefCountPtr entry = GetGroupItem(group, item);
    return entry ? entry->GetIcon(large != 0) : IconRef();
}

SIZE CFileListController::GetItemDimensions(int group, int item) { return OriginalSizeOf(GetGroupItem(group, item)); }

BOOL CFileListController::GetThumbsLineText(int group, int item, int line, std::wstring& out) {
    return m_texts.GetThumbsModeItemText(GetGroupItem(group, item), line, out);
}

BOOL CFileListController::GetTilesLineText(int group, int item, int line, std::wstring& out) {
    return m_texts.GetTilesModeItemText(GetGroupItem(group, item), line, out);
}

int CFileListController::GetItemCount(BOOL includeFolders) { return m_groups.GetTotalItemCount(includeFolders != 0); }

// -- Window pass-throughs --

void CFileListController::Redraw(const DirEntryRefCountPtr& item) {
    if (!m_list || !item) return;
    std::vector<int32_t> rows;
    if (!m_rowMap.Lookup(item->GetUniqueID(), rows)) return;
    // An item can be listed in several groups, so its visible rows are all posted for redrawing.
    // Rows out of view are left alone.
    for (int32_t row : rows)
        if (m_list->IsRowVisible(row)) m_list->PostRedrawRow(row);
}

void CFileListController::RedrawItems(const CDirRefTable& items) {
    for (int i = 0; i < items.GetCount(); ++i) Redraw(items.GetAt(i));
}

void CFileListController::RedrawItemById(int id) {
    if (!m_list) return;
    std::vector<int32_t> rows;
    if (!m_rowMap.Lookup(id, rows)) return;
    for (int32_t row : rows)
        if (m_list->IsRowVisible(row)) m_list->PostRedrawRow(row);
}

bool CFileListController::TakeChangedRanges(CVisibleRangeArray& ranges) {
    // OnFetcherTurn calls this from the fetcher's turn, so the lock keeps the destructor from
    // clearing m_list halfway through.
    std::lock_guard guard(m_lock);
    return m_list && m_list->TakeChangedRanges(ranges);
}

bool CFileListController::TakeVisibleItems(std::vector<int32_t>& ids) {
    std::lock_guard guard(m_lock);
    CVisibleRangeArray ranges;
    if (!m_list || !m_list->TakeChangedRanges(ranges, IAdvancedFileListView::kScanRanges)) return false;
    // Cleared only once there is something new: a false return leaves the caller's IDs untouched,
    // while true can still come with an empty result.
    ids.clear();
    // Ranges are inclusive positions in m_items, which has no header rows, and they are cut to the
    // listing: -1 to 5 over four items gives 0 to 3. The list may have reported them before the
    // listing shrank.
    for (const Range_Tag& range : ranges)
        for (int32_t position = std::max(0, range.first); position <= range.last && position < m_items.GetCount();
             ++position)
            if (const DirEntryRefCountPtr item = m_items.GetAt(position)) ids.push_back(item->GetUniqueID());
    return true;
}

void CFileListController::SetVisibleRanges(const std::vector<IntTriple_tag>& ranges, int cells) {
    ThumbnailFetcher* fetcher = GetFetcher();
    if (!fetcher) return;
    // The same rows at another cell size want their pictures made again at that size.
    const SIZE cell = ThumbCell(false);
    const bool resized = cell.cx != m_postedCell.cx || cell.cy != m_postedCell.cy;
    // RequestVisibleThumbnails sets the flag when pictures are wanted again although the rows on
    // view have not changed. Forgetting the last post keeps the same ranges from being passed over
    // as already known.
    if (resized || m_repeatVisible.exchange(false)) fetcher->Queue().ForgetLast();
    m_postedCell = cell;
    fetcher->Queue().PostList(ranges, cells);
}

// Changes the list's own range records into the triples that the fetcher's queue takes; the checks
// are made in the other overload.
void CFileListController::SetVisibleRanges(const std::vector<AdvancedFileList::GroupRange>& ranges, int maxCells) {
    std::vector<IntTriple_tag> triples;
    triples.reserve(ranges.size());
    for (const AdvancedFileList::GroupRange& range : ranges) triples.push_back({range.group, range.first, range.last});
    SetVisibleRanges(triples, maxCells);
}

void CFileListController::RequestVisibleThumbnails(int) {
    // A range request would be no page to this fetcher: taken in place of the parts it walks,
    // it would end that walk with the cells after it never made.
    if (!m_list) return;
    // Set before the request, because the list may answer with SetVisibleRanges straight away.
    m_repeatVisible.store(true);
    m_list->RequestVisibleRanges(false);
}

void CFileListController::ResetThumbnailRequests(bool sendNow) {
    // The queue is emptied before the list is asked, or the ranges it sends back could be thrown
    // away with the old ones.
    ResetThumbnailQueue();
    if (m_list) m_list->RequestVisibleRanges(sendNow);
}

void CFileListController::FocusListWindow() {
    if (m_list) m_list->SetFocus();
}

void CFileListController::RedrawInsertionMark(int row, bool previous) {
    if (!m_list) return;
    // The mark lies before or after its row. The previous one is redrawn at the side where it was
    // drawn, and a new one at the side it is to have now.
    m_list->RedrawInsertionMark(row, (previous ? m_drawnAfter : m_insertionAfter) > 0);
}

COLORREF CFileListController::GetBackgroundColor() { return GetUiColorEntry(kListBackEntry); }

BOOL CFileListController::IsShortcutOverlayShown() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return BOOL(o.GetOverlay(7) != 0); });
}
BOOL CFileListController::IsTaggedOverlayShown() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return BOOL(o.GetOverlay(8) != 0); });
}
BOOL CFileListController::IsUnTaggedOverlayShown() {
    return Read(ThumbnailOptions(), [](CThumbnailOptions& o) { return BOOL(o.GetOverlay(9) != 0); });
}


// -- Updates --

int32_t CFileListController::Update(Observable*, UpdateType* update) {
    if (!update || !IsHandledKind(update->kind)) return 0;
    // On the main thread the sender gets the real answer at once. From another thread it gets the
    // one DeferredResult foresees, before the update has been handled.
    if (wxThread::IsMain()) return HandleUpdate(*update);
    // Handling rebuilds rows and selects: the copy is handled on the user-interface thread.
    std::shared_ptr<UpdateType> copy = CopyUpdate(*update);
    // The lambda shares ownership of the copy, which keeps it in existence until the queued call
    // has run.
    m_updates.CallAfter([this, copy] { HandleUpdate(*copy); });
    return DeferredResult(update->kind);
}

int32_t CFileListController::HandleUpdate(UpdateType& update) {
    const int32_t kind = update.kind;
    // The casts check that a record has the type its kind calls for; if it does not, nothing is
    // done with it.
    switch (kind) {
        case kUpdateDirEntriesAdded:
            if (auto* added = dynamic_cast<DirEntriesAddedUT*>(&update)) return ItemsAdded(*added);
            return 0;
        case kUpdateDirEntriesDeleted:
            if (auto* deleted = dynamic_cast<DirEntriesDeletedUT*>(&update)) return ItemsRemoved(deleted->entries);
            return 0;
        case kUpdateDirEntriesChanged:
            if (auto* changed = dynamic_cast<DirEntriesChangedUT*>(&update)) {
                RedrawItems(changed->entries);
                // A changed file may have another size, so the total is summed again although the
                // selection itself is the same.
                if (GetSelectedCount() > 0) OnSelectionSizeChanged();
                ResetThumbnailRequests(false);
                return 1;
            }
            return 0;
        case kUpdateDirEntrySwapped:
            if (auto* swapped = dynamic_cast<DirEntrySwappedUT*>(&update)) {
                if (swapped->oldEntry && swapped->newEntry && m_groups.Contains(swapped->oldEntry)) {
                    m_groups.ReplaceItem(swapped->oldEntry, swapped->newEntry);
                    // The map is rebuilt before Redraw, which looks the new item up by its ID and
                    // would not find it in the old map.
                    RebuildItemMap();
                    // Requests still queued may stand for the old item, so they are dropped and
                    // the visible ranges asked for again.
                    ResetThumbnailRequests(true);
                    Redraw(swapped->newEntry);
                }
                return 1;
            }
            return 0;
        case kUpdateDirEntriesRefreshed:
            if (auto* changed = dynamic_cast<DirEntriesChangedUT*>(&update)) {
                // A refresh only repaints the rows. The selection's size and the thumbnail
                // requests stay as they are, unlike for changed entries.
                RedrawItems(changed->entries);
                return 1;
            }
            return 0;
        case kUpdateSearchResults:
        case kUpdateSearchFinished:
            // A null results pointer counts as an empty table. The finished kind passes complete
            // as true, which closes a search even when it brings no further items.
            if (auto* results = dynamic_cast<SearchResultsUT*>(&update))
                SearchResults(results->results ? *results->results : CDirRefTable(), kind == kUpdateSearchFinished);
            return 0;
        case kUpdateListFilterReset:
            if (m_list) m_list->ShowBusy(false);
            return 0;
        case kUpdateOptions:
            if (auto* options = dynamic_cast<OptionsUpdatedUT*>(&update)) OptionsChanged(options->changedFlags);
            return 1;
        case kUpdateFileListLayout: return 0;  // the wrapper lays its children out
        default: break;
    }
    if (IsListingStart(kind)) ListingStarts();
    if (IsSearchStart(kind)) SearchStarts();
    return 0;
}

void CFileListController::OnSelectionSizeChanged() {
    CDirRefTable selection;
    GetSelection(selection);
    m_selectionSize = TotalSize(selection);
}

int32_t CFileListController::ItemsAdded(const DirEntriesAddedUT& update) {
    // A folder that is not on view still answers 1, with nothing done.
    if (!m_filter || !m_filter->IsFolderShown(update.folder)) return 1;
    // With the flag set the new items become the selection, as after a paste or a new folder.
    // Without it the user's own selection and focus are carried over the rebuild.
    if (update.flag) {
        // The new rows come from the filter's table, so the filter must have taken the items in
        // before this update arrives.
        RefreshStep();
        CDirRefTable sources;
        m_filter->GetSourceFolders(sources);
        std::vector<int32_t> ids;
        for (int i = 0; i < update.entries.GetCount(); ++i) {
            DirEntryRefCountPtr item = update.entries.GetAt(i);
            if (!item) continue;
            const std::wstring parentPath = ParentPath(item->GetPath());
            for (int s = 0; s < sources.GetCount(); ++s) {
                const DirEntryRefCountPtr source = sources.GetAt(s);
                // A private-folder root stands for its target folder, which the data layer does
                // not name yet: such a source is skipped.
                if (!source || source->GetFolderKind() == FolderKindPrivateRoot) continue;
                const bool sameFile = IsSameFilePath(source->GetPath(), parentPath);
                if (!sameFile) continue;
                // A parent that is another item than the source (same file, other ID) was not listed
                // through it: the listing holds the data manager's item of the path.
                const DirEntryRefCountPtr parent =
                    m_pDataManager ? m_pDataManager->GetDirEntry(parentPath) : DirEntryRefCountPtr();
                if (m_pDataManager && (!parent || parent->GetUniqueID() != source->GetUniqueID()))
                    if (DirEntryRefCountPtr listed = m_pDataManager->GetDirEntry(item->GetPath())) item = listed;
                // Two sources with the same path put the ID in twice, which merely selects the
                // same rows again. An item whose parent is not a listed source gets no selection.
                ids.push_back(item->GetUniqueID());
            }
        }
        SelectIdentifiers(ids);
        return 1;
    }
    SavedSelection memory;
    bool focusIsGroup = false;
    int32_t focus = -1;
    {
        // Selection and focus are turned into IDs under the lock, before RefreshStep gives the
        // rows new numbers.
        std::unique_lock guard(m_lock);
        if (m_list && m_list->GetSelectedCount() > 0) {
            const int focused = m_list->GetFocusedItem();
            if (focused >= 0 && GetItemOfRow(focused)) {
                focus = IdOfRow(focused);
            } else if (focused >= 0) {
                // A header has no item ID, so its row number is kept instead and the flag says
                // which of the two focus holds.
                focus = focused;
                focusIsGroup = true;
            }
            for (int row = m_list->GetNextSelected(-1); row >= 0; row = m_list->GetNextSelected(row))
                if (const int32_t id = IdOfRow(row); id != -1) memory.ids.insert(id);
        }
    }
    RefreshStep();
    if (!memory.ids.empty()) {
        memory.focus = focusIsGroup ? -1 : focus;
        memory.valid = true;
        ApplySelectionMemory(memory, focus, focusIsGroup);
    }
    InvalidateList();
    return 1;
}

int32_t CFileListController::ItemsRemoved(const CDirRefTable& removedItems) {
    // Built once up front, because the listing, the rows around the focus and the selection are
    // all tested against it below.
    const RemovedSet removed(removedItems);
    SavedSelection memory;
    int32_t focus = -1;
    bool focusIsGroup = false;
    // Tells which of the item's rows had the focus: for an item on rows 3, 8 and 15 with the focus
    // on 8 it is 1. The row numbers change in the rebuild, but the position can be used again
    // after it.
    size_t focusPosition = 0;
    {
        std::unique_lock guard(m_lock);
        bool listed = false;
        // m_items still holds the listing from before the removal. If none of its items is
        // concerned, nothing is rebuilt and the answer is 0.
        for (int i = 0; i < m_items.GetCount() && !listed; ++i) listed = removed.Contains(m_items.GetAt(i));
        if (!listed) return 0;
        if (!m_list || m_list->GetSelectedCount() == 0) {
            // RefreshStep takes m_lock again when RebuildItemMap replaces m_items, so the lock is
            // let go first.
            guard.unlock();
            RefreshStep();
            return 1;
        }
        const int rowCount = int(m_rows.size());
        const int focused = m_list->GetFocusedItem();
        std::vector<int32_t> rows;
        auto positionOf = [&](int row, int32_t id) {
            rows.clear();
            m_rowMap.Lookup(id, rows);
            const auto it = std::find(rows.begin(), rows.end(), row);
            return it == rows.end() ? size_t(0) : size_t(it - rows.begin());
        };
        if (focused >= 0 && focused < rowCount) {
            const DirEntryRefCountPtr item = GetItemOfRow(focused);
            if (!item) {
                focus = focused;
                focusIsGroup = true;
            } else if (!removed.Contains(item)) {
                focus = item->GetUniqueID();
                focusPosition = positionOf(focused, focus);
            } else {
                // The next surviving row below, else the nearest above.
                int chosen = -1;
                // Headers give a null item and are stepped over. If rows 5 and 6 are removed with
                // the focus on 5, row 7 is chosen if it is an item that stays, and row 4 only if
                // nothing below does.
                for (int row = focused + 1; row < rowCount && chosen < 0; ++row)
                    if (const DirEntryRefCountPtr next = GetItemOfRow(row); next && !removed.Contains(next)) chosen = row;
                for (int row = focused - 1; row >= 0 && chosen < 0; --row)
                    if (const DirEntryRefCountPtr next = GetItemOfRow(row); next && !removed.Contains(next)) chosen = row;
                if (chosen >= 0) {
                    focus = IdOfRow(chosen);
                    focusPosition = positionOf(chosen, focus);
                }
            }
        }
        // Only items that stay are remembered. If none of the selected ones does, the set is empty
        // and the second branch below chooses a new selection.
        for (int row = m_list->GetNextSelected(-1); row >= 0; row = m_list->GetNextSelected(row))
            if (const DirEntryRefCountPtr item = GetItemOfRow(row); item && !removed.Contains(item))
                memory.ids.insert(item->GetUniqueID());
    }
    RefreshStep();
    if (!memory.ids.empty()) {
        // Part of the selection is left but nothing had the focus, so the first ID of the set
        // takes it.
        if (focus == -1 && !focusIsGroup) focus = *memory.ids.begin();
        memory.focus = focusIsGroup ? -1 : focus;
        memory.valid = true;
        ApplySelectionMemory(memory, focus, focusIsGroup);
    } else if (!m_rows.empty() && m_list) {
        // The whole selection went with the removal, so the neighbour chosen above is selected in
        // its place and the user can go on from there, for example deleting one file after
        // another.
        int row = 0;
        std::vector<int32_t> rows;
        // The row is found again through the new map: position 1 in rows 2 and 7 gives row 7. If
        // the item has fewer rows than before, its first one is used.
        if (focus != -1 && !focusIsGroup && m_rowMap.Lookup(focus, rows) && !rows.empty())
            row = rows[focusPosition < rows.size() ? focusPosition : 0];
        // Without a neighbour, or with the focus on a header, the first row gets the focus and the
        // anchor but is not selected.
        if (focus == -1 || focusIsGroup) {
            m_list->SetItemState(0, IFileListView::kFocused, IFileListView::kFocused);
            m_list->SetSelectionAnchor(0);
        } else {
            m_list->SetItemState(row, IFileListView::kSelected | IFileListView::kFocused,
                                 IFileListView::kSelected | IFileListView::kFocused);
            m_list->EnsureVisible(row);
            m_list->SetSelectionAnchor(row);
        }
    }
    InvalidateList();
    return 1;
}

void CFileListController::ListingStarts() {
    // Emptied before FinishLabelEdit, whose rebuild of the map then clears the old rows along with
    // it.
    m_groups.RemoveAll();
    FinishLabelEdit();
    if (m_list) m_list->ShowBusy(true);
}

void CFileListController::SearchStarts() {
    FinishLabelEdit();
    if (m_list) m_list->ShowBusy(true);
    m_groups.RemoveAll();
}

void CFileListController::SearchResults(const CDirRefTable& results, bool complete) {
    // Partial results arrive in batches. The first one clears the old listing and sets
    // m_searchInProgress, and later ones are appended and shown at once. Batches of 50 and 30
    // followed by a final 20 make 100 items.
    if (!complete) {
        if (!m_searchInProgress) {
            if (m_list) m_list->ShowBusy(false);
            m_groups.RemoveAll();
            m_searchInProgress = 1;
        }
        m_groups.AddItemsWithoutValues(results);
        RebuildItemMap();
        RefreshList();
        return;
    }
    m_bNoSortColumn = 1;
    // A complete result replaces the listing, or is appended to the batches before it.
    if (!m_searchInProgress) m_groups.RemoveAll();
    // From here the final batch is shown as the partial ones are. The busy state is ended here as
    // well, because a search may finish without a batch before it.
    if (m_list) {
        m_list->ShowBusy(false);
        m_list->UpdateColumns(false);
    }
    m_groups.AddItemsWithoutValues(results);
    RebuildItemMap();
    RefreshList();
    // The sizes are worked out only for the complete listing, not after each batch.
    ResetSizes();
    InvalidateList();
    // Back to 0, so that the first batch of the next search clears this listing instead of being
    // added to it.
    m_searchInProgress = 0;
}

void CFileListController::OptionsChanged(uint32_t flags) {
    // A layout change goes before a change of colours: when both bits are set, only the list's
    // OnOptionsChanged runs and the plain repaint below is passed over.
    if (flags & kRelayoutGroups) {
        if (m_list) m_list->OnOptionsChanged();
        if (flags & kThumbnailGroups)
            if (CImageCache* cache = GetImageCache()) {
                CDirRefTable listed;
                m_groups.GetDistinctItems(listed);
                for (int i = 0; i < listed.GetCount(); ++i) cache->Remove(listed.GetAt(i));
            }
    } else if (flags & kColourGroups) {
        InvalidateList();
    }
}
