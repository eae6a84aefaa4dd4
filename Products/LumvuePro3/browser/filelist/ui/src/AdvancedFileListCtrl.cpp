/*
 * Shows a controller's items as rows of a grouped, scrolling list and turns paint, mouse and key
 * events into calls on the model, the painter, the controller and the owner. GetItemAtRow is the
 * bridge: it turns a row number into the group and position that the controller and owner
 * understand. AttachController installs these partners and empties the rows, which BuildRows then
 * fills; Shutdown takes the partners away while the window may live on, so later code checks
 * m_shutdown or the pointers. Type-ahead, renaming and posted requests finish after the event that
 * began them, and row numbers held meanwhile are dropped or checked again.
 */
#include "FileListUI/AdvancedFileListCtrl.h"


#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/DrawingHelpers.h"
#include "Data/DirEntry.h"
#include "Data/GroupTable.h"
#include "BrowserNavigationUI/LabelEdit.h"
#include "BrowserNavigationUI/NavigationMessages.h"
#include "FileListUI/FileListControllerBase.h"
#include "FileListUI/ListMessage.h"
#include "FileListUI/ListRows.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

using namespace AdvancedFileList;

namespace {

constexpr unsigned kTocCountPluralText = 189, kTocCountSingularText = 190, kTocEmptyText = 203;

wxColour Wx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
wxRect Wx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// The two rectangle kinds differ at the far edge: a RECT's right and bottom lie one past the last
// pixel, while wxRect::GetRight and GetBottom name the last pixel itself. A wxRect at x 10 with
// width 5 becomes left 10, right 15, although its GetRight is 14; hence the + 1 where GetRight
// meets a RECT value, as in IsRowVisible.
RECT Rect(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }
COLORREF Entry(int n) { return GetUiColorEntry(n); }

constexpr int kSmallIcon = 16;

// The text cut to a width: a path keeps its end, other texts their start.
wxString FitCaption(wxDC& dc, const std::wstring& text, int width) {
    // One slash anywhere makes the text count as a path, which is cut in the middle so that both
    // ends stay. DrawGroupHeader passes a negative width when the item count alone fills the
    // header; it is raised to 0.
    const bool path = text.find(L'/') != std::wstring::npos;
    return wxControl::Ellipsize(text, dc, path ? wxELLIPSIZE_MIDDLE : wxELLIPSIZE_END, std::max(0, width));
}

}  // namespace

// The order in the body matters: the measuring DC needs a bitmap selected before it can measure
// text, and the fonts must be set before AttachController, which hands their records to the
// painter and goes on to lay out columns and cells.
CAdvancedFileListCtrl::CAdvancedFileListCtrl(wxWindow* parent, CFileListControllerBase* controller,
                                             IAFLThumnailController* items, IAdvancedFileListOwner* owner, wxWindowID id)
    : CGroupingFileListView<IAdvancedFileListView>(parent, id),
      m_controller(controller),
      m_items(items),
      m_owner(owner),
      m_busy(this, [this] { return Model().IsHeaderShown() ? CHeaderWnd::kHeight : 0; }),
      m_typeAheadTimer(this, kTypeAheadTimer),
      m_renameTimer(this, kRenameTimer),
      m_overlayImages(16, 16, true),
      m_measureBitmap(1, 1) {
    m_measure.SelectObject(m_measureBitmap);
    SetName("Advanced File List");
    // Three fonts from the list font: the label font one pixel smaller, the items' copy and bold.
    m_listFontCopy = GetListFont();
    m_labelFont = m_listFontCopy;
    m_boldFont = m_listFontCopy.Bold();
    LoadListOverlayImages(m_overlayImages);
    m_painter.SetBitmapCache(&m_bitmaps);
    ApplySchemeColors();
    AttachController(controller, items, owner);

    // wxWidgets calls the handler bound last first, so these run ahead of any that a base class
    // constructor bound. Where one calls Skip() the event goes on to those; where it does not, the
    // event ends here.
    Bind(wxEVT_PAINT, &CAdvancedFileListCtrl::OnPaint, this);
    Bind(EVT_CONTROL_NOTIFY, &CAdvancedFileListCtrl::OnNotify, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
        // The waiting rename row is taken out with std::exchange before the edit begins, so one
        // click leads to at most one edit. Timers with other ids are passed on.
        if (event.GetId() == kTypeAheadTimer) m_typeAhead.clear();  // the next character starts anew
        else if (event.GetId() == kRenameTimer) BeginLabelEdit(std::exchange(m_labelClickRow, -1));
        else event.Skip();
    });
    Bind(wxEVT_CHAR, &CAdvancedFileListCtrl::OnChar, this);
    // Hot tracking lasts while Ctrl is held and the pointer is over the list.
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        event.Skip();
        if (event.GetKeyCode() == WXK_CONTROL) EndHotTracking();
    });
    // A group header lights under the pointer, its button on its own; leaving the list resets both.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        TrackHotHeader(event.GetPosition());
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        EndHotTracking();
        SetHotHeaderRow(-1, false);
    });
    Bind(wxEVT_LEFT_DOWN, &CAdvancedFileListCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CAdvancedFileListCtrl::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CAdvancedFileListCtrl::OnDoubleClick, this);
    // Scrolling and resizing move the name from under the editor: the edit ends.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
            event.Skip();
        // The argument false commits the typed name instead of dropping it. This happens before
        // the skipped event reaches the handlers that scroll, so the row still names the same
        // item.
        EndLabelEdit(false);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // The toolkit also lays the area out again, at the same size, when a child window appears.
        if (m_editor && event.GetSize() != m_editListSize) EndLabelEdit(false);
    });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        DeliverIdle();
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (event.GetId() == kCollapseAllCommand || event.GetId() == kExpandAllCommand)
            SetAllGroupsExpanded(event.GetId() == kExpandAllCommand);
        else
            event.Skip();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        if (event.GetId() == kCollapseAllCommand) event.Enable(CanCollapseAllGroups());
        else if (event.GetId() == kExpandAllCommand) event.Enable(CanExpandAllGroups());
        else event.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        ApplySchemeColors();
        ColorsChanged();
        event.Skip();
    });
}

// When Shutdown has not run, the column order is saved here, so the controller must still be alive
// at this point. After Shutdown the order is already saved and the pointer is null.
CAdvancedFileListCtrl::~CAdvancedFileListCtrl() {
    m_busy.Show(false);
    m_typeAheadTimer.Stop();
    m_renameTimer.Stop();
    if (!m_shutdown) SaveColumnOrder();
}

// Can be called again on a living window, also after Shutdown, whose flag it clears. The painter
// gets its new sources first, then the pictures, rows and ranges of the previous controller go,
// then the columns are made. A null controller is accepted: the painter then has no options and a
// gamma of 1.0. The list stays empty until BuildRows.
void CAdvancedFileListCtrl::AttachController(CFileListControllerBase* controller, IAFLThumnailController* items,
                                             IAdvancedFileListOwner* owner) {
    m_controller = controller;
    m_items = items;
    m_owner = owner;
    m_shutdown = false;
    m_painter.Init(m_items, m_controller, m_controller ? m_controller->GetOptions() : nullptr,
                   MakeThumbFontRecord(m_labelFont), MakeThumbFontRecord(m_listFontCopy),
                   m_controller ? m_controller->GetDisplayGamma() : 1.0, &m_overlayImages);
    // The pictures and rows were the previous controller's.
    m_bitmaps.Clear();
    m_shownThumbnails.clear();
    m_wholeScreen.clear();  // the next whole screen is another, even of the same items
    SetRows({}, false);
    m_ranges.Set({});
    m_collapsedGroups.clear();
    m_hotHeaderRow = m_hotItemRow = -1;
    InsertColumns();
    if (m_controller) {
        // A saved order counts only when it names as many columns as the header now has: with five
        // columns, a saved order of four is ignored. It can be set only after InsertColumns has
        // made the columns.
        const std::vector<int> order = m_controller->GetColumnOrder();
        if (!order.empty() && int(order.size()) == Header()->GetColumnCount()) Header()->SetOrder(order);
    }
    ApplyStyle();
}

void CAdvancedFileListCtrl::Shutdown() {
    // The column order is kept while the controller still lives; after this the window asks
    // nothing of it, since it may be deleted before the window is.
    if (m_shutdown) return;
    SaveColumnOrder();
    // The flag goes up before the edit is ended below, so OnLabelEditEnded removes the editor but
    // asks nothing of the owner. Calls already posted with CallAfter find the flag set when their
    // turn comes and do nothing.
    m_shutdown = true;
    m_busy.Show(false);
    m_typeAheadTimer.Stop();
    m_typeAhead.clear();
    m_typeAheadPending = false;
    EndLabelEdit(true);
    m_renameTimer.Stop();
    m_labelClickRow = -1;
    m_controller = nullptr;
    m_items = nullptr;
    m_owner = nullptr;
    // The painter keeps its own pointers to the item source, the controller and the options, so it
    // is given nulls as well; otherwise a paint after this could reach a deleted controller.
    m_painter.Init(nullptr, nullptr, nullptr, MakeThumbFontRecord(m_labelFont), MakeThumbFontRecord(m_listFontCopy), 1.0,
                   &m_overlayImages);
    SetRows({}, false);
    m_shownThumbnails.clear();
    m_wholeScreen.clear();  // the next whole screen is another, even of the same items
}

// ---------------------------------------------------------------- colours and styles

void CAdvancedFileListCtrl::ApplySchemeColors() {
    SetColors(Entry(70), Entry(71), Entry(72), Entry(73));
    SetNavigationButtonColors(Entry(74), Entry(75), Entry(76), Entry(77), Entry(78), Entry(79));
}

// Emptying the cache comes first, so the repaint converts the pictures again instead of drawing
// those made under the old colours.
void CAdvancedFileListCtrl::ColorsChanged() {
    m_bitmaps.Clear();
    InvalidateList();
}

COLORREF CAdvancedFileListCtrl::GetBkColor() const {
    return m_controller ? m_controller->GetThumbnailBackColor() : BackColor();
}

int CAdvancedFileListCtrl::Style() { return m_controller ? m_controller->GetViewStyle() : 0; }

int CAdvancedFileListCtrl::CellKind() { return CellKindForStyle(Style()); }

SIZE CAdvancedFileListCtrl::ThumbSize() {
    // Serves as the size without a controller, so that cells can still be measured and laid out
    // after Shutdown.
    wxSize size(160, 120);
    if (m_controller) m_controller->GetThumbSize(&size);
    return SIZE{size.x, size.y};
}

SIZE CAdvancedFileListCtrl::PainterCell() {
    const SIZE thumb = ThumbSize();
    // The grouped list keeps the thumbnails' label inside the cell.
    return m_painter.GetCellSize(thumb.cx, thumb.cy, CellKind(), m_controller && m_controller->GetShowLabels());
}

// Brings the view mode, the cell size and the column widths in line with the controller's current
// style, and can be called again at any time. The widths are written to the header one by one and
// applied together by the single ApplyColumnWidths at the end.
void CAdvancedFileListCtrl::ApplyStyle() {
    if (m_controller) m_controller->HideInfoTip();
    // Focus is taken only while the list can be seen. An open name editor loses the focus through
    // this and so ends its edit.
    if (IsShownOnScreen()) wxWindow::SetFocus();
    const int style = Style();
    SetViewMode(LayoutKindForStyle(style, m_controller && m_controller->IsFilmstripMode()));
    if (IsPictureStyle(style)) UpdateCellSize();
    // The detail styles keep their own widths (the picture's cell is part of the first column's).
    if ((style == 1 || style == 5) && m_controller)
        for (int c = 0; c < Header()->GetColumnCount() && c < m_controller->GetColumnCount(); ++c)
            Header()->SetColumnWidth(c, m_controller->GetColumnWidth(c));
    ApplyColumnWidths();
}

void CAdvancedFileListCtrl::UpdateCellSize() {
    if (m_controller) {
        wxSize spacing(10, 10);
        m_controller->GetThumbSpacing(&spacing);
        Model().SetSpacing(spacing.x);
    }
    const SIZE cell = PainterCell();
    // The model's cell is the painter's cell plus the margin on both sides: a painter cell of 170
    // x 150 with a margin of 5 becomes 180 x 160. DrawThumbnailRow and LabelGeometryOfRow take the
    // same margin off again, so the three must agree. Cell kind 2 gets no margin.
    const int margin = CellKind() == 2 ? 0 : Model().GetCellMargin();
    m_bitmaps.Clear();  // a new size: every picture converts again
    Model().SetCellSize(SIZE{cell.cx + 2 * margin, cell.cy + 2 * margin});
}

// Does less than ApplyStyle: the focus, the view mode and the info tip stay as they are. A style
// outside 0 to 5 changes nothing. Style 5 also reads the sort mark and the sorted column's width
// again.
void CAdvancedFileListCtrl::RefreshCellSize() {
    const int style = Style();
    if (style < 0 || style > 5) return;
    if (IsPictureStyle(style)) UpdateCellSize();
    if (style == 5) UpdateColumns(false);
}

void CAdvancedFileListCtrl::OnOptionsChanged() {
    if (m_controller) m_painter.SetGamma(m_controller->GetDisplayGamma());
    // ApplyStyle empties the cache only for picture styles, so it is emptied here whatever the
    // style: a picture converted with the old gamma must not be drawn again.
    m_bitmaps.Clear();
    ApplyStyle();
}

// ---------------------------------------------------------------- rows

void CAdvancedFileListCtrl::BuildRows(CGroupTable* groups) {
    // A typed name is committed against the old rows, and a click still waiting to become a rename
    // is dropped, because its row number would point at another item once the rows are rebuilt.
    EndLabelEdit(false);
    m_renameTimer.Stop();
    m_labelClickRow = -1;
    std::vector<ListGroup> list;
    bool grouped = false;
    // Without a group table the list becomes empty and ungrouped.
    if (groups) {
        grouped = groups->IsGrouped();
        const int count = groups->GetGroupCount();
        list.reserve(size_t(std::max(0, count)));
        for (int g = 0; g < count; ++g) {
            ListGroup entry;
            groups->GetGroupName(g, entry.name);
            entry.itemCount = groups->GetItemCount(g, true);
            list.push_back(std::move(entry));
        }
    }
    // The names gathered by RememberCollapsedGroups are used up here: they go to the row builder
    // and are cleared just after. A later rebuild without a new call to that method passes an
    // empty list, so no group is carried over as collapsed.
    SetRows(AdvancedFileList::BuildRows(list, grouped, m_collapsedGroups), grouped);
    m_rowsChanged = 1;
    m_collapsedGroups.clear();
    ReportVisibleRanges();
}

// The remembered collapsed groups are left alone, so names taken by RememberCollapsedGroups
// outlive a clear and reach the next BuildRows. Columns and controller stay too.
void CAdvancedFileListCtrl::ClearRows() {
    // The edit is committed while its row still names its item.
    EndLabelEdit(false);
    m_renameTimer.Stop();
    m_labelClickRow = -1;
    SetRows({}, false);
    m_shownThumbnails.clear();
    m_wholeScreen.clear();  // the next whole screen is another, even of the same items
    m_ranges.Set({});
}

// Has to run before the rows are replaced, since it reads them. Groups are kept by name and not by
// row or key, as both may differ after the list is grouped again. A group whose name the owner
// cannot give is left out. Row type 2 is a group header, type 1 an item.
void CAdvancedFileListCtrl::RememberCollapsedGroups() {
    m_collapsedGroups.clear();
    const CGroupingListModel& m = Model();
    for (int i = 0; i < m.RowCount(); ++i) {
        const Item_Tag& t = m.Row(i);
        std::wstring name;
        if (t.type == 2 && !t.expanded && m_owner && m_owner->GetGroupName(t.group, name))
            m_collapsedGroups.push_back(name);
    }
}

// The group field has two meanings: in an item's row it is the row number of its header, in the
// header's row it is the group's key. An item in row 5 whose field says 3 therefore gets its key
// from row 3. Ungrouped lists give group 0. On false the outputs are left untouched, so callers
// set them beforehand.
bool CAdvancedFileListCtrl::GetItemAtRow(int row, int* group, int* position) {
    const CGroupingListModel& m = Model();
    if (!m.IsValidRow(row) || m.Row(row).type != 1) return false;
    const Item_Tag& t = m.Row(row);
    if (group) *group = m.IsGrouping() && m.IsValidRow(t.group) ? m.Row(t.group).group : 0;
    if (position) *position = t.index;
    return true;
}

// Answers -1 for a row that does not exist and 0 for every row of an ungrouped list, which matches
// the group that GetItemAtRow gives there.
int CAdvancedFileListCtrl::GetGroupOfRow(int row) {
    const CGroupingListModel& m = Model();
    if (!m.IsValidRow(row)) return -1;
    if (!m.IsGrouping()) return 0;
    return m.GetGroupKeyOfRow(row);
}

bool CAdvancedFileListCtrl::IsRowDropHighlighted(int row) {
    return Model().IsValidRow(row) && Model().GetDropTargetRow() == row;
}

// An invalid row, such as -1, clears the highlight. Moving it from row 4 to row 7 repaints both,
// clearing it repaints row 4 alone, and naming the same row again costs nothing, which helps while
// a drag reports many moves.
void CAdvancedFileListCtrl::SetDropHighlightRow(int row) {
    const int previous = Model().GetDropTargetRow();
    if (previous == row) return;
    if (Model().IsValidRow(row)) Model().SetDropTargetRow(row);
    else Model().ClearDropTargetRow();
    // The paint draws the highlight: both rows are repainted.
    if (Model().IsValidRow(previous)) RedrawItems(previous, previous);
    if (Model().IsValidRow(row)) RedrawItems(row, row);
}

bool CAdvancedFileListCtrl::IsRowVisible(int row) {
    RECT r;
    if (!Model().IsValidRow(row) || !Model().Row(row).laidOut || !Model().GetRowRect(row, &r, true)) return false;
    const wxRect list = ListRect();
    // One shared pixel is enough, and touching edges do not count: in a list from x 0 with width
    // 300, a row starting at 299 is visible and one starting at 300 is not.
    return r.right > list.x && r.left < list.GetRight() + 1 && r.bottom > list.y && r.top < list.GetBottom() + 1;
}

// This id keys both the picture cache and m_shownThumbnails. A missing item or controller gives
// -1, the value the painter is also reset to after a cell is drawn.
int32_t CAdvancedFileListCtrl::ItemId(int group, int position) {
    if (!m_controller) return -1;
    const DirEntryRefCountPtr item = m_controller->GetGroupItem(group, position);
    return item ? item->GetUniqueID() : -1;
}

std::wstring CAdvancedFileListCtrl::ItemName(int group, int position) {
    std::wstring name;
    if (m_controller) m_controller->AppendGroupItemName(group, position, name);
    return name;
}

// Only the cached picture goes; nothing is repainted here, so the caller asks for that with a call
// such as PostRedrawRow. A header row or an invalid row is ignored.
void CAdvancedFileListCtrl::DropItemOfRow(int row) {
    int group = 0, position = 0;
    if (GetItemAtRow(row, &group, &position)) m_bitmaps.DropItem(ItemId(group, position));
}

// Makes the row the only selected one, gives it the focus and scrolls it into view. No selection
// message goes out from here: RunTypeAhead posts its own afterwards.
void CAdvancedFileListCtrl::FocusRow(int row) {
    CGroupingListModel& m = Model();
    if (!m.IsValidRow(row)) return;
    m.DeselectAll();
    m.SetFocusedRow(row);
    m.SelectRow(row, true, true);
    m.EnsureRowVisible(row, false);
    InvalidateList();
}

void CAdvancedFileListCtrl::SelectRowByStep(int step) {
    // 1 the next item, 2 the previous one, 0 the first.
    CGroupingListModel& m = Model();
    if (m.ItemCount() == 0) return;
    int row = m.GetFocusedRow();
    auto isItem = [&](int r) { return m.IsValidRow(r) && m.Row(r).type == 1; };
    if (step == 0 || !m.IsValidRow(row)) {
        row = 0;
        while (m.IsValidRow(row) && !isItem(row)) ++row;
    } else {
        // Group headers are stepped over. With a header in row 0, items in 1 and 2, a header in 3
        // and an item in 4, the next item after row 2 is row 4. Past either end no item is found,
        // the row stays as it was and is selected again.
        const int delta = step == 2 ? -1 : 1;
        int next = row + delta;
        while (m.IsValidRow(next) && !isItem(next)) next += delta;
        if (isItem(next)) row = next;
    }
    FocusRow(row);
}

void CAdvancedFileListCtrl::DeselectAll() {
    Model().DeselectAll();
    InvalidateList();
}

// Freeze counts its calls in wxWidgets. The IsFrozen checks keep repeated calls with false at one
// level, so a single call with true lets the window paint again.
void CAdvancedFileListCtrl::SetRedraw(bool on) {
    if (!on && !IsFrozen()) Freeze();
    if (on && IsFrozen()) Thaw();
}

void CAdvancedFileListCtrl::InvalidateAll(bool erase) {
    Header()->Refresh(erase);
    Refresh(erase);
}

// ---------------------------------------------------------------- list-view operations

int CAdvancedFileListCtrl::FindNearestItem(POINT point) {
    POINT pt = point;
    int row = -1, type = 0, part = 0;
    HitTest(pt, &row, &type, &part, true);
    // A point that hits no row gives the first visible item row, however far away that is. The hit
    // row's type is not looked at, so the answer can be a group header.
    if (row >= 0) return row;
    const int first = Model().GetFirstVisibleItemRow();
    return first;
}

int CAdvancedFileListCtrl::GetRowsPerPage() { return Model().LinesForHeight(ListRect().height); }

int CAdvancedFileListCtrl::HeaderHitTest(POINT point) {
    // The point is in client coordinates, while the columns scroll sideways with the list, so the
    // scroll position is added: x 50 in a list scrolled by 120 asks for the column at 170. The
    // height check ends one pixel before the rows begin.
    if (!Model().IsHeaderShown() || point.y < 0 || point.y >= CHeaderWnd::kHeight) return -1;
    return Header()->ColumnAt(point.x + Model().HScroll().pos);
}

// True for the list window itself and not for its children: while the name editor has the focus
// the answer is false, and the selection is painted as in a list without focus. HasFocusedEditor
// covers that other case.
bool CAdvancedFileListCtrl::HasFocus() {
    const wxWindow* focus = wxWindow::FindFocus();
    return focus == this;
}

RECT CAdvancedFileListCtrl::GetListScreenRect() {
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));
    const wxSize size = wxWindow::GetClientSize();
    return RECT{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

// ---------------------------------------------------------------- posted requests

void CAdvancedFileListCtrl::PostRedrawRow(int row) {
    // Posted calls test m_shutdown when they run and not when they are posted, because Shutdown
    // may come in between.
    CallAfter([this, row] {
        if (!m_shutdown) RedrawItems(row, row);
    });
}

void CAdvancedFileListCtrl::PostSelectionChanged(int row, bool rowsChanged) {
    CallAfter([this, row, rowsChanged] {
        if (m_shutdown) return;
        CControlEvent event(WM_GL_SELCHANGED, this);
        event.WithInts(row, rowsChanged ? 1 : 0);
        GetEventHandler()->ProcessEvent(event);
    });
}

void CAdvancedFileListCtrl::PostRefresh() {
    CallAfter([this] {
        if (m_shutdown) return;
        const wxSize size = wxWindow::GetClientSize();
        // The layout is computed first because the scroll bars depend on it, and both must be
        // settled before the header and the rows are repainted.
        Model().Relayout(size.x, size.y, true);
        Model().UpdateScrollBars();
        InvalidateAll(true);
    });
}

void CAdvancedFileListCtrl::RequestVisibleRanges(bool sendNow) {
    if (sendNow) {
        ReportVisibleRanges();
        return;
    }
    CallAfter([this] {
        if (!m_shutdown) ReportVisibleRanges();
    });
}

void CAdvancedFileListCtrl::OnNotify(CControlEvent& event) {
    event.Skip();
    if (event.Message() == WM_GL_VISIBLERANGE) ReportVisibleRanges();
    if (event.Message() == WM_GL_HOTROW) OnHotRow(int(event.First()));
    // The sender is compared so that a late message from an editor already let go is not taken for
    // the current one. Only this message is kept from other handlers; the rest travel on.
    if (event.Message() == kLabelEditEndedMessage && m_editor && event.Sender() == m_editor) {
        event.Skip(false);
        OnLabelEditEnded();
    }
}

void CAdvancedFileListCtrl::OnHotRow(int row) {
    if (!Model().IsValidRow(row)) row = -1;
    if (row == m_hotItemRow) return;
    m_hotItemRow = row;
    // The row is noted above even when nothing is reported, so pressing Ctrl over a row that is
    // already noted has no effect until the pointer reaches another one. Group headers are
    // reported as no item, -1 and -1.
    if (!m_controller || !m_controller->GetHotTracking() || !wxGetKeyState(WXK_CONTROL)) return;
    int group = -1, position = -1;
    if (row < 0 || Model().Row(row).type != 1 || !GetItemAtRow(row, &group, &position)) group = position = -1;
    m_controller->OnHotItemChanged(group, position);
    m_hotReported = group >= 0;
}

// Forgetting the row lets the same row count as new at the next hot message. The controller is
// told only if an item was reported before, so plain pointer moves and Ctrl releases send it
// nothing.
void CAdvancedFileListCtrl::EndHotTracking() {
    m_hotItemRow = -1;
    if (m_hotReported && m_controller) m_controller->OnHotItemChanged(-1, -1);
    m_hotReported = false;
}

// ---------------------------------------------------------------- keys, idle and group commands

namespace {
// A view over the model's own rows, not a copy: it holds only until the rows change, so it is made
// fresh for each use. The empty case is separate because Row(0) does not exist then.
std::span<const Item_Tag> RowsOf(const CGroupingListModel& m) {
    return m.RowCount() > 0 ? std::span<const Item_Tag>(&m.Row(0), size_t(m.RowCount())) : std::span<const Item_Tag>();
}
}  // namespace

void CAdvancedFileListCtrl::OnChar(wxKeyEvent& event) {
    const wxChar c = event.GetUnicodeKey();
    // Control characters (below 32, and 127) and presses with Ctrl or Alt are left to other
    // handlers, as is everything while the name editor is open.
    if (m_editor || c == WXK_NONE || c < 32 || c == 127 || event.ControlDown() || event.AltDown() || m_shutdown) {
        event.Skip();
        return;
    }
    // Searched in the idle turn, once however many characters came in this one.
    m_typeAhead += wchar_t(c);
    m_typeAheadPending = true;
    // Each character starts the wait again, so the typed text is cleared only after a pause of the
    // full length since the last one.
    m_typeAheadTimer.StartOnce(AdvancedFileList::kTypeAheadMs);
}

void CAdvancedFileListCtrl::DeliverIdle() {
    if (m_typeAheadPending) RunTypeAhead();
}

// The typed text is kept after a search: a "d", then an "o" within the wait, looks for "d" and
// then for "do". Characters that arrive before the idle turn are searched together, once. When
// nothing matches, focus and selection stay where they are.
void CAdvancedFileListCtrl::RunTypeAhead() {
    m_typeAheadPending = false;
    if (m_typeAhead.empty() || !m_controller || m_shutdown) return;
    const CGroupingListModel& m = Model();
    const std::span<const Item_Tag> rows = RowsOf(m);
    const int start = AdvancedFileList::TypeAheadStartRow(rows, m.GetFocusedRow(), m_typeAhead.size());
    // The callback answers false for group headers, which have no item name to compare.
    const int found = AdvancedFileList::FindTypeAheadRow(rows, start, m_typeAhead, [this](int row, std::wstring& name) {
        int group = 0, position = 0;
        if (!GetItemAtRow(row, &group, &position)) return false;
        m_controller->AppendGroupItemName(group, position, name);
        return true;
    });
    if (found < 0) return;
    FocusRow(found);
    PostSelectionChanged(found, false);
}

bool CAdvancedFileListCtrl::CanCollapseAllGroups() {
    return AdvancedFileList::CanCollapseAllGroups(RowsOf(Model()), Model().IsGrouping());
}

bool CAdvancedFileListCtrl::CanExpandAllGroups() {
    return AdvancedFileList::CanExpandAllGroups(RowsOf(Model()), Model().IsGrouping());
}

void CAdvancedFileListCtrl::SetAllGroupsExpanded(bool expanded) {
    if (!Model().IsGrouping()) return;
    Model().SetAllGroupsExpanded(expanded);
    // Opening or closing groups moves other items into view, so the ranges are reported again at
    // once.
    ReportVisibleRanges();
}

// ---------------------------------------------------------------- clicks and the in-place editor

AdvancedFileList::LabelGeometry CAdvancedFileListCtrl::LabelGeometryOfRow(int row) {
    AdvancedFileList::LabelGeometry g;
    g.layoutKind = Model().GetViewMode();
    RECT r{};
    // For a row without a rectangle only the layout kind is filled in, so the caller gets a
    // default cell.
    if (!Model().IsValidRow(row) || !Model().GetRowRect(row, &r, true)) return g;
    if (IsPictureStyle(Style())) r = Rect(wxRect(Wx(r)).Deflate(Model().GetCellMargin()));
    g.cell = r;
    const SIZE thumb = ThumbSize();
    if (IsPictureStyle(Style())) g.pictureLabel = m_painter.GetLabelRect(thumb.cx, thumb.cy, CellKind());
    m_measure.SetFont(m_labelFont);
    g.lineHeight = m_measure.GetCharHeight();
    // The first column is the first one shown, not column 0. With the order 2, 0, 1, a width of
    // 200 for column 2 and a row scrolled to left -30, its right edge lies at 170.
    const std::vector<int> order = Header()->GetOrder();
    g.firstColumnRight = order.empty() ? r.right : r.left + Header()->GetColumnWidth(order.front());
    return g;
}

RECT CAdvancedFileListCtrl::LabelZoneOfRow(int row) {
    if (!Model().IsValidRow(row) || Model().Row(row).type != 1) return {};
    return AdvancedFileList::LabelZone(LabelGeometryOfRow(row));
}

// Click-to-rename takes three steps: the press notes the row, the release starts the timer, and
// the timer opens the editor. The base handles the press only after this method returns, so
// IsRowSelected below still tells the state before it; that is what separates a first click, which
// selects, from a second one, which renames.
void CAdvancedFileListCtrl::OnLeftDown(wxMouseEvent& event) {
    // A second press within the wait is a double click's, not a rename.
    m_renameTimer.Stop();
    m_labelClickRow = -1;
    // The event is not skipped here, so this press only ends the edit and does not also select or
    // start a drag.
    if (m_editor) {
        // Clicking away from the editor ends it through the focus it loses.
        SetFocus();
        return;
    }
    event.Skip();
    if (!m_controller || !m_controller->GetClickToRename()) return;
    POINT pt{event.GetX(), event.GetY()};
    int row = -1, type = 0, part = 0;
    HitTest(pt, &row, &type, &part, false);
    // Only a name that was already selected before this press renames.
    if (row >= 0 && type == 1 && part == kLabelPart && Model().IsRowSelected(row) && Model().GetSelectedCount() == 1)
        m_labelClickRow = row;
}

void CAdvancedFileListCtrl::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (m_labelClickRow < 0) return;
    POINT pt{event.GetX(), event.GetY()};
    int row = -1, type = 0, part = 0;
    HitTest(pt, &row, &type, &part, false);
    // The release must fall on the same name as the press. If the pointer has moved to another row
    // or off the label, as after a drag, the rename is given up.
    if (row != m_labelClickRow || part != kLabelPart) {
        m_labelClickRow = -1;
        return;
    }
    m_renameTimer.StartOnce(AdvancedFileList::ClickToRenameDelayMs(Model().GetViewMode()));
}

// Drops a rename that still waits, and cancels an open edit without saving. The release that
// follows finds m_labelClickRow at -1 and starts no timer.
void CAdvancedFileListCtrl::OnDoubleClick(wxMouseEvent& event) {
    event.Skip();
    m_renameTimer.Stop();
    m_labelClickRow = -1;
    EndLabelEdit(true);
}

bool CAdvancedFileListCtrl::HasFocusedEditor() { return m_editor && wxWindow::FindFocus() == m_editor; }

bool CAdvancedFileListCtrl::BeginLabelEdit(int row) {
    int group = 0, position = 0;
    // All conditions are checked again here, since the timer or a posted call may come after the
    // selection, the rows or the partners have changed. The owner has the last word on whether the
    // item can be renamed.
    if (m_editor || m_shutdown || !m_owner || !GetItemAtRow(row, &group, &position) || !Model().IsRowSelected(row) ||
        !m_owner->CanRenameInPlace(group, position))
        return false;
    // Scrolling comes before measuring: the editor is placed in client coordinates, and scrolling
    // afterwards would move the name away from under it.
    Model().EnsureRowVisible(row, false);
    const AdvancedFileList::LabelGeometry g = LabelGeometryOfRow(row);
    const RECT r = AdvancedFileList::LabelEditorRect(g);
    auto* editor = new CLabelEdit;
    editor->SetMultiLine(AdvancedFileList::IsMultiLineLabelEdit(g.layoutKind));
    // A name holds at most NAME_MAX bytes; the rename checks the whole path.
    editor->SetByteLimit(NAME_MAX);
    // An editor whose window was never made is deleted directly. Once created, it belongs to the
    // window system and is removed with Destroy in OnLabelEditEnded.
    if (!editor->Create(this, kLabelEditId, Wx(r))) {
        delete editor;
        return false;
    }
    m_editor = editor;
    // The wxEVT_SIZE handler compares against this size, so a relayout at an unchanged size leaves
    // the edit open.
    m_editListSize = GetSize();
    m_editCancelled = m_editByEnter = false;
    editor->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Seen before the editor's own handling ends the edit.
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE) m_editCancelled = true;
        else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) m_editByEnter = true;
        event.Skip();
    });
    editor->SetTextAndSelect(wxString(ItemName(group, position)));
    // The row is stored in the editor and read back when the edit ends. The unchanged mark is set
    // after the text is filled in, so that the filling itself does not count as typing.
    editor->SetItem(row);
    editor->SetUnchanged(true);
    editor->SetFocus();
    // The entry's focus-in may place the caret after the selection was set: the whole name is
    // selected again once that is over, so that typing replaces it.
    editor->CallAfter([editor] {
        if (!editor->HasEnded()) editor->SelectAll();
    });
    return true;
}

// With false the typed name is committed, unless Escape was pressed earlier: the cancel mark is
// only ever set here, and BeginLabelEdit alone resets it.
void CAdvancedFileListCtrl::EndLabelEdit(bool cancel) {
    if (!m_editor) return;
    if (cancel) m_editCancelled = true;
    m_editor->EndEdit();  // reports through OnLabelEditEnded
    // Still holding an editor means EndEdit brought no report in time, so the end is handled
    // directly. A report that comes later no longer matches m_editor and is ignored.
    if (m_editor) OnLabelEditEnded();
}

void CAdvancedFileListCtrl::OnLabelEditEnded() {
    // The pointer is cleared first, because hiding the editor or moving the focus can report the
    // end a second time; that call then finds null and returns. Text, row and marks are read
    // before the editor is hidden and given up.
    CLabelEdit* editor = std::exchange(m_editor, nullptr);
    if (!editor) return;
    const int row = editor->GetItem();
    const std::wstring typed = editor->GetText().ToStdWstring();
    const bool unchanged = editor->IsUnchanged(), byEnter = m_editByEnter;
    const bool cancelled = m_editCancelled;
    // The editor is still inside its own key or focus handler: it goes after them.
    editor->Hide();
    editor->CallAfter([editor] { editor->Destroy(); });
    if (cancelled || m_shutdown || !m_owner) return;
    int group = 0, position = 0;
    if (!GetItemAtRow(row, &group, &position)) return;
    // An unchanged name is not sent to the owner at all and counts as not renamed.
    const bool renamed = !unchanged && m_owner->RenameInPlace(group, position, typed);
    // Enter on a name that was not taken (unchanged, invalid, refused) leaves the user naming it.
    if (!renamed && byEnter) {
        // The editor opens again in a later turn, once the old one has left its key handler. An
        // equal row count is a quick test that the list was not rebuilt meanwhile; BeginLabelEdit
        // then checks the row itself.
        const int rows = Model().RowCount();
        CallAfter([this, row, rows] {
            if (!m_shutdown && Model().RowCount() == rows) BeginLabelEdit(row);
        });
    }
    // The list takes the focus back only when no window or the closing editor has it, so a user
    // who clicked into another control stays there.
    if (wxWindow::FindFocus() == nullptr || wxWindow::FindFocus() == editor) SetFocus();
}

void CAdvancedFileListCtrl::ReportVisibleRanges() {
    CGroupingListModel& m = Model();
    const int first = m.FirstVisibleRow(), last = m.LastVisibleRow();
    const std::span<const Item_Tag> rows = RowsOf(m);
    if (IsPictureStyle(Style()) && m_owner && !m_shutdown) {
        // Tells the owner how many cells fill one screen: 4 lines of 6 cells make 24. At least one
        // cell per line is assumed, in case the layout has not counted any yet. Only picture
        // styles report to the owner, while m_ranges is updated in all styles.
        const int cells = m.LinesForHeight(ListRect().height) * std::max(1, m.CellsPerLine());
        m_owner->SetVisibleRanges(VisibleGroupRanges(rows, m.IsGrouping(), first, last), cells);
    }
    m_ranges.Set(VisibleItemRanges(rows, m.IsGrouping(), first, last));
}

// ---------------------------------------------------------------- geometry

RECT CAdvancedFileListCtrl::GetThumbnailRect(int row) {
    RECT r{};
    if (!Model().GetRowRect(row, &r, true)) return r;
    return ThumbnailRect(r, PainterCell(), Style() == 5);
}

// The place of the picture within a cell, measured from the cell's own corner and so the same for
// every row. GetRowImageRect moves it to a row's place in the window.
RECT CAdvancedFileListCtrl::GetImageRect() {
    const SIZE thumb = ThumbSize();
    return m_painter.GetImageRect(thumb.cx, thumb.cy, Style() == 4 ? 1 : 0);
}

bool CAdvancedFileListCtrl::GetRowImageRect(int row, wxRect* image) {
    const int style = Style();
    RECT r{};
    if (!image || (style != 0 && style != 4) || !Model().IsValidRow(row) || Model().Row(row).type == 2 ||
        !Model().GetRowRect(row, &r, true))
        return false;
    // With a row at 200, 100 and a margin of 5, the painter's cell starts at 205, 105. A picture
    // rectangle of 5, 5 to 165, 125 inside it then becomes 210, 110 with a size of 160 x 120.
    const wxRect cell = wxRect(Wx(r)).Deflate(Model().GetCellMargin());
    const RECT picture = GetImageRect();
    *image = wxRect(cell.x + picture.left, cell.y + picture.top, picture.right - picture.left, picture.bottom - picture.top);
    return true;
}

namespace {
// The expand button of the group header painted in `rowRect`.
wxRect HeaderButtonRect(const wxRect& rowRect) {
    // Painting and pointer tracking both take the button from here, so the spot that lights up is
    // the one drawn. A row at 0, 40 of 600 x 30 shrinks to 5, 42 and 590 x 26, which puts the 20 x
    // 20 button at 10, 45.
    const wxRect rc = wxRect(rowRect).Deflate(5, 2);
    return wxRect(rc.x + 5, rc.y + (rc.height - 20) / 2, 20, 20);
}
}  // namespace

void CAdvancedFileListCtrl::TrackHotHeader(wxPoint point) {
    POINT pt{point.x, point.y};
    int row = -1, type = 0, part = 0;
    // Never while a drag or a band holds the pointer.
    if (!HasCapture() && !m_shutdown) CGroupingListCtrl::HitTest(pt, &row, &type, &part, true);
    RECT r{};
    // While the pointer is captured no hit test is made and the row stays -1, so a header that was
    // lit goes dark when a drag starts to move.
    if (!Model().IsValidRow(row) || Model().Row(row).type != 2 || !Model().GetRowRect(row, &r, true)) {
        SetHotHeaderRow(-1, false);
        return;
    }
    SetHotHeaderRow(row, HeaderButtonRect(Wx(r)).Contains(point));
}

void CAdvancedFileListCtrl::SetHotHeaderRow(int row, bool onButton) {
    // Runs for every pointer move, so it leaves early unless the row or the button state changed.
    // Otherwise the old and the new header are both repainted.
    if (row == m_hotHeaderRow && onButton == m_hotOnButton) return;
    const int previous = m_hotHeaderRow;
    m_hotHeaderRow = row;
    m_hotOnButton = onButton;
    for (int r : {previous, row}) {
        RECT rc;
        if (r >= 0 && Model().GetRowRect(r, &rc, true)) RefreshRect(Wx(rc), false);
    }
}

int CAdvancedFileListCtrl::HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin) {
    // The point is passed by reference and the base may change it, so the client position is kept
    // for the column test below, which works in client coordinates.
    const POINT client = pt;
    int hitRow = -1, hitType = 0, hitPart = 0;
    CGroupingListCtrl::HitTest(pt, &hitRow, &hitType, &hitPart, ignoreMargin);
    // The layouts with columns: an item row is hit in its first column only (unless whole rows
    // select), and the first pixels of that column are the divider zone, which hits nothing.
    const int kind = Model().GetViewMode();
    RECT r{};
    const std::vector<int>& order = Header()->GetOrder();
    if (hitRow >= 0 && hitType == 1 && (kind == 1 || kind == 4) && !order.empty() &&
        Model().GetRowRect(hitRow, &r, true)) {
        const int firstColumnRight = r.left + Header()->GetColumnWidth(order.front());
        const bool fullRow = m_controller && m_controller->GetFullRowSelect();
        // The column's edges move with the scrolled row: a row at left -50 with a first column 200
        // wide ends that column at 150, so x 180 misses unless whole rows select. A miss gives row
        // -1 with type and part 0; the divider zone gives -1 for all three, so callers can tell
        // them apart.
        const DetailsHit hit = AdvancedFileList::DetailsRowHit(client.x, r.left, firstColumnRight, fullRow);
        if (hit != DetailsHit::row) {
            hitRow = -1;
            hitType = hit == DetailsHit::divider ? -1 : 0;
            hitPart = hit == DetailsHit::divider ? -1 : 0;
        }
    }
    if (row) *row = hitRow;
    if (rowType) *rowType = hitType;
    if (part) *part = hitPart;
    return hitPart;
}
// Reports the label part only while click-to-rename is on; otherwise, and outside the name, the
// base decides. OnLeftDown and OnLeftUp rely on this part to recognise a press on a name.
int CAdvancedFileListCtrl::HitTestItemPart(POINT pt, int row) {
    // `pt` in content coordinates, as the rows' cells are; the zone is found in client ones.
    if (m_controller && m_controller->GetClickToRename() && Model().IsValidRow(row) && Model().Row(row).type == 1) {
        RECT client{};
        const Item_Tag& t = Model().Row(row);
        if (Model().GetRowRect(row, &client, true)) {
            const RECT zone = LabelZoneOfRow(row);
            // Moves the point by the distance between the row's content place and its client
            // place: for a row at content x 400 and client x 100, a point at 430 becomes 130.
            const POINT at{pt.x - t.left + client.left, pt.y - t.top + client.top};
            if (at.x >= zone.left && at.x < zone.right && at.y >= zone.top && at.y < zone.bottom) return kLabelPart;
        }
    }
    return CGroupingListCtrl::HitTestItemPart(pt, row);
}
int CAdvancedFileListCtrl::HitTestGroupPart(POINT pt, int row) { return CGroupingListCtrl::HitTestGroupPart(pt, row); }

// Besides returning the width it stores it in the row, so the row's labelWidth field changes with
// each call.
int CAdvancedFileListCtrl::GetLabelWidth(int row) {
    CGroupingListModel& m = Model();
    if (!m.IsValidRow(row)) return 0;
    Item_Tag& t = m.Row(row);
    wxDC& dc = m_measure;
    if (t.type != 2) {
        // The list style: the name; the model adds the small icon and its gap.
        int group = 0, position = 0;
        GetItemAtRow(row, &group, &position);
        dc.SetFont(m_listFontCopy);
        t.labelWidth = dc.GetTextExtent(ItemName(group, position)).x + 6;  // the icon column comes on top
        return t.labelWidth;
    }
    std::wstring caption;
    GetGroupText(t.group, caption);
    dc.SetFont(m_boldFont);
    // Measured in the two fonts DrawGroupHeader draws with, plus 54 pixels of fixed parts. A
    // caption of 120 and a count of 40 give 214; in a row that wide, DrawGroupHeader finds exactly
    // 160 pixels of room, so nothing is cut. Changing an inset in one place means changing it in
    // the other.
    int width = dc.GetTextExtent(caption).x;
    dc.SetFont(m_listFontCopy);
    width += dc.GetTextExtent(L" " + GroupCountText(t.itemCount, t.selectedCount)).x;
    // The rounded header's insets, the button and the line before the caption.
    t.labelWidth = width + 5 + 5 + 20 + 13 + 6 + 5;
    return t.labelWidth;
}

bool CAdvancedFileListCtrl::GetGroupText(int groupKey, std::wstring& text) {
    return m_owner && m_owner->GetGroupName(groupKey, text);
}

// ---------------------------------------------------------------- painting

void CAdvancedFileListCtrl::OnPaint(wxPaintEvent&) {
    ++m_paintCount;
    wxPaintDC paint(this);
    // Valid only while Render runs: DrawIconRow uses it to see whether a name is cut by the region
    // being painted, and takes an empty box as no limit.
    m_clipBox = GetUpdateRegion().GetBox();
    Render(paint);
    m_clipBox = wxRect();
    // Comes after Render, since the check reads the picture sizes that drawing has just stored.
    if (s_watchScreens || test_events::Enabled()) NoteWholeScreen();
    if (test_events::Enabled()) NoteInsertionMark();
}

// The paint that first shows the insertion mark in a new place (or takes it away) is told to the
// test event log: what a drag inside the list shows the user.
void CAdvancedFileListCtrl::NoteInsertionMark() {
    bool after = false;
    const int row = GetInsertionMarkRow(&after);
    if (row == m_notedMark && after == m_notedMarkAfter) return;
    m_notedMark = row;
    m_notedMarkAfter = after;
    std::wstring name;
    int group = 0, position = 0;
    if (row >= 0 && GetItemAtRow(row, &group, &position)) name = ItemName(group, position);
    test_events::Event("insertion mark painted").Add("row", row).Add("after", after).Add("item", win::WideToUtf8(name));
}

void CAdvancedFileListCtrl::NoteWholeScreen() {
    const CGroupingListModel& m = Model();
    if (!m_controller || !IsPictureStyle(Style())) return;
    std::vector<int32_t> screen;
    std::vector<int64_t> decoded;
    std::wstring first, last;
    test_events::List pictures;
    for (int row = std::max(0, m.FirstVisibleRow()); row <= m.LastVisibleRow() && row < m.RowCount(); ++row) {
        int group = 0, position = 0;
        if (!IsRowVisible(row) || !GetItemAtRow(row, &group, &position)) continue;
        const int32_t id = ItemId(group, position);
        const auto shown = m_shownThumbnails.find(id);
        // A picture not painted yet: the screen is not whole.
        const bool image = m_controller->IsGroupItemImage(group, position);
        // Only items that are images hold the report back; folders and other files count as
        // painted at once. A later paint tries again.
        if (image && shown == m_shownThumbnails.end()) return;
        screen.push_back(id);
        last = ItemName(group, position);
        if (first.empty()) first = last;
        // Packs both sides of the picture into one number, the width in the upper 32 bits and the
        // height in the lower, so one comparison notices a picture made again at another size. The
        // cast to unsigned keeps the height from spilling into the upper half.
        if (image) decoded.push_back(int64_t(shown->second.cx) << 32 | uint32_t(shown->second.cy));
        if (image) {
            // Where the picture's cell stands on the screen, for a test's click.
            RECT r{};
            m.GetRowRect(row, &r, true);
            const wxPoint centre = ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            pictures.Next().Add("name", win::WideToUtf8(last)).Add("x", centre.x).Add("y", centre.y)
                .Add("width", int(shown->second.cx)).Add("height", int(shown->second.cy));
        }
    }
    const SIZE cell = ThumbSize();
    // Once per screen: the same items at another size, or with a picture made again, are another
    // screen.
    if (screen.empty() || (screen == m_wholeScreen && decoded == m_wholeScreenPictures &&
                           cell.cx == m_wholeScreenCell.cx && cell.cy == m_wholeScreenCell.cy))
        return;
    m_wholeScreen = std::move(screen);
    m_wholeScreenPictures = std::move(decoded);
    m_wholeScreenCell = cell;
    ++m_wholeScreens;
    // The window's title tells a dialog's list (the import's) from the frame's.
    const wxTopLevelWindow* window = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    test_events::Event("first screen painted")
        .Add("window", window ? win::WideToUtf8(window->GetTitle().ToStdWstring()) : std::string())
        .Add("cells", int(m_wholeScreen.size()))
        .Add("first", win::WideToUtf8(first))
        .Add("last", win::WideToUtf8(last))
        .Add("thumbWidth", int(cell.cx))
        .Add("thumbHeight", int(cell.cy))
        .Add("pictures", pictures);
}

void CAdvancedFileListCtrl::DrawBackground(wxDC& dc) {
    if (Model().RowCount() == 0) {
        DrawEmptyList(dc);
        return;
    }
    // DrawEmptyList sets this flag. It is cleared before the band is invalidated, so the paint
    // that follows does not ask for another one.
    if (m_paintedEmpty) {
        // The message's band below the header goes with the first paint that has rows.
        m_paintedEmpty = false;
        const int top = Model().ListTop();
        RefreshRect(wxRect(0, top + 10, wxWindow::GetClientSize().x, 20), true);
    }
    if (Model().GetViewMode() == 1 && m_controller && m_controller->GetShowGrid()) DrawGrid(dc);
}

void CAdvancedFileListCtrl::DrawGrid(wxDC& dc) {
    DrawDetailsGrid(dc, Model(), *Header(), wxWindow::GetClientSize(), Entry(20));
}

std::wstring CAdvancedFileListCtrl::ListMessage() {
    const int id = m_listMessage[0], argument = m_listMessage[1];
    std::wstring category;
    // Only message 212 looks up a category, and an argument of -1 means there is none to look up.
    // When no name is found, the text builder gets null and not an empty string, so it can tell
    // the cases apart.
    const bool found = id == 212 && argument != -1 && m_owner && m_owner->GetCategoryName(argument, category);
    return ListMessageText(id, argument, found ? &category : nullptr);
}

void CAdvancedFileListCtrl::DrawEmptyList(wxDC& dc) {
    m_paintedEmpty = true;
    const COLORREF back = m_controller ? m_controller->GetThumbnailBackColor() : BackColor();
    const COLORREF text = m_controller ? m_controller->GetLabelTextColor() : TextColor();
    PaintListMessage(dc, wxWindow::GetClientSize(), Model().IsHeaderShown() ? CHeaderWnd::kHeight : 0, ListMessage(),
                     m_listMessage[2] != 0, back, text);
}

UINT CAdvancedFileListCtrl::ItemDrawFlags(int row, int group, int position) {
    UINT flags = 0;
    const CGroupingListModel& m = Model();
    if (m.IsRowSelected(row)) flags |= kThumbSelected;
    if (IsRowDropHighlighted(row)) flags |= kThumbDropTarget;
    if (m.IsRowFocused(row)) flags |= kThumbFocused;
    if (HasFocus()) flags |= kThumbListFocus;
    if (m_controller && m_controller->IsGroupItemFolder(group, position)) flags |= kThumbFolder;
    return flags;
}

// A drop target is coloured like a selected row. DrawListRow and DrawIconRow pass -1 as the
// column, since they ask for one colour pair for the whole row.
void CAdvancedFileListCtrl::CellColors(int row, int column, bool thumbsPlus, COLORREF* back, COLORREF* text) {
    ListCellColors(m_controller, m_controller ? m_controller->GetThumbnailBackColor() : BackColor(),
                   m_controller ? m_controller->GetLabelTextColor() : TextColor(),
                   Model().IsRowSelected(row) || IsRowDropHighlighted(row), HasFocus(), column, thumbsPlus, back, text);
}

// Group headers look the same in every view mode, so they are handled before the switch. Modes 1
// and 4 share one routine, and any mode not listed is drawn as thumbnails.
void CAdvancedFileListCtrl::DrawRow(wxDC& dc, const wxRect& rect, int row) {
    const CGroupingListModel& m = Model();
    if (!m.IsValidRow(row)) return;
    if (m.Row(row).type == 2) {
        DrawGroupHeader(dc, rect, row);
        return;
    }
    int group = 0, position = 0;
    if (!GetItemAtRow(row, &group, &position)) return;
    dc.SetFont(m_listFontCopy);
    switch (m.GetViewMode()) {
    case 1:
    case 4:
        DrawDetailRow(dc, rect, row, group, position);
        break;
    case 2:
        DrawListRow(dc, rect, row, group, position);
        break;
    case 3:
        DrawIconRow(dc, rect, row, group, position);
        break;
    default:
        DrawThumbnailRow(dc, rect, row, group, position);
        break;
    }
}

void CAdvancedFileListCtrl::DrawThumbnailRow(wxDC& dc, const wxRect& rect, int row, int group, int position) {
    const SIZE thumb = ThumbSize();
    const int margin = Model().GetCellMargin();
    const RECT cell = Rect(wxRect(rect).Deflate(margin));
    const DirEntryRefCountPtr item = m_controller ? m_controller->GetGroupItem(group, position) : DirEntryRefCountPtr();
    // A shortcut gets image 0 of the overlay list; -1 means no overlay.
    const int overlay = item && item->IsShortcut() ? 0 : -1;
    const int32_t id = ItemId(group, position);
    m_painter.SetCacheItem(id);
    const uint64_t pictures = m_painter.PicturesDrawn();
    m_painter.Draw(dc, Style() == 4 ? 1 : 0, group, position, thumb.cx, thumb.cy, cell, ItemDrawFlags(row, group, position),
                   overlay, ItemName(group, position));
    m_painter.SetCacheItem(-1);
    if (m_painter.PicturesDrawn() != pictures)
        m_shownThumbnails[id] = m_painter.LastPictureSize();
    else
        m_shownThumbnails.erase(id);
}

void CAdvancedFileListCtrl::DrawDetailRow(wxDC& dc, const wxRect& rect, int row, int group, int position) {
    const bool thumbsPlus = Model().GetViewMode() == 4;
    const SIZE thumb = ThumbSize();
    const SIZE cell = PainterCell();
    const DetailsRow details{group, position, thumbsPlus, !thumbsPlus && m_controller && m_controller->GetShowGrid(),
                             Model().IsRowFocused(row)};
    // The second callback draws what stands before the text and returns the x just after it: the
    // picture cell's width further with thumbnails, 18 further with the small icon (16 and a gap
    // of 2), or the unchanged x without an item source. The 18 pixels are kept even if the icon is
    // not valid, so the names stay aligned.
    DrawDetailsRow(
        dc, rect, *Header(), m_controller, details, m_controller ? m_controller->GetThumbnailBackColor() : BackColor(),
        m_controller ? m_controller->GetLabelTextColor() : TextColor(),
        [&](int column, COLORREF* back, COLORREF* text) { CellColors(row, column, thumbsPlus, back, text); },
        [&](wxDC& cellDC, const wxRect& content, COLORREF back) {
            if (thumbsPlus) {
                m_painter.SetCacheItem(ItemId(group, position));
                m_painter.DrawDetailsCell(cellDC, group, position, thumb.cx, thumb.cy, content.x, content.y,
                                          content.x + cell.cx, content.GetBottom() + 1, ItemDrawFlags(row, group, position),
                                          -1, back);
                m_painter.SetCacheItem(-1);
                return content.x + int(cell.cx);
            }
            if (!m_items) return content.x;
            const wxBitmap& icon = SystemIconBitmap(m_items->GetItemIcon(group, position, 0));
            if (icon.IsOk()) cellDC.DrawBitmap(icon, content.x, content.y + (content.height - kSmallIcon) / 2, true);
            return content.x + 18;
        });
}

void CAdvancedFileListCtrl::DrawListRow(wxDC& dc, const wxRect& rect, int row, int group, int position) {
    COLORREF back, text;
    CellColors(row, -1, false, &back, &text);
    const wxBitmap icon = m_items ? SystemIconBitmap(m_items->GetItemIcon(group, position, 0)) : wxBitmap();
    DrawListStyleRow(dc, rect, icon, ItemName(group, position), back, text, Model().IsRowFocused(row));
}

void CAdvancedFileListCtrl::DrawIconRow(wxDC& dc, const wxRect& rect, int row, int group, int position) {
    const bool selected = Model().IsRowSelected(row);
    COLORREF back, text;
    CellColors(row, -1, false, &back, &text);
    if (!selected) back = TintLabelColor(m_controller ? m_controller->GetHighlightStyle() : 0,
                                         m_controller ? m_controller->GetThumbnailBackColor() : BackColor(), 0,
                                         Entry(18), Entry(17));
    const wxBitmap icon = m_items ? SystemIconBitmap(m_items->GetItemIcon(group, position, 1)) : wxBitmap();
    const wxRect label = DrawIconStyleCell(dc, rect, icon, ItemName(group, position), selected, HasFocus(),
                                           Model().IsRowFocused(row), back, text, BackColor());
    if (label.IsEmpty()) return;
    const wxRect client(wxPoint(0, 0), wxWindow::GetClientSize());
    const bool inClient = client.Contains(label);
    const bool inClip = m_clipBox.IsEmpty() || m_clipBox.Contains(label);
    // A name the paint's clip box cuts asks for one full repaint; one the client area cuts is
    // drawn clipped, since no repaint would show more of it.
    if (inClient && !inClip && !m_fullRepaintAsked) {
        // While the flag is set no further refresh is asked for, and a name lying whole inside the
        // clip box clears it. In the full repaint the clip box covers the client area, so names
        // within it count as whole and the asking stops. The refresh is posted so that it starts
        // after this paint has ended.
        m_fullRepaintAsked = true;
        ++m_repaintRequests;
        CallAfter([this] {
            if (!m_shutdown) Refresh(false);
        });
    }
    if (inClip) m_fullRepaintAsked = false;
}

void CAdvancedFileListCtrl::DrawGroupHeader(wxDC& dc, const wxRect& rowRect, int row) {
    const Item_Tag& t = Model().Row(row);
    const wxRect rc = wxRect(rowRect).Deflate(5, 2);
    if (rc.width <= 0 || rc.height <= 0) return;
    const COLORREF textColor = Entry(84);
    // The hot header, or its button alone, is tinted towards its text colour: darker in the light
    // scheme, lighter in the dark one. Opaque colours only: the list's buffer keeps no alpha.
    const bool hot = row == m_hotHeaderRow;
    const auto tint = [&](COLORREF c) { return hot ? BlendColors(c, textColor, 0.85) : c; };
    // With the pointer on the button, the header keeps its plain colours and only the button is
    // tinted further down; elsewhere on the header the whole gradient is tinted.
    const COLORREF top = hot && !m_hotOnButton ? tint(Entry(82)) : Entry(82);
    const COLORREF bottom = hot && !m_hotOnButton ? tint(Entry(83)) : Entry(83);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Wx(top)));
    dc.DrawRoundedRectangle(rc, 6);
    // The gradient inside, line by line, cut at the rounded corners.
    const wxRect inner = wxRect(rc).Deflate(1, 2);
    const int radius = 5;
    for (int y = 0; y < inner.height; ++y) {
        const double f = inner.height > 1 ? double(y) / (inner.height - 1) : 0;
        const wxColour c(BYTE(GetRValue(top) + (GetRValue(bottom) - GetRValue(top)) * f),
                         BYTE(GetGValue(top) + (GetGValue(bottom) - GetGValue(top)) * f),
                         BYTE(GetBValue(top) + (GetBValue(bottom) - GetBValue(top)) * f));
        int inset = 0;
        const int fromEdge = std::min(y, inner.height - 1 - y);
        if (fromEdge < radius) {
            const double dy = radius - fromEdge - 0.5;
            inset = int(radius - std::sqrt(std::max(0.0, double(radius * radius) - dy * dy)) + 0.5);
        }
        dc.SetPen(wxPen(c));
        // wxDC::DrawLine leaves out its end point, so the right end is one past the last pixel.
        dc.DrawLine(inner.x + inset, inner.y + y, inner.GetRight() + 1 - inset, inner.y + y);
    }
    // The expand button: a double chevron, up when open.
    const wxRect button = HeaderButtonRect(rowRect);
    if (hot && m_hotOnButton) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Wx(tint(BlendColors(top, bottom, 0.5)))));
        dc.DrawRectangle(button);
    }
    dc.SetPen(wxPen(Wx(textColor), 3));
    const int cx = button.x + 10;
    for (int k = 0; k < 2; ++k) {
        const int y = button.y + 6 + k * 6;
        if (t.expanded) {
            dc.DrawLine(cx - 4, y + 4, cx, y);
            dc.DrawLine(cx, y, cx + 4, y + 4);
        } else {
            dc.DrawLine(cx - 4, y, cx, y + 4);
            dc.DrawLine(cx, y + 4, cx + 4, y);
        }
    }
    // A 2-pixel 3D line between the button and the caption.
    const int lineX = button.GetRight() + 5;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawLine(lineX, rc.y + 3, lineX, rc.GetBottom() - 2);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
    dc.DrawLine(lineX + 1, rc.y + 3, lineX + 1, rc.GetBottom() - 2);
    // Caption in bold, the count after it in the list font.
    std::wstring caption;
    GetGroupText(t.group, caption);
    const std::wstring count = L" " + GroupCountText(t.itemCount, t.selectedCount);
    const int textX = lineX + 8;
    const int room = rc.GetRight() - 6 - textX;
    dc.SetFont(m_listFontCopy);
    const int countWidth = dc.GetTextExtent(count).x;
    dc.SetFont(m_boldFont);
    wxString shownCaption = caption;
    // Only the caption is shortened; the count keeps its full width. With 160 pixels of room, a
    // count of 40 and a caption of 150, the caption is cut to 120. The clipper below covers the
    // case where the count alone is too wide.
    if (dc.GetTextExtent(shownCaption).x + countWidth > room) shownCaption = FitCaption(dc, caption, room - countWidth);
    const wxSize captionSize = dc.GetTextExtent(shownCaption);
    dc.SetTextForeground(Wx(textColor));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int textY = rc.y + (rc.height - captionSize.y) / 2;
    {
        wxDCClipper clip(dc, wxRect(textX, rc.y, std::max(0, room), rc.height));
        dc.DrawText(shownCaption, textX, textY);
        dc.SetFont(m_listFontCopy);
        const int countY = rc.y + (rc.height - dc.GetCharHeight()) / 2;
        dc.DrawText(count, textX + captionSize.x, countY);
    }
    if (Model().IsRowFocused(row))
        DrawDottedFrame(dc, wxRect(textX - 2, textY - 1, captionSize.x + 4, captionSize.y + 2), Wx(textColor), true,
                        wxColour());
}

// ---------------------------------------------------------------- column header

void CAdvancedFileListCtrl::InsertColumns() {
    CHeaderWnd* header = Header();
    FillHeaderColumns(*header, m_controller);
    if (!m_controller) return;
    const wxSize size = wxWindow::GetClientSize();
    // The header is at least as wide as the window and grows with its columns: in a window of 800,
    // columns of 500 together give 800 and columns of 1200 give 1200. The list is then scrolled
    // back to the left edge, since the old position belonged to other columns.
    header->SetSize(0, 0, std::max(size.x, header->TotalWidth()), CHeaderWnd::kHeight);
    Model().OnHScroll(GL_THUMBTRACK, 0);
    UpdateColumns(false);
    ApplyColumnWidths();
}

// With true the columns are made anew, and InsertColumns calls back with false to set the sort
// mark. A custom sort order, or a sort column the header does not have, leaves both marks at -1,
// so no column shows an arrow.
void CAdvancedFileListCtrl::UpdateColumns(bool recreate) {
    if (recreate) {
        InsertColumns();
        return;
    }
    m_sortColumn = -1;
    m_sortImage = -1;
    int column = -1;
    if (m_controller && !(m_owner && m_owner->IsCustomSortOrder()) && m_controller->GetSortColumn(&column) &&
        column >= 0 && column < Header()->GetColumnCount()) {
        m_sortColumn = column;
        m_sortImage = m_controller->GetSortReverse() ? 1 : 0;
        const int style = Style();
        if (style == 1 || style == 5) Header()->SetColumnWidth(column, m_controller->GetColumnWidth(column));
    }
    Header()->Refresh();
}

void CAdvancedFileListCtrl::DeleteColumns() {
    // Columns are removed from the last one down, so the numbers of those still to go do not
    // shift.
    CHeaderWnd* header = Header();
    while (header->GetColumnCount() > 0) header->DeleteColumn(header->GetColumnCount() - 1);
    ApplyColumnWidths();
}

void CAdvancedFileListCtrl::SetColumnOrder(int count, const int* order) {
    // An order that does not cover exactly the present columns is ignored. With three columns, 2,
    // 0, 1 shows column 2 first.
    if (!order || count != Header()->GetColumnCount()) return;
    Header()->SetOrder(std::vector<int>(order, order + count));
    ApplyColumnWidths();
}

void CAdvancedFileListCtrl::SaveColumnOrder() {
    const std::vector<int>& order = Header()->GetOrder();
    // The controller gets a bare pointer without a length and has to read as many entries as it
    // has columns, so an order of any other length must not be handed over.
    if (m_controller && !order.empty() && int(order.size()) == m_controller->GetColumnCount())
        m_controller->SetColumnOrder(order.data());
}

// Asks for the text of every item row, so the time grows with the list. Only the header's width is
// set; callers run ApplyColumnWidths afterwards, once even for many columns. Layouts other than 1
// and 4 are left alone.
void CAdvancedFileListCtrl::AutoFitColumn(int column) {
    const int mode = Model().GetViewMode();
    if ((mode != 1 && mode != 4) || column < 0 || column >= Header()->GetColumnCount()) return;
    wxMemoryDC dc;
    dc.SetFont(GetFont());
    int width = dc.GetTextExtent(Header()->GetColumnText(column)).x + (column == m_sortColumn ? 30 : 0);
    dc.SetFont(m_listFontCopy);
    const SIZE cell = PainterCell();
    CGroupingListModel& m = Model();
    for (int row = 0; row < m.RowCount(); ++row) {
        int group = 0, position = 0;
        if (!GetItemAtRow(row, &group, &position)) continue;
        std::wstring text;
        if (m_controller) m_controller->GetGroupColumnText(group, position, column, text);
        int w = dc.GetTextExtent(text).x;
        // Column 0 also holds the icon or the picture. In layout 1 a text of 100 pixels needs 100
        // + 38 for the icon and its gaps + 20 of padding, 158 in all. A sorted heading adds 30 for
        // its arrow, and the widest of heading and cells wins.
        if (column == 0) w += mode == 4 ? cell.cx : kSmallIcon + 4 + 18;
        width = std::max(width, w + 20);
    }
    Header()->SetColumnWidth(column, width);
}

void CAdvancedFileListCtrl::GetTocCountFormats(std::wstring& plural, std::wstring& singular) {
    plural = LoadResourceString(nullptr, kTocCountPluralText);
    singular = LoadResourceString(nullptr, kTocCountSingularText);
}

std::wstring CAdvancedFileListCtrl::GetTocEmptyText() { return LoadResourceString(nullptr, kTocEmptyText); }

// The fitted width is also given to the controller, because ApplyStyle and UpdateColumns read
// widths back from there and would otherwise restore the old one.
void CAdvancedFileListCtrl::HeaderDividerDoubleClicked(int column) {
    AutoFitColumn(column);
    ApplyColumnWidths();
    if (m_controller && column >= 0 && column < Header()->GetColumnCount())
        m_controller->SetColumnWidth(column, Header()->GetColumnWidth(column));
}

void CAdvancedFileListCtrl::AutoFitColumns() {
    wxBusyCursor wait;
    for (int c = 0; c < Header()->GetColumnCount(); ++c) AutoFitColumn(c);
    ApplyColumnWidths();
}

bool CAdvancedFileListCtrl::DrawHeaderItem(wxDC& dc, const wxRect& rect, int column, bool, bool pressed) {
    // Only the sorted column passes its image on, 1 for reverse order and 0 otherwise; the others
    // pass -1 for none.
    const bool sorted = column == m_sortColumn && m_sortImage >= 0;
    DrawListHeaderItem(dc, rect, Header()->GetColumnText(column), m_controller ? m_controller->GetColumnAlignment(column) : 0,
                       sorted ? m_sortImage : -1, pressed, GetFont());
    return true;
}

void CAdvancedFileListCtrl::DrawHeaderRest(wxDC& dc, const wxRect& rect) { DrawListHeaderRest(dc, rect); }

// ---------------------------------------------------------------- messages and busy bar

void CAdvancedFileListCtrl::StoreListMessage(int stringID, int argument, int iconFlag) {
    m_listMessage[0] = stringID;
    m_listMessage[1] = argument;
    m_listMessage[2] = iconFlag;
}

bool CAdvancedFileListCtrl::GetEmptyListText(int kind, int argument, std::wstring& text) {
    std::wstring category;
    // Only kind 10 needs the category's name, so the owner is asked for no other kind. An empty
    // result is reported as false.
    if (kind == 10 && m_owner) m_owner->GetCategoryName(argument, category);
    text = EmptyListText(kind, category);
    return !text.empty();
}

void CAdvancedFileListCtrl::ShowBusy(bool show) { m_busy.Show(show); }

bool CAdvancedFileListCtrl::IsBusyShown() { return m_busy.IsShown(); }
