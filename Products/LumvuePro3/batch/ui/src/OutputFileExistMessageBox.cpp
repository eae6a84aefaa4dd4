/*
 * Asks the user, on the UI thread, what a batch should do with an output file that exists already,
 * and carries the answer back to the waiting worker. AskOutputExists opens the dialog through
 * RunOnUiThreadAndWait; the button pressed ends the modal loop with its own code, which is then
 * mapped to kNewName, kReplace or kSkip. The check box is read after the loop has ended and comes
 * back through stopAsking. A hook shared by all dialogs, kept under a mutex, is called with each
 * dialog once its modal loop runs.
 */
#include "BatchUI/OutputFileExistMessageBox.h"

#include <memory>
#include <mutex>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

std::mutex g_lock;
COutputFileExistMessageBox::ShownHook g_shown;

}  // namespace

COutputFileExistMessageBox::ShownHook COutputFileExistMessageBox::SetShownHook(ShownHook hook) {
    std::lock_guard lock(g_lock);
    // After the swap the parameter holds the former hook, so the caller gets it back and can
    // restore it later.
    std::swap(g_shown, hook);
    return hook;
}

COutputFileExistMessageBox::COutputFileExistMessageBox(wxWindow* parent, const std::wstring& title)
    : wxDialog(parent, wxID_ANY, L"Output File Exists", wxDefaultPosition, wxDefaultSize, wxCAPTION) {
    SetName("OutputFileExistMessageBox");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* question = new wxBoxSizer(wxHORIZONTAL);
    question->Add(new wxStaticBitmap(this, kIcon, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
                  wxRIGHT, FromDIP(12));
    // The title comes with its own line feed.
    question->Add(new wxStaticText(this, kMessage, L"This output file exists already:\n\n" + title +
                                                       L"\nWhat should the batch do with it?"),
                  1, wxEXPAND);
    top->Add(question, 0, wxEXPAND | wxALL, FromDIP(12));
    m_applyToAll = new wxCheckBox(this, kApplyToAll, L"&Do the same for every file that exists");
    top->Add(m_applyToAll, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* newName = new wxButton(this, kNewNameButton, L"Save Under a &New Name");
    auto* replace = new wxButton(this, kReplaceButton, L"&Replace");
    // Needs no Bind: wxDialog itself ends the modal loop with wxID_CANCEL, for this button and for
    // Escape.
    auto* skip = new wxButton(this, wxID_CANCEL, L"&Skip");
    buttons->AddStretchSpacer();
    for (wxButton* button : {newName, replace, skip}) buttons->Add(button, 0, wxLEFT, FromDIP(6));
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(top);
    newName->SetDefault();
    newName->SetFocus();
    newName->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    replace->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kReplaceAnswer); });
    // Escape is Skip, as the button; the window manager's close is refused.
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
    });
    // This event arrives while the dialog is still being shown. CallAfter puts the hook off until
    // the event loop runs, so a hook may press a button or end the dialog.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        CallAfter([this] {
            ShownHook hook;
            {
                // The hook is copied under the lock and called outside it; a hook that calls
                // SetShownHook would otherwise block on a mutex its own thread holds.
                std::lock_guard lock(g_lock);
                hook = g_shown;
            }
            if (hook) hook(*this);
        });
    });
    CentreOnParent();
}

int COutputFileExistMessageBox::GetApplyToAll() const { return m_applyToAll->GetValue() ? 1 : 0; }

int CBatchOutputPrompt::AskOutputExists(const std::wstring& title, bool& stopAsking) {
    // Shared with the question: a stop lets this worker go on while the question may still be open.
    struct Outcome {
        int answer = kSkip;
        bool applyToAll = false;
    };
    auto outcome = std::make_shared<Outcome>();
    const bool asked = RunOnUiThreadAndWait(
        [outcome, title, parent = m_parent] {
            COutputFileExistMessageBox box(parent, title);
            const int result = box.ShowModal();
            // Any code but the two named ones, wxID_CANCEL included, counts as Skip.
            outcome->answer = result == wxID_OK                                         ? kNewName
                              : result == COutputFileExistMessageBox::kReplaceAnswer ? kReplace
                                                                                      : kSkip;
            outcome->applyToAll = box.GetApplyToAll() != 0;
        },
        m_release);
    // Without an answer the file is skipped and stopAsking keeps the value the caller gave it.
    if (!asked) return kSkip;
    stopAsking = outcome->applyToAll;
    return outcome->answer;
}
