// The watermark on the edit view: one layer of a stack over the picture that the user moves and
// resizes with the mouse while the watermark page edits the watermark's description. The picture
// and mask shown are prepared from the description at the layer's size (Edit/PreparedWatermark.h):
// again only when the size or the description changed, fast while a resize drag goes on and at
// full quality when it ends. The observers hear event 0 with the layer's rectangle (image pixels)
// after a move ends, at every resize step and once more when a resize ends (IsResizing tells the
// steps from the end).
#pragma once

#include <memory>
#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/weakref.h>

#include "Edit/FilterCB.h"
#include "Edit/Layer.h"
#include "Edit/ToolLayerStack.h"
#include "Edit/PreparedWatermark.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"


class CWatermarkTool : public CEditViewTool, public CLayerHandler, public CLayerContent {
public:
    static constexpr ToolGuid kId{0xB8AE2CE5, 0xC6A4, 0x4C09, {0x99, 0xA3, 0xB8, 0x78, 0xC7, 0x90, 0x0F, 0x4E}};
    static constexpr int kPlacementEvent = 0;

    CWatermarkTool() = default;
    // The stack goes first, while the layer's content and handler (this tool) still exist.
    ~CWatermarkTool() override;

    // A new stack over the view's picture with the watermark's layer on top, where it stood, or
    // the first time over the middle half of the picture; observers told, the watermark shown.
    void SetView(CEditDIBView* view) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    // Paints nothing itself; reports where the watermark shows when the view's layout moved it.
    int OnPaint() override;

    // Takes the description; the layer moves to its placement and shows it.
    void SetWatermarkDescription(std::unique_ptr<WatermarkDescription> description);
    const WatermarkDescription* GetWatermarkDescription() const { return m_description.get(); }
    // (x, y, x + width, y + height) from the layer's position and the tool's size.
    RECT GetWatermarkRect() const;
    const PreparedWatermark& GetPrepared() const { return m_prepared; }
    CLayer* GetWatermarkLayer() const { return m_layer; }
    bool IsResizing() const { return m_resizing; }

    // The layer's content: the size the layer framework asks for, kept in proportion while a
    // resize with kept proportions goes on.
    void Resize(int width, int height) override;
    // The layer's handler. The start of a move is reported, so that a test drags on only once
    // the press has begun it.
    void OnBeginMove(const RECT*) override {
        m_moving = true;
        ReportShown();
    }
    void OnEndMove(const RECT* layerRect) override;
    void OnBeginResize(const RECT*) override { m_resizing = true; }
    void OnResize(const RECT* layerRect) override;
    void OnEndResize(const RECT*) override;
    // The layer goes back at full quality; nobody is told.
    void OnCancelDrag(const RECT* layerRect) override;

private:
    // Takes the description's placement (fromDescription) or gives it the layer's rectangle,
    // prepares again when needed (always with force), then shows the result.
    void UpdateWatermark(bool fromDescription, bool fast, bool force);
    // Whether the prepared pictures were made from this description, wherever it stands: a move
    // changes nothing of them.
    bool IsPreparedWherever(const WatermarkDescription& description) const;
    void NotifyPlacement();
    void ReportShown() const;
    mutable RECT m_reportedOnScreen{};

    std::unique_ptr<WatermarkDescription> m_description;
    PreparedWatermark m_prepared;
    wxWeakRef<CEditDIBView> m_view;
    int m_width = 100, m_height = 100;
    CLayer* m_layer = nullptr;
    bool m_resizing = false;
    bool m_moving = false;
    bool m_ready = false;
    std::unique_ptr<CToolLayerStack> m_stack;
};
