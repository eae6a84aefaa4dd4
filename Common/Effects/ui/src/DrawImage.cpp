#include "EffectsUI/DrawImage.h"

#include "Effects/RawImage.h"
#include "EffectsUI/ScaledDrawingDC.h"
#include "ImageLib/PixelFormat.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>

namespace {

// The rectangle of a BGR(A) view, `bytes` to a pixel, as RGB rows, turned upside down with `flip`.
void CopyRect(const RawImage& view, int bytes, int sx, int sy, int sw, int sh, bool flip, wxImage& out) {
    out.Create(sw, sh, false);
    unsigned char* data = out.GetData();
    for (int r = 0; r < sh; ++r) {
        const uint8_t* row = view.TopRow(sy + r) + bytes * int64_t(sx);
        unsigned char* dst = data + 3 * int64_t(sw) * (flip ? sh - 1 - r : r);
        for (int c = 0; c < sw; ++c) {
            dst[3 * c] = row[bytes * c + 2];
            dst[3 * c + 1] = row[bytes * c + 1];
            dst[3 * c + 2] = row[bytes * c];
        }
    }
}

// The rectangle as an RGB image, through a 24-bit copy of the whole source when it has another
// format.
bool Extract(const BITMAPINFOHEADER* header, const uint8_t* bits, int sx, int sy, int sw, int sh, bool flip,
             wxImage& out) {
    RawImage view;
    if (!view.Set(header, bits) || sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || int64_t(sx) + sw > view.width ||
        int64_t(sy) + sh > view.height)
        return false;
    const int format = GetPixelFormatOfHeader(header);
    if (format == PF_RGBA32) {
        // The colour of each pixel, as the scaled paths draw it (no conversion takes four bytes).
        CopyRect(view, 4, sx, sy, sw, sh, flip, out);
        return true;
    }
    const BITMAPINFOHEADER* rgbHeader = header;
    uint8_t* rgbBits = const_cast<uint8_t*>(bits);
    if (format != PF_RGB24) {
        BITMAPINFOHEADER* h = nullptr;
        if (!format || !ConvertBitmapBits(format, header, bits, PF_RGB24, &h, &rgbBits))
            return false;
        rgbHeader = h;
    }
    RawImage rgb;
    const bool ok = rgb.Set(rgbHeader, rgbBits);
    if (ok) CopyRect(rgb, 3, sx, sy, sw, sh, flip, out);
    if (rgbHeader != header) {
        std::free(const_cast<BITMAPINFOHEADER*>(rgbHeader));
        std::free(rgbBits);
    }
    return ok;
}

}  // namespace

int IP_DrawImage(wxDC& dc, int x, int y, int width, int height, const BITMAPINFOHEADER* header, const uint8_t* bits,
                 int sourceX, int sourceY, int sourceWidth, int sourceHeight, int flip) {
    if (width <= 0 || height <= 0)
        return 0;
    const bool larger = width >= sourceWidth && height >= sourceHeight;
    const bool smaller = width <= sourceWidth && height <= sourceHeight;
    if (!larger && !smaller)
        return 0;
    if (width == sourceWidth && height == sourceHeight) {
        wxImage image;
        if (!Extract(header, bits, sourceX, sourceY, sourceWidth, sourceHeight, flip != 0, image))
            return 0;
        dc.DrawBitmap(wxBitmap(image, 24), x, y);
        return height;
    }
    // Indexed sources read the colour table that follows the header, completed to 256 entries.
    RGBQUAD palette[256] = {};
    if (header && header->biBitCount <= 8) {
        const int colors = GetHeaderNumColors(header);
        std::memcpy(palette, reinterpret_cast<const uint8_t*>(header) + header->biSize, sizeof(RGBQUAD) * size_t(colors));
    }
    if (larger)
        return DrawCubic(dc, x, y, width, height, header, bits, palette, sourceX, sourceY, sourceWidth, sourceHeight,
                         flip, nullptr);
    return DrawReduced(dc, x, y, width, height, header, bits, palette, sourceX, sourceY, sourceWidth, sourceHeight,
                       flip, 0, 0, 1, 254, nullptr);
}
