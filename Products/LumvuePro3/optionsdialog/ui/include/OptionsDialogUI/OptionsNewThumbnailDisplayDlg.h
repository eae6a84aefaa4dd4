// The thumbnail display page of the options dialog: the label under each thumbnail and the
// overlays drawn on it; it opens the pickers of the fields of the tiles and thumbnail modes.
#pragma once

#include "OptionsDialog/ThumbnailDisplayValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CDataManager;

class COptionsNewThumbnailDisplayDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 124;
    static constexpr UINT kNameId = 1029;
    enum : int { kTilesFields = 3916, kThumbnailFields = 3670 };

    COptionsNewThumbnailDisplayDlg(COptions* options, CDataManager* dataManager);
    ~COptionsNewThumbnailDisplayDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    // The untagged overlay is offered only with the tagged one; disabling clears its mark.
    void OnTaggedOverlay();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    CThumbnailDisplayValues m_values;
    CDataManager* m_pDataManager;  // for the field pickers
};
