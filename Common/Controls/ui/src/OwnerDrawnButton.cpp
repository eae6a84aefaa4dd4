/*
 * Turns mouse, keyboard and focus events into the pressed state and the click event of a button
 * whose face DrawItem paints. A mouse press lives as long as the capture: down takes it, motion
 * follows the pointer in and out, and up releases it and clicks if still inside. Handlers change
 * members and call Refresh; ItemState gathers the state bits only when painting. A default button
 * also listens for Enter on its top-level window, from SetDefault until its destructor.
 */
#include "ControlsUI/OwnerDrawnButton.h"

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

COwnerDrawnButton::~COwnerDrawnButton() {
    // A window being destroyed with its children is not touched; it forgets its default item itself.
    if (wxTopLevelWindow* window = m_defaultOf.get(); window && !IsBeingDeleted())
        window->Unbind(wxEVT_CHAR_HOOK, &COwnerDrawnButton::OnTopLevelKey, this);
}

bool COwnerDrawnButton::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                               const wxSize& size, long style) {
    // wxAutoBufferedPaintDC in OnPaint needs this style, which also stops the background from
    // being erased before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE))
        return false;
    SetLabel(label);
    Bind(wxEVT_PAINT, &COwnerDrawnButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &COwnerDrawnButton::OnLeftDown, this);
    // The second press of a quick pair arrives as a double-click instead of a down, so both count
    // as presses.
    Bind(wxEVT_LEFT_DCLICK, &COwnerDrawnButton::OnLeftDown, this);
    Bind(wxEVT_MOTION, &COwnerDrawnButton::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &COwnerDrawnButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &COwnerDrawnButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &COwnerDrawnButton::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &COwnerDrawnButton::OnKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &COwnerDrawnButton::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &COwnerDrawnButton::OnFocus, this);
    // Comes after SetLabel, because the best size is measured from the label.
    if (size == wxDefaultSize)
        SetInitialSize(size);
    return true;
}

void COwnerDrawnButton::SetDefault() {
    wxTopLevelWindow* window = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    // A repeated call for the same window ends here, so the key hook is bound only once.
    if (!window || m_defaultOf.get() == window)
        return;
    window->SetDefaultItem(this);
    window->Bind(wxEVT_CHAR_HOOK, &COwnerDrawnButton::OnTopLevelKey, this);
    m_defaultOf = window;
    Refresh();
}

// Asks the window each time, since another button may have become the default. The hook then stays
// bound but does nothing.
bool COwnerDrawnButton::IsDefault() const {
    const wxTopLevelWindow* window = m_defaultOf.get();
    return window && window->GetDefaultItem() == this;
}

unsigned COwnerDrawnButton::ItemState() const {
    return (m_pressed ? ODS_SELECTED : 0) | (IsEnabled() ? 0 : ODS_DISABLED) | (HasFocus() ? ODS_FOCUS : 0) |
           (IsDefault() ? ODS_DEFAULT : 0);
}

wxSize COwnerDrawnButton::DoGetBestClientSize() const {
    const wxSize text = GetTextExtent(wxControl::RemoveMnemonics(GetLabel()));
    // Leaves 8 pixels at each side and 5 above and below: a text of 30 by 15 gives 46 by 25.
    return wxSize(text.x + 16, text.y + 10);
}

void COwnerDrawnButton::Click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void COwnerDrawnButton::SetPressed(bool pressed) {
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    Refresh();
}

void COwnerDrawnButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DrawItem(dc, wxRect(GetClientSize()), ItemState());
}

void COwnerDrawnButton::OnLeftDown(wxMouseEvent&) {
    if (!IsEnabled())
        return;
    SetFocus();
    if (!HasCapture())
        CaptureMouse();
    SetPressed(true);
}

void COwnerDrawnButton::OnMotion(wxMouseEvent& event) {
    // Capture means a press is under way: dragging out releases the look, and dragging back in
    // presses it again.
    if (HasCapture())
        SetPressed(wxRect(GetClientSize()).Contains(event.GetPosition()));
    event.Skip();
}

void COwnerDrawnButton::OnLeftUp(wxMouseEvent& event) {
    if (!HasCapture())
        return;
    // The capture goes before the click, and the click comes last, as its handler may open a
    // dialog or close the window.
    ReleaseMouse();
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    SetPressed(false);
    if (inside)
        Click();
}

// wxWidgets expects a window that captures the mouse to handle this event. The capture is already
// gone, so the press just ends without a click.
void COwnerDrawnButton::OnCaptureLost(wxMouseCaptureLostEvent&) { SetPressed(false); }

void COwnerDrawnButton::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
        // Space clicks on release, Enter at once. The flag ties the release to a press that began
        // here, so a Space pressed in another control and released here does nothing.
        m_spaceDown = true;
        SetPressed(true);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Click();
        break;
    default:
        event.Skip();
    }
}

void COwnerDrawnButton::OnKeyUp(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_SPACE || !m_spaceDown) {
        event.Skip();
        return;
    }
    m_spaceDown = false;
    SetPressed(false);
    Click();
}

void COwnerDrawnButton::OnFocus(wxFocusEvent& event) {
    if (event.GetEventType() == wxEVT_KILL_FOCUS) {
        m_spaceDown = false;
        // Losing the focus cancels a Space press, but a mouse press that still has the capture
        // goes on.
        SetPressed(HasCapture() && m_pressed);
    }
    Refresh();
    event.Skip();
}

// Enter anywhere in the window clicks the default button, unless the focus is on a button or a text
// field that takes Enter itself.
void COwnerDrawnButton::OnTopLevelKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    wxWindow* focus = wxWindow::FindFocus();
    const auto* text = dynamic_cast<wxTextCtrl*>(focus);
    const bool focusTakesEnter = dynamic_cast<COwnerDrawnButton*>(focus) ||
                                 (text && (text->IsMultiLine() || text->HasFlag(wxTE_PROCESS_ENTER)));
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && IsDefault() && IsEnabled() && IsShownOnScreen() &&
        !focusTakesEnter) {
        // The key isn't skipped after the click, so the window's own Enter handling can't act on
        // it a second time.
        Click();
        return;
    }
    event.Skip();
}
