// The property pane page of the options dialog: the custom page of the properties pane on or
// off, its title and the picker of the properties it shows; and the quick search page with three
// switches of the quick search.
#pragma once

#include "OptionsDialog/QuickSearchPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CDataManager;
class wxCheckBox;
class wxTextCtrl;

class COptionsPropertyPaneDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 10546;
    static constexpr UINT kNameId = 1033;
    static constexpr int kShowPane = 10540, kTitle = 10920, kProperties = 3137;

    COptionsPropertyPaneDlg(COptions* options, CDataManager* manager);
    ~COptionsPropertyPaneDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void EnableByShowPane();
    void OnProperties();

    CDataManager* m_manager;
    CPropertyPanePageValues m_values;
    wxCheckBox* m_show = nullptr;
    wxTextCtrl* m_title = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(COptionsPropertyPaneDlg);
    COptionsPropertyPaneDlg();
};

class COptionsQuickSearchDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 10543;
    static constexpr UINT kNameId = 143;

    explicit COptionsQuickSearchDlg(COptions* options);
    ~COptionsQuickSearchDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    // The boxes stay as they are.
    void RestoreDefaults() override {}
    void AddChangeFlags(int* flags) override;

protected:
    void CreateControls() override;

private:
    wxCheckBox* Box(size_t i) const;

    CQuickSearchPageValues m_values;
};
