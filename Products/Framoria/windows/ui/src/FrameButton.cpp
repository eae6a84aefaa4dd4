/*
 * Keeps which of a button's three pictures is current and turns the pointer's messages into
 * changes of it. Each change ends in Redraw, which has the frame render itself; the frame reads
 * the picture and place back through GetDrawInfo and lays the button's window over them. A
 * finished click goes to the frame as WM_LBUTTONUP with the button's window in wParam.
 */
#include "FramoriaWindowsUI/FrameButton.h"

#include <wx/cursor.h>
#include <wx/window.h>

#include "FramoriaWindowsUI/FrameWnd.h"

using framoria::kButtonDown;
using framoria::kButtonHover;
using framoria::kButtonNormal;

CTButton::CTButton(CTFrameWnd* frame, const CDIBPtr (&images)[framoria::kButtonStateCount], POINT position)
    : m_normal(images[kButtonNormal]), m_hover(images[kButtonHover]), m_pressed(images[kButtonDown]),
      m_position(position), m_frame(frame), m_current(m_normal) {}

CTButton::~CTButton() {
    CTButton::Destroy();
    m_normal.Attach(nullptr);
    m_hover.Attach(nullptr);
    m_pressed.Attach(nullptr);
    m_current.Attach(nullptr);
}

void CTButton::SetImages(const CDIBPtr (&images)[framoria::kButtonStateCount]) {
    m_normal = images[kButtonNormal];
    m_hover = images[kButtonHover];
    m_pressed = images[kButtonDown];
    m_current = m_normal;
}

void CTButton::GetDrawInfo(CDIBPtr& image, POINT& position) const {
    image = m_current;
    position = m_position;
}

bool CTButton::IsVisible() const { return GetHwnd() && GetHwnd()->IsShown(); }

void CTButton::SetPosition(POINT position) {
    m_position = position;
    if (GetHwnd()) GetHwnd()->Move(position.x, position.y);
    Redraw();
}

void CTButton::Redraw() {
    if (m_frame) m_frame->Render(100);
}

void CTButton::OnMouseHover(WPARAM, LPARAM) {
    m_current = m_hover;
    Redraw();
}

void CTButton::OnMouseLeave(WPARAM, LPARAM) {
    m_current = m_normal;
    m_pressedInside = false;
    if (GetHwnd()) GetHwnd()->SetCursor(wxNullCursor);
    Redraw();
}

void CTButton::OnLButtonDown(WPARAM, LPARAM) {
    m_current = m_pressed;
    m_pressedInside = true;
    Redraw();
}

void CTButton::OnLButtonUp(WPARAM, LPARAM lParam) {
    wxWindow* window = GetHwnd();
    if (!window) return;
    // Released outside the button, the press is no click: the pressed picture stays until the leave.
    const int x = int16_t(lParam & 0xFFFF), y = int16_t((lParam >> 16) & 0xFFFF);
    const wxSize size = window->GetSize();
    // A click needs a press that began here and no leave since, as OnMouseLeave clears the flag.
    // The coordinates were read as signed 16-bit values, so 0xFFFF is -1 and lies outside; in a
    // button 32 wide, x may be 0 to 31.
    if (x < 0 || y < 0 || x >= size.x || y >= size.y || !m_pressedInside) return;
    m_pressedInside = false;
    m_current = m_normal;
    Redraw();
    // Sent last, once the button is back to normal and drawn. The frame tells its buttons apart by
    // the window in wParam.
    if (m_frame && m_frame->GetHwnd())
        SendMessageTo(m_frame->GetHwnd(), WM_LBUTTONUP, reinterpret_cast<WPARAM>(window), lParam);
}

LRESULT CTButton::OnSetCursor(WPARAM, LPARAM) {
    if (GetHwnd()) GetHwnd()->SetCursor(wxCursor(wxCURSOR_HAND));
    return 1;
}

void CTButton::Destroy() { TWnd::Destroy(); }
