// A push button with a 16 × 16 icon with alpha at its left edge: the theme's push button (or the
// classic one), the caption centred to the right of the icon, the icon blended over it.
#pragma once

#include <wx/bitmap.h>

#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/OwnerDrawnButton.h"

class CAlphaIconButton : public COwnerDrawnButton {
public:
    static constexpr int kIconSize = 16;
    // The caption's rectangle starts this far right of the button's left edge.
    static constexpr int kTextIndent = 16;

    CAlphaIconButton() = default;
    CAlphaIconButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize) {
        Create(parent, id, label, pos, size);
    }

    // The 32-bit 16 × 16 image of icon group `id` of the bundle; false (no icon) when it has none.
    bool SetIcon(UINT id);
    UINT GetIconID() const { return m_iconID; }
    bool HasIcon() const { return m_icon.IsOk(); }

    // Paints the button as it looks in the ODS_ `state` (the tests draw into a memory DC).
    void Paint(wxDC& dc, const wxRect& rect, unsigned state) { DrawItem(dc, rect, state); }

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;
    wxSize DoGetBestClientSize() const override;

private:
    UINT m_iconID = 0;
    wxBitmap m_icon;
    CAlphaBitmapHelper m_helper;
};
