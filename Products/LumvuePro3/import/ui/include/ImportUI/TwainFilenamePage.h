// The scanner wizard's file-name page (template 203): the destination folder (at most 8 offered,
// My Pictures when none is stored), an optional subfolder (today's date first, then the names
// typed before), the naming template and the counter's start. Next makes the folder quietly and
// keeps the page with message 63 when no file can be written there. The two lists are saved when
// the sheet's window goes (the sheet calls SaveLists while its settings live).
#pragma once

#include <string>
#include <vector>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Options/OptionsPtr.h"
#include "Options/Pidl.h"

class CAcquireWizard;
class CBrowserOptions;
class CDataManager;
class CTwainWizardSettings;
class wxChoice;
class wxComboBox;
class wxSpinCtrl;
class wxTextCtrl;

class CTwainFilenamePage : public CWizard97Page {
public:
    static constexpr int kSubfolderId = 3402, kFolderId = 3403, kTemplateId = 3099, kStartId = 3694, kSpinId = 3693,
                         kBrowseId = 3093, kEditTemplateId = 3135, kDefaultTemplateId = 3004;
    static constexpr unsigned kHeaderTitle = 885, kHeaderSubtitle = 886, kNotWritableText = 63;

    CTwainFilenamePage(CAcquireWizard& sheet, CTwainWizardSettings* settings, CDataManager* data,
                       OptionsPtr<CBrowserOptions> browserOptions);

    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    void OnHelp() override;

    // The folder Next checked.
    void GetFolder(std::wstring& out) const { out = m_folder; }
    // "<group:field>_####" of field 11 in group 1.
    std::wstring DefaultTemplate() const;
    // Adds a folder at the top (or selects it when listed), as browsing does.
    void AddFolder(const CPidl& folder, bool top);
    const std::vector<CPidl>& GetFolders() const { return m_folders; }
    // The folders (the chosen one first) and the subfolder names; once.
    void SaveLists();

private:
    CAcquireWizard& m_wizard;
    CTwainWizardSettings* m_settings;
    CDataManager* m_data;
    OptionsPtr<CBrowserOptions> m_browserOptions;
    std::wstring m_folder;
    std::vector<CPidl> m_folders;
    wxComboBox* m_subfolder = nullptr;
    wxChoice* m_folderList = nullptr;
    wxTextCtrl* m_template = nullptr;
    wxSpinCtrl* m_start = nullptr;
    bool m_saved = false;
};
