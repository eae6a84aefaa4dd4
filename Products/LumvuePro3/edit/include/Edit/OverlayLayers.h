// Two ready-made layers that the text tools keep with their text: a styled box (fill and outline
// at their own opacities, an edge effect, an embossed relief) and a soft black drop shadow made
// from the text's mask. Each is its layer's content and handler; the tool that owns it moves and
// sizes it and asks it to render. Neither takes the mouse (they are not selectable).
#pragma once

#include "Edit/BoxStyle.h"
#include "Edit/Layer.h"

class CLayerManager;

class CBoxLayer : public CLayerHandler, public CLayerContent {
public:
    CBoxLayer();
    // Takes its layer off the stack it was attached to.
    ~CBoxLayer() override;

    // A layer at (0, 0) on top of `layers` over this box; the stack's picture stops being selectable.
    void AttachToLayers(CLayerManager* layers);
    // Any difference to the stored style makes the box dirty; then it renders.
    void SetBoxStyle(BoxStyle style);
    const BoxStyle& GetBoxStyle() const { return m_style; }
    // Only a change makes the box dirty.
    void SetBoxVisible(int on) { m_visibility.SetBoxVisible(on); }
    // A new size (0 becomes 1) makes the box dirty; nothing is drawn until RenderBox.
    void Resize(int width, int height) override;
    // Hidden: the layer hides. Otherwise, when dirty, the colour and alpha pictures are made anew:
    // the fill colour everywhere with the fill's opacity inside the inset rectangle, the outline
    // drawn on that rectangle's edge at its opacity, then the edge effect on the alpha and the
    // relief on the colour.
    void RenderBox();

    bool IsDirty() const { return m_visibility.dirty != 0; }
    CLayer* GetBoxLayer() const { return m_layer; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    int m_width = 100, m_height = 100;
    CLayer* m_layer = nullptr;
    CLayerManager* m_layers = nullptr;
    BoxStyle m_style{};
    BoxVisibility m_visibility;
};

// The text tools' own layer on top of `layers`: movable and resizable, selectable, and taking the
// mouse over its whole rectangle, also between the letters.
CLayer* AddTextToolLayer(CLayerManager& layers, CLayerContent* content, CLayerHandler* handler);

// The inset rectangle of a box of this size; inverted insets give an empty rectangle.
RECT BoxInsetRect(int width, int height, int insetX, int insetY);
// The box's outline: a solid pen of `width` along the rectangle's edge, as wide inside as
// outside (the odd pixel outside), clipped to the image (24 or 8 bits).
void StrokeBoxEdge(const CDIBPtr& image, const RECT& rect, int width, COLORREF colour);

class CDropShadowLayer : public CLayerHandler, public CLayerContent {
public:
    CDropShadowLayer() = default;
    ~CDropShadowLayer() override;

    void AttachToLayers(CLayerManager* layers);
    // A new blur radius (below 0 counts as 0) needs the shape again; a new opacity only the layer's.
    void SetShadowParams(int blur, int opacity);
    // A change needs the shape again.
    void SetShadowVisible(int on);
    // A copy of a non-empty mask becomes the shape's source; nothing is marked.
    void SetShadowSource(const CDIBPtr& mask);
    void MarkShapeDirty() { m_shapeDirty = true; }
    // A new size (0 becomes 1) needs the shape again.
    void Resize(int width, int height) override;
    // Hidden: the layer hides. A new opacity goes to the layer; the shape is blurred again only when
    // it is dirty and the source mask has the layer's size (a source of another size keeps the old
    // shadow until both agree).
    void RenderShadow();

    CLayer* GetShadowLayer() const { return m_layer; }
    bool IsShapeDirty() const { return m_shapeDirty; }
    int GetBlurCount() const { return m_blurs; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    int m_width = 100, m_height = 100;
    CLayer* m_layer = nullptr;
    CLayerManager* m_layers = nullptr;
    CDIBPtr m_shape;
    int m_blur = 0, m_opacity = 100;
    int m_visible = 0;
    bool m_opacityDirty = true, m_shapeDirty = true;
    int m_blurs = 0;
};
