// The mode bar's button: a two-band vertical gradient, a soft glow along the inner edges while the
// mouse is over it, and its text centred with the mnemonic underlined. Colours are ARGB
// (0xAARRGGBB), all opaque black until the owner sets them.
#pragma once

#include "ControlsUI/OwnerDrawnButton.h"
#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

#include <array>

class CModeSwitchingButton : public COwnerDrawnButton {
public:
    // Colour roles, in the order `SetColors` takes them.
    enum Colour {
        Background, SelectedGlow, Glow, PressedTopFrom, PressedTopTo, PressedBottomFrom, PressedBottomTo, TopFrom,
        TopTo, BottomFrom, BottomTo, Text, ColourCount
    };

    CModeSwitchingButton();

    using COwnerDrawnButton::SetFont;
    void SetFont(const LOGFONTW& font);
    // Also sets the glow's width to a quarter of the padding.
    void SetHorizontalPadding(int pixels);
    void SetVerticalPadding(int pixels);
    void SetSelected(int selected);
    int IsSelected() const { return m_selected; }
    void SetColors(const std::array<uint32_t, ColourCount>& colours);
    bool IsHovered() const { return m_hover; }
    int EdgeWidth() const { return m_edgeWidth; }
    // The size the text needs with the padding around it.
    RECT GetIdealRect() const;

    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;

private:
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);

    int m_horizontalPadding = 0;
    int m_verticalPadding = 0;
    int m_selected = 0;
    int m_hover = 0;
    int m_edgeWidth = 1;
    std::array<uint32_t, ColourCount> m_colours;
};

// A font from a logical-font record: a negative height is the character height in pixels, a
// positive one the cell height.
wxFont FontFromLogFont(const LOGFONTW& font);
