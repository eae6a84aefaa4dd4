// The text layer on the edit view while the text page edits it: the rendered text (or balloon)
// as a layer of a stack over the picture that the user moves and resizes with the mouse, with a
// soft drop shadow kept behind it. The tool owns the page's description of the layer and renders
// it when its pixels change: at every resize step, never while a move goes on. The observers hear
// event 0 with the layer's rectangle (image pixels) at every resize step, at the end of a move and
// whenever the layer takes a new place.
#pragma once

#include <memory>
#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/weakref.h>

#include "Edit/BubbleTextRenderer.h"
#include "Edit/FilterCB.h"
#include "Edit/Layer.h"
#include "Edit/OverlayLayers.h"
#include "Edit/ToolLayerStack.h"
#include "EditUI/BubbleTextPainter.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"

class CBubbleTextTool : public CEditViewTool, public CLayerHandler, public CLayerContent {
public:
    static constexpr ToolGuid kId{0xB8AE2CE5, 0xC6A4, 0x4C09, {0x99, 0xA3, 0xB8, 0x78, 0xC5, 0x93, 0x0F, 0x4D}};
    static constexpr int kRectEvent = 0;

    // Draws through `painter` when one is given (a test's), else through its own.
    explicit CBubbleTextTool(IBubbleTextPainter* painter = nullptr);
    // The shadow's layer and the stack go first, while the layer's content and handler still exist.
    ~CBubbleTextTool() override;

    // A new stack over the view's picture with the shadow and the text layer on top: where a
    // selection was (which goes), where the layer stood before (cut to the visible picture), or
    // over the middle half of the picture; observers told. Blank until a description comes.
    void SetView(CEditDIBView* view) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;

    // Takes the description: the layer moves to its rectangle (cut to the visible picture), takes
    // its opacity and blend mode, renders when its pixels changed, and the shadow follows.
    void SetBubbleParams(std::unique_ptr<BubbleTextParams> params);
    const BubbleTextParams* GetBubbleParams() const { return m_params.get(); }
    // (x, y, x + width, y + height) from the layer's position and the tool's size.
    RECT GetBubbleRect() const;
    CLayer* GetBubbleLayer() const { return m_layer; }
    CDropShadowLayer* GetShadow() const { return m_shadow.get(); }
    const BubbleTextRenderer& GetRenderer() const { return m_renderer; }
    // How often the layer was brought up to date with the description (rendering or not).
    int GetRefreshCount() const { return m_refreshes; }

    // The layer's content: a new size renders at once (the resize drag shows it).
    void Resize(int width, int height) override;
    // The layer's handler.
    void OnMove(const RECT* layerRect) override;
    void OnEndMove(const RECT* layerRect) override;
    void OnBeginResize(const RECT*) override { m_forceRender = true; }
    void OnResize(const RECT* layerRect) override;
    void OnEndResize(const RECT* layerRect) override;

private:
    // Brings the layer up to date: `move` places it at the description's rectangle, else the
    // description takes the layer's; renders when the size, text, font, effect, bevel or balloon
    // changed (always with `always`, afresh with `force`).
    void RefreshBubble(bool move, bool force, bool always);
    void PlaceShadow();
    void NotifyRect();
    // Takes a filter preview off the view, so that the layer stack shows.
    void ShowLayers();
    // The test event log hears where the layer is on the screen.
    void ReportLayer() const;
    RECT CutToVisible(RECT r) const;

    std::unique_ptr<BubbleTextParams> m_params;
    BubbleTextParams m_rendered;
    bool m_renderedOnce = false;
    CBubbleTextPainter m_painter;
    BubbleTextRenderer m_renderer;
    wxWeakRef<CEditDIBView> m_view;
    int m_width = 100, m_height = 100;
    bool m_useSelection = false, m_keepRect = false;
    CLayer* m_layer = nullptr;
    std::unique_ptr<CDropShadowLayer> m_shadow;
    std::unique_ptr<CToolLayerStack> m_stack;
    bool m_forceRender = false;
    bool m_ready = false;
    int m_refreshes = 0;
};
