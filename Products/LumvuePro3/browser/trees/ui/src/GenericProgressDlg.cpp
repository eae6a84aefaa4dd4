#include "BrowserTreesUI/GenericProgressDlg.h"

#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ControlsUI/EZSnakeCtrl.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"

namespace {

COLORREF Sys(wxSystemColour n) { return COLORREF(wxSystemSettings::GetColour(n).GetRGB()); }

wxString Caption(unsigned id) {
    if (id) {
        const std::wstring text = LoadResourceString(nullptr, id);
        if (!text.empty()) return text;
    }
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Lumvue Pro");
}

}  // namespace

CGenericProgressDlg::CGenericProgressDlg(wxWindow* parent, unsigned messageID, unsigned captionID,
                                         ProgressThreadFunction function, void* record, int range)
    : wxDialog(parent, kTemplateID, Caption(captionID)),
      m_messageID(messageID), m_captionID(captionID), m_timer(this), m_range(range), m_barMode(range != 0),
      m_function(function), m_record(record) {
    wxString text = "Please wait...";
    if (messageID)
        if (const std::wstring loaded = LoadResourceString(nullptr, messageID); !loaded.empty()) text = loaded;
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStaticText(this, kTextID, text);
    column->Add(m_text, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    const wxSize place(FromDIP(280), FromDIP(14));
    if (m_barMode) {
        m_bar = new wxGauge(this, kBarID, range, wxDefaultPosition, place);
        m_bar->SetValue(0);
        column->Add(m_bar, 0, wxALL | wxEXPAND, 12);
    } else {
        m_snake = new CEZSnakeCtrl(this, kSnakeID, wxDefaultPosition, place);
        m_snake->SetBkColor(Sys(wxSYS_COLOUR_BTNFACE));
        m_snake->SetSnakeColors(LightenColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 0.5), Sys(wxSYS_COLOUR_HIGHLIGHT));
        column->Add(m_snake, 0, wxALL | wxEXPAND, 12);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_snake->StepIt(); });
    }
    column->Add(new wxButton(this, wxID_CANCEL), 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 12);
    SetSizerAndFit(column);
    CentreOnParent();

    // OK (Enter) does nothing; Cancel and the close box only ask the work to stop.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RequestQuit(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
        RequestQuit();
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) RequestQuit();
        else if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER) event.Skip();
    });
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) { if (IsModal()) EndModal(wxID_OK); }, kProgressDoneMessage);
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) { if (IsModal()) EndModal(wxID_CANCEL); }, kProgressCancelledMessage);
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) { Advance(1); }, kProgressStepMessage);
    Bind(wxEVT_THREAD, [this](wxThreadEvent& event) { Advance(int(event.GetExtraLong())); }, kProgressStepsMessage);
    Bind(wxEVT_WINDOW_MODAL_DIALOG_CLOSED, [](wxWindowModalDialogEvent&) {});
}

CGenericProgressDlg::~CGenericProgressDlg() { m_timer.Stop(); }

void CGenericProgressDlg::PostToWindow(int message, uintptr_t wParam, intptr_t) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, message);
    event->SetExtraLong(long(wParam));
    wxQueueEvent(this, event);
}

int CGenericProgressDlg::ShowModal() {
    // The work starts once the dialog runs its own loop, so that an end posted at once is taken
    // by the dialog and never left behind for a dialog that is not shown yet.
    CallAfter([this] { StartWork(); });
    const int result = wxDialog::ShowModal();
    m_timer.Stop();
    return result;
}

void CGenericProgressDlg::StartWork() {
    if (m_started) return;
    m_started = true;
    if (m_snake) {
        m_snake->Refresh();
        m_timer.Start(kSnakeMs);
    }
    if (!m_function) return;
    if (m_record) static_cast<GenericProgressRecord*>(m_record)->window = this;
    const uint32_t tid = ThreadLib::CreateSuspendedThread(m_function, m_record);
    if (tid) {
        ThreadLib::StartThread(tid);
        return;
    }
    // Without the thread library (a program part started alone) a plain thread does the work.
    std::thread(m_function, m_record).detach();
}

void CGenericProgressDlg::Advance(int steps) {
    if (!m_bar) return;
    m_bar->SetValue(std::min(m_range, m_bar->GetValue() + std::max(steps, 1)));
}

void CGenericProgressDlg::RequestQuit() {
    if (!m_record) return;
    if (const CThreadStore::QuitPtr& quit = static_cast<GenericProgressRecord*>(m_record)->quit) quit->SetQuitRequested(1);
}
