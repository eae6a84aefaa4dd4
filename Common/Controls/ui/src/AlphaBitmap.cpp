#include "ControlsUI/AlphaBitmap.h"

#include <algorithm>
#include <vector>
#include <wx/image.h>

namespace {

// The rectangle's pixels in section order (top row first), straight alpha.
std::vector<uint8_t> Pixels(const wxImage& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        out[i * 4] = rgb[i * 3 + 2];
        out[i * 4 + 1] = rgb[i * 3 + 1];
        out[i * 4 + 2] = rgb[i * 3];
        out[i * 4 + 3] = alpha ? alpha[i] : 255;
    }
    return out;
}

wxImage ImageOf(const std::vector<uint8_t>& bgra, int w, int h) {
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

bool Draw(wxDC& dc, int srcX, int srcY, int width, int height, int dstX, int dstY, const wxBitmap& bitmap, int mode,
          uint8_t constantAlpha, bool transparentToBlack) {
    if (!bitmap.IsOk())
        return false;
    if (width == 0 || height == 0)
        width = bitmap.GetWidth(), height = bitmap.GetHeight();
    const wxRect source = wxRect(srcX, srcY, width, height).Intersect(wxRect(bitmap.GetSize()));
    if (source.IsEmpty())
        return false;
    const wxBitmap part = source == wxRect(bitmap.GetSize()) ? bitmap : bitmap.GetSubBitmap(source);
    if (mode == Normal && constantAlpha == 255 && !transparentToBlack) {
        dc.DrawBitmap(part, dstX, dstY, true);
        return true;
    }
    std::vector<uint8_t> pixels = Pixels(part.ConvertToImage());
    const size_t count = pixels.size() / 4;
    ApplyAlphaMode(pixels.data(), count, mode, false);
    if (transparentToBlack)
        TransparentToBlack(pixels.data(), count);
    if (constantAlpha != 255)
        for (size_t i = 0; i < count; ++i)
            pixels[i * 4 + 3] = uint8_t(pixels[i * 4 + 3] * constantAlpha / 255);
    dc.DrawBitmap(wxBitmap(ImageOf(pixels, source.width, source.height)), dstX, dstY, true);
    return true;
}

}  // namespace

wxBitmap CreateAlphaBitmap(const uint8_t* bgra, int width, int height) {
    if (!bgra || width <= 0 || height <= 0)
        return wxBitmap();
    std::vector<uint8_t> top(size_t(width) * size_t(height) * 4);
    const size_t stride = size_t(width) * 4;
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
