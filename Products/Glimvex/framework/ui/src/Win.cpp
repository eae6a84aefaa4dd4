/*
 * Lets objects handle toolkit windows through Win32-style messages. CreateEx makes a frame or a
 * child window, and Bind enters it in the application's map and attaches the event handlers. Each
 * handler translates its event into a message, which Route passes through StaticWindowProc to the
 * WndProc of the object found in the map. A message that ends in DefWindowProc only sets a flag,
 * upon which Route skips the event and the toolkit does its default work. Once a window is
 * unbound, later events find no object and are skipped.
 */
#include "GlimvexFramework/Win.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Foundation/ResourceModule.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/WinClass.h"
#include "GlimvexFramework/WinException.h"

namespace {

// Used by CreateEx when the caller passes a null class name.
constexpr const wchar_t* kDefaultClassName = L"Default Class Name .. .";

// The key event being handled: its modifiers are the ones the message saw.
const wxKeyEvent* g_keyMessage = nullptr;

WPARAM MouseKeys(const wxMouseState& m) {
    WPARAM keys = 0;
    if (m.LeftIsDown()) keys |= MK_LBUTTON;
    if (m.RightIsDown()) keys |= MK_RBUTTON;
    if (m.MiddleIsDown()) keys |= MK_MBUTTON;
    if (m.ShiftDown()) keys |= MK_SHIFT;
    if (m.ControlDown()) keys |= MK_CONTROL;
    return keys;
}

// The icon of a bundle's icon group nearest to `size` (the first of equal ones).
HICON LoadIconSized(int id, int size) {
    // The language module goes first; the application's own module is used only when there is
    // none.
    const ResourceModule* module = CApp::GetLanguageModule();
    if (!module && GetApp()) module = GetApp()->GetInstanceHandle();
    std::vector<uint8_t> bytes;
    if (!module || !module->LoadResource(ResourceModule::Kind::IconGroup, UINT(id), bytes) || bytes.empty())
        return nullptr;
    // The handler is added once for the whole program, and wxImage owns it from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    wxMemoryInputStream probe(bytes.data(), bytes.size());
    const int count = wxImage::GetImageCount(probe, wxBITMAP_TYPE_ICO);
    wxImage best;
    for (int i = 0; i < count; ++i) {
        // Reading moves the stream, so each image is read from a fresh one that starts at the
        // beginning.
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxImage image(in, wxBITMAP_TYPE_ICO, i);
        if (!image.IsOk()) continue;
        // Wanting 40 from widths 32 and 48, both 8 away, keeps the one that comes first. Between
        // images of the same width, one with an alpha channel replaces one without.
        if (!best.IsOk() || std::abs(image.GetWidth() - size) < std::abs(best.GetWidth() - size) ||
            (image.GetWidth() == best.GetWidth() && image.HasAlpha() && !best.HasAlpha()))
            best = image;
    }
    if (!best.IsOk()) return nullptr;
    if (best.GetWidth() != size) best.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    // The caller owns the icon; SetIconLarge and SetIconSmall store it and delete it later.
    auto* icon = new wxIcon();
    icon->CopyFromBitmap(wxBitmap(best));
    return icon;
}

}  // namespace

// Takes a wx key code, not a virtual key. During a key message Ctrl, Shift and Alt come from the
// event itself, since the live state may have changed by the time it is handled. Other keys are
// always asked live.
bool IsKeyDown(int key) {
    if (!g_keyMessage) return wxGetKeyState(wxKeyCode(key));
    switch (key) {
    case WXK_CONTROL: return g_keyMessage->ControlDown();
    case WXK_SHIFT: return g_keyMessage->ShiftDown();
    case WXK_ALT: return g_keyMessage->AltDown();
    default: return wxGetKeyState(wxKeyCode(key));
    }
}

// Returns 0 for a key without a counterpart here, and the key handler then leaves the event to the
// toolkit. Letters give the code of their capital, so 'a' and 'A' are both 65.
WPARAM VirtualKeyOf(int code) {
    if (code >= 'a' && code <= 'z') return WPARAM(code - 'a' + 'A');
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return WPARAM(code);
    if (code >= WXK_F1 && code <= WXK_F24) return VK_F1 + WPARAM(code - WXK_F1);
    // The digits of the keypad keep codes of their own: keypad 3 gives 0x63, while the 3 of the
    // main keyboard gives '3'.
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return 0x60 + WPARAM(code - WXK_NUMPAD0);
    switch (code) {
    case WXK_BACK: return VK_BACK;
    case WXK_TAB: return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_SHIFT: return VK_SHIFT;
    case WXK_CONTROL: return VK_CONTROL;
    case WXK_ALT: return VK_MENU;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE: return VK_SPACE;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_END:
    case WXK_NUMPAD_END: return VK_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP: return VK_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return VK_INSERT;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return VK_DELETE;
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
    // Plus and minus give the keypad's codes on either part of the keyboard, so a handler has to
    // test only one code for each.
    case '+': return VK_ADD;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
    case '-': return VK_SUBTRACT;
    // The keypad's * and /, and the main keyboard's =, /, \, [ and ] by the system's codes.
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY:
    case '*': return 0x6A;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE: return 0x6F;
    case '=': return 0xBB;
    case '/': return 0xBF;
    case '\\': return 0xDC;
    case '[': return 0xDB;
    case ']': return 0xDD;
    default: return 0;
    }
}

CWin::CWin() {
    try {
        if (!GetApp()) throw CWinException(winfail::kWinNoApp);
    } catch (const CWinException& e) {
        e.Report();  // the object stays usable
    }
}

CWin::~CWin() {
    // The derived part of the object is already gone here, so messages sent while the window is
    // destroyed reach CWin's own WndProc. A class that wants to see WM_DESTROY has to call Destroy
    // before its destructor ends.
    if (IsWindow(hwnd_)) CWin::Destroy();
    Unbind();
    // Destroy sets both pointers to null, so nothing is deleted twice. They are still set when the
    // toolkit destroyed the window itself, because the destroy handler does not free the icons.
    delete iconLarge_;
    delete iconSmall_;
}

// Takes edges instead of a size: left 10 and right 110 give a width of 100. CW_USEDEFAULT does not
// survive the subtraction as an edge, so use CreateEx for default sizes.
HWND CWin::CreateExRect(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int left,
                        int top, int right, int bottom, HWND parent, UINT_PTR menuOrId, void* param) {
    return CreateEx(exStyle, className, windowName, style, left, top, right - left, bottom - top, parent, menuOrId,
                    param);
}

// Reports failures instead of throwing them and returns hwnd_. That is null when no window was
// made, but the existing window when the object already had one.
HWND CWin::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, UINT_PTR menuOrId, void* param) {
    try {
        CApp* app = GetApp();
        if (!app) throw CWinException(winfail::kCreateNoApp);
        if (IsWindow(hwnd_)) throw CWinException(winfail::kWindowExists);
        const std::wstring name = className ? className : kDefaultClassName;
        WNDCLASSEXW wc{};
        // A class name nobody registered is registered now with default settings, then looked up
        // again so that wc is filled for Bind.
        if (!app->FindClass(name, &wc)) {
            CWinClass defaults(name.c_str());
            if (!defaults.Register()) throw CWinException(winfail::kCreateNoClass);
            app->FindClass(name, &wc);
        }
        ThreadWindowRecord* record = CApp::GetThreadRecord();
        // Names this object as the one whose window is being made, only for the duration of the
        // toolkit's calls.
        if (record) record->creating = this;

        const wxPoint position(x == CW_USEDEFAULT ? wxDefaultCoord : x, y == CW_USEDEFAULT ? wxDefaultCoord : y);
        const wxSize size(width == CW_USEDEFAULT ? wxDefaultCoord : width,
                          height == CW_USEDEFAULT ? wxDefaultCoord : height);
        const wxString title(windowName ? windowName : L"");
        const int id = (style & WS_CHILD) && menuOrId ? int(menuOrId) : wxID_ANY;
        HWND window = nullptr;
        // A child style without a parent ends up as a frame. A parent given without the child
        // style becomes the owner of the frame.
        if (parent && (style & WS_CHILD)) {
            // Without wxWANTS_CHARS the toolkit may use Tab, Enter and the arrow keys for dialog
            // navigation, and they would not arrive as key messages.
            long wxStyle = wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE;
            if (exStyle & WS_EX_CLIENTEDGE) wxStyle |= wxBORDER_SUNKEN;
            else wxStyle |= wxBORDER_NONE;
            auto* child = new wxWindow();
            if (child->Create(parent, id, position, size, wxStyle, title)) window = child;
            else delete child;
        } else {
            auto* frame = new wxFrame();
            if (frame->Create(parent, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE)) window = frame;
            else delete frame;
        }
        if (record) record->creating = nullptr;
        if (!window) throw CWinException(winfail::kCreateFailed);
        // WM_CREATE finds its object through the map, so the binding has to come first. Events
        // raised while the toolkit was creating the window reached no handler.
        Bind(window, wc);
        StaticWindowProc(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(param));
        if (style & WS_VISIBLE) window->Show();
        OnCreate();
        return hwnd_;
    } catch (const CWinException& e) {
        e.Report();
        return hwnd_;
    } catch (...) {
        return hwnd_;
    }
}

HWND CWin::Create(HWND parent) {
    try {
        CWinClass defaults(L"Default CWin");
        if (!defaults.Register()) throw CWinException(winfail::kDefaultClassFailed);
    } catch (const CWinException& e) {
        e.Report();
        return nullptr;
    }
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    return CreateEx(0, L"Default CWin", L"", style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    parent, 0, nullptr);
}

// Can be called again without effect, as the pointers are cleared. Timers go before the window
// because they send their events to it.
void CWin::Destroy() {
    delete iconLarge_;
    delete iconSmall_;
    iconLarge_ = iconSmall_ = nullptr;
    timers_.clear();
    // A copy, because the destroy handler sets hwnd_ to null while the window is being destroyed.
    HWND window = hwnd_;
    if (IsWindow(window)) {
        // The toolkit sends its destroy event first, which unbinds; a frame's deletion is deferred
        // by the toolkit, so the binding ends here in any case.
        window->Destroy();
    }
    Unbind();
    hwnd_ = nullptr;
}

// Stops at the first top-level window, so a dialog owned by a frame returns itself and not the
// frame. Null gives null.
HWND CWin::GetTopParent(HWND window) {
    while (window && window->GetParent() && !window->IsTopLevel()) window = window->GetParent();
    return window;
}

// Returns null when there is no application or no object is bound to the window. Callers use it
// after a handler has run to see whether the object is still attached.
CWin* CWin::FromHandle(HWND window) {
    CApp* app = GetApp();
    return app ? app->Lookup(window) : nullptr;
}

BOOL CWin::SetWindowRect(int left, int top, int right, int bottom, BOOL repaint) {
    return MoveWindow(left, top, right - left, bottom - top, repaint);
}

BOOL CWin::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!IsWindow(hwnd_)) return 0;
    // The flag makes -1 a real coordinate; otherwise the toolkit would read it as "keep the
    // present value".
    hwnd_->SetSize(x, y, width, height, wxSIZE_ALLOW_MINUS_ONE);
    if (repaint) hwnd_->Refresh();
    return 1;
}

void CWin::SetParent(HWND parent) {
    try {
        if (!IsWindow(parent)) throw CWinException(winfail::kSetParent);
        // A top-level window is left where it is, without a report.
        if (IsWindow(hwnd_) && !hwnd_->IsTopLevel()) hwnd_->Reparent(parent);
    } catch (const CWinException& e) {
        e.Report();
    }
}

// The result tells only that there is a window, not whether it was visible before. For a child
// window, minimizing, maximizing and restoring just show it, and so do commands not listed here.
BOOL CWin::ShowWindow(int command) {
    if (!IsWindow(hwnd_)) return 0;
    auto* top = dynamic_cast<wxTopLevelWindow*>(hwnd_);
    switch (command) {
    case SW_HIDE: hwnd_->Hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        if (top) top->Iconize(true);
        hwnd_->Show();
        break;
    case SW_SHOWMAXIMIZED:
        if (top) top->Maximize(true);
        hwnd_->Show();
        break;
    case SW_RESTORE:
        if (top) {
            top->Iconize(false);
            // Restoring undoes both states, so a window that was maximized before it was minimized
            // comes back at its normal size.
            top->Maximize(false);
        }
        hwnd_->Show();
        break;
    default: hwnd_->Show(); break;
    }
    // Paints what is pending now instead of waiting for the event loop.
    hwnd_->Update();
    return 1;
}

// The object keeps the icon, so the caller must not delete it, and it is valid only until the next
// call or Destroy. If loading fails, the previous icon stays. The size falls back to 32 when the
// system gives no metric.
HICON CWin::SetIconLarge(int resourceId) {
    HICON icon = LoadIconSized(resourceId, wxSystemSettings::GetMetric(wxSYS_ICON_X) > 0
                                               ? wxSystemSettings::GetMetric(wxSYS_ICON_X) : 32);
    if (!icon) return nullptr;
    delete iconLarge_;
    iconLarge_ = icon;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(hwnd_)) {
        // SetIcons replaces the whole set, so the small icon has to be added again or it would be
        // lost.
        wxIconBundle bundle;
        if (iconSmall_) bundle.AddIcon(*iconSmall_);
        bundle.AddIcon(*iconLarge_);
        top->SetIcons(bundle);
    }
    return icon;
}

HICON CWin::SetIconSmall(int resourceId) {
    HICON icon = LoadIconSized(resourceId, wxSystemSettings::GetMetric(wxSYS_SMALLICON_X) > 0
                                               ? wxSystemSettings::GetMetric(wxSYS_SMALLICON_X) : 16);
    if (!icon) return nullptr;
    delete iconSmall_;
    iconSmall_ = icon;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(hwnd_)) {
        wxIconBundle bundle;
        bundle.AddIcon(*iconSmall_);
        if (iconLarge_) bundle.AddIcon(*iconLarge_);
        top->SetIcons(bundle);
    }
    return icon;
}

LRESULT CWin::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        if (paintDC_) OnPaint(*paintDC_);
        return 0;
    case WM_NOTIFY: return OnNotify(wParam, reinterpret_cast<void*>(lParam));
    case WM_COMMAND: OnCommand(wParam, lParam); return 0;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

// Does no default work itself: Route reads the flag after WndProc has returned and skips the event
// then. An override that calls this and goes on working therefore runs before the toolkit's
// default, not after it.
LRESULT CWin::DefWindowProc(UINT, WPARAM, LPARAM) {
    defaultRequested_ = true;
    return 0;
}

// Exceptions stop here and do not reach the toolkit's event loop; those other than CWinException
// are dropped silently. The result is then 0, as it is for a window without an object.
LRESULT CWin::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (CWin* object = FromHandle(window)) return object->WndProc(message, wParam, lParam);
    } catch (const CWinException& e) {
        e.Report();
    } catch (...) {
    }
    return 0;
}

UINT_PTR CWin::SetTimer(UINT_PTR id, UINT ms) {
    if (!IsWindow(hwnd_)) return 0;
    // A known id keeps its timer and starts it again with the new interval. It repeats until
    // KillTimer, each time arriving as WM_TIMER with this id.
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<wxTimer>(hwnd_, int(id));
    }
    timer->Start(int(ms));
    return id;
}

BOOL CWin::KillTimer(UINT_PTR id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return 0;
    // Destroying the timer also stops it.
    timers_.erase(it);
    return 1;
}

LRESULT CWin::Route(HWND window, wxEvent& event, UINT message, WPARAM wParam, LPARAM lParam) {
    // Looked up for every event: a window whose object went away meanwhile reaches nothing.
    CWin* self = FromHandle(window);
    if (!self) {
        event.Skip();
        return 0;
    }
    // Nested events (a paint inside a handler) keep their own flag.
    const bool outer = self->defaultRequested_;
    self->defaultRequested_ = false;
    const LRESULT result = StaticWindowProc(window, message, wParam, lParam);
    // A handler may have destroyed the window or its object: then nothing more is touched.
    if (FromHandle(window) == self) {
        // Without the skip the event ends here, so a message handled by WndProc suppresses the
        // toolkit's own reaction.
        if (self->defaultRequested_) event.Skip();
        self->defaultRequested_ = outer;
    }
    return result;
}

void CWin::Bind(HWND window, const WNDCLASSEXW& wc) {
    hwnd_ = window;
    className_ = wc.lpszClassName ? wc.lpszClassName : L"";
    doubleClicks_ = (wc.style & CS_DBLCLKS) != 0;
    // Comes before the handlers are attached, since they find the object only through this map.
    GetApp()->AddToMap(window, this);
    if (wc.hbrBackground) window->SetBackgroundColour(wc.hbrBackground->GetColour());
    window->SetCursor(wxCursor(wxStockCursor(wc.hCursor)));
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) {
        wxIconBundle icons;
        if (wc.hIconSm && wc.hIconSm->IsOk()) icons.AddIcon(*wc.hIconSm);
        if (wc.hIcon && wc.hIcon->IsOk()) icons.AddIcon(*wc.hIcon);
        if (!icons.IsEmpty()) top->SetIcons(icons);
    }

    // The handlers hold the window, never the object: each finds its object in the map. Size,
    // focus and destroy events are the window's own only (a child's travel up to it too).
    window->Bind(wxEVT_SIZE, [window](wxSizeEvent& e) {
        if (e.GetEventObject() != window) return e.Skip();
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        const WPARAM kind = top && top->IsIconized() ? SIZE_MINIMIZED
                            : top && top->IsMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        // WM_SIZE carries the client area, without borders and title, not the outer size.
        const wxSize client = window->GetClientSize();
        Route(window, e, WM_SIZE, kind, MAKELPARAM(client.x, client.y));
    });
    window->Bind(wxEVT_PAINT, [window](wxPaintEvent& e) {
        // Made before the lookup, because a paint event needs a paint DC even if nothing is drawn;
        // on Windows the area would otherwise stay invalid and be reported again.
        wxPaintDC dc(window);
        CWin* self = FromHandle(window);
        if (!self) return;
        wxDC* outer = self->paintDC_;
        // Points to a local object, so it is valid only during this message. The former value is
        // put back afterwards, for a paint nested in another one.
        self->paintDC_ = &dc;
        Route(window, e, WM_PAINT, 0, 0);
        if (FromHandle(window) == self) self->paintDC_ = outer;
    });
    window->Bind(wxEVT_ERASE_BACKGROUND, [window](wxEraseEvent& e) {
        Route(window, e, WM_ERASEBKGND, reinterpret_cast<WPARAM>(e.GetDC()), 0);
    });
    auto key = [window](wxKeyEvent& e, bool down) {
        const WPARAM vk = VirtualKeyOf(e.GetKeyCode());
        if (!vk) return e.Skip();
        // The release carries a repeat count of 1 with the two top bits set: the key was down and
        // is now going up.
        const LPARAM flags = down ? 1 : LPARAM(0xC0000001u);
        // Alt alone makes a system key. Ctrl with Alt, which AltGr can produce, stays an ordinary
        // key press, and a release is WM_KEYUP in either case.
        const UINT message = !down ? WM_KEYUP : e.AltDown() && !e.ControlDown() ? WM_SYSKEYDOWN : WM_KEYDOWN;
        const wxKeyEvent* outer = g_keyMessage;
        g_keyMessage = &e;
        Route(window, e, message, vk, flags);
        g_keyMessage = outer;
    };
    // The toolkit makes a character event only from a key press that was skipped, so a WndProc
    // that handles WM_KEYDOWN without calling DefWindowProc gets no WM_CHAR for that key.
    window->Bind(wxEVT_KEY_DOWN, [key](wxKeyEvent& e) { key(e, true); });
    window->Bind(wxEVT_KEY_UP, [key](wxKeyEvent& e) { key(e, false); });
    window->Bind(wxEVT_CHAR, [window](wxKeyEvent& e) {
        const wxChar c = e.GetUnicodeKey();
        // Keys without a character, such as the arrows, have been reported as key messages
        // already.
        if (c == WXK_NONE) return e.Skip();
        Route(window, e, WM_CHAR, WPARAM(c), 1);
    });
    auto mouse = [window](wxMouseEvent& e, UINT message) {
        Route(window, e, message, MouseKeys(e), MAKELPARAM(e.GetX(), e.GetY()));
    };
    // Without double clicks in its class, a window hears the second click as a press, as the
    // system does.
    auto doubleClick = [window, mouse](wxMouseEvent& e, UINT asDouble, UINT asPress) {
        CWin* self = FromHandle(window);
        mouse(e, self && self->doubleClicks_ ? asDouble : asPress);
    };
    window->Bind(wxEVT_MOTION, [mouse](wxMouseEvent& e) { mouse(e, WM_MOUSEMOVE); });
    // A pointer that jumps into the window brings only the crossing, no motion; the system sends a
    // mouse move at the point of entry, which hot tracking relies on.
    window->Bind(wxEVT_ENTER_WINDOW, [mouse](wxMouseEvent& e) {
        mouse(e, WM_MOUSEMOVE);
        e.Skip();
    });
    window->Bind(wxEVT_LEFT_DOWN, [mouse](wxMouseEvent& e) { mouse(e, WM_LBUTTONDOWN); });
    window->Bind(wxEVT_LEFT_UP, [mouse](wxMouseEvent& e) { mouse(e, WM_LBUTTONUP); });
    window->Bind(wxEVT_RIGHT_DOWN, [mouse](wxMouseEvent& e) { mouse(e, WM_RBUTTONDOWN); });
    window->Bind(wxEVT_RIGHT_UP, [mouse](wxMouseEvent& e) { mouse(e, WM_RBUTTONUP); });
    window->Bind(wxEVT_MIDDLE_DOWN, [mouse](wxMouseEvent& e) { mouse(e, WM_MBUTTONDOWN); });
    window->Bind(wxEVT_MIDDLE_UP, [mouse](wxMouseEvent& e) { mouse(e, WM_MBUTTONUP); });
    window->Bind(wxEVT_LEFT_DCLICK, [doubleClick](wxMouseEvent& e) { doubleClick(e, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN); });
    window->Bind(wxEVT_RIGHT_DCLICK, [doubleClick](wxMouseEvent& e) { doubleClick(e, WM_RBUTTONDBLCLK, WM_RBUTTONDOWN); });
    window->Bind(wxEVT_MIDDLE_DCLICK, [doubleClick](wxMouseEvent& e) { doubleClick(e, WM_MBUTTONDBLCLK, WM_MBUTTONDOWN); });
    // A device with a wheel delta of 30 and a rotation of 30 gives 30 * 120 / 30 = 120, one notch.
    // The lower limit of 1 prevents a division by zero.
    window->Bind(wxEVT_MOUSEWHEEL, [window](wxMouseEvent& e) {
        // The delta in the system's units (120 a notch), positive away from the user; the point
        // in screen coordinates.
        const int delta = e.GetWheelRotation() * 120 / std::max(1, e.GetWheelDelta());
        const wxPoint screen = window->ClientToScreen(e.GetPosition());
        Route(window, e, WM_MOUSEWHEEL, MAKEWPARAM(int(MouseKeys(e)), delta), MAKELPARAM(screen.x, screen.y));
    });
    window->Bind(wxEVT_TIMER, [window](wxTimerEvent& e) { Route(window, e, WM_TIMER, WPARAM(e.GetId()), 0); });
    window->Bind(wxEVT_SET_FOCUS, [window](wxFocusEvent& e) {
        if (e.GetEventObject() != window) return e.Skip();
        Route(window, e, WM_SETFOCUS, reinterpret_cast<WPARAM>(e.GetWindow()), 0);
    });
    // If WndProc handles WM_CLOSE without the default, the event is not skipped and the window
    // stays open.
    window->Bind(wxEVT_CLOSE_WINDOW, [window](wxCloseEvent& e) { Route(window, e, WM_CLOSE, 0, 0); });
    // lParam is 0 for a menu command, while a CToolBar passes its own window there.
    window->Bind(wxEVT_MENU, [window](wxCommandEvent& e) { Route(window, e, WM_COMMAND, MAKEWPARAM(e.GetId(), 0), 0); });
    window->Bind(wxEVT_CONTEXT_MENU, [window](wxContextMenuEvent& e) {
        const wxPoint p = e.GetPosition();
        // A menu asked for with the keyboard has no position, which the message expresses as -1.
        const LPARAM where = p == wxDefaultPosition ? LPARAM(-1) : MAKELPARAM(p.x, p.y);
        Route(window, e, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), where);
    });
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() != window) return;
        CWin* self = FromHandle(window);
        if (!self) return;
        // Sent while the object is still bound, so WndProc can receive it. The event was skipped
        // above and needs no Route.
        StaticWindowProc(window, WM_DESTROY, 0, 0);
        // From now on nothing reaches the object through the window.
        if (FromHandle(window) == self) {
            self->timers_.clear();
            // Unbind needs hwnd_ to find the map entry, so the handle is cleared after it.
            self->Unbind();
            self->hwnd_ = nullptr;
        }
    });
}

void CWin::Unbind() {
    if (!hwnd_) return;
    // Removes the entry only if it still belongs to this object, so another object bound to the
    // same window keeps its own. Clearing hwnd_ is left to the caller.
    if (CApp* app = GetApp(); app && app->Lookup(hwnd_) == this) app->RemoveFromMap(hwnd_);
}
