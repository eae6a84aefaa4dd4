// The photo frame's hidden owner window "FramoriaPro3": never shown, it runs the program's loop,
// owns the tray icon and its menu, makes, restores and forgets the frames and takes the commands
// that the frames, the main program and later starts send (WM_FRAMECOMMAND). The program ends
// when its last frame goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/icon.h>

#include "FramoriaAppUI/VitrelleApp.h"
#include "FramoriaWindows/FramePlacement.h"
#include "FramoriaWindowsUI/WindowBase.h"
#include "TrayUI/TrayIcon.h"

class CTFrameWnd;

// The tray's icon, its id, menu and commands.
inline constexpr UINT kTrayIconResource = 129, kTrayIconId = 128, kTrayMenu = 130, kProductText = 102;
enum TrayCommand : UINT { kTrayAbout = 32772, kTrayNewFrame = 32773, kTrayBringToTop = 32774, kTrayExit = 32776 };
// WM_FRAMECOMMAND's codes.
using enum framoria::FrameCommandCode;
// The open dialog's kinds.
enum OpenDialogKind : int { kNoDialog = 0, kOptionsDialog = 1, kAboutDialog = 2 };

class CHideWnd : public TWnd, public IHiddenOwner {
public:
    // Makes a frame for a section; the program's is CTFrameWnd, tests register recording frames.
    using FrameFactory = std::function<std::unique_ptr<CTFrameWnd>(const std::wstring& section, CHideWnd* owner)>;
    static void SetFrameFactory(FrameFactory factory);

    CHideWnd();
    ~CHideWnd() override;

    BOOL OnCreate(const ResourceModule* instance) override;
    void Destroy() override;
    LRESULT WindowProc(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnFrameCommand(int code, LPARAM value);
    void OnTrayNotify(LPARAM mouseMessage);
    // The frame's window; null when none was made (the frame is listed all the same).
    wxWindow* NewFrame(const std::wstring& section, const ResourceModule* instance, const std::wstring& folder);
    CTFrameWnd* GetFrame(int index) const;
    CTFrameWnd* FindFrame(wxWindow* window, int* index) const;
    int GetFrameCount() const { return int(m_frames.size()); }
    bool AddTrayIcon();
    bool RemoveTrayIcon();
    // The tray menu as shown now (menu 130's first popup, New frame greyed at 16 frames).
    std::vector<tray::MenuItem> TrayMenu() const;

    // The kind of dialog a frame opened (later starts and clicks bring it forward).
    void SetOpenDialogKind(int kind) { m_openDialogKind = kind; }
    int GetOpenDialogKind() const { return m_openDialogKind; }
    int IsDialogOpen() const { return m_dialogOpen; }

    // IHiddenOwner
    bool Start() override;
    void HandOver(const instance::Message& message) override;
    int Run() override { return TWnd::Run(); }

    // The about box, modal over `parent` (CVitrelleApp::ShowAbout).
    void ShowAbout(wxWindow* parent);

private:
    bool BringDialogForward();
    // The indicator back end asks for the menu once per Add: a change of New frame's state adds
    // the icon again.
    void RefreshTrayMenu();

    wxIcon m_trayIcon;
    UINT m_trayIconId = kTrayIconId;
    int m_openDialogKind = kNoDialog;
    int m_dialogOpen = 0;
    std::vector<std::unique_ptr<CTFrameWnd>> m_frames;
    std::unique_ptr<tray::TrayIcon> m_tray;
    std::string m_payload;  // the hand-over's text while its command runs
    bool m_trayFull = false;
    unsigned m_terminateSource = 0;  // the session end's signal watch
};

// The first popup's own items of menu template `id` (separators as command 0), as the tray and
// the frames show them.
std::vector<tray::MenuItem> ReadFirstPopup(const ResourceModule* module, UINT id);
// The program's commands lie above the toolkit's highest menu id: its menus carry them this much
// lower.
inline constexpr int kMenuIdShift = 20000;

// The hidden owner is the program's: registered by the program's start.
void RegisterFramoriaWindows();
