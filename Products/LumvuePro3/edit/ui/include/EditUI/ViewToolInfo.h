// The thin strip of the view tab manager that names the active edit tool: a 16 x 16 icon and a
// one-line title in the editor's scheme colours, cut with an ellipsis when it does not fit (the
// tooltip then carries title and detail on two lines). A new tool's texts fade in after the old
// ones have faded out.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include "Edit/PreviewFades.h"
#include "FoundationUI/WxValueAnimator.h"

class CViewToolInfo : public wxWindow {
public:
    static constexpr int kControlId = 27267;
    static constexpr int kFadeMessage = CValueAnimator::kDefaultMessage;

    explicit CViewToolInfo(CValueAnimator::Clock clock = {});
    bool Create(wxWindow* parent, wxWindowID id = kControlId, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // The icon stays the caller's (null for none). Nothing happens for the same icon and title.
    void SetToolInfo(const wxBitmap* icon, const std::wstring& title, const std::wstring& detail);
    // The tooltip text, null when it is empty.
    const wchar_t* GetTooltipText() const;
    int GetAlpha() const { return m_alpha; }
    bool IsFading() const { return m_animator.IsRunning(); }
    const wxBitmap& GetStrip() const { return m_cache; }
    // The strip as a paint shows it, into `dc` of the client's size.
    void PaintInto(wxDC& dc);
    void RenderStrip();

private:
    void OnFadeStep(wxCommandEvent& event);
    void OnPaintEvent(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    wxColour Face() const;

    CToolInfoText m_text;
    wxBitmap m_cache;
    WxValueAnimator m_animator;
    int m_alpha = 0;
};
