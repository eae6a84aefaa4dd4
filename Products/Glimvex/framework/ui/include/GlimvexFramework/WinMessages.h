// The window messages, styles and handles the fast viewer's windows speak in. A handle is the
// toolkit's window; the numbers are the Windows ones, so that message tables keep their form.
#pragma once

#include <cstdint>

#include "Win/WinTypes.h"

class wxWindow;
class wxIcon;
class wxBrush;
class wxDC;
class ResourceModule;

using HWND = wxWindow*;
using HICON = wxIcon*;
using HCURSOR = int;            // a wxStockCursor
using HBRUSH = const wxBrush*;
using HINSTANCE = const ResourceModule*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Key and button states of mouse messages (wParam).
inline constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                        MK_MBUTTON = 0x0010;

// WM_SIZE kinds.
inline constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

// Class styles: only double clicks change what a window receives.
inline constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles that decide what kind of window creation makes.
inline constexpr DWORD WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u, WS_CLIPCHILDREN = 0x02000000u,
                        WS_OVERLAPPEDWINDOW = 0x00CF0000u;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200u;
inline constexpr int CW_USEDEFAULT = int(0x80000000u);

// WM_SYSCOMMAND: the window menu from the keyboard.
inline constexpr WPARAM SC_KEYMENU = 0xF100;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5,
                     SW_MINIMIZE = 6, SW_RESTORE = 9;

// Virtual keys beyond the letters and digits (which are their upper-case ASCII codes).
inline constexpr WPARAM VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                        VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
                        VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
                        VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F10 = 0x79, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D;

inline constexpr LPARAM MAKELPARAM(int low, int high) {
    return LPARAM(DWORD(uint16_t(low)) | (DWORD(uint16_t(high)) << 16));
}
inline constexpr WPARAM MAKEWPARAM(int low, int high) { return WPARAM(DWORD(MAKELPARAM(low, high))); }
inline constexpr int GET_X_LPARAM(LPARAM l) { return int16_t(l & 0xFFFF); }
inline constexpr int GET_Y_LPARAM(LPARAM l) { return int16_t((l >> 16) & 0xFFFF); }
inline constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return int16_t((w >> 16) & 0xFFFF); }

// Notifications (WM_NOTIFY's lParam) that the bars exchange with their frame.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
inline constexpr UINT NM_CUSTOMDRAW = UINT(-12);
inline constexpr UINT TTN_GETDISPINFOW = UINT(-530);
inline constexpr UINT TBN_DROPDOWN = UINT(-710), TBN_HOTITEMCHANGE = UINT(-713);

// The hot item of a bar changes (TBN_HOTITEMCHANGE): the old and new item and why.
struct NMTBHOTITEM {
    NMHDR hdr;
    int idOld;
    int idNew;
    DWORD dwFlags;
};
inline constexpr DWORD HICF_MOUSE = 0x01, HICF_ENTERING = 0x10, HICF_LEAVING = 0x20;

// A custom-draw request: the stage, the device context, the item's rectangle, command id, state
// and item data.
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    wxDC* hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
struct NMTBCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
};
inline constexpr DWORD CDDS_PREPAINT = 0x00000001, CDDS_ITEM = 0x00010000, CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr LRESULT CDRF_DODEFAULT = 0x00, CDRF_SKIPDEFAULT = 0x04, CDRF_NOTIFYITEMDRAW = 0x20;
inline constexpr UINT CDIS_SELECTED = 0x0001, CDIS_DISABLED = 0x0004, CDIS_CHECKED = 0x0008, CDIS_HOT = 0x0040;

// A tool tip's text request: idFrom is the command; the answer is lpszText (kept valid by the
// answerer) or szText.
struct NMTTDISPINFOW {
    NMHDR hdr;
    const wchar_t* lpszText;
    wchar_t szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
