// The naming options of a memory card's acquire settings (template 247): the parent folder the
// card's files go into, from a history of at most 8 folders ("AcquireWithinFolder", My Pictures
// when none is stored), a subfolder by the day or none, renaming by a naming template, turning the
// pictures upright and the extra choice. OK keeps the dialog open with message 622 while no file
// can be made in the chosen folder. The history is saved when the window goes, also after Cancel.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "Options/Pidl.h"

class CDataManager;
class COptions;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

inline constexpr wchar_t kAcquireFoldersValue[] = L"AcquireWithinFolder";
inline constexpr size_t kMaxAcquireFolders = 8;

class CAcquireName : public wxDialog {
public:
    static constexpr int kTemplateID = 247;
    static constexpr int kKeepNamesId = 3400, kRenameId = 3401, kTemplateId = 3099, kExampleId = 3404,
                         kSubfolderId = 3402, kFolderId = 3403, kAutoRotateId = 3427, kExtraId = 3436,
                         kBrowseId = 3093, kEditTemplateId = 3135, kHelpId = 3735;
    static constexpr unsigned kBrowseTitle = 618, kNotWritableText = 622, kBySubfolderText = 843,
                              kNoSubfolderText = 844, kHelpTopic = 13260;

    CAcquireName(wxWindow* parent, COptions* options, CDataManager* data, int templateId = kTemplateID);
    ~CAcquireName() override;

    // Set before ShowModal; after OK they hold the user's choices.
    int m_renameMode = 0;
    int m_autoRotate = 1;
    int m_extraChoice = 0;
    int m_subfolderChoice = 0;
    std::wstring m_presetTemplate;
    CPidl m_presetFolder;
    // After OK: the template and the folder's path.
    std::wstring m_template;
    std::wstring m_folderPath;

    // Adds `folder` at the top or the end, or selects its entry when it is listed; the eighth
    // entry goes when there is no room.
    void AddFolderToList(const CPidl& folder, bool atTop);
    const std::vector<CPidl>& GetFolders() const { return m_folders; }
    wxChoice* GetFolderList() const { return m_folderList; }
    wxTextCtrl* GetTemplateEdit() const { return m_templateEdit; }
    // The "<group:field>_####" of field 76 in group 8.
    std::wstring DefaultTemplate() const;
    // Writes the history (the selected folder first); once.
    void SaveFolderList();

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnEditTemplate(wxCommandEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
    std::wstring KeyPath() const;

    COptions* m_options;
    CDataManager* m_data;
    std::vector<CPidl> m_folders;
    wxRadioButton* m_keepNames = nullptr;
    wxRadioButton* m_rename = nullptr;
    wxTextCtrl* m_templateEdit = nullptr;
    wxStaticText* m_example = nullptr;
    wxChoice* m_subfolder = nullptr;
    wxChoice* m_folderList = nullptr;
    wxCheckBox* m_autoRotateCheck = nullptr;
    wxCheckBox* m_extraCheck = nullptr;
    bool m_saved = false;
};
