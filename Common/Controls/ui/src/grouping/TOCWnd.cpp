#include "ControlsUI/grouping/TOCWnd.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/DrawingHelpers.h"
#include "ControlsUI/MemDC.h"
#include "ControlsUI/menus/BCMenuDraw.h"
#include "Foundation/BitmapHelpers.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

wxColour Wx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF Ref(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
COLORREF System(wxSystemColour which) { return Ref(wxSystemSettings::GetColour(which)); }

constexpr int kChosenMessage = 0x0400 + 11;
constexpr int kLeaveMessage = 0x0400 + 14;

void Tell(wxWindow* owner, wxWindow* sender, int message, long first) {
    if (!owner) return;
    auto* event = new CControlEvent(message, sender);
    event->WithInts(first, 0);
    owner->GetEventHandler()->QueueEvent(event);
}

}  // namespace

// ---------------------------------------------------------------- list

CTOCListBox::CTOCListBox(wxWindow* parent, wxWindow* owner, ITocOwner* texts)
    : wxVListBox(parent, 1, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_owner(owner), m_texts(texts) {
    SetListFont(GetMenuFont());
    m_back = System(wxSYS_COLOUR_WINDOW);
    m_text = System(wxSYS_COLOUR_WINDOWTEXT);
    m_hotText = System(wxSYS_COLOUR_HOTLIGHT);
    m_range = System(wxSYS_COLOUR_HIGHLIGHT);
    SetBackgroundColour(Wx(m_back));
    Bind(wxEVT_MOTION, &CTOCListBox::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CTOCListBox::OnLeave, this);
    Bind(wxEVT_LISTBOX, &CTOCListBox::OnChosen, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) {
        e.Skip();
        CallAfter([this] { UpdateArrows(); });
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        SyncLayout();
        e.Skip();
    });
}

int CTOCListBox::AddItem(const TOCItem_Tag& entry, const std::wstring& text) {
    const int index = m_state.AddItem(entry, text);
    wxVListBox::SetItemCount(size_t(m_state.Count()));
    return index;
}

void CTOCListBox::AddItems(const std::vector<std::pair<TOCItem_Tag, std::wstring>>& entries) {
    for (const auto& [entry, text] : entries) m_state.AddItem(entry, text);
    wxVListBox::SetItemCount(size_t(m_state.Count()));
}

void CTOCListBox::ResetContent() {
    m_state.ResetContent();
    wxVListBox::SetItemCount(0);
    Refresh();
}

void CTOCListBox::SyncLayout() {
    // The state's list is the whole of this window.
    m_state.RecalcLayout(GetClientSize().x, GetClientSize().y);
    m_state.SetTopIndex(int(GetVisibleRowsBegin()));
}

bool CTOCListBox::SetRange(int first, int firstMode, int last, int lastMode) {
    SyncLayout();
    if (!m_state.SetRange(first, firstMode, last, lastMode)) return false;
    ScrollToRow(size_t(m_state.TopIndex()));
    Refresh();
    Update();
    return true;
}

void CTOCListBox::UpdateArrows() {
    SyncLayout();
    const int top = int(GetVisibleRowsBegin());
    const int visible = GetClientSize().y / CTocState::kEntryHeight;
    if (m_up) m_up->SetActive(top > 0);
    if (m_down) m_down->SetActive(top + visible < m_state.Count());
}

void CTOCListBox::ScrollLine(int direction) {
    ScrollRows(direction);
    UpdateArrows();
}

void CTOCListBox::SetListFont(const wxFont& font) {
    m_regularFont = font;
    m_boldFont = font.Bold();
    m_hotFont = m_boldFont.Underlined();
    Refresh();
}

void CTOCListBox::SetBackColor(COLORREF c) {
    m_back = c;
    SetBackgroundColour(Wx(c));
    Refresh();
}
void CTOCListBox::SetTextColor(COLORREF c) {
    m_text = c;
    Refresh();
}
void CTOCListBox::SetHotTextColor(COLORREF c) {
    m_hotText = c;
    Refresh();
}
void CTOCListBox::SetRangeColor(COLORREF c) {
    m_range = c;
    Refresh();
}

void CTOCListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    const int index = int(n);
    if (!m_state.Entry(index)) return;
    CBufferMemDC memDC(dc, rect, Wx(m_back));
    wxDC& out = *memDC;
    const RECT entry{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1};
    const auto quarters = CTocState::Quarters(entry);
    const auto bands = m_state.Bands(index);
    for (int q = 0; q < 4; ++q) {
        const RECT& b = quarters[size_t(q)];
        const wxRect r(b.left, b.top, b.right - b.left, b.bottom - b.top);
        switch (bands[size_t(q)]) {
        case CTocState::Solid:
            out.SetPen(*wxTRANSPARENT_PEN);
            out.SetBrush(wxBrush(Wx(m_range)));
            out.DrawRectangle(r);
            break;
        case CTocState::FadeIn:
            DrawGradientFill(out, r, Wx(m_back), Wx(m_range), false, false);
            break;
        case CTocState::FadeOut:
            DrawGradientFill(out, r, Wx(m_range), Wx(m_back), false, false);
            break;
        case CTocState::Background:
            break;
        }
    }
    const std::wstring& text = m_state.Text(index);
    const bool hot = index == m_state.Hot();
    const wxColour colour = Wx(hot ? m_hotText : m_text);
    const wxEllipsizeMode mode = CTocState::UsesPathEllipsis(text) ? wxELLIPSIZE_MIDDLE : wxELLIPSIZE_END;
    out.SetTextForeground(colour);
    out.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int half = rect.height / 2;
    out.SetFont(hot ? m_hotFont : m_boldFont);
    wxRect line(rect.x + 10, rect.y, rect.width - 10, half);
    out.DrawLabel(wxControl::Ellipsize(text, out, mode, line.width), line, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    std::wstring plural = L"%d", singular = L"%d";
    if (m_texts) m_texts->GetTocCountFormats(plural, singular);
    const std::wstring count = CTocState::CountText(m_state.Entry(index)->count, singular, plural);
    out.SetFont(m_regularFont);
    line = wxRect(rect.x + 30, rect.GetBottom() + 1 - half, rect.width - 30, half);
    out.DrawLabel(wxControl::Ellipsize(count, out, mode, line.width), line, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void CTOCListBox::OnMotion(wxMouseEvent& event) {
    const int hit = VirtualHitTest(event.GetY());
    const int old = m_state.Hot();
    if (m_state.SetHot(hit)) {
        if (old >= 0) RefreshRow(size_t(old));
        if (hit >= 0) RefreshRow(size_t(hit));
        Update();
    }
    event.Skip();
}

void CTOCListBox::OnLeave(wxMouseEvent& event) {
    const int old = m_state.Hot();
    if (m_state.SetHot(-1) && old >= 0) RefreshRow(size_t(old));
    if (auto* window = dynamic_cast<CTOCWnd*>(GetParent())) window->CheckCursor();
    event.Skip();
}

void CTOCListBox::OnChosen(wxCommandEvent& event) {
    const TOCItem_Tag* entry = m_state.Entry(event.GetInt());
    if (entry && m_owner) Tell(m_owner, GetParent(), kChosenMessage, entry->id);
}

// ---------------------------------------------------------------- arrow buttons

CTOCButton::CTOCButton(wxWindow* parent, int id, bool up, CTOCListBox* list)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_up(up), m_list(list), m_timer(this, 1) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_background = System(wxSYS_COLOUR_WINDOW);
    m_arrow = System(wxSYS_COLOUR_BTNTEXT);
    m_face = System(wxSYS_COLOUR_BTNFACE);
    m_inactive = System(wxSYS_COLOUR_GRAYTEXT);
    m_hotArrow = BlendColors(m_arrow, System(wxSYS_COLOUR_HOTLIGHT), 0.3);
    m_hotFrame = BlendColors(m_face, System(wxSYS_COLOUR_HOTLIGHT), 0.3);
    Bind(wxEVT_PAINT, &CTOCButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &CTOCButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CTOCButton::OnLeave, this);
    Bind(wxEVT_TIMER, &CTOCButton::OnTimer, this);
}

void CTOCButton::SetActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    Refresh();
}

void CTOCButton::SetColors(COLORREF arrow, COLORREF face, COLORREF inactiveArrow, COLORREF hotArrow, COLORREF hotFrame,
                           COLORREF background) {
    m_arrow = arrow;
    m_face = face;
    m_inactive = inactiveArrow;
    m_hotArrow = hotArrow;
    m_hotFrame = hotFrame;
    m_background = background;
    Refresh();
}

void CTOCButton::OnEnter(wxMouseEvent& event) {
    if (!m_hover) {
        m_hover = true;
        m_timer.StartOnce(m_repeat.Interval());
        Refresh();
        Update();
    }
    event.Skip();
}

void CTOCButton::OnLeave(wxMouseEvent& event) {
    m_hover = false;
    Refresh();
    Update();
    m_timer.Stop();
    m_repeat.Reset();
    if (auto* window = dynamic_cast<CTOCWnd*>(GetParent())) window->CheckCursor();
    event.Skip();
}

void CTOCButton::OnTimer(wxTimerEvent&) {
    m_list->ScrollLine(m_up ? -1 : 1);
    m_repeat.Next();
    m_timer.StartOnce(m_repeat.Interval());
}

void CTOCButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(Wx(m_background)));
    dc.Clear();
    COLORREF arrow = m_active ? m_arrow : m_inactive;
    if (m_hover) {
        dc.SetPen(wxPen(Wx(m_hotFrame)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(1, 2, size.x - 2, size.y - 4, 3);
        if (m_active) arrow = m_hotFrame;
    }
    const int cx = size.x / 2, cy = size.y / 2;
    const int left = cx - 4, right = cx + 4, top = cy - 3, bottom = cy + 2;
    dc.SetPen(wxPen(Wx(arrow), 2));
    if (m_up) {
        const wxPoint points[] = {{left, bottom}, {left + 4, bottom - 4}, {right, bottom}};
        dc.DrawLines(3, points);
        dc.DrawPoint(left + 4, top);
    } else {
        const wxPoint points[] = {{left, top}, {left + 4, top + 4}, {right, top}};
        dc.DrawLines(3, points);
        dc.DrawPoint(left + 4, bottom);
    }
}

// ---------------------------------------------------------------- window

CTOCWnd::CTOCWnd(wxWindow* owner, ITocOwner* texts)
    : wxPopupWindow(owner, wxBORDER_SIMPLE), m_owner(owner), m_texts(texts) {
    m_list = new CTOCListBox(this, owner, texts);
    m_upButton = new CTOCButton(this, 2, true, m_list);
    m_downButton = new CTOCButton(this, 3, false, m_list);
    m_list->SetButtons(m_upButton, m_downButton);
    SetSize(0, 0, 200, 300);
    Bind(wxEVT_PAINT, &CTOCWnd::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        RecalcLayout(GetClientSize().x, GetClientSize().y);
        e.Skip();
    });
}

void CTOCWnd::RecalcLayout(int width, int height) {
    const auto p = m_list->State().RecalcLayout(width, height);
    auto place = [](wxWindow* w, const RECT& r) { w->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top); };
    m_upButton->Show(p.arrows);
    m_downButton->Show(p.arrows);
    if (p.arrows) {
        place(m_upButton, p.up);
        place(m_downButton, p.down);
    }
    place(m_list, p.list);
    m_list->Show(m_list->State().Count() > 0);
    Refresh();
}

void CTOCWnd::SetButtonColors(COLORREF arrow, COLORREF face, COLORREF inactiveArrow, COLORREF hotArrow,
                              COLORREF hotFrame, COLORREF background) {
    m_upButton->SetColors(arrow, face, inactiveArrow, hotArrow, hotFrame, background);
    m_downButton->SetColors(arrow, face, inactiveArrow, hotArrow, hotFrame, background);
}

void CTOCWnd::CheckCursor() {
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    const wxSize size = GetClientSize();
    if (CTocState::LeaveNotifies({at.x, at.y}, {size.x, size.y})) Tell(m_owner, this, kLeaveMessage, 0);
}

void CTOCWnd::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (m_list->State().Count() > 0) {
        m_list->Show();
        return;
    }
    m_list->Hide();
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(Wx(m_list->BackColor())));
    dc.Clear();
    const std::wstring text = m_texts ? m_texts->GetTocEmptyText() : std::wstring();
    dc.SetFont(GetMenuFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawLabel(text, wxRect(0, 5, size.x, size.y - 5), wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
}
