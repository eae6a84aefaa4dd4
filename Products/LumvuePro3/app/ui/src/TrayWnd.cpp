/*
 * Keeps the program's tray icon on behalf of a zero-sized frame and passes what happens there to
 * an ITrayHost. Commands from the icon's callback and from wxEVT_MENU events meet in OnCommand, so
 * both act alike. CreateTrayWindow has to run first, because its Bind calls connect the queued
 * double-click and the forwarded command lines.
 */
#include "LumvueAppUI/TrayWnd.h"

#include <wx/app.h>
#include <wx/artprov.h>

#include "Controls/Icon.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "Controls/richtext/IconSources.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/ModalDialogs.h"
#include "Instance/Instance.h"

std::vector<tray::MenuItem> LoadTrayMenu(const ResourceModule* module, bool canCapture) {
    std::vector<tray::MenuItem> items;
    const auto stream = LoadMenuTemplate(module, kTrayMenu);
    if (!stream) return items;
    for (const MenuTemplateItem& item : FirstPopupItems(*stream)) {
        tray::MenuItem entry;
        // Separators get command 0, whatever id the template gives them.
        entry.command = (item.flags & MF_SEPARATOR) ? 0 : int(item.command);
        entry.text = item.text;
        entry.enabled = !(item.flags & MF_GRAYED);
        // The template's grey flag is overridden here: new browser, new viewer and exit are
        // enabled even if greyed, and screen capture follows canCapture alone.
        switch (entry.command) {
            case kTrayNewBrowser:
            case kTrayNewViewer:
            case kTrayExit: entry.enabled = true; break;
            case kTrayScreenCapture: entry.enabled = canCapture; break;
            case kTrayAbout: entry.isDefault = true; break;
            default: break;
        }
        items.push_back(std::move(entry));
    }
    return items;
}

namespace {

wxIcon LoadTrayIconPicture(const ResourceModule* module) {
    wxIcon icon;
    if (HICON handle = LoadIconFromResource(module, kTrayIconId, 16, 16)) {
        icon.CopyFromBitmap(BitmapFromIcon(handle));
        DestroyIcon(handle);
    }
    // Covers both a missing resource and a picture that could not be converted.
    if (!icon.IsOk()) icon = wxArtProvider::GetIcon(wxART_INFORMATION, wxART_OTHER, wxSize(16, 16));
    return icon;
}

}  // namespace

CTrayWnd::CTrayWnd(ITrayHost& host, const ResourceModule* module, IconFactory icons)
    : m_host(host), m_module(module), m_icons(std::move(icons)) {}

CTrayWnd::~CTrayWnd() {
    RemoveTrayIcon();
    // This binding sits on the application object, not on this window, and that object may already
    // be gone at shutdown.
    if (wxTheApp) wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &CTrayWnd::OnActivateApp, this);
}

bool CTrayWnd::CreateTrayWindow() {
    if (!Create(nullptr, wxID_ANY, L"Lumvue-Tray", wxDefaultPosition, wxSize(0, 0), wxDEFAULT_FRAME_STYLE))
        return false;
    // The id limits this to thread events sent as kForwardCommandLine.
    Bind(wxEVT_THREAD, &CTrayWnd::OnHandOverEvent, this, int(instance::kForwardCommandLine));
    Bind(wxEVT_MENU, &CTrayWnd::OnMenuCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &CTrayWnd::OnClose, this);
    wxTheApp->Bind(wxEVT_ACTIVATE_APP, &CTrayWnd::OnActivateApp, this);
    return true;
}

bool CTrayWnd::AddTrayIcon() {
    // The icon object is made once and reused when the icon is removed and added again. The menu
    // handler asks the host about screen capture at each call, so the entry reflects the state at
    // that moment.
    if (!m_icon && m_icons) {
        tray::Handlers handlers;
        handlers.leftDown = [this] { OnIconLeftDown(); };
        handlers.doubleClick = [this] { OnIconDoubleClick(); };
        handlers.menu = [this] { return LoadTrayMenu(m_module, m_host.CanOpenScreenCaptureFromTray()); };
        handlers.command = [this](int command) { OnCommand(command); };
        m_icon = m_icons(std::move(handlers));
    }
    if (!m_icon) return false;
    return m_icon->Add(LoadTrayIconPicture(m_module), LoadResourceString(m_module, kTrayTipText));
}

// With no icon object there is nothing to remove, which counts as success.
bool CTrayWnd::RemoveTrayIcon() { return !m_icon || m_icon->Remove(); }

bool CTrayWnd::HasTrayIcon() const { return m_icon && m_icon->IsShown(); }

void CTrayWnd::RefreshTrayIcon() {
    if (m_host.ShowTrayIconOption())
        AddTrayIcon();
    else
        RemoveTrayIcon();
}

void CTrayWnd::OnIconLeftDown() { m_host.ActivateTrayFrame(); }

// Queued rather than called, so the browser opens through OnMenuCommand after the icon's callback
// has returned.
void CTrayWnd::OnIconDoubleClick() {
    // The first click of the two already activated a frame.
    wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, kTrayNewBrowser));
}

void CTrayWnd::OnCommand(int command) {
    switch (command) {
        case kTrayScreenCapture:
            // Asked again, since the answer may have changed after the menu was built.
            if (m_host.CanOpenScreenCaptureFromTray()) m_host.OpenScreenCaptureFromTray(nullptr);
            break;
        // Closing the browsers may already have started deleting this window, hence the second
        // check.
        case kTrayExit:
            // A frame that refuses to close keeps the program, and this window, running.
            if (m_host.CloseBrowsersFromTray() && !IsBeingDeleted()) Close(true);
            break;
        case kTrayNewBrowser: m_host.OpenBrowserFromTray(); break;
        case kTrayNewViewer:
            if (wxFrame* viewer = m_host.OpenViewerFromTray()) viewer->Raise();
            break;
        case kTrayAbout: m_host.ShowAboutFromTray(this); break;
        default: break;
    }
}

void CTrayWnd::OnMenuCommand(wxCommandEvent& event) { OnCommand(event.GetId()); }

void CTrayWnd::OnHandOverEvent(wxThreadEvent& event) { m_host.ProcessHandOver(event.GetString().ToStdWstring()); }

void CTrayWnd::OnActivateApp(wxActivateEvent& event) {
    // Coming back to the program raises the frame that holds the focus, unmoved; but never over
    // a modal dialog of the program, whose frame cannot take a click then: a frame raised over
    // it (no window manager keeps a dialog above its frame) would hide the one window that can.
    if (event.GetActive() && !InnermostModalDialog()) {
        // Null when no window of the program has the focus; then no frame is raised.
        wxWindow* focus = wxWindow::FindFocus();
        for (wxFrame* frame : m_host.TrayFrames())
            if (frame && frame->IsShown() && focus && (focus == frame || frame->IsDescendant(focus))) frame->Raise();
    }
    // Lets other handlers of the activation event run too.
    event.Skip();
}

void CTrayWnd::OnClose(wxCloseEvent&) {
    // Destroy may delete a frame later, so the icon is taken away first.
    RemoveTrayIcon();
    Destroy();
}
