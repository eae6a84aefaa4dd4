// The preview tool of the crop operation: a layer over the edit view's picture that shades
// everything outside the crop rectangle in the shade colour at the record's opacity and outlines
// the rectangle in the outline colour. The crop settings page hands it the rectangle in the
// preview picture's pixels; the tool takes no mouse input (the view handles it).
#pragma once

#include <memory>

#include <wx/weakref.h>

#include "BatchTools/BatchPreviewToolLayout.h"
#include "BatchUI/BatchGeometryToolTargets.h"
#include "Edit/Layer.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"

class CToolLayerStack;

class CBatchCropTool : public CEditViewTool,
                       public CLayerHandler,
                       public CLayerContent,
                       public IBatchCropToolTarget {
public:
    CBatchCropTool();
    // Gives the view its picture back.
    ~CBatchCropTool() override;

    // Keeps the view when one is given, builds a fresh layer stack over its picture with the
    // overlay on top (neither movable, resizable nor selectable) and draws it.
    void SetView(CEditDIBView* view) override;
    // Replaces the record and draws the overlay again.
    void SetCropOverlay(CropOverlayParams overlay);
    const CropOverlayParams& GetCropOverlay() const { return m_overlay; }
    // The crop tab's rectangle: the record keeps its opacity and colours.
    void SetCropRect(const RECT& rect) override;

    // The layer stack made at another size: the overlay is drawn again.
    void Resize(int width, int height) override;

private:
    // The shade with the rectangle cleared and outlined, the picture's size; nothing before the
    // tool is set on a view with a picture.
    void Redraw();

    CropOverlayParams m_overlay;
    wxWeakRef<CEditDIBView> m_view;
    std::unique_ptr<CToolLayerStack> m_stack;
    CLayer* m_layer = nullptr;
    bool m_attached = false;
};
