// The CPU slide show's play control bar: a child strip 34 pixels high across the top of the show
// window with Play/Pause, Stop, Back, Jump and Next icon buttons, a caption-style Close button and
// the volume balance between the music and the items' own sound. Its rules are CPlayBarModel's;
// this window draws them and drives its show through the slide-show window interface.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/timer.h>
#include <wx/window.h>

#include "ControlsUI/OwnerDrawnButton.h"
#include "SlideShow/PlayBarModel.h"

class CSlideShow;
class CTitleBarButton;
class wxSlider;

// An owner-drawn icon button: a 24 × 24 icon with per-pixel alpha over the bar's gradient at the
// button's place, grey while disabled, one pixel further right and down while pressed. A click
// sends wxEVT_BUTTON with the button's id.
class CCustomDrawButton : public COwnerDrawnButton {
public:
    CCustomDrawButton(wxWindow* parent, int id, const wxRect& rect);
    // The 24 × 24, 32-bit image of icon group `group` of the language resources; without it the
    // button shows its background only. False then.
    bool LoadIcon(UINT group);
    bool HasIcon() const { return !m_icon.empty(); }
    // The button in a state (ODS_ flags), as it paints.
    wxBitmap Render(unsigned state);

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;

private:
    std::vector<uint8_t> m_icon;  // B, G, R, A, top row first
};

class CPlayControlBar : public wxWindow, private IPlayBarHost {
public:
    // A hidden child of the show window across its top.
    CPlayControlBar(wxWindow* showWindow, CSlideShow* show, int width);
    ~CPlayControlBar() override;

    void SetShowSlider(bool show);
    void SetAutoHide(bool on) { m_model.SetAutoHide(on); }
    void SetHideDelay(int ms) { m_model.SetHideDelay(ms); }
    void SetSliderPosition(int position);
    // The show's calls.
    void ParentMouseMove(const wxPoint& screen) { m_model.MouseMove(screen.x, screen.y); }
    void PlayCommand(bool showBar = true);
    void PauseCommand(bool showBar = true);
    void StopCommand(bool reset, bool showBar = true);
    // The show closed: from now on every command does nothing.
    void Detach() { m_show = nullptr; }
    // The show learns of every change of the bar's visibility.
    void SetVisibilityReport(std::function<void(bool)> report) { m_report = std::move(report); }
    // Where the jump menu asks the user; the tests choose through it as the user would.
    using MenuTracker = std::function<int(wxWindow* bar, wxMenu& menu, const wxPoint& at)>;
    static void SetMenuTracker(MenuTracker tracker);

    const CPlayBarModel& Model() const { return m_model; }
    CCustomDrawButton* Button(int id) const;
    CTitleBarButton* CloseButton() const { return m_close; }
    wxSlider* Slider() const { return m_slider; }
    bool SliderShown() const { return m_showSlider; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnSlider(wxScrollEvent& event);
    void ApplyButtons();

    bool HasShow() override;
    void ShowPlay(BOOL resume) override;
    void ShowPause(BOOL pauseAudio) override;
    void ShowStop(BOOL reset) override;
    void ShowNext() override;
    void ShowPrevious() override;
    void ShowGoTo(int position) override;
    bool ShowIsPlaying() override;
    void ShowPlayList(StringTable& files) override;
    void ShowClose(ShowCloseReason reason) override;
    void ShowSetMusicVolume(int volume) override;
    void ShowSetItemAudioVolume(int volume) override;
    void FocusShow() override;
    void ReportVisible(bool visible) override;
    void SetBarShown(bool shown) override;
    void StartHideTimer(int ms) override;
    void StopHideTimer() override;
    int TrackJumpMenu(const std::vector<std::wstring>& entries) override;

    CSlideShow* m_show;
    wxWindow* m_showWindow;
    CPlayBarModel m_model;
    std::vector<CCustomDrawButton*> m_buttons;
    CTitleBarButton* m_close = nullptr;
    wxSlider* m_slider = nullptr;
    bool m_showSlider = false;
    wxTimer m_hideTimer;
    std::function<void(bool)> m_report;
};

// The bar's gradient colours: the window colour at the top, the dark shadow at the bottom.
COLORREF PlayBarTopColour();
COLORREF PlayBarBottomColour();
