#include "ControlsUI/FlatComboBox.h"

#include <algorithm>
#include <wx/dcmemory.h>

namespace {

// The flat button: framed in 128 grey, filled with 172 grey, a three-line white arrow centred.
wxBitmap FlatButton(int width, int height) {
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetPen(wxPen(wxColour(128, 128, 128)));
    dc.SetBrush(wxBrush(wxColour(172, 172, 172)));
    dc.DrawRectangle(0, 0, width, height);
    const int cx = width / 2, cy = height / 2;
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(cx - 2, cy - 1, cx + 3, cy - 1);
    dc.DrawLine(cx - 1, cy, cx + 2, cy);
    dc.DrawLine(cx, cy + 1, cx + 1, cy + 1);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

bool CFlatComboBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!wxOwnerDrawnComboBox::Create(parent, id, wxString(), pos, size, 0, nullptr, style))
        return false;
    SetFlat(m_flat);
    return true;
}

void CFlatComboBox::SetFlat(bool flat) {
    m_flat = flat;
    if (!GetHandle())
        return;
    if (flat) {
        const int height = std::max(8, GetClientSize().y - 2);
        const wxBitmap button = FlatButton(height, height);
        SetButtonBitmaps(button, true, button, button, button);
        SetButtonPosition(height, height, wxRIGHT, 1);
    } else {
        SetButtonBitmaps(wxNullBitmap, false);
        SetButtonPosition();
    }
    Refresh();
}
