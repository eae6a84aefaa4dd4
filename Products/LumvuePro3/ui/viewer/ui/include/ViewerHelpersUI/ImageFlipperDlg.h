// The slide show's auto-advance settings: order, wrap, delay and audio, from the viewer options.
#pragma once

#include <wx/dialog.h>

#include "Options/OptionsPtr.h"
#include "Options/ViewerOptions.h"

class wxCheckBox;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class CImageFlipperDlg : public wxDialog {
public:
    enum { kOrder0 = 3138, kOrder1 = 3139, kOrder2 = 3140, kWrap = 3128, kSlider = 3143, kEdit = 3144,
           kReadable = 3131, kAudio = 3142 };
    static constexpr unsigned kHelpContext = 11100;

    CImageFlipperDlg(const OptionsPtr<CViewerOptions>& options, wxWindow* parent);

    // Both getters return members, not the state of the controls.
    uint32_t GetDelay() const { return m_delay; }
    int GetOrder() const { return m_order; }

private:
    void ShowDelay(bool inEdit);
    void OnSlider(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    OptionsPtr<CViewerOptions> m_options;
    // One of three orders, 0 to 2, matching the three radio buttons.
    int m_order = 0;
    int m_wrap = 1;
    // In milliseconds; 5000 is step 8 of the flip delay scale.
    uint32_t m_delay = 5000;
    int m_audio = 1;
    // Plain pointers, because wxWidgets deletes child windows together with their parent.
    wxRadioButton* m_radios[3]{};
    wxCheckBox* m_wrapBox = nullptr;
    wxCheckBox* m_audioBox = nullptr;
    wxSlider* m_slider = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxStaticText* m_readable = nullptr;
};
