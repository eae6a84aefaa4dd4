// The dialog in which the user edits an acquire naming template, with the name it gives a sample
// file shown as an example on every change. The counter button puts "#" at the caret, the fields
// button the tokens of the fields picked in the property picker.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "Data/DirEntryRefCountPtr.h"
#include "Options/OptionsPtr.h"

class CBrowserOptions;
class CDataManager;
class wxStaticText;
class wxTextCtrl;

class CAcquireEditTemplateDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 165;
    static constexpr int kExample = 3408, kTemplateEdit = 3409, kExampleCaption = 10564;
    static constexpr int kInsertCounter = 3407, kInsertFields = 3136, kHelp = 3;
    static constexpr unsigned kHelpTopic = 13260;

    CAcquireEditTemplateDlg(CDataManager* manager, OptionsPtr<CBrowserOptions> options, wxWindow* parent);

    // Set before ShowModal; the template is the edited one after OK.
    std::wstring m_template;
    DirEntryRefCountPtr m_sampleItem;

    wxTextCtrl* GetTemplateEdit() const { return m_edit; }
    std::wstring GetExample() const;
    bool IsExampleShown() const;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void RefreshExample();
    void InsertAtCaret(const std::wstring& text);
    void OnInsertFields(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    CDataManager* m_manager;
    OptionsPtr<CBrowserOptions> m_options;
    wxTextCtrl* m_edit = nullptr;
    wxStaticText* m_caption = nullptr;
    wxStaticText* m_example = nullptr;
};
