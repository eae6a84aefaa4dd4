// One photo frame on the desktop: a borderless translucent window without a task-bar entry that
// shows its folder's pictures in a theme's frame, with five buttons while the pointer is over it,
// a context menu, the picture commands, the folder the browser hands over, and its place kept on
// the monitors and docked to their edges. Its owner, the hidden window, makes and deletes it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <wx/gdicmn.h>

#include "FramoriaApp/FrameOptions.h"
#include "FramoriaApp/ThemeList.h"
#include "FramoriaAppUI/OptionsDlg.h"
#include "FramoriaWindows/FrameDrawing.h"
#include "FramoriaWindows/FrameSlides.h"
#include "FramoriaWindowsUI/FrameButton.h"
#include "FramoriaWindowsUI/WindowBase.h"

class CHideWnd;

// The frame's timer of the buttons' fade.
inline constexpr UINT kFadeTimer = 1121;
inline constexpr UINT kFadePeriod = 50;  // ms
// Its context menu and the commands in it.
inline constexpr UINT kFrameMenu = 132;
enum FrameCommand : UINT {
    kCmdNext = 32778, kCmdPause = 32779, kCmdPrevious = 32780, kCmdView = 32781, kCmdBrowse = 32782,
    kCmdWallpaper = 32783, kCmdNewFrame = 32784, kCmdOptions = 32785, kCmdClose = 32786, kCmdExit = 32787,
    kCmdAbout = 32788, kCmdViewPicture = 32789, kCmdBrowsePicture = 32790,
};
inline constexpr UINT kPauseText = 107, kResumeText = 108;
inline constexpr UINT kFirstButtonTipText = 117;  // 117 to 121: Previous, Pause, Play, Next, Close

class CTFrameWnd : public TWnd,
                   public framoria::IFrameSlidesHost,
                   public framoria::IFrameOptionsTarget,
                   public IOptionsFrame {
public:
    CTFrameWnd(const std::wstring& section, CHideWnd* owner);
    ~CTFrameWnd() override;

    // TWnd
    void OnMouseHover(WPARAM, LPARAM) override;
    void OnMouseLeave(WPARAM, LPARAM) override;
    void OnSize(WPARAM, LPARAM) override;
    void OnTimer(WPARAM id, LPARAM) override;
    void OnLButtonUp(WPARAM, LPARAM) override;
    void OnRButtonUp(WPARAM, LPARAM) override;
    void OnSetFocus(WPARAM, LPARAM) override;
    void OnLButtonDown(WPARAM, LPARAM) override;
    void OnCommand(WPARAM, LPARAM) override;
    void OnMouseMove(WPARAM, LPARAM) override;
    LRESULT WindowProc(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCreate(const ResourceModule* instance) override;
    void Destroy() override;

    void HideButtons(BOOL hide, BOOL fade) override;
    void FadeTick();
    virtual void ShowContextMenu();
    int GetOwnerFrameCount() const override;
    void CloseFrame();
    void SavePosition();
    // The monitors the program knows of (refreshed first where the Part asks).
    static void ClampToMonitors(RECT* rect);
    void SnapToEdges(const RECT& windowRect);
    void Resize(int sizeIndex);
    void PlaceCloseButton();
    void SetTheme(framoria::STYLERES* theme);
    void SetThemeByIndex(int index);
    void LoadBackgroundBrush();
    void SetOpacity(int percent) { m_opacity = percent; }
    void SetTiming(int duration, int sequence, int transition) override;
    void SetLook(int opacity, int sizeIndex, int styleIndex, BOOL topmost) override;
    void SetSource(const std::wstring& folder, int includeSubfolders) override;
    void ApplyOptions(const std::wstring& folder, int includeSubfolders, int duration, int sequence, int transition,
                      int opacity, int sizeIndex, int styleIndex, BOOL topmost, BOOL timingToAll,
                      BOOL lookToAll) override;
    // Runs this frame's options dialog, as its menu's Options does.
    void ShowOptions();
    void OnExchange();
    virtual void ViewInFastViewer();
    virtual void ShowInBrowser();
    virtual void SetAsWallpaper();
    // Draws the frame at `opacity` percent (-1: its own outside, 100 with the pointer inside);
    // nothing while the window is disabled unless `force`.
    void Render(int opacity, bool force = false) override;

    // The owner's handover: a folder to show, with the program-wide subfolder flag.
    void SetPictureFolder(const std::wstring& folder, int includeSubfolders);
    void SetSizeIndex(int index) { m_sizeIndex = index; }
    void SetMenuAllowed(int allowed) { m_menuAllowed = allowed; }
    int GetMenuAllowed() const { return m_menuAllowed; }
    const std::wstring& GetSectionName() const override { return m_section; }
    const std::wstring& GetPictureFolder() const override { return m_folder; }
    framoria::CFrameSlides& Slides() { return m_slides; }
    int GetFadeLevel() const { return m_fadeLevel; }
    int GetOpacity() const override { return m_opacity; }
    int GetSlideDuration() const override { return m_slideDuration; }

    // IOptionsFrame
    wxWindow* GetFrameWindow() const override { return GetHwnd(); }
    int GetRandomOrder() const override { return m_randomOrder; }
    int GetTransitionIndex() const override { return m_transition; }
    int GetSizeIndex() const override { return m_sizeIndex; }
    int GetStyleIndex() const override { return m_styleIndex; }
    std::wstring GetThemeName() const override { return m_theme ? m_theme->styleName : std::wstring(); }
    int GetIncludeSubfolders() const override { return m_includeSubfolders; }
    BOOL IsShowPaused() const override { return m_slides.IsPaused(); }
    void PauseShow(BOOL paused) override { m_slides.SetPaused(paused, FALSE); }
    CTButton* GetButton(int index) const { return m_buttons[size_t(index)].get(); }
    // The current picture's path; empty before the first.
    std::wstring CurrentFile();
    // The file of the picture shown now, without moving the list's place.
    std::wstring ShownFile() const;

    // IFrameSlidesHost
    void StartTimer(UINT id, UINT milliseconds) override;
    void StopTimer(UINT id) override;
    bool IsTimerRunning(UINT id) const override;
    bool HasPlayPauseButtons() const override;
    void ShowPlayButton(bool play) override;
    void RenderAutomatic() override { Render(-1); }
    RECT GetPictureRect() const override;
    void Bell() override;
    void RunOnUiThread(std::function<void()> work) override;

private:
    void StartSlideTimer();
    // `grip`: the pressed point, in the frame's own coordinates.
    void StartDrag(wxPoint grip);

    int m_fadeLevel = -1;
    int m_menuAllowed = 1;
    UINT_PTR m_fadeTimer = 0;
    std::wstring m_section;
    CHideWnd* m_owner;
    int m_opacity = 100;
    std::wstring m_folder;
    int m_includeSubfolders = 0;
    int m_randomOrder = 0;
    int m_slideDuration = 10;
    int m_transition = 0;
    int m_sizeIndex = 1;
    int m_styleIndex = 0;
    int m_creating = 1;
    framoria::STYLERES* m_theme = nullptr;
    framoria::CFrameSlides m_slides{this};
    framoria::SizedPictures m_sizedPictures;   // the pictures as last drawn, for the next redraw
    std::array<std::unique_ptr<CTButton>, framoria::kFrameButtonCount> m_buttons;
    // Tells work queued for the window thread whether the frame still lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // The drag: the pointer's offset from the window's corner while the left button is down.
    bool m_dragging = false;
    bool m_rendering = false;
    wxPoint m_dragOffset;
};
