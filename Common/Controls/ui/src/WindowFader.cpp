#include "ControlsUI/WindowFader.h"

#include "ControlsUI/ControlEvents.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <dlfcn.h>

namespace {

// The toolkit sets a top-level window's opacity only before it is shown, and GTK drops an
// opacity given before the window exists on the server; set once shown, it reaches the
// compositor through the window's opacity property.
// GTK is the toolkit's own library, already loaded: its setter is looked up at run time.
void SetOpacity(wxFrame* cover, int opacity) {
    using Setter = void (*)(void* widget, double opacity);
    static const auto setter = reinterpret_cast<Setter>(dlsym(RTLD_DEFAULT, "gtk_widget_set_opacity"));
    if (setter)
        setter(cover->GetHandle(), opacity / 255.0);
    else
        cover->SetTransparent(static_cast<wxByte>(opacity));
}

}  // namespace

wxRect GetMonitorRectOfWindow(const wxWindow* window) {
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) index = 0;  // the primary monitor
    return wxDisplay(static_cast<unsigned>(index)).GetGeometry();
}

CWindowFader::CWindowFader(wxWindow* window, int wholeMonitor, const wxColour& colour, int fadeOut, double seconds,
                           unsigned message)
    : m_window(window), m_message(message) {
    m_state.Begin(fadeOut != 0);
    const wxRect rect = wholeMonitor || !window ? GetMonitorRectOfWindow(window) : window->GetScreenRect();
    long style = wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP;
    if (window) style |= wxFRAME_FLOAT_ON_PARENT;
    auto* cover = new wxFrame;
    if (!cover->Create(wxGetTopLevelParent(window), wxID_ANY, wxEmptyString, rect.GetPosition(), rect.GetSize(),
                       style)) {
        delete cover;
        Apply(m_state.FinishAtOnce(false));
        return;
    }
    if (!cover->CanSetTransparent()) {
        // An opaque cover would hide the window until deleted: show none.
        cover->Destroy();
        Apply(m_state.FinishAtOnce(true));
        return;
    }
    m_cover = cover;
    m_cover->SetBackgroundColour(colour);
    wxWindow* focus = wxWindow::FindFocus();
    m_cover->ShowWithoutActivating();
    SetOpacity(m_cover, int(m_state.StartValue()));  // before the server draws it
    if (focus && wxWindow::FindFocus() != focus) focus->SetFocus();
    m_animator.SetCallback([](void* self, double value) { static_cast<CWindowFader*>(self)->OnAnimationStep(value); },
                           this);
    if (!m_animator.Start(seconds, CFadeState::kTickSeconds, m_state.StartValue(), m_state.EndValue()))
        OnAnimationStep(m_state.EndValue());  // nothing to animate: at the end at once
}

CWindowFader::~CWindowFader() {
    m_animator.Stop();
    if (m_waiting) {
        *m_destroyed = true;
        m_waiting->ScheduleExit();
    }
    if (m_cover) m_cover->Destroy();
}

void CWindowFader::OnAnimationStep(double alpha) { Apply(m_state.OnAnimationStep(alpha)); }

void CWindowFader::Apply(const CFadeState::Step& step) {
    if (m_cover) SetOpacity(m_cover, step.opacity);
    if (step.notify < 0) return;
    if (m_waiting) m_waiting->ScheduleExit();
    if (m_window) {
        CControlEvent event(static_cast<int>(m_message), m_cover);
        event.WithInts(step.notify);
        NotifyOwner(event, m_window);
    }
}

void CWindowFader::WaitUntilDone() {
    // Nothing to wait for, or the program or the window is going away. Otherwise the wait
    // is bounded: the animator ends after the fade's duration.
    if (m_state.IsDone() || !m_animator.IsRunning() || !wxTheApp || m_waiting) return;
    if (m_window && m_window->IsBeingDeleted()) return;
    wxGUIEventLoop loop;
    bool destroyed = false;
    m_waiting = &loop;
    m_destroyed = &destroyed;
    loop.Run();
    if (destroyed) return;  // deleted by a handler while waiting
    m_waiting = nullptr;
    m_destroyed = nullptr;
}
