#include "ControlsUI/HScrollListBox.h"

#include <wx/dcclient.h>
#include <wx/utils.h>

#include <algorithm>

CHScrollListBox::CHScrollListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style);
}

bool CHScrollListBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    return wxListBox::Create(parent, id, pos, size, 0, nullptr, style | wxLB_HSCROLL);
}

int CHScrollListBox::MeasureItem(const wxString& text) const {
    wxClientDC dc(const_cast<CHScrollListBox*>(this));
    dc.SetFont(GetFont());
    return dc.GetTextExtent(text).x + 3;
}

int CHScrollListBox::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                                   wxClientDataType type) {
    const int result = wxListBox::DoInsertItems(items, pos, clientData, type);
    if (result == wxNOT_FOUND) return result;
    for (size_t i = 0; i < items.GetCount(); ++i) m_extent = std::max(m_extent, MeasureItem(items[i]));
    return result;
}

void CHScrollListBox::DoDeleteOneItem(unsigned int n) {
    wxListBox::DoDeleteOneItem(n);
    Recompute();
}

void CHScrollListBox::DoClear() {
    wxListBox::DoClear();
    m_extent = 0;
}

void CHScrollListBox::Recompute() {
    wxBusyCursor wait;
    int widest = 0;
    for (unsigned i = 0; i < GetCount(); ++i) widest = std::max(widest, MeasureItem(GetString(i)));
    m_extent = widest;
}
