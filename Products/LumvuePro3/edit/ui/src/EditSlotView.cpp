#include "EditUI/EditSlotView.h"

void CEditSlotView::ScrollByLinked(int dx, int dy, BOOL withLinked) {
    if (withLinked) {
        ScrollBy(dx, dy);
        return;
    }
    m_following = true;
    CLayerView::ScrollBy(dx, dy);
    m_following = false;
}

void CEditSlotView::ScrollBy(int dx, int dy) {
    const POINT before = GetScrollPosition();
    CLayerView::ScrollBy(dx, dy);
    if (!m_linked || m_following) return;
    // The linked view moves by what this one really moved, so that both meet the same edge.
    const POINT after = GetScrollPosition();
    if (after.x != before.x || after.y != before.y) m_linked->ScrollByLinked(after.x - before.x, after.y - before.y, FALSE);
}

CEditSlotView* MakeEditSlotView(wxWindow* parent, wxWindowID id, const wxString& name) {
    // The canvas brings its own sunken border.
    return new CEditSlotView(parent, id, wxDefaultPosition, wxDefaultSize, name);
}
