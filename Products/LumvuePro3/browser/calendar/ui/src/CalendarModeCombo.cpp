/*
 * Provides a read-only drop-down that draws its own field and items, each item having a text, an
 * icon and a number. The texts live in the toolkit's combo and the rest in m_items; AddItem fills
 * both, and one index serves for both. OnPaint draws the field through a bitmap, which it keeps
 * and shows again while the list is open. Motion switches the hot look on, and a repeating timer
 * switches it off after the pointer has gone.
 */
#include "BrowserCalendarUI/CalendarModeCombo.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/TestEvents.h"

namespace {

// The colour-scheme entries of the field.
constexpr int kFieldBackground = 129, kBorder = 122, kHotBorder = 120, kPaneBackground = 115, kPaneGradient = 116,
              kHotGradient = 119, kPaneText = 113;

wxColour Entry(int entry) { return UiColour(GetUiColorEntry(entry)); }

}  // namespace

CCVComboBoxEx::~CCVComboBoxEx() { m_hotTimer.Stop(); }

bool CCVComboBoxEx::Create(wxWindow* parent, wxWindowID id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // the paint handler covers every pixel
    // A failed creation returns before the handlers are bound.
    if (!wxOwnerDrawnComboBox::Create(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                      wxCB_READONLY | wxBORDER_NONE)) {
        return false;
    }
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_PAINT, &CCVComboBoxEx::OnPaint, this);
    Bind(wxEVT_MOTION, &CCVComboBoxEx::OnMotion, this);
    Bind(wxEVT_ENTER_WINDOW, &CCVComboBoxEx::OnMotion, this);
    Bind(wxEVT_TIMER, &CCVComboBoxEx::OnHotTimer, this, kHotTimer);
    return true;
}

int CCVComboBoxEx::AddItem(const wxString& text, const wxBitmap& icon, int data) {
    // The record is stored before its text is appended. Create asks for no sorting, so Append adds
    // at the end and the two lists stay in step.
    m_items.push_back({icon, data});
    return Append(text);
}

// With duplicate numbers the first item wins; -1 means none was found.
int CCVComboBoxEx::FindItemData(int data) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].data == data) return int(i);
    }
    return -1;
}

// An index of -1, as GetSelection gives with nothing selected, is accepted and answered with -1.
int CCVComboBoxEx::GetItemDataAt(int index) const {
    return index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)].data : -1;
}

bool CCVComboBoxEx::HasItemIcon(int index) const {
    return index >= 0 && index < int(m_items.size()) && m_items[size_t(index)].icon.IsOk();
}

void CCVComboBoxEx::DrawField(wxDC& dc, const wxSize& size) const {
    wxRect rect(size);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Entry(kFieldBackground)));
    dc.DrawRectangle(rect);
    const bool lit = m_hot || IsPopupShown();
    const wxColour border = Entry(lit ? kHotBorder : kBorder);
    const COLORREF first = GetUiColorEntry(lit ? kHotBorder : kPaneBackground);
    const COLORREF second = GetUiColorEntry(lit ? kHotGradient : kPaneGradient);
    // One pixel off at the left, the right and the bottom.
    rect.x += 1;
    // A field of 100 by 22 leaves a frame 98 wide and 21 high, starting at x 1.
    rect.width -= 2;
    rect.height -= 1;
    // The gradient below loses 2 pixels on each side, so a frame of 4 or less would leave it no
    // area.
    if (rect.width <= 4 || rect.height <= 4) return;
    dc.SetPen(wxPen(border, 1));
    dc.SetBrush(wxBrush(UiColour(BlendColors(first, second, 0.5))));
    dc.DrawRoundedRectangle(rect, 2.5);
    // This form of Deflate changes rect itself, so the icon, text and triangle below are placed
    // inside the border: 98 by 21 at x 1 becomes 94 by 17 at x 3.
    dc.GradientFillLinear(rect.Deflate(2), UiColour(first), UiColour(second), wxEAST);
    const int selected = GetSelection();
    if (HasItemIcon(selected)) {
        dc.DrawBitmap(m_items[size_t(selected)].icon, rect.x + 3, rect.y + (rect.height - 14) / 2, true);
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(Entry(kPaneText));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (selected >= 0) {
        // The text starts 22 pixels in and stops 20 short of the right edge: x 3 and width 94
        // leave 97 - 20 - 25 = 52 pixels. A narrow field gives 0 instead of a negative width.
        const wxRect text(rect.x + 22, rect.y + 2, std::max(rect.GetRight() + 1 - 20 - (rect.x + 22), 0),
                          rect.height);
        dc.DrawLabel(wxControl::Ellipsize(GetString(unsigned(selected)), dc, wxELLIPSIZE_END, text.width), text,
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    // Here r is the first pixel past the right edge and d the middle line; the triangle is 7
    // pixels across with its tip pointing down.
    const int d = (rect.GetTop() + rect.GetBottom() + 1) / 2, r = rect.GetRight() + 1;
    const wxPoint triangle[] = {{r - 11, d - 1}, {r - 4, d - 1}, {r - 8, d + 3}};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Entry(kPaneText)));
    dc.DrawPolygon(3, triangle);
}

void CCVComboBoxEx::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    // While the list is open the field keeps its last look.
    if (IsPopupShown() && m_field.IsOk() && m_field.GetSize() == size) {
        dc.DrawBitmap(m_field, 0, 0);
        return;
    }
    wxBitmap field(size);
    {
        // The memory dc ends with this block, which frees the bitmap before it is drawn to the
        // window.
        wxMemoryDC memory(field);
        DrawField(memory, size);
    }
    dc.DrawBitmap(field, 0, 0);
    m_field = field;
    const wxRect screen = GetScreenRect();
    test_events::Event("calendar mode box painted")
        .Add("hot", m_hot ? 1 : 0)
        .Add("item", GetSelection())
        .Add("x", screen.x)
        .Add("y", screen.y)
        .Add("width", screen.width)
        .Add("height", screen.height);
}

void CCVComboBoxEx::OnMotion(wxMouseEvent& event) {
    SetHot(true);
    event.Skip();  // the combo's own handling opens the list
}

void CCVComboBoxEx::OnHotTimer(wxTimerEvent&) {
    // The timer repeats while the field is hot, so the pointer is looked up again until it is
    // found outside.
    if (GetScreenRect().Contains(wxGetMousePosition())) return;
    SetHot(false);
}

void CCVComboBoxEx::SetHot(bool hot) {
    // Motion calls this again and again; returning here keeps the timer from restarting and the
    // field from being repainted at each event.
    if (hot == m_hot) return;
    m_hot = hot;
    if (hot) m_hotTimer.Start(kHotDelayMs);
    else m_hotTimer.Stop();
    Refresh();
}

void CCVComboBoxEx::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // The toolkit passes a negative item when it paints the field with nothing selected.
    if (item < 0 || item >= int(m_items.size())) return;
    if (HasItemIcon(item)) dc.DrawBitmap(m_items[size_t(item)].icon, rect.x + 3, rect.y + (rect.height - kIconSize) / 2, true);
    const wxRect text(rect.x + 22, rect.y, std::max(rect.width - 24, 0), rect.height);
    // A selected row keeps the text colour the dc already has, to suit its highlight.
    if (!(flags & wxODCB_PAINTING_SELECTED)) dc.SetTextForeground(GetForegroundColour());
    dc.DrawLabel(GetString(unsigned(item)), text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    // Where a list item shows on the screen, for the program tests' clicks.
    if (wxWindow* window = (flags & wxODCB_PAINTING_CONTROL) ? nullptr : GetPopupWindow()) {
        // The list is the popup window's only child.
        if (wxWindow* list = window->GetChildren().empty() ? nullptr : window->GetChildren().front()) {
            const wxPoint at = list->ClientToScreen(rect.GetPosition());
            test_events::Event("calendar mode item painted")
                .Add("item", item)
                .Add("x", at.x + rect.width / 2)
                .Add("y", at.y + rect.height / 2);
        }
    }
}

// The taller of text and icon decides the row, with 3 pixels to spare.
wxCoord CCVComboBoxEx::OnMeasureItem(size_t) const { return std::max(GetCharHeight(), kIconSize) + 3; }
