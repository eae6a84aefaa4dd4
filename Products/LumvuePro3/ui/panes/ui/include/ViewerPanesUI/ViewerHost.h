// What the viewer's panes ask of the viewer frame. The frame implements it, and so do tests.
#pragma once

#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/window.h>

// The viewer's page commands.
inline constexpr int kFirstPageCommand = 2248, kNextPageCommand = 2249, kPreviousPageCommand = 2250,
                     kLastPageCommand = 2251;
// Sent to the viewer window when a pane is shown or hidden: id 1677, GetInt() 1 when shown.
inline constexpr int kPaneShownId = 1677;
wxDECLARE_EVENT(EVT_VIEWER_PANE_SHOWN, wxCommandEvent);

class IViewerHost {
public:
    virtual ~IViewerHost() = default;
    // The viewer frame's window: it gets the panes' mouse wheel and the focus after a click in a strip.
    virtual wxWindow* GetViewerWindow() = 0;
    // Zoom to `factor` (1.0 = 100 %) times `scale`.
    virtual void ZoomTo(double factor, double scale) = 0;
    // 2248 first, 2249 next, 2250 previous, 2251 last page; a move outside the pages is ignored.
    virtual void OnPageCommand(int command) = 0;
    virtual void OnNext() = 0;
    virtual void OnPrevious() = 0;
    // Show page `page` (from 0) of the current image.
    virtual void ShowPage(int page) = 0;

    // The image window's events; a viewer without them ignores them.
    virtual void OnImageDoubleClick() {}
    virtual void ToggleFullScreen() {}
    virtual bool IsFullScreen() { return false; }
    virtual void OnViewerMouseMove(const wxPoint& point, bool shift) {}
    virtual void DropFiles(const std::vector<std::wstring>& paths) {}
    // Lays the viewer out again and fits its image; false when the image view must fit itself.
    virtual bool RefitImage() { return false; }
};
