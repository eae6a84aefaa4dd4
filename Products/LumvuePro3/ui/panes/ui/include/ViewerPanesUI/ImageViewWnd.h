// The viewer frame's client window: owns the viewer's image view, paints the space around the
// image and passes double-clicks, the full-screen mouse gestures, the context menu and dropped
// files to the viewer.
#pragma once

#include <memory>

#include <wx/window.h>

#include "ViewerPanesUI/ViewerHost.h"

class CViewerOptions;
class CMyDropTarget;
class CMyDropTargetHandler;
class ImageView;

class CImageViewWnd : public wxWindow {
public:
    CImageViewWnd(wxWindow* frame, IViewerHost* host, CViewerOptions* options);
    ~CImageViewWnd() override;

    ImageView* GetImageView() const { return m_view.get(); }
    // The handler of drops onto the view (files open in the viewer).
    CMyDropTargetHandler* GetDropHandler() const { return m_drop.get(); }
    void SetPaintBackground(bool on) { m_paintBackground = on; }
    // Fills the client area with the background colour of the moment.
    void DrawBackground(wxDC& dc);

private:
    void BindMouse(wxWindow* window);
    void OnRightUp(wxMouseEvent& event);

    IViewerHost* m_host;
    CViewerOptions* m_options;
    std::unique_ptr<ImageView> m_view;
    std::unique_ptr<CMyDropTargetHandler> m_drop;
    std::unique_ptr<CMyDropTarget> m_dropTarget;
    bool m_paintBackground = true;
};
