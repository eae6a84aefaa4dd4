// The viewer frame's keys outside its accelerator table.
#include "ViewerUI/ViewerKeys.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/textentry.h>

#include "ImageLibUI/ImageView.h"
#include "Viewer/KeyboardScroll.h"
#include "Viewer/NavigationRules.h"
#include "Viewer/ViewerDocuments.h"
#include "Viewer/ViewerModes.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerItemGroup.h"
#include "ViewerUI/ViewerModeGroup.h"
#include "ViewerUI/ViewerNavigationGroup.h"
#include "ViewerUI/ViewerStatus.h"
#include "ViewerUI/ViewerZoomGroup.h"

void ViewerKeys::OnCharHook(wxKeyEvent& event) {
    // A key that moves to another image stops the decode under way at its next step.
    NavigationKey key = NavigationKey::other;
    switch (event.GetKeyCode()) {
        case WXK_PAGEUP: key = NavigationKey::pageUp; break;
        case WXK_PAGEDOWN: key = NavigationKey::pageDown; break;
        case WXK_LEFT: key = NavigationKey::left; break;
        case WXK_RIGHT: key = NavigationKey::right; break;
        case WXK_NUMPAD4: key = NavigationKey::keypad4; break;
        case WXK_NUMPAD6: key = NavigationKey::keypad6; break;
        default: break;
    }
    if (key != NavigationKey::other) m_host.Documents().Interrupt().OnKey(key);
    if (m_host.ItemCommands().OnItemKey(event)) return;
    if (OnEditHistoryKey(event)) return;
    // While P is held the status bar names the full path.
    if (event.GetKeyCode() == 'P' && !event.HasAnyModifiers() && !dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) {
        if (!m_host.Status().PathKeyHeld()) m_host.Status().SetPathKeyHeld(true);
        event.Skip();
        return;
    }
    // The moves and scroll keys, unless a field has the focus or a modifier is held.
    ViewerKey viewerKey = ViewerKey::other;
    switch (event.GetKeyCode()) {
        case WXK_LEFT: viewerKey = ViewerKey::left; break;
        case WXK_RIGHT: viewerKey = ViewerKey::right; break;
        case WXK_UP: viewerKey = ViewerKey::up; break;
        case WXK_DOWN: viewerKey = ViewerKey::down; break;
        case WXK_NUMPAD2: viewerKey = ViewerKey::keypad2; break;
        case WXK_NUMPAD4: viewerKey = ViewerKey::keypad4; break;
        case WXK_NUMPAD6: viewerKey = ViewerKey::keypad6; break;
        case WXK_NUMPAD8: viewerKey = ViewerKey::keypad8; break;
        case '+':
        case '=':  // "+" without its Shift
        case WXK_ADD:
        case WXK_NUMPAD_ADD: viewerKey = ViewerKey::plus; break;
        case '-':
        case WXK_SUBTRACT:
        case WXK_NUMPAD_SUBTRACT: viewerKey = ViewerKey::minus; break;
        default: break;
    }
    const bool inField = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus()) != nullptr;
    // "+" takes Shift on most layouts.
    const bool zoomKey = viewerKey == ViewerKey::plus || viewerKey == ViewerKey::minus;
    const bool modified = zoomKey ? event.GetModifiers() & ~wxMOD_SHIFT : event.HasAnyModifiers();
    if (viewerKey == ViewerKey::other || inField || modified || !m_host.Frame().IsShown() || m_host.Modes().editMode) {
        event.Skip();
        return;
    }
    const POINT limit = m_host.GetImageView() && m_host.GetImageView()->GetImage() ? m_host.GetImageView()->GetScrollLimit() : POINT{0, 0};
    const KeyAction action = MapViewerKey(viewerKey, limit.x > 0 || limit.y > 0, false);
    switch (action.scroll) {
        case ScrollFlag::left: m_host.Zoom().HeldScrollKeys().left = true; break;
        case ScrollFlag::right: m_host.Zoom().HeldScrollKeys().right = true; break;
        case ScrollFlag::up: m_host.Zoom().HeldScrollKeys().up = true; break;
        case ScrollFlag::down: m_host.Zoom().HeldScrollKeys().down = true; break;
        case ScrollFlag::none: break;
    }
    if (action.scroll != ScrollFlag::none) {
        m_host.Zoom().StartKeyScrolling();
        return;  // the view scrolls on the refresh timer
    }
    if (action.command == kNavigateNextCommand) m_host.Navigation().OnNext();
    if (action.command == kNavigatePreviousCommand) m_host.Navigation().OnPrevious();
    if (action.command == kWheelZoomAwayCommand || action.command == kWheelZoomTowardsCommand) {
        const bool in = action.command == kWheelZoomAwayCommand;
        if (m_host.Zoom().CanZoom(in)) m_host.Zoom().ZoomStep(in);
    }
}

bool ViewerKeys::OnEditHistoryKey(const wxKeyEvent& event) {
    // Edit mode's Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, as the Edit menu shows. Taken here
    // rather than in the accelerator table, which would take them from a text field as well (a
    // text layer's words, a caption): the field keeps its own.
    const ViewerModeState& modes = m_host.Modes();
    if (!modes.editMode || modes.developMode || dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) return false;
    const int modifiers = event.GetModifiers();
    int command = 0;
    if (event.GetKeyCode() == 'Z' && modifiers == wxMOD_CONTROL) command = kCommandUndo;
    if ((event.GetKeyCode() == 'Y' && modifiers == wxMOD_CONTROL) ||
        (event.GetKeyCode() == 'Z' && modifiers == (wxMOD_CONTROL | wxMOD_SHIFT)))
        command = kCommandRedo;
    if (!command) return false;
    // Taken also with nothing to undo or redo: the key means the history here.
    if (m_host.ModeCommands().IsModeCommandEnabled(command)) m_host.ModeCommands().OnModeCommand(command);
    return true;
}

void ViewerKeys::OnKeyUp(wxKeyEvent& event) {
    event.Skip();
    switch (event.GetKeyCode()) {
        case WXK_SHIFT:
        case 'P': OnFrameKeyUp(event); return;
        case WXK_LEFT:
        case WXK_NUMPAD4: m_host.Zoom().HeldScrollKeys().left = false; break;
        case WXK_RIGHT:
        case WXK_NUMPAD6: m_host.Zoom().HeldScrollKeys().right = false; break;
        case WXK_UP:
        case WXK_NUMPAD8: m_host.Zoom().HeldScrollKeys().up = false; break;
        case WXK_DOWN:
        case WXK_NUMPAD2: m_host.Zoom().HeldScrollKeys().down = false; break;
        default: return;
    }
    if (!m_host.Zoom().HeldScrollKeys().Any()) m_host.Zoom().StopKeyScrolling();
}

void ViewerKeys::OnFrameKeyUp(wxKeyEvent& event) {
    if (!m_host.Frame().IsShown()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_SHIFT: m_host.Status().UpdateLoadProgress(); break;
        case WXK_CONTROL: break;  // the view updates its pointer on its own key handling
        case 'P': m_host.Status().SetPathKeyHeld(false); break;
        default: event.Skip(); break;
    }
}
