// The print dialog's page tab (template 13002): the four margins in the dialog's unit, the
// position of a picture on its page, the prints of each image, and the full page's auto-rotate,
// keep-aspect and crop-or-fit options. It keeps no copy: every accepted change goes into the
// settings of the current kind and recomposes; the number rules are Print/PrintPageRules.h's.
#pragma once

#include <wx/panel.h>

#include "Print/PrintSettings.h"

class CPrintDlg;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CPageSettingsDlg : public wxPanel {
public:
    static constexpr int kPage = 13002, kPositionCombo = 13131;
    static constexpr int kTopEdit = 13132, kBottomEdit = 13133, kLeftEdit = 13134, kRightEdit = 13135;
    static constexpr int kTopSpin = 13136, kBottomSpin = 13137, kLeftSpin = 13139, kRightSpin = 13141;
    static constexpr int kPrintsEdit = 13142, kPrintsSpin = 13143;
    static constexpr int kAutoRotate = 13156, kKeepAspect = 13158, kCropToFit = 13159, kFit = 13160;
    static constexpr unsigned kFirstPositionText = 13320;

    CPageSettingsDlg(wxWindow* parent, CPrintDlg* owner);

    void LoadFromSettings();
    void EnableForKind();
    // Kind 1's compositions: the keep-aspect box (and with it the radios) only while a size is
    // not the actual one.
    void SetAspectControlsEnabled(bool enabled);
    // The test event of where the margins' edits are and what they show.
    void ReportLayout() const;

    bool m_initialised = false;
    float m_pageWidth = 0.0f, m_pageHeight = 0.0f;  // inches

private:
    struct Margin {
        int edit;
        float CPrintDlgSettings::PageSettingsHead::*field;
        bool vertical;
    };
    static const Margin kMargins[4];

    CPrintDlgSettings::PageSettingsHead* EditedSettings() const;
    void TakePageSize();
    void OnMarginText(const Margin& margin);
    void OnMarginSpin(const Margin& margin, bool up);
    void OnPrintsText();
    void OnPrintsSpin(bool up);
    void OnPosition();
    void OnOption(int id);
    wxTextCtrl* Edit(int id) const;

    CPrintDlg* m_owner;
    wxComboBox* m_position = nullptr;
    wxTextCtrl* m_prints = nullptr;
    wxCheckBox *m_autoRotate = nullptr, *m_keepAspect = nullptr;
    wxRadioButton *m_cropToFit = nullptr, *m_fit = nullptr;
    // Set while a handler writes its own edit back.
    bool m_inHandler = false;
};
