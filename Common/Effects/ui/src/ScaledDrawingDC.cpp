/*
 * Scales a rectangle of a DIB to a requested size and paints the resulting rows on a wxDC. Each
 * drawing routine has two forms: the one taking an HBITMAP reads the section through SectionSource
 * and forwards to the one taking raw pointers. That one packs its arguments into a DrawSource,
 * lets the scaler of the same name fill a ScaledRows and hands it to PutScaledRows. A failure at
 * either step ends in 0 with nothing painted; otherwise the result is the number of rows painted.
 */
#include "EffectsUI/ScaledDrawingDC.h"

#include "ImageLib/RowThreads.h"

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#ifdef __WXGTK3__
#include <cairo.h>
#endif

namespace {

// Stores the pointers as they are, so the header, bits and palette must stay valid until the
// scaler has finished with the DrawSource.
DrawSource Source(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* palette, int left, int top,
                  int width, int height, int flip) {
    DrawSource s;
    s.header = header, s.bits = bits, s.palette = palette;
    s.left = left, s.top = top, s.width = width, s.height = height, s.flip = flip;
    return s;
}

// The header, bits and 256-entry table of a DIB section; false for anything that is not a
// section with pixels.
struct SectionSource {
    DIBSECTION section{};
    RGBQUAD palette[256]{};

    bool Read(HBITMAP bitmap) {
        // GetObject returns the number of bytes it stored. A DIB section fills the whole
        // DIBSECTION, while a device-dependent bitmap yields only the smaller BITMAP and is
        // refused here.
        if (GetObject(bitmap, sizeof section, &section) != static_cast<int>(sizeof section))
            return false;
        if (section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight <= 0 || !section.dsBm.bmBits)
            return false;
        // Up to 8 bits a pixel is an index and needs the table; deeper pixels carry their own
        // colour. A shorter table, say of 2 colours, leaves the remaining entries at the zeros
        // they were initialised with.
        if (section.dsBmih.biBitCount <= 8)
            GetDIBColorTable(bitmap, 0, 256, palette);
        return true;
    }
    // Points into this object, while Bits points into the bitmap's own memory, so both the
    // SectionSource and the bitmap must outlive the drawing.
    const BITMAPINFOHEADER* Header() const { return &section.dsBmih; }
    const uint8_t* Bits() const { return static_cast<const uint8_t*>(section.dsBm.bmBits); }
};

}  // namespace

// Paints the rows unscaled with their top left corner at (x, y) and returns their count, or 0 for
// an empty picture. Each pixel in rows is three bytes: blue, green, red.
int PutScaledRows(wxDC& dc, int x, int y, const ScaledRows& rows) {
    if (rows.width <= 0 || rows.rows <= 0)
        return 0;
#ifdef __WXGTK3__
    // A GTK 3 context is a Cairo context: the rows go into a surface of its own pixel layout in
    // one pass, where a bitmap would cost a conversion to an image, a pixbuf and then a surface.
    if (auto* cr = static_cast<cairo_t*>(dc.GetHandle())) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, rows.width, rows.rows);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            uint8_t* data = cairo_image_surface_get_data(surface);
            const size_t stride = size_t(cairo_image_surface_get_stride(surface));
            // Cairo requires a flush before its pixels are written directly, and the mark_dirty
            // below once they have been.
            cairo_surface_flush(surface);
            // The flag turns true from 65536 pixels, so for 256 x 256 but not for 255 x 256; the
            // product is taken in 64 bits so it cannot overflow an int. Each call writes only its
            // own row of the surface, so the rows do not depend on their order.
            ForEachRow(rows.rows, int64_t(rows.width) * rows.rows >= 65536, [&](int j, bool) {
                const uint8_t* p = rows.Row(j);
                // The stride is Cairo's own and may exceed width * 4, so each row's start is
                // computed from it.
                uint32_t* d = reinterpret_cast<uint32_t*>(data + stride * size_t(j));
                // RGB24 keeps a pixel in a native 32-bit word with red in bits 16 to 23 and the
                // top byte unused: the bytes 0, 0, 255 (red) become 0x00FF0000.
                for (int i = 0; i < rows.width; ++i, p += 3)
                    d[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                return true;
            });
            cairo_surface_mark_dirty(surface);
            // The save and restore keep the source set here from leaking into whatever is drawn on
            // the context next.
            cairo_save(cr);
            // The offset puts the surface's first pixel at (x, y); without it the pattern would
            // start at the context's origin.
            cairo_set_source_surface(cr, surface, x, y);
            cairo_rectangle(cr, x, y, rows.width, rows.rows);
            cairo_fill(cr);
            cairo_restore(cr);
            cairo_surface_destroy(surface);
            return rows.rows;
        }
        // On failure Cairo returns an error surface, not null; it is released and the slower
        // bitmap path below takes over.
        cairo_surface_destroy(surface);
    }
#endif
    // The pixels are left uninitialised because the loop writes every one of them.
    wxImage image(rows.width, rows.rows, false);
    unsigned char* data = image.GetData();
    for (int j = 0; j < rows.rows; ++j) {
        const uint8_t* p = rows.Row(j);
        // wxImage wants red first and has no padding between rows, so data simply runs on from one
        // row to the next.
        for (int i = 0; i < rows.width; ++i, p += 3, data += 3)
            data[0] = p[2], data[1] = p[1], data[2] = p[0];
    }
    dc.DrawBitmap(wxBitmap(image, 24), x, y);
    return rows.rows;
}

int DrawReduced(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header, const uint8_t* bits,
                const RGBQUAD* palette, int left, int top, int sourceWidth, int sourceHeight, int flip, int low,
                int high, int lowThreshold, int highThreshold, const GammaTable* gamma, ScaledRows* kept, int keep) {
    ScaledRows out;
    if (!DrawReduced(out, Source(header, bits, palette, left, top, sourceWidth, sourceHeight, flip), width, rows,
                     ExposureWarning{low, high, lowThreshold, highThreshold}, gamma))
        return 0;
    const int drawn = PutScaledRows(dc, x, y, out);
    // Moved out only after painting, which still reads the rows. When scaling fails, kept is left
    // as it was.
    if (keep && kept)
        *kept = std::move(out);
    return drawn;
}

int DrawReplicated(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header, const uint8_t* bits,
                   const RGBQUAD* palette, int left, int top, int sourceWidth, int sourceHeight, int flip, int low,
                   int high, int lowThreshold, int highThreshold, const GammaTable* gamma) {
    ScaledRows out;
    if (!DrawReplicated(out, Source(header, bits, palette, left, top, sourceWidth, sourceHeight, flip), width, rows,
                        ExposureWarning{low, high, lowThreshold, highThreshold}, gamma))
        return 0;
    return PutScaledRows(dc, x, y, out);
}

int DrawLinear(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header, const uint8_t* bits,
               const RGBQUAD* palette, int left, int top, int sourceWidth, int sourceHeight, int flip,
               const GammaTable* gamma) {
    ScaledRows out;
    if (!DrawLinear(out, Source(header, bits, palette, left, top, sourceWidth, sourceHeight, flip), width, rows, gamma))
        return 0;
    return PutScaledRows(dc, x, y, out);
}

int DrawCubic(wxDC& dc, int x, int y, int width, int rows, const BITMAPINFOHEADER* header, const uint8_t* bits,
              const RGBQUAD* palette, int left, int top, int sourceWidth, int sourceHeight, int flip,
              const GammaTable* gamma) {
    ScaledRows out;
    if (!DrawCubic(out, Source(header, bits, palette, left, top, sourceWidth, sourceHeight, flip), width, rows, gamma))
        return 0;
    return PutScaledRows(dc, x, y, out);
}

int DrawReduced(wxDC& dc, int x, int y, int width, int rows, HBITMAP section, int left, int top, int sourceWidth,
                int sourceHeight, int flip, int low, int high, int lowThreshold, int highThreshold,
                const GammaTable* gamma, ScaledRows* kept, int keep) {
    // Must live until the drawing returns, since the header and palette passed on are its members.
    SectionSource s;
    // The header argument selects the raw-pointer overload above, so this is no recursion.
    return s.Read(section) ? DrawReduced(dc, x, y, width, rows, s.Header(), s.Bits(), s.palette, left, top,
                                         sourceWidth, sourceHeight, flip, low, high, lowThreshold, highThreshold,
                                         gamma, kept, keep)
                           : 0;
}

int DrawReplicated(wxDC& dc, int x, int y, int width, int rows, HBITMAP section, int left, int top,
                   int sourceWidth, int sourceHeight, int flip, int low, int high, int lowThreshold,
                   int highThreshold, const GammaTable* gamma) {
    SectionSource s;
    return s.Read(section) ? DrawReplicated(dc, x, y, width, rows, s.Header(), s.Bits(), s.palette, left, top,
                                            sourceWidth, sourceHeight, flip, low, high, lowThreshold,
                                            highThreshold, gamma)
                           : 0;
}

int DrawLinear(wxDC& dc, int x, int y, int width, int rows, HBITMAP section, int left, int top, int sourceWidth,
               int sourceHeight, int flip, const GammaTable* gamma) {
    SectionSource s;
    return s.Read(section) ? DrawLinear(dc, x, y, width, rows, s.Header(), s.Bits(), s.palette, left, top,
                                        sourceWidth, sourceHeight, flip, gamma)
                           : 0;
}

int DrawCubic(wxDC& dc, int x, int y, int width, int rows, HBITMAP section, int left, int top, int sourceWidth,
              int sourceHeight, int flip, const GammaTable* gamma) {
    SectionSource s;
    return s.Read(section) ? DrawCubic(dc, x, y, width, rows, s.Header(), s.Bits(), s.palette, left, top,
                                       sourceWidth, sourceHeight, flip, gamma)
                           : 0;
}
