/*
 * Pins a text control to the rectangle last given to SetRect; from then on DoSetSize puts that
 * place over whatever size is asked for.
 */
#include "BrowserNavigationUI/ListViewEdit.h"

wxRect CListViewEdit::HeldPlace(const RECT& rect) {
    // RECT 10, 20, 110, 40 becomes x 11, y 22, width 100, height 22.
    return wxRect(rect.left + 1, rect.top + 2, rect.right - rect.left, rect.bottom - rect.top + 2);
}

void CListViewEdit::SetRect(const RECT& rect) {
    m_rect = rect;
    m_held = true;
    const wxRect place = HeldPlace(rect);
    wxTextCtrl::DoSetSize(place.x, place.y, place.width, place.height, wxSIZE_ALLOW_MINUS_ONE);
}

void CListViewEdit::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
    if (m_held) {
        const wxRect place = HeldPlace(m_rect);
        x = place.x, y = place.y, width = place.width, height = place.height;
        sizeFlags = wxSIZE_ALLOW_MINUS_ONE;
    }
    wxTextCtrl::DoSetSize(x, y, width, height, sizeFlags);
}
