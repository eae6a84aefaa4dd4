#include "ControlsUI/FlatComboBox.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

struct NativeComboColours {
    bool valid = false, dark = false;
    wxVisualAttributes attributes;
};

NativeComboColours& Measured() {
    static NativeComboColours colours;
    return colours;
}

}  // namespace

bool CFlatComboBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!wxOwnerDrawnComboBox::Create(parent, id, wxString(), pos, size, 0, nullptr, style))
        return false;
    // A new system look measures the colours again (bound handlers run before the generic
    // combo's, which then calls OnThemeChange).
    Bind(wxEVT_SYS_COLOUR_CHANGED, [](wxSysColourChangedEvent& event) {
        Measured().valid = false;
        event.Skip();
    });
    // Bound before the generic combo's own handler, which runs only when this one skips.
    Bind(wxEVT_PAINT, &CFlatComboBox::OnPaint, this);
    SetFlat(m_flat);
    return true;
}

void CFlatComboBox::OnThemeChange() {
    NativeComboColours& colours = Measured();
    const bool dark = wxSystemSettings::GetAppearance().IsDark();
    if (!colours.valid || colours.dark != dark) {
        colours.attributes = wxComboBox::GetClassDefaultAttributes();
        colours.dark = dark;
        colours.valid = true;
    }
    // What the generic combo does with them: the text area's colour unless one was set, the
    // text colour unless one was set, and the parent's background behind the control.
    if (!m_hasTcBgCol)
        m_tcBgCol = colours.attributes.colBg;
    if (!m_hasFgCol)
        SetOwnForegroundColour(colours.attributes.colFg);
    if (!HasTransparentBackground())
        SetOwnBackgroundColour(GetParent()->GetBackgroundColour());
}

void CFlatComboBox::SetFlat(bool flat) {
    m_flat = flat;
    if (!GetHandle())
        return;
    if (flat) {
        const int height = std::max(8, GetClientSize().y - 2);
        SetButtonPosition(height, height, wxRIGHT, 1);
    } else {
        SetButtonPosition();
    }
    Refresh();
}

void CFlatComboBox::OnPaint(wxPaintEvent& event) {
    if (!m_flat) {
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    DrawFlat(dc);
}

namespace {

// Exact pixels: filled rectangles without a pen, so that no line is smoothed across two pixels.
void Fill(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
}

void Frame(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    Fill(dc, wxRect(rect.x, rect.y, rect.width, 1), colour);
    Fill(dc, wxRect(rect.x, rect.GetBottom(), rect.width, 1), colour);
    Fill(dc, wxRect(rect.x, rect.y, 1, rect.height), colour);
    Fill(dc, wxRect(rect.GetRight(), rect.y, 1, rect.height), colour);
}

}  // namespace

void CFlatComboBox::DrawFlat(wxDC& dc) {
    const wxRect client(GetClientSize());
    const wxRect edit = GetTextRect();
    // The area between the frame and the text takes the edit area's colour.
    const wxColour field = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    Fill(dc, wxRect(client.x + 1, client.y + 1, edit.GetRight() + 2 - (client.x + 1), client.height - 2), field);
    // The selected item's text, as the list draws it (it clips the DC to the text area).
    if (!GetTextCtrl() && GetPopupControl()) {
        GetPopupControl()->PaintComboControl(dc, edit);
        dc.DestroyClippingRegion();
        dc.SetPen(*wxTRANSPARENT_PEN);
    }
    Frame(dc, client, wxColour(110, 110, 110));

    const wxRect button(edit.GetRight() + 1, client.y + 1, client.GetRight() - 1 - edit.GetRight(), client.height - 2);
    if (button.width > 2 && button.height > 2) {
        Frame(dc, button, wxColour(128, 128, 128));
        const wxRect inside = wxRect(button).Deflate(1);
        Fill(dc, inside, wxColour(172, 172, 172));
        // Three white lines, end points left out: 5, 3 and 1 pixels wide.
        const int cx = inside.x + inside.width / 2, cy = inside.y + inside.height / 2;
        Fill(dc, wxRect(cx - 2, cy - 1, 5, 1), *wxWHITE);
        Fill(dc, wxRect(cx - 1, cy, 3, 1), *wxWHITE);
        Fill(dc, wxRect(cx, cy + 1, 1, 1), *wxWHITE);
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}
