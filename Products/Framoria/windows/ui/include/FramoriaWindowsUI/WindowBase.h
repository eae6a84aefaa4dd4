// The window base of the photo frame's own windows: the hidden owner, the frames and their
// buttons. An object makes one toolkit window and gets the toolkit's events as the Windows
// messages with their numbers, routed to its virtual operations; it notices the pointer's
// arrival and departure by itself (a first move, then a 200 ms poll), and runs the program's loop.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <wx/timer.h>

#include "Win/WinTypes.h"

class ResourceModule;
class wxIcon;
class wxWindow;

// The messages the windows speak in, by their system numbers.
inline constexpr UINT WM_MOVE = 0x0003, WM_SIZE = 0x0005, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
                      WM_QUERYENDSESSION = 0x0011, WM_ERASEBKGND = 0x0014, WM_ENDSESSION = 0x0016,
                      WM_SETCURSOR = 0x0020, WM_DISPLAYCHANGE = 0x007E, WM_NCRBUTTONUP = 0x00A5,
                      WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_SYSKEYUP = 0x0105, WM_COMMAND = 0x0111,
                      WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
                      WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
                      WM_RBUTTONUP = 0x0205, WM_MOUSEWHEEL = 0x020A, WM_MOUSEHOVER = 0x02A1,
                      WM_MOUSELEAVE = 0x02A3, WM_USER = 0x0400;
// The program's own: a command (its code in wParam) and the tray icon's report.
inline constexpr UINT WM_FRAMECOMMAND = WM_USER + 11;
inline constexpr UINT WM_TRAYNOTIFY = WM_USER + 12;
inline constexpr WPARAM SC_CLOSE = 0xF060;
// Extended styles a frame is made with, and the class style of double clicks.
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008, WS_EX_TOOLWINDOW = 0x00000080, WS_EX_LAYERED = 0x00080000;
inline constexpr DWORD WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u,
                       WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr UINT CS_DBLCLKS = 0x0008;

// The hover timer every window runs.
inline constexpr UINT kHoverTimer = 7766;
inline constexpr UINT kHoverPeriod = 200;  // ms

inline constexpr LPARAM MakeLParam(int low, int high) {
    return LPARAM(DWORD(uint16_t(low)) | (DWORD(uint16_t(high)) << 16));
}

class TWnd {
public:
    TWnd() = default;
    virtual ~TWnd();
    TWnd(const TWnd&) = delete;
    TWnd& operator=(const TWnd&) = delete;

    // Never called: kept so that the operations keep their places.
    virtual void SpareHook(int) {}
    virtual void OnKeyDown(WPARAM, LPARAM) {}
    virtual void OnMouseHover(WPARAM, LPARAM) {}
    virtual void OnMouseLeave(WPARAM, LPARAM) {}
    virtual void OnMouseWheel(WPARAM, LPARAM) {}
    virtual void OnMove(WPARAM, LPARAM) {}
    virtual void OnSize(WPARAM, LPARAM) {}
    // The hover poll: a pointer gone from the window and its children is a leave.
    virtual void OnTimer(WPARAM id, LPARAM);
    virtual void OnKeyUp(WPARAM, LPARAM) {}
    virtual void OnSysKeyUp(WPARAM, LPARAM) {}
    virtual void OnLButtonUp(WPARAM, LPARAM) {}
    virtual void OnRButtonUp(WPARAM, LPARAM) {}
    virtual void OnNcRButtonUp(WPARAM, LPARAM) {}
    virtual void OnSetFocus(WPARAM, LPARAM) {}
    virtual void OnKillFocus(WPARAM, LPARAM) {}
    // The arrow; 1, which the window procedure answers.
    virtual LRESULT OnSetCursor(WPARAM, LPARAM);
    virtual void OnLButtonDown(WPARAM, LPARAM) {}
    // Commands nobody handles do nothing.
    virtual void OnCommand(WPARAM, LPARAM) {}
    virtual void OnEraseBkgnd(WPARAM, LPARAM) {}
    virtual void SpareHandler(int, int) {}
    // The first move over the window is its hover.
    virtual void OnMouseMove(WPARAM, LPARAM);
    // Routes each message to its operation; 0 for what no operation takes.
    virtual LRESULT WindowProc(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCreate(const ResourceModule*) { return TRUE; }
    virtual void Destroy();

    // Registers `className` once, makes the window (a child with WS_CHILD and a parent, a
    // layered frame with WS_EX_LAYERED, else a plain frame), starts the hover timer and runs
    // OnCreate. True when the window exists and OnCreate agreed.
    bool Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
                int height, wxWindow* parent, const ResourceModule* instance, const wxIcon* icon);
    // True when the class exists afterwards.
    static bool RegisterWndClass(const wchar_t* className, const ResourceModule* instance, const wxIcon* icon);
    // The loop of every window of the program, until PostQuitMessage; its code.
    int Run();
    static void PostQuitMessage(int code);
    // Repaints the window (a layered one shows only its last bitmap).
    void Invalidate(const RECT* rect, BOOL erase);

    // The message now, or once the loop comes back to it (nothing when the window has gone by then).
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT SendMessageTo(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam);
    static void PostMessageTo(wxWindow* window, UINT message, WPARAM wParam, LPARAM lParam);

    // Timers of the window: WM_TIMER with the id every `milliseconds`; the id, 0 without a window.
    UINT_PTR SetTimer(UINT id, UINT milliseconds);
    void KillTimer(UINT id);
    bool IsTimerSet(UINT id) const;

    wxWindow* GetHwnd() const { return m_hWnd; }
    // The window this object made, kept after it is destroyed (a handle that went stale): what
    // the messages about a closed window name it by. Never to be used as a window.
    wxWindow* GetMadeWindow() const { return m_madeWindow; }
    const ResourceModule* GetInstance() const { return m_instance; }
    int IsMouseInside() const { return m_mouseInside; }
    // The object of a window this base made; null for others and once it is destroyed.
    static TWnd* FromHandle(wxWindow* window);
    // The window's number on the window system (its X window), 0 where it gives none.
    static uint32_t WindowNumber(wxWindow* window);
    // True when the pointer lies on `window` or one of its children (what the hover poll asks).
    static bool PointerOver(wxWindow* window);

private:
    void Bind();
    void Unbind();

    int m_mouseInside = 0;
    wxWindow* m_hWnd = nullptr;
    const ResourceModule* m_instance = nullptr;
    UINT_PTR m_hoverTimer = 0;
    std::map<UINT, std::unique_ptr<wxTimer>> m_timers;
    wxWindow* m_madeWindow = nullptr;
};
