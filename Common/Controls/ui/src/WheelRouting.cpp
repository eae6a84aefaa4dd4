/*
 * Redirects mouse wheel events to a window other than the one the toolkit chose. One event filter
 * for the whole program passes a wheel event to the installed hook or, without one, asks
 * CWheelRouting for a receiver and sends it a copy. The free functions change the registrations
 * and then call Update, which adds or removes the filter as needed. Windows are known by address,
 * with weak references beside them to notice their destruction.
 */
#include "ControlsUI/WheelRouting.h"

#include "Controls/WheelRouting.h"

#include <map>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace {

// Besides filtering, it answers the router's questions about the window tree through
// IWheelWindows, since the router handles windows as opaque keys.
class WheelFilter : public wxEventFilter, private IWheelWindows {
public:
    CWheelRouting routing;

    // A new window may take the address of a destroyed one: the dead one's registrations go first.
    void Track(wxWindow* window) {
        DropDestroyed();
        m_windows.try_emplace(window, window);
    }
    void Update() {
        // A destroyed hook window reads as null here and no longer counts as a reason to filter.
        // Comparing with m_installed keeps the filter from being added or removed twice.
        const bool active = routing.Active() || m_hookWindow;
        if (active && !m_installed)
            wxEvtHandler::AddFilter(this);
        else if (!active && m_installed)
            wxEvtHandler::RemoveFilter(this);
        m_installed = active;
    }

    wxWeakRef<wxWindow> m_hookWindow;
    MouseWheelHook m_hook;

    int FilterEvent(wxEvent& event) override {
        // An event sent from in here passes the filters again; m_sending lets it through, or the
        // copy would be routed anew without end.
        if (m_sending || event.GetEventType() != wxEVT_MOUSEWHEEL)
            return Event_Skip;
        auto& wheel = static_cast<wxMouseEvent&>(event);
        auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (!source)
            return Event_Skip;
        if (m_hookWindow && m_hook) {
            const wxPoint at = source->ClientToScreen(wheel.GetPosition());
            const wxMouseState keys = wxGetMouseState();
            // The held buttons and keys are packed into bits: the left button with Control gives 1
            // + 8 = 9.
            const int flags = (keys.LeftIsDown() ? 1 : 0) | (keys.RightIsDown() ? 2 : 0) | (keys.ShiftDown() ? 4 : 0) |
                              (keys.ControlDown() ? 8 : 0) | (keys.MiddleIsDown() ? 16 : 0) |
                              (keys.Aux1IsDown() ? 32 : 0) | (keys.Aux2IsDown() ? 64 : 0);
            const MouseWheelHook hook = m_hook;  // the hook may remove itself
            m_sending = true;
            hook(flags, wheel.GetWheelRotation(), at.x, at.y);
            m_sending = false;
            return Event_Processed;
        }
        DropDestroyed();  // the filter stays installed until the next change: never removed from inside here
        const wxPoint at = source->ClientToScreen(wheel.GetPosition());
        const POINT screen{at.x, at.y};
        auto lookUp = [this](POINT p) -> WheelWindow {
            // m_under remembers the window of the last real lookup. When the router answers from
            // its cache instead, the comparison below shows whether that window still lives, as
            // the weak reference turns null on destruction.
            m_under = wxFindWindowAtPoint(wxPoint(p.x, p.y));
            return m_under.get();
        };
        WheelWindow under = routing.WindowUnderCursor(screen, lookUp);
        if (under != m_under.get()) {  // the cached window is gone
            routing.ClearCursorCache();
            under = routing.WindowUnderCursor(screen, lookUp);
        }
        if (!under)
            under = source;
        wxWindow* receiver = Window(routing.Route(under, screen, *this));
        // Without a receiver the event keeps its normal handling.
        if (!receiver)
            return Event_Skip;
        wxMouseEvent copy(wheel);
        copy.SetEventObject(receiver);
        copy.SetId(receiver->GetId());
        // The position must be relative to the receiver: screen point 130, 120 in a window whose
        // client area starts at 110, 90 becomes 20, 30.
        copy.SetPosition(receiver->ScreenToClient(at));
        m_sending = true;
        receiver->GetEventHandler()->ProcessEvent(copy);
        m_sending = false;
        return Event_Processed;
    }

    void DropDestroyed() {
        for (auto it = m_windows.begin(); it != m_windows.end();) {
            if (it->second.get()) {
                ++it;
                continue;
            }
            // The router has to forget the key before the entry goes, because Alive takes a key
            // without an entry for a living window.
            routing.Forget(it->first);
            it = m_windows.erase(it);
        }
    }

private:
    bool Alive(WheelWindow key) const {
        const auto it = m_windows.find(key);
        // Windows met under the cursor or as parents may never have been registered, so an unknown
        // key counts as alive.
        return it == m_windows.end() || it->second.get() != nullptr;
    }
    wxWindow* Window(WheelWindow key) const { return key && Alive(key) ? static_cast<wxWindow*>(const_cast<void*>(key)) : nullptr; }
    WheelWindow Parent(WheelWindow window) const override {
        const wxWindow* w = Window(window);
        // The walk upwards ends at a top-level window, so a dialog does not pass the wheel to the
        // window that owns it.
        return w && !w->IsTopLevel() ? w->GetParent() : nullptr;
    }
    bool Contains(WheelWindow window, POINT p) const override {
        const wxWindow* w = Window(window);
        return w && w->IsShownOnScreen() && w->GetScreenRect().Contains(p.x, p.y);
    }

    std::map<WheelWindow, wxWeakRef<wxWindow>> m_windows;
    wxWeakRef<wxWindow> m_under;
    bool m_installed = false;
    bool m_sending = false;
};

// Never destroyed: a filter must not die while the toolkit may still hold it.
WheelFilter& Filter() {
    static WheelFilter* const filter = new WheelFilter;
    return *filter;
}

// Runs one change of the router, given as a member pointer, between cleaning the list and updating
// the filter. Null returns false and changes nothing. A window whose registration is removed stays
// in m_windows until it is destroyed.
template <typename Change>
bool Apply(wxWindow* window, Change change, bool adding) {
    if (!window)
        return false;
    WheelFilter& filter = Filter();
    if (adding)
        filter.Track(window);
    else
        filter.DropDestroyed();  // never touches the window itself, which may be gone
    const bool done = (filter.routing.*change)(window);
    filter.Update();
    return done;
}

}  // namespace

bool AddMouseWheelTarget(wxWindow* window) { return Apply(window, &CWheelRouting::AddMouseWheelTarget, true); }
bool RemoveMouseWheelTarget(wxWindow* window) { return Apply(window, &CWheelRouting::RemoveMouseWheelTarget, false); }
bool AddMouseWheelRedirect(wxWindow* window) { return Apply(window, &CWheelRouting::AddMouseWheelRedirect, true); }
bool RemoveMouseWheelRedirect(wxWindow* window) { return Apply(window, &CWheelRouting::RemoveMouseWheelRedirect, false); }

bool InstallMouseWheelHook(wxWindow* window, MouseWheelHook hook) {
    WheelFilter& filter = Filter();
    // One hook at a time: another is refused until the first is removed or its window is
    // destroyed.
    if (!window || !hook || filter.m_hookWindow)
        return false;
    filter.m_hookWindow = window;
    filter.m_hook = std::move(hook);
    filter.Update();
    return true;
}

bool RemoveMouseWheelHook() {
    WheelFilter& filter = Filter();
    // Judged by the function, not the window, so the result is true even if the hook's window has
    // already gone.
    const bool had = filter.m_hook != nullptr;
    filter.m_hookWindow = nullptr;
    filter.m_hook = nullptr;
    filter.Update();
    return had;
}

wxWindow* GetMouseWheelHookWindow() { return Filter().m_hookWindow.get(); }

void EnableMouseWheelRedirect(bool enable) {
    Filter().routing.EnableMouseWheelRedirect(enable);
    // The switch may change what Active answers, so the filter is brought into line at once.
    Filter().Update();
}
