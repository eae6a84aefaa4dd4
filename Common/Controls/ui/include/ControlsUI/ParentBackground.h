// Backgrounds taken from the parent. The toolkit cannot read a parent's pixels, so a parent that
// draws its own background implements `IParentBackground`; others give their background colour.
#pragma once

#include <wx/dc.h>
#include <wx/window.h>

class IParentBackground {
public:
    virtual ~IParentBackground() = default;
    // Paints the parent's background for `rect`, given in the child's client coordinates.
    virtual void PaintBackgroundFor(wxWindow* child, wxDC& dc, const wxRect& rect) = 0;
};

// Paints the child's parent background into `rect` of the child's DC.
void PaintParentBackground(wxWindow* child, wxDC& dc, const wxRect& rect);

// Push-button pictures (the toolkit's own button bitmap).
void SetButtonBitmap(wxWindow* button, const wxBitmap& bitmap);
void SetButtonIcon(wxWindow* button, const wxIcon& icon);
void DestroyButtonImageList(wxWindow* button);
