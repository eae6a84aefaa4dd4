// The viewer's image view: the image library's view with its mouse routed to the viewer frame
// (zoom tool clicks, the right-drag that takes the file out, the swallowed release of the click
// that opened the viewer), scroll-to within the scroll range, and the frame told of every move.
#pragma once

#include <wx/event.h>

#include "ImageLibUI/ImageView.h"

// What the view asks of its frame.
class IViewerImageFrame {
public:
    virtual ~IViewerImageFrame() = default;
    // One zoom step in at the point where the left button went down (client coordinates).
    virtual void ZoomInAtPoint(POINT pressed) = 0;
    virtual void ZoomStep(bool in) = 0;
    virtual void ZoomToSelection() = 0;
    // A right drag of 10 pixels or more began: the current item is dragged out.
    virtual void StartDragOut() = 0;
    // The view scrolled or zoomed.
    virtual void OnImageViewMoved() = 0;
    // The view's decode went one step further (the progress pane follows).
    virtual void OnDecodeProgress() {}
};

inline constexpr int kRightDragDistance = 10;
inline constexpr int kNoDragOrigin = 32767;

class VImageView : public ImageView {
public:
    VImageView(wxWindow* parent, IViewerImageFrame* frame);

    // Binds the routing on the view's window; called once the windows around it have bound
    // theirs, so that the view's rules come first.
    void AttachRouting();
    // Scrolls to `target`, each coordinate within 0 and the scroll range; the move made.
    POINT ScrollToPosition(POINT target);
    // The first left-button release (of the click that opened the viewer elsewhere) is swallowed.
    void SwallowFirstLeftUp() { m_swallowLeftUp = true; }
    bool IsDragStarted() const { return m_dragStarted; }
    void SetColorMatching(bool on) { m_colorMatching = on; }
    bool IsColorMatching() const { return m_colorMatching; }
    // The pointer tool: 0 the hand, 1 the selection, 2 the zoom tool.
    void SetTool(int tool);
    int GetTool() const { return IsZoomTool() ? 2 : IsSelectionTool() ? 1 : 0; }

    void OnViewChanged() override;
    void OnSelectionMade() override;
    void OnDecodeStep() override {
        if (m_frame) m_frame->OnDecodeProgress();
    }

private:
    IViewerImageFrame* m_frame;
    bool m_dragStarted = false;
    bool m_swallowLeftUp = false;
    bool m_colorMatching = true;
    bool m_routed = false;
    wxPoint m_rightOrigin{kNoDragOrigin, kNoDragOrigin};
    wxPoint m_pressed{-1, -1};
};
