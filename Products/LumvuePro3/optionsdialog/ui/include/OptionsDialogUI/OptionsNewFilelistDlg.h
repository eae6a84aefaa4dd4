// The file list page of the options dialog: archive grouping, the sort column's highlight, the
// selection of new files, embedded and high-quality thumbnails, info tips, sort memory, hot
// tracking and animations; it opens the filters dialog and the picker of the info tips' fields.
#pragma once

#include "OptionsDialog/FileListPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CDataManager;
class wxButton;
class wxCheckBox;

class COptionsNewFilelistDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 135;
    static constexpr UINT kNameId = 1027;
    enum : int { kFilters = 3133, kInfoTipFields = 10567 };

    COptionsNewFilelistDlg(COptions* options, CDataManager* dataManager);
    ~COptionsNewFilelistDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    // The commands, as the controls run them.
    void OnEmbeddedThumbnails();
    void OnTextInfoTips();
    void OnFilters();
    void OnInfoTipFields();

    CFileListPageValues& Values() { return m_values; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    // Hands a written "GenerateHighQualityThumb" to the data manager (the running scans use it
    // at once); called with no option group locked.
    virtual void HandHighQualityToDataManager(bool on);

private:
    wxCheckBox* Box(int value) const;

    CFileListPageValues m_values;
    CDataManager* m_pDataManager;
};
