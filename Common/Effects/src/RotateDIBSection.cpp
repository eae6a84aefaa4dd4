/*
 * Builds a new DIB section holding an existing one turned by a right angle. The header and colour
 * table are assembled first, because CreateDIBSection needs both, and IP_RotateRightAngle then
 * fills the pixels. The source is only read, and the caller owns the returned bitmap.
 */
#include "Effects/RotateDIBSection.h"

#include "Effects/RightAngle.h"
#include "ImageLib/DIB.h"

#include <algorithm>
#include <cstring>
#include <vector>

HBITMAP RotateDIBSection(HBITMAP section, const PALETTEENTRY* palette, int paletteCount, int angle) {
    if (angle != 90 && angle != 180 && angle != 270 && angle != -90)
        return nullptr;
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap yields
    // a smaller size and is refused.
    if (GetObject(section, sizeof(ds), &ds) != int(sizeof(ds)) || !ds.dsBm.bmBits)
        return nullptr;
    const BITMAPINFOHEADER& src = ds.dsBmih;
    const int colors = src.biBitCount <= 8 ? GetHeaderNumColors(&src) : 0;
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader = src;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = 0;
    info->bmiHeader.biClrUsed = DWORD(colors);
    if (angle != 180)
        std::swap(info->bmiHeader.biWidth, info->bmiHeader.biHeight);
    if (colors > 0) {
        // Entries start at zero, so with a paletteCount below colors the remaining indices stay
        // black.
        std::vector<RGBQUAD> table(static_cast<size_t>(colors));
        if (palette && paletteCount > 0) {
            for (int i = 0; i < std::min(colors, paletteCount); ++i)
                table[size_t(i)] = {palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
        } else {
            GetDIBColorTable(section, 0, UINT(colors), table.data());
        }
        std::memcpy(info->bmiColors, table.data(), sizeof(RGBQUAD) * table.size());
    }
    void* bits = nullptr;
    HBITMAP turned = CreateDIBSection(info, &bits);
    if (!turned)
        return nullptr;
    // An angle of -90 passes unchanged, since the callee adds 360 and handles it as 270.
    if (!IP_RotateRightAngle(&src, static_cast<const uint8_t*>(ds.dsBm.bmBits), &info->bmiHeader,
                             static_cast<uint8_t*>(bits), angle)) {
        DeleteObject(turned);
        return nullptr;
    }
    return turned;
}
