/*
 * Keeps a text layer and its drop shadow on an edit view in step with a description of the text.
 * SetView builds the layer stack and SetBubbleParams supplies the description; either may come
 * first, as each works with whatever the other has left. Both lead to RefreshBubble, which settles
 * one rectangle between layer and description, renders a mask and a colour image when needed,
 * passes the mask to the shadow and composes the stack. The end of a move or resize leads there
 * too, with the layer's rectangle winning. m_rendered holds the description last sent to the
 * renderer, so an unchanged one costs no painting.
 */
#include "EditUI/BubbleTextTool.h"

#include <algorithm>

#include <wx/toplevel.h>

#include "Edit/EditMaskBuffer.h"
#include "Edit/RedEyeBox.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr int kHitClient = 1;
// Repainted around the shadow when it moves: its blur reaches past its rectangle.
constexpr int kShadowMargin = 50;

// Right and bottom lie outside the rectangle: left 10 and right 30 give 20 columns, 10 to 29.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
bool SameSize(const RECT& a, const RECT& b) { return Width(a) == Width(b) && Height(a) == Height(b); }

}  // namespace

// Without a painter from the caller, the tool's own m_painter does the drawing.
CBubbleTextTool::CBubbleTextTool(IBubbleTextPainter* painter) : m_renderer(painter ? *painter : m_painter) {}

// A stack is only built on a view, so a null m_view here means the view went first, and the stack
// must forget its canvas before it is torn down. The shadow is attached to the stack's layers and
// therefore goes before the stack.
CBubbleTextTool::~CBubbleTextTool() {
    if (m_stack && !m_view) m_stack->ForgetCanvas();
    m_shadow.reset();
    m_layer = nullptr;
    m_stack.reset();
}

RECT CBubbleTextTool::CutToVisible(RECT r) const {
    if (!m_view) return r;
    RECT visible{};
    m_view->GetVisibleImageRect(&visible);
    if (Width(visible) <= 0 || Height(visible) <= 0) return r;
    // The view clamps its corners to the last pixel; a layer's rectangle leaves out its right and
    // bottom edges, so a shown last column or row belongs inside.
    if (m_stack && m_stack->HasPicture()) {
        // In a picture 800 wide, a reported right edge of 799 becomes 800; one of 500 stays, as
        // the picture goes on beyond it.
        if (visible.right >= m_stack->GetPicture()->GetWidth() - 1) visible.right = m_stack->GetPicture()->GetWidth();
        if (visible.bottom >= m_stack->GetPicture()->GetHeight() - 1) visible.bottom = m_stack->GetPicture()->GetHeight();
    }
    // A rectangle wholly outside collapses instead of failing: 120 to 180 against a visible 0 to
    // 100 becomes 100 to 100, width 0. Callers must test for that before using the result.
    r.left = std::clamp(r.left, visible.left, visible.right);
    r.right = std::clamp(r.right, visible.left, visible.right);
    r.top = std::clamp(r.top, visible.top, visible.bottom);
    r.bottom = std::clamp(r.bottom, visible.top, visible.bottom);
    return r;
}

// Null keeps the view already held and rebuilds the layers on it.
void CBubbleTextTool::SetView(CEditDIBView* view) {
    if (view) m_view = view;
    if (!m_view) return;
    m_useSelection = m_keepRect = false;
    bool placed = false;
    RECT place{};
    if (m_layer) {
        // Attached again: the layer stays where it was, as far as the picture shows.
        place = GetBubbleRect();
        const RECT cut = CutToVisible(place);
        // An empty cut means the layer is entirely out of sight; it then keeps its old place
        // rather than shrinking to nothing. m_keepRect makes the next refresh write the cut
        // rectangle into the description.
        if (!(cut == place) && Width(cut) > 0 && Height(cut) > 0) {
            place = cut;
            m_keepRect = true;
        }
        placed = true;
    }
    // While m_ready is false RefreshBubble returns at once, and it stays false if the view has no
    // picture.
    m_ready = false;
    m_shadow.reset();
    m_layer = nullptr;
    m_stack.reset();
    m_stack = std::make_unique<CToolLayerStack>(m_view.get());
    if (!m_stack->HasPicture()) return;
    CLayerManager& layers = m_stack->GetLayers();
    if (EditMaskBuffer* selection = m_view->GetSelectionMask()) {
        RECT bounds{};
        selection->GetBounds(&bounds);
        if (Width(bounds) > 0 && Height(bounds) > 0) {
            // A selection says where the text goes; it has done its work.
            selection->Clear();
            m_view->SetSelectionMask(selection);
            place = bounds;
            placed = m_useSelection = true;
        }
    }
    m_shadow = std::make_unique<CDropShadowLayer>();
    m_shadow->AttachToLayers(&layers);
    m_layer = AddTextToolLayer(layers, this, this);
    if (!placed) {
        const int w = m_stack->GetPicture()->GetWidth(), h = m_stack->GetPicture()->GetHeight();
        // The middle half of the picture: 800 by 600 gives 200, 150, 600, 450.
        place = {w / 4, h / 4, w / 2 + w / 4, h / 2 + h / 4};
    }
    m_layer->SetRect(&place);
    // The size is kept here and the position in the layer; GetBubbleRect joins the two, so both
    // must be set together.
    m_width = std::max(1, Width(place));
    m_height = std::max(1, Height(place));
    layers.GetController()->SelectLayer(m_layer);
    m_ready = true;
    layers.GetController()->UpdateFrame();
    ShowLayers();
    m_view->Refresh(false);
    NotifyRect();
    CDIBPtr image, mask;
    if (MakeBoxLayerImages(m_width, m_height, false, 0, image, mask)) SetImages(image, mask);
    // m_rendered may still describe the previous stack's image. Clearing this flag makes the
    // refresh count the size as changed and paint for the new layer.
    m_renderedOnce = false;
    // Without a move, a description already held takes the layer's rectangle instead of placing
    // the layer.
    RefreshBubble(false, false, false);
    if (m_params) {
        m_shadow->SetShadowVisible(m_params->applyShadow);
        m_shadow->SetShadowParams(m_params->shadowBlur, m_params->shadowOpacity);
        m_shadow->RenderShadow();
        PlaceShadow();
    }
}

RECT CBubbleTextTool::GetBubbleRect() const {
    const POINT at = m_layer ? m_layer->GetPosition() : POINT{0, 0};
    return {at.x, at.y, at.x + m_width, at.y + m_height};
}

void CBubbleTextTool::NotifyRect() {
    RECT r = GetBubbleRect();
    Notify(kRectEvent, &r);
}

void CBubbleTextTool::SetBubbleParams(std::unique_ptr<BubbleTextParams> params) {
    if (!params) return;
    // Compared before the old description is replaced, since the shadow's shape depends on the
    // difference.
    const bool textChanged = m_params && (!SameFontGroup(*m_params, *params) || !SameEffectGroup(*m_params, *params) ||
                                          m_params->text != params->text);
    m_params = std::move(params);
    if (textChanged && m_shadow) m_shadow->MarkShapeDirty();
    RefreshBubble(true, false, false);
    // Before a view is set the description is only stored; SetView picks it up.
    if (!m_ready || !m_layer) return;
    CLayerManager& layers = m_stack->GetLayers();
    if (CLayer* top = layers.GetLayer(layers.GetLayerCount() - 1); top && top->GetBlendMode() != m_params->blendMode) {
        top->SetBlendMode(m_params->blendMode);
        layers.Compose();
    }
    m_shadow->SetShadowVisible(m_params->applyShadow);
    m_shadow->SetShadowParams(m_params->shadowBlur, m_params->shadowOpacity);
    m_shadow->RenderShadow();
    PlaceShadow();
    ReportLayer();
}

void CBubbleTextTool::ReportLayer() const {
    if (!test_events::Enabled() || !m_view || !m_params) return;
    // Where the layer is on the screen, in the top window's coordinates, as a test clicks there.
    test_events::Event event("text layer");
    event.Add("text", wxString(m_params->text).utf8_string());
    AddImageRectFields(event, *m_view, GetBubbleRect());
    event.Add("balloon", m_params->applyBubble ? m_params->bubbleStyle : 0)
        .Add("paints", m_renderer.GetPaintCount());
}

// With move the layer goes to the description's rectangle, otherwise the description takes the
// layer's. Both force and always paint even when nothing differs, but only force is passed on to
// the renderer.
void CBubbleTextTool::RefreshBubble(bool move, bool force, bool always) {
    if (!m_ready || !m_layer) return;
    ++m_refreshes;
    CLayerManager& layers = m_stack->GetLayers();
    CDIBPtr mask;
    if (m_params) {
        BubbleTextParams& d = *m_params;
        if (m_keepRect) {
            m_keepRect = false;
            d.rect = GetBubbleRect();
        } else if (move && m_useSelection) {
            // The selection placed the layer; the description follows it this once.
            m_useSelection = false;
            d.rect = GetBubbleRect();
        } else if (move) {
            const RECT old = GetBubbleRect();
            m_view->SetFrameRect(nullptr, FALSE);
            // The old area is invalidated before the layer leaves it, or the text would stay on
            // the screen there.
            m_view->InvalidateImageRectInflated(&old);
            RECT cut = CutToVisible(d.rect);
            if (Width(cut) <= 0 || Height(cut) <= 0) cut = old;
            d.rect = cut;
            m_layer->SetRect(&cut);
            m_width = std::max(1, Width(cut));
            m_height = std::max(1, Height(cut));
            const RECT now = GetBubbleRect();
            m_view->SetFrameRect(&now, TRUE);
            m_view->InvalidateImageRectInflated(&now);
            NotifyRect();
        } else {
            d.rect = GetBubbleRect();
        }
        // Only the size counts: a 100 by 40 box moved from x 10 to x 50 needs no new pixels.
        const bool sizeChanged = !m_renderedOnce || !SameSize(d.rect, m_rendered.rect);
        const bool balloonChanged = d.applyBubble != m_rendered.applyBubble ||
                                    (d.applyBubble && !SameBalloonGroup(d, m_rendered)) ||
                                    d.bubbleStyle != m_rendered.bubbleStyle;
        const bool same = !sizeChanged && !balloonChanged && SameFontGroup(d, m_rendered) &&
                          SameEffectGroup(d, m_rendered) && SameBevelGroup(d, m_rendered) && d.text == m_rendered.text &&
                          d.fitText == m_rendered.fitText;
        const bool render = always || force || !same;
        m_layer->SetOpacity(std::clamp(d.opacity, 0, 100), !render);
        if (render) {
            // The colour image is only rendered once there is a mask, and the layer takes both or
            // neither. The description is recorded even if that fails, so an identical one is not
            // tried again unless force or always is set.
            mask = m_renderer.Render(d, 1, force);
            const CDIBPtr colour = mask.IsNull() ? CDIBPtr() : m_renderer.Render(d, 0, force);
            m_rendered = d;
            m_renderedOnce = true;
            if (!mask.IsNull() && !colour.IsNull()) SetImages(colour, mask);
        }
    }
    // Nothing shown yet, or nothing that could be drawn: a clear box keeps the layer's place.
    const CDIBPtr shown = m_layer->GetImage();
    // After a failed render, an old image of the right size stays; one of another size gives way
    // to the clear box.
    if (shown.IsNull() || shown->GetWidth() != m_width || shown->GetHeight() != m_height) {
        CDIBPtr image, blank;
        if (MakeBoxLayerImages(m_width, m_height, false, 0, image, blank)) SetImages(image, blank);
    }
    if (m_shadow && m_params) {
        m_shadow->Resize(m_width, m_height);
        if (!mask.IsNull()) {
            // Every new mask is a new shape: a balloon's outline changes the shadow as text does.
            m_shadow->SetShadowSource(mask);
            m_shadow->MarkShapeDirty();
            m_shadow->RenderShadow();
        }
    }
    layers.Compose();
    ShowLayers();
}

void CBubbleTextTool::ShowLayers() {
    if (!m_view || !m_stack || !m_stack->HasPicture()) return;
    // A filter preview on the view hides the canvas and its layers: the text is its own preview.
    if (!m_view->GetPreviewImage().IsNull()) m_view->SetPreviewImage(CDIBPtr(), 0, 0, 0);
    // The edit manager may have shown its picture again in place of the stack's composite.
    const CDIBPtr& composite = m_stack->GetLayers().GetComposite();
    if (!composite.IsNull() && !m_view->GetImage().IsSameBlock(composite)) m_view->SetImage(composite, TRUE);
}

void CBubbleTextTool::PlaceShadow() {
    if (!m_shadow || !m_params || !m_shadow->GetShadowLayer() || !m_view) return;
    const RECT r = GetBubbleRect();
    // A positive vertical offset lifts the shadow: top 100 with offset 8 gives 92.
    const int x = r.left + m_params->shadowOffsetX, y = r.top - m_params->shadowOffsetY;
    m_shadow->GetShadowLayer()->SetPosition(x, y);
    m_stack->GetLayers().Compose();
    const RECT grown{x - kShadowMargin, y - kShadowMargin, x + m_width + kShadowMargin, y + m_height + kShadowMargin};
    m_view->InvalidateImageRect(&grown, TRUE);
}

void CBubbleTextTool::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // An unchanged size returns early, so repeated calls during a drag do not paint again.
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    RefreshBubble(false, m_forceRender, false);
}

void CBubbleTextTool::OnMove(const RECT*) { PlaceShadow(); }

void CBubbleTextTool::OnEndMove(const RECT*) {
    NotifyRect();
    // The description takes the new place; a move changes none of the pixels.
    RefreshBubble(false, false, false);
    ReportLayer();
}

void CBubbleTextTool::OnResize(const RECT*) {
    NotifyRect();
    PlaceShadow();
}

void CBubbleTextTool::OnEndResize(const RECT*) {
    m_forceRender = false;
    NotifyRect();
    // The final size may already have been rendered during the drag, so always is set to paint it
    // once more, now unforced.
    RefreshBubble(false, false, true);
    PlaceShadow();
}

int CBubbleTextTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view || !m_layer) return 0;
    const wxPoint at = m_view->ScreenToClient(wxGetMousePosition());
    POINT p{};
    m_view->WindowToImage(&p, at.x, at.y);
    const RECT r = GetBubbleRect();
    // The mouse position is in image pixels by now, so the test holds at any zoom; 0 means no
    // cursor was set here.
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return 0;
    m_view->SetCursor(wxCursor(wxCURSOR_SIZING));
    return 1;
}
