// The viewer's image view: the image library's view with its mouse routed to the viewer frame
// (zoom tool clicks, the right-drag that takes the file out, the swallowed release of the click
// that opened the viewer), scroll-to within the scroll range, and the frame told of every move.
#pragma once

#include <wx/event.h>

#include "ImageLibUI/ImageView.h"
#include "ViewerHelpers/CaptionSettings.h"

// What the view asks of its frame.
class IViewerImageFrame {
public:
    virtual ~IViewerImageFrame() = default;
    // One zoom step in at the point where the left button went down (client coordinates).
    virtual void ZoomInAtPoint(POINT pressed) = 0;
    virtual void ZoomStep(bool in) = 0;
    virtual void ZoomToSelection() = 0;
    // The rectangle drawn after the zoom-rectangle command is complete.
    virtual void FinishZoomRectangle() {}
    // A right drag of 10 pixels or more began: the current item is dragged out.
    virtual void StartDragOut() = 0;
    // The view scrolled or zoomed.
    virtual void OnImageViewMoved() = 0;
    // The view's decode went one step further (the progress pane follows).
    virtual void OnDecodeProgress() {}
    // A paint of the window ended with the whole picture on the screen.
    virtual void OnPicturePainted() {}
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
    int GetTool() const { return m_rectangleMode ? m_toolBeforeRectangle : IsZoomTool() ? 2 : IsSelectionTool() ? 1 : 0; }
    // The rectangle-selection mode of the zoom-rectangle command: the next left drag draws a
    // rectangle whatever the pointer tool; ending it brings the tool back and clears the selection.
    void BeginRectangleSelection();
    void EndRectangleSelection();
    bool InRectangleSelection() const { return m_rectangleMode; }

    // The information overlay: the header and footer texts drawn over the picture (already filled
    // in for the item shown). The old one is erased and the new one drawn, each only where it lies.
    void SetOverlay(const CCaptionSettings& overlay);
    const CCaptionSettings& GetOverlay() const { return m_overlay; }
    // Some part is on and has text.
    bool IsOverlayShown() const;
    // Where the header (0) and the footer (1) were drawn last, in client pixels; empty when not.
    RECT OverlayRect(int which) const { return m_overlayRects[which == 1 ? 1 : 0]; }
    void PaintOverScreen(wxDC& dc, const wxRect& update) override;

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
    bool m_rectangleMode = false;
    int m_toolBeforeRectangle = 0;
    wxPoint m_rightOrigin{kNoDragOrigin, kNoDragOrigin};
    wxPoint m_pressed{-1, -1};
    CCaptionSettings m_overlay;
    RECT m_overlayRects[2]{};
};
