// The rich-text drawer: measures and paints the suite's markup on a wxDC, tracks the hovered
// link and opens or reports links. Hover changes reach the owner as a `CControlEvent` with the
// ordinal (-2: none) first; a message link's text comes in the event's text.
#pragma once

#include "Controls/richtext/RichTextLayout.h"
#include "ControlsUI/richtext/RichTextDcSurface.h"

#include <memory>
#include <string>
#include <wx/dcmemory.h>
#include <wx/window.h>

class CPPHtmlDrawer {
public:
    CPPHtmlDrawer();

    CRichTextMarkup& Markup() { return m_markup; }
    void SetWrapWidth(int width) { m_layout->SetWrapWidth(width); }
    void SetTabStopWidth(int width) { m_layout->SetTabStopWidth(width); }
    void SetStyleSheet(const std::wstring& sheet) { m_markup.SetStyleSheet(sheet); }
    void SetDisabled(bool disabled, COLORREF colour) { m_markup.SetDisabled(disabled, colour); }

    wxSize Measure(wxDC& dc, const std::wstring& text);
    void Paint(wxDC& dc, const wxRect& rect);

    void SetHotAreaNotify(wxWindow* owner, int message, long param);
    void SetLinkMessageNotify(wxWindow* owner, int message, long param);
    // Hovers the point; over a link with a target the window shows the hand cursor. True then.
    bool OnSetCursor(wxWindow* window, const wxPoint& point);
    // Opens (href) or reports (msg) the link under the point.
    void ClickAt(const wxPoint& point);
    int HotLink() const { return m_layout->HotLink(); }

private:
    struct Notify {
        wxWindow* owner = nullptr;
        int message = 0;
        long param = 0;
    };
    CRichTextMarkup m_markup;
    wxMemoryDC m_scratch;
    CRichTextDcSurface m_surface;
    std::unique_ptr<CRichTextLayout> m_layout;
    Notify m_hotNotify, m_linkNotify;
};
