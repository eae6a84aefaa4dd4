/*
 * Backs a wxGCDC with a 32-bit cairo surface and copies the drawing into a DIB of 24 or 8 bits.
 * Make builds the DIB, surface and DC together, and the members stay unset if a step fails.
 * Drawing lands on the surface alone; GetImage is the step that brings the DIB up to date, so it
 * has to be called after the last drawing.
 */
#include "EditUI/DIBContext.h"

#include "ImageLib/DIBManager.h"

#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

CDIBContext::CDIBContext(int width, int height, BOOL grey) { Make(width, height, grey); }

CDIBContext::CDIBContext(const CDIBPtr& start) {
    // Other depths leave the context empty: the loop below reads only one or three bytes per
    // pixel.
    if (start.IsNull() || (start->GetBitCount() != 24 && start->GetBitCount() != 8)) return;
    const bool grey = start->GetBitCount() == 8;
    Make(start->GetWidth(), start->GetHeight(), grey);
    if (!m_surface) return;
    uint8_t* data = cairo_image_surface_get_data(m_surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(m_surface));
    for (int y = 0; y < start->GetHeight(); ++y) {
        const uint8_t* in = start->GetScanLine(start->MemoryRowOf(y));
        auto* out = reinterpret_cast<uint32_t*>(data + stride * size_t(y));
        for (int x = 0; x < start->GetWidth(); ++x)
            out[x] = grey ? 0xFF000000u | uint32_t(in[x]) * 0x010101u
                          : 0xFF000000u | uint32_t(in[3 * x]) | uint32_t(in[3 * x + 1]) << 8 | uint32_t(in[3 * x + 2]) << 16;
    }
    // The pixels were written behind cairo's back, so it must be told before it draws on them
    // again.
    cairo_surface_mark_dirty(m_surface);
}

// The members are assigned last, so an early return leaves nothing half built, and the failure
// paths free the surface themselves.
void CDIBContext::Make(int width, int height, BOOL grey) {
    if (width <= 0 || height <= 0) return;
    CDIBPtr image = grey ? GetDIBManager()->CreateGrayDIB(width, height) : GetDIBManager()->CreateDIB(width, height, 24);
    if (image.IsNull()) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    wxGraphicsContext* context = renderer ? renderer->CreateContextFromNativeContext(cr) : nullptr;
    cairo_destroy(cr);  // the graphics context holds its own reference
    if (!context) {
        cairo_surface_destroy(surface);
        return;
    }
    m_dc = std::make_unique<wxGCDC>(context);
    m_surface = surface;
    m_image = std::move(image);
}

CDIBContext::~CDIBContext() {
    // The DC goes first, since its graphics context still refers to the surface.
    m_dc.reset();
    if (m_surface) cairo_surface_destroy(m_surface);
    m_image.Release();
}

CDIBPtr CDIBContext::GetImage() {
    if (m_image.IsNull() || !m_surface) return m_image;
    // Drawing may still be queued in the graphics context, then in cairo; both are flushed before
    // the bytes are read.
    if (auto* dc = static_cast<wxGCDC*>(m_dc.get()); dc && dc->GetGraphicsContext()) dc->GetGraphicsContext()->Flush();
    cairo_surface_flush(m_surface);
    const uint8_t* data = cairo_image_surface_get_data(m_surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(m_surface));
    const bool grey = m_image->GetBitCount() == 8;
    // The size is read once: the image's accessors are out of line and the loop runs per pixel.
    const int width = m_image->GetWidth(), height = m_image->GetHeight();
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(data + stride * size_t(y));
        uint8_t* out = m_image->GetScanLine(m_image->MemoryRowOf(y));
        for (int x = 0; x < width; ++x) {
            // A pixel is 0xFFRRGGBB. In grey, 10, 20 and 31 sum to 61, and (61 + 1) / 3 gives 20.
            const uint32_t p = in[x];
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            // The grey entry nearest to a colour is its mean, rounded.
            if (grey) out[x] = uint8_t((r + g + b + 1) / 3);
            else out[3 * x] = uint8_t(b), out[3 * x + 1] = uint8_t(g), out[3 * x + 2] = uint8_t(r);
        }
    }
    return m_image;
}
