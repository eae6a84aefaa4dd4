// An owner-drawn button whose face is a generated texture (noise, gradients, bumps or brushed
// metal, Controls/ShadeFaces.h) tinted with a colour, with a lighter face while hovered.
#pragma once

#include "Controls/ShadeFaces.h"
#include "ControlsUI/ButtonST.h"

class CShadeButtonST : public CButtonST {
public:
    // Builds the faces for the button's present size; highlight and coloring are percentages.
    void SetShade(int type, BYTE granularity = 8, BYTE highlight = 10, BYTE coloring = 0, COLORREF colour = 0);
    const ShadeFaces& Faces() const { return m_faces; }

protected:
    // The normal face, or while hot the hover face, one pixel down-right while pressed.
    void DrawBackground(wxDC& dc, const wxRect& rect) override;
    void DrawBorder(wxDC& dc, const wxRect& rect) override;

private:
    ShadeFaces m_faces;
    wxBitmap m_normal, m_hover;
};
