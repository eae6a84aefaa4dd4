/*
 * Asks before kept originals are restored and runs the restore on a worker thread under a modal
 * progress dialog. RunRestoreWithProgress puts the dialog and three posting functions into the
 * shared RestoreWork block; the worker's reports go through them and reach the dialog on the user
 * interface thread by CallAfter. The block's `running` flag settles the race between a cancel and
 * the worker's end. InstallOriginalsDialogs has to run before the data manager can reach any of
 * this.
 */
#include "ViewerUI/OriginalsDialogs.h"

#include <wx/artprov.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <semaphore>
#include <system_error>
#include <thread>
#include <utility>

#include "Data/DataManagerHooks.h"
#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Viewer/ReplaceOriginal.h"

namespace {

// The pointer must be the dialog's own address as stored in RestoreWork::window, since a cast from
// void* checks nothing.
CRestoreProgressDlg* Dialog(void* window) { return static_cast<CRestoreProgressDlg*>(window); }

// The worker's calls: each posts to the dialog, which outlives the worker's thread.
void PostRange(void* window, int32_t count) {
    // The bar starts at 0 and moves by 1 for each text, so `count` is the number of texts that
    // fill it.
    Dialog(window)->CallAfter([window, count] { Dialog(window)->SetRange(count, 0, 1); });
}
void PostText(void* window, const std::wstring& text) {
    Dialog(window)->CallAfter([window, text] { Dialog(window)->Step(text); });
}
void PostClose(void* window) {
    Dialog(window)->CallAfter([window] { Dialog(window)->Finish(); });
}

}  // namespace

COriginalsConfirmDlg::COriginalsConfirmDlg(wxWindow* parent)
    : wxDialog(parent, kOriginalsConfirmDialog, "Restore Original") {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, kOriginalsConfirmIcon, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
             0, wxALL, 10);
    auto* text = new wxStaticText(this, wxID_ANY,
                                  "The selected pictures will be replaced by their kept originals.\n"
                                  "Every change made to them since then will be lost.\n\n"
                                  "Do you want to restore the originals?");
    row->Add(text, 1, wxTOP | wxRIGHT | wxBOTTOM, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    CentreOnParent();
}

CRestoreProgressDlg::CRestoreProgressDlg(RestoreWork& work, std::function<void()> start)
    : wxDialog(nullptr, kRestoreProgressDialog, "Restoring Originals", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      m_work(work),
      m_start(std::move(start)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStaticText(this, kRestoreProgressText, wxEmptyString, wxDefaultPosition, wxSize(360, -1),
                              wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    column->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    m_bar = new wxGauge(this, kRestoreProgressBar, 1, wxDefaultPosition, wxSize(360, -1));
    column->Add(m_bar, 0, wxEXPAND | wxALL, 12);
    column->Add(CreateStdDialogButtonSizer(wxCANCEL), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(column);
    Centre();
    SetEscapeId(wxID_CANCEL);
    // ShowModal raises this event. The state turns to running before the worker is let go, as Step
    // and Finish ignore calls in any other state; the exchange makes sure the start runs once.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        m_state = kRunning;
        if (auto start = std::exchange(m_start, nullptr)) start();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
    // The close event is not skipped, so the title bar's button acts as a cancel and the default
    // handling does not run.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
}

void CRestoreProgressDlg::SetRange(int32_t maximum, int32_t position, int32_t step) {
    m_maximum = maximum, m_position = position, m_step = step;
    // The gauge gets a range of at least 1, even for an empty job: a maximum of 0 gives the range
    // 1 with the bar at 0.
    m_bar->SetRange(std::max(maximum, 1));
    m_bar->SetValue(std::clamp(position, 0, std::max(maximum, 1)));
}

void CRestoreProgressDlg::Step(const std::wstring& text) {
    // Texts posted before a cancel may still arrive after it and are dropped here.
    if (m_state != kRunning) return;
    // The position stops at the maximum: with 3 pictures a fourth text leaves the bar at 3.
    m_position = std::min(m_position + m_step, m_maximum);
    m_text->SetLabel(text);
    m_bar->SetValue(std::clamp(m_position, 0, m_bar->GetRange()));
}

void CRestoreProgressDlg::Finish() {
    // The worker cleared `running`, so no cancel can win any more.
    if (m_state != kRunning) return;
    m_state = kFinished;
    EndModal(wxID_OK);
}

// Clears `running` and reads its old value in one atomic step, so just one side can win. If the
// worker was first, the dialog stays open until the posted Finish closes it with OK.
void CRestoreProgressDlg::Cancel() {
    // A cancel that comes after the worker finished loses: the finish posted its close.
    if (m_state != kRunning || !m_work.running.exchange(false)) return;
    m_state = kCancelled;
    EndModal(wxID_CANCEL);
}

// `owner` must be a wxWindow or null, as the cast cannot check it.
bool ConfirmOriginals(void* owner) {
    COriginalsConfirmDlg dialog(static_cast<wxWindow*>(owner));
    return dialog.ShowModal() == wxID_OK;
}

// Returns 1 only when the dialog ended with OK and the worker reported success; a cancel, a
// missing argument or a thread that cannot be made gives 0. The dialog and the gate live on this
// stack frame, so the thread must be joined before the return.
int32_t RunRestoreWithProgress(void* (*procedure)(void*), void* block) {
    if (!procedure || !block) return 0;
    auto& work = *static_cast<RestoreWork*>(block);
    std::binary_semaphore gate(0);  // the thread is made before the dialog and waits for it
    bool released = false;
    const auto release = [&] {
        if (!std::exchange(released, true)) gate.release();
    };
    CRestoreProgressDlg dialog(work, release);
    // The block is filled in before the thread exists, so the worker sees these pointers without
    // further locking.
    work.window = &dialog;
    work.setRange = PostRange;
    work.setText = PostText;
    work.close = PostClose;
    std::thread worker;
    try {
        worker = std::thread([&gate, procedure, block] {
            gate.acquire();
            procedure(block);
        });
    } catch (const std::system_error&) {
        return 0;
    }
    const int answer = dialog.ShowModal();
    // If the dialog ended without its init event, the worker still waits at the gate, and the join
    // below would hang unless it were released.
    if (!released) {
        work.running = false;  // the dialog never started the worker: it restores nothing
        release();
    }
    worker.join();
    return answer == wxID_OK && work.succeeded ? 1 : 0;
}

void InstallOriginalsDialogs() {
    // The current hooks are read first and written back with two replaced, so the others stay
    // installed.
    DataManagerHooks hooks = GetDataManagerHooks();
    hooks.ConfirmOriginals = ConfirmOriginals;
    hooks.RunWithProgress = RunRestoreWithProgress;
    SetDataManagerHooks(hooks);
    // The rewrite with automatic levels keeps no copy, so it asks first, over the active window.
    SetReplaceOriginalQuestion([](const std::wstring& question) {
        std::wstring caption = LoadResourceString(nullptr, 100);
        return ShowMessageBox(wxGetActiveWindow(), question, caption.empty() ? L"Lumvue Pro" : caption,
                              MB_YESNO | MB_ICONWARNING) == IDYES;
    });
}
