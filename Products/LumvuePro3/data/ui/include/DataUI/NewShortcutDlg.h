// The new-shortcut dialog: the user names a target and a name, and OK makes a symbolic link of
// that name in the folder. A name that is taken is refused and the existing file left alone; no
// placeholder file is made and no other program runs.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "Data/DirEntryRefCountPtr.h"

class wxStaticText;
class wxTextCtrl;

class CNewShortcutDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 17104;

    CNewShortcutDlg(wxWindow* parent, const std::wstring& folder);

    wxTextCtrl* GetTargetEdit() const { return m_target; }
    wxTextCtrl* GetNameEdit() const { return m_name; }
    // Why the last OK was refused; empty when it was not.
    std::wstring GetRefusal() const;
    // The link made by OK; empty before.
    const std::wstring& GetCreatedPath() const { return m_created; }

private:
    void OnOK(wxCommandEvent& event);
    void OnTargetChanged();
    bool CreateLink();

    std::wstring m_folder, m_created;
    wxTextCtrl* m_target = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxStaticText* m_refusal = nullptr;
    bool m_nameEdited = false;
};

// Runs the dialog for a folder item that takes new files; 1 when a link was made, else 0.
int32_t RunNewShortcutWizard(const DirEntryRefCountPtr& folder, wxWindow* owner);
