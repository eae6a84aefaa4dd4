#include "GlimvexFramework/StatusBar.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/WinException.h"

using namespace glimvex;

HWND CStatusBar::Create(HWND parent) {
    try {
        CreateEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0, nullptr);
        if (!GetHwnd()) throw CWinException(winfail::kStatusBarCreate);
    } catch (const CWinException& e) {
        e.Report();
        return nullptr;
    }
    GetHwnd()->SetBackgroundStyle(wxBG_STYLE_PAINT);
    ResetPanes();
    PlaceInParent();
    return GetHwnd();
}

void CStatusBar::ResetPanes() {
    for (auto& text : texts_) text[0] = 0;
}

void CStatusBar::SetPaneText(int pane, const std::wstring& text) {
    wchar_t* buffer = GetPaneBuffer(pane);
    if (!buffer) return;
    const size_t n = std::min(text.size(), size_t(kPaneTextSize - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
}

void CStatusBar::SetFont() {
    if (!GetHwnd()) return;
    GetHwnd()->SetFont(SchemeFont());
    WndProc(WM_SIZE, SIZE_RESTORED, 0);
}

void CStatusBar::SetPaneCount(int count) {
    paneCount_ = std::clamp(count, 0, kStatusPaneCount);
    if (GetHwnd()) GetHwnd()->Refresh(true);
}

int CStatusBar::GetBarHeight() const {
    int height = 0;
    if (GetHwnd()) {
        const wxFont font = SchemeFont();
        GetHwnd()->GetTextExtent(L"Ag", nullptr, &height, nullptr, nullptr, &font);
    }
    return std::max(22, height + 8);
}

void CStatusBar::PlaceInParent() {
    HWND window = GetHwnd();
    if (!window || !window->GetParent()) return;
    const wxSize client = window->GetParent()->GetClientSize();
    const int height = GetBarHeight();
    const wxRect wanted(0, client.y - height, client.x, height);
    if (window->GetRect() != wanted) window->SetSize(wanted);
}

bool CStatusBar::ParentSized() const {
    HWND window = GetHwnd();
    auto* top = window ? dynamic_cast<wxTopLevelWindow*>(window->GetParent()) : nullptr;
    return top && (top->IsMaximized() || top->IsIconized());
}

LRESULT CStatusBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        if (GetPaintDC()) DrawBar(*GetPaintDC());
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        PlaceInParent();
        if (GetHwnd()) GetHwnd()->Refresh(false);
        return 0;
    default: return CWin::WndProc(message, wParam, lParam);
    }
}

void CStatusBar::DrawBar(wxDC& dc) {
    HWND window = GetHwnd();
    if (!window) return;
    const CColorScheme* scheme = CColorScheme::GetInstance();
    const wxSize size = window->GetClientSize();
    const RECT client = {0, 0, size.x, size.y};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SchemeColour(scheme->GetStatusBackColor())));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (paneCount_ == 0) return;

    const CrispDrawing crisp(dc);
    const wxFont font = SchemeFont();
    dc.SetFont(font);
    int widths[kStatusPaneCount] = {};
    for (int i = 0; i < paneCount_; ++i) dc.GetTextExtent(texts_[i], &widths[i], nullptr);
    const StatusLayout layout = LayoutStatusBar(client, paneCount_, widths, ParentSized());

    if (layout.grip) {
        dc.SetPen(wxPen(SchemeColour(scheme->GetStatusGripColor())));
        for (int d : {3, 6, 9}) dc.DrawLine(client.right - d, client.bottom - 1, client.right, client.bottom - 1 - d);
    }
    dc.SetTextForeground(SchemeColour(scheme->GetStatusTextColor()));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxPen dark(SchemeColour(scheme->GetStatusSeparatorDarkColor()));
    const wxPen light(SchemeColour(scheme->GetStatusSeparatorLightColor()));
    for (size_t i = 0; i < layout.panes.size(); ++i) {
        const StatusPane& pane = layout.panes[i];
        if (pane.separator) {
            dc.SetPen(dark);
            dc.DrawLine(pane.darkX, client.top + 4, pane.darkX, client.bottom - 4);
            dc.SetPen(light);
            dc.DrawLine(pane.darkX + 1, client.top + 4, pane.darkX + 1, client.bottom - 4);
        }
        const int width = pane.text.right - pane.text.left;
        if (width <= 0) continue;
        const wxString text = wxControl::Ellipsize(texts_[i], dc, wxELLIPSIZE_END, width);
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(text, &tw, &th);
        const wxRect box(pane.text.left, pane.text.top, width, pane.text.bottom - pane.text.top);
        dc.SetClippingRegion(box);
        dc.DrawText(text, box.x, box.y + (box.height - th) / 2);
        dc.DestroyClippingRegion();
    }
}
