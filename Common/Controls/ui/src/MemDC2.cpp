#include "ControlsUI/MemDC2.h"

#include <wx/dcmemory.h>

namespace {

wxColour BackgroundOf(const wxDC& dc) {
    const wxBrush& brush = dc.GetBackground();
    return brush.IsOk() ? brush.GetColour() : *wxWHITE;
}

}  // namespace

CMemDC2::CMemDC2(wxDC& target, const wxRect* rect, bool copyFirst) : CMemDC(target, rect, BackgroundOf(target)) {
    // Only a memory DC can be read back on every toolkit.
    if (copyFirst && IsBuffered() && target.IsKindOf(wxCLASSINFO(wxMemoryDC)))
        m_copied = (**this).Blit(m_rect.x, m_rect.y, m_rect.width, m_rect.height, &m_target, m_rect.x, m_rect.y);
}
