/*
 * Answers four viewer commands (always on top, customise, about and exit) by acting on the viewer
 * frame that it holds. A command arrives as an id, and a false return says that the id is not one
 * of these. The always-on-top state lives in the viewer options, so the menu's check mark and the
 * window style are both read back from there. Customise and about suspend something in the viewer
 * first and put it back afterwards.
 */
#include "ViewerUI/ViewerFrameCommands.h"

#include <vector>

#include <wx/event.h>

#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueToolbarCustomize.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "Viewer/AutoAdvance.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerShortcuts.h"

std::vector<ViewerCommandRange> ViewerFrameCommands::CommandRanges() const {
    return SingleCommands(
        {kViewerAlwaysOnTopCommand, kViewerCustomizeCommand, kViewerAboutCommand, wxID_EXIT});
}

bool ViewerFrameCommands::OnCommand(int command) {
    switch (command) {
        case kViewerAlwaysOnTopCommand:
            if (m_viewer.m_pOptions) {
                auto options = m_viewer.m_pOptions->GetViewerOptions();
                // One lock covers the read and the write, so the toggle is a single step. It ends
                // with this block, before ApplyAlwaysOnTop takes a lock of its own.
                auto locked = options.Lock();
                locked->SetViewerAlwaysOnTop(!locked->GetViewerAlwaysOnTop());
            }
            ApplyAlwaysOnTop();
            break;
        case kViewerCustomizeCommand: Customize(); break;
        case kViewerAboutCommand: OnAbout(); break;
        case wxID_EXIT: m_viewer.Close(); break;
        default: return false;
    }
    return true;
}

bool ViewerFrameCommands::OnUpdate(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    switch (command) {
        case kViewerCustomizeCommand:
        case wxID_EXIT: event.Enable(true); break;
        case kViewerAlwaysOnTopCommand:
            event.Enable(true);
            event.Check(m_viewer.m_pOptions && m_viewer.m_pOptions->GetViewerOptions().Lock()->GetViewerAlwaysOnTop());
            break;
        case kViewerAboutCommand: event.Enable(true); break;
        default: return false;
    }
    return true;
}

void ViewerFrameCommands::ApplyAlwaysOnTop() {
    // Without options this is false, and the style bit is cleared.
    const bool onTop = m_viewer.m_pOptions && m_viewer.m_pOptions->GetViewerOptions().Lock()->GetViewerAlwaysOnTop();
    // Position and size stay; Wayland ignores the request.
    m_viewer.SetWindowStyleFlag(onTop ? m_viewer.GetWindowStyleFlag() | wxSTAY_ON_TOP
                                      : m_viewer.GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
}

void ViewerFrameCommands::Customize() {
    // The menu bar stays hidden while the dialog runs; it comes back when customisation ends.
    if (m_viewer.m_manager.GetPane(m_viewer.m_wndMenuBar).IsShown()) {
        m_viewer.m_manager.GetPane(m_viewer.m_wndMenuBar).Hide();
        m_viewer.m_manager.Update();
        // The restore below goes by this flag, not by the pane, so a bar that was already hidden
        // with the flag clear stays hidden.
        m_viewer.m_bMenuBarHidden = true;
    }
    m_viewer.m_bModalDialogOpen = true;
    CLumvueToolbarCustomize dialog(&m_viewer, m_viewer.m_wndMenuBar->GetMenus(), {}, {}, m_viewer.m_shortcuts->Get(), 1,
                                   [this](int, const std::vector<ShortcutEntry>& shared) {
                                       if (m_viewer.m_owner) m_viewer.m_owner->ShareKeyboardShortcuts(&m_viewer, shared);
                                   });
    dialog.ShowModal();
    m_viewer.m_bModalDialogOpen = false;
    m_viewer.m_shortcuts->Set(dialog.GetShortcuts());
    if (m_viewer.m_bMenuBarHidden) {
        m_viewer.m_bMenuBarHidden = false;
        m_viewer.m_manager.GetPane(m_viewer.m_wndMenuBar).Show();
        m_viewer.m_manager.Update();
    }
    // Saved only after the menu bar is back, so that its temporary hiding does not enter the
    // stored state.
    m_viewer.SaveBarState();
}

void ViewerFrameCommands::OnAbout() {
    // Noted before the stop, so that an advance that was not running is not started afterwards.
    const bool running = m_viewer.m_advance->IsRunning();
    if (running) m_viewer.m_advance->StopAutoAdvance();
    if (m_viewer.m_owner) m_viewer.m_owner->ShowAboutBox(&m_viewer);
    if (running) m_viewer.m_advance->StartAutoAdvance();
}
