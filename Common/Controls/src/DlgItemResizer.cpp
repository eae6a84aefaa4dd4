/*
 * Moves and stretches dialog controls when their host changes size. Add records a control's
 * rectangle and, on first use, the host's client size; Resize derives new positions from these
 * records, not from the last result, so rounding or repeated calls cause no drift. Controls should
 * therefore be added before the host is first resized.
 */
#include "Controls/DlgItemResizer.h"

namespace {

// One axis: both flags stretch, only the far flag follows the far edge with the current size,
// only the near flag keeps the near edge, neither keeps the current position.
void Follow(unsigned flags, unsigned keepNear, unsigned followFar, LONG initialNear, LONG initialFar, LONG delta,
            LONG& low, LONG& high) {
    const LONG size = high - low;
    if ((flags & keepNear) && (flags & followFar)) {
        low = initialNear;
        high = initialFar + delta;
    } else if (flags & followFar) {
        high = initialFar + delta;
        low = high - size;
    } else if (flags & keepNear) {
        low = initialNear;
        high = low + size;
    }
}

}  // namespace

void CDlgItemResizer::Add(int controlId, unsigned flags) {
    RECT rect;
    if (flags == 0 || !m_host || !m_host->ControlRect(controlId, &rect))
        return;
    if (m_initial.cx == 0 || m_initial.cy == 0)
        m_initial = m_host->ClientSize();
    m_items.push_back({flags, controlId, rect});
}

void CDlgItemResizer::Resize() {
    if (!m_host || m_initial.cx == 0 || m_initial.cy == 0 || m_host->IsMinimised())
        return;
    const SIZE client = m_host->ClientSize();
    const LONG dx = client.cx - m_initial.cx, dy = client.cy - m_initial.cy;
    for (const Item& item : m_items) {
        RECT r;
        if (!m_host->ControlRect(item.controlId, &r))
            continue;
        // With the client width grown from 200 to 260, a right edge recorded at 190 goes to 250.
        // ResizeFollowRight alone then sets the left edge from the control's current width.
        Follow(item.flags, ResizeKeepLeft, ResizeFollowRight, item.rect.left, item.rect.right, dx, r.left, r.right);
        Follow(item.flags, ResizeKeepTop, ResizeFollowBottom, item.rect.top, item.rect.bottom, dy, r.top, r.bottom);
        if (item.flags & ResizeHideOutside) {
            const bool fits = r.left >= 0 && r.top >= 0 && r.right <= client.cx && r.bottom <= client.cy;
            if (!fits) {
                // A hidden control is not moved; it returns at its new place once that fits the
                // client area again.
                m_host->ShowControl(item.controlId, false);
                continue;
            }
            if (!m_host->IsControlShown(item.controlId))
                m_host->ShowControl(item.controlId, true);
        }
        m_host->MoveControl(item.controlId, r);
    }
}

// Gives the rectangle recorded by Add, not the current one. Indexes count only the controls Add
// accepted; others yield an empty rectangle.
RECT CDlgItemResizer::GetItemRect(int index) const {
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].rect : RECT{};
}
