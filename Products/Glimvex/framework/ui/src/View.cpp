#include "GlimvexFramework/View.h"

#include "GlimvexFramework/WinClass.h"

HWND CView::Create(HWND parent) {
    CWinClass view(L"View");
    view.Register();  // a failed registration is left to CreateEx, which registers defaults
    return CreateEx(WS_EX_CLIENTEDGE, L"View", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0, nullptr);
}
