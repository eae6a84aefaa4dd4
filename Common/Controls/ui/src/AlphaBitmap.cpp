/*
 * Draws bitmaps with per-pixel and constant alpha, and converts between wxBitmap, Windows bitmap
 * sections and icons. Both public drawing functions share one routine, which works on a copy of
 * the pixels and leaves the source bitmap unchanged. Two layouts meet here: sections hold blue,
 * green, red and optionally alpha, bottom row first, while wxImage holds red, green, blue, top row
 * first, with alpha in a separate plane. The conversions therefore swap channels and flip rows,
 * and the GDI handles they obtain on the way are temporary.
 */
#include "ControlsUI/AlphaBitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

// The rectangle's pixels in section order (top row first), straight alpha.
std::vector<uint8_t> Pixels(const wxImage& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        // Red and blue trade places: opaque pure red, 255 0 0 in the image, becomes 0 0 255 255
        // here.
        out[i * 4] = rgb[i * 3 + 2];
        out[i * 4 + 1] = rgb[i * 3 + 1];
        out[i * 4 + 2] = rgb[i * 3];
        // An image without an alpha plane counts as fully opaque.
        out[i * 4 + 3] = alpha ? alpha[i] : 255;
    }
    return out;
}

wxImage ImageOf(const std::vector<uint8_t>& bgra, int w, int h) {
    // The inverse of Pixels, also top row first. The image is created without clearing because the
    // loop writes every colour and alpha byte.
    wxImage image(w, h, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
        alpha[i] = bgra[i * 4 + 3];
    }
    return image;
}

// Returns false when there is nothing to draw: an invalid bitmap or a source rectangle entirely
// outside it. Otherwise the result is true, whatever the DC does with the drawing.
bool Draw(wxDC& dc, int srcX, int srcY, int width, int height, int dstX, int dstY, const wxBitmap& bitmap, int mode,
          uint8_t constantAlpha, bool transparentToBlack) {
    if (!bitmap.IsOk())
        return false;
    // If either dimension is zero, both are replaced by the bitmap's full size.
    if (width == 0 || height == 0)
        width = bitmap.GetWidth(), height = bitmap.GetHeight();
    // Clipping keeps GetSubBitmap within the bitmap: asking for 10 columns from x 10 of a 16-wide
    // bitmap leaves 6.
    const wxRect source = wxRect(srcX, srcY, width, height).Intersect(wxRect(bitmap.GetSize()));
    if (source.IsEmpty())
        return false;
    const wxBitmap part = source == wxRect(bitmap.GetSize()) ? bitmap : bitmap.GetSubBitmap(source);
    // With nothing to change in the pixels, the bitmap's own alpha is enough and the conversion is
    // skipped.
    if (mode == Normal && constantAlpha == 255 && !transparentToBlack) {
        dc.DrawBitmap(part, dstX, dstY, true);
        return true;
    }
    std::vector<uint8_t> pixels = Pixels(part.ConvertToImage());
    const size_t count = pixels.size() / 4;
    ApplyAlphaMode(pixels.data(), count, mode, false);
    if (transparentToBlack)
        TransparentToBlack(pixels.data(), count);
    // Scales each pixel's alpha, rounding down: 200 with a constant alpha of 128 gives 25600 / 255
    // = 100. The product is computed as int, so it doesn't overflow a byte.
    if (constantAlpha != 255)
        for (size_t i = 0; i < count; ++i)
            pixels[i * 4 + 3] = uint8_t(pixels[i * 4 + 3] * constantAlpha / 255);
    dc.DrawBitmap(wxBitmap(ImageOf(pixels, source.width, source.height)), dstX, dstY, true);
    return true;
}

}  // namespace

// Takes tightly packed 32-bit rows, bottom row first, and copies them, so the caller keeps its
// buffer. A null pointer or a non-positive size gives an invalid bitmap.
wxBitmap CreateAlphaBitmap(const uint8_t* bgra, int width, int height) {
    if (!bgra || width <= 0 || height <= 0)
        return wxBitmap();
    std::vector<uint8_t> top(size_t(width) * size_t(height) * 4);
    const size_t stride = size_t(width) * 4;
    // With a height of 3, output row 0 comes from input row 2.
    for (int y = 0; y < height; ++y)  // sections are stored bottom-up
        std::copy_n(bgra + size_t(height - 1 - y) * stride, stride, top.begin() + std::ptrdiff_t(size_t(y) * stride));
    return wxBitmap(ImageOf(top, width, height), 32);
}

bool DrawAlphaBitmap(wxDC& dc, int srcX, int srcY, int width, int height, int dstX, int dstY, const wxBitmap& bitmap,
                     int mode, uint8_t constantAlpha) {
    return Draw(dc, srcX, srcY, width, height, dstX, dstY, bitmap, mode, constantAlpha, false);
}

bool BlendAlphaBitmap(wxDC& dc, int srcX, int srcY, int width, int height, int dstX, int dstY, const wxBitmap& bitmap,
                      int mode, bool transparentToBlack) {
    return Draw(dc, srcX, srcY, width, height, dstX, dstY, bitmap, mode, 255, transparentToBlack);
}

wxBitmap AlphaBitmapFromSection(HBITMAP section) {
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a section, so the size check turns away ordinary
    // device bitmaps. A positive height means bottom-up rows, the order CreateAlphaBitmap expects.
    // The caller still owns the section.
    if (!section || GetObject(section, sizeof ds, &ds) != int(sizeof ds) || ds.dsBmih.biBitCount != 32 ||
        ds.dsBmih.biHeight <= 0)
        return wxBitmap();
    return CreateAlphaBitmap(static_cast<const uint8_t*>(ds.dsBm.bmBits), ds.dsBm.bmWidth, ds.dsBm.bmHeight);
}

wxBitmap LoadAlphaIconBitmap(const ResourceModule* module, UINT id, int width, int height) {
    HBITMAP mask = nullptr;
    HBITMAP section = LoadAlphaIconWithMask(module, id, width, height, &mask);
    // The alpha channel already carries the transparency, so the mask is not needed here.
    if (mask) DeleteObject(mask);
    if (!section) return wxBitmap();
    wxBitmap bitmap = AlphaBitmapFromSection(section);
    // The pixels were copied into the wxBitmap, so the section can go.
    DeleteObject(section);
    // A picture of another size than requested is reported as a failure, not scaled.
    if (bitmap.IsOk() && (bitmap.GetWidth() != width || bitmap.GetHeight() != height)) return wxBitmap();
    return bitmap;
}

// Flattens the alpha picture onto a background colour and pairs the result with the resource's
// mask, giving an icon without an alpha channel. The caller receives the icon handle and must
// destroy it.
HICON CreateIconFromAlphaResource(const ResourceModule* module, UINT id, int width, int height,
                                  const wxColour& background) {
    HBITMAP mask = nullptr;
    HBITMAP colour = LoadAlphaIconWithMask(module, id, width, height, &mask);
    if (!colour)
        return nullptr;
    wxBitmap canvas(width, height, 24);
    {
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        // Zero width and height mean the whole picture. The scope around this call releases the
        // canvas before it is converted to an image.
        BlendAlphaBitmap(dc, 0, 0, 0, 0, 0, 0, AlphaBitmapFromSection(colour), Normal, true);
    }
    DeleteObject(colour);
    // The blended picture as a bottom-up 24-bit section.
    const wxImage image = canvas.ConvertToImage();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(&info, &bits);
    HICON icon = nullptr;
    if (section) {
        // Section rows are padded to four bytes: 17 pixels take 51 bytes and are stored in 52.
        const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
        for (int y = 0; y < height; ++y) {
            auto* row = static_cast<uint8_t*>(bits) + size_t(height - 1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                row[x * 3] = image.GetBlue(x, y);
                row[x * 3 + 1] = image.GetGreen(x, y);
                row[x * 3 + 2] = image.GetRed(x, y);
            }
        }
        const ICONINFO iconInfo{TRUE, 0, 0, mask, section};
        // CreateIconIndirect copies both bitmaps, so they are deleted below whether or not it
        // succeeds.
        icon = CreateIconIndirect(&iconInfo);
    }
    DeleteObject(section);
    DeleteObject(mask);
    return icon;
}

HICON CreateIconFromBitmap(const wxBitmap& bitmap) {
    if (!bitmap.IsOk())
        return nullptr;
    wxImage image = bitmap.ConvertToImage();
    // InitAlpha turns an image's mask into alpha, or makes the image opaque if it has none, so
    // GetAlpha can be called for each pixel below.
    if (!image.HasAlpha())
        image.InitAlpha();
    const int width = image.GetWidth(), height = image.GetHeight();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* colourBits = nullptr;
    HBITMAP colour = CreateDIBSection(&info, &colourBits);
    info.bmiHeader.biBitCount = 1;
    void* maskBits = nullptr;
    HBITMAP mask = CreateDIBSection(&info, &maskBits);
    HICON icon = nullptr;
    if (colour && mask) {
        // One-bit rows are padded to 32 bits: width 32 takes 4 bytes, width 33 takes 8. The 32-bit
        // colour rows need no padding.
        const size_t maskStride = (size_t(width) + 31) / 32 * 4;
        for (int y = 0; y < height; ++y) {  // bottom-up rows
            auto* row = static_cast<uint8_t*>(colourBits) + size_t(height - 1 - y) * size_t(width) * 4;
            auto* maskRow = static_cast<uint8_t*>(maskBits) + size_t(height - 1 - y) * maskStride;
            for (int x = 0; x < width; ++x) {
                row[x * 4] = image.GetBlue(x, y);
                row[x * 4 + 1] = image.GetGreen(x, y);
                row[x * 4 + 2] = image.GetRed(x, y);
                row[x * 4 + 3] = image.GetAlpha(x, y);
                // Only fully transparent pixels are masked; partial alpha stays in the colour
                // section. The leftmost pixel is the highest bit, so x 10 sets 0x20 in byte 1.
                if (image.GetAlpha(x, y) == 0)
                    maskRow[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
        const ICONINFO iconInfo{TRUE, 0, 0, mask, colour};
        icon = CreateIconIndirect(&iconInfo);
    }
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

wxBitmap BitmapFromIcon(HICON icon) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return wxBitmap();
    DIBSECTION colour, mask;
    wxBitmap result;
    // Only icons whose colour and mask are both sections of these depths are read; others give an
    // invalid bitmap.
    if (GetObject(info.hbmColor, sizeof colour, &colour) == int(sizeof colour) &&
        GetObject(info.hbmMask, sizeof mask, &mask) == int(sizeof mask) &&
        (colour.dsBmih.biBitCount == 24 || colour.dsBmih.biBitCount == 32) && mask.dsBmih.biBitCount == 1 &&
        colour.dsBmih.biHeight > 0) {
        const int w = colour.dsBm.bmWidth, h = colour.dsBm.bmHeight, bytes = colour.dsBmih.biBitCount / 8;
        std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
        for (int row = 0; row < h; ++row) {  // memory order: bottom-up, as CreateAlphaBitmap takes
            const auto* c = static_cast<const uint8_t*>(colour.dsBm.bmBits) + size_t(row) * colour.dsBm.bmWidthBytes;
            const auto* m = static_cast<const uint8_t*>(mask.dsBm.bmBits) + size_t(row) * mask.dsBm.bmWidthBytes;
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &bgra[(size_t(row) * size_t(w) + size_t(x)) * 4];
                std::memcpy(p, c + x * bytes, 3);
                const bool transparent = (m[x / 8] & (0x80 >> (x % 8))) != 0;
                // The mask wins and makes a pixel transparent. An unmasked pixel keeps its alpha
                // if that is nonzero; alpha 0 and 24-bit pixels become opaque, so icons with an
                // unused alpha channel still show.
                p[3] = transparent ? 0 : bytes == 4 && c[x * 4 + 3] ? c[x * 4 + 3] : 255;
            }
        }
        result = CreateAlphaBitmap(bgra.data(), w, h);
    }
    // GetIconInfo hands out new bitmaps that the caller must delete; the icon itself is untouched.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return result;
}
