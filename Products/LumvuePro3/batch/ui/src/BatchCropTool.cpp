/*
 * Draws the batch crop rectangle over the view's picture, as a movable but not selectable layer on
 * a tool layer stack. SetView builds stack and layer, and a new overlay or rectangle makes Redraw
 * paint a colour picture and a grey mask that the layers compose. The overlay is kept even while
 * no picture is attached, so it appears once SetView finds one.
 */
#include "BatchUI/BatchCropTool.h"

#include <algorithm>

#include "Edit/OverlayLayers.h"
#include "Foundation/TestEvents.h"
#include "Edit/ToolLayerStack.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"

CBatchCropTool::CBatchCropTool() = default;

CBatchCropTool::~CBatchCropTool() {
    // The stack gives the view its picture back; a view that went first is not touched.
    if (m_stack && !m_view) m_stack->ForgetCanvas();
    m_layer = nullptr;
    m_stack.reset();
}

void CBatchCropTool::SetView(CEditDIBView* view) {
    // A null view keeps the former one and builds the layer again on it.
    if (view) m_view = view;
    if (!m_view) return;
    m_attached = false;
    // The layer belongs to the old stack, so its pointer goes first. The old stack is gone before
    // the new one is made, and the view has its picture back by then.
    m_layer = nullptr;
    m_stack.reset();
    m_stack = std::make_unique<CToolLayerStack>(m_view.get());
    // Without a picture m_attached stays false and Redraw does nothing.
    if (!m_stack->HasPicture()) return;
    CLayerManager& layers = m_stack->GetLayers();
    m_layer = layers.AddLayer(this, this, FALSE);
    m_layer->SetFlags(kLayerMovable | kLayerResizable, 0);
    m_layer->SetSelectable(FALSE);
    m_layer->SetPosition(0, 0);
    m_layer->SetSelected(FALSE);
    m_attached = true;
    Redraw();
}

void CBatchCropTool::SetCropOverlay(CropOverlayParams overlay) {
    m_overlay = overlay;
    Redraw();
    if (m_view) m_view->Refresh(true);
}

void CBatchCropTool::SetCropRect(const RECT& rect) {
    // Only the rectangle is replaced; shade, opacity and outline stay.
    CropOverlayParams overlay = m_overlay;
    overlay.rcCrop = rect;
    SetCropOverlay(overlay);
    test_events::Event("batch crop tool")
        .Add("left", int(rect.left))
        .Add("top", int(rect.top))
        .Add("right", int(rect.right))
        .Add("bottom", int(rect.bottom))
        .Add("drawn", m_attached ? 1 : 0);
}

void CBatchCropTool::Resize(int, int) { Redraw(); }

void CBatchCropTool::Redraw() {
    if (!m_attached || !m_view || !m_layer || !m_stack) return;
    const CDIBPtr& image = m_stack->GetPicture();
    const int width = image->GetWidth(), height = image->GetHeight();
    CDIBPtr picture = GetDIBManager()->CreateDIB(width, height, 24);
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    if (picture.IsNull() || mask.IsNull()) return;
    const RECT all{0, 0, width, height};
    const RECT& crop = m_overlay.rcCrop;
    // Becomes the mask's grey level outside the crop: 128 lets about half the shade through, 300
    // is held at 255.
    const auto level = uint8_t(std::clamp(m_overlay.nOpacity, 0, 255));
    // Over the picture the outside shows the shade at the opacity, the inside stays clear and
    // the outline is opaque.
    FillRectColor(picture, all, m_overlay.crShade);
    StrokeBoxEdge(picture, crop, 1, m_overlay.crOutline);
    FillRectColor(mask, all, RGB(level, level, level));
    FillRectColor(mask, crop, RGB(0, 0, 0));
    StrokeBoxEdge(mask, crop, 1, RGB(255, 255, 255));
    SetImages(picture, mask);
    m_stack->GetLayers().Compose();
}
