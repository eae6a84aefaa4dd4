#include "BatchUI/BatchTextTool.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/toplevel.h>

#include "BatchTools/BatchPreviewToolLayout.h"
#include "Edit/LayerController.h"
#include "Foundation/TestEvents.h"
#include "ImageLib/DIBManager.h"
#include "Win/MulDiv.h"

namespace {

constexpr int kHitClient = 1;
// The pointer counts as near the text within this many pixels of it: the frame's handles show.
constexpr int kNearDistance = 5;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
bool SameSize(const RECT& a, const RECT& b) { return Width(a) == Width(b) && Height(a) == Height(b); }
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
RECT Inflated(RECT r, int dx, int dy) { return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

// Equal but for where the box stands: moving it draws nothing again.
bool SameBoxButPlace(const BoxDrawParams& a, const BoxDrawParams& b) {
    if (!SameSize(a.rcBox, b.rcBox)) return false;
    BoxDrawParams moved = b;
    moved.rcBox = a.rcBox;
    return a.IsEqual(moved);
}
bool SameButPlace(const TextOverlayDrawParams& a, const TextOverlayDrawParams& b) {
    return SameBoxButPlace(a.box, b.box) && a.text.IsEqual(b.text) && a.nEffectMarginX == b.nEffectMarginX &&
           a.nEffectMarginY == b.nEffectMarginY;
}

CLayer* AddCompanion(CLayerManager& layers, CLayerContent* content, CLayerHandler* handler) {
    CLayer* layer = layers.AddLayer(content, handler, FALSE);
    layer->SetFlags(kLayerMovable | kLayerResizable, 0);
    layer->SetSelectable(FALSE);
    layer->SetSelected(FALSE);
    layer->SetPosition(0, 0);
    return layer;
}

}  // namespace

CBatchTextTool::CBatchTextTool() = default;

CBatchTextTool::~CBatchTextTool() {
    // The worker stops first: nothing it draws reaches the layers being taken down.
    m_worker.reset();
    m_alive.reset();
    if (m_stack && !m_view) m_stack->ForgetCanvas();
    m_boxShadow.reset();
    m_textShadow.reset();
    m_boxLayer = nullptr;
    m_layer = nullptr;
    m_stack.reset();
}

RECT CBatchTextTool::GetTextRect() const {
    const POINT at = m_layer ? m_layer->GetPosition() : POINT{0, 0};
    return {at.x, at.y, at.x + m_width, at.y + m_height};
}

void CBatchTextTool::SetView(CEditDIBView* view) {
    m_attached = false;
    if (view) m_view = view;
    if (!m_view) return;
    // Set again: the text stays where it was.
    const POINT keep = m_layer && m_stack ? m_layer->GetPosition() : POINT{0, 0};
    m_boxShadow.reset();
    m_textShadow.reset();
    m_boxLayer = nullptr;
    m_layer = nullptr;
    m_stack.reset();
    m_stack = std::make_unique<CToolLayerStack>(m_view.get());
    if (!m_stack->HasPicture()) return;
    CLayerManager& layers = m_stack->GetLayers();
    if (CLayer* picture = layers.GetLayer(0)) picture->SetSelectable(FALSE);
    m_boxShadow = std::make_unique<CDropShadowLayer>();
    m_boxShadow->AttachToLayers(&layers);
    m_boxLayer = AddCompanion(layers, &m_box, nullptr);
    m_textShadow = std::make_unique<CDropShadowLayer>();
    m_textShadow->AttachToLayers(&layers);
    m_layer = AddTextToolLayer(layers, this, this);
    m_layer->SetPosition(keep.x, keep.y);
    layers.GetController()->SelectLayer(m_layer);
    m_attached = true;
    m_drawnOnce = false;
    m_boxDirty = true;
    m_frameShown = m_frameHandles = false;
    Redraw(false, true);
}

void CBatchTextTool::SetTextOverlay(std::unique_ptr<TextOverlayDrawParams> record) {
    if (!record) return;
    if (m_record && m_drawnOnce && m_layer && SameButPlace(*m_record, *record)) {
        // Only moved: the layers keep their pictures and go to the new place.
        m_record = std::move(record);
        MoveToRecord();
        return;
    }
    TextToolRedraws redraws = m_record ? TextToolChanges(*m_record, *record) : TextToolRedraws{true, true, true, true, true};
    if (m_record && SameBoxButPlace(m_record->box, record->box)) redraws.box = redraws.boxShadow = false;
    m_record = std::move(record);
    if (redraws.box) m_boxDirty = true;
    if (redraws.boxShadow && m_boxShadow) m_boxShadow->MarkShapeDirty();
    if (redraws.textShadow && m_textShadow) m_textShadow->MarkShapeDirty();
    if (m_layer) m_layer->SetBlendMode(m_record->text.nBlendMode);
    Redraw(true, false);
}

void CBatchTextTool::Redraw(bool reposition, bool reset) {
    if (!m_attached || !m_layer || !m_view || !m_stack) return;
    // Drawn again, not only moved: the layers are composed one by one from here.
    ReleaseMovingLayers();
    CLayerManager& layers = m_stack->GetLayers();
    CDIBPtr textMask;
    if (m_record) {
        TextOverlayDrawParams& r = *m_record;
        if (reposition) {
            PlaceAtRecord();
        } else {
            // The layer's place is the truth: a move or resize the record has not heard of yet.
            r.box.rcBox = GetTextRect();
        }
        if (!m_drawnOnce || !SameBoxButPlace(r.box, m_drawn.box)) m_boxDirty = true;
        ++m_textDraws;
        m_layer->SetOpacity(std::clamp(r.text.nOpacity, 0, 100), FALSE);
        if (int64_t(Width(r.box.rcBox)) * Height(r.box.rcBox) > kWorkerPixels && wxTheApp) {
            // Large: drawn off this thread; the layer keeps its picture until the result comes.
            if (!m_worker)
                m_worker = std::make_unique<CTextRenderWorker>(
                    [this, alive = std::weak_ptr<int>(m_alive)](CTextRenderWorker::Result result) {
                        wxTheApp->CallAfter([this, alive, result = std::move(result)]() mutable {
                            if (alive.lock()) TakeWorkerResult(std::move(result));
                        });
                    });
            m_pendingSerial = m_worker->Post(r, reset);
        } else {
            m_pendingSerial = 0;
            textMask = m_renderer.RenderText(r, 1, reset ? 1 : 0);
            const CDIBPtr colour = textMask.IsNull() ? CDIBPtr() : m_renderer.RenderText(r, 0);
            if (!textMask.IsNull() && !colour.IsNull()) SetImages(colour, textMask);
        }
    }
    // Nothing drawn yet (no record, or no text): a clear picture keeps the layer's place and size.
    const CDIBPtr shown = m_layer->GetImage();
    if (shown.IsNull() || shown->GetWidth() != m_width || shown->GetHeight() != m_height) {
        CDIBPtr image = GetDIBManager()->CreateDIB(m_width, m_height, 24);
        CDIBPtr clear = GetDIBManager()->CreateGrayDIB(m_width, m_height);
        if (!image.IsNull() && !clear.IsNull()) SetImages(image, clear);
    }
    if (m_record) {
        const TextOverlayDrawParams& r = *m_record;
        m_textShadow->SetShadowVisible(r.text.shadow.bApply);
        m_textShadow->Resize(m_width, m_height);
        if (!textMask.IsNull()) {
            m_textShadow->SetShadowSource(textMask);
            m_textShadow->MarkShapeDirty();
        }
        m_textShadow->SetShadowParams(r.text.shadow.nBlur, MulDiv(r.text.shadow.nOpacity, r.text.nOpacity, 100));
        m_textShadow->RenderShadow();

        m_boxLayer->SetVisible(BoxShows() ? TRUE : FALSE);
        CDIBPtr boxMask = m_boxLayer->GetMask();
        if (BoxShows() && m_boxDirty) {
            CDIBPtr picture;
            TextOverlayDrawParams placed = r;
            placed.box.rcBox = GetTextRect();
            ++m_boxDraws;
            if (m_renderer.RenderBox(picture, boxMask, placed)) {
                m_box.SetImages(picture, boxMask);
                m_boxShadow->Resize(boxMask->GetWidth(), boxMask->GetHeight());
                m_boxShadow->SetShadowSource(boxMask);
                m_boxShadow->MarkShapeDirty();
            }
            m_boxDirty = false;
        }
        m_boxLayer->SetBlendMode(r.box.nBlendMode);
        m_boxShadow->SetShadowVisible(r.box.shadow.bApply && BoxShows());
        m_boxShadow->SetShadowParams(r.box.shadow.nBlur, MulDiv(r.box.shadow.nOpacity, r.box.nFillOpacity, 100));
        m_boxShadow->RenderShadow();
        m_drawn = r;
        m_drawnOnce = true;
    }
    PlaceCompanions();
    layers.Compose();
    ShowLayers();
    ReportLayer();
}

void CBatchTextTool::PlaceAtRecord() {
    const RECT old = GetTextRect();
    m_view->SetFrameRect(nullptr, FALSE);
    m_view->InvalidateImageRectInflated(&old);
    RECT place = m_record->box.rcBox;
    if (Width(place) < 1) place.right = place.left + 1;
    if (Height(place) < 1) place.bottom = place.top + 1;
    m_layer->SetPosition(place.left, place.top);
    m_width = Width(place);
    m_height = Height(place);
}

void CBatchTextTool::MoveToRecord() {
    if (!m_attached || !m_view || !m_stack) return;
    // A move alone is composed as always. Moves that follow it before the application is idle
    // again (a drag's steps handed in as records) lay the layers as one held group, and once idle
    // the group's place is composed from the layers again.
    if (m_recordMoves > 0) HoldMovingLayers();
    if (m_recordMoves++ == 0 && wxTheApp)
        wxTheApp->CallAfter([this, alive = std::weak_ptr<int>(m_alive)] {
            if (!alive.lock()) return;
            m_recordMoves = 0;
            ReleaseMovingLayers();
        });
    PlaceAtRecord();
    m_drawn.box.rcBox = m_record->box.rcBox;
    PlaceCompanions();
    m_stack->GetLayers().Compose();
    ShowLayers();
    ReportLayer();
}

void CBatchTextTool::TakeWorkerResult(CTextRenderWorker::Result result) {
    // An older record's picture, or one of another size than the layer now has, is not shown.
    if (result.serial != m_pendingSerial || !m_attached || !m_layer || !m_stack) return;
    m_pendingSerial = 0;
    if (result.picture.IsNull() || result.picture->GetWidth() != m_width || result.picture->GetHeight() != m_height)
        return;
    SetImages(result.picture, result.mask);
    if (m_textShadow) {
        m_textShadow->SetShadowSource(result.mask);
        m_textShadow->MarkShapeDirty();
        m_textShadow->RenderShadow();
    }
    PlaceCompanions();
    m_stack->GetLayers().Compose();
    ShowLayers();
    ReportLayer();
}

void CBatchTextTool::PlaceCompanions() {
    if (!m_record || !m_layer || !m_stack) return;
    const TextOverlayDrawParams& r = *m_record;
    const RECT text = GetTextRect();
    const int mx = std::max(r.nEffectMarginX, 0), my = std::max(r.nEffectMarginY, 0);
    const POINT box{text.left - mx, text.top - my};
    if (m_boxLayer) m_boxLayer->SetPosition(box.x, box.y);
    if (CLayer* shadow = m_textShadow ? m_textShadow->GetShadowLayer() : nullptr)
        shadow->SetPosition(text.left + r.text.shadow.nOffsetX, text.top + r.text.shadow.nOffsetY);
    if (CLayer* shadow = m_boxShadow ? m_boxShadow->GetShadowLayer() : nullptr)
        shadow->SetPosition(box.x + r.box.shadow.nOffsetX, box.y + r.box.shadow.nOffsetY);
    // Each layer's rectangle holds all of its pixels (a blurred shadow keeps its mask's size), so
    // the stack's compose repaints the old and the new places and nothing else.
    // Each layer's move gave the view the layer controller's frame, with handles: outside a gesture
    // (whose frame is the controller's) the tool's own is put back whatever it was.
    if (!m_moving && !m_resizing) SetFrameState(m_pointerNear || !BoxShows(), m_pointerNear, true);
}

std::vector<CLayer*> CBatchTextTool::MovingLayers() const {
    std::vector<CLayer*> group;
    for (CLayer* layer : {m_boxShadow ? m_boxShadow->GetShadowLayer() : nullptr, m_boxLayer,
                          m_textShadow ? m_textShadow->GetShadowLayer() : nullptr, m_layer})
        if (layer) group.push_back(layer);
    return group;
}

void CBatchTextTool::HoldMovingLayers() {
    if (m_stack && !m_stack->GetLayers().IsMoveHeld()) m_stack->GetLayers().BeginMove(MovingLayers());
}

void CBatchTextTool::ReleaseMovingLayers() {
    if (m_stack) m_stack->GetLayers().EndMove();
}

void CBatchTextTool::ShowLayers() {
    if (!m_view || !m_stack || !m_stack->HasPicture()) return;
    const CDIBPtr& composite = m_stack->GetLayers().GetComposite();
    if (!composite.IsNull() && !m_view->GetImage().IsSameBlock(composite)) m_view->SetImage(composite, TRUE);
}

void CBatchTextTool::SetFrameState(bool shown, bool handles, bool always) {
    if (!always && shown == m_frameShown && handles == m_frameHandles) return;
    m_frameShown = shown;
    m_frameHandles = handles;
    if (!m_view) return;
    // Only the old and the new frame with their handles are painted again, not the whole view.
    m_view->InvalidateFrame();
    const RECT r = GetTextRect();
    m_view->SetFrameRect(shown ? &r : nullptr, handles ? TRUE : FALSE);
    m_view->InvalidateFrame();
}

void CBatchTextTool::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    if (m_resizing) Redraw(false, true);
}

void CBatchTextTool::OnBeginMove(const RECT*) {
    m_start = GetTextRect();
    m_moving = true;
    ReportLayer();
}

void CBatchTextTool::OnMove(const RECT*) {
    PlaceCompanions();
    HoldMovingLayers();
    if (m_stack) m_stack->GetLayers().Compose();
    ReportLayer();
}

void CBatchTextTool::OnEndMove(const RECT*) {
    m_moving = false;
    PlaceCompanions();
    ReleaseMovingLayers();
    if (m_stack) m_stack->GetLayers().Compose();
    TextToolDrag drag{GetTextRect(), m_start};
    Notify(kDragEvent, &drag);
    ReportLayer();
}

void CBatchTextTool::OnBeginResize(const RECT*) {
    ReleaseMovingLayers();
    m_start = GetTextRect();
    m_resizing = true;
    ReportLayer();
}

void CBatchTextTool::OnResize(const RECT*) {
    PlaceCompanions();
    if (m_stack) m_stack->GetLayers().Compose();
}

void CBatchTextTool::OnEndResize(const RECT*) {
    m_resizing = false;
    PlaceCompanions();
    if (m_stack) m_stack->GetLayers().Compose();
    TextToolDrag drag{GetTextRect(), m_start};
    Notify(kDragEvent, &drag);
    ReportLayer();
}

void CBatchTextTool::OnCancelDrag(const RECT* layerRect) {
    m_moving = false;
    if (!layerRect || !m_layer) return;
    // Put back while still resizing, so that the text is drawn at once at its old size.
    m_layer->SetRect(layerRect);
    m_resizing = false;
    PlaceCompanions();
    ReleaseMovingLayers();
    if (m_stack) m_stack->GetLayers().Compose();
    ReportLayer();
}

int CBatchTextTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (!m_view || !m_layer) return 0;
    if (hitTest != kHitClient) {
        m_pointerNear = false;
        SetFrameState(!BoxShows(), false);
        return 0;
    }
    const wxPoint at = m_view->ScreenToClient(wxGetMousePosition());
    POINT p{};
    m_view->WindowToImage(&p, at.x, at.y);
    const RECT r = GetTextRect();
    m_pointerNear = Contains(Inflated(r, kNearDistance, kNearDistance), p);
    if (m_pointerNear || m_resizing)
        SetFrameState(true, true);
    else
        SetFrameState(!BoxShows(), false);
    if (!Contains(r, p)) return 0;
    m_view->SetCursor(wxCursor(wxCURSOR_SIZING));
    return 1;
}

int CBatchTextTool::OnPaint() {
    if (test_events::Enabled() && m_view && m_layer && m_record) {
        const RECT screen = ImageRectInTopWindow(*m_view, GetTextRect());
        if (!(screen == m_reportedOnScreen)) ReportLayer();
    }
    return 0;
}

void CBatchTextTool::ReportLayer() const {
    if (!test_events::Enabled() || !m_view || !m_record) return;
    // Where the text is on the screen, in the top window's coordinates, as a test drags it there,
    // and whether a drag is under way, which the test waits for before it moves or lets go.
    test_events::Event event("batch text tool");
    event.Add("text", wxString(m_record->text.strText).utf8_string());
    m_reportedOnScreen = AddImageRectFields(event, *m_view, GetTextRect());
    event.Add("pictureWidth", m_stack && m_stack->HasPicture() ? m_stack->GetPicture()->GetWidth() : 0)
        .Add("dragging", m_moving || m_resizing ? 1 : 0);
}
