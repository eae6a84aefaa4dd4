// The hidden main window of LumvuePro3: it owns the icon in the notification area and its menu,
// receives the command lines that later starts hand over, and ends the program on Exit. It is
// never shown; the browser and viewer frames are top-level windows of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "TrayUI/TrayIcon.h"

class ResourceModule;

// Tray commands (menu 403) and the hand-over event.
inline constexpr int kTrayScreenCapture = 2109;
inline constexpr int kTrayExit = 2110;
inline constexpr int kTrayNewBrowser = 2111;
inline constexpr int kTrayNewViewer = 2112;
inline constexpr int kTrayAbout = 2113;
inline constexpr int kTrayMenu = 403;
inline constexpr int kTrayTipText = 1034;
inline constexpr int kTrayIconId = 499;

// What the tray window asks of the application.
class ITrayHost {
public:
    virtual ~ITrayHost() = default;
    virtual std::vector<wxFrame*> TrayFrames() const = 0;  // browser, viewer and online frames in order
    virtual void ActivateTrayFrame() = 0;                  // the first browser frame, else the first viewer
    virtual void OpenBrowserFromTray() = 0;
    virtual wxFrame* OpenViewerFromTray() = 0;  // null when none could be made
    virtual void ShowAboutFromTray(wxWindow* owner) = 0;
    // Closes every manage-mode frame; false when one of them refused.
    virtual bool CloseBrowsersFromTray() = 0;
    virtual void ProcessHandOver(const std::wstring& commandLine) = 0;
    virtual bool ShowTrayIconOption() const = 0;
    // The screen-capture set-up, offered where a capture back end answers.
    virtual bool CanOpenScreenCaptureFromTray() const { return false; }
    virtual void OpenScreenCaptureFromTray(wxWindow* owner) {}
};

// The tray menu: menu 403's first popup with 2110 to 2112 enabled, 2109 where `canCapture`, and
// 2113 the default item; empty when the bundle has no such menu.
std::vector<tray::MenuItem> LoadTrayMenu(const ResourceModule* module, bool canCapture = false);

class CTrayWnd : public wxFrame {
public:
    using IconFactory = std::function<std::unique_ptr<tray::TrayIcon>(tray::Handlers)>;

    // `icons` makes the icon of this desktop's back end (null for none).
    CTrayWnd(ITrayHost& host, const ResourceModule* module, IconFactory icons);
    ~CTrayWnd() override;

    // "Lumvue-Tray", never shown.
    bool CreateTrayWindow();
    bool AddTrayIcon();
    bool RemoveTrayIcon();
    bool HasTrayIcon() const;
    // Adds or removes the icon as the option now says.
    void RefreshTrayIcon();

    // The handlers of the icon, public for the tests that click without a panel.
    void OnIconLeftDown();
    void OnIconDoubleClick();
    void OnCommand(int command);

private:
    void OnHandOverEvent(wxThreadEvent& event);
    void OnActivateApp(wxActivateEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    ITrayHost& m_host;
    const ResourceModule* m_module;
    IconFactory m_icons;
    std::unique_ptr<tray::TrayIcon> m_icon;
};
