#include "ControlsUI/MemDC.h"

#include <wx/dcclient.h>
#include <wx/dcprint.h>
#include <wx/dcps.h>

#include <algorithm>

namespace {

bool IsPrinting(const wxDC& dc) {
    return dc.IsKindOf(wxCLASSINFO(wxPrinterDC)) || dc.IsKindOf(wxCLASSINFO(wxPostScriptDC));
}

wxRect TargetRect(wxDC& target, const wxRect* rect) {
    if (rect)
        return *rect;
    wxRect box;
    target.GetClippingBox(box);
    if (box.IsEmpty()) {
        const wxSize size = target.GetSize();
        box = wxRect(target.DeviceToLogicalX(0), target.DeviceToLogicalY(0), target.DeviceToLogicalXRel(size.x),
                     target.DeviceToLogicalYRel(size.y));
    }
    return box;
}

// One off-screen bitmap is kept for the next paint, as allocating one per paint costs more than
// the drawing; a memory DC made while another is alive gets its own.
struct SharedBuffer {
    wxBitmap bitmap;
    bool inUse = false;
};
SharedBuffer& Shared() {
    static SharedBuffer buffer;
    return buffer;
}

wxColour BackgroundOf(const wxDC& dc) {
    const wxBrush& brush = dc.GetBackground();
    return brush.IsOk() ? brush.GetColour() : dc.GetTextBackground().IsOk() ? dc.GetTextBackground() : *wxWHITE;
}

}  // namespace

CMemDC::CMemDC(wxDC& target, const wxRect* rect) : m_target(target), m_rect(TargetRect(target, rect)) {
    Begin(BackgroundOf(target), false);
}

CMemDC::CMemDC(wxDC& target, const wxRect* rect, const wxColour& fill, bool direct)
    : m_target(target), m_rect(TargetRect(target, rect)) {
    Begin(fill, direct);
}

void CMemDC::Begin(const wxColour& fill, bool direct) {
    if (!direct && !IsPrinting(m_target)) {
        const int width = std::max(1, m_target.LogicalToDeviceXRel(m_rect.width));
        const int height = std::max(1, m_target.LogicalToDeviceYRel(m_rect.height));
        SharedBuffer& shared = Shared();
        // The memory DC takes the shared bitmap itself: selecting a second reference to it would
        // make the DC unshare it, a fresh copy of the whole bitmap for every paint.
        wxBitmap* bitmap = &m_bitmap;
        if (!shared.inUse) {
            if (!shared.bitmap.IsOk() || shared.bitmap.GetWidth() < width || shared.bitmap.GetHeight() < height)
                shared.bitmap.Create(std::max(width, shared.bitmap.IsOk() ? shared.bitmap.GetWidth() : 0),
                                     std::max(height, shared.bitmap.IsOk() ? shared.bitmap.GetHeight() : 0), 24);
            shared.inUse = m_usesShared = true;
            bitmap = &shared.bitmap;
        } else {
            m_bitmap.Create(width, height, 24);
        }
        m_memory = std::make_unique<wxMemoryDC>(*bitmap);
        // The same logical coordinates as the target: its scale, and the rectangle's corner at 0.
        double sx = 1, sy = 1;
        m_target.GetUserScale(&sx, &sy);
        m_memory->SetUserScale(sx, sy);
        m_memory->SetLogicalOrigin(m_rect.x, m_rect.y);
        m_memory->SetFont(m_target.GetFont());
    }
    // A bitmap of the rectangle's size is ours alone: clearing it all is the quickest fill. The
    // shared one keeps the largest size asked so far, and clearing all of it for every small
    // control's paint was most of that paint's time: only the rectangle is filled then.
    if (m_memory && m_memory->GetSize() == wxSize(m_memory->LogicalToDeviceXRel(m_rect.width),
                                                   m_memory->LogicalToDeviceYRel(m_rect.height))) {
        m_memory->SetBackground(wxBrush(fill));
        m_memory->Clear();
        return;
    }
    wxDC& dc = **this;
    dc.SetBrush(wxBrush(fill));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(m_rect);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void CMemDC::CopyToTarget() {
    if (m_memory)
        m_target.Blit(m_rect.x, m_rect.y, m_rect.width, m_rect.height, m_memory.get(), m_rect.x, m_rect.y);
}

CMemDC::~CMemDC() {
    if (m_copyOnClose)
        CopyToTarget();
    if (m_memory)
        m_memory->SelectObject(wxNullBitmap);
    if (m_usesShared)
        Shared().inUse = false;
}

// A window's paint DC already draws into the toolkit's off-screen buffer, shown once the paint
// ends: a second buffer would only add a fill and a copy of the whole rectangle. A buffer whose copy
// may be left out still needs its own bitmap.
static bool ToolkitBuffers(const wxDC& target, bool noCopy) {
    const wxWindow* window = target.GetWindow();
    return !noCopy && window && window->IsDoubleBuffered() && target.IsKindOf(wxCLASSINFO(wxPaintDC));
}

CBufferMemDC::CBufferMemDC(wxDC& target, const wxRect& rect, const wxColour& fill, bool noCopy)
    : CMemDC(target, &rect, fill, ToolkitBuffers(target, noCopy)) {
    m_copyOnClose = !noCopy;
}
