#include "ControlsUI/ShadeButtonST.h"

#include "ControlsUI/ShadeFaceBitmap.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace {

COLORREF System(wxSystemColour index) {
    const wxColour c = wxSystemSettings::GetColour(index);
    return RGB(c.Red(), c.Green(), c.Blue());
}

}  // namespace

void CShadeButtonST::SetShade(int type, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF colour) {
    const wxSize size = GetClientSize();
    const ShadeColours system{System(wxSYS_COLOUR_BTNSHADOW), System(wxSYS_COLOUR_BTNFACE),
                              System(wxSYS_COLOUR_BTNHIGHLIGHT)};
    m_faces = BuildShadeFaces(size.x, size.y, type, granularity, highlight, coloring, colour, system);
    m_normal = ShadeFaceBitmap(m_faces.normal);
    m_hover = ShadeFaceBitmap(m_faces.hover);
    Refresh();
}

void CShadeButtonST::DrawBackground(wxDC& dc, const wxRect& rect) {
    const ButtonDrawState& state = State();
    if (!state.hot) {
        if (m_normal.IsOk())
            dc.DrawBitmap(m_normal, rect.x, rect.y);
        return;
    }
    if (m_hover.IsOk()) {
        const int shift = state.pressed ? 1 : 0;
        dc.DrawBitmap(m_hover, rect.x + shift, rect.y + shift);
    }
}

void CShadeButtonST::DrawBorder(wxDC& dc, const wxRect& rect) { CButtonST::DrawBorder(dc, rect); }
