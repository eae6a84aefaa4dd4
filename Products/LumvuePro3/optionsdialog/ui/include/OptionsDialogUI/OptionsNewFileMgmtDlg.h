// The file management page of the options dialog: the confirmations before deleting, the trash,
// what a move or copy does when the target exists, rename by clicking, catalog data kept on copy,
// originals kept, and the separator that renaming puts between the parts of a name.
#pragma once

#include "OptionsDialog/FileMgmtPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class wxTextCtrl;

class COptionsNewFileMgmtDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 125;
    static constexpr UINT kNameId = 1026;
    static constexpr int kConfirmDelete = 3216, kConfirmDirectoryDelete = 3215, kConfirmReadOnly = 3217,
                         kUseRecycleBin = 3220, kCollideAction = 3221, kClickToRename = 3218,
                         kCopyPreserveDBInfo = 10540, kSaveOriginals = 21480, kSeparator = 3227;
    static constexpr UINT kBadSeparatorMessage = 1025, kBadSeparatorCaption = 2;

    explicit COptionsNewFileMgmtDlg(COptions* options);
    ~COptionsNewFileMgmtDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    // Refuses a separator the renamer may not use, with the same warning as while typing, so that
    // OK never stores it.
    int CanLeave() override;
    void AddChangeFlags(int* flags) override;

    CFileMgmtPageValues& Values() { return m_values; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    // The warning over the page, then the focus and the whole text selected in the edit; false
    // when the text was refused.
    bool CheckSeparator();

    CFileMgmtPageValues m_values;
    wxTextCtrl* m_separator = nullptr;
};
