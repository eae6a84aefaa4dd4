/*
 * Shows the backup's three modal disc dialogs and reduces each to a plain answer: a choice number
 * or -1, a success flag, or nothing. CBackupDiscDialogsUI builds a dialog on the stack, runs it,
 * and reads the modal result. The erase dialog is the involved one: a worker thread erases while a
 * one-second timer on the window thread moves the gauge and watches for the end. The thread never
 * closes the dialog; the timer sees its flag, joins it and then ends the modal loop.
 */
#include "MaintenanceUI/BackupDiscDialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"

namespace {

// Both tables are indexed by the same choice number, so an option and its description must stay at
// the same position. Index 3 is offered only when keepAllowed is true.
constexpr unsigned kOptionStrings[] = {11431, 11433, 11435, 11437};
constexpr unsigned kDescriptionStrings[] = {11430, 11432, 11434, 11436};
constexpr unsigned kHoldsBackupString = 11450, kQuickEraseString = 11445, kFullEraseString = 11448,
                   kLabelAdviceString = 11409, kBackupCaptionString = 6214;

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

// The message and OK/Cancel below it, the dialog's standard buttons.
void Finish(wxDialog& dialog, wxBoxSizer* column, long buttons) {
    // Call this last in a constructor: the fit measures the controls already in the column.
    column->Add(dialog.CreateStdDialogButtonSizer(buttons), 0, wxEXPAND | wxALL, 10);
    dialog.SetSizerAndFit(column);
    dialog.CentreOnParent();
}

}  // namespace

// ---- what to do with the disc ----

CBackupLoadDiscOptions::CBackupLoadDiscOptions(wxWindow* parent, const std::wstring& message, bool keepAllowed,
                                               bool holdsBackup)
    : wxDialog(parent, wxID_ANY, Text(kBackupCaptionString)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, kMessage, message);
    text->Wrap(FromDIP(360));
    column->Add(text, 0, wxALL, 10);
    auto* holds = new wxStaticText(this, kHoldsBackup, Text(kHoldsBackupString));
    // Hidden before the fit, the line takes no room when the disc holds no backup.
    holds->Show(holdsBackup);
    column->Add(holds, 0, wxLEFT | wxRIGHT, 10);
    choices_ = new wxChoice(this, kChoices);
    // Leaving off the last entry, not a middle one, keeps the list index equal to the choice
    // number: without keepAllowed the list holds 0 to 2 and their meaning does not shift.
    for (int i = 0; i < (keepAllowed ? 4 : 3); ++i) choices_->Append(Text(kOptionStrings[i]));
    column->Add(choices_, 0, wxEXPAND | wxALL, 10);
    description_ = new wxStaticText(this, kDescription, wxString());
    column->Add(description_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    choices_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { Choose(event.GetSelection()); });
    Finish(*this, column, wxOK | wxCANCEL);
    // Keeping the disc is the first offer where it is allowed.
    Choose(keepAllowed ? 3 : 0);
}

// Serves the list's event and the constructor's preset. SetSelection sends no event, so the call
// does not come back here. The check uses the real list count, so 3 is refused when three options
// are shown.
void CBackupLoadDiscOptions::Choose(int choice) {
    if (choice < 0 || choice >= int(choices_->GetCount())) return;
    choice_ = choice;
    choices_->SetSelection(choice);
    description_->SetLabel(Text(kDescriptionStrings[choice]));
    // SetLabel put in unbroken text, so it is wrapped again before the dialog is refitted to its
    // new height.
    description_->Wrap(FromDIP(360));
    Layout();
    Fit();
}

// ---- the erase ----

CBackupEraseDlg::CBackupEraseDlg(wxWindow* parent, CBurnerWrapper& recorder, bool quick)
    : wxDialog(parent, wxID_ANY, Text(kBackupCaptionString), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      recorder_(recorder),
      quick_(quick),
      timer_(this) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, kText, Text(quick ? kQuickEraseString : kFullEraseString)), 0, wxALL, 10);
    progress_ = new wxGauge(this, kProgress, 100, wxDefaultPosition, FromDIP(wxSize(320, -1)));
    column->Add(progress_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    Finish(*this, column, wxOK | wxCANCEL);
    // Nothing ends the dialog before the erase has: the buttons, Escape and the close box wait.
    for (int id : {wxID_OK, wxID_CANCEL})
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { if (finished_) event.Skip(); }, id);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (finished_ || (event.GetKeyCode() != WXK_ESCAPE && event.GetKeyCode() != WXK_RETURN)) event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!finished_ && event.CanVeto()) event.Veto();
        else event.Skip();
    });
    Bind(wxEVT_TIMER, &CBackupEraseDlg::OnTick, this);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        // Deferred until the modal loop handles events, because Start may call EndModal at once
        // when no thread can be made.
        CallAfter([this] { Start(); });
    });
}

CBackupEraseDlg::~CBackupEraseDlg() {
    // Destroying a joinable std::thread terminates the program, and the thread uses this object's
    // members. After End the thread is already joined and this does nothing.
    timer_.Stop();
    if (eraser_.joinable()) eraser_.join();
}

void CBackupEraseDlg::Start() {
    // The speed is read before the thread exists, so this call and EraseMedium do not use the
    // recorder at the same time.
    estimate_ = EraseEstimateSeconds(quick_, recorder_.GetWriteSpeedRange(0, 1));
    try {
        // Only the wrapper and the two flags are shared with the thread; no window is touched there.
        eraser_ = std::thread([this] {
            // The result is stored before the flag, and End joins before reading it, so it is
            // complete by then.
            result_ = recorder_.EraseMedium(quick_);
            done_ = true;
        });
    } catch (const std::system_error&) {
        // With no thread there is no timer either, so the dialog has to be ended here, as a
        // cancel.
        finished_ = true;
        EndModal(wxID_CANCEL);
        return;
    }
    timer_.Start(1000);
}

void CBackupEraseDlg::OnTick(wxTimerEvent&) {
    if (done_) return End();
    // Time is counted in ticks of one second. Multiplying before dividing keeps the integer
    // percentage: 30 ticks of an estimated 120 give 3000 / 120 = 25, and the result is capped at
    // 100.
    ++elapsed_;
    estimate_ = GrowEraseEstimate(elapsed_, estimate_);
    const int position = std::min(100, elapsed_ * 100 / estimate_);
    if (position != shown_) progress_->SetValue(shown_ = position);
}

// Reached once done_ is set, so the join hardly waits. The timer stops first, since another tick
// would join a second time, which throws.
void CBackupEraseDlg::End() {
    timer_.Stop();
    eraser_.join();
    finished_ = true;
    EndModal(result_ ? wxID_OK : wxID_CANCEL);
}

// ---- the label reminder ----

CNameDiscReminderDlg::CNameDiscReminderDlg(wxWindow* parent, const std::wstring& label)
    : wxDialog(parent, wxID_ANY, Text(kBackupCaptionString)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, kAdvice, Text(kLabelAdviceString)), 0, wxALL, 10);
    auto* name = new wxStaticText(this, kLabel, label);
    name->SetFont(name->GetFont().Bold().Larger());
    column->Add(name, 0, wxLEFT | wxRIGHT, 20);
    Finish(*this, column, wxOK);
}

// ---- the backup's disc dialogs ----

int CBackupDiscDialogsUI::ChooseDiscOption(unsigned message, bool keepAllowed, bool holdsBackup) {
    CBackupLoadDiscOptions dialog(parent_, LoadResourceString(nullptr, message), keepAllowed, holdsBackup);
    // OK without touching the list still gives a valid choice, because the constructor preset one.
    return dialog.ShowModal() == wxID_OK ? dialog.GetChoice() : -1;
}

bool CBackupDiscDialogsUI::EraseDisc(CBurnerWrapper& recorder, bool quick) {
    CBackupEraseDlg dialog(parent_, recorder, quick);
    return dialog.ShowModal() == wxID_OK;
}

void CBackupDiscDialogsUI::RemindDiscLabel(const std::wstring& label) {
    CNameDiscReminderDlg dialog(parent_, label);
    dialog.ShowModal();
}
