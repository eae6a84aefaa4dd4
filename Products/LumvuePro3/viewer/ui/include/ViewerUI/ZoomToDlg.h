// The zoom-to dialog of the viewer and the comparison window: one of three fits or a typed
// percentage (the combo box lists the zoom steps), and whether the zoom is kept for the next
// pictures.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxComboBox;
class wxRadioButton;

inline constexpr int kZoomToDialog = 107;
inline constexpr int kZoomToFitWholeRadio = 3038, kZoomToFitWidthRadio = 3039, kZoomToFitHeightRadio = 3040,
                     kZoomToPercentRadio = 3041, kZoomToPercentCombo = 3042, kZoomToKeepCheck = 3043;
// The message shown for a percentage outside the steps (two placeholders: minimum, maximum).
inline constexpr unsigned kZoomToRangeMessage = 958;
inline constexpr unsigned kZoomToHelpContext = 11300;
// The choices: the fit modes 3, 1 and 2, or the typed percentage.
inline constexpr int kZoomChoiceWhole = 3, kZoomChoiceWidth = 1, kZoomChoiceHeight = 2, kZoomChoicePercent = 5;
inline constexpr int kZoomToMaxChars = 5;

class CZoomToDlg : public wxDialog {
public:
    explicit CZoomToDlg(wxWindow* parent);

    // Before ShowModal: the percent text is factor x 100 without decimals.
    void SetZoom(double factor);
    // The percent text read as a number, / 100.
    double GetZoom() const;
    void SetChoice(int choice) { m_choice = choice; }
    int GetChoice() const { return m_choice; }
    void SetKeepZoom(bool keep) { m_keep = keep; }
    bool GetKeepZoom() const { return m_keep; }

    wxComboBox* PercentBox() const { return m_combo; }
    wxRadioButton* Radio(int id) const;
    wxCheckBox* KeepBox() const { return m_keepBox; }
    // What OK does; false when the dialog stays open (the range message was shown).
    bool Accept();
    // Checks the choice's radio button; for the percentage, fills the list with the steps.
    bool TransferDataToWindow() override;

private:
    wxRadioButton* m_radios[4] = {};
    wxComboBox* m_combo = nullptr;
    wxCheckBox* m_keepBox = nullptr;
    wxString m_percent;
    int m_choice = kZoomChoiceWhole;
    bool m_keep = false;
};
