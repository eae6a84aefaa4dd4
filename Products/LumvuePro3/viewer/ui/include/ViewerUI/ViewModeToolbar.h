// The viewer's bottom tool bar pane: three tool bars side by side (the main one on the left,
// then the zoom buttons, the slider and the pointer tools on the right) and the zoom slider with
// its percent text. A move of the slider goes to the frame as a zoom percent (1218); the frame's
// zoom comes back through SetZoom, which moves the slider without notifying.
#pragma once

#include <wx/event.h>

#include "ChromeUI/DockingPanes.h"

class CLumvueToolBar;
class CZoomSlider;
class CControlEvent;
class ResourceModule;

inline constexpr int kViewModeSliderId = 21970;
inline constexpr int kViewModeSliderMin = 2, kViewModeSliderMax = 10000;
// Sent to the parent: GetInt() the slider's zoom percent.
inline constexpr int kViewerZoomPercentMessage = 0x400 + 194;
wxDECLARE_EVENT(EVT_VIEWER_ZOOM_PERCENT, wxCommandEvent);

class CViewModeToolbar : public CLumvueDockingControlBar {
public:
    // The slider's pictures come from `resources` (null: the program's bundle).
    CViewModeToolbar(wxWindow* parent, const wxString& name, const ResourceModule* resources = nullptr);
    ~CViewModeToolbar() override;

    // The slider follows the zoom factor; it moves only when its position changes.
    void SetZoom(double factor);
    // The middle and right tool bars (the main one keeps its state).
    void EnableToolBars(bool enable);
    bool IsCursorOverButton(int command) const;
    void CentreCursorOnButton(int command);

    CLumvueToolBar* MainBar() const { return m_main; }
    CLumvueToolBar* MiddleBar() const { return m_middle; }
    CLumvueToolBar* RightBar() const { return m_right; }
    CZoomSlider* Slider() const { return m_slider; }
    // Lays the parts out on one row from the right edge.
    bool Layout() override;
    wxSize DoGetBestSize() const override;

private:
    void OnSliderChanged(CControlEvent& event);
    void OnEraseBackground(wxPaintEvent& event);
    void ApplySchemeColours();

    CLumvueToolBar* m_main = nullptr;
    CLumvueToolBar* m_middle = nullptr;
    CLumvueToolBar* m_right = nullptr;
    CZoomSlider* m_slider = nullptr;
};
