// The modal editor of the import's rename templates (template 21496): the names in a list, the
// chosen template's text and its switch for sounds and films, the name it gives the sample file
// as the user types, fields put in from the property picker, and new and delete. The editor
// works on a copy of the templates; only OK hands them to the acquire options, and a changed
// built-in template is then saved under a new name the user gives, the built-in kept.
//
// Use: construct, SetSelectedName (the import dialog's template), SetSampleFile (the focused
// file, when there is one), ShowModal; after wxID_OK, GetSelectedName is the template to select.
#pragma once

#include <memory>
#include <string>

#include <wx/dialog.h>

#include "Data/DirEntryRefCountPtr.h"
#include "Import/RenameTemplates.h"

class CButtonST;
class CDataManager;
class CImportSession;
class COptions;
class CSettingNameDlg;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CRenameTemplatesEditorDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 21496;
    static constexpr int kNames = 21466, kPreviewLabel = 21468, kPreview = 21469, kInsertField = 21498,
                         kTemplateEdit = 21499, kNew = 21500, kDelete = 21501, kSkipVideo = 21980;
    // The new-template caption and tip, the delete tip and question, the question for a changed
    // built-in template and the refusal to delete one.
    static constexpr unsigned kNewText = 21505, kDeleteTip = 21508, kDeleteQuestion = 21502,
                              kBuiltInChangedText = 223, kBuiltInDeleteText = 224;
    static constexpr int kMaxTemplateLength = 100;

    // None is owned; `manager` serves the field picker, `session` (may be null) the source kind.
    CRenameTemplatesEditorDlg(COptions* options, CDataManager* manager, wxWindow* parent, CImportSession* session);
    ~CRenameTemplatesEditorDlg() override;

    void SetSelectedName(const std::wstring& name) { m_selectedName = name; }
    const std::wstring& GetSelectedName() const { return m_selectedName; }
    void SetSampleFile(const DirEntryRefCountPtr& item) { m_sample = item; }

    // What the window shows, for its tests.
    const CRenameTemplateSet* GetWorkingCopy() const { return m_templates.get(); }
    std::wstring GetPreview() const;
    bool IsPreviewShown() const;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void FillNames(const std::wstring& select);
    std::wstring CurrentName() const;
    void LoadSelection();
    void StoreEdits();
    void RefreshPreview();
    void OnInsertField(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    // The name dialog's check: refusals are told over the name dialog.
    // `userData`: the names taken (std::vector<std::wstring>).
    static bool ValidateName(const std::wstring& name, CSettingNameDlg& dialog, void* userData);

    COptions* m_options;
    CDataManager* m_manager;
    CImportSession* m_session;
    std::wstring m_selectedName;
    DirEntryRefCountPtr m_sample;
    std::unique_ptr<CRenameTemplateSet> m_templates;
    wxChoice* m_names = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxCheckBox* m_skipVideo = nullptr;
    wxStaticText* m_previewLabel = nullptr;
    wxStaticText* m_preview = nullptr;
    CButtonST* m_new = nullptr;
    CButtonST* m_delete = nullptr;
};
