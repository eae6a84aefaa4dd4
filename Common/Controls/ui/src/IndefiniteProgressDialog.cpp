#include "ControlsUI/IndefiniteProgressDialog.h"

#include "ControlsUI/EZSnakeCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CIndefiniteProgressDialog::CIndefiniteProgressDialog(const wxString& title, const wxString& message,
                                                     wxWindow* parent, bool hideCancel)
    : wxDialog(parent, DialogId, title), m_timer(this), m_quit(new CThreadStore::CQuitThread) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, MessageId, message), 0, wxALL | wxEXPAND, 10);
    m_snake = new CEZSnakeCtrl(this, SnakeId, wxDefaultPosition, wxSize(260, 16));
    sizer->Add(m_snake, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* cancel = new wxButton(this, wxID_CANCEL);
    sizer->Add(cancel, 0, wxALL | wxALIGN_RIGHT, 10);
    if (hideCancel)
        cancel->Hide();
    SetSizerAndFit(sizer);
    CentreOnParent();

    m_snake->SetBkColor(RGB(192, 192, 192));
    m_snake->SetSnakeColors(RGB(0, 0, 0), RGB(10, 10, 10));
    m_snake->SetSize(40);
    m_snake->SetMax(150);
    m_snake->SetStep(1);

    Bind(wxEVT_TIMER, &CIndefiniteProgressDialog::OnTick, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        m_quit->SetQuitRequested(1);
        event.Skip();  // the dialog's own Cancel handling ends it
    }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        m_quit->SetQuitRequested(1);
        event.Skip();
    });
    m_timer.Start(TickMs);
}

CIndefiniteProgressDialog::~CIndefiniteProgressDialog() {
    // The worker learns that nobody waits any more.
    m_quit->SetQuitRequested(1);
    m_timer.Stop();
}

void CIndefiniteProgressDialog::OnTick(wxTimerEvent&) {
    if (m_quit->IsQuitRequested()) {
        m_timer.Stop();
        if (IsModal())
            EndModal(0);
        else
            Hide();
        return;
    }
    m_snake->StepIt();
}
