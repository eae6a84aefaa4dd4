// The burn basket page of the options dialog: how catalogued discs are recognised, the basket's
// welcome page and the folder for a burn's files.
#pragma once

#include "OptionsDialog/BurnBasketPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class wxTextCtrl;

class COptionsBurnBasketDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 10532;
    static constexpr UINT kNameId = 103;
    static constexpr int kMode = 10400, kShowWelcomePage = 10433, kFolder = 10434, kBrowse = 10435;
    static constexpr UINT kPickerTitle = 104;

    explicit COptionsBurnBasketDlg(COptions* options);
    ~COptionsBurnBasketDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    CBurnBasketPageValues& Values() { return m_values; }

protected:
    void CreateControls() override;

private:
    void OnBrowse();

    CBurnBasketPageValues m_values;
    wxTextCtrl* m_folder = nullptr;
};
