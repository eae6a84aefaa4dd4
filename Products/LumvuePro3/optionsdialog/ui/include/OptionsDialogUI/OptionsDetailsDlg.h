// The details view page of the options dialog: grid lines, full-row selection, automatic column
// widths, the sort column's highlight, and the picker of the columns shown.
#pragma once

#include "OptionsDialog/DetailsPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CDataManager;

class COptionsDetailsDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 138;
    static constexpr UINT kNameId = 1031;
    static constexpr int kFullRowSelect = 3219, kShowGrid = 3284, kColumnAutoWidth = 3222, kHighlightSortColumn = 3224,
                         kColumns = 3137;

    COptionsDetailsDlg(COptions* options, CDataManager* dataManager);
    ~COptionsDetailsDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    // The column picker, as the button runs it; the picker stores the columns itself.
    void OnColumns();

protected:
    void CreateControls() override;

private:
    // The boxes are set and read directly, not through the validators.
    void ShowValues();

    CDataManager* m_dataManager;
    CDetailsPageValues m_values;
};
