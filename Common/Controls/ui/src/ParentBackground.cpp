#include "ControlsUI/ParentBackground.h"

#include <wx/anybutton.h>
#include <wx/icon.h>

void PaintParentBackground(wxWindow* child, wxDC& dc, const wxRect& rect) {
    wxWindow* parent = child ? child->GetParent() : nullptr;
    if (!parent)
        return;
    if (auto* painter = dynamic_cast<IParentBackground*>(parent)) {
        painter->PaintBackgroundFor(child, dc, rect);
        return;
    }
    dc.SetBrush(wxBrush(parent->GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void SetButtonBitmap(wxWindow* button, const wxBitmap& bitmap) {
    if (auto* any = dynamic_cast<wxAnyButton*>(button))
        any->SetBitmap(bitmap);
}

void SetButtonIcon(wxWindow* button, const wxIcon& icon) {
    wxBitmap bitmap;
    if (icon.IsOk())
        bitmap.CopyFromIcon(icon);
    SetButtonBitmap(button, bitmap);
}

// The toolkit owns a button's pictures and frees them with the button: nothing to release here.
void DestroyButtonImageList(wxWindow*) {}
