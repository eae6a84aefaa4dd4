// The dialog that edits the header and footer captions of the viewer (mode 0) or the slide show
// (mode 1); OK saves them under the application key.
#pragma once

#include <functional>

#include <wx/dialog.h>

#include "ViewerHelpers/CaptionSettings.h"

class wxCheckBox;
class wxChoice;
class wxColourData;
class wxFontData;
class wxTextCtrl;

class CTextOverlaysDlg : public wxDialog {
public:
    enum {
        kHeaderEnabled = 3044, kHeaderPos = 3045, kHeaderShowBack = 3046, kHeaderBackColor = 3047,
        kHeaderText = 3048, kHeaderInsert = 3049, kHeaderFont = 3050,
        kFooterEnabled = 3051, kFooterPos = 3052, kFooterShowBack = 3053, kFooterBackColor = 3054,
        kFooterText = 3055, kFooterInsert = 3056, kFooterFont = 3057,
        kHeaderLabel = 3058, kHeaderPosLabel = 3059, kFooterLabel = 3060, kFooterPosLabel = 3061,
    };
    static constexpr unsigned kHelpContext = 11200;

    // `metadataSource` is what the field picker offers; the picker is not here yet, so the
    // insert-field buttons stay disabled. `keyPath` defaults to the application key.
    CTextOverlaysDlg(int mode, void* metadataSource, wxWindow* parent, const wchar_t* keyPath = kCaptionKeyPath);

    // The system's font and colour dialogs; tests replace them. True on OK.
    std::function<bool(wxWindow*, wxFontData&)> pickFont;
    std::function<bool(wxWindow*, wxColourData&)> pickColour;

    const CCaptionSettings& Settings() const { return m_settings; }
    // Reads the controls into the record and enables what the parts' states allow.
    void UpdateStates();

private:
    struct PartControls {
        wxCheckBox* enabled;
        wxChoice* position;
        wxCheckBox* showBack;
        wxTextCtrl* text;
    };
    void BuildPart(int which, wxSizer* column);
    void ReadControls();
    void ChooseFont(int which);
    void ChooseBackColour(int which);
    void OnOK(wxCommandEvent& event);

    int m_mode;
    void* m_source;
    std::wstring m_keyPath;
    CCaptionSettings m_settings;
    PartControls m_parts[2]{};
};

// The viewer's caption command: with both texts empty the dialog opens (mode 0) and `settings` is
// read again after OK; otherwise both parts are switched together and saved. True when the
// captions changed.
bool RunCaptionCommand(wxWindow* parent, void* metadataSource, CCaptionSettings& settings,
                       const wchar_t* keyPath = kCaptionKeyPath);
