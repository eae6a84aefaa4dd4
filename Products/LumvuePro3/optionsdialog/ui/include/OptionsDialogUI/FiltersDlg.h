// The filters dialog: which kinds of items the main file list shows (all files, or a choice of
// image files, media files, archives and folders) and whether hidden files and the THM and XMP
// sidecars show. It edits the file list's option group in memory; the program saves the groups.
#pragma once

#include <array>

#include <wx/dialog.h>

#include "OptionsDialog/FileListPageValues.h"

class COptions;
class wxCheckBox;
class wxRadioButton;

class CFiltersDlg : public wxDialog {
public:
    static constexpr int kTemplate = 123;
    enum : int { kAllFiles = 3120, kSomeFiles = 3121 };
    static constexpr unsigned kHelpContext = 103000;  // the file list's topic

    CFiltersDlg(wxWindow* parent, COptions* options);
    ~CFiltersDlg() override;

    // ShowModal answers wxID_OK when OK wrote at least one value, wxID_CANCEL otherwise.

    wxCheckBox* GetBox(int value) const { return m_boxes[value]; }
    const FilterStates& GetLoaded() const { return m_loaded; }
    // OK: writes the states that differ and ends the dialog.
    void OnOK();

private:
    void ApplyEnableRule();

    COptions* m_pOptions;
    std::array<wxCheckBox*, kFilterAllFiles> m_boxes{};
    wxRadioButton* m_all = nullptr;
    wxRadioButton* m_some = nullptr;
    FilterStates m_loaded{};

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CFiltersDlg);
    CFiltersDlg() : m_pOptions(nullptr) {}
};
