#include "EditUI/WatermarkTool.h"

#include "Edit/RedEyeBox.h"
#include "Edit/ToolLayerStack.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr int kHitClient = 1;
// Drawn around a layer whose proportions were kept, where the asked-for size left marks.
constexpr int kProportionMargin = 50;

}  // namespace

CWatermarkTool::~CWatermarkTool() {
    if (m_stack && !m_view)
        m_stack->ForgetCanvas();
    m_layer = nullptr;
    m_stack.reset();
}

void CWatermarkTool::SetView(CEditDIBView* view) {
    if (view)
        m_view = view;
    if (!m_view)
        return;
    const bool placed = m_layer != nullptr;
    const POINT at = placed ? m_layer->GetPosition() : POINT{0, 0};
    m_layer = nullptr;
    m_stack.reset();
    m_stack = std::make_unique<CToolLayerStack>(m_view.get());
    if (!m_stack->HasPicture())
        return;
    CLayerManager& layers = m_stack->GetLayers();
    m_layer = layers.AddLayer(this, this, FALSE);
    m_layer->SetFlags(kLayerMovable | kLayerResizable, kLayerMovable | kLayerResizable);
    // The whole rectangle takes the mouse, also where the watermark is transparent.
    m_layer->SetPreciseHitTest(FALSE);
    m_layer->SetPosition(at.x, at.y);
    m_ready = true;
    if (placed) {
        UpdateWatermark(false, false, true);
    } else {
        const RECT first = FirstWatermarkPlacement(m_stack->GetPicture()->GetWidth(), m_stack->GetPicture()->GetHeight());
        m_layer->SetRect(&first);
        if (m_description)
            m_description->placement = first;
        UpdateWatermark(false, false, false);
    }
    layers.GetController()->SelectLayer(m_layer);
    layers.GetController()->UpdateFrame();
    m_view->Refresh(false);
    NotifyPlacement();
}

RECT CWatermarkTool::GetWatermarkRect() const {
    const POINT at = m_layer ? m_layer->GetPosition() : POINT{0, 0};
    return {at.x, at.y, at.x + m_width, at.y + m_height};
}

void CWatermarkTool::NotifyPlacement() {
    RECT r = GetWatermarkRect();
    Notify(kPlacementEvent, &r);
}

void CWatermarkTool::ReportShown() const {
    if (!test_events::Enabled() || !m_view || !m_stack || !m_stack->HasPicture())
        return;
    // Where the watermark is on the screen, in the top window's coordinates, as a test drags it
    // there, and on the view's picture.
    test_events::Event event("watermark tool");
    m_reportedOnScreen = AddImageRectFields(event, *m_view, GetWatermarkRect());
    event.Add("pictureWidth", m_stack->GetPicture()->GetWidth())
        .Add("dragging", m_moving || m_resizing ? 1 : 0);
}

void CWatermarkTool::SetWatermarkDescription(std::unique_ptr<WatermarkDescription> description) {
    m_description = std::move(description);
    UpdateWatermark(true, false, false);
}

void CWatermarkTool::Resize(int width, int height) {
    if (width == m_width && height == m_height)
        return;
    WatermarkSize size{width, height};
    if (m_description && m_description->keepProportions && m_resizing)
        size = ProportionalWatermarkSize(m_width, m_height, width, height, m_description->scale);
    const bool kept = size.width != width || size.height != height;
    m_width = size.width > 0 ? size.width : 1;
    m_height = size.height > 0 ? size.height : 1;
    UpdateWatermark(false, m_resizing, false);
    if (kept && m_view) {
        const RECT r = GetWatermarkRect();
        const RECT grown{r.left - kProportionMargin, r.top - kProportionMargin, r.right + kProportionMargin,
                         r.bottom + kProportionMargin};
        m_view->InvalidateImageRect(&grown, TRUE);
    }
}

bool CWatermarkTool::IsPreparedWherever(const WatermarkDescription& d) const {
    WatermarkDescription here = d;
    if (const WatermarkDescription* from = m_prepared.GetPreparedDescription()) {
        const int dx = from->placement.left - d.placement.left, dy = from->placement.top - d.placement.top;
        here.placement = {d.placement.left + dx, d.placement.top + dy, d.placement.right + dx, d.placement.bottom + dy};
    }
    return m_prepared.IsPreparedFrom(here);
}

void CWatermarkTool::UpdateWatermark(bool fromDescription, bool fast, bool force) {
    if (!m_ready || !m_layer)
        return;
    // The view was given its picture again since the stack was made (the viewer does so once its
    // panes are laid out): the stack goes over what it shows now, or the watermark stays unseen.
    // A drag under way keeps its layer and where the user has it.
    const bool dragging = m_moving || m_resizing;
    if (!dragging && m_view && !m_view->GetImage().IsNull() &&
        !m_view->GetImage().IsSameBlock(m_stack->GetLayers().GetComposite()))
        SetView(nullptr);
    if (dragging)
        fromDescription = false;
    bool rebuilt = false;
    if (m_description) {
        WatermarkDescription& d = *m_description;
        if (fromDescription) {
            const RECT old = GetWatermarkRect();
            m_view->SetFrameRect(nullptr, FALSE);
            m_view->InvalidateImageRectInflated(&old);
            const RECT placement = d.placement;
            m_layer->SetRect(&placement);
            const RECT now = GetWatermarkRect();
            m_view->SetFrameRect(&now, m_layer->IsResizable());
            m_view->InvalidateImageRectInflated(&now);
        }
        d.placement = GetWatermarkRect();
        if (force || !IsPreparedWherever(d)) {
            m_prepared.Prepare(d, fast ? 1 : 0);
            rebuilt = true;
        }
        m_layer->SetBlendMode(d.blendMode);
        m_layer->SetOpacity(d.opacity, !rebuilt);
    }
    const bool shown = !m_prepared.GetImage().IsNull() && m_prepared.GetImage()->GetWidth() == m_width &&
                       m_prepared.GetImage()->GetHeight() == m_height;
    if (rebuilt && shown) {
        SetImages(m_prepared.GetImage(), m_prepared.GetMask());
    } else if (!shown) {
        // Nothing to show (no description, or a picture that could not be prepared): a clear box
        // of the layer's size keeps its place and takes the mouse.
        CDIBPtr image, mask;
        if (MakeBoxLayerImages(m_width, m_height, false, 0, image, mask))
            SetImages(image, mask);
    }
    m_stack->GetLayers().Compose();
    ReportShown();
}

void CWatermarkTool::OnEndMove(const RECT*) {
    m_moving = false;
    NotifyPlacement();
    ReportShown();
}

void CWatermarkTool::OnResize(const RECT*) { NotifyPlacement(); }

void CWatermarkTool::OnEndResize(const RECT*) {
    if (!m_resizing)
        return;
    // The drag prepared fast; the size it ends at is prepared at full quality once. Observers
    // that follow only finished gestures hear the size it ended at.
    m_resizing = false;
    UpdateWatermark(false, false, true);
    NotifyPlacement();
}

int CWatermarkTool::OnPaint() {
    if (test_events::Enabled() && m_view && m_layer) {
        const RECT screen = ImageRectInTopWindow(*m_view, GetWatermarkRect());
        if (screen.left != m_reportedOnScreen.left || screen.top != m_reportedOnScreen.top ||
            screen.right != m_reportedOnScreen.right || screen.bottom != m_reportedOnScreen.bottom)
            ReportShown();
    }
    return 0;
}

void CWatermarkTool::OnCancelDrag(const RECT* layerRect) {
    // The gesture's state goes first: the controller's putting back is then a plain resize, kept
    // out of proportion steps and prepared at full quality.
    const bool resized = m_resizing;
    m_moving = m_resizing = false;
    if (!layerRect || !m_layer) return;
    m_layer->SetRect(layerRect);
    if (resized) UpdateWatermark(false, false, false);
    if (m_stack) m_stack->GetLayers().Compose();
    ReportShown();
}

int CWatermarkTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view || !m_layer)
        return 0;
    const wxPoint at = m_view->ScreenToClient(wxGetMousePosition());
    POINT p{};
    m_view->WindowToImage(&p, at.x, at.y);
    const RECT r = GetWatermarkRect();
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
        return 0;
    m_view->SetCursor(wxCursor(wxCURSOR_SIZING));
    return 1;
}
