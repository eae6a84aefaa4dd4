/*
 * Paints a bar of coloured stripes that m_state computes for the current width. StepIt advances
 * that state and requests a repaint; OnPaint then draws the result through a memory DC.
 */
#include "ControlsUI/EZSnakeCtrl.h"

#include "ControlsUI/MemDC.h"

#include <wx/dcclient.h>

namespace {

wxColour ColourOf(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

CEZSnakeCtrl::CEZSnakeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    Create(parent, id, pos, size);
}

bool CEZSnakeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    // With this style wxWidgets leaves the whole background to the paint handler, so Draw has to
    // cover the full client area before it adds the stripes.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE)) return false;
    Bind(wxEVT_PAINT, &CEZSnakeCtrl::OnPaint, this);
    return true;
}

int CEZSnakeCtrl::StepIt() {
    const int head = m_state.StepIt();
    Refresh(true);
    return head;
}

void CEZSnakeCtrl::Draw(wxDC& dc, const wxSize& size) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ColourOf(m_state.GetBkColor())));
    dc.DrawRectangle(0, 0, size.x, size.y);
    for (const auto& stripe : m_state.Paint(size.x).stripes) {
        dc.SetBrush(wxBrush(ColourOf(stripe.colour)));
        dc.DrawRectangle(stripe.left, 0, stripe.right - stripe.left, size.y);
    }
}

void CEZSnakeCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem, GetClientSize());
}
