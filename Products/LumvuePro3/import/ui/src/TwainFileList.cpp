/*
 * Keeps the list of scanned or copied files and lets a page add, remove and reorder them. Each
 * such change builds a complete new table and hands it to Show, which sets the items first, then
 * the selection and focus, and then redraws. The user's own selection changes go the other way,
 * from the inner list to the parent window as a command event. Rows are indexes into the current
 * table, so rows read before a change fit only the old order.
 */
#include "ImportUI/TwainFileList.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include <wx/wupdlock.h>

#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListCtrl.h"
#include "Foundation/ResourceModule.h"
#include "Import/TwainFileOrder.h"
#include "Options/Options.h"

wxDEFINE_EVENT(TWAIN_FILE_LIST_SELECTION_CHANGED, wxCommandEvent);

namespace {

// Called while the base classes are being constructed, so a null frame or null options must give
// an empty pointer rather than fail.
OptionsPtr<CFileListOptions> FileListOptionsOf(IBrowser* frame) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    return options ? options->GetFileListOptions() : OptionsPtr<CFileListOptions>();
}

}  // namespace

// The list tells its controller of every change of selection or focus the user makes.
class CTwainFileList::List : public CFileListCtrl {
public:
    List(CTwainFileList* owner, wxWindow* parent) : CFileListCtrl(parent, kListId, owner, false), m_owner(owner) {
        SetSingleSelection(false);
        SetName("TwainFileList");
    }

protected:
    bool OnItemChanged(int) override {
        m_owner->OnSelectionChanged();
        return true;
    }
    void DrawBackground(wxDC& dc) override {
        // Each paint clears the mark, which lets GetThumbnail ask the fetcher once more for the
        // cells this paint misses.
        m_owner->m_missAsked = false;
        CFileListCtrl::DrawBackground(dc);
    }

private:
    CTwainFileList* m_owner;
};

CTwainFileList::CTwainFileList(IBrowser* frame, wxWindow* parent, const wxRect& rect)
    : BrowserFrameLink(frame, nullptr),
      CFileListControllerBase(this, FileListOptionsOf(frame), 0),
      CRefusingDropHandler(m_pDataManager),
      m_parent(parent) {
    m_list = new List(this, parent);
    m_list->SetSize(rect);
    SetList(m_list, m_list);
    m_list->ApplyViewStyle();
    RefuseDropsOn(m_list);
}

CTwainFileList::~CTwainFileList() {
    // Nothing of the fetcher may reach the list once it goes.
    EndThumbnailFetcher();
    RefuseDropsOn(nullptr);
    // The drop handler and the controller base let go of the list before it is destroyed, so that
    // neither is left with a pointer to it.
    SetList(nullptr, nullptr);
    if (m_list) m_list->Destroy();
    m_list = nullptr;
}

CMobilePhoneFileList::~CMobilePhoneFileList() = default;

CFileListCtrl* CTwainFileList::GetList() const { return m_list; }

void CTwainFileList::SetNumbered(BOOL numbered) {
    m_numbered = numbered ? 1 : 0;
    if (m_list) m_list->RedrawAll();
}

void CTwainFileList::GetItemName(int index, std::wstring& out) {
    if (!m_numbered) {
        CFileListControllerBase::GetItemName(index, out);
        return;
    }
    // Cleared before the range test, so that a row outside the table gets an empty name.
    out.clear();
    if (index < 0 || index >= m_items.GetCount()) return;
    // Rows count from 0 and the shown numbers from 1: with the format "%d", row 4 is named "5".
    out = wxString::Format(wxString(LoadResourceStringOr(nullptr, kNumberText, L"%d")), index + 1).ToStdWstring();
}

void CTwainFileList::GetThumbSize(wxSize* size) {
    if (!size) return;
    const SIZE cell = ThumbCell(true);
    *size = wxSize(cell.cx, cell.cy);
}

CDIBPtr CTwainFileList::GetThumbnail(int index, int flags) {
    CDIBPtr image = CFileListControllerBase::GetThumbnail(index, flags);
    if (!image.IsNull()) return image;
    const DirEntryRefCountPtr item = GetItem(index);
    if (!item) return image;
    // A shortcut whose target is gone still has its own picture.
    if (item->IsShortcut()) image = CachedImage(item, false);
    // The base asks the fetcher only for catalogued files; a file just scanned or copied is not
    // catalogued yet, and the fetcher decodes it from the file. Once for all the cells a paint
    // misses, so that a file that cannot be decoded is not asked for again until the next paint.
    if (image.IsNull() && !std::exchange(m_missAsked, true)) RequestVisibleThumbnails();
    return image;
}

void CTwainFileList::OnSelectionChanged() {
    if (!m_parent) return;
    wxCommandEvent notice(TWAIN_FILE_LIST_SELECTION_CHANGED, kSelectionChangedMessage);
    notice.SetEventObject(m_list);
    // Only the parent's own handlers get the event; it does not travel further up the window tree.
    m_parent->ProcessWindowEventLocally(notice);
}

std::vector<int> CTwainFileList::SelectedRows() {
    std::vector<int> rows;
    if (!m_pList) return rows;
    std::lock_guard guard(m_lock);
    for (int row = m_pList->GetNextSelected(-1); row >= 0; row = m_pList->GetNextSelected(row)) rows.push_back(row);
    // RemoveSelected depends on the ascending order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CTwainFileList::Show(const CDirRefTable& items, const std::vector<int>& selected, int focus) {
    SetItems(items);
    if (!m_list) return;
    // The list must know the new number of rows before rows are selected or focused in it.
    m_list->UpdateItemCount(focus);
    // Rows outside the new table are passed over, so a caller may hand in a selection that no
    // longer fits.
    for (const int row : selected)
        if (row >= 0 && row < items.GetCount()) m_list->SetItemState(row, IFileListView::kSelected, IFileListView::kSelected);
    if (focus >= 0 && focus < items.GetCount()) {
        m_list->FocusItem(focus);
        m_list->SetSelectionMark(focus);
        m_list->EnsureVisible(focus);
    }
    // A change the page made, not the user's.
    m_list->ForgetChanges();
    m_list->RedrawAll();
    RequestVisibleThumbnails();
}

void CTwainFileList::AddItems(const CDirRefTable& items) {
    CDirRefTable all = m_items;
    for (int i = 0; i < items.GetCount(); ++i) all.Add(items.GetAt(i));
    // New items go to the end, so the rows selected and focused before still name the same files.
    Show(all, SelectedRows(), FocusedIndex());
}

void CTwainFileList::AddItemsNoRedraw(const CDirRefTable& items) {
    // The locker needs a window, hence the optional. It holds back painting until the method
    // returns, so that the rebuilt list appears in one go.
    std::optional<wxWindowUpdateLocker> once;
    if (m_list) once.emplace(m_list);
    AddItems(items);
}

void CTwainFileList::Clear() {
    std::optional<wxWindowUpdateLocker> once;
    if (m_list) once.emplace(m_list);
    // Focus 0 lies outside an empty table, so Show focuses nothing.
    Show(CDirRefTable(), {}, 0);
}

void CTwainFileList::RemoveSelected() {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    CDirRefTable left = m_items;
    // Removed from the last row back. With rows 1 and 3 selected, 3 goes first and 1 still names
    // its file; going forward, the file of row 3 would already have moved to 2.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) left.RemoveAt(*row);
    Show(left, {}, 0);
}

void CTwainFileList::GetItems(CDirRefTable& out) {
    out.RemoveAll();
    GetItems(&out, 1);
}

void CTwainFileList::MoveSelection(int target) {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    const twain_file_order::MovedList moved =
        twain_file_order::MoveSelection(m_items.GetCount(), selected, FocusedIndex(), target);
    CDirRefTable order;
    order.Reserve(int(moved.order.size()));
    // Each entry is an old row, listed at its new place: an order of 2, 0, 1 puts the third file
    // first. The selection and focus passed on are rows of the new order.
    for (const int from : moved.order) order.Add(m_items.GetAt(from));
    Show(order, moved.selected, moved.focus);
}

void CTwainFileList::MoveSelectionUp() { MoveSelection(twain_file_order::MoveUpTarget(SelectedRows())); }

void CTwainFileList::MoveSelectionDown() {
    MoveSelection(twain_file_order::MoveDownTarget(SelectedRows(), m_items.GetCount()));
}
