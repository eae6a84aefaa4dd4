// The fast viewer's options dialog over the settings object: the fit choice, the start and
// full-screen choices, the background colour, gamma with the user's decimal separator, and the
// dither lists that the screen's depth calls for. Its controls keep the dialog's control ids.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "GlimvexApp/ViewerSettings.h"

class ResourceModule;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;
class wxHelpEvent;
class wxCommandEvent;

namespace glimvex {

// Control ids of the dialog.
enum OptionsControl : int {
    kFitToWindow = 1002,
    kActualSize = 1003,
    kDefaultBackground = 1004,
    kCustomBackground = 1005,
    kChooseColour = 1006,
    kColourSwatch = 1007,
    kRescale = 4303,
    kStillAnimations = 4304,
    kFullScreen = 4305,
    kWallpaper = 4306,
    kToolBars = 4307,
    kStatusBar = 4308,
    kGammaEnable = 4309,
    kGammaUpDown = 4310,
    kGammaText = 4311,
    kUseViewer = 4312,
    kAlwaysOnTop = 4313,
    kHideCursor = 4314,
    kFitLarge = 4322,
    kDitherList = 4328,
    kAltDitherList = 4329,
    kOptionsHelp = 9,
};

// The dialog's help topic, and the topic of each control that has one (0 for the others).
inline constexpr UINT kOptionsHelpTopic = 11880;
UINT OptionsHelpTopic(int controlId);
inline constexpr const wchar_t* kHelpFile = L"LumvuePro3.chm";

class ViewerOptionsDialog : public wxDialog {
public:
    // `depth`: the screen's bits per pixel; `separator`: the user's decimal separator.
    ViewerOptionsDialog(wxWindow* owner, ViewerSettings& settings, const ResourceModule* texts, int depth,
                        std::wstring separator);

    // The string id of the last gamma error (4145, 40117, 40118), 0 when none was reported.
    UINT LastError() const { return lastError_; }
    const std::wstring& RememberedGamma() const { return remembered_; }

private:
    void OnOk(wxCommandEvent& event);
    void OnChooseColour(wxCommandEvent& event);
    void OnFullScreen(wxCommandEvent& event);
    void OnGammaEnable(wxCommandEvent& event);
    void OnGammaText(wxCommandEvent& event);
    void OnGammaUpDown(wxSpinEvent& event);
    void OnHelpButton(wxCommandEvent& event);
    void OnContextHelp(wxHelpEvent& event);
    void Report(UINT stringId);
    void SetGammaText(const std::wstring& text);

    ViewerSettings& settings_;
    int depth_;
    std::wstring separator_;
    std::wstring remembered_;  // the last valid gamma text
    UINT lastError_ = 0;
    wxRadioButton *fit_, *actual_, *defaultBack_, *customBack_;
    wxCheckBox *fitLarge_, *useViewer_, *hideCursor_, *onTop_, *rescale_, *still_, *gamma_, *fullScreen_,
        *wallpaper_, *toolBars_, *statusBar_;
    wxSpinButton* upDown_;
    wxTextCtrl* gammaText_;
    wxChoice *dither_, *altDither_;
    wxWindow* swatch_;
};

}  // namespace glimvex
