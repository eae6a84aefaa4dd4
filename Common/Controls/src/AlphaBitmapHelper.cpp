/*
 * Turns DIB sections with alpha into the bitmaps that drawing needs. LoadIconBitmap gets a
 * straight-alpha icon and can pass it to CreatePremultipliedBitmap, which cuts out a rectangle,
 * applies a colour mode and multiplies colour by alpha. SetFromBitmap instead splits a section
 * into a colour image and an alpha image and keeps them as a pair in m_colour and m_alpha.
 * CopyBitmap stands apart and duplicates a bitmap, section or not. Bitmaps returned here belong to
 * the caller.
 */
#include "Controls/AlphaBitmapHelper.h"

#include "Controls/Icon.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The positive biHeight makes the section bottom-up: the first row in memory is the lowest row of
// the picture.
HBITMAP NewSection(int width, int height, int bits, uint8_t** pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bits);
    void* p = nullptr;
    HBITMAP section = CreateDIBSection(&info, &p);
    *pixels = static_cast<uint8_t*>(p);
    return section;
}

// Bytes per row, rounded up to a multiple of 4 as DIB rows require: width 5 at 24 bits is 120
// bits, and 151 / 32 * 4 gives 16 bytes.
size_t Stride(int width, int bits) { return (size_t(width) * size_t(bits) + 31) / 32 * 4; }

}  // namespace

HBITMAP CAlphaBitmapHelper::LoadIconBitmap(const ResourceModule* module, UINT id, int width, int height,
                                           bool premultiply) const {
    HBITMAP bitmap = LoadAlphaIconWithMask(module, id, width, height, nullptr);
    if (!bitmap || !premultiply)
        return bitmap;
    // The zero sizes select the whole icon. The straight-alpha bitmap is only an intermediate, so
    // it is deleted even if the premultiplied copy fails and null is returned.
    HBITMAP premultiplied = CreatePremultipliedBitmap(bitmap, 0, 0, 0, 0, Normal);
    DeleteObject(bitmap);
    return premultiplied;
}

HBITMAP CAlphaBitmapHelper::CreatePremultipliedBitmap(HBITMAP source, int x, int y, int width, int height,
                                                      int mode) const {
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a DIB section, so the size test rejects bitmaps
    // whose pixels cannot be reached directly.
    if (!source || GetObject(source, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits)
        return nullptr;
    const int bits = ds.dsBmih.biBitCount;
    if (bits != 24 && bits != 32)
        return nullptr;
    const int sw = ds.dsBm.bmWidth, sh = ds.dsBm.bmHeight;
    // A zero in either dimension selects the full source size for both; x and y still apply.
    if (width == 0 || height == 0)
        width = sw, height = sh;
    if (width < 0 || height < 0)
        return nullptr;
    uint8_t* out = nullptr;
    HBITMAP copy = NewSection(width, height, 32, &out);
    if (!copy)
        return nullptr;
    const bool topDown = ds.dsBmih.biHeight < 0;
    const auto* in = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    const size_t inStride = Stride(sw, bits), outStride = size_t(width) * 4;
    const int bytes = bits / 8;
    for (int row = 0; row < height; ++row) {  // row counted from the top
        const int sy = y + row;
        if (sy < 0 || sy >= sh)
            continue;
        // Bottom-up sources are read mirrored: with sh = 10, sy = 2 lies in memory row 7. The
        // output is bottom-up whatever the source is, so its row is mirrored too.
        const uint8_t* src = in + size_t(topDown ? sy : sh - 1 - sy) * inStride;
        uint8_t* dst = out + size_t(height - 1 - row) * outStride;
        for (int col = 0; col < width; ++col) {
            const int sx = x + col;
            if (sx < 0 || sx >= sw)
                continue;
            std::memcpy(dst + col * 4, src + size_t(sx) * size_t(bytes), 3);
            dst[col * 4 + 3] = bytes == 4 ? src[size_t(sx) * 4 + 3] : 255;
        }
        ApplyAlphaMode(dst, size_t(width), mode, true);
    }
    return copy;
}

// Returns 1 on success and 0 on failure. The members change only once both images exist, so a
// failed call keeps the previous pair.
int CAlphaBitmapHelper::SetFromBitmap(HBITMAP source, int x, int y, int width, int height) {
    DIBSECTION ds;
    if (!source || GetObject(source, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits ||
        ds.dsBmih.biBitCount != 32)
        return 0;
    const int sw = ds.dsBm.bmWidth, sh = ds.dsBm.bmHeight;
    if (width == 0 || height == 0)
        width = sw, height = sh;
    if (width < 0 || height < 0)
        return 0;
    uint8_t* colour = nullptr;
    uint8_t* alpha = nullptr;
    HBITMAP colourSection = NewSection(width, height, 24, &colour);
    if (!colourSection)
        return 0;
    HBITMAP alphaSection = NewSection(width, height, 24, &alpha);
    if (!alphaSection) {
        DeleteObject(colourSection);
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    const size_t inStride = size_t(sw) * 4, outStride = Stride(width, 24);
    // Here y counts rows as stored, so for a bottom-up source y = 0 is the bottom row, unlike in
    // CreatePremultipliedBitmap.
    for (int row = 0; row < height && y + row < sh; ++row) {  // memory order on both sides
        if (y + row < 0)
            continue;
        for (int col = 0; col < width && x + col < sw; ++col) {
            if (x + col < 0)
                continue;
            const uint8_t* p = in + size_t(y + row) * inStride + size_t(x + col) * 4;
            std::memcpy(colour + size_t(row) * outStride + size_t(col) * 3, p, 3);
            // Alpha is repeated in all three channels, which makes the alpha image a grey picture:
            // 128 becomes (128, 128, 128).
            std::fill_n(alpha + size_t(row) * outStride + size_t(col) * 3, 3, p[3]);
        }
    }
    CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr colourImage = manager ? manager->CreateDIBFromHBitmap(colourSection) : CDIBPtr();
    CDIBPtr alphaImage = manager ? manager->CreateDIBFromHBitmap(alphaSection) : CDIBPtr();
    if (colourImage.IsNull() || alphaImage.IsNull()) {
        // An image made already owns its section; one that was not leaves it to us.
        if (colourImage.IsNull())
            DeleteObject(colourSection);
        if (alphaImage.IsNull())
            DeleteObject(alphaSection);
        return 0;
    }
    m_colour = colourImage;
    m_alpha = alphaImage;
    return 1;
}

HBITMAP CopyBitmap(HBITMAP source) {
    DIBSECTION ds;
    if (source && GetObject(source, sizeof ds, &ds) == int(sizeof ds)) {
        // Up to 8 bits per pixel a colour table follows the header, with 16 entries for 4 bits and
        // 256 for 8. Deeper formats get none.
        const UINT entries = ds.dsBmih.biBitCount <= 8 ? 1u << ds.dsBmih.biBitCount : 0;
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * std::max(entries, 1u));
        auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
        header->bmiHeader = ds.dsBmih;
        header->bmiHeader.biClrUsed = entries;
        if (entries)
            GetDIBColorTable(source, 0, entries, reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER)));
        void* bits = nullptr;
        HBITMAP copy = CreateDIBSection(header, &bits);
        if (copy)
            std::memcpy(bits, ds.dsBm.bmBits, size_t(ds.dsBm.bmWidthBytes) * size_t(ds.dsBm.bmHeight));
        return copy;
    }
    BITMAP bm;
    if (!source || !GetObject(source, sizeof bm, &bm))
        return nullptr;
    const LONG size = bm.bmWidthBytes * bm.bmHeight;
    std::vector<uint8_t> pixels(size_t(std::max<LONG>(size, 0)));
    GetBitmapBits(source, size, pixels.data());
    return CreateBitmap(bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, pixels.data());
}
