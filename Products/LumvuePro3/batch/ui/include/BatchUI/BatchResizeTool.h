// The preview tool of the resize operation: the source picture and the resized one side by side
// on the edit view, each scaled to fit with its caption above and its size below, the resized one
// on its canvas in the bar colour. The resize settings page hands it the sizes; the tool paints
// the whole view and takes no mouse input (the view handles it). A paint with nothing new shows the
// picture it composed last, so a pointer moving over the view costs no resampling.
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include "BatchTools/BatchPreviewToolLayout.h"
#include "BatchUI/BatchGeometryToolTargets.h"
#include "EditUI/EditViewTool.h"
#include "ImageLib/DIB.h"

class wxDC;

class CBatchResizeTool : public CEditViewTool, public IBatchResizeToolTarget {
public:
    CBatchResizeTool() = default;
    ~CBatchResizeTool() override = default;

    // Keeps the view when one is given.
    void SetView(CEditDIBView* view) override;
    // Paints the view through the paint's context; always 1 with a view.
    int OnPaint() override;

    // What to show: the picture (none: the view's image), the source size, the canvas after the
    // resize with the scaled picture's size in it, and the canvas's and the view's colours.
    void SetResizePreview(CDIBPtr image, int sourceWidth, int sourceHeight, int newWidth, int newHeight,
                          int contentWidth, int contentHeight, COLORREF barColour, COLORREF backgroundColour);

    // The resize tab's sizes, the picture fitted into the canvas; on the view's own background.
    void SetSizes(const CDIBPtr& preview, SIZE source, SIZE frame, SIZE image, COLORREF barColor) override;

    // The whole view of `size` pixels into `dc`; `scale` multiplies the bands' height.
    void PaintView(wxDC& dc, const wxSize& size, double scale = 1.0);
    // How many times the view's picture was laid out and resampled (a paint with nothing new
    // shows the last one).
    int GetComposeCount() const { return m_composed; }

private:
    void Compose(const CDIBPtr& image, const wxSize& size, double scale);

    CEditDIBView* m_view = nullptr;
    CDIBPtr m_image;
    ResizePreviewSizes m_sizes;
    COLORREF m_bar = RGB(255, 255, 255);
    COLORREF m_background = RGB(0, 0, 0);
    COLORREF m_frame = RGB(128, 128, 128);
    // The view as last composed, and what it was composed from.
    wxBitmap m_back;
    bool m_backStale = true;
    CDIBPtr m_backImage;
    double m_backScale = 0;
    int m_composed = 0;
};
