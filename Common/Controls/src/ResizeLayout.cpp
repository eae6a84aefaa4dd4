/*
 * Keeps controls in place when a window is resized. Panes form a chain in which each has at most
 * one child, and AddPane cuts the child's band off its parent, whose rect shrinks to what is left.
 * AddControl records a control's position relative to its pane's current rect, so Init comes first
 * and a pane should be split before it gets controls. On a resize, SetPaneRect passes the new area
 * down the chain, and LayoutPane moves the controls through the host.
 */
#include "Controls/ResizeLayout.h"

#include <algorithm>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
bool SplitsVertically(int flags) { return (flags & (PaneTop | PaneBottom)) != 0; }

// Per-mille terms of a zero extent are left at 0 instead of dividing by it.
LONG PerMille(LONG offset, int extent) { return extent > 0 ? LONG(offset * 1000 / extent) : 0; }

// One axis of a control: the kept edges first, then per-mille edges, or a kept size centred on
// the middle of its per-mille span.
void Place(int flags, int keepLow, int keepHigh, int keepSize, int paneLow, int paneHigh, int extent, LONG offsetLow,
           LONG offsetHigh, LONG perMilleLow, LONG perMilleHigh, int size, LONG& low, LONG& high) {
    // Take a control at 20 to 80 in a pane 200 wide that grows to 300. Keeping both edges gives 20
    // to 180; with no flags the per-mille values 100 and 400 give 30 to 120.
    if (flags & keepLow) {
        low = paneLow + offsetLow;
        if (flags & keepSize)
            high = low + size;
    } else if (!(flags & keepSize)) {
        low = extent * perMilleLow / 1000 + paneLow;
    }
    // Runs after the low edge, so with both edges and the size kept, the high edge wins and low is
    // recomputed from it.
    if (flags & keepHigh) {
        high = paneHigh + offsetHigh;
        if (flags & keepSize)
            low = high - size;
    } else if (!(flags & keepSize)) {
        high = extent * perMilleHigh / 1000 + paneLow;
    }
    // Keeping only the size, the same control has its middle at 250 per mille, or 75, and lands at
    // 45 to 105.
    if (!(flags & (keepLow | keepHigh)) && (flags & keepSize)) {
        low = extent * ((perMilleLow + perMilleHigh) / 2) / 1000 + paneLow - size / 2;
        high = low + size;
    }
}

}  // namespace

void CResizeLayout::Init(IControlHost* host, int width, int height) {
    m_host = host;
    m_root.rect = {0, 0, width, height};
}

ResizePane* CResizeLayout::FindPane(int id) {
    for (ResizePane* pane = &m_root; pane; pane = pane->child.get())
        if (pane->id == id)
            return pane;
    return nullptr;
}

int CResizeLayout::AddPane(int parentId, int size, int flags) {
    ResizePane* parent = FindPane(parentId);
    // Returns 0 for an unknown parent or one that is already split.
    if (!parent || parent->child)
        return 0;
    auto pane = std::make_unique<ResizePane>();
    pane->parent = parent;
    pane->id = m_nextId++;
    pane->flags = flags;
    pane->size = size;
    if ((flags & PanePerMille) && (flags & (PaneTop | PaneBottom | PaneLeft | PaneRight))) {
        // Pixels become per-mille of the parent before the split: 30 of 120 is stored as 250 and
        // gives 50 once the parent is 200.
        const int extent = SplitsVertically(flags) ? Height(parent->rect) : Width(parent->rect);
        pane->size = extent > 0 ? int(unsigned(size) * 1000u / unsigned(extent)) : 0;
    }
    const int id = pane->id;
    parent->child = std::move(pane);
    // Only the rectangles are updated here; no control moves.
    SetPaneRect(parent->rect, parent, false);
    return id;
}

bool CResizeLayout::AddControl(int controlId, int paneId, int flags) {
    ResizePane* pane = FindPane(paneId);
    RECT r;
    if (!pane || !m_host || !m_host->ControlRect(controlId, &r))
        return false;
    const RECT& p = pane->rect;
    ResizeAnchor anchor;
    anchor.controlId = controlId;
    anchor.flags = flags;
    // Offsets are taken from the matching pane edge, so right and bottom are normally negative,
    // while all per-mille values count from the left or top.
    anchor.offsets = {r.left - p.left, r.top - p.top, r.right - p.right, r.bottom - p.bottom};
    anchor.perMille = {PerMille(r.left - p.left, Width(p)), PerMille(r.top - p.top, Height(p)),
                       PerMille(r.right - p.left, Width(p)), PerMille(r.bottom - p.top, Height(p))};
    anchor.width = Width(r);
    anchor.height = Height(r);
    pane->anchors.push_back(anchor);
    return true;
}

// Takes the pane's whole area, including the part its child will cut off, not the leftover kept in
// pane->rect.
void CResizeLayout::SetPaneRect(const RECT& rect, ResizePane* pane, bool relayout) {
    pane->rect = rect;
    if (ResizePane* child = pane->child.get()) {
        const int flags = child->flags;
        int c = child->size;
        if ((flags & PanePerMille) && (flags & (PaneTop | PaneBottom | PaneLeft | PaneRight)))
            c = c * (SplitsVertically(flags) ? Height(rect) : Width(rect)) / 1000;
        const bool opposite = (flags & PaneKeepOpposite) != 0;
        RECT& own = pane->rect;
        // Must be copied before own changes: AddPane passes parent->rect itself, so rect and own
        // can be the same object.
        RECT band = rect;
        if (flags & PaneTop) {
            // Size 30 in an area from 0 to 100 leaves the pane 30 to 100 and the child 0 to 29.
            // With PaneKeepOpposite the size belongs to the pane instead: it keeps 70 to 100 and
            // the child gets 0 to 69.
            own.top = opposite ? rect.bottom - c : rect.top + c;
            band.bottom = own.top - 1;
        } else if (flags & PaneBottom) {
            own.bottom = opposite ? rect.top + c : rect.bottom - c;
            band.top = own.bottom + 1;
        } else if (flags & PaneLeft) {
            own.left = opposite ? rect.right - c : rect.left + c;
            band.right = own.left - 1;
        } else if (flags & PaneRight) {
            own.right = opposite ? rect.left + c : rect.right - c;
            band.left = own.right + 1;
        }
        SetPaneRect(band, child, relayout);
    }
    if (relayout)
        LayoutPane(*pane);
}

void CResizeLayout::LayoutPane(int paneId) {
    if (const ResizePane* pane = FindPane(paneId))
        LayoutPane(*pane);
}

void CResizeLayout::LayoutPane(const ResizePane& pane) {
    if (!m_host)
        return;
    const RECT& p = pane.rect;
    for (const ResizeAnchor& a : pane.anchors) {
        RECT r;
        // A control that the host no longer finds is skipped. The rectangle read here is fully
        // overwritten by the two Place calls.
        if (!m_host->ControlRect(a.controlId, &r))
            continue;
        Place(a.flags, AnchorLeft, AnchorRight, AnchorWidth, p.left, p.right, Width(p), a.offsets.left, a.offsets.right,
              a.perMille.left, a.perMille.right, a.width, r.left, r.right);
        Place(a.flags, AnchorTop, AnchorBottom, AnchorHeight, p.top, p.bottom, Height(p), a.offsets.top, a.offsets.bottom,
              a.perMille.top, a.perMille.bottom, a.height, r.top, r.bottom);
        // Cuts the result to the pane, so a control that keeps its size may still shrink in a
        // small pane.
        r.left = std::max(r.left, p.left);
        r.top = std::max(r.top, p.top);
        r.bottom = std::min(r.bottom, p.bottom);
        r.right = std::min(r.right, p.right);
        m_host->MoveControl(a.controlId, r);
    }
}
