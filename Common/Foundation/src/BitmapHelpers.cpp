#include "Foundation/BitmapHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Entries of the colour table, not cut to 16 bits.
DWORD ColorTableEntries(const void* header) {
    if (!header)
        return 0;
    DWORD size;
    std::memcpy(&size, header, 4);
    WORD bits;
    DWORD used = 0;
    if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof core);
        bits = core.bcBitCount;
    } else {
        BITMAPINFOHEADER info;
        std::memcpy(&info, header, sizeof info);
        bits = info.biBitCount;
        used = info.biClrUsed;
    }
    if (used)
        return used;
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

bool IsCoreHeader(const void* header) {
    DWORD size;
    std::memcpy(&size, header, 4);
    return size == sizeof(BITMAPCOREHEADER);
}

}  // namespace

WORD DIBNumColors(const void* header) { return WORD(ColorTableEntries(header)); }

DWORD DibColorTableSize(const void* header) {
    if (!header)
        return 0;
    // A count from a broken file saturates instead of wrapping to a small size.
    const uint64_t bytes = uint64_t(ColorTableEntries(header)) * (IsCoreHeader(header) ? 3 : 4);
    return DWORD(std::min<uint64_t>(bytes, UINT32_MAX));
}

WORD DIBPaletteSize(const void* header) {
    if (!header)
        return 0;
    DWORD size;
    std::memcpy(&size, header, 4);
    return WORD(DIBNumColors(header) * (size == sizeof(BITMAPCOREHEADER) ? 3 : 4));
}

namespace {

// The pixels of a 32-bit section, or null.
uint32_t* Pixels32(HBITMAP bitmap, size_t* count) {
    DIBSECTION ds;
    if (GetObject(bitmap, sizeof ds, &ds) != int(sizeof ds) || ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits)
        return nullptr;
    *count = size_t(ds.dsBm.bmWidth) * size_t(ds.dsBm.bmHeight);
    return static_cast<uint32_t*>(ds.dsBm.bmBits);
}

}  // namespace

BOOL PremultiplyAlpha(HBITMAP bitmap, BOOL colourKey) {
    size_t n = 0;
    uint32_t* px = Pixels32(bitmap, &n);
    if (!px)
        return FALSE;
    const uint32_t key = n ? (px[0] & 0x00FFFFFF) : 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = reinterpret_cast<uint8_t*>(px + i);
        if (colourKey)
            p[3] = 255;
        const unsigned a = p[3];
        // The key is compared with the colour as it was before premultiplying.
        const bool transparent = colourKey && (px[i] & 0x00FFFFFF) == key;
        p[0] = uint8_t(p[0] * a / 255);
        p[1] = uint8_t(p[1] * a / 255);
        p[2] = uint8_t(p[2] * a / 255);
        if (transparent)
            p[3] = 0;
    }
    return TRUE;
}

BOOL HasAlpha(HBITMAP bitmap) {
    size_t n = 0;
    const uint32_t* px = Pixels32(bitmap, &n);
    if (!px)
        return FALSE;
    for (size_t i = 0; i < n; ++i)
        if (px[i] & 0xFF000000u)
            return TRUE;
    return FALSE;
}

BOOL SetAlpha(HBITMAP bitmap, BYTE alpha) {
    size_t n = 0;
    uint32_t* px = Pixels32(bitmap, &n);
    if (!px || n == 0)
        return FALSE;
    for (size_t i = 0; i < n; ++i)
        reinterpret_cast<uint8_t*>(px + i)[3] = alpha;
    return TRUE;
}

COLORREF LightenColor(COLORREF colour, double factor) {
    if (!(factor > 0.0 && factor <= 1.0))
        return colour;
    auto lighten = [&](BYTE c) {
        const double v = std::floor(c + factor * (255 - c) + 0.5);
        return BYTE(v > 255 ? 255 : v);
    };
    return RGB(lighten(GetRValue(colour)), lighten(GetGValue(colour)), lighten(GetBValue(colour)));
}

COLORREF BlendColors(COLORREF first, COLORREF second, double weight) {
    auto blend = [&](BYTE a, BYTE b) {
        const int v = int(weight * a + (1.0 - weight) * b);
        return BYTE(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return RGB(blend(GetRValue(first), GetRValue(second)), blend(GetGValue(first), GetGValue(second)),
               blend(GetBValue(first), GetBValue(second)));
}

void NormalizeRect(RECT* out, int x1, int y1, int x2, int y2) {
    if (!out)
        return;
    out->left = std::min(x1, x2);
    out->right = std::max(x1, x2);
    out->top = std::min(y1, y2);
    out->bottom = std::max(y1, y2);
}

void ClipRect(RECT* out, int x1, int y1, int x2, int y2, int left, int top, int right, int bottom) {
    if (!out)
        return;
    RECT r;
    NormalizeRect(&r, x1, y1, x2, y2);
    out->left = std::max(r.left, LONG(left));
    out->top = std::max(r.top, LONG(top));
    out->right = std::min(r.right, LONG(right));
    out->bottom = std::min(r.bottom, LONG(bottom));
}

HBITMAP CopyBitmapRect(HBITMAP bitmap, int x, int y, int width, int height) {
    DIBSECTION ds;
    const int got = GetObject(bitmap, sizeof ds, &ds);
    if (got == 0 || width <= 0 || height <= 0)
        return nullptr;
    const bool section = got == int(sizeof ds);
    const BITMAP& bm = ds.dsBm;  // a BITMAP leads both records
    const int bpp = bm.bmBitsPixel;
    if (bpp % 8 != 0)
        return nullptr;  // byte-aligned pixels only
    HBITMAP copy;
    if (section) {
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
        auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
        bi->bmiHeader = ds.dsBmih;
        bi->bmiHeader.biWidth = width;
        bi->bmiHeader.biHeight = ds.dsBmih.biHeight < 0 ? -height : height;
        GetDIBColorTable(bitmap, 0, 256, bi->bmiColors);
        copy = CreateDIBSection(bi, nullptr);
    } else {
        copy = CreateBitmap(width, height, 1, UINT(bpp), nullptr);
    }
    if (!copy)
        return nullptr;
    const size_t bytes = size_t(bpp / 8);
    const size_t srcStride = size_t(bm.bmWidthBytes);
    const size_t dstStride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
    std::vector<uint8_t> src(srcStride * size_t(bm.bmHeight)), dst(dstStride * size_t(height), 0);
    GetBitmapBits(bitmap, LONG(src.size()), src.data());
    // Rows are counted from the top of the picture.
    const bool bottomUp = section ? ds.dsBmih.biHeight > 0 : false;
    for (int row = 0; row < height; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= bm.bmHeight)
            continue;
        const size_t srow = size_t(bottomUp ? bm.bmHeight - 1 - sy : sy);
        const size_t drow = size_t(bottomUp ? height - 1 - row : row);
        for (int col = 0; col < width; ++col) {
            const int sx = x + col;
            if (sx < 0 || sx >= bm.bmWidth)
                continue;
            std::memcpy(&dst[drow * dstStride + size_t(col) * bytes], &src[srow * srcStride + size_t(sx) * bytes], bytes);
        }
    }
    SetBitmapBits(copy, DWORD(dst.size()), dst.data());
    return copy;
}

std::vector<uint8_t> BitmapToDIB(HBITMAP bitmap, const PALETTEENTRY* palette, int paletteCount) {
    std::vector<uint8_t> dib;
    DIBSECTION ds;
    const int got = GetObject(bitmap, sizeof ds, &ds);
    if (got == 0)
        return dib;
    const BITMAP& bm = ds.dsBm;
    const int sourceBits = bm.bmBitsPixel;
    const int bits = sourceBits == 15 || sourceBits == 16 ? 24 : sourceBits;
    BITMAPINFOHEADER h;
    h.biSize = sizeof h;
    h.biWidth = bm.bmWidth;
    h.biHeight = got == int(sizeof ds) ? ds.dsBmih.biHeight : bm.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    const int colors = bits <= 8 ? 1 << bits : 0;
    const size_t stride = (size_t(bm.bmWidth) * size_t(bits) + 31) / 32 * 4;
    const size_t imageSize = stride * size_t(bm.bmHeight);
    h.biSizeImage = DWORD(imageSize);
    h.biClrUsed = DWORD(colors);
    const size_t tableBytes = size_t(colors) * sizeof(RGBQUAD);
    dib.assign(sizeof h + tableBytes + imageSize, 0);
    std::memcpy(dib.data(), &h, sizeof h);
    auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof h);
    if (colors) {
        if (palette && paletteCount > 0) {
            for (int i = 0; i < colors && i < paletteCount; ++i)
                table[i] = {palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
        } else {
            GetDIBColorTable(bitmap, 0, UINT(colors), table);
        }
    }
    const size_t sourceStride = size_t(bm.bmWidthBytes);
    std::vector<uint8_t> source(sourceStride * size_t(bm.bmHeight));
    if (GetBitmapBits(bitmap, LONG(source.size()), source.data()) != LONG(source.size())) {
        dib.clear();
        return dib;
    }
    uint8_t* out = dib.data() + sizeof h + tableBytes;
    for (int y = 0; y < bm.bmHeight; ++y) {
        const uint8_t* in = source.data() + size_t(y) * sourceStride;
        uint8_t* row = out + size_t(y) * stride;
        if (bits == sourceBits) {
            std::memcpy(row, in, std::min(stride, sourceStride));
            continue;
        }
        for (int x = 0; x < bm.bmWidth; ++x) {  // 5-5-5 widened, low bits 0
            const unsigned p = in[2 * x] | in[2 * x + 1] << 8;
            row[3 * x] = uint8_t(p << 3);
            row[3 * x + 1] = uint8_t((p >> 2) & 0xF8);
            row[3 * x + 2] = uint8_t((p >> 7) & 0xF8);
        }
    }
    return dib;
}

COLORREF TintLabelColor(int style, COLORREF back, COLORREF label, COLORREF schemeLabel, COLORREF labelBase) {
    if (style == 0 || label == 0) return back;
    if (style == 1) return schemeLabel;
    const double r = GetRValue(label) / 255.0, g = GetGValue(label) / 255.0, b = GetBValue(label) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double hue = 0;
    if (mx > mn) {
        const double d = mx - mn;
        if (mx == r) hue = std::fmod((g - b) / d, 6.0);
        else if (mx == g) hue = (b - r) / d + 2;
        else hue = (r - g) / d + 4;
        hue *= 60;
        if (hue < 0) hue += 360;
    }
    const double value = std::max({GetRValue(labelBase), GetGValue(labelBase), GetBValue(labelBase)}) / 255.0;
    const double saturation = std::clamp(1.2 - value, 0.0, 1.0);
    // HSV back to RGB.
    const double c = value * saturation, x = c * (1 - std::fabs(std::fmod(hue / 60, 2.0) - 1)), m = value - c;
    double rr = 0, gg = 0, bb = 0;
    if (hue < 60) rr = c, gg = x;
    else if (hue < 120) rr = x, gg = c;
    else if (hue < 180) gg = c, bb = x;
    else if (hue < 240) gg = x, bb = c;
    else if (hue < 300) rr = x, bb = c;
    else rr = c, bb = x;
    auto channel = [](double v) { return BYTE(std::clamp(int((v) * 255.0 + 0.5), 0, 255)); };
    const COLORREF tinted = RGB(channel(rr + m), channel(gg + m), channel(bb + m));
    return BlendColors(tinted, labelBase, 0.5);
}

namespace {

// The relative luminance of an sRGB colour and the contrast of two (WCAG 2).
double Luminance(COLORREF c) {
    const auto channel = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

COLORREF ReadableTextOn(COLORREF fill, COLORREF preferred) {
    constexpr double kReadable = 4.5;
    if (Contrast(preferred, fill) >= kReadable) return preferred;
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    return Contrast(black, fill) >= Contrast(white, fill) ? black : white;
}
