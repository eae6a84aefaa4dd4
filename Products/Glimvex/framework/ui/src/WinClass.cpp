/*
 * Fills a window class record and hands it to the application to be registered. The constructor
 * sets defaults, SetWndClass can replace them, and Register passes the record to the application's
 * AddClass. Names go through SetName, so the record's name pointer refers to this object's own
 * buffer. A CWinException is caught in the method that throws it, so callers see a trace line and,
 * from Register, a zero.
 */
#include "GlimvexFramework/WinClass.h"

#include <cwchar>

#include <wx/brush.h>
#include <wx/cursor.h>

#include "GlimvexFramework/App.h"
#include "GlimvexFramework/Win.h"
#include "GlimvexFramework/WinException.h"

CWinClass::CWinClass(const wchar_t* name) {
    try {
        if (!GetApp()) throw CWinException(winfail::kClassNoApp);
        if (!name || !*name) throw CWinException(winfail::kNullClassName);
    } catch (const CWinException& e) {
        // Construction goes on after a report: a null name becomes an empty one, which Register
        // later refuses.
        e.Report();
    }
    wc_.cbSize = 48;
    wc_.style = 0;
    wc_.lpfnWndProc = &CWin::StaticWindowProc;
    wc_.hInstance = GetApp() ? GetApp()->GetInstanceHandle() : nullptr;
    wc_.hCursor = wxCURSOR_ARROW;
    wc_.hbrBackground = wxWHITE_BRUSH;
    SetName(name);
}

void CWinClass::SetName(const wchar_t* name) {
    // At most 254 characters and the terminator.
    std::wcsncpy(name_, name ? name : L"", 254);
    name_[254] = L'\0';
    wc_.lpszClassName = name_;
}

WNDCLASSEXW* CWinClass::GetWndClass(WNDCLASSEXW* buffer) const {
    // The copy's lpszClassName still points into name_, so it must not be used after this object
    // is gone.
    if (buffer) *buffer = wc_;
    return buffer;
}

int CWinClass::Register() {
    try {
        CApp* app = GetApp();
        if (!app || !name_[0] || !app->AddClass(wc_)) throw CWinException(winfail::kRegisterFailed);
        return 1;
    } catch (const CWinException& e) {
        e.Report();
        return 0;
    }
}

void CWinClass::SetWndClass(UINT size, UINT style, WNDPROC, int classExtra, int windowExtra, HINSTANCE instance,
                            HICON icon, HCURSOR cursor, HBRUSH background, const wchar_t* menuName,
                            const wchar_t* className, HICON smallIcon) {
    wc_.cbSize = size;
    wc_.style = style;
    // The caller's window procedure is ignored; messages must enter through CWin.
    wc_.lpfnWndProc = &CWin::StaticWindowProc;
    wc_.cbClsExtra = classExtra;
    wc_.cbWndExtra = windowExtra;
    wc_.hInstance = instance;
    wc_.hIcon = icon;
    wc_.hCursor = cursor;
    wc_.hbrBackground = background;
    wc_.lpszMenuName = menuName;
    SetName(className);
    wc_.hIconSm = smallIcon;
}
