// Window classes by name: what creation applies to a window of the class (icon, cursor,
// background, whether it hears double clicks). Registered once per name.
#pragma once

#include <string>

#include "GlimvexFramework/WinMessages.h"

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const wchar_t* lpszMenuName;
    const wchar_t* lpszClassName;
    HICON hIconSm;
};

class CWinClass {
public:
    explicit CWinClass(const wchar_t* name);
    virtual ~CWinClass() = default;

    virtual WNDCLASSEXW* GetWndClass(WNDCLASSEXW* buffer) const;
    // 1 when the class exists already or is registered now, else 0.
    virtual int Register();
    // The twelve fields in the structure's order; the window procedure is always the framework's.
    virtual void SetWndClass(UINT size, UINT style, WNDPROC proc, int classExtra, int windowExtra,
                             HINSTANCE instance, HICON icon, HCURSOR cursor, HBRUSH background,
                             const wchar_t* menuName, const wchar_t* className, HICON smallIcon);

private:
    void SetName(const wchar_t* name);

    WNDCLASSEXW wc_{};
    wchar_t name_[255] = {};
};
