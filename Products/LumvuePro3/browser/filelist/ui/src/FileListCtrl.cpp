/*
 * Shows the items of a file list controller in a grid or a film strip, and turns mouse and key
 * input into selection, focus, renaming and controller calls. The controller holds the items and
 * options; the grouping list's model holds rows, focus, selection and scrolling, and row numbers
 * double as the controller's item indexes. Input goes to the handlers bound in the constructor
 * first, and what they decline is skipped on to the grouping list. Painting asks the controller
 * for the style, then draws through the shared painter and its bitmap cache. Changes of style or
 * item count rebuild the rows, and FollowChange reports new focus or selection once.
 */
#include "FileListUI/FileListCtrl.h"

#include <algorithm>
#include <set>
#include <vector>
#include <utility>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/dialog.h>

#include "FileList/AdvancedFileListLayout.h"
#include "FileList/FileListViewInput.h"
#include "BrowserNavigationUI/ListViewEdit.h"
#include "DataUI/ValidateFileName.h"
#include "FileListUI/FileListControllerBase.h"
#include "FileListUI/ListMessage.h"
#include "FileListUI/ListRows.h"
#include "Chrome/UiColorScheme.h"
#include "Foundation/BitmapHelpers.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

namespace {

// Converts position and size to edges, with right and bottom just outside the area: x 10, y 20,
// width 100, height 50 give {10, 20, 110, 70}.
RECT Rect(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Film-strip rows are layout kind 5 of the grouping list; the other lists use the grid.
constexpr int kGridMode = 0, kStripMode = 5;

}  // namespace

// The controller may be null: the gamma is then 1.0, the list's own colors stay, and the methods
// that need a controller return early. The busy display gets a function rather than a number, so
// that the header height can be asked for again after the style has shown or hidden the header.
CFileListCtrl::CFileListCtrl(wxWindow* parent, wxWindowID id, CFileListControllerBase* controller, bool filmstrip)
    : CGroupingFileListView<IFileListView>(parent, id),
      m_controller(controller),
      m_filmstrip(filmstrip),
      m_busy(this, [this] { return Model().IsHeaderShown() ? CHeaderWnd::kHeight : 0; }) {
    SetViewMode(filmstrip ? kStripMode : kGridMode);
    SetDrawnOffscreen(filmstrip);
    Model().SetSpacing(0);
    Model().m_bAnimate = false;
    // The lines under and beside the pictures are one point smaller than the names.
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont lines = font;
    lines.SetPointSize(std::max(1, font.GetPointSize() - 1));
    LoadListOverlayImages(m_overlayImages);
    m_painter.Init(controller, MakeThumbFontRecord(lines), MakeThumbFontRecord(font),
                   controller ? controller->GetDisplayGamma() : 1.0, &m_overlayImages);
    // The painter works on this control's cache, so the control has to clear it whenever rows or
    // cell sizes change; UpdateItemCount and UpdateCellSize do so.
    m_painter.SetBitmapCache(&m_bitmaps);
    if (controller) SetColors(controller->GetThumbnailBackColor(), controller->GetLabelTextColor(), BackColor(), HighlightColor());

    // The hooks run before the grouping list's own handling, which they may keep from running.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        // Remembered for the release below. A press that was not taken is skipped, and the
        // grouping list then sees both press and release.
        m_pressTaken = OnLeftDown(e);
        if (!m_pressTaken) e.Skip();
    });
    // A press the hooks took is released here too: the grouping list never saw it go down.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        // The exchange resets the flag as it reads it, so one taken press holds back one release
        // and no later one.
        if (!std::exchange(m_pressTaken, false)) e.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        if (!OnLeftDoubleClick(e)) e.Skip();
    });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
        if (!OnRightDown(e)) e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // The controller hears of every key first.
        if (m_controller) m_controller->OnKeyDown(e.GetKeyCode(), e.GetModifiers());
        // The order matters: the hook may take Enter before it activates, and navigation comes
        // last. A key nobody takes must be skipped, or no character event follows and type-ahead
        // never hears of it.
        if (OnKeyDown(e)) return;
        if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
            if (m_controller) m_controller->OnActivate();
            return;
        }
        if (!NavigateByKey(e.GetKeyCode(), e.ShiftDown(), e.ControlDown())) e.Skip();
    });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
        // Hot tracking lasts only while Ctrl is held, so releasing the key ends it even if the
        // pointer stays still.
        if (e.GetKeyCode() == WXK_CONTROL) LeavePointer();
        e.Skip();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        TrackPointer(e.GetPosition(), e.ControlDown());
        e.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        LeavePointer();
        e.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        // Ctrl zooms (a turn away from the user makes the thumbnails larger); the list scrolls too.
        if (e.ControlDown() && m_controller && e.GetWheelRotation() != 0) m_controller->OnMouseWheel(e.GetWheelRotation() > 0);
        e.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowPendingInfoTip(); }, kInfoTipTimer);
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
        const wxChar c = e.GetUnicodeKey();
        // TypeAhead stands last in the chain, so it runs only for a character that passed the
        // other tests. Space, control characters, Ctrl combinations and typing in a
        // single-selection list go on to the grouping list.
        if (m_single || c == WXK_NONE || c == ' ' || c < 32 || e.ControlDown() || !TypeAhead(wchar_t(c))) e.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_typed.clear(); }, kTypeAheadTimer);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EditLabel(GetFocusedItem()); }, kReopenEditTimer);
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
        e.Skip();
        // Deferred until the current event is done, so FollowChange reads the model after the
        // change and not in the middle of it. Several notices for one change do no harm, as
        // FollowChange reports only a difference from the last state.
        if (e.Message() == WM_GL_SELCHANGED || e.Message() == WM_GL_FOCUSCHANGING) CallAfter([this] { FollowChange(); });
        // Now, while the button is down: the toolkit's drag starts from the pointer's event.
        if (e.Message() == WM_GL_BEGINDRAG && m_controller) m_controller->OnBeginDrag();
    });
}

CFileListCtrl::~CFileListCtrl() = default;

// Rebuilds the rows from the controller's count; a missing controller or a negative count gives an
// empty list. The focus is set only if it lies within the new count: with 10 items, 9 is accepted
// while 10 and -1 are passed over. The selection is not restored here; ApplyViewStyle does that
// itself.
void CFileListCtrl::UpdateItemCount(int focus) {
    const int count = m_controller ? m_controller->GetItemCount(1) : 0;
    std::vector<Item_Tag> rows(size_t(std::max(0, count)));
    // Each row's index equals its position. The rest of the class relies on this when it hands row
    // numbers to the controller as item indexes.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].index = int(i);
    SetRows(std::move(rows), false);
    // The rows are other items now: each screen is painted anew.
    m_pictureRows.clear();
    m_wholeScreen.clear();
    if (focus >= 0 && focus < count) Model().SetFocusedRow(focus);
    ForgetChanges();  // a new count is no change of the user's
    m_bitmaps.Clear();
    InvalidateList();
}

// Both sides are kept at 1 or more, so a zero or negative size never reaches the model.
void CFileListCtrl::SetCellSize(const wxSize& cell) {
    Model().SetCellSize(SIZE{std::max(1, cell.x), std::max(1, cell.y)});
    InvalidateList();
}

// Switches the list to the controller's current style. The rows are emptied first, then view mode,
// cell size, header and colors are set, and only then are the rows filled again and focus and
// selection put back. Without a controller nothing changes.
void CFileListCtrl::ApplyViewStyle() {
    if (!m_controller) return;
    m_controller->HideInfoTip();
    const int focus = Model().GetFocusedRow();
    // A copy, taken before the rows are emptied, since the selection has to outlive them.
    const std::set<int> selected = Model().SelectedRows();
    // While this is set, DrawRow and HintVisibleRange do nothing, so a paint in the middle of the
    // switch cannot mix the old layout with the new style.
    m_switching = true;
    SetRows({}, false);
    const int style = m_controller->GetViewStyle();
    SetViewMode(AdvancedFileList::LayoutKindForStyle(style, m_filmstrip));
    UpdateCellSize();
    if (style == CFileListControllerBase::kDetails || style == CFileListControllerBase::kThumbsPlus) {
        FillHeaderColumns(*Header(), m_controller);
        const std::vector<int> order = m_controller->GetColumnOrder();
        // The stored order is used only if it has one entry for each column; otherwise the header
        // keeps the order it has.
        if (int(order.size()) == Header()->GetColumnCount()) Header()->SetOrder(order);
        if (style == CFileListControllerBase::kThumbsPlus && Header()->GetColumnCount() > 0) {
            // The first column holds the picture: never narrower than it.
            wxSize thumb(60, 60);
            m_controller->GetThumbSize(&thumb);
            const int picture = m_painter.GetCellSize(thumb.x, thumb.y, kThumbModeDetailsCell, false).cx;
            // With a picture cell 120 wide, a column of 80 becomes 145 while one of 130 stays. The
            // new width goes to the controller as well, so that header and stored width agree.
            if (Header()->GetColumnWidth(0) < picture) {
                Header()->SetColumnWidth(0, picture + 25);
                m_controller->SetColumnWidth(0, picture + 25);
            }
        }
        ApplyColumnWidths();
    }
    // The background is the thumbnails' (a scheme may have changed it).
    SetColors(m_controller->GetThumbnailBackColor(), m_controller->GetLabelTextColor(), BackColor(), HighlightColor());
    // Cleared before the rows come back, so that they can be painted and their thumbnails asked
    // for.
    m_switching = false;
    UpdateItemCount(focus);
    // Adds row by row to the selection; numbers beyond the new count are dropped. ForgetChanges is
    // needed again afterwards, because UpdateItemCount took its snapshot before these rows were
    // selected.
    for (int row : selected)
        if (Model().IsValidRow(row)) Model().SelectRow(row, false, false);
    ForgetChanges();
    InvalidateList();
}

// The cell is the painter's size for the style plus the controller's spacing: a painted cell of
// 120 by 110 with a gap of 8 by 6 gives 128 by 116. The starting values of thumb and gap hold if
// the controller leaves them untouched.
void CFileListCtrl::UpdateCellSize() {
    if (!m_controller) return;
    const int style = m_controller->GetViewStyle();
    if (!AdvancedFileList::IsPictureStyle(style)) return;  // the other styles' rows have sizes of their own
    wxSize thumb(100, 75), gap(0, 0);
    m_controller->GetThumbSize(&thumb);
    m_controller->GetThumbSpacing(&gap);
    const SIZE cell = m_painter.GetCellSize(thumb.x, thumb.y, AdvancedFileList::CellKindForStyle(style),
                                            m_controller->GetShowLabels() != 0);
    m_bitmaps.Clear();  // a new size: every picture converts again
    SetCellSize(wxSize(cell.cx + gap.x, cell.cy + gap.y));
}

void CFileListCtrl::OnOptionsChanged() {
    // The gamma comes before ApplyViewStyle, which empties the bitmap cache: pictures converted
    // afterwards then use the new value.
    if (m_controller) m_painter.SetGamma(m_controller->GetDisplayGamma());
    ApplyViewStyle();
}

// Tests the visible rows one after another and returns -1 if none contains the point. Left and top
// edges count as inside, right and bottom do not, so a point on the border of two touching cells
// belongs to just one. An empty visible range ends the loop at once.
int CFileListCtrl::HitTestItem(const wxPoint& point) const {
    for (int row = std::max(0, Model().FirstVisibleRow()); row >= 0 && row <= Model().LastVisibleRow(); ++row) {
        RECT r;
        if (Model().GetRowRect(row, &r, true) && point.x >= r.left && point.x < r.right && point.y >= r.top &&
            point.y < r.bottom)
            return row;
    }
    return -1;
}

// Moves the focus without touching the selection. Both the old and the new row are redrawn, since
// the focus mark leaves one and appears on the other.
void CFileListCtrl::FocusItem(int index) {
    if (!Model().IsValidRow(index)) return;
    const int old = Model().GetFocusedRow();
    Model().SetFocusedRow(index);
    RedrawItems(old, old);
    RedrawItems(index, index);
}

void CFileListCtrl::FocusAndSelect(int index, bool ensureVisible) {
    if (!Model().IsValidRow(index)) return;
    Model().SelectRow(index, true, true);
    FocusItem(index);
    if (ensureVisible) EnsureVisible(index);
}

void CFileListCtrl::ClearSelections() {
    if (Model().GetSelectedCount() == 0) return;
    // Copied before DeselectAll, after which the model can no longer tell which rows need a
    // redraw.
    const std::set<int> selected = Model().SelectedRows();
    Model().DeselectAll();
    // Only the rows that were selected look different; they paint with the next paint.
    for (int row : selected) RedrawItems(row, row);
}

// Scrolls the strip so that the item stands in the middle. A client width of 500 with cells of 100
// shows 5, so item 10 puts item 8 at the left edge; with 4 in view it is item 9, just left of the
// middle. Near the start the result is held at 0: item 1 of 5 in view would give -1.
void CFileListCtrl::CentreItem(int index) {
    if (!Model().IsValidRow(index)) return;
    const int cell = std::max(1, int(Model().GetCellSize(Model().GetViewMode()).cx));
    const int inView = std::max(1, Model().ClientSize().cx / cell);
    // The strip scrolls by whole cells: the item's cell is the middle one of those in view.
    const int left = std::clamp(index - (inView - 1) / 2, 0, Model().RowCount() - 1);
    // Already there (a short strip, or its ends): nothing moves, so nothing is repainted.
    if (std::clamp(Model().Row(left).left, 0, Model().HScroll().Limit()) == Model().HScroll().pos) return;
    Model().ScrollRowToLeft(left);
}

// A point beside the cells gives the first visible row, whatever its distance; -1 comes back only
// for an empty list.
int CFileListCtrl::FindNearestItem(POINT point) {
    if (Model().RowCount() == 0) return -1;
    const int hit = HitTestItem(wxPoint(point.x, point.y));
    return hit >= 0 ? hit : std::max(0, Model().FirstVisibleRow());
}

// In the strip the cell at the right edge that is partly in view counts too: 450 pixels with cells
// of 100 give 5. The result is at least 1. Both navigation and the thumbnail range use it.
int CFileListCtrl::GetItemsPerRow() {
    if (!m_filmstrip) return std::max(1, Model().CellsPerLine());
    const int cell = std::max(1, int(Model().GetCellSize(Model().GetViewMode()).cx));
    return std::max(1, Model().ClientSize().cx / cell + 1);
}

int CFileListCtrl::GetRowsPerPage() {
    return m_filmstrip ? 1 : std::max(1, Model().LinesForHeight(ListRect().height));
}

// Handles the navigation keys for the picture styles. False leaves the key to the grouping list:
// for other keys, single-selection lists and styles without pictures. True means the key is used
// up, even when there is no target and nothing moves.
bool CFileListCtrl::NavigateByKey(int keyCode, bool shift, bool ctrl) {
    using filelist_input::NavKey;
    NavKey key;
    switch (keyCode) {
        case WXK_PAGEUP: key = NavKey::prior; break;
        case WXK_PAGEDOWN: key = NavKey::next; break;
        case WXK_HOME: key = NavKey::home; break;
        case WXK_END: key = NavKey::end; break;
        case WXK_LEFT: key = NavKey::left; break;
        case WXK_UP: key = NavKey::up; break;
        case WXK_RIGHT: key = NavKey::right; break;
        case WXK_DOWN: key = NavKey::down; break;
        default: return false;
    }
    if (m_single || !m_controller || !m_controller->IsPictureMode()) return false;
    // A list without focus navigates as if item 0 had it.
    const int from = std::max(0, GetFocusedItem());
    const int target = filelist_input::NavigationTarget(key, from, ItemCount(), GetItemsPerRow(), GetRowsPerPage(),
                                                        m_controller->IsFilmstripMode() != 0);
    if (target < 0) return true;
    // A plain key moves the selection along with the focus. With Shift or Ctrl the selection is
    // left to SelectRangeTo below, and a key that leads nowhere new keeps what is selected.
    if (!shift && !ctrl && target != from) {
        Model().DeselectAll();
        Model().SelectRow(target, false, false);
    }
    if (target != from) FocusItem(target);
    // The result is of no interest here: the call is needed for the anchor even if it selects no
    // range.
    SelectRangeTo(target, shift, ctrl);
    EnsureVisible(target);
    InvalidateList();
    FollowChange();
    return true;
}

// Applies the rules for Shift and Ctrl to the model. The range is worked out from the old anchor
// before the item may become the new one. False means that no range was selected, though the
// anchor may have moved; OnLeftDown then lets the grouping list handle the click.
bool CFileListCtrl::SelectRangeTo(int item, bool shift, bool ctrl) {
    const filelist_input::RangeSelection range =
        filelist_input::SelectRangeTo(item, Model().GetAnchorRow(), ItemCount(), shift, ctrl);
    if (range.newAnchor) Model().SetAnchorRow(item);
    if (!range.selectRange) return false;
    if (range.deselectOthers) Model().DeselectAll();
    // Both ends belong to the range: first 3 and last 6 select four rows.
    for (int i = range.first; i <= range.last; ++i) Model().SelectRow(i, false, false);
    InvalidateList();
    return true;
}

// Collects typed characters and jumps to the item they find. Each character restarts the 600 ms
// wait, so "a" and a quick "b" search for "ab", while a "b" after the pause starts afresh. A
// search without a match keeps the focus but still uses up the character, so true is returned.
bool CFileListCtrl::TypeAhead(wchar_t c) {
    if (!m_controller) return false;
    m_typed += c;
    m_typeTimer.StartOnce(600);
    const int found = filelist_input::TypeAheadFind(m_typed, GetFocusedItem(), ItemCount(), [this](int i) {
        std::wstring name;
        m_controller->GetItemName(i, name);
        return name;
    });
    if (found < 0) return true;
    Model().DeselectAll();
    FocusAndSelect(found);
    // A following Shift selection reads the anchor, so it starts from the item found and not from
    // where the anchor was before.
    Model().SetAnchorRow(found);
    InvalidateList();
    FollowChange();
    return true;
}

void CFileListCtrl::EnsureVisible(int index) {
    // A scroll of the model repaints the list itself.
    if (Model().IsValidRow(index)) Model().EnsureRowVisible(index, false);
}

// The qualified call reaches the toolkit's own method; without the qualifier this method would
// call itself without end.
bool CFileListCtrl::HasFocus() { return wxWindow::HasFocus(); }

// True keeps the press from the grouping list. The cases are tried in order: single selection, an
// open label editor, a click on parts of a picture cell, then range selection.
bool CFileListCtrl::OnLeftDown(wxMouseEvent& event) {
    if (m_single) {
        // One item at most is selected: a click selects the item hit, Ctrl and Shift add nothing.
        SetFocus();
        const int hit = HitTestItem(event.GetPosition());
        // A click beside the items is used up and leaves the selection as it is.
        if (hit < 0) return true;
        ClearSelections();
        FocusAndSelect(hit);
        FollowChange();
        return true;
    }
    if (m_editor) {
        // A click beside the editor ends the edit; an unchanged name just closes it.
        EndLabelEdit(m_editor->GetValue().ToStdWstring() == m_editName);
        return true;
    }
    if (!m_controller) return false;
    const wxPoint point = event.GetPosition();
    const int hit = HitTestItem(point);
    const bool pictures = m_controller->IsPictureMode() != 0;
    // Asked before any selection, so a click that the controller takes or that starts a rename
    // leaves selection and anchor alone here.
    if (hit >= 0 && pictures && ClickOnPicture(hit, point)) return true;
    // The picture styles but thumbnails-with-details select ranges themselves.
    if (!pictures || m_controller->IsThumbsPlusMode() || !SelectRangeTo(hit, event.ShiftDown(), event.ControlDown()))
        return false;
    SetFocus();
    FollowChange();
    return true;
}

// Offers a click first to the controller's item and overlay handling, then to renaming. False
// means that nobody took it and normal selection goes on.
bool CFileListCtrl::ClickOnPicture(int item, const wxPoint& point) {
    RECT cell{};
    if (!Model().GetRowRect(item, &cell, true)) return false;
    const wxRect cellRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    wxSize thumb(60, 60);
    m_controller->GetThumbSize(&thumb);
    // State and origin must be set before GetImageRectAt and HitTest, which are given no cell
    // origin or thumbnail size of their own. The painter is shared with drawing, so values from an
    // earlier cell could still be in it.
    m_painter.SetDrawState(m_controller->IsTilesMode() ? 1 : 0, thumb.x, thumb.y);
    m_painter.SetOrigin(cell.left, cell.top);
    if (m_controller->IsAnyOverlayShown()) {
        const RECT image = m_painter.GetImageRectAt();
        if (m_controller->OnItemClick(item, &cellRect, &point) ||
            m_controller->HandleOverlayClick(item, wxRect(image.left, image.top, image.right - image.left, image.bottom - image.top),
                                             point, Model().IsRowSelected(item))) {
            SetFocus();
            return true;
        }
    }
    // A click on the label renames where labels are editable.
    std::wstring name;
    m_controller->GetItemName(item, name);
    RECT hitRect = cell;
    // EditLabel comes last, so the editor opens only on a label hit with click-to-rename on. If it
    // declines, because the item cannot be renamed for instance, the click goes on as a selection.
    return m_controller->GetClickToRename() && m_painter.HitTest(POINT{point.x, point.y}, &hitRect, name) == 1 &&
           EditLabel(item);
}

// A double click beside the items, or without a controller, is left to the grouping list.
bool CFileListCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
    const int hit = HitTestItem(event.GetPosition());
    if (!m_controller || hit < 0) return false;
    RECT cell{};
    Model().GetRowRect(hit, &cell, true);
    const wxRect bounds(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    // The controller may take the activation at the point; else it opens the focused item.
    if (!m_controller->OnItemDoubleClick(&bounds, hit, event.GetX(), event.GetY())) m_controller->OnActivate();
    return true;
}

// Follows two things separately: m_tipItem for the delayed info tip, and m_hotItem for Ctrl hot
// tracking and for hiding the controller's tip window. A further motion event at the same point
// does nothing.
void CFileListCtrl::TrackPointer(const wxPoint& point, bool ctrl) {
    if (!m_controller || point == m_lastPointer) return;
    m_lastPointer = point;
    const int item = HitTestItem(point);
    const bool tips = m_controller->GetShowInfoTips() != 0;
    const bool pictures = m_controller->IsPictureMode() != 0;
    // Only a change of item restarts the delay; moving about within one cell lets the running
    // timer finish. Off the items the old tip goes and no new one is started.
    if (tips && item != m_tipItem) {
        m_tipItem = item;
        UnsetToolTip();
        m_tipTimer.Stop();
        if (item >= 0) m_tipTimer.StartOnce(kInfoTipDelay);
    }
    const bool tracking = m_controller->GetHotTracking() && ctrl;
    // Goes on only with hot tracking active, or with tips on in a style without pictures, where
    // leaving an item has to hide the tip window. With tips on, pictures shown and Ctrl up it ends
    // here.
    if ((!tracking && (!tips || pictures)) || item == m_hotItem) return;
    const int old = std::exchange(m_hotItem, item);
    if (tracking) m_controller->OnHotItemChanged(old, item);
    if (tips && !pictures) m_controller->HideInfoTip();
}

// Forgets the pointer when it leaves the window or Ctrl is released. Resetting the last point
// makes the next motion count as new, even at the same place, and stopping the timer drops a tip
// that is still waiting.
void CFileListCtrl::LeavePointer() {
    m_lastPointer = wxPoint(-1, -1);
    m_tipTimer.Stop();
    m_tipItem = -1;
    if (!m_controller) return;
    // The exchange hands over the old item and clears the member in one step, so the controller
    // hears once that no item is hot.
    if (m_hotItem >= 0) m_controller->OnHotItemChanged(std::exchange(m_hotItem, -1), -1);
    if (m_controller->GetShowInfoTips() && !m_controller->IsPictureMode()) m_controller->HideInfoTip();
}

void CFileListCtrl::ShowPendingInfoTip() {
    const int item = m_tipItem;
    // Checked again because the delay lies in between: the tips may have been turned off, or the
    // list may have become shorter.
    if (!m_controller || !m_controller->GetShowInfoTips() || item < 0 || item >= ItemCount()) return;
    std::wstring text;
    m_controller->GetInfoTipText(item, text, 1024);
    // The picture styles show the text in the list's own tip.
    if (m_controller->IsPictureMode()) {
        SetToolTip(text);
        return;
    }
    // The others show the controller's tip window at the pointer while it is over the item.
    RECT r{};
    if (!Model().GetRowRect(item, &r, true) || m_lastPointer.x < r.left || m_lastPointer.x >= r.right ||
        m_lastPointer.y < r.top || m_lastPointer.y >= r.bottom)
        return;
    const wxPoint screen = ClientToScreen(m_lastPointer);
    m_controller->ShowInfoTip(item, text.c_str(), screen.x, screen.y);
}
// The default hooks take nothing, so right clicks and keys keep their usual handling. FollowChange
// does not look at the result of OnItemChanged.
bool CFileListCtrl::OnRightDown(wxMouseEvent&) { return false; }
bool CFileListCtrl::OnKeyDown(wxKeyEvent&) { return false; }
bool CFileListCtrl::OnItemChanged(int) { return false; }

// Makes the present state the one FollowChange compares with, so changes made by the program are
// not reported as the user's.
void CFileListCtrl::ForgetChanges() {
    m_lastFocus = Model().GetFocusedRow();
    m_lastSelected = Model().SelectedRows().size();
}

// Compares the focus and the number of selected rows with the last known state, so a direct call
// and a deferred one for the same change report it once.
void CFileListCtrl::FollowChange() {
    const int focus = Model().GetFocusedRow();
    const size_t selected = Model().SelectedRows().size();
    if (focus == m_lastFocus && selected == m_lastSelected) return;
    // Stored before the hook is called: if that leads back here without a further change, the
    // comparison ends the call at once. A state without focus is recorded but not reported.
    m_lastFocus = focus;
    m_lastSelected = selected;
    if (focus >= 0) OnItemChanged(focus);
}

// Paints one row in the way of the current style; a style not handled here draws nothing. The row
// is checked against the controller's count because the controller may already hold fewer items
// than the model has rows, until UpdateItemCount runs.
void CFileListCtrl::DrawRow(wxDC& dc, const wxRect& rect, int row) {
    if (m_switching || !m_controller || row >= m_controller->GetItemCount(1)) return;
    const int style = m_controller->GetViewStyle();
    if (style == CFileListControllerBase::kDetails || style == CFileListControllerBase::kThumbsPlus) {
        // Beside pictures the texts wrap and no grid is drawn.
        const bool thumbsPlus = style == CFileListControllerBase::kThumbsPlus;
        const DetailsRow details{0, row, thumbsPlus, !thumbsPlus && m_controller->GetShowGrid(), Model().IsRowFocused(row)};
        wxSize thumb(60, 60);
        m_controller->GetThumbSize(&thumb);
        const SIZE cell = m_painter.GetCellSize(thumb.x, thumb.y, kThumbModeDetailsCell, false);
        dc.SetFont(GetFont());
        DrawDetailsRow(
            dc, rect, *Header(), m_controller, details, m_controller->GetThumbnailBackColor(),
            m_controller->GetLabelTextColor(),
            [&](int column, COLORREF* back, COLORREF* text) {
                ListCellColors(m_controller, m_controller->GetThumbnailBackColor(), m_controller->GetLabelTextColor(),
                               Model().IsRowSelected(row), HasFocus(), column, thumbsPlus, back, text);
            },
            [&](wxDC& cellDC, const wxRect& content, COLORREF back) {
                // Either way the result is the x past the picture or icon. The 18 pixels are kept
                // even if there is no icon to draw, so the contents of all such rows line up.
                if (thumbsPlus) {
                    // GetBottom is the last row of pixels inside, so 1 is added for an outer edge:
                    // y 100 and height 20 give 119, then 120.
                    m_painter.DrawDetailsCell(cellDC, row, thumb.x, thumb.y, content.x, content.y, content.x + cell.cx,
                                              content.GetBottom() + 1, ItemFlags(row), -1, back);
                    return content.x + int(cell.cx);
                }
                const wxBitmap& icon = SystemIconBitmap(m_controller->GetItemIcon(row, 0));
                if (icon.IsOk()) cellDC.DrawBitmap(icon, content.x, content.y + (content.height - 16) / 2, true);
                return content.x + 18;
            });
        return;
    }
    if (style == CFileListControllerBase::kIcons) {
        const bool selected = Model().IsRowSelected(row);
        COLORREF back, text;
        ListCellColors(m_controller, m_controller->GetThumbnailBackColor(), m_controller->GetLabelTextColor(), selected,
                       HasFocus(), -1, false, &back, &text);
        // Only an unselected item gets the tint of its highlight style; a selected one keeps the
        // background from ListCellColors.
        if (!selected) back = TintLabelColor(m_controller->GetHighlightStyle(), m_controller->GetThumbnailBackColor(), 0,
                                             GetUiColorEntry(18), GetUiColorEntry(17));
        std::wstring name;
        m_controller->GetItemName(row, name);
        dc.SetFont(GetFont());
        // A wrapped name may run past the cell; the list repaints whole rows, so it shows.
        DrawIconStyleCell(dc, rect, SystemIconBitmap(m_controller->GetItemIcon(row, 1)), name, selected, HasFocus(),
                          Model().IsRowFocused(row), back, text, BackColor());
        return;
    }
    if (style == CFileListControllerBase::kList) {
        COLORREF back, text;
        ListCellColors(m_controller, m_controller->GetThumbnailBackColor(), m_controller->GetLabelTextColor(),
                       Model().IsRowSelected(row), HasFocus(), -1, false, &back, &text);
        std::wstring name;
        m_controller->GetItemName(row, name);
        dc.SetFont(GetFont());
        DrawListStyleRow(dc, rect, SystemIconBitmap(m_controller->GetItemIcon(row, 0)), name, back, text,
                         Model().IsRowFocused(row));
        return;
    }
    if (style != CFileListControllerBase::kThumbnails && style != CFileListControllerBase::kTiles) return;
    wxSize thumb(60, 60);
    m_controller->GetThumbSize(&thumb);
    const UINT flags = ItemFlags(row);
    // A tile is titled, and a thumbnail with labels labelled, by the controller's name of the item.
    std::wstring title;
    if (style == CFileListControllerBase::kTiles || m_controller->GetShowLabels()) m_controller->GetItemName(row, title);
    const int overlay = m_controller->IsShortcut(row) ? 0 : -1;
    // The painter's counter is read before and after drawing: if it rises, this paint really put a
    // picture on the screen. The row is dropped again if a later paint draws none, so
    // m_pictureRows reflects the latest paint of each row.
    const uint64_t pictures = m_painter.PicturesDrawn();
    m_painter.Draw(dc, AdvancedFileList::CellKindForStyle(style), row, thumb.x, thumb.y, Rect(rect), flags, overlay, title);
    if (m_painter.PicturesDrawn() != pictures) m_pictureRows.insert(row);
    else m_pictureRows.erase(row);
}

void CFileListCtrl::DrawOverlay(wxDC& dc) {
    CGroupingFileListView<IFileListView>::DrawOverlay(dc);
    if (test_events::Enabled()) NoteWholeScreen();
}

// Sends a test event once each visible row shows its picture or is a folder. A single row still
// without one ends the check, and a later paint tries again.
void CFileListCtrl::NoteWholeScreen() {
    // A dialog's list only: the frame's own screens are its main list's, which the program tests
    // wait for beside the basket and the film strip.
    const auto* dialog = dynamic_cast<const wxDialog*>(wxGetTopLevelParent(this));
    const CGroupingListModel& m = Model();
    if (!dialog || !m_controller || !m_controller->IsPictureMode()) return;
    std::vector<int> screen;
    for (int row = std::max(0, m.FirstVisibleRow()); row <= m.LastVisibleRow() && row < m.RowCount(); ++row) {
        if (!m_pictureRows.count(row) && !m_controller->IsFolder(row)) return;
        screen.push_back(row);
    }
    // Repainting the same rows is not reported twice. UpdateItemCount clears the remembered
    // screen, so the same row numbers count as new after a refill.
    if (screen.empty() || screen == m_wholeScreen) return;
    m_wholeScreen = std::move(screen);
    std::wstring first, last;
    m_controller->GetItemName(m_wholeScreen.front(), first);
    m_controller->GetItemName(m_wholeScreen.back(), last);
    test_events::Event("first screen painted")
        .Add("window", win::WideToUtf8(dialog->GetTitle().ToStdWstring()))
        .Add("cells", int(m_wholeScreen.size()))
        .Add("first", win::WideToUtf8(first))
        .Add("last", win::WideToUtf8(last));
}

// The flags are independent bits: a selected row with the focus, in a list that has the keyboard
// focus, carries all three.
UINT CFileListCtrl::ItemFlags(int row) {
    UINT flags = 0;
    if (Model().IsRowSelected(row)) flags |= kThumbSelected;
    if (Model().IsRowFocused(row)) flags |= kThumbFocused;
    if (HasFocus()) flags |= kThumbListFocus;
    return flags;
}

// Measures the name in the font DrawRow uses and stores the width in the row as well as returning
// it: a text of 80 pixels gives 86. An invalid row or no controller gives 0.
int CFileListCtrl::GetLabelWidth(int row) {
    if (!Model().IsValidRow(row) || !m_controller) return 0;
    std::wstring name;
    m_controller->GetItemName(row, name);
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    Model().Row(row).labelWidth = dc.GetTextExtent(name).x + 6;  // the icon column comes on top
    return Model().Row(row).labelWidth;
}

// Tells the controller which rows are in view, for the styles that show pictures. It runs with
// each background paint, so the last range is remembered and an unchanged one is not posted again.
void CFileListCtrl::HintVisibleRange() {
    if (!m_controller || m_switching || Model().RowCount() == 0) return;
    const int style = m_controller->GetViewStyle();
    if (style != CFileListControllerBase::kThumbnails && style != CFileListControllerBase::kTiles &&
        style != CFileListControllerBase::kThumbsPlus)
        return;
    const std::pair<int, int> range(std::max(0, Model().FirstVisibleRow()), Model().LastVisibleRow());
    if (range.second < range.first || range == m_hintedRange) return;
    m_hintedRange = range;
    m_controller->PostThumbnailRange(range.first, range.second, GetItemsPerRow(), GetRowsPerPage());
}

void CFileListCtrl::DrawBackground(wxDC& dc) {
    HintVisibleRange();
    CGroupingListCtrl::DrawBackground(dc);
    if (Model().RowCount() > 0) {
        // The details style's grid, when the options ask for it (never beside pictures).
        if (Model().GetViewMode() == 1 && m_controller && m_controller->GetShowGrid())
            DrawDetailsGrid(dc, Model(), *Header(), wxWindow::GetClientSize(), GetUiColorEntry(20));
        return;
    }
    // Without a controller the message for an empty list uses the list's own colors. It is placed
    // below the header where one is shown.
    const COLORREF back = m_controller ? m_controller->GetThumbnailBackColor() : BackColor();
    const COLORREF text = m_controller ? m_controller->GetLabelTextColor() : TextColor();
    PaintListMessage(dc, wxWindow::GetClientSize(), Model().IsHeaderShown() ? CHeaderWnd::kHeight : 0,
                     LoadResourceString(nullptr, UINT(m_emptyText)), false, back, text);
}

// The selection is gathered only for the request that asks for it, while the focused item is
// fetched for any request. Without a controller both stay empty.
RequestObjectBase* CFileListCtrl::HandleRequest(const PI_GUID& id) {
    CDirRefTable selected;
    DirEntryRefCountPtr focused;
    if (m_controller) {
        if (SameGuid(id, kRequestSelectedItems)) m_controller->GetSelectedItems(&selected);
        focused = m_controller->GetFocusedItem();
    }
    return AnswerItemRequest(id, focused, selected);
}

// Opens the name editor over the item's label. It declines if an edit is already running, the
// index is out of range, the item may not be renamed, a picture style hides its labels or the cell
// has no rectangle. A non-null m_editor is what marks a running edit, here and in OnLeftDown.
bool CFileListCtrl::EditLabel(int index) {
    if (!m_controller || m_editor || index < 0 || index >= ItemCount()) return false;
    const bool picture = m_controller->IsThumbnailsMode() || m_controller->IsTilesMode();
    if ((picture && !m_controller->GetShowLabels()) || !m_controller->CanRename(index)) return false;
    RECT cell{};
    if (!Model().GetRowRect(index, &cell, true)) return false;
    wxSize thumb(60, 60);
    m_controller->GetThumbSize(&thumb);
    const RECT label = m_painter.GetLabelRect(thumb.x, thumb.y, 0);
    // The label rectangle is relative to the cell: a cell at 100, 200 with a label from 4, 96 to
    // 116, 112 puts the editor at 104, 296 to 216, 312. A label less than 8 high is no use for
    // typing, so the bottom 24 pixels of the cell serve instead.
    RECT place{cell.left + label.left, cell.top + label.top, cell.left + label.right, cell.top + label.bottom};
    if (place.bottom - place.top < 8) place = RECT{cell.left, cell.bottom - 24, cell.right, cell.bottom};
    std::wstring name;
    m_controller->GetItemName(index, name);
    m_editIndex = index;
    m_editName = name;
    // The editor is a child window and belongs to this control; it is ended through Destroy in
    // EndLabelEdit and must not be deleted directly.
    m_editor = new CListViewEdit(this, wxID_ANY, name, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_editor->SetMaxLength(255);  // the longest file name
    m_editor->SetRect(place);
    // Deferred, since EndLabelEdit destroys the editor, which must not happen inside the editor's
    // own event. A second queued call finds m_editor null and does nothing.
    m_editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EndLabelEdit(false); }); });
    m_editor->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE) CallAfter([this] { EndLabelEdit(true); });
        else e.Skip();
    });
    m_editor->SetFocus();
    m_editor->SelectAll();
    return true;
}

// Closes the editor and, unless canceled, tries to rename the item. True is returned only if the
// controller did rename it.
bool CFileListCtrl::EndLabelEdit(bool cancel) {
    if (!m_editor) return false;
    // The text has to be read before Destroy. The members are reset before the focus moves and the
    // controller is called, so a call that comes back here finds no edit open.
    const std::wstring typed = m_editor->GetValue().ToStdWstring();
    m_editor->Destroy();
    m_editor = nullptr;
    const int index = m_editIndex;
    m_editIndex = -1;
    wxWindow::SetFocus();
    // The index is checked again because the list may have changed while the editor was open.
    if (cancel || !m_controller || index < 0 || index >= ItemCount()) return false;
    std::wstring display, path;
    m_controller->GetItemName(index, display);
    m_controller->GetItemPath(index, path);
    // Takes what follows the last slash: "/a/b/c.jpg" gives "c.jpg". Without a slash rfind returns
    // npos, and adding 1 wraps it to 0, so the whole path is taken.
    const std::wstring fileName = path.substr(path.rfind(L'/') + 1);
    const std::wstring name = filelist_input::NameAfterEdit(display, fileName, typed.substr(0, 260));
    bool renamed = false;
    if (typed != display && ValidateFileName(nullptr, this, name)) renamed = m_controller->RenameItem(index, name) != 0;
    if (!renamed) m_reopenTimer.StartOnce(1);
    RedrawItems(index, index);
    return renamed;
}

// ---------------------------------------------------------------- column header

bool CFileListCtrl::DrawHeaderItem(wxDC& dc, const wxRect& rect, int column, bool, bool pressed) {
    if (!m_controller) return false;
    DrawListHeaderItem(dc, rect, Header()->GetColumnText(column), m_controller->GetColumnAlignment(column),
                       SortMarkOf(column), pressed, GetFont());
    return true;
}

// Gives 0 for the sorted column, 1 if its order is reversed and -1 for no mark. A custom order has
// no sort column to mark, so it gives -1 for each column.
int CFileListCtrl::SortMarkOf(int column) {
    int sorted = -1;
    if (!m_controller || m_controller->IsCustomOrderShown() || !m_controller->GetSortColumn(&sorted) || sorted != column)
        return -1;
    return m_controller->GetSortReverse() ? 1 : 0;
}

void CFileListCtrl::DrawHeaderRest(wxDC& dc, const wxRect& rect) { DrawListHeaderRest(dc, rect); }

void CFileListCtrl::HeaderColumnClicked(int column) {
    if (!m_controller || column < 0 || column >= Header()->GetColumnCount()) return;
    m_controller->OnColumnClick(column);
    // The click may have moved or turned the sort mark, so the whole header is painted again.
    Header()->Refresh();
}

// Fits the column to its widest content, title included. Each item's text is measured, so the time
// grows with the length of the list.
void CFileListCtrl::HeaderDividerDoubleClicked(int column) {
    if (!m_controller || column < 0 || column >= Header()->GetColumnCount()) return;
    wxMemoryDC dc;
    dc.SetFont(GetFont());
    // A sorted column's title needs 30 more pixels for the mark: a title of 60 then asks for 90.
    int width = dc.GetTextExtent(Header()->GetColumnText(column)).x + (SortMarkOf(column) >= 0 ? 30 : 0);
    // The first column also holds the small icon, or the picture of the thumbnails with details.
    int lead = 0;
    if (column == 0 && m_controller->GetViewStyle() == CFileListControllerBase::kThumbsPlus) {
        wxSize thumb(60, 60);
        m_controller->GetThumbSize(&thumb);
        lead = m_painter.GetCellSize(thumb.x, thumb.y, kThumbModeDetailsCell, false).cx;
    } else if (column == 0) {
        // Makes 38 pixels for the icon and the space around it. A text of 90 in the first column
        // then needs 90 + 38 + 20 = 148, in any other column 110.
        lead = 16 + 4 + 18;
    }
    for (int i = 0; i < Model().ItemCount(); ++i) {
        std::wstring text;
        m_controller->GetColumnText(i, column, text);
        width = std::max(width, dc.GetTextExtent(text).x + lead + 20);
    }
    // The header gets the width first, as ApplyColumnWidths carries the header's widths over to
    // the list; the controller is told last, so that the width is kept there too.
    Header()->SetColumnWidth(column, width);
    ApplyColumnWidths();
    m_controller->SetColumnWidth(column, width);
}
