// The name of a new setting of the import (template 21503): one line of text, with a message
// above it when asked, and OK only when the caller's validator takes the trimmed name. The
// validator tells the user itself why it refuses; the dialog then stays open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

class CSettingNameDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 21503, kNameEdit = 21504, kMessageText = 21509;

    // True to accept `name` (trimmed); `names` are the caller's taken names.
    using Validator =
        std::function<bool(const std::wstring& name, CSettingNameDlg& dialog, const std::vector<std::wstring>& names)>;

    CSettingNameDlg(const std::wstring& caption, Validator validator, std::vector<std::wstring> names, wxWindow* parent);

    // Set before ShowModal: the proposed name and the message (shown with m_showMessage). After
    // OK, m_name is the accepted name.
    std::wstring m_name;
    std::wstring m_message;
    bool m_showMessage = false;

    wxTextCtrl* GetNameEdit() const { return m_edit; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);

    Validator m_validator;
    std::vector<std::wstring> m_names;
    wxStaticText* m_messageText = nullptr;
    wxTextCtrl* m_edit = nullptr;
};
