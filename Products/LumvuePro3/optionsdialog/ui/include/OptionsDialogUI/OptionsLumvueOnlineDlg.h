// The online page of the options dialog: the folder the online client keeps its transfer files
// in, pausing transfers at shutdown and resuming them at start, and the rating conversion.
#pragma once

#include "OptionsDialog/OnlinePageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class wxRadioButton;
class wxTextCtrl;

class COptionsLumvueOnlineDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 21908;
    static constexpr UINT kNameId = 21905;
    static constexpr int kFolder = 4045, kBrowse = 10403, kPause = 21956, kResume = 21957, kRatingFirst = 21960,
                         kRatingSecond = 21961;
    static constexpr UINT kPickerTitle = 21906;

    explicit COptionsLumvueOnlineDlg(COptions* options);
    ~COptionsLumvueOnlineDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    COnlinePageValues& Values() { return m_values; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void ShowValues();
    void OnBrowse();

    COnlinePageValues m_values;
    wxTextCtrl* m_folder = nullptr;
    // Checked when the stored conversion is neither 0 nor 1; never shown.
    wxRadioButton* m_noRating = nullptr;
};
