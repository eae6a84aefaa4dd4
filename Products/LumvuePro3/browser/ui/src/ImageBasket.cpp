/*
 * Keeps an ordered collection of picture entries in a dockable thumbnail window, where items can
 * be dropped, reordered, removed, opened in the viewer and stored as paths between runs. m_entries
 * is the master copy: a method edits it first, then Reload hands it to the base controller and the
 * list control, so row numbers in the list equal indexes into m_entries. Selection changes flow
 * from the list to OnSelectionChanged and on to the frame. Updates from elsewhere arrive in
 * Update, are copied and queued, and act on the entries later in OnDeferred. The bar creates the
 * basket on first need and registers it with the frame.
 */
#include "BrowserUI/ImageBasket.h"

#include <algorithm>
#include <set>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include "Browser/IBrowser.h"
#include "Browser/ImageBasketStore.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "BrowserUI/Browser.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/DataManager.h"
#include "Foundation/ResourceModule.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Options/BrowserOptions.h"
#include "Shell/FileOperations.h"
#include "Win/TextCodec.h"

namespace {

// The deferred update of the basket's window; the event owns its copy of the update.
constexpr int kDeferredUpdate = 7023;

// Goes from the cheapest test to the dearest: same entry, same path text, then the shell's own
// comparison for two spellings of one file. A null entry matches nothing, not even another null.
bool SameFile(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
    if (!a || !b) return false;
    if (a == b) return true;
    const std::wstring pa = a->GetPath(), pb = b->GetPath();
    if (pa == pb) return true;
    return shell::SameFile(win::WideToUtf8(pa), win::WideToUtf8(pb));
}

}  // namespace

// ---- the basket's list ----------------------------------------------------------------------

class CImageBasket::List : public CFileListCtrl {
public:
    // The basket is the parent window, so it must have been created before this constructor runs;
    // Create keeps that order.
    List(CImageBasket* basket) : CFileListCtrl(basket, kListId, basket, false), m_basket(basket) {
        SetSingleSelection(false);
    }

protected:
    bool OnItemChanged(int) override {
        m_basket->OnSelectionChanged();
        return true;
    }
    // Returns true just for Delete, which it has dealt with; other keys get false and are left to
    // the base control.
    bool OnKeyDown(wxKeyEvent& event) override {
        if (event.GetKeyCode() == WXK_DELETE) {
            m_basket->RemoveSelected();
            return true;
        }
        return false;
    }

private:
    CImageBasket* m_basket;
};


// ---- CImageBasket -----------------------------------------------------------------------------

CImageBasket::CImageBasket(IBrowser* frame)
    : BrowserFrameLink(frame, nullptr),
      CFileListControllerBase(this, frame && frame->GetOptions() ? frame->GetOptions()->GetFileListOptions()
                                                                  : OptionsPtr<CFileListOptions>(),
                              0),
      CMyDropTargetHandler(frame ? frame->GetDataManager() : nullptr),
      m_frame(frame) {
    if (frame) SetOptions(frame->GetOptions());
}

// Takes down in reverse what Create set up. m_alive goes first because Update and OnDeferred test
// it before they touch the basket. The drop target and the thumbnail fetcher are stopped while the
// list still exists, and the base controller lets go of the list before Destroy is called on it.
CImageBasket::~CImageBasket() {
    m_alive = false;
    m_dropTarget.Revoke();
    EndThumbnailFetcher();
    SetList(nullptr, nullptr);
    if (m_list) m_list->Destroy();
    m_list = nullptr;
}

CFileListCtrl* CImageBasket::GetList() const { return m_list; }

// Second construction step: the constructor makes no window, so m_list stays null until this has
// run. Methods that may be called earlier therefore test m_list.
bool CImageBasket::Create(wxWindow* parent, wxWindowID id) {
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "ImageBasket")) return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_list = new List(this);
    SetList(m_list, m_list);
    SetEmptyText(kEmptyText, 0);
    m_list->SetEmptyText(kEmptyText);
    FitCells();
    // The size handler below ignores events until this is set, when the list is in place.
    m_created = true;
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        if (m_created && m_list) m_list->SetSize(GetClientSize());
        e.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        if (m_list) m_list->SetFocus();
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RemoveOrClear(); }, kRemoveOrClearCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RemoveOrClear(); }, kClearCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RemoveSelected(); }, kRemoveSelectedCommand);
    // Bound on the list but popped up by the basket, so the chosen command arrives at the
    // wxEVT_MENU handlers bound above.
    m_list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        const std::unique_ptr<wxMenu> menu = BuildContextMenu();
        if (!menu || menu->GetMenuItemCount() == 0) return;
        wxPoint at = e.GetPosition();
        // A menu opened from the keyboard carries wxDefaultPosition and appears at the basket's
        // top left corner; a mouse position is in screen coordinates, while PopupMenu wants client
        // ones. The menu object lives until PopupMenu returns.
        at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
        PopupMenu(menu.get(), at);
    });
    Bind(wxEVT_THREAD, &CImageBasket::OnDeferred, this, kDeferredUpdate);
    // The drop site needs the realised window.
    m_list->Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        e.Skip();
        CallAfter([this] { m_dropTarget.Register(m_list, this); });
    });
    // Deferred to the event loop for the case where no show event follows. By then the list may be
    // gone, hence the test.
    CallAfter([this] {
        if (m_list) m_dropTarget.Register(m_list, this);
    });
    return true;
}

// The hook may add or take out items, so it runs before the enabling, and each command is looked
// up first because Enable expects an id that is present in the menu.
std::unique_ptr<wxMenu> CImageBasket::BuildContextMenu() {
    std::unique_ptr<wxMenu> menu = FlatMenuFromTemplate(nullptr, kContextMenu);
    CLumvueMenuBar::HookMenu(menu, m_menuHook);
    if (menu->FindItem(kRemoveSelectedCommand)) menu->Enable(kRemoveSelectedCommand, GetSelectedCount() > 0);
    if (menu->FindItem(kClearCommand)) menu->Enable(kClearCommand, Count() > 0);
    return menu;
}

void CImageBasket::GetThumbSize(wxSize* size) {
    if (!size) return;
    const SIZE cell = ThumbCell(true);
    *size = wxSize(cell.cx, cell.cy);
}

// A cell is the thumbnail plus kSpacing on both sides: a width of 120 gives 120 + 2 * kSpacing.
// InsertionIndexAt computes the same sum for its hit tests, so the two must change together.
void CImageBasket::FitCells() {
    if (!m_list) return;
    wxSize thumb;
    GetThumbSize(&thumb);
    m_list->SetCellSize(wxSize(thumb.x + kSpacing * 2, thumb.y + kSpacing * 2));
}

// Call after each change to m_entries: until then the base controller and the list still work with
// the old rows. The focus row is cut to the last entry, so focus 4 with three entries left becomes
// 2, and an empty basket gives -1. Without a list the items are still handed to the base.
void CImageBasket::Reload(int focus) {
    CDirRefTable table;
    for (const DirEntryRefCountPtr& item : m_entries) table.Add(item);
    SetItems(table);
    if (!m_list) return;
    m_list->UpdateItemCount(std::min(focus, Count() - 1));
    RequestVisibleThumbnails();
}

// Reevaluates the selection after rows went away and notifies the frame. Unlike OnSelectionChanged
// it posts no current-item update. The table passed on is empty, so the call says that something
// changed, not what.
void CImageBasket::TellFrame() {
    CDirRefTable selected;
    GetSelectedItems(&selected);
    m_selection.Evaluate(selected, 0);
    if (m_frame) m_frame->OnSelectionChanged(CDirRefTable());
}

std::vector<int> CImageBasket::SelectedIndexes() {
    std::vector<int> out;
    if (!m_list) return out;
    // The search starts after the given row, so -1 begins at row 0 and a negative answer ends the
    // loop.
    for (int i = m_list->GetNextSelected(-1); i >= 0; i = m_list->GetNextSelected(i)) out.push_back(i);
    return out;
}

// Replaces the selection with the given rows plus the focus row, which gets selected even when it
// is not among the indexes; ItemsDeleted uses that to select a single fallback row. A focus of -1
// sets neither focus nor mark. ForgetChanges drops the changes made here, and the frame is not
// told, so a caller that wants it to know reports afterwards.
void CImageBasket::SelectIndexes(const std::vector<int>& indexes, int focus) {
    if (!m_list) return;
    m_list->ClearSelections();
    if (focus >= 0) {
        m_list->FocusAndSelect(focus);
        m_list->SetSelectionMark(focus);
    }
    for (int i : indexes) m_list->SetItemState(i, IFileListView::kSelected, IFileListView::kSelected);
    m_list->ForgetChanges();
    m_list->RedrawAll();
}

void CImageBasket::SelectTagged() {
    std::vector<int> tagged;
    for (int i = 0; i < Count(); ++i)
        if (IsItemTagged(i)) tagged.push_back(i);
    SelectIndexes(tagged, tagged.empty() ? -1 : tagged.front());
    OnSelectionChanged();
}

// Selects the entries for which the predicate is true, with the first match as focus. No match
// leaves nothing selected. The change is reported once, after all rows are set.
void CImageBasket::SelectWhere(const std::function<bool(const DirEntryRefCountPtr&)>& match) {
    std::vector<int> matched;
    for (int i = 0; i < Count(); ++i)
        if (match(m_entries[size_t(i)])) matched.push_back(i);
    SelectIndexes(matched, matched.empty() ? -1 : matched.front());
    OnSelectionChanged();
}

void CImageBasket::InvertSelection() {
    const std::vector<int> selected = SelectedIndexes();
    std::vector<int> others;
    // binary_search needs ascending rows, which is how SelectedIndexes collects them. With five
    // entries and rows 1 and 3 selected, the result is 0, 2 and 4, with the focus on 0.
    for (int i = 0; i < Count(); ++i)
        if (!std::binary_search(selected.begin(), selected.end(), i)) others.push_back(i);
    SelectIndexes(others, others.empty() ? -1 : others.front());
    OnSelectionChanged();
}

// Appends entries that are not yet present and selects just the new ones. Because the search
// covers the growing m_entries, a duplicate inside the given table is skipped too. If nothing was
// new, the selection ends up empty.
void CImageBasket::AddItems(const CDirRefTable& items) {
    std::vector<int> added;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        const bool present = std::any_of(m_entries.begin(), m_entries.end(),
                                         [&](const DirEntryRefCountPtr& e) { return e == item; });
        if (present) continue;
        m_entries.push_back(item);
        // The entry just appended is the last one: with three entries before, two new items give
        // rows 3 and 4.
        added.push_back(Count() - 1);
    }
    Reload(m_list ? m_list->GetFocusedItem() : -1);
    SelectIndexes(added, added.empty() ? -1 : added.front());
    OnSelectionChanged();
}

// Compares by file rather than by entry reference, so another entry object for the same path is
// found as well. Returns -1 for a null item or no match.
int CImageBasket::IndexOfFile(const DirEntryRefCountPtr& item) const {
    for (int i = 0; i < Count(); ++i)
        if (SameFile(m_entries[size_t(i)], item)) return i;
    return -1;
}

// Common path for removals by row. The rows may come unsorted and repeated but must be valid
// indexes into m_entries.
void CImageBasket::RemoveIndexes(std::vector<int> indexes) {
    std::sort(indexes.begin(), indexes.end());
    // A repeated row would otherwise erase the neighbour that moved into its place.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    const int focus = m_list ? m_list->GetFocusedItem() : -1;
    // Erases from the back so the remaining indexes stay right: for rows 1 and 3, erasing 1 first
    // would move the old row 3 to 2.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) m_entries.erase(m_entries.begin() + *it);
    Reload(std::max(0, focus));
    if (m_list) m_list->ForgetChanges();
    TellFrame();
}

void CImageBasket::RemoveSelected() { RemoveIndexes(SelectedIndexes()); }

// Items that are not in the basket are passed over, and if none is found nothing is reloaded or
// reported.
void CImageBasket::RemoveItems(const CDirRefTable& items) {
    std::vector<int> found;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const int at = IndexOfFile(items.GetAt(i)); at >= 0) found.push_back(at);
    if (!found.empty()) RemoveIndexes(found);
}

// With a selection, removes it without asking. Otherwise asks before emptying the whole basket;
// m_ask, when set, replaces the message box and its answer counts as yes or no.
void CImageBasket::RemoveOrClear() {
    if (GetSelectedCount() > 0) {
        RemoveSelected();
        return;
    }
    const bool yes = m_ask ? m_ask()
                           : wxMessageBox(LoadResourceString(nullptr, kClearQuestion),
                                          LoadResourceString(nullptr, kCaption), wxYES_NO | wxICON_QUESTION,
                                          this) == wxYES;
    if (!yes) return;
    m_entries.clear();
    Reload(0);
    TellFrame();
}

// Looks the items up by unique id. A null item makes the answer false; an empty table gives true.
bool CImageBasket::ContainsAll(const CDirRefTable& items) {
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        int index = -1;
        if (!item || !FindIndexOfId(item->GetUniqueID(), &index)) return false;
    }
    return true;
}

// Drops entries whose parent folder is the private root or has folder kind 8. Entries whose parent
// can't be resolved stay.
void CImageBasket::RemovePrivateItems() {
    CDataManager* manager = GetDataManager();
    std::vector<int> gone;
    for (int i = Count() - 1; i >= 0; --i) {
        const std::wstring path = m_entries[size_t(i)]->GetPath();
        const size_t slash = path.rfind(L'/');
        if (!manager || slash == std::wstring::npos) continue;
        // The parent path ends before the last slash: "/pics/a.jpg" has it at 5 and gives "/pics".
        // For "/a.jpg" it is at 0, where the cut would leave an empty string, so the root is named
        // outright.
        const DirEntryRefCountPtr parent = manager->GetDirEntry(slash == 0 ? L"/" : path.substr(0, slash));
        if (parent && (parent->GetItemKind() == CDirEntry::kItemPrivateFolderRoot || parent->GetFolderKind() == 8))
            gone.push_back(i);
    }
    RemoveIndexes(gone);
}

// Paths for which the data manager returns no entry are left out. The rest go through AddItems, so
// they are appended to what is there and end up selected. False means that the paths could not be
// read, not that the basket is empty.
bool CImageBasket::LoadBasket() {
    std::vector<std::wstring> paths;
    if (!image_basket::LoadPaths(HKEY_CURRENT_USER, kLumvueRegistryKeyPath, paths)) return false;
    CDataManager* manager = GetDataManager();
    CDirRefTable items;
    for (const std::wstring& path : paths)
        if (DirEntryRefCountPtr item = manager ? manager->GetDirEntry(path) : DirEntryRefCountPtr()) items.Add(item);
    if (items.GetCount() > 0) AddItems(items);
    return true;
}

// Writes the paths in basket order, which LoadBasket restores because AddItems appends in the
// order given.
bool CImageBasket::SaveBasket() {
    std::vector<std::wstring> paths;
    for (const DirEntryRefCountPtr& item : m_entries) paths.push_back(item->GetPath());
    return image_basket::SavePaths(HKEY_CURRENT_USER, kLumvueRegistryKeyPath, paths);
}

// Reached from the list on a user's change and from the methods that set a selection in code.
// Evaluates the selection and sums the file sizes before notifying the frame, so the frame finds
// current values if it asks back.
void CImageBasket::OnSelectionChanged() {
    CDirRefTable selected;
    GetSelectedItems(&selected);
    m_selection.Evaluate(selected, 0);
    uint64_t total = 0;
    for (int i = 0; i < selected.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = selected.GetAt(i)) total += item->GetFileSize();
    m_selectionSize = total;
    if (m_frame) m_frame->OnSelectionChanged(CDirRefTable());
    // The focused item is the frame's current one, which the preview pane shows.
    if (m_frame && m_list && m_list->GetFocusedItem() >= 0) {
        FolderChangedUT update;
        update.kind = kUpdateCurrentItemChanged;
        update.entry = GetItem(m_list->GetFocusedItem());
        m_frame->PostUpdate(&update);
    }
}

// Opens the viewer on the whole basket, not just the selection, starting at the focused entry, or
// at the first one when none has the focus.
void CImageBasket::OnActivate() {
    if (!m_frame || GetSelectedCount() == 0) return;
    CDirRefTable all;
    for (const DirEntryRefCountPtr& item : m_entries) all.Add(item);
    m_frame->OpenViewer(all, std::max(0, FocusedIndex()), true, 0, 0, 0, 0);
}

// ---- reordering -------------------------------------------------------------------------------

int CImageBasket::InsertionIndexAt(const wxPoint& point) {
    // Outside a drag started in this basket there is no insertion point; files from elsewhere are
    // appended.
    if (!m_internalDrag || !m_list) return -1;
    wxSize spacing;
    GetThumbSize(&spacing);
    // The same size as a list cell, so probing one step sideways or down reaches the neighbouring
    // cell.
    spacing += wxSize(2 * kSpacing, 2 * kSpacing);
    return image_basket::InsertionIndex(
        Count(), spacing.x, spacing.y, [&](int dx, int dy) { return m_list->HitTestItem(point + wxPoint(dx, dy)); },
        [&](int item) {
            RECT r{};
            m_list->GetItemRect(item, &r);
            return point.x > (r.left + r.right) / 2;  // the thumbnails style: the horizontal middle
        });
}

// Moves the selected entries as one block, keeping them selected. Expects an insertion index from
// 0 to Count(), where Count() means behind the last entry; values outside are clamped.
void CImageBasket::MoveSelectionTo(int index) {
    const std::vector<int> selected = SelectedIndexes();
    if (selected.empty()) return;
    const int first = image_basket::MoveToIndex(m_entries, selected, std::clamp(index, 0, Count()));
    Reload(0);
    std::vector<int> moved;
    // The block is contiguous after the move: with first = 3 and two entries moved, rows 3 and 4
    // are selected.
    for (size_t i = 0; i < selected.size(); ++i) moved.push_back(first + int(i));
    SelectIndexes(moved, first);
}

// Runs the whole drag. While DoDragDrop is in its loop, OnDragOver keeps m_insertionIndex up to
// date and OnDragLeave sets it back to -1. The move waits until the loop has ended, so m_entries
// isn't reordered under a running drag; -1 at that point means that nothing moves.
void CImageBasket::OnBeginDrag() {
    m_internalDrag = true;
    m_insertionIndex = m_markIndex = -1;
    CDirRefTable selected;
    if (GetSelectedItems(&selected) > 0) {
        DirEntriesDataObject data;
        if (data.SetEntries(selected)) {
            std::unique_ptr<CDropSource> source = CreateDropSource(data, m_list);
            if (source) source->DoDragDrop(data.GetAllowedEffects());
        }
        if (m_insertionIndex != -1) MoveSelectionTo(m_insertionIndex);
    }
    m_internalDrag = false;
}

// ---- drops ------------------------------------------------------------------------------------

uint32_t CImageBasket::OnDragOver(wxWindow*, IDropDataSource* data, uint32_t, wxPoint point) {
    if (!data || !ReadData(data, false)) return kDropEffectNone;
    const CDropData& reader = GetReader();
    CDataManager* manager = GetDataManager();
    if (reader.GetCategoryID() > 0) {
        const int hit = m_list ? m_list->HitTestItem(point) : -1;
        const DirEntryRefCountPtr item = GetItem(hit);
        return item && !item->IsExcluded() ? kDropEffectMove : kDropEffectNone;
    }
    uint32_t effect = kDropEffectNone;
    for (const std::wstring& path : reader.GetFileList()) {
        const DirEntryRefCountPtr item = manager ? manager->GetDirEntry(path) : DirEntryRefCountPtr();
        // Only pictures go into the basket.
        if (!item || item->IsFolder() || !manager->IsImageFile(item->GetName())) return kDropEffectNone;
        if (IndexOfFile(item) < 0) effect = kDropEffectLink;
    }
    const int index = InsertionIndexAt(point);
    // Redraws just when the insertion mark moves, not on each mouse move.
    if (index != m_markIndex && m_list) {
        m_list->RedrawAll();
        m_markIndex = index;
    }
    m_insertionIndex = index;
    // Entries dragged within the basket are already in it, so the loop above found no effect; a
    // valid insertion point still allows the drop.
    if (m_internalDrag && m_insertionIndex != -1) return kDropEffectLink;
    return effect;
}

bool CImageBasket::OnDrop(wxWindow* window, IDropDataSource* data, uint32_t, wxPoint point) {
    // Returns before OnDragLeave, which would reset m_insertionIndex to -1 and so lose the target
    // that OnBeginDrag is about to use.
    if (m_internalDrag && m_insertionIndex != -1) return true;  // the move follows the drag loop
    if (!data || !ReadData(data, true)) {
        OnDragLeave(window);
        return false;
    }
    const CDropData& reader = GetReader();
    CDataManager* manager = GetDataManager();
    if (reader.GetCategoryID() > 0) {
        // Categories are assigned by the catalog's command layer, which the basket reaches
        // through the frame once it is there.
        (void)point;
        OnDragLeave(window);
        return true;
    }
    CDirRefTable items;
    for (const std::wstring& path : reader.GetFileList())
        if (DirEntryRefCountPtr item = manager ? manager->GetDirEntry(path) : DirEntryRefCountPtr()) items.Add(item);
    OnDragLeave(window);
    AddItems(items);
    return true;
}

void CImageBasket::OnDragLeave(wxWindow* window) {
    CMyDropTargetHandler::OnDragLeave(window);
    if (m_markIndex != -1 && m_list) m_list->RedrawAll();
    m_insertionIndex = m_markIndex = -1;
}

// ---- updates from elsewhere -------------------------------------------------------------------

int32_t CImageBasket::Update(Observable*, UpdateType* update) {
    if (!update) return 0;
    int32_t answer = 0;
    std::unique_ptr<UpdateType> copy = image_basket::CopyForLater(*update, &answer);
    if (!copy || !m_alive) return answer;
    auto* event = new wxThreadEvent(wxEVT_THREAD, kDeferredUpdate);
    // The event owns the copy: freed when handled, and with the event if the window is gone.
    event->SetPayload(std::shared_ptr<UpdateType>(std::move(copy)));
    // QueueEvent takes ownership of the event, so it is not deleted here.
    QueueEvent(event);
    return answer;
}

// Tests m_alive again, since time has passed since Update queued the event. The class of the
// update picks the handler; deletions must have the matching kind as well.
void CImageBasket::OnDeferred(wxThreadEvent& event) {
    const auto update = event.GetPayload<std::shared_ptr<UpdateType>>();
    if (!update || !m_alive) return;
    if (auto* deleted = dynamic_cast<DirEntriesDeletedUT*>(update.get()); deleted && update->kind == kUpdateDirEntriesDeleted)
        ItemsDeleted(deleted->entries);
    else if (auto* changed = dynamic_cast<DirEntriesChangedUT*>(update.get()))
        ItemsChanged(changed->entries);
    else if (update->kind == kUpdateOptions) {
        // The thumbnail settings may have changed the pictures' aspect: the cells follow.
        FitCells();
        Reload(0);
    }
}

// Removes deleted files and carries the selection over. Rows shift when entries are erased, so the
// surviving selection and the focus target are remembered as unique ids beforehand and turned back
// into rows afterwards.
void CImageBasket::ItemsDeleted(const CDirRefTable& deleted) {
    auto isDeleted = [&](const DirEntryRefCountPtr& item) {
        for (int i = 0; i < deleted.GetCount(); ++i)
            if (SameFile(item, deleted.GetAt(i))) return true;
        return false;
    };
    std::vector<int> selected;
    int focus = -1;
    {
        // The lock only while the selection is read.
        std::lock_guard guard(m_lock);
        selected = SelectedIndexes();
        focus = m_list ? m_list->GetFocusedItem() : -1;
    }
    // Must run before the erasing below, because the predicate reads m_entries by the old row
    // numbers.
    const auto after = image_basket::SelectionAfterDeletion(
        selected, focus, [&](int row) { return isDeleted(m_entries[size_t(row)]); });
    std::vector<int32_t> surviving;
    for (int row : after.surviving) surviving.push_back(m_entries[size_t(row)]->GetUniqueID());
    const int32_t target = after.focusTarget >= 0 && after.focusTarget < Count() &&
                                   !isDeleted(m_entries[size_t(after.focusTarget)])
                               ? m_entries[size_t(after.focusTarget)]->GetUniqueID()
                               : -1;
    std::vector<int> gone;
    for (int i = 0; i < Count(); ++i)
        if (isDeleted(m_entries[size_t(i)])) gone.push_back(i);
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) m_entries.erase(m_entries.begin() + *it);
    Reload(std::max(0, focus));
    // Without a selection before, there is none to restore, and the frame is not told.
    if (selected.empty()) return;
    if (surviving.empty()) {
        // All selected entries are gone: one row near the old place is selected. A fallback row of
        // 5 with four entries left becomes 3.
        if (Count() > 0) SelectIndexes({}, std::min(after.fallbackRow, Count() - 1));
    } else {
        std::vector<int> rows;
        int focusRow = -1;
        for (int i = 0; i < Count(); ++i) {
            const int32_t id = m_entries[size_t(i)]->GetUniqueID();
            if (std::find(surviving.begin(), surviving.end(), id) != surviving.end()) rows.push_back(i);
            if (id == target) focusRow = i;
        }
        SelectIndexes(rows, focusRow);
    }
    if (m_list) m_list->RedrawAll();
    TellFrame();
}

// Redraws the rows of changed entries that are in the basket and skips the others. The entries
// themselves stay as they are.
void CImageBasket::ItemsChanged(const CDirRefTable& changed) {
    for (int i = 0; i < changed.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = changed.GetAt(i); item && m_list) {
            int index = -1;
            if (FindIndexOfId(item->GetUniqueID(), &index)) m_list->RedrawItems(index, index);
        }
    RequestVisibleThumbnails();
}

// ---- CImageBasketBar --------------------------------------------------------------------------

CImageBasketBar::CImageBasketBar(wxWindow* parent, CBrowser* frame)
    : CLumvueDockingControlBar(parent, "ImageBasket"), m_frame(frame) {
    SetMinSize(wxSize(110, 130));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        if (m_basket) m_basket->SetSize(GetClientSize());
        e.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        // The focus goes on from the basket to its list through the handler bound in
        // CImageBasket::Create.
        if (m_basket) m_basket->wxWindow::SetFocus();
    });
}

void CImageBasketBar::CreateContent() { EnsureBasket(); }

// Creates the basket on the first call and returns the same one later. The window is created
// before LoadBasket, so the loaded items find a list to show and select them in.
CImageBasket* CImageBasketBar::EnsureBasket() {
    if (m_basket) return m_basket;
    m_basket = new CImageBasket(m_frame);
    // Its context menu passes the frame's hook as the file list's does.
    if (CBrowser* frame = m_frame) m_basket->SetMenuHook([frame](std::vector<MenuItem>& popup) { frame->PreparePopupMenu(popup); });
    m_basket->Create(this, CImageBasket::kWindowId);
    m_basket->SetSize(GetClientSize());
    if (m_frame) m_frame->AddObserverRanked(m_basket, kFrameObserverRankBurnBasket);
    m_basket->LoadBasket();
    return m_basket;
}

CImageBasketBar::~CImageBasketBar() {
    // Runs before the base destructor destroys the child windows, so m_basket is still valid here
    // and the frame keeps no pointer to it.
    if (m_basket && m_frame) m_frame->RemoveObserver(m_basket);
}

// ---- CImageBasketDeleteDialog -----------------------------------------------------------------

CImageBasketDeleteDialog::CImageBasketDeleteDialog(wxWindow* parent, int choice)
    : wxDialog(parent, kTemplate, LoadResourceString(nullptr, CImageBasket::kCaption)), m_choice(choice) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_remove = new wxRadioButton(this, kRemoveId, LoadResourceString(nullptr, 1070), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    m_delete = new wxRadioButton(this, kDeleteId, LoadResourceString(nullptr, 1069));
    sizer->Add(m_remove, 0, wxALL, 8);
    sizer->Add(m_delete, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    (choice == 1 ? m_delete : m_remove)->SetValue(true);
}

// wxDialog calls this on OK, so after Cancel m_choice still holds the value given to the
// constructor.
bool CImageBasketDeleteDialog::TransferDataFromWindow() {
    m_choice = m_delete->GetValue() ? 1 : 0;
    return true;
}
