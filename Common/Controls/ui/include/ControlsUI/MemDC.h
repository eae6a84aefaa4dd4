// Flicker-free painting: drawing goes to an off-screen bitmap in the target's own logical
// coordinates, filled first with the target's background colour, and is copied to the target
// once. A printer or PostScript target gets the drawing directly. Draw through `*memDC` or
// `memDC->`.
#pragma once

#include <memory>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>

class CMemDC {
public:
    // Without a rectangle, the target's clipping box, or its whole size when it clips nothing.
    explicit CMemDC(wxDC& target, const wxRect* rect = nullptr);
    virtual ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    wxDC& operator*() { return m_memory ? static_cast<wxDC&>(*m_memory) : m_target; }
    wxDC* operator->() { return &**this; }
    // Whether drawing goes off-screen (false for printing).
    bool IsBuffered() const { return m_memory != nullptr; }
    const wxRect& Rect() const { return m_rect; }

protected:
    // `direct`: draw on the target itself, filled first (the toolkit buffers it already).
    CMemDC(wxDC& target, const wxRect* rect, const wxColour& fill, bool direct = false);
    // Copies the off-screen picture to the target now.
    void CopyToTarget();

    wxDC& m_target;
    wxRect m_rect;
    bool m_copyOnClose = true;

private:
    void Begin(const wxColour& fill, bool direct);

    wxBitmap m_bitmap;
    bool m_usesShared = false;
    std::unique_ptr<wxMemoryDC> m_memory;
};

// A memory DC filled with a colour of the caller's, whose copy can be made at any moment with
// `Flush` or left out altogether. After `Flush` the closing copy is left out, so that what the
// caller draws on the target afterwards stays. On a window's paint DC, which the toolkit buffers
// itself, drawing goes straight to the target (filled first) unless the copy may be left out.
class CBufferMemDC : public CMemDC {
public:
    CBufferMemDC(wxDC& target, const wxRect& rect, const wxColour& fill, bool noCopy = false);
    void Flush() {
        CopyToTarget();
        m_copyOnClose = false;
    }
};
