// The folder page of the options dialog: the folder tree's easy-select boxes and their tool tip,
// the question before a drag moves a folder, archives shown as folders and the overlay on excluded
// folders.
#pragma once

#include "OptionsDialog/FolderPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class COptionsFolderDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 151;
    static constexpr UINT kNameId = 984;
    static constexpr int kEasySelect = 3304, kEasySelectTooltip = 3455, kConfirmMove = 3210, kShowArchives = 3209,
                         kExcludedOverlay = 3213;

    explicit COptionsFolderDlg(COptions* options);
    ~COptionsFolderDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    CFolderPageValues& Values() { return m_values; }

protected:
    void CreateControls() override;

private:
    // The tool-tip box is set and read directly, outside the validators' exchange.
    void ShowTooltipBox(bool checked, bool enabled);

    CFolderPageValues m_values;
};
