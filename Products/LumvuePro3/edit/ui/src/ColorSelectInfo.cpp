#include "EditUI/ColorSelectInfo.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/dcmemory.h>
#include <wx/region.h>
#include <wx/settings.h>

namespace {

constexpr int kCorner = 10;  // the swatch's corner ellipse

// The swatch spans two thirds of the width plus the corner, the rows the last third.
int SwatchRight(int width) { return 2 * width / 3; }

}  // namespace

CColorSelectInfo::CColorSelectInfo(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE | wxFRAME_SHAPED) {
    wxClientDC measure(this);
    measure.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize text = measure.GetMultiLineTextExtent(" 255 \n 255 \n 255 \n     ");
    const int w = 3 * std::min(text.x, 255), h = std::min(text.y, 255);
    SetSize(w, h);
    const int a = SwatchRight(w);
    // The swatch's rounded outline and the rows' rectangle, made the same way as they are drawn.
    wxBitmap shapeBitmap(w, h, 24);
    {
        wxMemoryDC dc(shapeBitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRoundedRectangle(0, 0, a + 10, h, kCorner / 2);
        dc.DrawRectangle(a, 0, w - a, h);
    }
    SetShape(wxRegion(shapeBitmap, *wxBLACK));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CColorSelectInfo::OnPaint, this);
}

void CColorSelectInfo::SetColourValues(int red, int green, int blue) {
    const bool changed = red != m_red || green != m_green || blue != m_blue;
    m_red = red, m_green = green, m_blue = blue;
    if (!HasValues()) {
        Hide();
        return;
    }
    // Painted with the next turn of the event loop: a paint forced at every move of the pointer
    // would cost a round trip to the display each time.
    if (changed)
        Refresh(false);
}

void CColorSelectInfo::Render(wxDC& dc) const {
    const wxSize size = GetClientSize();
    const int w = size.x, h = size.y, a = SwatchRight(w);
    // Pure red would read as the frame's red rows; it is shown a step darker.
    const bool pureRed = m_red == 255 && m_green == 0 && m_blue == 0;
    const wxColour swatch(pureRed ? 254 : std::max(0, m_red), std::max(0, m_green), std::max(0, m_blue));
    dc.SetPen(wxPen(swatch));
    dc.SetBrush(wxBrush(swatch));
    dc.DrawRoundedRectangle(0, 0, a + 10, h, kCorner / 2);

    const wxColour fills[3] = {wxColour(127, 0, 0), wxColour(0, 100, 0), wxColour(0, 0, 200)};
    const wxColour frames[3] = {wxColour(64, 0, 0), wxColour(0, 50, 0), wxColour(0, 0, 100)};
    const int values[3] = {m_red, m_green, m_blue};
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (int i = 0; i < 3; ++i) {
        const wxRect row(a, i * h / 3, w - a, (i + 1) * h / 3 - i * h / 3);
        dc.SetPen(wxPen(frames[i]));
        dc.SetBrush(wxBrush(fills[i]));
        dc.DrawRectangle(row);
        dc.DrawLabel(wxString::Format("%3d", values[i]), row, wxALIGN_CENTRE);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(a, 0, w - a, h);
}

void CColorSelectInfo::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    Render(dc);
}
