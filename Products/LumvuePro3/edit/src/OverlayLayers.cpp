/*
 * Draws a box and a drop shadow as overlay layers, each made of a colour picture and a grey mask
 * that says how strongly it shows. Setters and Resize mostly just record changes in dirty flags;
 * RenderBox and RenderShadow then rebuild the pictures, pass them to SetImages and compose the
 * layers. AttachToLayers has to come first, as rendering without a layer does nothing. The layer
 * manager is held by plain pointer and used again in the destructors, so it has to outlive the
 * overlays attached to it.
 */
#include "Edit/OverlayLayers.h"

#include <algorithm>
#include <cstring>

#include "Edit/BubbleText.h"
#include "Edit/LayerManager.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/ToneOps.h"
#include "Win/MulDiv.h"

namespace {

constexpr int kGrey8 = 72, kRgb24 = 40;

// The overlay's layer: on top, moved with its owner's layer but never taking the mouse itself.
CLayer* AddOverlayLayer(CLayerManager* layers, CLayerContent* content, CLayerHandler* handler) {
    // Without a manager there is no layer, and the null result makes the render methods return at
    // once.
    if (!layers) return nullptr;
    if (CLayer* picture = layers->GetLayer(0)) picture->SetSelectable(FALSE);
    CLayer* layer = layers->AddLayer(content, handler, FALSE);
    layer->SetFlags(kLayerMovable, kLayerMovable);
    layer->SetPreciseHitTest(FALSE);
    layer->SetPosition(0, 0);
    layer->SetSelectable(FALSE);
    layer->SetSelected(FALSE);
    layers->Compose();
    return layer;
}

// Takes the pointer by reference and clears it, so a second call has nothing left to remove.
void RemoveOverlayLayer(CLayerManager* layers, CLayer*& layer) {
    if (layers && layer) layers->RemoveLayer(layer);
    layer = nullptr;
}

// Turns a percentage into a mask value: 20 gives 51 and 100 gives 255.
uint8_t OpacityGrey(int percent) { return uint8_t(MulDiv(255, std::clamp(percent, 0, 100), 100)); }

COLORREF Grey(uint8_t g) { return RGB(g, g, g); }

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// A solid pen of `width` along the rectangle's edge: as wide inside as outside, the odd pixel out.
void StrokeBoxEdge(const CDIBPtr& image, const RECT& r, int width, COLORREF colour) {
    if (Empty(r) || width <= 0) return;
    // The outer rectangle is width - 1 larger than r both ways. For an edge from 10 to 50 and
    // width 3 it runs from 9 to 51 and the inner one from 12 to 48, leaving strips 3 wide.
    const RECT outer{r.left - (width - 1) / 2, r.top - (width - 1) / 2, r.right + width / 2, r.bottom + width / 2};
    const LONG innerLeft = outer.left + width, innerRight = outer.right - width;
    const LONG innerTop = outer.top + width, innerBottom = outer.bottom - width;
    // The top and bottom strips include the corners, so the side strips below run just between
    // innerTop and innerBottom.
    FillRectColor(image, {outer.left, outer.top, outer.right, std::min(innerTop, outer.bottom)}, colour);
    FillRectColor(image, {outer.left, std::max(innerBottom, outer.top), outer.right, outer.bottom}, colour);
    FillRectColor(image, {outer.left, innerTop, std::min(innerLeft, outer.right), innerBottom}, colour);
    FillRectColor(image, {std::max(innerRight, outer.left), innerTop, outer.right, innerBottom}, colour);
}

// A 100 by 60 picture with insets 10 and 5 gives 10, 5, 90, 55. Insets that leave nothing give an
// all-zero rectangle, for which StrokeBoxEdge draws nothing.
RECT BoxInsetRect(int width, int height, int insetX, int insetY) {
    const RECT r{insetX, insetY, width - insetX, height - insetY};
    return Empty(r) ? RECT{} : r;
}

// ---- box ----

CBoxLayer::CBoxLayer() { InitBoxStyle(&m_style); }

CBoxLayer::~CBoxLayer() { RemoveOverlayLayer(m_layers, m_layer); }

// Unlike the overlay layers above, this one can be selected and resized. It does not call Compose;
// that is left to the caller.
CLayer* AddTextToolLayer(CLayerManager& layers, CLayerContent* content, CLayerHandler* handler) {
    CLayer* layer = layers.AddLayer(content, handler, FALSE);
    layer->SetFlags(kLayerMovable | kLayerResizable, kLayerMovable | kLayerResizable);
    layer->SetPreciseHitTest(FALSE);
    layer->SetSelectable(TRUE);
    return layer;
}

void CBoxLayer::AttachToLayers(CLayerManager* layers) {
    m_layers = layers;
    m_layer = AddOverlayLayer(layers, this, this);
}

void CBoxLayer::SetBoxStyle(BoxStyle style) {
    // The comparison needs the old style, so it comes before the assignment. Setting an equal
    // style doesn't cause a redraw by itself.
    if (!(style == m_style)) m_visibility.dirty = 1;
    m_style = style;
    RenderBox();
}

// Marks the box for redrawing without drawing it; RenderBox has to follow. Sizes are raised to at
// least 1 so that pictures can be created.
void CBoxLayer::Resize(int width, int height) {
    if (width == m_width && height == m_height) return;
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_visibility.dirty = 1;
}

void CBoxLayer::RenderBox() {
    if (!m_layer) return;
    m_layer->SetVisible(m_visibility.visible ? TRUE : FALSE);
    // The dirty flag stays set while the box is hidden, so changes made meanwhile are drawn once
    // it is visible again.
    if (!m_visibility.visible || !m_visibility.dirty || m_width <= 0 || m_height <= 0) return;
    CDIBPtr colour = GetDIBManager()->CreateDIB(m_width, m_height, 24);
    CDIBPtr alpha = GetDIBManager()->CreateGrayDIB(m_width, m_height);
    // Returning with the dirty flag still set lets the next call try again.
    if (colour.IsNull() || alpha.IsNull()) return;
    std::memset(colour->GetBits(), 0, colour->GetImageSize());
    std::memset(alpha->GetBits(), 0, alpha->GetImageSize());
    const BoxStyle& s = m_style;
    const RECT box = BoxInsetRect(m_width, m_height, s.insetX, s.insetY);
    if (s.fillOn) {
        // The colour covers the whole picture and the mask just the box. If the edge step below
        // spreads the mask past the box, the fill colour is already there.
        FillRectColor(colour, {0, 0, m_width, m_height}, s.fillColour);
        FillRectColor(alpha, box, Grey(OpacityGrey(s.fillOpacity)));
    }
    // Drawn after the fill, so in its strip the outline's colour and opacity replace those of the
    // fill.
    if (s.outlineOn) {
        StrokeBoxEdge(colour, box, s.outlineWidth, s.outlineColour);
        StrokeBoxEdge(alpha, box, s.outlineWidth, Grey(OpacityGrey(s.outlineOpacity)));
    }
    if (s.edgeOn) {
        EffectFilterSettings e;
        e.kind = s.edgeKind;
        e.setting1 = s.edgeParam1;
        e.setting2 = s.edgeParam2;
        e.option = s.edgeParam3;
        e.angle = s.edgeAngle;
        e.colour = s.fillColour;
        // The edge effect reshapes the mask, not the colour. It works on a 24-bit copy that is
        // turned back to grey, and if either step fails the plain mask stays in use.
        if (CDIBPtr edged = ApplyEffectFilter(ConvertDIBFormat(alpha, kRgb24), e); !edged.IsNull())
            if (CDIBPtr grey = ConvertDIBFormat(edged, kGrey8); !grey.IsNull()) alpha = grey;
    }
    // Has to follow the edge step, since the relief is shaped by a blurred copy of the finished
    // mask. It changes the colour picture and leaves the mask sharp.
    if (s.embossOn)
        if (CDIBPtr blurred = BlurredMask(alpha, s.embossBlur); !blurred.IsNull())
            LightRelief(colour, blurred, s.embossAngle, s.embossParam1, s.embossParam2);
    SetImages(colour, alpha);
    m_visibility.dirty = 0;
    if (m_layers) m_layers->Compose();
}

// ---- drop shadow ----

CDropShadowLayer::~CDropShadowLayer() { RemoveOverlayLayer(m_layers, m_layer); }

void CDropShadowLayer::AttachToLayers(CLayerManager* layers) {
    m_layers = layers;
    m_layer = AddOverlayLayer(layers, this, this);
}

void CDropShadowLayer::SetShadowParams(int blur, int opacity) {
    blur = std::max(blur, 0);
    opacity = std::clamp(opacity, 0, 100);
    // Two flags keep the costs apart: a new blur needs a new picture, a new opacity just a call on
    // the layer.
    if (blur != m_blur) m_shapeDirty = true;
    if (opacity != m_opacity) m_opacityDirty = true;
    m_blur = blur;
    m_opacity = opacity;
}

void CDropShadowLayer::SetShadowVisible(int on) {
    if (on != m_visible) m_shapeDirty = true;
    m_visible = on;
}

void CDropShadowLayer::SetShadowSource(const CDIBPtr& mask) {
    // A null mask is ignored and the previous shape stays.
    if (!mask.IsNull()) m_shape = GetDIBManager()->CopyDIB(mask);
}

void CDropShadowLayer::Resize(int width, int height) {
    if (width == m_width && height == m_height) return;
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_shapeDirty = true;
}

void CDropShadowLayer::RenderShadow() {
    if (!m_layer) return;
    m_layer->SetVisible(m_visible ? TRUE : FALSE);
    if (!m_visible) return;
    if (m_opacityDirty) {
        m_layer->SetOpacity(m_opacity, TRUE);
        m_opacityDirty = false;
    }
    // The shape has to match the current size before it is blurred. After a Resize the old shadow
    // pictures stay until SetShadowSource brings a mask of the new size, and the dirty flag waits
    // with them.
    if (m_shape.IsNull() || !m_shapeDirty || m_shape->GetWidth() != m_width || m_shape->GetHeight() != m_height) {
        if (m_layers) m_layers->Compose();
        return;
    }
    ++m_blurs;
    const CDIBPtr blurred = BlurredMask(ConvertDIBFormat(m_shape, kGrey8), m_blur);
    // The dirty flag is still set here, so a failed blur is tried again on the next call.
    if (blurred.IsNull()) return;
    // New pictures start black: the shadow's colour needs no filling.
    CDIBPtr black = GetDIBManager()->CreateDIB(blurred->GetWidth(), blurred->GetHeight(), 24);
    if (black.IsNull()) return;
    // The layer framework moves the shadow by its position; its size follows its pictures.
    SetImages(black, blurred);
    m_shapeDirty = false;
    if (m_layers) m_layers->Compose();
}
