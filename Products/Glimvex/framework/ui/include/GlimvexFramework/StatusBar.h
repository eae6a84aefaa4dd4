// The fast viewer's status bar, drawn wholly by itself: its background, a size grip while the
// frame is neither maximised nor minimised, and up to seven text panes with separators. It sits
// at its parent's bottom edge across the full width (WM_SIZE places it).
#pragma once

#include <string>

#include "GlimvexFramework/BarRules.h"
#include "GlimvexFramework/Win.h"

class wxFont;

class CStatusBar : public CWin {
public:
    static constexpr const wchar_t* kClassName = L"msctls_statusbar32";
    // Each pane's buffer: 260 characters and the terminator.
    static constexpr int kPaneTextSize = 261;

    CStatusBar() = default;
    ~CStatusBar() override = default;

    HWND Create(HWND parent = nullptr) override;
    // The scheme's font (or the toolkit's GUI font) sets the bar's height; the bar places itself.
    virtual void SetFont();
    // How many panes are shown, 0 to 7; the whole bar is painted again.
    virtual void SetPaneCount(int count);
    virtual void DrawBar(wxDC& dc);
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // All seven texts empty; the count stays.
    void ResetPanes();
    int GetPaneCount() const { return paneCount_; }
    // The owner writes a pane's text into its buffer (kPaneTextSize, terminated) and then calls
    // SetPaneCount; SetPaneText copies and cuts to 260 characters.
    wchar_t* GetPaneBuffer(int pane) { return pane >= 0 && pane < glimvex::kStatusPaneCount ? texts_[pane] : nullptr; }
    void SetPaneText(int pane, const std::wstring& text);
    // The bar's height for its font.
    int GetBarHeight() const;

protected:
    // Whether the parent frame is maximised or minimised (then no grip is drawn).
    virtual bool ParentSized() const;

private:
    void PlaceInParent();

    int paneCount_ = 0;
    wchar_t texts_[glimvex::kStatusPaneCount][kPaneTextSize] = {};
};
