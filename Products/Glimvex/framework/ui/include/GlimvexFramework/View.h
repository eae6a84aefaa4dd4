// The view base: a child window of the class "View" with a sunken edge.
#pragma once

#include "GlimvexFramework/Win.h"

class CView : public CWin {
public:
    HWND Create(HWND parent = nullptr) override;
    void OnPaint(wxDC& dc) override {}
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override { return CWin::WndProc(message, wParam, lParam); }
};
