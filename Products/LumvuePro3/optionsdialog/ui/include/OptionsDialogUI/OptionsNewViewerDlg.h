// The viewer page of the options dialog: how the viewer's window behaves, what it shows while it
// moves through a folder, whether pictures open in the fast viewer Glimvex, the resampling level
// and the start-up and drop modes.
#pragma once

#include "OptionsDialog/ViewerPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class wxRadioButton;

class COptionsNewViewerDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 129;
    static constexpr UINT kNameId = 1022;

    explicit COptionsNewViewerDlg(COptions* options);
    ~COptionsNewViewerDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    CViewerPageValues& Values() { return m_values; }
    // Whether a choice's button is checked (a value no button shows leaves all clear).
    bool IsChecked(int control) const;

protected:
    void CreateControls() override;

private:
    // Checks the button that shows `value` in `choice`, or none.
    void ShowChoice(int choice, int value);
    wxRadioButton* Button(int control) const;

    CViewerPageValues m_values;
    // Per choice, an unshown button that holds the group's check while no shown one has it.
    wxRadioButton* m_none[kViewerPageChoiceCount] = {};
};
