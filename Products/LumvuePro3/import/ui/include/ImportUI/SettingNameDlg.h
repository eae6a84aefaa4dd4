// The name of a new setting of the import (template 21503): one line of text, with a hint above
// it when asked, and OK only for a name that is not blank. The caller's validator sees the
// trimmed name at OK and may keep the dialog open; it tells the user itself why it refuses. It
// runs on the user-interface thread inside the dialog's OK, with no lock of ours taken.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

class wxSizerItem;
class wxStaticText;
class wxTextCtrl;

class CSettingNameDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 21503, kNameEdit = 21504, kHintText = 21615;

    // True to accept `name` (trimmed); `userData` is the one given to the constructor.
    using Validator = std::function<bool(const std::wstring& name, CSettingNameDlg& dialog, void* userData)>;

    // `validator` may be empty: OK then ends the dialog at once.
    CSettingNameDlg(const std::wstring& caption, Validator validator, void* userData, wxWindow* parent);

    // Before ShowModal: the hint's text, and whether it shows (hidden, the name moves up by half
    // its height).
    void SetHintText(const std::wstring& text) { m_hintText = text; }
    void SetShowHint(bool show) { m_showHint = show; }

    // Set before ShowModal: the proposed name. After OK, the accepted name, trimmed.
    std::wstring m_name;

    wxTextCtrl* GetNameEdit() const { return m_edit; }
    // The name label (id -1 in the template).
    wxStaticText* GetNameLabel() const { return m_label; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    // OK enabled only for a name that is not blank; the edit keeps the focus.
    void UpdateOkState();

    std::wstring m_caption;
    Validator m_validator;
    void* m_userData;
    std::wstring m_hintText;
    bool m_showHint = false;
    wxStaticText* m_hint = nullptr;
    wxStaticText* m_label = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxSizerItem* m_hintGap = nullptr;
};
