#include "BrowserTreesUI/TreeCtrlSelector.h"

#include <wx/dcbuffer.h>

#include "BrowserTreesUI/BaseTreeCtrl.h"
#include "ChromeUI/UiDrawing.h"
#include "Controls/Icon.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/DrawingHelpers.h"
#include "Foundation/DibSection.h"

namespace {
constexpr UINT kMarkerSelectedIcon = 315;
constexpr UINT kMarkerIcon = 316;
// A tooltip holds 80 characters with its terminating zero.
constexpr size_t kTooltipLength = 79;
// Rows without a place are looked at again after this long, at most this many times.
constexpr int kUnplacedRepaintMs = 50;
constexpr int kUnplacedRepaints = 40;

wxBitmap LoadMarker(const ResourceModule* module, UINT id) {
    HBITMAP section = LoadAlphaIconWithMask(module, id, CTreeCtrlSelector::kMarkerSize, CTreeCtrlSelector::kMarkerSize,
                                            nullptr);
    if (!section) return {};
    wxBitmap bitmap = AlphaBitmapFromSection(section);
    DeleteObject(section);
    return bitmap;
}
}  // namespace

CTreeCtrlSelector::CTreeCtrlSelector(wxWindow* parent, wxWindowID id, const ResourceModule* module, const wxPoint& pos,
                                     const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_markers[0] = LoadMarker(module, kMarkerIcon);
    m_markers[1] = LoadMarker(module, kMarkerSelectedIcon);
    Bind(wxEVT_PAINT, &CTreeCtrlSelector::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTreeCtrlSelector::OnLeftDown, this);
    // A quick second click is another toggle, not a double click.
    Bind(wxEVT_LEFT_DCLICK, &CTreeCtrlSelector::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CTreeCtrlSelector::OnMotion, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        if (m_tree) m_tree->SetFocus();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Refresh(false);
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        Refresh();
    });
    m_unplacedTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { wxWindow::Refresh(false); });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        // Rows only move on screen when the tree draws; each look costs round trips to the display.
        if (!m_tree || m_tree->PaintCount() == m_lookedAtPaint || !IsShownOnScreen()) return;
        m_lookedAtPaint = m_tree->PaintCount();
        ++m_idleLooks;
        if (Drawn(VisibleRows()) != m_drawn) wxWindow::Refresh(false);
    });
}

std::vector<std::tuple<TreeNode*, int, bool>> CTreeCtrlSelector::Drawn(const std::vector<Row>& rows) const {
    std::vector<std::tuple<TreeNode*, int, bool>> drawn;
    drawn.reserve(rows.size());
    for (const Row& row : rows) drawn.emplace_back(row.item.Node(), row.top, m_tree->IsItemSelected(row.item));
    return drawn;
}

void CTreeCtrlSelector::Refresh(bool eraseBackground, const wxRect* rect) {
    m_unplacedRepaints = 0;  // a change of the rows: their places are looked for anew
    wxWindow::Refresh(eraseBackground, rect);
}

CTreeCtrlSelector::~CTreeCtrlSelector() = default;

void CTreeCtrlSelector::SetTree(CBaseTreeCtrl* tree) {
    m_tree = tree;
    Refresh(false);
}

void CTreeCtrlSelector::SetTooltip(const wxString& text, bool enabled) {
    m_tooltipText = text.Left(kTooltipLength);
    m_tooltipEnabled = enabled;
    if (!enabled) UnsetToolTip();
    m_tipRow = nullptr;
}

int CTreeCtrlSelector::TreeToStrip(int y) const {
    return ScreenToClient(m_tree->ClientToScreen(wxPoint(0, y))).y;
}

std::vector<CTreeCtrlSelector::Row> CTreeCtrlSelector::VisibleRows(bool* unplaced) const {
    std::vector<Row> rows;
    if (unplaced) *unplaced = false;
    if (!m_tree) return rows;
    const int height = GetClientSize().y;
    const int x = (GetClientSize().x - kMarkerSize) / 2;
    int placedBottom = 0;  // where the last row with a place ends
    for (TreeItem item = m_tree->GetFirstVisibleItem(); item; item = m_tree->GetNextVisibleItem(item)) {
        const wxRect rect = m_tree->GetItemRect(item);
        if (rect.IsEmpty()) {
            // Rows below the strip's end have none either; one above it is still to be measured.
            if (unplaced && placedBottom < height) *unplaced = true;
            continue;
        }
        const int top = TreeToStrip(rect.y);
        placedBottom = top + rect.height;
        if (top >= height) break;
        if (top + rect.height <= 0 || !m_tree->CanSelectItem(item)) continue;
        // A full-row item's marker sits in its first row, as on a one-row item.
        const int rowHeight = m_tree->IsFullRowItem(item) ? rect.height / std::max(1, m_tree->GetItemIntegral(item))
                                                          : rect.height;
        rows.push_back({item, top, top + rect.height, wxPoint(x, top + rowHeight / 2 - kMarkerSize / 2)});
    }
    return rows;
}

TreeItem CTreeCtrlSelector::ItemAt(int y) const {
    for (const Row& row : VisibleRows())
        if (y >= row.top && y < row.bottom) return row.item;
    return {};
}

void CTreeCtrlSelector::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    DrawGradientFill(dc, wxRect(size), UiColour(GetUiTreeSelectorTopColor()), UiColour(GetUiTreeSelectorBottomColor()),
                     true, true);
    if (!m_tree) return;
    bool unplaced = false;
    const std::vector<Row> rows = VisibleRows(&unplaced);
    for (const Row& row : rows) {
        const wxBitmap& marker = m_markers[m_tree->IsItemSelected(row.item) ? 1 : 0];
        if (marker.IsOk()) dc.DrawBitmap(marker, row.marker, true);
    }
    m_drawn = Drawn(rows);
    if (unplaced && m_unplacedRepaints < kUnplacedRepaints && !m_unplacedTimer.IsRunning()) {
        ++m_unplacedRepaints;
        m_unplacedTimer.StartOnce(kUnplacedRepaintMs);
    }
}

void CTreeCtrlSelector::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    if (m_tree) {
        // A click beside an item that cannot be selected, or below the rows, selects nothing.
        const TreeItem item = ItemAt(event.GetY());
        if (item) m_tree->SelectByClick(item, true);
    }
    Refresh(false);
}

void CTreeCtrlSelector::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!m_tree || !m_tooltipEnabled) return;
    const TreeItem item = ItemAt(event.GetY());
    if (item.Node() == m_tipRow) return;
    m_tipRow = item.Node();
    if (item)
        SetToolTip(m_tooltipText);
    else
        UnsetToolTip();
}
