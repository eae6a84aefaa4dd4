#include "FileListUI/GenericProgressDlg.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "Foundation/ResourceModule.h"

CGenericProgressDlg::CGenericProgressDlg(wxWindow* parent, int textID, int captionID,
                                         std::function<void(wxEvtHandler*)> work, std::function<void()> cancel)
    : wxDialog(parent, wxID_ANY, wxString(LoadResourceString(GetDefaultResourceModule(), UINT(captionID)))),
      m_work(std::move(work)),
      m_cancel(std::move(cancel)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxString(LoadResourceString(GetDefaultResourceModule(), UINT(textID)))),
               0, wxALL, 12);
    auto* gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(320, -1));
    sizer->Add(gauge, 0, wxLEFT | wxRIGHT | wxEXPAND, 12);
    sizer->Add(new wxButton(this, wxID_CANCEL), 0, wxALL | wxALIGN_RIGHT, 12);
    SetSizerAndFit(sizer);
    m_pulse.SetOwner(this);
    Bind(wxEVT_TIMER, [gauge](wxTimerEvent&) { gauge->Pulse(); });
    m_pulse.Start(100);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The routine ends at its next look at the quit flag and posts its end.
        if (m_cancelled) return;
        m_cancelled = true;
        if (m_cancel) m_cancel();
    }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (!m_cancelled && m_cancel) m_cancel();
        m_cancelled = true;
    });
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) { EndModal(m_cancelled ? wxID_CANCEL : wxID_OK); }, kDoneMessage);
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) { EndModal(wxID_CANCEL); }, kCancelledMessage);
}

CGenericProgressDlg::~CGenericProgressDlg() {
    m_pulse.Stop();
    if (m_thread.joinable()) m_thread.join();
}

int CGenericProgressDlg::ShowModal() {
    m_thread = std::thread([this] { m_work(this); });
    const int result = wxDialog::ShowModal();
    m_thread.join();
    return result;
}
