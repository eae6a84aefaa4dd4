/*
 * Paints a source picture and its resized result, each framed and labelled, into a view. SetSizes
 * and SetResizePreview store the sizes, colours and picture, mark the composed bitmap stale and
 * ask the view to repaint. OnPaint then reaches PaintView, which calls Compose just when the
 * cached bitmap no longer fits, and copies that bitmap to the screen.
 */
#include "BatchUI/BatchResizeTool.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "EditUI/EditDIBView.h"
#include "EditUI/ToolPaintContext.h"
#include "Effects/ScaledDrawing.h"
#include "Foundation/TestEvents.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibUI/DrawDIB.h"
#include "ImageOps/CanvasOps.h"

namespace {

constexpr UINT kSourceCaption = 26814;
constexpr UINT kResizedCaption = 26713;

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A caption at the top and the size at the bottom of the box (2 pixels in), each centred on one
// line, and each only where the box is as wide as its text.
void DrawLabels(wxDC& dc, const RECT& box, const wxString& caption, const wxString& size) {
    const int width = box.right - box.left;
    const wxSize captionExtent = dc.GetTextExtent(caption), sizeExtent = dc.GetTextExtent(size);
    // The spare width is halved: a text 60 wide in a box 100 wide that starts at 20 is drawn at
    // 40.
    if (LabelFits(width, captionExtent.x))
        dc.DrawText(caption, box.left + (width - captionExtent.x) / 2, box.top + 2);
    if (LabelFits(width, sizeExtent.x))
        dc.DrawText(size, box.left + (width - sizeExtent.x) / 2, box.bottom - 2 - sizeExtent.y);
}

// The picture in its place and a frame on the ring around it.
void DrawFramed(wxDC& dc, const CDIBPtr& picture, const RECT& place, COLORREF frame) {
    DrawDIB(picture, dc, place);
    dc.SetPen(wxPen(Colour(frame), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // One pixel further out on each side, so the line does not cover the picture: for a place from
    // 10 to 110 the rectangle starts at 9 and is 102 wide.
    dc.DrawRectangle(place.left - 1, place.top - 1, place.right - place.left + 2, place.bottom - place.top + 2);
}

}  // namespace

void CBatchResizeTool::SetView(CEditDIBView* view) {
    // A null view is ignored and the previous one stays in use.
    if (view) m_view = view;
}

int CBatchResizeTool::OnPaint() {
    wxDC* dc = m_view ? CToolPaintScope::Current(m_view) : nullptr;
    // Returns 0 when there is no view or no paint under way for it, and 1 once it has painted.
    if (!dc) return 0;
    PaintView(*dc, m_view->GetClientSize(), m_view->GetContentScaleFactor());
    return 1;
}

void CBatchResizeTool::SetResizePreview(CDIBPtr image, int sourceWidth, int sourceHeight, int newWidth, int newHeight,
                                        int contentWidth, int contentHeight, COLORREF barColour,
                                        COLORREF backgroundColour) {
    m_image = std::move(image);
    m_sizes = {sourceWidth, sourceHeight, newWidth, newHeight, contentWidth, contentHeight};
    m_bar = barColour;
    m_background = backgroundColour;
    m_backStale = true;
    // No background erase is needed, since the composed bitmap covers the whole client area; this
    // avoids flicker.
    if (m_view) m_view->Refresh(false);
}

void CBatchResizeTool::SetSizes(const CDIBPtr& preview, SIZE source, SIZE frame, SIZE image, COLORREF barColor) {
    // The bitmap is filled with the view's own background colour, or black as long as no view is
    // set.
    const wxColour back = m_view ? m_view->GetBackgroundColour() : *wxBLACK;
    SetResizePreview(preview, source.cx, source.cy, frame.cx, frame.cy, image.cx, image.cy, barColor,
                     RGB(back.Red(), back.Green(), back.Blue()));
    test_events::Event("batch resize tool")
        .Add("source", wxString::Format("%ldx%ld", long(source.cx), long(source.cy)).ToStdString())
        .Add("new", wxString::Format("%ldx%ld", long(frame.cx), long(frame.cy)).ToStdString());
}

void CBatchResizeTool::PaintView(wxDC& dc, const wxSize& size, double scale) {
    // The picture handed over comes first; without one the view's image is used, and with neither
    // nothing is drawn.
    const CDIBPtr image = !m_image.IsNull() ? m_image : m_view ? m_view->GetImage() : CDIBPtr();
    if (image.IsNull() || size.x <= 0 || size.y <= 0) return;
    // Composing means two rescalings, so the bitmap is reused until the data, the view size, the
    // picture or the display scale changes.
    if (m_backStale || !m_back.IsOk() || m_back.GetWidth() != size.x || m_back.GetHeight() != size.y ||
        !m_backImage.IsSameBlock(image) || m_backScale != scale) {
        Compose(image, size, scale);
        m_backStale = false;
        m_backImage = image;
        m_backScale = scale;
    }
    dc.DrawBitmap(m_back, 0, 0);
}

void CBatchResizeTool::Compose(const CDIBPtr& image, const wxSize& size, double scale) {
    ++m_composed;
    if (!m_back.IsOk() || m_back.GetWidth() != size.x || m_back.GetHeight() != size.y)
        m_back = wxBitmap(size.x, size.y, 24);
    wxMemoryDC back(m_back);
    back.SetBackground(wxBrush(Colour(m_background)));
    back.Clear();
    // Rounded to whole pixels, and at least 1 even at a very small scale.
    const int label = std::max(1, int(kResizeLabelHeight * scale + 0.5));
    const ResizePreviewLayout layout = LayoutResizePreview(size.x, size.y, m_sizes, label);
    if (layout.valid) {
        const CDIBPtr source = StretchImage(image, layout.source.cx, layout.source.cy);
        CImagePtr canvas;
        // The right and bottom edges are inclusive, hence the - 1: an offset of 10 and a width of
        // 100 fill columns 10 to 109.
        ResizeOntoCanvas(canvas, image, layout.canvas.cx, layout.canvas.cy, layout.contentOffset.x,
                         layout.contentOffset.y, layout.contentOffset.x + layout.content.cx - 1,
                         layout.contentOffset.y + layout.content.cy - 1, m_bar, 5);
        if (!source.IsNull()) DrawFramed(back, source, layout.sourcePicture, m_frame);
        if (!canvas.IsNull()) DrawFramed(back, canvas.GetDIB(), layout.canvasPicture, m_frame);
        back.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        back.SetTextForeground(Colour(ResizeLabelColour(m_background)));
        back.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        DrawLabels(back, layout.sourceBox, wxString(LoadResourceString(nullptr, kSourceCaption)),
                   wxString::Format("%dx%d", m_sizes.sourceWidth, m_sizes.sourceHeight));
        DrawLabels(back, layout.canvasBox, wxString(LoadResourceString(nullptr, kResizedCaption)),
                   wxString::Format("%dx%d", m_sizes.newWidth, m_sizes.newHeight));
    }
    // The bitmap must be released from the memory DC before PaintView draws it.
    back.SelectObject(wxNullBitmap);
}
