// The rich-text drawer: measures and paints the suite's markup on a wxDC, tracks the hovered
// link and opens or reports links. Hover changes reach the owner as a `CControlEvent` with the
// ordinal (-2: none) first; a message link's text comes in the event's text.
#pragma once

#include "Controls/richtext/RichTextLayout.h"
#include "ControlsUI/richtext/RichTextDcSurface.h"

#include "Foundation/ResourceModule.h"

#include <filesystem>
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
    // Darkness in percent (capped at 100) gives the shadow's grey.
    void SetShadowStyle(int dx, int dy, int darkness, bool soft, int blurWidth, int blurHeight);
    // Icons for "ilst" tags without a source: a strip of cells; pixels of the mask colour are
    // transparent. An invalid bitmap removes the list.
    void SetIconStrip(const wxBitmap& strip, int iconWidth, int iconHeight, const wxColour& mask);
    // The bundle "iddll" images and strings come from (a folder of resource files, data only).
    void UseResourceModule(const ResourceModule* module) { m_surface.SetResourceModule(module); }
    bool LoadResourceDll(const std::filesystem::path& folder);
    // Advances animated image strips; true when a frame changed (the owner then repaints).
    bool StepAnimations() { return m_layout->StepAnimations(); }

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
    ResourceModule m_ownModule;
    wxMemoryDC m_scratch;
    CRichTextDcSurface m_surface;
    std::unique_ptr<CRichTextLayout> m_layout;
    Notify m_hotNotify, m_linkNotify;
};
