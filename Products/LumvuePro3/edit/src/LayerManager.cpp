#include "Edit/LayerManager.h"

#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"

#include <algorithm>

namespace {

// The usual selection blue, for a manager without a window to ask.
constexpr COLORREF kDefaultHighlight = RGB(0, 120, 215);

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Each pixel where the mask is set (every pixel without a mask) becomes half itself plus half the
// highlight, per channel, rounded down.
void Tint(const CDIBPtr& image, const CDIBPtr& mask, COLORREF highlight) {
    const uint8_t half[3] = {uint8_t(GetBValue(highlight) / 2), uint8_t(GetGValue(highlight) / 2),
                             uint8_t(GetRValue(highlight) / 2)};
    const bool masked = !mask.IsNull() && mask->GetWidth() == image->GetWidth() &&
                        mask->GetHeight() == image->GetHeight() && mask->GetBitCount() == 8;
    for (int y = 0; y < image->GetHeight(); ++y) {
        uint8_t* p = image->GetScanLine(image->MemoryRowOf(y));
        const uint8_t* m = masked ? mask->GetScanLine(mask->MemoryRowOf(y)) : nullptr;
        for (int x = 0; x < image->GetWidth(); ++x, p += 3) {
            if (m && !m[x]) continue;
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] / 2 + half[c]);
        }
    }
}

}  // namespace

CLayerManager::CLayerManager(ILayerCanvas* view) : m_view(view), m_controller(new CLayerController) {
    if (m_view) {
        m_view->SetLayerManager(this);
        m_view->SetLayerController(m_controller);
    }
    m_controller->SetView(m_view);
    m_controller->SetManager(this);
}

CLayerManager::~CLayerManager() {
    RemoveAllLayers();
    if (m_view) {
        m_view->SetLayerManager(nullptr);
        m_view->SetLayerController(nullptr);
        if (!m_composite.IsNull() && m_view->GetImage().IsSameBlock(m_composite)) m_view->SetImage(CDIBPtr(), TRUE);
    }
    delete m_controller;
    m_composite.Release();
}

BOOL CLayerManager::CreateCanvas(int width, int height) {
    if (m_view) m_view->SetImage(CDIBPtr(), TRUE);
    m_composite = width > 0 && height > 0 ? GetDIBManager()->CreateDIB(width, height, 24) : CDIBPtr();
    m_dirty = {};
    m_dirtyFlag = FALSE;
    if (m_composite.IsNull()) return FALSE;
    if (m_view) m_view->SetImage(m_composite, TRUE);
    return TRUE;
}

CLayer* CLayerManager::AddLayer(CLayerContent* content, CLayerHandler* handler, BOOL ownsContent) {
    auto* layer = new CLayer(content, this, ownsContent);
    layer->SetPosition(0, 0);
    layer->SetVisible(TRUE);
    layer->SetHandler(handler);
    m_layers.Add(layer);
    const RECT r = layer->GetRect();
    InvalidateArea(&r);
    return layer;
}

void CLayerManager::RemoveLayer(CLayer* layer) {
    int index = -1;
    for (int i = 0; i < m_layers.GetCount(); ++i)
        if (m_layers.GetAt(i) == layer) index = i;
    if (index < 0) return;
    const RECT r = layer->GetRect();
    InvalidateArea(&r);
    m_layers.RemoveAt(index);
    // The controller forgets it before it is gone, so that no pointer to it outlives it.
    m_controller->OnLayerRemoved(layer);
    delete layer;
    m_controller->UpdateFrame();
}

void CLayerManager::RemoveAllLayers() {
    while (m_layers.GetCount() > 0) RemoveLayer(m_layers.GetAt(0));
}

CLayer* CLayerManager::HitTest(int x, int y) const {
    for (int i = m_layers.GetCount() - 1; i >= 0; --i) {
        CLayer* layer = m_layers.GetAt(i);
        if (layer->HitTest(x, y, kLayerHitThreshold)) return layer;
    }
    return nullptr;
}

BOOL CLayerManager::InvalidateArea(const RECT* rect) {
    if (!rect) return FALSE;
    RECT r = *rect;
    if (m_dirtyFlag && !IsEmpty(m_dirty)) {
        if (IsEmpty(r)) r = m_dirty;
        else r = {std::min(r.left, m_dirty.left), std::min(r.top, m_dirty.top), std::max(r.right, m_dirty.right),
                  std::max(r.bottom, m_dirty.bottom)};
    }
    const LONG w = m_composite.IsNull() ? 0 : m_composite->GetWidth();
    const LONG h = m_composite.IsNull() ? 0 : m_composite->GetHeight();
    r = {std::clamp<LONG>(r.left, 0, w), std::clamp<LONG>(r.top, 0, h), std::clamp<LONG>(r.right, 0, w),
         std::clamp<LONG>(r.bottom, 0, h)};
    if (IsEmpty(r)) r = {};
    m_dirty = r;
    m_dirtyFlag = TRUE;
    return !IsEmpty(r);
}

void CLayerManager::ComposeLayer(const CLayer& layer, COLORREF highlight) {
    CDIBPtr image = layer.GetImage();
    if (image.IsNull()) return;
    CompositeParams blend;
    const POINT at = layer.GetPosition();
    blend.x = at.x, blend.y = at.y;
    blend.mode = layer.GetBlendMode();
    blend.opacity = layer.GetOpacity();
    blend.clip = &m_dirty;
    const CDIBPtr mask = layer.GetMask();
    if (layer.IsSelected() && layer.IsHighlightedWhenSelected() && image->GetBitCount() == 24) {
        // A copy, so that composing never changes the layer's own picture.
        image = GetDIBManager()->CopyDIB(image);
        if (image.IsNull()) return;
        Tint(image, mask, highlight);
    }
    CompositeDIB(m_composite, CDIBPtr(), image, mask, blend);
}

void CLayerManager::Compose() {
    if (!m_dirtyFlag) return;
    if (!m_composite.IsNull() && !IsEmpty(m_dirty)) {
        FillRectColor(m_composite, m_dirty, RGB(0, 0, 0));
        const COLORREF highlight = m_view ? m_view->GetHighlightColour() : kDefaultHighlight;
        for (int i = 0; i < m_layers.GetCount(); ++i) {
            const CLayer* layer = m_layers.GetAt(i);
            if (layer->IsVisible()) ComposeLayer(*layer, highlight);
        }
        if (m_view) {
            m_view->InvalidateImageRect(&m_dirty, FALSE);
            m_view->UpdateCanvas();
        }
    }
    m_dirtyFlag = FALSE;
}
