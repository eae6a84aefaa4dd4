/*
 * Shows the progress of an operation that runs on the user-interface thread itself. The operation
 * reports positions and pumps messages in between; a click on Cancel is handled during such
 * pumping and only sets a flag, which the operation reads from the results and must obey by
 * itself. The parent window is disabled while the dialog shows and enabled again when it is hidden
 * or destroyed. CBasicProgress puts a start, end and step on top of one ProgressWindow and pumps
 * with its reports.
 */
#include "FoundationUI/ProgressWindow.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

namespace {
// Cuts resource strings for the title and the text lines to 80 characters.
std::wstring Load80(const ResourceModule* instance, UINT id) {
    std::wstring s = LoadResourceString(instance, id);
    if (s.size() > 80) s.resize(80);
    return s;
}
}  // namespace

class ProgressWindow::ProgressDialog : public wxDialog {
public:
    ProgressDialog(ProgressWindow* owner, wxWindow* parent, bool subText, bool smooth)
        : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION), timer_(this) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        text = new wxStaticText(this, IDC_PROGRESS_TEXT, wxString(), wxDefaultPosition, wxSize(320, -1),
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
        sizer->Add(text, 0, wxEXPAND | wxALL, 10);
        if (subText) {
            sub = new wxStaticText(this, IDC_PROGRESS_SUBTEXT, wxString(), wxDefaultPosition, wxSize(320, -1),
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
            sizer->Add(sub, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        }
        bar = new wxGauge(this, IDC_PROGRESS_BAR, 100, wxDefaultPosition, wxSize(320, -1),
                          wxGA_HORIZONTAL | (smooth ? wxGA_SMOOTH : 0));
        sizer->Add(bar, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        cancel = new wxButton(this, wxID_CANCEL);
        sizer->Add(cancel, 0, wxALIGN_CENTER | wxALL, 10);
        SetSizerAndFit(sizer);

        // The dialog is destroyed later than its owner: events still queued
        // then find no owner and do nothing.
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (owner_) owner_->OnCancelPressed();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
            // Closing counts as pressing Cancel. The dialog is not destroyed here, because its
            // ProgressWindow still uses it and destroys it in its own destructor.
            if (e.CanVeto()) e.Veto();
            if (owner_) owner_->OnCancelPressed();
        });
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (owner_) owner_->OnDelayElapsed();
        });
        owner_ = owner;
    }

    // Set to null by the ProgressWindow destructor; each handler tests it before use.
    ProgressWindow* owner_ = nullptr;

    wxStaticText* text = nullptr;
    // Stays null when the layout has no second line; the sub-text setters then do nothing.
    wxStaticText* sub = nullptr;
    wxGauge* bar = nullptr;
    wxButton* cancel = nullptr;
    wxTimer timer_;
};

ProgressWindow::ProgressWindow(const ResourceModule* instance, wxWindow* parent, UINT showDelayMs, intptr_t callerValue,
                               int first, int second, int third)
    : instance_(instance), parent_(parent), showDelay_(showDelayMs), callerValue_(callerValue) {
    // A nonzero second wins over first, and third picks the smooth variant of each pair: second
    // alone gives 3008, second with third 3014. In this constructor the number only decides
    // whether there is a sub-text line, which is so whenever first or second is nonzero.
    if (second) templateId_ = third ? 3014 : 3008;
    else if (first) templateId_ = third ? 3016 : 3007;
    else templateId_ = third ? 3013 : 3003;
    bool subText = templateId_ == 3007 || templateId_ == 3008 || templateId_ == 3014 || templateId_ == 3016;
    dialog_ = new ProgressDialog(this, parent, subText, third != 0);
    CenterWindow(dialog_, parent);
    // With a delay the dialog stays hidden until the timer fires, so an operation that ends sooner
    // never shows it. The timer event arrives only while messages are processed.
    if (showDelay_) {
        Hide();
        // Repaints the parent at once, as the coming operation may keep the thread busy.
        if (parent_) parent_->Update();
        dialog_->timer_.StartOnce(int(showDelay_));
    } else {
        Show();
    }
}

ProgressWindow::~ProgressWindow() {
    // Enabled while the dialog still exists, so that the parent can take the activation when the
    // dialog goes.
    if (parent_) parent_->Enable(true);
    if (dialog_) {
        // Destroy only schedules the deletion of a top-level window, so the link back must be cut
        // before this object is gone.
        dialog_->owner_ = nullptr;
        dialog_->timer_.Stop();
        dialog_->Destroy();
        dialog_ = nullptr;
    }
}

wxDialog* ProgressWindow::Dialog() const { return dialog_; }

void ProgressWindow::SetTitle(const wchar_t* text) { dialog_->SetTitle(text ? text : L""); }
void ProgressWindow::SetTitleID(UINT id) { dialog_->SetTitle(Load80(instance_, id)); }
void ProgressWindow::SetText(const wchar_t* text) { dialog_->text->SetLabel(text ? text : L""); }
void ProgressWindow::SetTextID(UINT id) { dialog_->text->SetLabel(Load80(instance_, id)); }

void ProgressWindow::SetSubText(const wchar_t* text) {
    if (dialog_->sub) dialog_->sub->SetLabel(text ? text : L"");
}

void ProgressWindow::SetSubTextID(UINT id) {
    if (dialog_->sub) dialog_->sub->SetLabel(Load80(instance_, id));
}

void ProgressWindow::SetCancelText(const wchar_t* text) { dialog_->cancel->SetLabel(text ? text : L""); }

void ProgressWindow::ShowCancelButton(int show) {
    dialog_->cancel->Enable(show != 0);
    dialog_->cancel->Show(show != 0);
    // Gives the space of a hidden button back to the other controls, or makes room again.
    dialog_->Layout();
}

void ProgressWindow::ShowProgressBar(int show) {
    dialog_->bar->Enable(show != 0);
    dialog_->bar->Show(show != 0);
    dialog_->Layout();
}

void ProgressWindow::SetSmooth(int smooth) {
    long style = dialog_->bar->GetWindowStyleFlag();
    dialog_->bar->SetWindowStyleFlag(smooth ? (style | wxGA_SMOOTH) : (style & ~wxGA_SMOOTH));
}

// Touches the gauge only when range or position differs from the last one set, so frequent reports
// cost little. With a sub-range active, the caller's position is mapped into it and the bar runs
// over subBarRange_ instead of the caller's range.
void ProgressWindow::SetProgress(int position, int range) {
    if (subBarRange_ != 0) {
        position = MapIntoSubRange(position, range, subStart_, subEnd_);
        range = subBarRange_;
    }
    // Keeps the bounds of the clamp in order and gives the gauge a range of at least 1.
    if (range < 1) range = 1;
    position = std::clamp(position, 0, range);
    bool changed = false;
    // The range goes first, since the gauge's value has to lie within it. A new range also sets
    // the value again when the position is equal, as from 50 of 100 to 50 of 200.
    if (range != lastRange_) {
        dialog_->bar->SetRange(range);
        lastRange_ = range;
        changed = true;
    }
    if (position != lastPosition_ || changed) {
        dialog_->bar->SetValue(position);
        lastPosition_ = position;
        changed = true;
    }
    if (changed) ++barUpdates_;
}

int ProgressWindow::GetPosition(int* position, int* range) {
    int pos = dialog_->bar->GetValue();
    if (range) *range = dialog_->bar->GetRange();
    if (position) *position = pos;
    // Takes over the gauge's real value, so the next SetProgress compares against what is shown.
    lastPosition_ = pos;
    return pos;
}

// A barRange of 0 switches the mapping off, which is how ClearSubRange works.
void ProgressWindow::SetSubRange(int start, int end, int barRange) {
    subStart_ = start;
    subEnd_ = end;
    subBarRange_ = barRange;
}

void ProgressWindow::ClearSubRange() { subStart_ = subEnd_ = subBarRange_ = 0; }

void ProgressWindow::Show() {
    // A delayed show that is still pending is no longer needed.
    dialog_->timer_.Stop();
    dialog_->Show(true);
    if (parent_) parent_->Enable(false);
}

void ProgressWindow::Hide() {
    dialog_->timer_.Stop();
    // The parent is enabled before the dialog disappears, so that it can be activated in its
    // place.
    if (parent_) parent_->Enable(true);
    dialog_->Show(false);
}

// Handlers of any window may run inside this call, the Cancel button's among them. The argument
// true makes a nested call return quietly when a yield is already in progress. The result is 1 to
// go on and 0 once cancelled.
int ProgressWindow::PumpMessages() {
    if (wxTheApp) wxTheApp->Yield(true);
    return cancelled_ ? 0 : 1;
}

// Sets the flag only; the dialog stays visible, unlike after a press of the button.
void ProgressWindow::Cancel() { cancelled_ = 1; }

void ProgressWindow::OnCancelPressed() {
    cancelled_ = 1;
    // A hidden dialog must not leave its parent disabled while the operation
    // winds down.
    Hide();
}

void ProgressWindow::OnDelayElapsed() {
    // Without this test a timer event that comes after Cancel would bring the dialog back and
    // disable the parent again.
    if (cancelled_) return;
    Show();
}

// Takes the ProgressWindow as an untyped pointer. Without a window it answers 1, so the operation
// goes on.
int ProgressCallback(void* window, int position, int range) {
    auto* w = static_cast<ProgressWindow*>(window);
    if (!w) return 1;
    w->SetProgress(position, range);
    return w->PumpMessages();
}

CBasicProgress::CBasicProgress(const ResourceModule* instance, wxWindow* parent)
    : parent_(parent), instance_(instance), window_(std::make_unique<ProgressWindow>(instance, parent, 0, 0, 0, 0, 0)) {}

// Hides the window and processes the resulting events while window_ still exists; the member is
// destroyed after this body.
CBasicProgress::~CBasicProgress() {
    window_->Hide();
    window_->PumpMessages();
}

void CBasicProgress::Start(const wchar_t* title, int start, int end, int step, const wchar_t* text, int showCancel) {
    window_->SetTitle(title);
    // The qualified name calls this class's own version, whatever a derived class does.
    CBasicProgress::SetText(text);
    start_ = start;
    end_ = end;
    step_ = step;
    position_ = start;
    // The bar runs over the span start..end itself, so each report is the plain
    // distance from start: monotone in the position, full exactly at the end.
    int span = end > start ? end - start : 1;
    window_->SetSubRange(0, span, span);
    window_->ShowCancelButton(showCancel);
    ShowPosition();
}

// Clamps the bar but not position_. With start 10 and end 60, position 35 shows 25 of 50, position
// 5 shows 0 and position 70 shows 50. The 64-bit arithmetic keeps the subtractions from
// overflowing.
void CBasicProgress::ShowPosition() {
    int64_t span = end_ > start_ ? int64_t(end_) - start_ : 1;
    int64_t done = std::clamp<int64_t>(int64_t(position_) - start_, 0, span);
    window_->SetProgress(int(done), int(span));
}

int CBasicProgress::SetText(const wchar_t* text) {
    window_->SetText(text);
    // As in Step and SetPos, the result is 1 to go on and 0 after a cancel, and asking for it
    // pumps messages.
    return !IsCancelled();
}

int CBasicProgress::StepWithText(const wchar_t* text, int count) {
    SetText(text);
    return Step(count);
}

int CBasicProgress::Step(int count) {
    // Computed in 64 bits and then limited to the int range. A count of 3 with step 5 moves by 15,
    // and the position may run past end_.
    int64_t next = int64_t(position_) + int64_t(count) * step_;
    position_ = int(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
    ShowPosition();
    return !IsCancelled();
}

int CBasicProgress::SetPos(int position) {
    position_ = position;
    ShowPosition();
    return !IsCancelled();
}

double CBasicProgress::GetProgress() { return ProgressFraction(position_, start_, end_); }

int CBasicProgress::IsCancelled() {
    // Pumps first, so that a click still waiting in the queue already counts.
    window_->PumpMessages();
    return window_->IsCancelled() ? 1 : 0;
}

void CBasicProgress::Show() {
    window_->Show();
    window_->PumpMessages();
}

void CBasicProgress::Hide() {
    window_->Hide();
    window_->PumpMessages();
}

int CBasicProgress::Finish() { return SetPos(end_); }
