/*
 * Puts a message interface, with numbered messages and two packed parameters, on top of wx
 * windows. Create makes the window, enters it in a shared map and starts a hover timer; from then
 * on the wx handlers turn events into messages, look the object up by its window and call
 * WindowProc, which picks the handler. Send calls run at once, Post calls wait in the
 * application's event queue. Destroy takes the object out of the map before the window goes, so
 * late events and posted messages find nothing. Run and PostQuitMessage share the current loop.
 */
#include "FramoriaWindowsUI/WindowBase.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <optional>
#include <set>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "LayeredWindowUI/LayeredWindow.h"

namespace {

// The window's object, as the window's user data holds it: every event looks it up, so a window
// whose object has gone reaches nothing.
std::map<wxWindow*, TWnd*>& Objects() {
    static std::map<wxWindow*, TWnd*> objects;
    return objects;
}

std::set<std::wstring>& Classes() {
    static std::set<std::wstring> classes;
    return classes;
}

// Points at the local loop inside Run, so it is set back to null before Run returns.
wxGUIEventLoop* g_loop = nullptr;
// The exit code of a quit posted while no loop runs; a later post replaces it and Run empties it.
std::optional<int> g_pendingQuit;

// Shift with the left button gives 0x0001 | 0x0004 = 0x0005. The flags stay in the low 16 bits,
// which leaves the high ones to the wheel's rotation.
WPARAM MouseKeys(const wxMouseEvent& e) {
    WPARAM keys = 0;
    if (e.LeftIsDown()) keys |= 0x0001;
    if (e.RightIsDown()) keys |= 0x0002;
    if (e.ShiftDown()) keys |= 0x0004;
    if (e.ControlDown()) keys |= 0x0008;
    if (e.MiddleIsDown()) keys |= 0x0010;
    return keys;
}

LRESULT Route(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
    return TWnd::SendMessageTo(window, message, wParam, lParam);
}

}  // namespace

TWnd::~TWnd() {
    if (m_hWnd) TWnd::Destroy();
}

LRESULT TWnd::OnSetCursor(WPARAM, LPARAM) {
    if (m_hWnd) m_hWnd->SetCursor(wxCursor(wxCURSOR_ARROW));
    return 1;
}

// Reports the hover once for each stay of the pointer: further moves find the flag set until
// OnTimer clears it. The flag changes after the message, so a hover handler still sees the old
// value.
void TWnd::OnMouseMove(WPARAM, LPARAM) {
    if (m_mouseInside != 1) {
        SendMessage(WM_MOUSEHOVER, 0, 0);
        m_mouseInside = 1;
    }
}

// The leave is found by polling, since Bind hooks no leave event. An override that takes its own
// timers still has to let the hover timer's id through to here.
void TWnd::OnTimer(WPARAM id, LPARAM) {
    if (id != m_hoverTimer || !m_hWnd) return;
    if (!PointerOver(m_hWnd) && m_mouseInside) {
        SendMessage(WM_MOUSELEAVE, 0, 0);
        m_mouseInside = 0;
    }
}

bool TWnd::PointerOver(wxWindow* window) {
    if (!window || !window->IsShownOnScreen()) return false;
    const wxPoint pointer = wxGetMouseState().GetPosition();
    if (!window->GetScreenRect().Contains(pointer)) return false;
    // Being inside the rectangle is not enough, as another window may lie on top. A direct child
    // counts as the window itself, a grandchild does not.
    wxWindow* under = wxFindWindowAtPoint(pointer);
    return under && (under == window || under->GetParent() == window);
}

LRESULT TWnd::WindowProc(wxWindow*, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN: OnKeyDown(wParam, lParam); break;
    case WM_MOUSEHOVER: OnMouseHover(wParam, lParam); break;
    case WM_MOUSELEAVE: OnMouseLeave(wParam, lParam); break;
    case WM_MOUSEWHEEL: OnMouseWheel(wParam, lParam); break;
    case WM_MOVE: OnMove(wParam, lParam); break;
    case WM_SIZE: OnSize(wParam, lParam); break;
    case WM_TIMER: OnTimer(wParam, lParam); break;
    case WM_KEYUP: OnKeyUp(wParam, lParam); break;
    case WM_SYSKEYUP: OnSysKeyUp(wParam, lParam); break;
    case WM_LBUTTONUP: OnLButtonUp(wParam, lParam); break;
    case WM_RBUTTONUP: OnRButtonUp(wParam, lParam); break;
    case WM_NCRBUTTONUP: OnNcRButtonUp(wParam, lParam); break;
    case WM_SETFOCUS: OnSetFocus(wParam, lParam); break;
    case WM_KILLFOCUS: OnKillFocus(wParam, lParam); break;
    // The one case whose handler's result reaches the sender; the others give 0, as does a message
    // without a case.
    case WM_SETCURSOR: return OnSetCursor(wParam, lParam);
    case WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); break;
    case WM_COMMAND: OnCommand(wParam, lParam); break;
    case WM_ERASEBKGND: OnEraseBkgnd(wParam, lParam); break;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); break;
    default: break;
    }
    return 0;
}

// The order matters: the timers go while the window that owns their events still exists, and
// Unbind reads m_hWnd, so the member is cleared after it. The local copy keeps the window for the
// last step.
void TWnd::Destroy() {
    wxWindow* window = m_hWnd;
    m_timers.clear();
    m_hoverTimer = 0;
    Unbind();
    m_hWnd = nullptr;
    // The toolkit deletes a top-level window once its loop is idle; nothing reaches us meanwhile.
    if (window) window->Destroy();
}

// Refuses a null or empty name. A name registered before succeeds again, which Create relies on,
// as it registers the class for each window.
bool TWnd::RegisterWndClass(const wchar_t* className, const ResourceModule*, const wxIcon*) {
    if (!className || !*className) return false;
    Classes().insert(className);
    return true;
}

// One object holds one window at a time, so a second call fails until Destroy. The layered style
// wins over WS_CHILD, and WS_CHILD without a parent gives a plain top-level frame.
bool TWnd::Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
                  int height, wxWindow* parent, const ResourceModule* instance, const wxIcon* icon) {
    if (m_hWnd || !RegisterWndClass(className, instance, icon)) return false;
    const wxString caption(title ? title : L"");
    wxWindow* window = nullptr;
    if ((style & WS_CHILD) && parent && !(exStyle & WS_EX_LAYERED)) {
        auto* child = new wxWindow;
        if (!(style & WS_VISIBLE)) child->Hide();  // made hidden: never shown before asked
        child->Create(parent, wxID_ANY, wxPoint(x, y), wxSize(width, height), wxBORDER_NONE, wxString(className));
        window = child;
    } else if (exStyle & WS_EX_LAYERED) {
        long extra = wxFRAME_NO_TASKBAR;
        if (exStyle & WS_EX_TOOLWINDOW) extra |= wxFRAME_TOOL_WINDOW;
        if (exStyle & WS_EX_TOPMOST) extra |= wxSTAY_ON_TOP;
        wxFrame* frame = layered::LayeredWindow::Create(nullptr, caption, extra);
        frame->SetName(wxString(className));
        frame->SetSize(x, y, width, height);  // shown by its first bitmap
        window = frame;
    } else {
        auto* frame = new wxFrame(nullptr, wxID_ANY, caption, wxPoint(x, y), wxSize(width, height),
                                  wxBORDER_NONE | wxFRAME_NO_TASKBAR, wxString(className));
        if (style & WS_VISIBLE) frame->Show();
        window = frame;
    }
    // The class icon is the program's: every window already carries its icons in all their sizes
    // (one picture of one size here would replace them).
    (void)icon;
    m_hWnd = m_madeWindow = window;
    m_instance = instance;
    // Bind and SetTimer both need m_hWnd, so they follow its assignment. OnCreate comes last and
    // finds messages and timers working; if it returns false, the window stays until Destroy or
    // the destructor.
    Bind();
    m_hoverTimer = SetTimer(kHoverTimer, kHoverPeriod);
    return m_hWnd && OnCreate(instance);
}

int TWnd::Run() {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    g_loop = &loop;
    if (g_pendingQuit) loop.ScheduleExit(*g_pendingQuit);
    g_pendingQuit.reset();
    const int code = loop.Run();
    g_loop = nullptr;
    return code;
}

void TWnd::PostQuitMessage(int code) {
    if (g_loop && g_loop->IsRunning())
        g_loop->ScheduleExit(code);
    else
        g_pendingQuit = code;
}

void TWnd::Invalidate(const RECT* rect, BOOL erase) {
    if (!m_hWnd) return;
    if (rect) {
        // RECT holds edges, wxRect a corner and a size: left 10, top 20, right 110, bottom 70
        // becomes 100 by 50 at (10, 20).
        const wxRect area(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        m_hWnd->RefreshRect(area, erase != 0);
    } else {
        m_hWnd->Refresh(erase != 0);
    }
}

LRESULT TWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? WindowProc(m_hWnd, message, wParam, lParam) : 0;
}

void TWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) { PostMessageTo(m_hWnd, message, wParam, lParam); }

LRESULT TWnd::SendMessageTo(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
    TWnd* object = FromHandle(window);
    return object ? object->WindowProc(window, message, wParam, lParam) : 0;
}

// The object is looked up when the call runs, not when it is posted, so one destroyed in between
// is passed over. The parameters are copied as numbers: anything they point to must live until
// then.
void TWnd::PostMessageTo(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window || !wxTheApp) return;
    wxTheApp->CallAfter([=] { SendMessageTo(window, message, wParam, lParam); });
}

// Starts a repeating timer. An id already in use keeps its timer and restarts it with the new
// period. The result is 0 without a window.
UINT_PTR TWnd::SetTimer(UINT id, UINT milliseconds) {
    if (!m_hWnd) return 0;
    auto& timer = m_timers[id];
    if (!timer) timer = std::make_unique<wxTimer>(m_hWnd, int(id));
    timer->Start(int(milliseconds));
    return id;
}

// Erasing the entry destroys the timer, which stops it; an unknown id changes nothing.
void TWnd::KillTimer(UINT id) { m_timers.erase(id); }

bool TWnd::IsTimerSet(UINT id) const {
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->IsRunning();
}

TWnd* TWnd::FromHandle(wxWindow* window) {
    const auto it = Objects().find(window);
    return it == Objects().end() ? nullptr : it->second;
}

// The X11 id of the window, or 0 for a null window, one the toolkit has not realized yet, or a
// display that is not X11.
uint32_t TWnd::WindowNumber(wxWindow* window) {
#ifdef GDK_WINDOWING_X11
    auto* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    if (gdk && GDK_IS_X11_WINDOW(gdk)) return uint32_t(GDK_WINDOW_XID(gdk));
#endif
    (void)window;
    return 0;
}

// The handlers capture the window and not this object, so they may outlive it.
void TWnd::Bind() {
    wxWindow* window = m_hWnd;
    Objects()[window] = this;
    auto mouse = [window](const wxEventTypeTag<wxMouseEvent>& type, UINT message) {
        window->Bind(type, [window, message](wxMouseEvent& e) {
            const LPARAM where = MakeLParam(e.GetX(), e.GetY());
            WPARAM keys = MouseKeys(e);
            // The rotation goes into the high 16 bits: -120 becomes 0xFF88 there, and reading that
            // half as a signed 16-bit number gives -120 back.
            if (message == WM_MOUSEWHEEL) keys |= WPARAM(uint16_t(e.GetWheelRotation())) << 16;
            // A click takes the focus as it does on other desktops, and the drag needs it.
            if (message == WM_LBUTTONDOWN) e.Skip();
            Route(window, message, keys, where);
        });
    };
    mouse(wxEVT_MOTION, WM_MOUSEMOVE);
    mouse(wxEVT_LEFT_DOWN, WM_LBUTTONDOWN);
    mouse(wxEVT_LEFT_UP, WM_LBUTTONUP);
    mouse(wxEVT_LEFT_DCLICK, WM_LBUTTONDBLCLK);
    mouse(wxEVT_RIGHT_UP, WM_RBUTTONUP);
    mouse(wxEVT_MOUSEWHEEL, WM_MOUSEWHEEL);
    // The pointer's arrival is its first move: a desktop may report the crossing alone.
    window->Bind(wxEVT_ENTER_WINDOW, [window](wxMouseEvent& e) {
        e.Skip();
        Route(window, WM_SETCURSOR, 0, 0);
        Route(window, WM_MOUSEMOVE, MouseKeys(e), MakeLParam(e.GetX(), e.GetY()));
    });
    // Handlers get wx key codes. The event is not skipped, so wx makes no character event from the
    // key.
    window->Bind(wxEVT_KEY_DOWN, [window](wxKeyEvent& e) { Route(window, WM_KEYDOWN, WPARAM(e.GetKeyCode()), 0); });
    window->Bind(wxEVT_KEY_UP, [window](wxKeyEvent& e) {
        Route(window, e.AltDown() ? WM_SYSKEYUP : WM_KEYUP, WPARAM(e.GetKeyCode()), 0);
    });
    window->Bind(wxEVT_SET_FOCUS, [window](wxFocusEvent& e) {
        e.Skip();
        Route(window, WM_SETFOCUS, 0, 0);
    });
    window->Bind(wxEVT_KILL_FOCUS, [window](wxFocusEvent& e) {
        e.Skip();
        Route(window, WM_KILLFOCUS, 0, 0);
    });
    window->Bind(wxEVT_MOVE, [window](wxMoveEvent& e) {
        // Skipping lets the toolkit do its own work on the event, such as a frame's layout,
        // besides the message.
        e.Skip();
        if (e.GetEventObject() == window) Route(window, WM_MOVE, 0, MakeLParam(e.GetPosition().x, e.GetPosition().y));
    });
    window->Bind(wxEVT_SIZE, [window](wxSizeEvent& e) {
        e.Skip();
        if (e.GetEventObject() == window) Route(window, WM_SIZE, 0, MakeLParam(e.GetSize().x, e.GetSize().y));
    });
    window->Bind(wxEVT_TIMER, [window](wxTimerEvent& e) { Route(window, WM_TIMER, WPARAM(e.GetId()), 0); });
    window->Bind(wxEVT_MENU, [window](wxCommandEvent& e) { Route(window, WM_COMMAND, WPARAM(e.GetId()), 0); });
    window->Bind(wxEVT_ERASE_BACKGROUND, [window](wxEraseEvent&) { Route(window, WM_ERASEBKGND, 0, 0); });
    window->Bind(wxEVT_CLOSE_WINDOW, [window](wxCloseEvent& e) {
        // The desktop's close is the system command; a window without an object closes as usual.
        if (!FromHandle(window)) return e.Skip();
        // After the veto the window closes only if something acts on the message; the base
        // WindowProc has no case for it.
        e.Veto();
        Route(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    window->Bind(wxEVT_DISPLAY_CHANGED, [window](wxDisplayChangedEvent& e) {
        e.Skip();
        Route(window, WM_DISPLAYCHANGE, 0, 0);
    });
}

// Removes the map entry alone. The wx handlers stay bound and find no object from here on.
void TWnd::Unbind() {
    if (m_hWnd) Objects().erase(m_hWnd);
}
