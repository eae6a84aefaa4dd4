/*
 * Draws and runs a row of tabs in the editor's colour scheme, with a pair of scroll arrows for
 * when the tabs do not fit. Changes to the items go through LayoutTabs, which measures the texts
 * and refills m_layout; painting, hit testing and scrolling then take the tab positions from
 * there. A click sends one event before the selection changes and one after it, while a selection
 * set by code sends none. The arrows are a child control that knows nothing of tabs and only hands
 * a step of 1 or -1 to its callback, here ScrollTabs. Two derived strips change the look.
 */
#include "EditUI/TabCtrlSetColors.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "EditUI/SchemeBrushes.h"
#include "Foundation/BitmapHelpers.h"

// OnLeftDown sends these around a change of selection: the first carries the index still selected,
// the second the new one.
wxDEFINE_EVENT(EVT_TAB_SELCHANGING, wxCommandEvent);
wxDEFINE_EVENT(EVT_TAB_SELCHANGE, wxCommandEvent);

namespace {

COLORREF SystemColour(wxSystemColour which) {
    const wxColour c = wxSystemSettings::GetColour(which);
    return RGB(c.Red(), c.Green(), c.Blue());
}

wxRect ToRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// wxDC leaves the end point of a line undrawn, so a caller that needs the last pixel passes a
// point one beyond it.
void Line(wxDC& dc, COLORREF colour, int x1, int y1, int x2, int y2) {
    dc.SetPen(wxPen(SchemeColour(colour)));
    dc.DrawLine(x1, y1, x2, y2);
}

void Fill(wxDC& dc, COLORREF colour, const wxRect& rect) {
    // With no pen the brush covers the whole rectangle; a pen would put its own outline over the
    // edge pixels.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SchemeColour(colour)));
    dc.DrawRectangle(rect);
}

// One line of text of that extent centred in `rect`, drawn over what is there.
void CentredText(wxDC& dc, const std::wstring& text, const wxSize& extent, COLORREF colour, const wxRect& rect) {
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(SchemeColour(colour));
    dc.DrawText(text, rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
}

}  // namespace

// ---- the arrows -----------------------------------------------------------------------------

CVykSpinButtonCtrl::CVykSpinButtonCtrl(wxWindow* parent, std::function<void(int)> onStep, bool horizontal)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, horizontal ? wxSize(kWidth, 20) : wxSize(16, kWidth),
                wxBORDER_NONE),
      m_onStep(std::move(onStep)),
      m_horizontal(horizontal ? 1 : 0) {
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CVykSpinButtonCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CVykSpinButtonCtrl::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CVykSpinButtonCtrl::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CVykSpinButtonCtrl::OnLeave, this);
}

// The strip's LayoutTabs calls this after each layout, so unchanged values return before a
// needless repaint. When the control is stacked, `left` governs the upper half and `right` the
// lower.
void CVykSpinButtonCtrl::SetArrowsEnabled(bool left, bool right) {
    if (left == m_left && right == m_right) return;
    m_left = left, m_right = right;
    Refresh();
}

void CVykSpinButtonCtrl::SetFlatLook(int flat) {
    // Both sides are reduced to zero or non-zero before comparing, so passing 5 while the flag is
    // 1 counts as no change.
    if ((flat != 0) == (m_flat != 0)) return;
    m_flat = flat ? 1 : 0;
    Refresh();
}

void CVykSpinButtonCtrl::SetHorizontal(int horizontal) {
    if ((horizontal != 0) == (m_horizontal != 0)) return;
    m_horizontal = horizontal ? 1 : 0;
    // The halves now lie elsewhere, so the old hot half may no longer be under the pointer; the
    // next mouse move finds it again.
    m_hot = -1;
    Refresh();
}

// The second half takes the odd pixel, so the two meet without a gap: a width of 25 gives 0 to 11
// and 12 to 24.
wxRect CVykSpinButtonCtrl::HalfRect(int half) const {
    const wxSize size = GetClientSize();
    if (m_horizontal) {
        const int mid = size.x / 2;
        return half ? wxRect(mid, 0, size.x - mid, size.y) : wxRect(0, 0, mid, size.y);
    }
    const int mid = size.y / 2;
    return half ? wxRect(0, mid, size.x, size.y - mid) : wxRect(0, 0, size.x, mid);
}

// Gives 0 for the left or upper half, 1 for the other and -1 outside the control. The outer test
// comes first because whatever is not in half 1 counts as half 0.
int CVykSpinButtonCtrl::HalfAt(const wxPoint& point) const {
    if (!wxRect(GetClientSize()).Contains(point)) return -1;
    return HalfRect(1).Contains(point) ? 1 : 0;
}

void CVykSpinButtonCtrl::SetHot(int half) {
    if (half == m_hot) return;
    m_hot = half;
    Refresh(false);
}

void CVykSpinButtonCtrl::OnMotion(wxMouseEvent& event) {
    SetHot(HalfAt(event.GetPosition()));
    event.Skip();
}

void CVykSpinButtonCtrl::OnLeave(wxMouseEvent& event) {
    SetHot(-1);
    event.Skip();
}

void CVykSpinButtonCtrl::Draw(wxDC& dc) {
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    const COLORREF face = m_themed ? scheme.ColorD() : SystemColour(wxSYS_COLOUR_BTNFACE);
    const COLORREF frame = m_themed ? scheme.ShadowColor() : SystemColour(wxSYS_COLOUR_BTNSHADOW);
    // Scheme text is used only on the flat look; the raised look is a native push button in system
    // colours, so its arrow takes the system text colour even when themed.
    const COLORREF ink = m_flat && m_themed ? scheme.TextColor() : SystemColour(wxSYS_COLOUR_BTNTEXT);
    const COLORREF dim = BlendColors(ink, m_flat ? face : SystemColour(wxSYS_COLOUR_BTNFACE), 0.35);
    for (int side = 0; side < 2; ++side) {
        const wxRect box = HalfRect(side);
        const bool enabled = side ? m_right : m_left;
        if (m_flat) {
            Fill(dc, face, box);
            dc.SetPen(wxPen(SchemeColour(frame)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(box);
            // A half that cannot step gets no hot outline, although m_hot still records it.
            if (side == m_hot && enabled) {
                dc.SetPen(wxPen(SchemeColour(ink)));
                dc.DrawRectangle(wxRect(box).Deflate(1));
            }
        } else {
            int state = 0;
            if (side == m_hot) state |= wxCONTROL_CURRENT;
            if (!enabled) state |= wxCONTROL_DISABLED;
            wxRendererNative::Get().DrawPushButton(this, dc, box, state);
        }
        // A chevron pointing away from the middle.
        const int cx = box.x + box.width / 2, cy = box.y + box.height / 2, d = side ? 1 : -1;
        // With d the same strokes serve both sides. Across, d = -1 runs from cx + 2 to cx - 2 and
        // back, pointing left; stacked, d = -1 puts the tip at cy - 2, pointing up.
        dc.SetPen(wxPen(SchemeColour(enabled ? ink : dim), 2));
        if (m_horizontal) {
            dc.DrawLine(cx - 2 * d, cy - 4, cx + 2 * d, cy);
            dc.DrawLine(cx + 2 * d, cy, cx - 2 * d, cy + 4);
        } else {
            dc.DrawLine(cx - 4, cy - 2 * d, cx, cy + 2 * d);
            dc.DrawLine(cx, cy + 2 * d, cx + 4, cy - 2 * d);
        }
    }
}

void CVykSpinButtonCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void CVykSpinButtonCtrl::OnLeftDown(wxMouseEvent& event) {
    const int half = HalfAt(event.GetPosition());
    // Clicks outside, on a disabled half or without a callback do nothing; calling an empty
    // std::function would throw.
    if (half < 0 || !(half ? m_right : m_left) || !m_onStep) return;
    // Across, the second half is the larger value; stacked, the upper one is.
    m_onStep(m_horizontal ? (half ? 1 : -1) : (half ? -1 : 1));
}

// ---- the base strip -------------------------------------------------------------------------

CTabCtrlSetColors::CTabCtrlSetColors(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     bool buttons)
    : wxControl(parent, id, pos, size, wxBORDER_NONE), m_buttons(buttons) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTabCtrlSetColors::OnPaint, this);
    Bind(wxEVT_SIZE, &CTabCtrlSetColors::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CTabCtrlSetColors::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CTabCtrlSetColors::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CTabCtrlSetColors::OnLeave, this);
}

CTabCtrlSetColors::~CTabCtrlSetColors() = default;

COLORREF CTabCtrlSetColors::GetTabColour() { return EditorColorRecord::Instance().ColorB(); }

// The character height is kept until the font differs from the one it was measured with, as
// layout, painting and AdjustRect all ask for it. A height of 16 gives a row of 25.
int CTabCtrlSetColors::GetRowHeight() const {
    if (!m_measuredFont.IsOk() || m_measuredFont != GetFont()) {
        m_measuredFont = GetFont();
        m_charHeight = GetCharHeight();
    }
    return m_charHeight + 9;
}

// An index out of range is moved to the nearest end, so a large one appends. The index actually
// used is returned.
int CTabCtrlSetColors::InsertItem(int index, const std::wstring& text, const TabColourRecord* data) {
    index = std::clamp(index, 0, GetItemCount());
    // Only the pointer to the colour record is stored and Draw reads through it at each paint, so
    // the record must outlive the item.
    m_tabs.insert(m_tabs.begin() + index, Tab{text, data, wxSize()});
    // Keeps the same tab selected when one goes in at or before it: with 2 selected, an insert at
    // 1 makes it 3. With no selection the first tab becomes current, without an event.
    if (m_selection >= index) ++m_selection;
    if (m_selection < 0) m_selection = 0;
    LayoutTabs();
    // Needs the fresh layout, since the arrows are made only once the tabs overflow.
    FindArrowButtons();
    Refresh();
    return index;
}

void CTabCtrlSetColors::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return;
    m_tabs.erase(m_tabs.begin() + index);
    // Deleting the selected tab leaves none selected, and no neighbour takes its place. Deleting
    // one before it moves the index down, so 3 becomes 2 and the same tab stays current.
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    LayoutTabs();
    Refresh();
}

void CTabCtrlSetColors::DeleteAllItems() {
    m_tabs.clear();
    m_selection = -1;
    LayoutTabs();
    Refresh();
}

std::wstring CTabCtrlSetColors::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? m_tabs[index].text : std::wstring();
}

void CTabCtrlSetColors::SetItemText(int index, const std::wstring& text) {
    if (index < 0 || index >= GetItemCount() || m_tabs[index].text == text) return;
    m_tabs[index].text = text;
    LayoutTabs();
    Refresh();
}

// Selects without sending events and returns the former index. -1 clears the selection; with three
// tabs, 3 or -2 leaves it unchanged.
int CTabCtrlSetColors::SetCurSel(int index) {
    const int previous = m_selection;
    if (index >= -1 && index < GetItemCount()) m_selection = index;
    Refresh();
    return previous;
}

// Checks against the layout rather than the item list; when it returns false, `rect` is left
// untouched.
bool CTabCtrlSetColors::GetItemRect(int index, RECT* rect) const {
    if (!rect || index < 0 || index >= int(m_layout.tabs.size())) return false;
    *rect = m_layout.tabs[index];
    return true;
}

// Shrinks a strip's rectangle to the area left for a page. With a row height of 25, (0, 0, 200,
// 100) becomes (4, 27, 196, 96).
void CTabCtrlSetColors::AdjustRect(RECT* rect) const {
    rect->top += GetRowHeight() + 2;
    rect->left += 4, rect->right -= 4, rect->bottom -= 4;
}

void CTabCtrlSetColors::SetMinTabWidth(int width) {
    // Callers subtract margins from a client width, which can go below zero in a tiny window; that
    // counts as no minimum.
    m_metrics.minTabWidth = std::max(width, 0);
    LayoutTabs();
    Refresh();
}

void CTabCtrlSetColors::ScrollTabs(int step) {
    if (!m_layout.overflow) return;
    const int first = m_layout.first + step;
    // The first visible tab is kept in m_layout because LayoutTabs passes it on to the next
    // layout, which also brings the arrows' enabled state up to date.
    m_layout.first = first;
    LayoutTabs();
    Refresh();
}

// Must run after any change to the items, font, size or metrics. Draw indexes m_layout.tabs by
// item number without a check, so the two lists have to match before the next paint.
void CTabCtrlSetColors::LayoutTabs() {
    std::vector<int> widths;
    {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        // Measured once here: every paint centres the texts again.
        for (Tab& tab : m_tabs) {
            tab.extent = dc.GetTextExtent(tab.text);
            widths.push_back(tab.extent.x);
        }
    }
    // The old `first` goes in as an argument while m_layout is replaced as a whole, so the scroll
    // position carries over from one layout to the next.
    m_layout = LayoutTabStrip(widths, GetClientSize().x, GetRowHeight(), m_layout.first, m_metrics);
    if (m_spin) {
        m_spin->SetSize(GetClientSize().x - CVykSpinButtonCtrl::kWidth, 0, CVykSpinButtonCtrl::kWidth, GetRowHeight());
        m_spin->Show(m_layout.overflow);
        m_spin->SetArrowsEnabled(m_layout.canScrollLeft, m_layout.canScrollRight);
    }
}

// Creates the arrows once, on the first insert that overflows the strip. Afterwards they stay as a
// child window and LayoutTabs merely shows or hides them.
void CTabCtrlSetColors::FindArrowButtons() {
    if (m_spinFound || !m_layout.overflow) return;
    m_spin = new CVykSpinButtonCtrl(this, [this](int step) { ScrollTabs(step); });
    m_spin->SetThemed(m_themed);
    m_spin->m_attached = true;
    // The page tab strip dims every tab while the pointer is over the arrows.
    m_spin->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) { m_overArrows = true, Refresh(), e.Skip(); });
    m_spin->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) { m_overArrows = false, Refresh(), e.Skip(); });
    m_spinFound = true;
    // The layout before this ran without m_spin, so a second pass is needed to place the arrows
    // and set their state.
    LayoutTabs();
}

void CTabCtrlSetColors::OnSize(wxSizeEvent& event) {
    LayoutTabs();
    Refresh();
    event.Skip();
}

void CTabCtrlSetColors::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetFont(GetFont());
    Draw(dc);
}

void CTabCtrlSetColors::OnLeftDown(wxMouseEvent& event) {
    const int hit = HitTestTabStrip(m_layout, GetClientSize().x, event.GetX(), event.GetY(), m_metrics);
    // A click beside the tabs or on the current one sends no events.
    if (hit < 0 || hit == m_selection) return;
    wxCommandEvent changing(EVT_TAB_SELCHANGING, GetId());
    changing.SetEventObject(this);
    changing.SetInt(m_selection);
    // The result is not looked at, so a handler cannot refuse the change. It runs while
    // m_selection is still the old index, which lets it deal with the page being left.
    ProcessWindowEvent(changing);
    // Set before the second event, so that its handlers already find the new index through
    // GetCurSel.
    m_selection = hit;
    Refresh();
    wxCommandEvent changed(EVT_TAB_SELCHANGE, GetId());
    changed.SetEventObject(this);
    changed.SetInt(hit);
    ProcessWindowEvent(changed);
}

void CTabCtrlSetColors::OnMotion(wxMouseEvent& event) {
    const int hot = HitTestTabStrip(m_layout, GetClientSize().x, event.GetX(), event.GetY(), m_metrics);
    // Repaints only when the pointer reaches another tab, not on each mouse move.
    if (hot != m_hot) m_hot = hot, Refresh();
    event.Skip();
}

void CTabCtrlSetColors::OnLeave(wxMouseEvent& event) {
    if (m_hot != -1) m_hot = -1, Refresh();
    event.Skip();
}

// The base paints only in the scheme's colours; unthemed it leaves the strip as it is.
void CTabCtrlSetColors::Draw(wxDC& dc) {
    if (!IsThemed()) return;
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    const COLORREF back = scheme.FaceColor(), tab = GetTabColour(), inactive = scheme.InactiveTabColor(),
                   frame = scheme.ShadowColor(), text = scheme.TextColor();
    // Button strips swap the two colours: the selected button takes the inactive colour and the
    // others the tab colour.
    const COLORREF selected = m_buttons ? inactive : tab, other = m_buttons ? tab : inactive;
    const COLORREF dimmed = BlendColors(text, inactive, 0.5);
    const wxSize client = GetClientSize();
    // Without tabs there is no rectangle to read, so the row height stands in for the bottom edge.
    const int rowBottom = m_layout.tabs.empty() ? GetRowHeight() : int(m_layout.tabs[0].bottom);
    Fill(dc, back, wxRect(0, 0, client.x, rowBottom));
    if (!m_buttons) {
        Fill(dc, tab, wxRect(0, rowBottom, client.x, client.y - 2 - rowBottom));
        // Drawn before the tabs, whose fills then cover it, so the line remains only beside them.
        Line(dc, frame, 0, rowBottom - 1, client.x, rowBottom - 1);
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        wxRect r = ToRect(m_layout.tabs[i]);
        r.x -= 1;
        const bool isSelected = i == m_selection;
        // One extra pixel row takes the selected tab into the body below, which has the same
        // colour, so the two join up.
        if (!m_buttons && isSelected) r.height += 1;
        Fill(dc, isSelected ? selected : other, r);
        const int l = r.x, t = r.y, rt = r.x + r.width - 1, b = r.y + r.height - 1;
        // The strokes run round the tab so that each starts on the corner the one before left
        // undrawn; b + 1 brings in the last pixel of the right edge.
        Line(dc, frame, l, b, l, t);
        Line(dc, frame, l, t, rt, t);
        Line(dc, frame, rt, t, rt, b + 1);
        if (m_buttons) Line(dc, frame, l, b, rt + 1, b);
        const TabColourRecord* data = m_tabs[i].data;
        // Bit 0 of the flags lets the item's own colour win, whether or not the tab is selected.
        const COLORREF ink = data && (data->flags & 1) ? data->textColour : isSelected ? text : dimmed;
        CentredText(dc, m_tabs[i].text, m_tabs[i].extent, ink, r);
    }
    if (!m_buttons) {
        Fill(dc, tab, wxRect(0, client.y - 2, client.x, 2));
        const int bottom = client.y - 1, right = client.x - 1;
        // A first tab just 2 pixels narrower than the strip fills it, and so gets an inner black
        // frame on its left, top and right. Otherwise a plain frame closes the body on three
        // sides.
        if (!m_layout.tabs.empty() && m_layout.tabs[0].right - m_layout.tabs[0].left == client.x - 2) {
            Line(dc, frame, 0, rowBottom, 0, client.y - 2);
            Line(dc, frame, right, client.y - 3, right, rowBottom);
            const COLORREF black = 0;
            Line(dc, black, 1, client.y - 3, 1, int(m_layout.tabs[0].top) + 1);
            Line(dc, black, 1, int(m_layout.tabs[0].top) + 1, client.x - 3, int(m_layout.tabs[0].top) + 1);
            Line(dc, black, client.x - 3, int(m_layout.tabs[0].top) + 1, client.x - 3, client.y - 2);
        } else {
            Line(dc, frame, 0, rowBottom, 0, bottom);
            Line(dc, frame, 0, bottom, right, bottom);
            Line(dc, frame, right, bottom, right, rowBottom - 1);
        }
    }
}

// ---- the page tab strip ---------------------------------------------------------------------

CTabCtrlSetGroupColors::CTabCtrlSetGroupColors(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, bool buttons)
    : CTabCtrlSetColors(parent, id, pos, size, buttons) {
    // A starting value only; the owner may assign another colour, as Draw reads the member at each
    // paint.
    m_tabColour = EditorColorRecord::Instance().ColorC();
}

void CTabCtrlSetGroupColors::Draw(wxDC& dc) {
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    const bool themed = IsThemed();
    const COLORREF text = themed ? scheme.TextColor() : SystemColour(wxSYS_COLOUR_BTNTEXT);
    const COLORREF dimmed = BlendColors(text, 0, 0.6);
    const COLORREF back = themed ? m_tabColour : SystemColour(wxSYS_COLOUR_BTNFACE);
    const COLORREF frame = themed ? scheme.ShadowColor() : SystemColour(wxSYS_COLOUR_BTNSHADOW);
    const COLORREF separator = themed ? BlendColors(frame, dimmed, 0.25) : SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxSize client = GetClientSize();
    const int rowBottom = m_layout.tabs.empty() ? GetRowHeight() : int(m_layout.tabs[0].bottom);
    Fill(dc, back, wxRect(0, 0, client.x, rowBottom));
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        wxRect r = ToRect(m_layout.tabs[i]);
        r.x -= 1;
        Fill(dc, back, r);
        // Separators stand only between neighbours: each inner boundary gets a line from both of
        // its tabs, and the strip's outer ends stay open. A single tab has none.
        if (i > 0) Line(dc, separator, r.x, r.y, r.x, r.y + r.height);
        if (i < count - 1) Line(dc, frame, r.x + r.width - 1, r.y, r.x + r.width - 1, r.y + r.height);
        // The order matters: the selected tab keeps the full text colour, and the pointer over the
        // arrows outranks a hot tab, so that one is dimmed too.
        const COLORREF ink = i == GetCurSel()         ? text
                             : PointerOverArrows()    ? dimmed
                             : i == HotTab()          ? text
                                                      : dimmed;
        CentredText(dc, m_tabs[i].text, m_tabs[i].extent, ink, r);
    }
    if (!m_buttons) Fill(dc, back, wxRect(0, client.y - 2, client.x, 2));
}

// ---- the title strip ------------------------------------------------------------------------

COLORREF CTabCtrlTitle::GetTabColour() { return EditorColorRecord::Instance().ColorD(); }
