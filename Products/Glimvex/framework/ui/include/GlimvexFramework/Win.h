// The window base of the fast viewer. An object makes its toolkit window (a frame without a
// parent, a child window with one) and is bound to it from the window's first event on; the
// toolkit's events reach CWin::WndProc as the Windows messages with their numbers, so a window's
// message table keeps its form. The binding ends when the window is destroyed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "GlimvexFramework/WinClass.h"
#include "GlimvexFramework/WinMessages.h"

class wxDC;
class wxEvent;
class wxTimer;

class CWin {
public:
    CWin();
    virtual ~CWin();
    CWin(const CWin&) = delete;
    CWin& operator=(const CWin&) = delete;

    virtual HWND CreateExRect(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style,
                              int left, int top, int right, int bottom, HWND parent, UINT_PTR menuOrId, void* param);
    // The window's handle; null on failure. On an object whose window lives, that window's handle
    // (nothing new is made).
    virtual HWND CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, UINT_PTR menuOrId, void* param);
    virtual HWND Create(HWND parent = nullptr);
    virtual void Destroy();
    static HWND GetTopParent(HWND window);
    static CWin* FromHandle(HWND window);
    HWND GetHwnd() const { return hwnd_; }
    virtual BOOL SetWindowRect(int left, int top, int right, int bottom, BOOL repaint);
    virtual BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint);
    virtual void SetParent(HWND parent);
    virtual BOOL ShowWindow(int command);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) { return 0; }
    virtual LRESULT OnNotify(WPARAM wParam, void* header) { return 0; }
    virtual void OnCreate() {}
    virtual void OnPaint(wxDC& dc) {}
    HICON SetIconLarge(int resourceId);
    HICON SetIconSmall(int resourceId);
    // The per-object message handler. The base paints through OnPaint, hands WM_COMMAND to
    // OnCommand and lets the toolkit's own handling run for everything else.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The toolkit's own handling of the message being handled (closing destroys, keys reach the
    // focused control, ...).
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window procedure of every framework window: the bound object's WndProc, or the
    // toolkit's handling for a window that has none. A framework error inside yields 0.
    static LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Timers of this window: WM_TIMER with the id every `ms`.
    UINT_PTR SetTimer(UINT_PTR id, UINT ms);
    BOOL KillTimer(UINT_PTR id);

    // The class the window was made with.
    const std::wstring& GetClassName() const { return className_; }
    // The device context of the WM_PAINT being handled, null outside one.
    wxDC* GetPaintDC() const { return paintDC_; }

private:
    friend class CApp;

    void Bind(HWND window, const WNDCLASSEXW& wc);
    void Unbind();
    // Runs the bound object's WndProc for a toolkit event of `window`; lets the event on to the
    // toolkit when default handling was asked.
    static LRESULT Route(HWND window, wxEvent& event, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    HICON iconLarge_ = nullptr;
    HICON iconSmall_ = nullptr;
    std::wstring className_;
    bool doubleClicks_ = false;
    bool defaultRequested_ = false;
    wxDC* paintDC_ = nullptr;
    std::map<UINT_PTR, std::unique_ptr<wxTimer>> timers_;
};

// Virtual key of a toolkit key code (letters upper-case), 0 when there is none.
WPARAM VirtualKeyOf(int wxKeyCode);
// Whether Ctrl, Shift or Alt (WXK_CONTROL, WXK_SHIFT, WXK_ALT) was down for the key message being
// handled, as the system's GetKeyState tells it: the toolkit's event says so, where the keyboard
// may have let Ctrl go before a busy program reads the S of a quick Ctrl+S. Outside a key message,
// and for other keys, the keyboard's state now.
bool IsKeyDown(int key);
