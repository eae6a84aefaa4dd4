// The questions of archive folders: the password dialog (template 17156) and the retry
// question (message 17123), and the prompts that run them on the UI thread for any thread.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "Data/ArchiveFolder.h"

class wxButton;
class wxTextCtrl;

class CArcPasswordDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 17156;

    CArcPasswordDlg(wxWindow* parent, const std::wstring& prompt);
    ~CArcPasswordDlg() override;

    // The text entered; empty once the dialog was cancelled.
    std::string GetPassword() const { return m_password; }
    wxTextCtrl* GetEdit() const { return m_edit; }

private:
    void OnText();
    void OnButton(wxCommandEvent& event);

    wxTextCtrl* m_edit = nullptr;
    wxButton* m_ok = nullptr;
    std::string m_password;
};

// Prompts for CArchiveFolder::SetPrompts: each question runs on the UI thread through
// RunOnUiThreadAndWait, owned by `owner` (or none), while the asking thread waits.
ArchivePrompts MakeArchivePrompts(wxWindow* owner);
