// The eyedropper's readout beside the pointer: a rounded swatch of the picked colour and the
// red, green and blue values in three coloured rows. A shaped popup: only the swatch and the rows
// are window, the rest of the rectangle lets the picture through.
#pragma once

#include <wx/popupwin.h>

class CColorSelectInfo : public wxPopupWindow {
public:
    explicit CColorSelectInfo(wxWindow* parent);

    // Any negative value hides the readout; else it shows these values from the next paint on.
    void SetColourValues(int red, int green, int blue);
    bool HasValues() const { return m_red >= 0 && m_green >= 0 && m_blue >= 0; }
    int GetRed() const { return m_red; }
    int GetGreen() const { return m_green; }
    int GetBlue() const { return m_blue; }
    // The readout's picture at its size.
    void Render(wxDC& dc) const;

private:
    void OnPaint(wxPaintEvent& event);

    int m_red = -1, m_green = -1, m_blue = -1;
};
