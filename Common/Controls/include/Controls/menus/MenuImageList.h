// The menus' image lists: pictures of one size as straight-alpha ARGB pixels (0xAARRGGBB), top
// row first. A bitmap strip adds one picture per image width; its transparent colour becomes
// alpha 0.
#pragma once

#include "Foundation/ResourceModule.h"
#include "Win/WinTypes.h"

#include <cstdint>
#include <vector>

using MenuPixels = std::vector<uint32_t>;

class CMenuImageList {
public:
    CMenuImageList() : m_serial(NextSerial()) {}
    CMenuImageList(int width, int height) : m_width(width), m_height(height), m_serial(NextSerial()) {}
    CMenuImageList(const CMenuImageList& other);
    CMenuImageList& operator=(const CMenuImageList& other);

    // Changes with every change of the pictures and differs between lists, so that windows may
    // keep converted copies by it.
    uint64_t Serial() const { return m_serial; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return int(m_images.size()); }
    // Null for an index outside the list.
    const MenuPixels* Image(int index) const;
    // A picture of the list's size; its index.
    int Add(MenuPixels pixels);
    bool Replace(int index, MenuPixels pixels);
    // A picture of another size, cut or padded at the right and bottom.
    MenuPixels Fitted(const MenuPixels& pixels, int width, int height) const { return Fit(pixels, width, height, 0); }
    // Every picture of a bitmap strip, `transparent` masked out; the number added, 0 on failure.
    int AddBitmapStrip(const MenuPixels& strip, int stripWidth, int stripHeight);

private:
    MenuPixels Fit(const MenuPixels& pixels, int width, int height, int left) const;
    static uint64_t NextSerial();

    int m_width = 0;
    int m_height = 0;
    std::vector<MenuPixels> m_images;
    uint64_t m_serial = 0;
};

// Bitmap resource `id` as ARGB pixels, the `transparent` colour (and, for 16-colour bitmaps
// mapped to the system colours, the mapped one) made clear. False when missing or broken.
struct MenuBitmap {
    int width = 0;
    int height = 0;
    MenuPixels pixels;
};
bool LoadMenuBitmap(const ResourceModule* module, UINT id, COLORREF transparent, MenuBitmap& out);
