/*
 * Owns the layer stack and blends it from bottom to top into one 24-bit picture, which the canvas
 * shows. Changes only widen a single dirty rectangle; Compose redraws that part and clears the
 * flag, so several changes can share one redraw. Between BeginMove and EndMove a hold keeps the
 * layers below the moved group, and where blending allows the group itself, as ready pictures that
 * a step only has to lay down again. The hold is dropped early when a layer is removed, the canvas
 * is made anew or its pictures cannot be made.
 */
#include "Edit/LayerManager.h"

#include "ImageLib/DIBManager.h"
#include "Effects/Composite.h"
#include "ImageOps/CanvasOps.h"

#include <algorithm>
#include <cstring>

namespace {

// The usual selection blue, for a manager without a window to ask.
constexpr COLORREF kDefaultHighlight = RGB(0, 120, 215);

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Each pixel where the mask is set (every pixel without a mask) becomes half itself plus half the
// highlight, per channel, rounded down.
void Tint(const CDIBPtr& image, const CDIBPtr& mask, COLORREF highlight) {
    // Halves are stored blue first, in the byte order of a 24-bit row.
    const uint8_t half[3] = {uint8_t(GetBValue(highlight) / 2), uint8_t(GetGValue(highlight) / 2),
                             uint8_t(GetRValue(highlight) / 2)};
    // A mask of another size or depth is ignored here, and the whole picture is tinted.
    const bool masked = !mask.IsNull() && mask->GetWidth() == image->GetWidth() &&
                        mask->GetHeight() == image->GetHeight() && mask->GetBitCount() == 8;
    for (int y = 0; y < image->GetHeight(); ++y) {
        uint8_t* p = image->GetScanLine(image->MemoryRowOf(y));
        const uint8_t* m = masked ? mask->GetScanLine(mask->MemoryRowOf(y)) : nullptr;
        for (int x = 0; x < image->GetWidth(); ++x, p += 3) {
            if (m && !m[x]) continue;
            // Both halves are rounded down before they are added, so the sum is at most 127 + 127
            // = 254 and fits the byte: 201 under a highlight value of 215 gives 100 + 107 = 207.
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] / 2 + half[c]);
        }
    }
}

// Empty rectangles are left out, not merged: a layer without an image still reports its position,
// and that point would stretch the bounds.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Meet(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{} : r;
}

RECT Moved(RECT r, POINT by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

// Compares the blocks, not the pixels, so a picture painted in place counts as the same. Such a
// change has to come through LayerChanged to make a held picture stale.
bool SamePicture(const CDIBPtr& a, const CDIBPtr& b) { return a.IsNull() ? b.IsNull() : a.IsSameBlock(b); }

// The held group over a row of the layers below, in place: what the group gives over black, plus
// the share of each byte that it lets through (over white less over black), rounded. Both
// pictures were composed by the same blends, so over white is never darker than over black.
void LayGroupOver(uint8_t* out, const uint8_t* black, const uint8_t* white, int bytes) {
#pragma omp simd
    for (int i = 0; i < bytes; ++i) {
        const uint16_t k = black[i], through = uint16_t(white[i] > black[i] ? white[i] - black[i] : 0);
        // Adding 128 and then t >> 8 divides by 255 with rounding, without a division. Over black
        // 100 and over white 228 let through 128; with 200 below, t is 25728, the share is 100 and
        // the result 200. The largest t, 255 * 255 + 128 = 65153, still fits 16 bits.
        const uint16_t t = uint16_t(through * out[i] + 128);
        out[i] = uint8_t(k + ((t + (t >> 8)) >> 8));
    }
}

}  // namespace

// What a held layer showed when the pictures were made, and where.
struct CLayerManager::MoveHold {
    struct Look {
        POINT at{};
        CDIBPtr image, mask;
        BOOL visible = FALSE;
        int mode = 0, opacity = 0;
        bool tinted = false;
        explicit Look(const CLayer& layer)
            : at(layer.GetPosition()), image(layer.GetImage()), mask(layer.GetMask()), visible(layer.IsVisible()),
              mode(layer.GetBlendMode()), opacity(layer.GetOpacity()),
              tinted(layer.IsSelected() && layer.IsHighlightedWhenSelected()) {}
        // The same look; `place` also the same position.
        bool Same(const CLayer& layer, bool place) const {
            const Look now(layer);
            return SamePicture(image, now.image) && SamePicture(mask, now.mask) && visible == now.visible &&
                   mode == now.mode && opacity == now.opacity && tinted == now.tinted &&
                   (!place || (at.x == now.at.x && at.y == now.at.y));
        }
    };
    int first = 0, last = -1;          // the group's places in the stack
    std::vector<Look> looks;           // layers 0 .. last when the pictures were made
    // Both start stale, so the first Compose after BeginMove makes the pictures.
    bool belowStale = true, groupStale = true;
    bool flat = false;                 // the group laid as one picture
    CDIBPtr below;                     // layers 0 .. first - 1 over black, the composite's size
    CDIBPtr overBlack, overWhite;      // the group over black and over white, `area` in size
    RECT area{};                       // the group's visible bounds when its pictures were made
};

CLayerManager::CLayerManager(ILayerCanvas* view) : m_view(view), m_controller(new CLayerController) {
    if (m_view) {
        m_view->SetLayerManager(this);
        m_view->SetLayerController(m_controller);
    }
    m_controller->SetView(m_view);
    m_controller->SetManager(this);
}

CLayerManager::~CLayerManager() {
    // Comes first, as removing a layer still uses the controller and the view's frame.
    RemoveAllLayers();
    if (m_view) {
        m_view->SetLayerManager(nullptr);
        m_view->SetLayerController(nullptr);
        // The view may show another picture by now, so its image is taken away only if it is this
        // composite.
        if (!m_composite.IsNull() && m_view->GetImage().IsSameBlock(m_composite)) m_view->SetImage(CDIBPtr(), TRUE);
    }
    delete m_controller;
    m_composite.Release();
}

BOOL CLayerManager::CreateCanvas(int width, int height) {
    // The held picture of the layers below has the old canvas's size and could not be copied into
    // a new one row by row.
    DropHold();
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
    // Appended, so it becomes the topmost layer. A running hold stays valid, because its places
    // count from the bottom and ComposeHeld blends what lies above the group afresh.
    m_layers.Add(layer);
    const RECT r = layer->GetRect();
    InvalidateArea(&r);
    return layer;
}

void CLayerManager::RemoveLayer(CLayer* layer) {
    int index = -1;
    for (int i = 0; i < m_layers.GetCount(); ++i)
        if (m_layers.GetAt(i) == layer) index = i;
    // A pointer that is not in the stack is ignored and not deleted.
    if (index < 0) return;
    if (m_hold) {
        // The stack's places change: the group's place is composed from the layers again.
        const RECT held = HeldBounds();
        DropHold();
        InvalidateArea(&held);
    }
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

// Merges the rectangle into the pending one and cuts the result to the canvas: with 10 to 50
// pending on a canvas 200 wide, 180 to 260 makes it 10 to 200. Returns whether any area is left,
// which without a canvas is never the case.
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

// Origin is the canvas point at the target's top left corner, and clip counts in the target's
// coordinates. A layer at 130 drawn into a group picture that starts at 120 lands at 10.
void CLayerManager::ComposeLayer(const CLayer& layer, COLORREF highlight, const CDIBPtr& target, POINT origin,
                                 const RECT& clip) {
    CDIBPtr image = layer.GetImage();
    if (image.IsNull()) return;
    CompositeParams blend;
    const POINT at = layer.GetPosition();
    blend.x = at.x - origin.x, blend.y = at.y - origin.y;
    blend.mode = layer.GetBlendMode();
    blend.opacity = layer.GetOpacity();
    blend.clip = &clip;
    const CDIBPtr mask = layer.GetMask();
    // Tint steps through three bytes per pixel, so a picture of another depth is blended without
    // the highlight.
    if (layer.IsSelected() && layer.IsHighlightedWhenSelected() && image->GetBitCount() == 24) {
        // A copy, so that composing never changes the layer's own picture.
        image = GetDIBManager()->CopyDIB(image);
        if (image.IsNull()) return;
        Tint(image, mask, highlight);
    }
    CompositeDIB(target, CDIBPtr(), image, mask, blend);
}

void CLayerManager::Compose() {
    if (!m_dirtyFlag) return;
    if (!m_composite.IsNull() && !IsEmpty(m_dirty)) {
        const COLORREF highlight = m_view ? m_view->GetHighlightColour() : kDefaultHighlight;
        // If a picture cannot be made the hold is given up, and the same call composes from the
        // layers themselves.
        if (m_hold && !MakeHeldPictures(highlight)) DropHold();
        if (m_hold) {
            ComposeHeld(highlight);
        } else {
            // Starts from black, so nothing of the last composition shows through where the layers
            // are transparent or do not reach.
            FillRectColor(m_composite, m_dirty, RGB(0, 0, 0));
            for (int i = 0; i < m_layers.GetCount(); ++i) {
                const CLayer* layer = m_layers.GetAt(i);
                if (layer->IsVisible()) ComposeLayer(*layer, highlight, m_composite, {0, 0}, m_dirty);
            }
        }
        if (m_view) {
            m_view->InvalidateImageRect(&m_dirty, FALSE);
            m_view->UpdateCanvas();
        }
    }
    // The old rectangle may stay in m_dirty, as InvalidateArea ignores it while the flag is off.
    m_dirtyFlag = FALSE;
}

void CLayerManager::LayerChanged(const CLayer& layer, const RECT& rect) {
    InvalidateArea(&rect);
    if (!m_hold) return;
    // A layer below the group spoils one picture, a member of the group the other. Layers above
    // are not held, and a layer still being constructed is not yet in the stack, so neither marks
    // anything.
    for (int i = 0; i <= m_hold->last && i < m_layers.GetCount(); ++i)
        if (m_layers.GetAt(i) == &layer) (i < m_hold->first ? m_hold->belowStale : m_hold->groupStale) = true;
}

// Drops an earlier hold even when it returns FALSE. No pictures are made here; that waits for the
// next Compose.
BOOL CLayerManager::BeginMove(const std::vector<CLayer*>& group) {
    DropHold();
    if (m_composite.IsNull() || group.empty()) return FALSE;
    int first = m_layers.GetCount(), last = -1;
    for (const CLayer* member : group) {
        int index = -1;
        for (int i = 0; i < m_layers.GetCount(); ++i)
            if (m_layers.GetAt(i) == member) index = i;
        if (index < 0) return FALSE;
        first = std::min(first, index), last = std::max(last, index);
    }
    // Neighbours only: a layer between two of the group would have to be laid between them.
    if (last - first + 1 != int(group.size())) return FALSE;
    m_hold = std::make_unique<MoveHold>();
    m_hold->first = first, m_hold->last = last;
    return TRUE;
}

void CLayerManager::EndMove() {
    if (!m_hold) return;
    // The bounds need the hold, so they are read first; Compose then replaces the group's laid
    // picture by a blend of the real layers.
    const RECT held = HeldBounds();
    DropHold();
    InvalidateArea(&held);
    Compose();
}

// False until the first Compose of the hold, since only making the pictures sets flat.
BOOL CLayerManager::IsMoveFlattened() const { return m_hold && m_hold->flat && !m_hold->groupStale; }

void CLayerManager::DropHold() { m_hold.reset(); }

RECT CLayerManager::HeldBounds() const {
    if (!m_hold) return {};
    RECT bounds{};
    for (int i = m_hold->first; i <= m_hold->last; ++i)
        if (const CLayer* layer = m_layers.GetAt(i)) bounds = Union(bounds, layer->GetRect());
    // Where the group's picture was laid last, should a layer have left the group's offset since.
    if (m_hold->flat && !IsEmpty(m_hold->area) && size_t(m_hold->first) < m_hold->looks.size()) {
        const CLayer* lead = m_layers.GetAt(m_hold->first);
        const POINT was = m_hold->looks[size_t(m_hold->first)].at, now = lead->GetPosition();
        // The picture was laid shifted by what the first layer has moved: made with that layer at
        // 40 and now at 65, its area counts 25 further right.
        bounds = Union(bounds, Moved(m_hold->area, {now.x - was.x, now.y - was.y}));
    }
    return bounds;
}

// Brings the held pictures up to date, remaking only the stale part. False means the hold cannot
// be used and must be dropped.
bool CLayerManager::MakeHeldPictures(COLORREF highlight) {
    MoveHold& h = *m_hold;
    if (h.last >= m_layers.GetCount()) return false;
    // No looks have been stored yet, so there is nothing to compare with and both parts have to be
    // made.
    if (h.looks.size() != size_t(h.last + 1)) {
        h.belowStale = h.groupStale = true;
    } else {
        // Layers below must also stand where they stood, as their picture is copied without a
        // shift; the group may move as long as it moves together.
        for (int i = 0; i < h.first && !h.belowStale; ++i)
            if (!h.looks[size_t(i)].Same(*m_layers.GetAt(i), true)) h.belowStale = true;
        // The whole group moved by one offset, or it is made again.
        const POINT lead = m_layers.GetAt(h.first)->GetPosition(), was = h.looks[size_t(h.first)].at;
        const POINT by{lead.x - was.x, lead.y - was.y};
        for (int i = h.first; i <= h.last && !h.groupStale; ++i) {
            const CLayer& layer = *m_layers.GetAt(i);
            const POINT at = layer.GetPosition(), before = h.looks[size_t(i)].at;
            // With the first layer gone from 40 to 50, a member from 70 must be at 80. At 81 the
            // picture no longer fits and is remade.
            if (!h.looks[size_t(i)].Same(layer, false) || at.x - before.x != by.x || at.y - before.y != by.y)
                h.groupStale = true;
        }
    }
    // The usual step of a drag ends here: nothing but the group's place changed, so no layer of
    // either part is blended again.
    if (!h.belowStale && !h.groupStale) return true;
    const RECT whole{0, 0, LONG(m_composite->GetWidth()), LONG(m_composite->GetHeight())};
    if (h.belowStale) {
        if (h.below.IsNull()) h.below = GetDIBManager()->CreateDIB(whole.right, whole.bottom, 24);
        if (h.below.IsNull()) return false;
        FillRectColor(h.below, whole, RGB(0, 0, 0));
        for (int i = 0; i < h.first; ++i)
            if (const CLayer* layer = m_layers.GetAt(i); layer->IsVisible())
                ComposeLayer(*layer, highlight, h.below, {0, 0}, whole);
    }
    if (h.groupStale) {
        h.flat = true;
        h.area = {};
        for (int i = h.first; i <= h.last; ++i) {
            const CLayer& layer = *m_layers.GetAt(i);
            if (!layer.IsVisible() || layer.GetImage().IsNull()) continue;
            // Normal blending gives the layer's own part plus a fixed share of what lies below, so
            // results over black and over white are enough for any backdrop. One visible layer of
            // another mode or depth makes the group be blended layer by layer.
            if (layer.GetBlendMode() != BLEND_NORMAL || layer.GetImage()->GetBitCount() != 24) h.flat = false;
            h.area = Union(h.area, layer.GetRect());
        }
        h.overBlack.Release();
        h.overWhite.Release();
        // With nothing visible in the group no pictures are made; ComposeHeld then finds an empty
        // meeting area and does not touch them.
        if (h.flat && !IsEmpty(h.area)) {
            const int w = h.area.right - h.area.left, ht = h.area.bottom - h.area.top;
            h.overBlack = GetDIBManager()->CreateDIB(w, ht, 24);
            h.overWhite = GetDIBManager()->CreateDIB(w, ht, 24);
            if (h.overBlack.IsNull() || h.overWhite.IsNull()) return false;
            std::memset(h.overBlack->GetBits(), 0, h.overBlack->GetImageSize());
            std::memset(h.overWhite->GetBits(), 0xFF, h.overWhite->GetImageSize());
            const RECT inside{0, 0, w, ht};
            const POINT origin{h.area.left, h.area.top};
            for (int i = h.first; i <= h.last; ++i)
                if (const CLayer* layer = m_layers.GetAt(i); layer->IsVisible()) {
                    ComposeLayer(*layer, highlight, h.overBlack, origin, inside);
                    ComposeLayer(*layer, highlight, h.overWhite, origin, inside);
                }
        }
    }
    // Each part's looks are those its pictures were made of: the group's offset counts from them.
    std::vector<MoveHold::Look> looks;
    for (int i = 0; i <= h.last; ++i) {
        // A part that was not remade keeps its old look. Were the group's look renewed along with
        // the layers below, after a move of 25, the offset would fall to 0 and the picture would
        // jump back.
        const bool made = i < h.first ? h.belowStale : h.groupStale;
        looks.push_back(made || h.looks.size() != size_t(h.last + 1) ? MoveHold::Look(*m_layers.GetAt(i))
                                                                      : h.looks[size_t(i)]);
    }
    h.looks = std::move(looks);
    h.belowStale = h.groupStale = false;
    return true;
}

// Needs MakeHeldPictures to have succeeded just before. Lays the rows below first, then the group,
// then what is above it, all within the dirty rectangle.
void CLayerManager::ComposeHeld(COLORREF highlight) {
    const MoveHold& h = *m_hold;
    const RECT& d = m_dirty;
    // Three bytes per pixel: a dirty span from 10 to 14 copies 12 bytes at offset 30.
    // InvalidateArea has cut the rectangle to the canvas, so the rows stay in range in both
    // pictures.
    const size_t offset = 3 * size_t(d.left), bytes = 3 * size_t(d.right - d.left);
    for (int y = d.top; y < d.bottom; ++y)
        std::memcpy(m_composite->GetScanLine(m_composite->MemoryRowOf(y)) + offset,
                    h.below->GetScanLine(h.below->MemoryRowOf(y)) + offset, bytes);
    if (h.flat) {
        // The pictures were made where the group stood then; it has moved by its first layer's offset.
        const POINT now = m_layers.GetAt(h.first)->GetPosition(), was = h.looks[size_t(h.first)].at;
        const RECT placed = Moved(h.area, {now.x - was.x, now.y - was.y});
        const RECT laid = Meet(placed, d);
        if (!IsEmpty(laid)) {
            // Skips the part of the group's picture left of the dirty area: placed at 90 with the
            // dirty edge at 100, reading starts 10 pixels, or 30 bytes, into its row.
            const int sx = laid.left - placed.left, width = 3 * (laid.right - laid.left);
            for (int y = laid.top; y < laid.bottom; ++y) {
                const int sy = y - placed.top;
                LayGroupOver(m_composite->GetScanLine(m_composite->MemoryRowOf(y)) + 3 * size_t(laid.left),
                             h.overBlack->GetScanLine(h.overBlack->MemoryRowOf(sy)) + 3 * size_t(sx),
                             h.overWhite->GetScanLine(h.overWhite->MemoryRowOf(sy)) + 3 * size_t(sx), width);
            }
        }
    } else {
        // A group that is not flat is blended from its layers at each step, but the held picture
        // still saves the ones below.
        for (int i = h.first; i <= h.last; ++i)
            if (const CLayer* layer = m_layers.GetAt(i); layer->IsVisible())
                ComposeLayer(*layer, highlight, m_composite, {0, 0}, d);
    }
    // Layers above the group lie over a background that changes with the move, so they are blended
    // anew each time.
    for (int i = h.last + 1; i < m_layers.GetCount(); ++i)
        if (const CLayer* layer = m_layers.GetAt(i); layer->IsVisible())
            ComposeLayer(*layer, highlight, m_composite, {0, 0}, d);
}
