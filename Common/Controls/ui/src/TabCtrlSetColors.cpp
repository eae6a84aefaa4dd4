#include "ControlsUI/TabCtrlSetColors.h"

#include <wx/bookctrl.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

bool CTabCtrlSetColors::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        Render(dc);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        const int hit = HitTest(event.GetPosition());
        if (hit >= 0 && hit != m_selected) {
            const int old = SetCurSel(hit);
            wxBookCtrlEvent changed(wxEVT_NOTEBOOK_PAGE_CHANGED, GetId(), hit, old);
            changed.SetEventObject(this);
            ProcessWindowEvent(changed);
        }
        event.Skip();
    });
    return true;
}

void CTabCtrlSetColors::SetImageList(wxImageList* images) {
    m_images = images;
    Refresh();
}

int CTabCtrlSetColors::InsertItem(int index, const wxString& text, int image, COLORREF colour) {
    index = std::clamp(index, 0, GetItemCount());
    m_items.insert(m_items.begin() + index, {text, image, colour});
    if (m_selected < 0)
        m_selected = 0;
    else if (index <= m_selected)
        ++m_selected;
    Refresh();
    return index;
}

bool CTabCtrlSetColors::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return false;
    m_items.erase(m_items.begin() + index);
    if (m_items.empty())
        m_selected = -1;
    else if (index < m_selected || m_selected >= GetItemCount())
        --m_selected;
    Refresh();
    return true;
}

void CTabCtrlSetColors::DeleteAllItems() {
    m_items.clear();
    m_selected = -1;
    Refresh();
}

int CTabCtrlSetColors::SetCurSel(int index) {
    if (index < 0 || index >= GetItemCount())
        return -1;
    const int old = m_selected;
    m_selected = index;
    Refresh();
    return old;
}

COLORREF CTabCtrlSetColors::GetItemColor(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].colour : 0;
}

wxRect CTabCtrlSetColors::GetItemRect(int index) const {
    if (index < 0 || index >= GetItemCount())
        return {};
    int imageWidth = 0, imageHeight = 0;
    if (m_images)
        m_images->GetSize(0, imageWidth, imageHeight);
    const int height = GetClientSize().y;
    int x = 0;
    for (int i = 0;; ++i) {
        const Item& item = m_items[size_t(i)];
        const int width = GetTextExtent(item.text).x + 12 + (m_images && item.image >= 0 ? imageWidth + 4 : 0);
        if (i == index)
            return wxRect(x, 0, width, height);
        x += width;
    }
}

int CTabCtrlSetColors::HitTest(const wxPoint& at) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).Contains(at))
            return i;
    return -1;
}

void CTabCtrlSetColors::Render(wxDC& dc) {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : face));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (int i = 0; i < GetItemCount(); ++i) {
        const Item& item = m_items[size_t(i)];
        wxRect tab = GetItemRect(i);
        if (i != m_selected)
            tab.Deflate(0, 1).Offset(0, 1);  // the chosen tab stands out
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(wxBrush(i == m_selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : face));
        dc.DrawRectangle(tab);
        int x = tab.x + 6;
        if (m_images && item.image >= 0 && item.image < m_images->GetImageCount()) {
            int w = 0, h = 0;
            m_images->GetSize(item.image, w, h);
            m_images->Draw(item.image, dc, x, tab.y + (tab.height - h) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
            x += w + 4;
        }
        dc.SetTextForeground(wxColour(static_cast<unsigned long>(item.colour)));
        dc.DrawLabel(item.text, wxRect(x, tab.y, tab.GetRight() - x, tab.height), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
}
