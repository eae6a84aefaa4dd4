// A photo frame's options dialog: the frame's folder, its timing and transition, its look (opacity
// with a live preview, size, theme, always on top), the start at log-on, and storing the values as
// the defaults for new frames. While it runs the frame is paused and disabled; every way out
// restores the frame. Its controls keep the dialog's control ids.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "Win/WinTypes.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxHelpEvent;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

// What the dialog reads of its frame and asks of it. The frames' library lies above this one, so
// the frame reaches the dialog through this face.
class IOptionsFrame {
public:
    virtual ~IOptionsFrame() = default;
    virtual wxWindow* GetFrameWindow() const = 0;
    virtual int GetOpacity() const = 0;
    virtual int GetSlideDuration() const = 0;
    virtual int GetRandomOrder() const = 0;
    virtual int GetTransitionIndex() const = 0;
    virtual int GetSizeIndex() const = 0;
    virtual int GetStyleIndex() const = 0;
    // The style name of the frame's theme; empty without one.
    virtual std::wstring GetThemeName() const = 0;
    virtual const std::wstring& GetPictureFolder() const = 0;
    virtual int GetIncludeSubfolders() const = 0;
    virtual const std::wstring& GetSectionName() const = 0;
    virtual int GetOwnerFrameCount() const = 0;
    virtual BOOL IsShowPaused() const = 0;
    virtual void PauseShow(BOOL paused) = 0;
    virtual void HideButtons(BOOL hide, BOOL fade) = 0;
    // Draws at `opacity` percent (-1: automatic), also while the window is disabled when `force`.
    virtual void Render(int opacity, bool force) = 0;
    virtual void ApplyOptions(const std::wstring& folder, int includeSubfolders, int duration, int sequence,
                              int transition, int opacity, int sizeIndex, int styleIndex, BOOL topmost,
                              BOOL timingToAll, BOOL lookToAll) = 0;
};

// Control ids of the dialog.
enum FrameOptionsControl : int {
    kOptFolder = 1005, kOptBrowse = 1006, kOptSubfolders = 1007, kOptDuration = 1008, kOptDurationText = 1009,
    kOptOrder = 1010, kOptTransition = 1011, kOptOpacity = 1012, kOptOpacityText = 1013, kOptSize = 1014,
    kOptTheme = 1015, kOptOnTop = 1016, kOptStartup = 1017, kOptSaveDefault = 1018, kOptTimingToAll = 1022,
    kOptLookToAll = 1023, kOptHelp = 1001,
};
inline constexpr UINT kOptionsDialogId = 133, kOptionsTitleText = 126, kSaveDefaultText = 114;
// The dialog's help topic in the main program's book.
inline constexpr UINT kOptionsHelpTopic = 11980;
// Each control's topic, 0 for those without one.
UINT FrameOptionsHelpTopic(int controlId);

class COptionsDlg : public wxDialog {
public:
    COptionsDlg(IOptionsFrame* frame, wxWindow* parent);

    // Runs the dialog: fills it (OnInitDialog), then restores the frame however it ends.
    int ShowModal() override;
    BOOL OnInitDialog();
    // The duration slider's label for a position.
    void ShowDuration(int pos);
    // Restores the frame: its play state, enabled, buttons hidden, its own opacity.
    void DestroyWindow();

private:
    void OnOK(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnSaveDefault(wxCommandEvent& event);
    void OnHelpButton(wxCommandEvent& event);
    void OnHelpInfo(wxHelpEvent& event);
    void OnHScroll(wxCommandEvent& event);
    std::wstring HelpFile() const;

    IOptionsFrame* m_frame;
    BOOL m_wasPaused = FALSE;
    bool m_restored = false;
    wxTextCtrl* m_folder;
    wxCheckBox *m_subfolders, *m_onTop, *m_startup, *m_timingToAll, *m_lookToAll;
    wxSlider *m_duration, *m_opacity;
    wxStaticText *m_durationText, *m_opacityText;
    wxChoice *m_order, *m_transition, *m_size, *m_theme;
};
