/*
 * Gives the manager real toolkit timers: SetTimer creates or restarts one for an id, and its tick
 * calls FilterImage until KillTimer stops it. PumpFilterRunEvents is handed to the manager as its
 * message pump, so these ticks can also arrive in the middle of a filter run. The timers hold a
 * reference to the manager, which has to outlive the window.
 */
#include "EditManagerUI/FilterHostWindow.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include "EditManager/EditMgr.h"

class CFilterHostWindow::Timer : public wxTimer {
public:
    Timer(CEditMgr& manager, int id) : m_manager(manager), m_id(id) {}
    void Notify() override { m_manager.FilterImage(m_id); }

private:
    CEditMgr& m_manager;
    int m_id;
};

CFilterHostWindow::CFilterHostWindow(wxWindow* parent, CEditMgr& manager)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(0, 0)), m_manager(manager) {
    Hide();
}

CFilterHostWindow::~CFilterHostWindow() {
    for (auto& [id, timer] : m_timers) timer->Stop();
}

void CFilterHostWindow::SetTimer(int id, int milliseconds) {
    std::unique_ptr<Timer>& timer = m_timers[id];
    if (!timer) timer = std::make_unique<Timer>(m_manager, id);
    // At least 1 ms: a delay of 0 or less becomes 1.
    timer->Start(std::max(1, milliseconds), wxTIMER_CONTINUOUS);
}

// Stops the timer but keeps the object: the manager kills timers from within their own tick, when
// Notify is still executing on that object.
void CFilterHostWindow::KillTimer(int id) {
    if (auto found = m_timers.find(id); found != m_timers.end()) found->second->Stop();
}

bool CFilterHostWindow::IsTimerRunning(int id) const {
    auto found = m_timers.find(id);
    return found != m_timers.end() && found->second->IsRunning();
}

void PumpFilterRunEvents() {
    constexpr long kLetThrough = wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(kLetThrough);
        return;
    }
    // Outside a running loop (a filter run before the program's loop started) a loop of the
    // moment does the same.
    if (!wxTheApp) return;
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    if (loop) loop->YieldFor(kLetThrough);
}

void BindEditManagerToToolkit(CEditMgr& manager, wxWindow* boxParent) {
    // A weak reference: it turns null if the window is destroyed first, and the box then opens
    // without a parent.
    wxWindowRef parent(boxParent);
    manager.SetWarningBox([parent](const wchar_t* text) {
        wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxICON_WARNING, parent.get());
    });
    manager.SetMessagePump(&PumpFilterRunEvents);
}
