/*
 * Shows a modal box with a moving bar while a worker thread prepares an import session. ShowModal
 * starts the worker, which runs the owner's CreateSession in Work and posts one thread event
 * carrying the result; the handler of that event is what ends the modal loop. The atomic m_state
 * settles the race between finishing and cancelling: whichever side first moves it away from
 * kRunning wins. The worker uses this object, so it is joined before ShowModal returns.
 */
#include "ImportUI/ImportPrepareDlg.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>

#include "ControlsUI/EZSnakeCtrl.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Import/ImportSession.h"

namespace {

COLORREF Sys(wxSystemColour index) {
    const wxColour colour = wxSystemSettings::GetColour(index);
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

}  // namespace

CImportPrepareDlg::CImportPrepareDlg(wxWindow* parent, IImportPreparation* owner)
    : wxDialog(parent, wxID_ANY, LoadResourceStringOr(nullptr, kTemplateId, L"Import"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      m_owner(owner), m_timer(this, 1) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStaticText(this, kTextId,
                              LoadResourceStringOr(nullptr, kPreparingText, L"Preparing the pictures to import..."));
    column->Add(m_text, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    m_snake = new CEZSnakeCtrl(this, kSnakeId, wxDefaultPosition, FromDIP(wxSize(300, 14)));
    m_snake->SetBkColor(Sys(wxSYS_COLOUR_BTNFACE));
    m_snake->SetSnakeColors(LightenColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 0.5), Sys(wxSYS_COLOUR_HIGHLIGHT));
    m_snake->SetSize(kSnakeLength);
    m_snake->SetMax(kSnakeRange);
    m_snake->SetStep(kSnakeStep);
    column->Add(m_snake, 0, wxALL | wxEXPAND, FromDIP(12));
    column->Add(new wxButton(this, kCancelId, wxGetStockLabel(wxID_CANCEL)), 0,
                wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, FromDIP(12));
    SetSizerAndFit(column);
    // Esc presses this button, although its id is not the wxID_CANCEL that wx looks for by itself.
    SetEscapeId(kCancelId);
    CentreOnParent();

    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_snake->StepIt(); }, 1);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, kCancelId);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // The window may go only after the worker has ended, so the close is refused and turned
        // into a cancel.
        if (event.CanVeto()) event.Veto();
        Cancel();
    });
    // Enter ends nothing: only the result does.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    for (const int message : {kFinishedMessage, kCancelledMessage})
        Bind(wxEVT_THREAD, [this, message](wxThreadEvent&) {
            Join();
            test_events::Event("import prepare ended").Add("result", message == kFinishedMessage ? 1 : 0);
            if (IsModal()) EndModal(message == kFinishedMessage ? wxID_OK : wxID_CANCEL);
        }, message);
}

CImportPrepareDlg::~CImportPrepareDlg() {
    m_timer.Stop();
    Join();
}

int CImportPrepareDlg::ShowModal() {
    // Both are reset before the thread starts, so that a second showing does not meet the state of
    // the first.
    m_state = kRunning;
    m_session = nullptr;
    m_timer.Start(kTimerMilliseconds);
    m_worker = std::thread([this] { Work(); });
    if (test_events::Enabled())
        CallAfter([this] {
            const wxRect cancel = FindWindow(kCancelId)->GetScreenRect();
            test_events::Event("import prepare shown")
                .Add("cancel_x", cancel.x + cancel.width / 2 - GetScreenPosition().x)
                .Add("cancel_y", cancel.y + cancel.height / 2 - GetScreenPosition().y);
        });
    const int result = wxDialog::ShowModal();
    m_timer.Stop();
    Join();
    return result;
}

void CImportPrepareDlg::Work() {
    int result = kCancelledMessage;
    try {
        if (m_owner)
            m_owner->CreateSession([this](CImportSession& session) {
                // The session is stored before the state is read, while Cancel sets the state
                // before it reads the session. However the two threads interleave, at least one
                // sees the other's write and cancels the session.
                m_session.store(&session);
                // A cancel that came before the session existed reaches it here.
                if (m_state.load() == kCancelling) session.Cancel();
            });
        int running = kRunning;
        CImportSession* session = m_session.load();
        // The exchange fails if Cancel came first, and the result stays cancelled. It stays so too
        // with no owner, or when CreateSession hands over no session.
        if (m_state.compare_exchange_strong(running, kFinished) && session && !session->IsCancelled())
            result = kFinishedMessage;
    } catch (...) {
        // The window must end all the same: as cancelled, the source not prepared.
        result = kCancelledMessage;
    }
    // Ending the dialog belongs to the user-interface thread, so the result is queued; the queue
    // takes ownership of the event.
    wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, result));
}

void CImportPrepareDlg::Cancel() {
    EnableCloseButton(false);
    m_text->SetLabel(LoadResourceStringOr(nullptr, kCancellingText, L"Cancelling..."));
    // A preparation that has finished stays finished: its session is not cancelled after the fact.
    int running = kRunning;
    if (m_state.compare_exchange_strong(running, kCancelling))
        if (CImportSession* session = m_session.load()) session->Cancel();
    // Blocks the user-interface thread until the worker returns; its queued event then ends the
    // dialog.
    Join();
}

void CImportPrepareDlg::Join() {
    if (m_worker.joinable()) m_worker.join();
}
