/*
 * Keeps one picture of a layer stack with its place, blend, opacity and selection, and reports to
 * the manager which rectangle a change affects. Nothing is drawn here: the marked areas wait until
 * the manager composes. The layer's size is that of its current image, so resizing goes through
 * the content object, which renders a new image and mask and hands them back through SetImages.
 * Layer and content point at each other, and the layer clears that link when it goes.
 */
#include "Edit/Layer.h"

#include "Edit/LayerManager.h"
#include "Effects/ScaledDrawing.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Grown(const RECT& r, int dx, int dy) { return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

// The scaler writes only 24-bit images; a grey mask comes out with three equal channels, one of
// which becomes the 8-bit mask that compositing takes.
CDIBPtr ScaledMask(const CDIBPtr& source, int width, int height) {
    const CDIBPtr rgb = GetDIBManager()->CreateDIB(width, height, 24);
    const CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    if (rgb.IsNull() || mask.IsNull() || !ScaleDIBInto(source, rgb, 1)) return {};
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgb->GetScanLine(rgb->MemoryRowOf(y));
        uint8_t* out = mask->GetScanLine(mask->MemoryRowOf(y));
        for (int x = 0; x < width; ++x) out[x] = in[3 * x + 1];
    }
    return mask;
}

}  // namespace

// ---- content ----

void CLayerContent::SetImages(CDIBPtr image, CDIBPtr mask) {
    if (!m_layer) return;
    // GetRect follows the image, so the old rectangle is marked before the swap and the new one
    // after it. When a picture shrinks from 100 to 60 columns, the 40 it gives up still get
    // repainted.
    m_layer->Invalidate(m_layer->GetRect());
    m_layer->m_image = std::move(image);
    m_layer->m_mask = std::move(mask);
    m_layer->Invalidate(m_layer->GetRect());
}

CImageLayerContent::CImageLayerContent(CDIBPtr image, CDIBPtr mask) : m_image(std::move(image)), m_mask(std::move(mask)) {}

void CImageLayerContent::Initialize() {
    if (!m_image.IsNull()) Resize(m_image->GetWidth(), m_image->GetHeight());
}

// Each call scales from the content's own m_image, not from the layer's last result, so the many
// steps of a drag don't add up their losses. A width or height of zero or less hands over null
// pictures and leaves the layer without an image.
void CImageLayerContent::Resize(int width, int height) {
    if (m_image.IsNull()) return;
    CDIBPtr image, mask;
    if (width == m_image->GetWidth() && height == m_image->GetHeight()) {
        image = m_image->GetBitCount() == 64 ? ConvertImage48To24(m_image) : GetDIBManager()->CopyDIB(m_image);
        if (!m_mask.IsNull()) mask = GetDIBManager()->CopyDIB(m_mask);
    } else if (width > 0 && height > 0) {
        image = GetDIBManager()->CreateDIB(width, height, 24);
        if (!image.IsNull() && !ScaleDIBInto(m_image, image, 1)) image.Release();
        // 8-bit like the source mask: compositing takes only 8-bit masks over a 24-bit layer, and
        // a mask of another depth would make the resized layer vanish.
        if (!m_mask.IsNull()) mask = ScaledMask(m_mask, width, height);
    }
    SetImages(std::move(image), std::move(mask));
}

// ---- layer ----

CLayer::CLayer(CLayerContent* content, CLayerManager* manager, BOOL ownsContent)
    : m_ownsContent(ownsContent), m_manager(manager), m_content(content) {
    if (!m_content) return;
    // The back pointer has to be set before Initialize: an image content ends in SetImages there,
    // which does nothing while m_layer is null.
    m_content->m_layer = this;
    m_content->Initialize();
}

CLayer::~CLayer() {
    // A content that is not owned lives on after the layer, so its pointer is cleared, but only if
    // it still names this layer.
    if (m_content && m_content->m_layer == this) m_content->m_layer = nullptr;
    if (m_ownsContent) delete m_content;
    m_mask.Release();
    m_image.Release();
}

RECT CLayer::GetRect() const {
    if (m_image.IsNull()) return {m_x, m_y, m_x, m_y};
    return {m_x, m_y, m_x + m_image->GetWidth(), m_y + m_image->GetHeight()};
}

void CLayer::Invalidate(const RECT& rect) const {
    if (m_manager) m_manager->LayerChanged(*this, rect);
}

// Unlike Invalidate this skips LayerChanged, so a mere change of place does not mark the pictures
// held for a group move as stale.
void CLayer::InvalidatePlace(const RECT& rect) const {
    if (m_manager) m_manager->InvalidateArea(&rect);
}

void CLayer::SetPosition(int x, int y) {
    InvalidatePlace(GetRect());
    m_x = x, m_y = y;
    if (m_manager && m_manager->GetController()) m_manager->GetController()->UpdateFrame();
    InvalidatePlace(GetRect());
}

void CLayer::MoveBy(int dx, int dy) {
    m_x += dx, m_y += dy;
    // The rectangle is already the new one, and growing it by twice the step reaches back over the
    // old one: a layer moved from 100 to 110 is marked from 90 on.
    InvalidatePlace(Grown(GetRect(), 2 * std::abs(dx), 2 * std::abs(dy)));
}

void CLayer::SetVisible(BOOL visible) {
    m_visible = visible;
    Invalidate(GetRect());
}

void CLayer::SetBlendMode(int mode) {
    m_blendMode = mode;
    Invalidate(GetRect());
}

void CLayer::SetOpacity(int percent, BOOL dirty) {
    m_opacity = percent;
    if (dirty) Invalidate(GetRect());
}

void CLayer::SetSelected(BOOL selected) {
    // Compared before m_selected changes, and both sides reduced to true or false, as two nonzero
    // BOOLs may differ. The controller is told below even when nothing changed.
    if (m_highlightWhenSelected && (selected != 0) != (m_selected != 0)) Invalidate(GetRect());
    m_selected = selected;
    if (m_manager && m_manager->GetController()) m_manager->GetController()->OnLayerSelected(this, selected);
}

void CLayer::SetHandler(CLayerHandler* handler) {
    m_handler = handler;
    if (m_handler) m_handler->m_layer = this;
}

void CLayer::ApplyRect(RECT r) {
    // Has to see the edges before they are swapped, since crossed edges are what tells it to
    // change the grabbed handle: the right one, 5, pulled past the left edge becomes 4.
    if (m_manager && m_manager->GetController()) m_manager->GetController()->FlipHandle(r.left, r.top, r.right, r.bottom);
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    // An edge dragged exactly onto the opposite one leaves one pixel: a layer of no width has no
    // image, and its rectangle would lose the other side too, so it could never be dragged back.
    if (r.right == r.left) ++r.right;
    if (r.bottom == r.top) ++r.bottom;
    m_x = r.left, m_y = r.top;
    if (m_content) m_content->Resize(r.right - r.left, r.bottom - r.top);
    Invalidate(GetRect());
}

void CLayer::ResizeBy(int dl, int dt, int dr, int db) {
    const RECT old = GetRect();
    Invalidate(old);
    // Positive deltas push a side outward, so a left delta of 3 takes an edge at 50 to 47.
    RECT r{old.left - dl, old.top - dt, old.right + dr, old.bottom + db};
    const CLayer* bottom = m_manager ? m_manager->GetLayer(0) : nullptr;
    const CDIBPtr base = bottom ? bottom->GetImage() : CDIBPtr();
    if (!base.IsNull()) {
        const LONG w = base->GetWidth() + 1, h = base->GetHeight() + 1;
        r.left = std::clamp<LONG>(r.left, 0, w), r.right = std::clamp<LONG>(r.right, 0, w);
        r.top = std::clamp<LONG>(r.top, 0, h), r.bottom = std::clamp<LONG>(r.bottom, 0, h);
    }
    ApplyRect(r);
}

void CLayer::SetRect(const RECT* rect) {
    if (!rect) return;
    // The old place is marked here because ApplyRect changes the position before the content swaps
    // the images, and by then GetRect no longer gives it.
    Invalidate(GetRect());
    ApplyRect(*rect);
}

BOOL CLayer::HitTest(int x, int y, int threshold) const {
    const RECT r = GetRect();
    if (IsEmpty(r) || x < r.left || x >= r.right || y < r.top || y >= r.bottom) return FALSE;
    if (!m_preciseHitTest || m_mask.IsNull()) return TRUE;
    const int mx = x - m_x, my = y - m_y;
    // The mask is looked up in the layer's own coordinates, and a point beyond it, or a mask that
    // is not 8-bit, counts as a miss.
    if (mx >= m_mask->GetWidth() || my >= m_mask->GetHeight() || m_mask->GetBitCount() != 8) return FALSE;
    return m_mask->GetScanLine(m_mask->MemoryRowOf(my))[mx] > threshold;
}
