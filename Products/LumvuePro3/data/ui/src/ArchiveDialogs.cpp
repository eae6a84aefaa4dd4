/*
 * Asks for an archive's password and whether to try again after a wrong one, through two callbacks
 * that MakeArchivePrompts builds. The callbacks may be called from a worker thread: each hands its
 * window to the user-interface thread and waits there for the answer. The password dialog keeps
 * what was typed only after OK, as UTF-8, and overwrites its own copy when it goes.
 */
#include "DataUI/ArchiveDialogs.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/UiThread.h"
#include "Win/TextCodec.h"

CArcPasswordDlg::CArcPasswordDlg(wxWindow* parent, const std::wstring& prompt)
    : wxDialog(parent, kTemplateID, L"Password") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, prompt.empty() ? std::wstring(L"Password:") : prompt), 0, wxALL, 8);
    m_edit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(280, -1), wxTE_PASSWORD);
    sizer->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    m_ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
    // The field starts empty, so OK starts disabled; OnText enables it with the first character
    // and disables it again when the field is emptied.
    if (m_ok) m_ok->Enable(false);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnText(); });
    Bind(wxEVT_BUTTON, &CArcPasswordDlg::OnButton, this);
}

CArcPasswordDlg::~CArcPasswordDlg() { std::fill(m_password.begin(), m_password.end(), '\0'); }

void CArcPasswordDlg::OnText() {
    if (m_ok) m_ok->Enable(!m_edit->GetValue().empty());
}

void CArcPasswordDlg::OnButton(wxCommandEvent& event) {
    // A previous answer is overwritten before the string is cleared, since clear alone would leave
    // the characters in the buffer. After Cancel the password therefore stays empty.
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
    if (event.GetId() == wxID_OK) m_password = win::WideToUtf8(m_edit->GetValue().ToStdWstring());
    m_edit->Clear();  // the typed text does not outlive the dialog's answer
    // Skipping passes the click on to wxDialog's own handling, which ends the modal loop; without
    // it the dialog would stay open.
    event.Skip();
}

ArchivePrompts MakeArchivePrompts(wxWindow* owner) {
    ArchivePrompts prompts;
    prompts.askPassword = [owner](const std::wstring& prompt, std::string& password) {
        bool given = false;
        // The lambda can capture locals by reference because the call returns only after the
        // lambda has run.
        RunOnUiThreadAndWait([&] {
            CArcPasswordDlg dialog(owner, prompt);
            given = dialog.ShowModal() == wxID_OK;
            password = given ? dialog.GetPassword() : std::string();
        });
        // OK with an empty password counts as no answer, the same as Cancel.
        return given && !password.empty();
    };
    prompts.askRetry = [owner] {
        bool yes = false;
        RunOnUiThreadAndWait([&] {
            const std::wstring text = LoadResourceString(nullptr, CArchiveFolder::kRetryPasswordText);
            wxMessageDialog question(owner, text.empty() ? std::wstring(L"The password is wrong. Try again?") : text,
                                     wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), wxYES_NO);
            yes = question.ShowModal() == wxID_YES;
        });
        return yes;
    };
    return prompts;
}
