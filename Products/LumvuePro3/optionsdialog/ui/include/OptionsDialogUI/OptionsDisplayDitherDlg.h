// The dither page of the options dialog, in the tree only on screens of 16 bits or less: how the
// viewer, the preview and the thumbnails dither on 8- and on 16-bit screens.
#pragma once

#include "OptionsDialog/DitherPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class wxChoice;

class COptionsDisplayDitherDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 132;
    static constexpr UINT kNameId = 1021;

    explicit COptionsDisplayDitherDlg(COptions* options);
    ~COptionsDisplayDitherDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    wxChoice* List(int list) const { return m_lists[list]; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    CDitherPageValues m_values;
    wxChoice* m_lists[kDitherListCount] = {};
};
