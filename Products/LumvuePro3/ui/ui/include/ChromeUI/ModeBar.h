// The row of four large buttons at the right end of a frame's menu strip with which the user
// switches between manage, view, develop or edit, and online mode. The bar draws nothing itself;
// a click goes to its frame as the mode command of that button, whatever mode is current.
#pragma once

#include <array>

#include <wx/control.h>

#include "ControlsUI/ModeSwitchingButton.h"
#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

// The mode commands the mode bar sends its frame (ids of wxEVT_MENU): browse, view, edit, online.
inline constexpr int kModeBrowseCommand = 1724;
inline constexpr int kModeViewCommand = 1725;
inline constexpr int kModeEditCommand = 1726;
inline constexpr int kModeOnlineCommand = 1727;

class CModeBar : public wxControl {
public:
    static constexpr int kButtonCount = 4;
    // The buttons in order (manage, view, develop or edit, online): their own ids and caption strings.
    static constexpr std::array<int, kButtonCount> kButtonIds = {21747, 21748, 21749, 21750};
    static constexpr std::array<UINT, kButtonCount> kCaptionIds = {21751, 21752, 21779, 21753};
    // The id the strip gives the bar.
    static constexpr int kBarId = 21755;

    explicit CModeBar(wxWindow* parent, wxWindowID id = kBarId);
    ~CModeBar() override;

    // 0 to 3 selects that mode's button; any other value selects none.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Left and top 0, the four ideal widths side by side, the manage button's ideal height.
    RECT GetBarSize() const;
    int GetBarWidth() const;
    // The scheme's twelve mode-bar colours to every button.
    void ApplyColors();
    // The caption font (the screen's vertical resolution) to every button.
    void ApplyFont();
    void SetHorizontalMargin(int pixels);
    void SetVerticalMargin(int pixels);
    int GetHorizontalMargin() const { return m_horizontalMargin; }
    int GetVerticalMargin() const { return m_verticalMargin; }
    CModeSwitchingButton& GetButton(int index) { return *m_buttons[size_t(index)]; }
    const CModeSwitchingButton& GetButton(int index) const { return *m_buttons[size_t(index)]; }
    // Places the buttons at their ideal widths, all at the manage button's height.
    void LayOutButtons();

    // The captions' font at `verticalDpi` pixels per inch: the desktop's face, 12 points as a
    // negative character height.
    static LOGFONTW CaptionFont(int verticalDpi);

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnButton(wxCommandEvent& event);
    void OnUpdateButton(wxUpdateUIEvent& event);

    std::array<CModeSwitchingButton*, kButtonCount> m_buttons{};
    int m_horizontalMargin = 0;
    int m_verticalMargin = 0;
    int m_mode = 0;
};
