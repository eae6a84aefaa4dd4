/*
 * Asks the questions of a running batch operation in modal dialogs. CBatchDialogQuestions is the
 * object an operation is given; its owners arrive as void pointers and are turned back into
 * windows here. The question with four answers runs through CQuestionBox, which reports in the
 * answer field of its parameters and not in its return code. A hook shared by all question boxes,
 * guarded by a mutex, is called once a box has opened.
 */
#include "BatchClassicUI/QuestionBox.h"

#include <mutex>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "FoundationUI/SystemUI.h"
#include "FoundationUI/WindowHelpers.h"

namespace {

std::mutex g_lock;
CQuestionBox::ShownHook g_shown;

// Correct only for a pointer that was a wxWindow* when it became void*, or null.
wxWindow* Window(void* owner) { return static_cast<wxWindow*>(owner); }

}  // namespace

// Swaps under the lock and returns the former hook, so the caller can put it back later.
CQuestionBox::ShownHook CQuestionBox::SetShownHook(ShownHook hook) {
    std::lock_guard lock(g_lock);
    std::swap(g_shown, hook);
    return hook;
}

CQuestionBox::CQuestionBox(wxWindow* parent, QuestionBoxParams& params)
    : wxDialog(parent, wxID_ANY, params.caption, wxDefaultPosition, wxDefaultSize, wxCAPTION), m_params(params) {
    SetName("QuestionBox");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* question = new wxBoxSizer(wxHORIZONTAL);
    question->Add(new wxStaticBitmap(this, kIcon, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
                  wxRIGHT, FromDIP(12));
    auto* message = new wxStaticText(this, kMessage, params.message);
    message->Wrap(FromDIP(420));
    question->Add(message, 1, wxEXPAND);
    top->Add(question, 0, wxEXPAND | wxALL, FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    const struct {
        int id;
        const wchar_t* label;
        QuestionAnswer answer;
    } choices[] = {{kYes, L"&Yes", kAnswerYes},
                   {kYesToAll, L"Yes to &All", kAnswerYesToAll},
                   {kNo, L"&No", kAnswerNo},
                   {kNoToAll, L"N&o to All", kAnswerNoToAll}};
    for (const auto& choice : choices) {
        auto* button = new wxButton(this, choice.id, choice.label);
        buttons->Add(button, 0, wxLEFT, FromDIP(6));
        button->Bind(wxEVT_BUTTON, [this, answer = choice.answer](wxCommandEvent&) {
            // All buttons end the dialog with wxID_OK, so only this field tells the answers apart.
            m_params.answer = answer;
            EndModal(wxID_OK);
        });
    }
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(top);
    // Yes has the focus and is the default button, so Enter answers Yes.
    FindWindow(kYes)->SetFocus();
    dynamic_cast<wxButton*>(FindWindow(kYes))->SetDefault();
    // Only the four buttons answer: no Escape, no close box.
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
    });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        // CallAfter puts the hook off until the dialog processes its pending events. The hook is
        // copied under the lock and called outside it; under the lock, a hook that calls
        // SetShownHook would block on the mutex its own thread holds.
        CallAfter([this] {
            ShownHook hook;
            {
                std::lock_guard lock(g_lock);
                hook = g_shown;
            }
            if (hook) hook(*this);
        });
    });
}

void ShowQuestionBox(QuestionBoxParams& params, void* owner) {
    // Preset, so that params holds an answer even if the box ends without a button press.
    params.answer = kAnswerNo;
    CQuestionBox box(Window(owner), params);
    box.CentreOnParent();
    box.ShowModal();
}

// The body needs the leading :: to reach the free function; without it the method would call
// itself.
void CBatchDialogQuestions::ShowQuestionBox(QuestionBoxParams& params, void* owner) {
    ::ShowQuestionBox(params, owner);
}

bool CBatchDialogQuestions::AskOkCancel(const std::wstring& text, void* owner) {
    return wxMessageBox(text, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), wxOK | wxCANCEL | wxICON_QUESTION,
                        Window(owner)) == wxOK;
}

bool CBatchDialogQuestions::AskYesNo(const std::wstring& text, const std::wstring& caption, void* owner) {
    return ShowMessageBox(Window(owner), text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CBatchDialogQuestions::ShowMessage(const std::wstring& text, void* owner) {
    wxMessageBox(text, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), wxOK | wxICON_WARNING, Window(owner));
}

bool CBatchDialogQuestions::CreateFolder(const std::wstring& path, void* owner) {
    return CreateFolderPathUI(path.c_str(), false) != 0;
}

bool CBatchDialogQuestions::BrowseForFolder(const std::wstring& title, std::wstring& path, void* owner) {
    return BrowseForFolderAt(Window(owner), path, title.c_str(), true) != 0;
}
