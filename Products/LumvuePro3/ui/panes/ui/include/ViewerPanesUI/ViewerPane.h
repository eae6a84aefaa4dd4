// The common behaviour of the viewer's docking panes: the mouse wheel goes to the viewer, F1 on
// key release opens the pane's help topic, and a click in a settings strip gives the focus back
// to the viewer.
#pragma once

#include <string>

#include "ChromeUI/DockingPanes.h"
#include "ViewerPanesUI/ViewerHost.h"

class ResourceModule;

class CViewerPane : public CLumvueDockingControlBar {
public:
    CViewerPane(wxWindow* parent, const wxString& name, unsigned helpContext);

    void SetViewerHost(IViewerHost* host) { m_host = host; }
    IViewerHost* GetViewerHost() const { return m_host; }
    void SetHelpFile(const std::wstring& path) { m_helpFile = path; }
    unsigned GetHelpContext() const { return m_helpContext; }
    // Where the panes' texts come from; without one they keep their built-in English texts.
    void SetStrings(const ResourceModule* strings) { m_strings = strings; }

    // Gives the viewer the focus back (after a click in a strip).
    void ReturnFocus();
    // Text `id` of the string table, else `fallback`.
    wxString PaneString(unsigned id, const wchar_t* fallback) const;

protected:
    // Routes the wheel and F1 of `window` and its children through this pane; the panes call it
    // for the windows they create.
    void Route(wxWindow* window);

private:
    void OnWheel(wxMouseEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    IViewerHost* m_host = nullptr;
    std::wstring m_helpFile;
    unsigned m_helpContext;
    const ResourceModule* m_strings = nullptr;
};
