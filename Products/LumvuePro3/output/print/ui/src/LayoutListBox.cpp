#include "PrintUI/LayoutListBox.h"

#include <algorithm>
#include <string>

#include <wx/dc.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ResourceImages.h"

namespace {

const wxColour kHeadingRule(50, 50, 225);

// The description broken at spaces into the lines that fit the box's width, each drawn below the
// other while it fits the box's height; a word wider than the box stands on a line of its own.
void DrawWrapped(wxDC& dc, const std::wstring& text, const wxRect& box) {
    const int lineHeight = dc.GetCharHeight();
    int y = box.y;
    std::wstring line;
    auto flush = [&] {
        if (!line.empty() && y + lineHeight <= box.GetBottom() + 1) dc.DrawText(line, box.x, y);
        y += lineHeight;
        line.clear();
    };
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(L' ', at), text.size());
        const std::wstring word = text.substr(at, end - at);
        const std::wstring joined = line.empty() ? word : line + L" " + word;
        if (!line.empty() && dc.GetTextExtent(joined).GetWidth() > box.width) {
            flush();
            line = word;
        } else {
            line = joined;
        }
        at = end + 1;
    }
    flush();
}

// The description's grey: the text colour blended a third of the way towards the background, so
// that it reads on the light and the dark scheme alike.
wxColour SecondaryText(COLORREF text, COLORREF back) {
    auto mix = [](int t, int b) { return (2 * t + b) / 3; };
    return wxColour(mix(GetRValue(text), GetRValue(back)), mix(GetGValue(text), GetGValue(back)),
                    mix(GetBValue(text), GetBValue(back)));
}

}  // namespace

CLayoutListBox::CLayoutListBox(wxWindow* parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxWANTS_CHARS) {
    SetBackgroundColour(UiColour(GetUiListBackColor()));
    // Before the list box's own handler, so that the keys that move never stop on a heading.
    Bind(wxEVT_KEY_DOWN, &CLayoutListBox::OnKey, this);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        m_list.SetCurSel(GetSelection());
        event.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        SetBackgroundColour(UiColour(GetUiListBackColor()));
        Refresh();
        event.Skip();
    });
}

void CLayoutListBox::CreateLayouts() {
    m_list.CreateLayouts();
    const wxColour magenta(255, 0, 255);
    m_pictures.clear();
    for (UINT id : kLayoutPictureIds) m_pictures.push_back(LoadResourceBitmap(nullptr, id, &magenta));
    Mirror();
}

int CLayoutListBox::Fill(int32_t pageWidth, int32_t pageHeight, bool metric, int32_t layoutId) {
    const int answer = m_list.Fill(pageWidth, pageHeight, metric, layoutId);
    Mirror();
    return answer;
}

int CLayoutListBox::Refill(int32_t pageWidth, int32_t pageHeight, bool metric) {
    const int answer = m_list.Refill(pageWidth, pageHeight, metric);
    Mirror();
    return answer;
}

int CLayoutListBox::SelectLayout(int32_t id) {
    const int answer = m_list.SelectLayout(id);
    Mirror();
    return answer;
}

void CLayoutListBox::Mirror() {
    SetItemCount(size_t(m_list.GetCount()));
    // From the top, so that the headings above the selection show where they fit.
    ScrollToRow(0);
    SetSelection(m_list.GetCurSel());
    Refresh();
}

wxCoord CLayoutListBox::OnMeasureItem(size_t n) const { return m_list.MeasureItem(int(n)); }

void CLayoutListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
    COLORREF fill = GetUiListBackColor();
    if (IsSelected(n) && IsLayoutItem(int(n)))
        fill = HasFocus() ? GetUiListSelectionColor() : GetUiTreeSelectionNoFocusColor();
    FillRectSolid(dc, rect, fill);
}

void CLayoutListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    const CLayoutList::LayoutParam* entry = m_list.GetItem(int(n));
    if (!entry) return;
    const COLORREF text = GetUiListTextColor();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(UiColour(text));
    if (entry->layoutId <= 0) {
        dc.SetFont(GetFont().Bold());
        dc.DrawText(m_list.ItemName(*entry), rect.x + 10, rect.y + (n == 0 ? 5 : 10));
        const int y = rect.GetBottom() + 1 - 12;
        dc.SetPen(wxPen(kHeadingRule, 1));
        dc.DrawLine(rect.GetLeft(), y, rect.GetRight() + 1, y);
        return;
    }
    dc.SetFont(GetFont());
    if (entry->imageIndex >= 0 && size_t(entry->imageIndex) < m_pictures.size() && m_pictures[size_t(entry->imageIndex)].IsOk())
        dc.DrawBitmap(m_pictures[size_t(entry->imageIndex)], rect.x + 10, rect.y + 3, true);
    dc.DrawText(m_list.ItemName(*entry), rect.x + 64, rect.y + 20);
    const COLORREF back = IsSelected(n) ? (HasFocus() ? GetUiListSelectionColor() : GetUiTreeSelectionNoFocusColor())
                                        : GetUiListBackColor();
    dc.SetTextForeground(SecondaryText(text, back));
    DrawWrapped(dc, entry->description, wxRect(wxPoint(rect.x + 64, rect.y + 35), wxPoint(rect.GetRight() - 10, rect.GetBottom())));
}

bool CLayoutListBox::IsLayoutItem(int index) const {
    const CLayoutList::LayoutParam* entry = m_list.GetItem(index);
    return entry && entry->layoutId > 0;
}

int CLayoutListBox::LayoutItemFrom(int from, int step) const {
    const int count = m_list.GetCount();
    if (count == 0) return -1;
    const int direction = step < 0 ? -1 : 1;
    const int start = std::clamp(from + step, 0, count - 1);
    for (int i = start; i >= 0 && i < count; i += direction)
        if (IsLayoutItem(i)) return i;
    for (int i = start; i >= 0 && i < count; i -= direction)
        if (IsLayoutItem(i)) return i;
    return -1;
}

void CLayoutListBox::OnKey(wxKeyEvent& event) {
    const int count = m_list.GetCount();
    const int current = GetSelection();
    const int page = std::max(1, int(GetVisibleRowsEnd() - GetVisibleRowsBegin()) - 1);
    int target;
    switch (event.GetKeyCode()) {
        case WXK_UP:
        case WXK_NUMPAD_UP: target = LayoutItemFrom(current < 0 ? count : current, -1); break;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: target = LayoutItemFrom(current, 1); break;
        case WXK_HOME:
        case WXK_NUMPAD_HOME: target = LayoutItemFrom(-1, 1); break;
        case WXK_END:
        case WXK_NUMPAD_END: target = LayoutItemFrom(count, -1); break;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: target = LayoutItemFrom(current < 0 ? 0 : current, -page); break;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: target = LayoutItemFrom(current, page); break;
        default: event.Skip(); return;
    }
    // Up from the first layout, or down from the last, stays where it is.
    if (target < 0) return;
    if ((event.GetKeyCode() == WXK_UP || event.GetKeyCode() == WXK_NUMPAD_UP) && target > current && current >= 0) return;
    if ((event.GetKeyCode() == WXK_DOWN || event.GetKeyCode() == WXK_NUMPAD_DOWN) && target < current) return;
    if (target == current) return;
    SetSelection(target);
    m_list.SetCurSel(target);
    SendSelectedEvent();
}
