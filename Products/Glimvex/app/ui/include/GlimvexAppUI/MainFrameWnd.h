// The fast viewer's only top-level window: the menu bar, the two tool bars and the status bar
// above and below the view, the commands of the menus, bars and keys routed to the view, full
// screen, files handed over by later starts, the watch on the shown file's folder, removed drives
// and the frame's placement across runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/font.h>

#include "Controls/menus/BCMenu.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexViewerUI/FrameView.h"
#include "GlimvexFramework/BarRules.h"
#include "GlimvexFramework/FolderWatcher.h"
#include "GlimvexFramework/FrameRules.h"
#include "GlimvexFramework/MenuBar.h"
#include "GlimvexFramework/StatusBar.h"
#include "GlimvexFramework/ToolBar.h"
#include "GlimvexFramework/Win.h"
#include "Shell/AssociationCheck.h"
#include "Shell/VolumeMonitor.h"

class wxInfoBar;

class CMainFrameWnd : public CWin, public CViewFrame {
public:
    static constexpr const wchar_t* kClassName = L"SnapvuMainFrame-LumvuePro30";
    static constexpr int kFrameIcon = 128;
    static constexpr UINT kMenuId = 4401;

    // Messages of the frame.
    static constexpr UINT kStartReadAheadMessage = WM_USER + 2;
    static constexpr UINT kFirstShowMessage = WM_USER + 3;
    static constexpr UINT kHandOverMessage = WM_USER + 104;  // wParam: the start's number; text: the path
    static constexpr UINT kOpenLaterMessage = WM_USER + 105; // text: the path
    static constexpr UINT kFolderChangedMessage = WM_APP + 4;
    static constexpr UINT kDriveMessage = WM_APP + 11;       // wParam: the event; text: the mount's root
    // Timers of the frame.
    static constexpr UINT_PTR kCursorTimer = 102, kAssociationTimer = 103, kWatchTimer = 104, kDiscoveryTimer = 105,
                              kFolderChangeTimer = 106;
    static constexpr UINT kFolderSettleMs = 1500;

    // Commands the frame knows.
    enum Command : UINT {
        kAbout = 104, kAboutToo = 106, kPrint = 4400, kWallpaperTiled = 4403, kWallpaperCentred = 4404,
        kWallpaperRestore = 4405, kZoomOut = 4406, kZoomIn = 4407, kActualSize = 4408, kRefresh = 4410,
        kExit = 4412, kCopy = 4414, kFullScreen = 4415, kSaveAs = 4416, kPrevious = 4417, kNext = 4418,
        kFirst = 4420, kLast = 4421, kPageFirst = 4422, kPageLast = 4425, kHelp = 4426, kOpen = 4427,
        kWallpaperScaled = 32772, kDelete = 32778, kCloseShown = 32781, kToggleStatus = 32788,
        kToggleToolbar = 32795, kRotateRight = 32796, kRotateLeft = 32797, kOpenMainPlain = 32798,
        kAssociations = 32800, kOpenMain = 32801, kOptions = 32802, kFitWindow = 32803, kOpenMainBar = 32804,
        kOpenMainPlainBar = 32815, kBarLabel = 32816,
    };

    // Makes the view of a file (the index of the file in its folder's list; 0 for a new one).
    using ViewFactory = std::function<std::unique_ptr<CFrameView>(CMainFrameWnd& frame, const std::wstring& path, int index)>;

    // `viewerKey`: where the settings are saved when the frame closes.
    CMainFrameWnd(glimvex::ViewerSettings& settings, std::wstring viewerKey);
    ~CMainFrameWnd() override;

    // Made hidden at the saved normal rectangle (the monitor's in full screen); the first view's
    // first show shows it. Null on failure.
    HWND Create(HWND parent = nullptr) override;
    void OnCreate() override { OnCreated(); }
    virtual void OnCreated();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnNotify(WPARAM wParam, void* header) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(wxDC& dc) override;

    // The client area above the status bar and the question bar; all zero when nothing remains.
    RECT GetViewRect() const;
    // The information bar above the status bar, made at the first question and hidden between
    // questions: a question there leaves the frame usable (the start-up file-type check's).
    wxInfoBar* QuestionBar();
    CMenu* GetMenu() override { return &menu_; }
    CWin& FrameWindow() override { return *this; }
    CFrameView* GetView() const { return view_.get(); }
    void RecalcLayout();
    void SetFullScreen(bool enter) override;
    // Shows `path` (quotes around it are dropped); a file the viewer cannot show is ignored.
    void OpenPath(std::wstring path);
    void NewView(const std::wstring& path);
    void CloseView();
    // True greys the image commands and their tool-bar buttons, false enables them.
    void EnableImageCommands(bool disable) override;
    // The bars shown or hidden as the settings say, and the layout again.
    void ApplyFrameOptions() override;
    void ShowOptionsDialog(CWin& owner) override;
    void RelayoutAndRepaint();
    void StopFolderWatch() override;
    void RestartFolderWatch();
    void OnWallpaper(int) {}
    void ShowAbout();
    void ShowOpenDialog();
    void ShowStatusBar();
    void ShowToolbars();
    // A later start's file: a file shown here brings the frame forward and opens; any other goes
    // to the main program and the frame closes.
    void OnHandOver(WPARAM number, const std::wstring& path);
    // A drive's mount at `root` was removed (or is about to be): the view closes when it shows a
    // file on it. The same report twice in a row is handled once.
    void OnDriveEvent(const std::wstring& root, int event);
    // The cursor moved in full screen: shown again and hidden after a second of rest.
    void OnCursorMoved() override;

    // Placement in the settings.
    void SavePlacement();
    // Moves the frame to the saved rectangle; `monitor` gets the nearest display's rectangle.
    void MoveToSavedRect(RECT& monitor);
    void RestorePlacement();
    void EnableToolButton(UINT command) override;
    void DisableToolButton(UINT command) override;

    // The frame's state as the placement reads it.
    glimvex::FramePlacement ReadPlacement() const;
    bool IsBusy() const override { return busy_; }
    void SetBusy(bool busy) override { busy_ = busy; }
    int GetFitMode() const override { return fitMode_; }
    void SetFitMode(int mode) override { fitMode_ = mode; }
    uint16_t GetViewCounter() const { return viewCounter_; }
    CMenuBar& GetMenuBar() { return menuBar_; }
    CToolBar& GetFirstToolBar() { return firstBar_; }
    CToolBar& GetSecondToolBar() { return secondBar_; }
    CStatusBar& GetStatusBar() override { return statusBar_; }
    glimvex::FolderWatcher& GetFolderWatcher() { return watcher_; }
    static std::vector<glimvex::ToolBarButton> FirstBarButtons();
    static std::vector<glimvex::ToolBarButton> SecondBarButtons();
    // The tool tip's string id of a command, 0 for none.
    static UINT ToolTipStringOf(UINT command);

    // What leaves the process or waits for a person; the program sets the real ones, tests
    // their own.
    ViewFactory makeView;
    // The open dialog: the file chosen, empty when cancelled; `folder` is where it starts.
    std::function<std::wstring(const std::wstring& folder)> chooseFile;
    std::function<void(const std::vector<std::wstring>& arguments)> handToMainProgram;
    std::function<void(UINT text, UINT caption)> showMessage;
    std::function<void()> showAbout;
    std::function<bool(const std::wstring& path)> isViewable;
    // Runs the file-type check with the settings' flag; `store` takes the answer from its thread.
    std::function<void(int flag, shell::AssociationCheck::Store store)> startAssociationCheck;

    // The close went through: the placement and settings are saved and the loop ends.
    bool IsClosed() const { return closed_; }

private:
    // WM_CLOSE and WM_DESTROY: the close once the view lets it go (now or when its threads end).
    LRESULT OnCloseRequest();
    void OnKeyDown(WPARAM key, LPARAM flags, bool alt);
    void OnTimer(UINT_PTR id);
    // Greys what the view does not offer, and everything of the view without one.
    void UpdateCommandStates();
    void SetCheck(UINT command, bool checked);
    void RememberNormalRect();
    static void Place(CWin& window, const RECT& r);
    std::wstring Text(UINT id) const;

    glimvex::ViewerSettings& settings_;
    std::wstring viewerKey_;
    std::unique_ptr<CFrameView> view_;
    CStatusBar statusBar_;
    wxInfoBar* questionBar_ = nullptr;  // a child of the frame's window
    CMenuBar menuBar_;
    CToolBar firstBar_, secondBar_;
    std::vector<glimvex::ToolBarButton> firstButtons_, secondButtons_;
    BCMenu menu_;
    glimvex::FolderWatcher watcher_;
    shell::AssociationCheck associationCheck_;
    shell::VolumeMonitor volumes_;
    uint16_t viewCounter_ = 0;
    bool busy_ = false;
    int fitMode_ = 3;
    int savedShowState_ = 3;
    bool imageCommandsDisabled_ = false;
    bool closed_ = false;
    bool cursorHidden_ = false;
    bool altAlone_ = false;  // Alt is down and no other key came since
    // The placement saved when full screen was entered.
    bool placementSaved_ = false;
    glimvex::StoredPlacement fullScreenPlacement_;
    // What the toolkit does not keep: the rectangle of the frame when shown normally, and whether a
    // minimised frame was maximised before.
    RECT normalRect_{};
    bool maximizedBeforeMinimize_ = false;
    bool wasMaximized_ = false;
    // The last drive report.
    std::wstring lastDrivePath_;
    int lastDriveEvent_ = 0;
    // The font the bars were last given.
    wxFont appliedFont_;
    bool fontApplied_ = false;
    int menuButtonHeight_ = 0;  // measured in that font
    // The tool tip's text, valid after the request returns.
    std::wstring tipText_;
};

// Whether `path` lies at or below `root`, compared by whole path components.
bool PathLiesBelow(const std::wstring& path, const std::wstring& root);
