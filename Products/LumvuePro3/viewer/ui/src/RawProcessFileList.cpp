/*
 * Runs the filmstrip: the list control turns mouse and keys into picks, and the controller keeps
 * the strip's model, the list and the viewer in step. A pick by the user ends in OpenFocusedItem,
 * which asks the viewer through the model. A selection coming from the viewer goes through
 * SetSelection, which forgets the change so that it is not taken for a pick. Changed items go into
 * the model first, and ItemsChanged then hands them to the base class and the list.
 */
#include "ViewerUI/RawProcessFileList.h"

#include <optional>

#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "ChromeUI/LumvueMenuBar.h"

using namespace filmstrip;

namespace {

// Leaves `key` unset when it returns false, so callers must test the result before reading it.
bool StripKeyOf(int code, StripKey* key) {
    switch (code) {
        case WXK_PAGEUP: *key = StripKey::pageUp; return true;
        case WXK_PAGEDOWN: *key = StripKey::pageDown; return true;
        case WXK_END: *key = StripKey::end; return true;
        case WXK_HOME: *key = StripKey::home; return true;
        case WXK_LEFT: *key = StripKey::left; return true;
        case WXK_UP: *key = StripKey::up; return true;
        case WXK_RIGHT: *key = StripKey::right; return true;
        case WXK_DOWN: *key = StripKey::down; return true;
        default: return false;
    }
}

// Every command of the menu and its pop-ups as the model's rule says.
void EnableAsModel(wxMenu& menu, const StripContextMenu& model) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
        // An entry with a pop-up is not enabled or disabled itself; the rule is applied to the
        // commands inside it.
        if (wxMenu* popup = item->GetSubMenu())
            EnableAsModel(*popup, model);
        else if (!item->IsSeparator())
            item->Enable(model.IsEnabled(item->GetId()));
    }
}

}  // namespace

// ---- CRawProcessFileListCtrl ------------------------------------------------------------------

CRawProcessFileListCtrl::CRawProcessFileListCtrl(wxWindow* parent, wxWindowID id, CRawProcessFileList* owner)
    : CFileListCtrl(parent, id, owner, true), m_owner(owner) {
    SetCellSize(wxSize(kStripCell, kStripCell));
    // Without an owner the handler is not bound, which is why OnRightUp uses the owner unchecked.
    if (owner) Bind(wxEVT_RIGHT_UP, &CRawProcessFileListCtrl::OnRightUp, this);
}

void CRawProcessFileListCtrl::OnRightUp(wxMouseEvent& event) {
    event.Skip();
    m_owner->ShowContextMenu(event.GetPosition());
}

// True means the press is dealt with here. A press beside the items ends at once and keeps the
// selection. In multiple selection a plain click first asks the viewer, and a refusal stops it
// before the selection changes; clicks with Shift or Control go on to the list without asking.
bool CRawProcessFileListCtrl::OnLeftDown(wxMouseEvent& event) {
    m_rightPress = false;
    if (!m_owner) return CFileListCtrl::OnLeftDown(event);
    const int hit = HitTestItem(event.GetPosition());
    if (hit < 0) return true;
    if (IsSingleSelection()) return CFileListCtrl::OnLeftDown(event);
    if (!event.RightIsDown() && !event.ShiftDown() && !event.ControlDown()) {
        int index = hit;
        if (!m_owner->CanSwitchTo(&index)) return true;
        // CanSwitchTo may move the index: if a click on cell 4 comes back as 6, cell 6 is selected
        // and opened, since cell 4 now holds another picture.
        if (index != hit) {
            // The viewer put items ahead of the clicked one: it is opened at its new place.
            ClearSelections();
            FocusAndSelect(index);
            ForgetChanges();
            m_owner->OpenFocusedItem();
            Update();
            return true;
        }
    }
    return false;
}

bool CRawProcessFileListCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
    m_rightPress = false;
    const int hit = HitTestItem(event.GetPosition());
    if (!m_owner || !IsShown() || hit < 0) return false;
    FocusItem(hit);
    // The open follows directly, so the recorded change is dropped to keep the same picture from
    // being opened a second time.
    ForgetChanges();
    m_owner->OpenFocusedItem();
    return true;
}

bool CRawProcessFileListCtrl::OnRightDown(wxMouseEvent&) {
    // OnItemChanged reads this flag, so a right click can select a thumbnail for its menu without
    // opening it. The next left press, double click or key clears it.
    m_rightPress = true;
    return m_owner && IsSingleSelection();
}

bool CRawProcessFileListCtrl::OnKeyDown(wxKeyEvent& event) {
    m_rightPress = false;
    StripKey key;
    // StripKeyOf comes last in the test, so `key` is set whenever the code gets past it. In
    // multiple selection the keys stay with the list's own handling.
    if (!m_owner || !IsSingleSelection() || !StripKeyOf(event.GetKeyCode(), &key)) return false;
    NavigateByKey(key, GetFocusedItem());
    return true;
}

// Returns the item reached, or -1 when there is none. When the target is the item the key started
// from, it is only scrolled into view and the viewer is not asked to open it again.
int CRawProcessFileListCtrl::NavigateByKey(StripKey key, int from) {
    const int target = NavigateTarget(key, from, ItemCount());
    if (target < 0) return -1;
    if (target != from) {
        ClearSelections();
        FocusAndSelect(target);
        FollowChange();  // the item changed: the viewer shows it
    } else {
        EnsureVisible(target);
    }
    return target;
}

bool CRawProcessFileListCtrl::OnItemChanged(int index) {
    if (!m_owner) return false;
    const bool modifiers = wxGetKeyState(WXK_SHIFT) || wxGetKeyState(WXK_CONTROL);
    // In multiple selection Shift or Control means the user is collecting items, so nothing opens;
    // in single selection they make no difference. The live button state is checked besides the
    // flag.
    if ((IsSingleSelection() || !modifiers) && !m_rightPress && !wxGetMouseState().RightIsDown()) {
        FocusItem(index);
        m_owner->OpenFocusedItem();
        Update();
        return true;
    }
    return false;
}

// ---- CRawProcessFileList ----------------------------------------------------------------------

CRawProcessFileList::CRawProcessFileList(IFileListFrame* frame, IStripViewer* viewer, wxWindow* parent,
                                         const wxRect& rect, int id)
    : CFileListControllerBase(frame, frame && frame->GetOptions() ? frame->GetOptions()->GetRawProcessFileListOptions()
                                                                  : OptionsPtr<CFileListOptions>(),
                              0),
      m_viewer(viewer) {
    m_list = new CRawProcessFileListCtrl(parent, id, this);
    m_list->SetSize(rect);
    SetList(m_list, m_list);
}

CRawProcessFileList::~CRawProcessFileList() {
    // Nothing of the fetcher may reach the list once it goes.
    EndThumbnailFetcher();
    // The base class lets go of the list before the window is destroyed, so it keeps no pointer to
    // it.
    SetList(nullptr, nullptr);
    if (m_list) m_list->Destroy();
    m_list = nullptr;
    m_strip.ClearItems();
}

// Every change of the items ends here. The base class gets the new table before the list gets its
// new count, so the list does not ask for rows the table lacks. A focus of -1 asks for no focused
// item.
void CRawProcessFileList::ItemsChanged(int focus) {
    CFileListControllerBase::SetItems(m_strip.Shown());
    if (!m_list) return;
    m_list->UpdateItemCount(focus);
    m_list->SetSingleSelection(!m_strip.MultipleSelection());
    RequestVisibleThumbnails();
}

void CRawProcessFileList::ClearItems() {
    // Each step of the list would paint the strip at once: it paints once, afterwards.
    std::optional<wxWindowUpdateLocker> once;
    if (m_list) once.emplace(m_list);
    if (m_list) m_list->ClearSelections();
    m_strip.ClearItems();
    CFileListControllerBase::ClearItems();
    if (m_list) m_list->UpdateItemCount(-1);
}

void CRawProcessFileList::SetItems(const CDirRefTable& table, int mode) {
    // The locker is optional because there may be no list; it holds back painting until the
    // function returns.
    std::optional<wxWindowUpdateLocker> once;
    if (m_list) once.emplace(m_list);
    if (m_list) m_list->ClearSelections();
    m_strip.SetItems(table, mode);
    ItemsChanged(-1);
}

void CRawProcessFileList::Rebuild(int mode) {
    // The focused entry itself is kept, as its index may change in the rebuild. A negative answer
    // means it is no longer shown, and nothing is selected.
    const DirEntryRefCountPtr focused = GetFocusedItem();
    const int again = m_strip.Rebuild(mode, focused);
    ItemsChanged(-1);
    if (again >= 0) SetSelection(again, false);
}

void CRawProcessFileList::SelectItem(const DirEntryRefCountPtr& item, bool centre) {
    if (!m_list) return;
    CGroupingListCtrl::PaintHold once(*m_list);
    // In single selection the old selection goes even if the item is not in the strip, which then
    // shows none; in multiple selection it stays in that case.
    if (m_list->IsSingleSelection()) m_list->ClearSelections();
    const int index = m_strip.FindShown(item);
    if (index >= 0) SetSelection(index, centre);
}

void CRawProcessFileList::SetSelection(int index, bool centre) {
    // An index outside the strip leaves the present selection alone.
    if (!m_list || index < 0 || index >= m_strip.Count()) return;
    // The viewer selects its item on every step: the strip paints once afterwards, the old and
    // the new cell, or the whole row when centring scrolled it.
    CGroupingListCtrl::PaintHold once(*m_list);
    m_list->ClearSelections();
    if (centre) m_list->CentreItem(index);
    m_list->FocusAndSelect(index);
    // A selection made here is the viewer's, not a pick of the user's.
    m_list->ForgetChanges();
    RequestVisibleThumbnails();
}

void CRawProcessFileList::InsertAfter(const DirEntryRefCountPtr& existing, const DirEntryRefCountPtr& added) {
    // The model gets the focus by address so that it can correct the index for the added item.
    int focus = FocusedIndex();
    if (!m_strip.InsertAfter(existing, added, &focus)) return;
    // The mode is read before ItemsChanged, which may set it anew from the model.
    const bool single = m_list && m_list->IsSingleSelection();
    ItemsChanged(focus);
    if (m_list && focus >= 0) {
        if (single) m_list->FocusAndSelect(focus, false);
        m_list->ForgetChanges();
    }
}

// Returns null when there is no menu to show, including for a point beside the thumbnails;
// otherwise the caller owns the menu.
std::unique_ptr<wxMenu> CRawProcessFileList::BuildContextMenu(const wxPoint& point) {
    if (!m_list || !m_viewer || !m_strip.HasContextMenu() || m_list->HitTestItem(point) < 0) return nullptr;
    const StripContextMenu model = m_viewer->StripMenu();
    if (model.items.empty()) return nullptr;
    std::unique_ptr<wxMenu> menu(CLumvueMenuBar::BuildMenu(model.items));
    EnableAsModel(*menu, model);
    return menu;
}

void CRawProcessFileList::ShowContextMenu(const wxPoint& point) {
    std::unique_ptr<wxMenu> menu = BuildContextMenu(point);
    if (!menu) return;
    const int clicked = m_list->HitTestItem(point);
    // This call waits for the choice and returns its id instead of sending a menu event, so the
    // command has to be run here.
    const int chosen = m_list->GetPopupMenuSelectionFromUser(*menu, point);
    // A disabled entry chosen anyway (a stale menu) does nothing.
    if (chosen != wxID_NONE && menu->IsEnabled(chosen)) RunMenuCommand(chosen, clicked);
}

// With items 2 and 3 selected, a menu opened on 3 acts on both with 3 as the focused item, while
// one opened on 7 acts on 7 alone. Without a clicked item the list's focus and selection are used,
// and the viewer gets an empty pointer if nothing has the focus.
void CRawProcessFileList::RunMenuCommand(int command, int clicked) {
    if (!m_viewer) return;
    int focused = FocusedIndex();
    CDirRefTable selected;
    GetSelectedItems(&selected);
    // The menu is the clicked thumbnail's: one outside the selection (the list may not have moved
    // its selection yet when the menu opens) is what the command acts on.
    if (clicked >= 0 && clicked < m_strip.Shown().GetCount()) {
        const DirEntryRefCountPtr item = m_strip.Shown().GetAt(clicked);
        bool inSelection = false;
        for (int i = 0; i < selected.GetCount() && !inSelection; ++i) inSelection = selected.GetAt(i) == item;
        if (!inSelection) {
            selected.RemoveAll();
            selected.Add(item);
        }
        focused = clicked;
    }
    m_viewer->OnStripMenuCommand(command, focused >= 0 ? m_strip.Shown().GetAt(focused) : DirEntryRefCountPtr(), selected);
}

// Returns 0 when there is no viewer, else the model's answer; thumbnails are requested only after
// a nonzero one.
int CRawProcessFileList::OpenFocusedItem() {
    if (!m_viewer) return 0;
    const int result = m_strip.OpenItem(FocusedIndex(), *m_viewer);
    if (result) RequestVisibleThumbnails();
    return result;
}

// Without a viewer nobody can object, so the switch is allowed and the index stays as it is.
bool CRawProcessFileList::CanSwitchTo(int* index) { return !m_viewer || m_strip.CanSwitchTo(index, *m_viewer); }
