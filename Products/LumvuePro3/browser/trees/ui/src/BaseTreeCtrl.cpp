/*
 * Gives the tree a selection map of its own, a map from nodes to rows, scheme colours and a
 * counted wait cursor. m_selection is the authority: methods change it and then copy it to the
 * native control with SyncNativeSelection, and mouse and keyboard changes are reported to the
 * owner after that. A press runs from OnLeftPress through OnItemClicked to SelectByClick, which
 * toggles, replaces or extends the selection from m_anchor. OnItemDeleting clears a row out of the
 * selection, the anchor and the hot item, while the node map is kept through MapNode and
 * UnmapNode.
 */
#include "BrowserTreesUI/BaseTreeCtrl.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <cstdio>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/WheelRouting.h"
#include "GtkTheme/WidgetCss.h"

namespace {
// The channels are taken out one by one because a COLORREF keeps red in its low byte: RGB(255,
// 128, 0) gives "#ff8000".
std::string CssColour(COLORREF c) {
    char text[32];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}
}  // namespace

CBaseTreeCtrl::CBaseTreeCtrl(wxWindow* parent, wxWindowID id, wxWindow* companion, const wxPoint& pos,
                             const wxSize& size, long style)
    : CTreeCtrl(parent, id, pos, size, style | wxDV_MULTIPLE), m_companion(companion) {
    AddMouseWheelTarget(this);
    ApplySchemeColours();
    // A scheme switch reaches every window as a system colour change: no colour is kept.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        ApplySchemeColours();
    });
    Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) {
        // Picks the cursor from the busy count each time, by the same rule as UpdateCursor, so
        // moving the pointer does not undo the wait cursor.
        event.SetCursor(m_busy.load() > 0 ? wxCursor(wxCURSOR_WAIT) : wxCursor(wxCURSOR_ARROW));
    });
    SetRowsMovedHandler([this] { RedrawCompanion(); });
}

CBaseTreeCtrl::CBaseTreeCtrl(Windowless) : CTreeCtrl(Windowless{}), m_companion(nullptr) {}

CBaseTreeCtrl::~CBaseTreeCtrl() {
    RemoveMouseWheelTarget(this);
    m_selection.clear();
    m_nodes.clear();
    ReleaseWidgetCss(&m_cssProvider);
}

void CBaseTreeCtrl::ApplySchemeColours() {
    SetTreeTextColour(UiColour(GetUiTreeTextColor()));
    SetTreeLineColour(UiColour(GetUiTreeLineColor()));
    SetTreeBackColour(UiColour(GetUiTreeBackColor()));
    // The selection's fill: entry 26 while the tree has the focus, 28 without.
    const std::string css = "treeview.view { background-color: " + CssColour(GetUiTreeBackColor()) +
                            "; color: " + CssColour(GetUiTreeTextColor()) + "; }\n"
                            "treeview.view:selected { background-color: " + CssColour(GetUiTreeSelectionNoFocusColor()) +
                            "; color: " + CssColour(GetUiTreeTextColor()) + "; }\n"
                            "treeview.view:selected:focus { background-color: " + CssColour(GetUiTreeSelectionColor()) +
                            "; }";
    // The focus rule changes the background alone; its text colour comes from the :selected rule,
    // which matches the same rows. OnDrawItem sets label colours row by row on top of this.
    SetWidgetCss(TreeViewWidget(), &m_cssProvider, css);
    Refresh(false);
    RedrawCompanion();
}

// ---- selection map ----

void CBaseTreeCtrl::SyncNativeSelection() { SetNativeSelection(GetSelectedItems()); }

// Rows come in the order of the map, not in the order they were clicked.
std::vector<TreeItem> CBaseTreeCtrl::GetSelectedItems() const {
    std::vector<TreeItem> items;
    for (const auto& [item, data] : m_selection)
        if (item.IsOk()) items.push_back(item);
    return items;
}

void CBaseTreeCtrl::AddToSelection(const TreeItem& item) {
    if (!item.IsOk()) return;
    m_selection[item] = GetItemData(item);
    SyncNativeSelection();
}

void CBaseTreeCtrl::RemoveFromSelection(const TreeItem& item) {
    if (!item.IsOk()) return;
    m_selection.erase(item);
    SyncNativeSelection();
}

void CBaseTreeCtrl::ClearSelection() {
    m_selection.clear();
    SyncNativeSelection();
}

void CBaseTreeCtrl::SelectNode(const void* node) {
    // A node without a row changes nothing, and the rest of the selection stays in either case.
    const TreeItem item = FindItemOfNode(node);
    if (!item) return;
    m_selection[item] = reinterpret_cast<uintptr_t>(node);
    SyncNativeSelection();
}

void CBaseTreeCtrl::MapNode(const void* node, const TreeItem& item) {
    if (node && item.IsOk()) m_nodes[node] = item;
}
void CBaseTreeCtrl::UnmapNode(const void* node) { m_nodes.erase(node); }

TreeItem CBaseTreeCtrl::FindItemOfNode(const void* node) const {
    if (!node) return {};
    const auto it = m_nodes.find(node);
    return it == m_nodes.end() || !it->second.IsOk() ? TreeItem() : it->second;
}

std::vector<const void*> CBaseTreeCtrl::MappedNodes() const {
    std::vector<const void*> nodes;
    nodes.reserve(m_nodes.size());
    for (const auto& [node, item] : m_nodes) nodes.push_back(node);
    return nodes;
}

// During a press the fields hold 0 or 1 from the mouse event, which tells how the keys stood at
// the click; at other times they are -1 and the live key state is asked. Any key but WXK_CONTROL
// is read as Shift.
bool CBaseTreeCtrl::ModifierDown(int key) const {
    const int pressed = key == WXK_CONTROL ? m_pressCtrl : m_pressShift;
    return pressed >= 0 ? pressed > 0 : wxGetKeyState(wxKeyCode(key));
}

// False means the selection was left alone, though the focus has been taken by then. Without a
// companion the modifiers and the toggle do not add rows, so a click leaves one row selected at
// most.
bool CBaseTreeCtrl::SelectByClick(const TreeItem& item, bool toggle) {
    SetFocus();
    if (!CanSelectItem(item)) return false;
    const bool ctrl = m_companion && ModifierDown(WXK_CONTROL);
    const bool shift = m_companion && ModifierDown(WXK_SHIFT);
    if (!AllowSelectionChange(item)) return false;
    // The anchor counts only while it is shown: one inside a collapsed branch makes a plain
    // click, not a range running to the last row.
    if (shift && m_anchor.IsOk() && IsItemVisible(m_anchor)) {
        SelectRange(m_anchor, item, !ctrl && !toggle);
    } else {
        // A plain click empties the map first, so the erase below finds nothing and the row is
        // added. With Ctrl the map stays: clicking B in {A, B} erases it and leaves {A}.
        if (!((ctrl || toggle) && m_companion)) m_selection.clear();
        if (item.IsOk()) {
            if (m_selection.erase(item) == 0) m_selection[item] = GetItemData(item);
        }
        SyncNativeSelection();
    }
    Refresh(false);
    RedrawCompanion();
    NotifySelChanged(item, toggle ? kTreeSelByToggle : (ctrl || shift) ? kTreeSelByModifier : kTreeSelByClick);
    return true;
}

// The walk from the top finds whichever end comes first, so ranges work in both directions: anchor
// at row 4 and a click on row 2 select rows 2 to 4. Rows that cannot be selected are skipped.
void CBaseTreeCtrl::SelectRange(const TreeItem& anchor, const TreeItem& item, bool clearFirst) {
    TreeItem first;
    for (TreeItem v = GetRootItem(); v; v = GetNextVisibleItem(v))
        if (v == anchor || v == item) {
            first = v;
            break;
        }
    if (!first) return;
    if (clearFirst) m_selection.clear();
    const TreeItem& last = first == anchor ? item : anchor;
    for (TreeItem v = first; v; v = GetNextVisibleItem(v)) {
        if (CanSelectItem(v)) m_selection[v] = GetItemData(v);
        if (v == last) break;
    }
    // Has to follow the loop: SelectByClick passes m_anchor itself by reference, and last may
    // still refer to it.
    m_anchor = item;
    SyncNativeSelection();
}

void CBaseTreeCtrl::NotifySelChanged(const TreeItem& item, int action) {
    CControlEvent event(kTreeSelChangedMessage, this);
    event.WithInts(action, long(GetItemState(item)));
    event.SetClientData(item.Node());
    event.SetExtraLong(long(GetItemData(item)));
    NotifyOwner(event);
}

// Counts from the first visible item, and a full-row item takes up as many rows as its integral
// height. If the first item is plain and the second has height 3, rows 1 to 3 give the second and
// row 4 the third. A row past the end gives an empty item.
TreeItem CBaseTreeCtrl::GetItemByVisibleRow(int row) const {
    if (row < 0) return {};
    int at = 0;
    for (TreeItem v = GetFirstVisibleItem(); v; v = GetNextVisibleItem(v)) {
        const int rows = IsFullRowItem(v) ? std::max(1, GetItemIntegral(v)) : 1;
        if (row < at + rows) return v;
        at += rows;
    }
    return {};
}

// Looks at the drop highlight and then the caret; the selection map is not asked. An item whose
// data is 0 is returned as empty.
TreeItem CBaseTreeCtrl::GetSelectedOrCaretItem(uintptr_t* itemData) const {
    TreeItem item = GetDropHilightItem();
    if (!item) item = GetCaretItem();
    const uintptr_t data = GetItemData(item);
    if (itemData) *itemData = data;
    return data ? item : TreeItem();
}

void CBaseTreeCtrl::ClearCutMarks(const TreeItem& item) {
    const TreeItem start = item ? item : GetRootItem();
    if (!start) return;
    SetItemState(start, 0, kTreeStateCut);
    for (TreeItem c = GetChildItem(start); c; c = GetNextSiblingItem(c)) ClearCutMarks(c);
}

// ---- busy count ----

void CBaseTreeCtrl::UpdateCursor() {
    const bool busy = m_busy.load() > 0;
    m_waitShown = busy;
    SetCursor(busy ? wxCursor(wxCURSOR_WAIT) : wxCursor(wxCURSOR_ARROW));
}

void CBaseTreeCtrl::BeginBusy() {
    ++m_busy;
    UpdateCursor();
}

void CBaseTreeCtrl::EndBusy() {
    // A failed exchange reloads now, so when two threads end at a count of 1, one makes it 0 and
    // the other stops. Below zero, the next BeginBusy would not show the wait cursor.
    int now = m_busy.load();
    while (now > 0 && !m_busy.compare_exchange_weak(now, now - 1)) {
    }
    // The cursor belongs to the window's thread.
    if (wxThread::IsMain())
        UpdateCursor();
    else
        PostCall([this] { UpdateCursor(); });
}

void CBaseTreeCtrl::ClearBusy() {
    // An EndBusy that comes in after this finds zero and leaves it there.
    m_busy = 0;
    UpdateCursor();
}

// ---- expansion, companion ----

void CBaseTreeCtrl::ExpandAll(const TreeItem& item) {
    if (!item) return;
    Expand(item, ExpandCode::Expand);
    // Visits the child rows that exist after Expand. Where children are listed on demand, those
    // that arrive later are not opened.
    for (TreeItem c = GetChildItem(item); c; c = GetNextSiblingItem(c))
        if (ItemHasChildren(c)) ExpandAll(c);
}

void CBaseTreeCtrl::RedrawCompanion() {
    if (m_companion) m_companion->Refresh(false);
}

void CBaseTreeCtrl::OnItemExpanded(const TreeItem&, bool) { RedrawCompanion(); }

void CBaseTreeCtrl::OnDrawItem(TreeDrawItem& draw) {
    // Read at each paint: a scheme switch shows at once.
    // A selected row's label stands out from the fill the tree's style gives it (entry 26 with
    // the focus, 28 without).
    if (draw.state & kTreeStateDropHilited) {
        draw.background = UiColour(GetUiTreeSelectionColor());
        draw.text = UiColour(ReadableTextOn(GetUiTreeSelectionColor(), GetUiTreeTextColor()));
    } else if (draw.state & kTreeStateSelected) {
        // Has to match the fills in ApplySchemeColours, because the text colour is chosen to be
        // readable on them.
        const COLORREF fill = draw.focused ? GetUiTreeSelectionColor() : GetUiTreeSelectionNoFocusColor();
        draw.text = UiColour(ReadableTextOn(fill, GetUiTreeTextColor()));
    } else if (draw.hot) {
        draw.text = UiColour(GetUiTreeHotTextColor());
    } else if (draw.state & kTreeStateCut) {
        draw.text = UiColour(GetUiTreeGrayTextColor());
    } else {
        draw.text = UiColour(GetUiTreeTextColor());
    }
}

void CBaseTreeCtrl::OnItemDeleting(const TreeItem& item) {
    // A deleted item leaves the selection with its row: the map never holds a dead item.
    m_selection.erase(item);
    // Otherwise a later Shift-click or pointer move would start from a row that is gone.
    if (m_anchor == item) m_anchor = {};
    if (m_hot == item) m_hot = {};
}

// ---- mouse and keys ----

bool CBaseTreeCtrl::OnLeftPress(const wxPoint& point, const wxMouseEvent& event) {
    unsigned flags = 0;
    const TreeItem item = HitTest(point, &flags);
    if (!item) return false;
    // Full-row items take a click across their whole width, others just on icon or label.
    if (!IsFullRowItem(item) && !(flags & (kTreeHitOnIcon | kTreeHitOnLabel))) {
        // Blank row space: the native tree moves the caret; the map stays as it is.
        return true;
    }
    if (!OnItemClicked(item)) return true;
    m_pressCtrl = event.ControlDown();
    m_pressShift = event.ShiftDown();
    // The anchor moves after the call, which still needs the old one for a range, and stays put
    // when the click was refused.
    if (SelectByClick(item, false)) m_anchor = item;
    m_pressCtrl = m_pressShift = -1;
    return true;
}

void CBaseTreeCtrl::OnCaretChanged(const TreeItem& item) {
    // A keyboard move (arrows, type-ahead): the caret's item becomes the selection.
    m_selection.clear();
    // On a row that cannot be selected the selection ends up empty, and the owner is still told.
    if (CanSelectItem(item)) m_selection[item] = GetItemData(item);
    SyncNativeSelection();
    RedrawCompanion();
    NotifySelChanged(item, kTreeSelByKeyboard);
}

void CBaseTreeCtrl::OnMouseMove(const wxPoint& point, bool ctrl) {
    // A row is hot only while Ctrl is down, so moving without it clears the hot row. An unchanged
    // row returns early and saves a repaint at each move.
    const TreeItem candidate = ctrl ? HitTest(point) : TreeItem();
    if (candidate == m_hot) return;
    const TreeItem old = m_hot;
    m_hot = candidate;
    OnHotItemChanged(old, m_hot);
    Refresh(false);
}

void CBaseTreeCtrl::OnMouseLeave() {
    if (!m_hot) return;
    const TreeItem old = m_hot;
    m_hot = {};
    OnHotItemChanged(old, {});
    Refresh(false);
}

void CBaseTreeCtrl::OnControlReleased() {
    const TreeItem old = m_hot;
    m_hot = {};
    // Called even if no row was hot, unlike in OnMouseLeave, so an override has to cope with two
    // empty items.
    OnHotItemChanged(old, {});
    Refresh(false);
}
