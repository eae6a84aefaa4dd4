#include "Controls/menus/MenuImageList.h"

#include "Controls/ResourceReaders.h"
#include "Controls/menus/BCMenu.h"

#include <algorithm>
#include <atomic>

uint64_t CMenuImageList::NextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

CMenuImageList::CMenuImageList(const CMenuImageList& other)
    : m_width(other.m_width), m_height(other.m_height), m_images(other.m_images), m_serial(NextSerial()) {}

CMenuImageList& CMenuImageList::operator=(const CMenuImageList& other) {
    m_width = other.m_width;
    m_height = other.m_height;
    m_images = other.m_images;
    m_serial = NextSerial();
    return *this;
}

const MenuPixels* CMenuImageList::Image(int index) const {
    return index >= 0 && index < Count() ? &m_images[size_t(index)] : nullptr;
}

MenuPixels CMenuImageList::Fit(const MenuPixels& pixels, int width, int height, int left) const {
    MenuPixels fitted(size_t(m_width) * size_t(m_height), 0);
    for (int y = 0; y < std::min(height, m_height); ++y)
        for (int x = 0; x < m_width && left + x < width; ++x)
            fitted[size_t(y) * size_t(m_width) + size_t(x)] = pixels[size_t(y) * size_t(width) + size_t(left + x)];
    return fitted;
}

int CMenuImageList::Add(MenuPixels pixels) {
    if (pixels.size() != size_t(m_width) * size_t(m_height))
        pixels.resize(size_t(m_width) * size_t(m_height), 0);
    m_images.push_back(std::move(pixels));
    m_serial = NextSerial();
    return Count() - 1;
}

bool CMenuImageList::Replace(int index, MenuPixels pixels) {
    if (!Image(index))
        return false;
    pixels.resize(size_t(m_width) * size_t(m_height), 0);
    m_images[size_t(index)] = std::move(pixels);
    m_serial = NextSerial();
    return true;
}

int CMenuImageList::AddBitmapStrip(const MenuPixels& strip, int stripWidth, int stripHeight) {
    if (m_width <= 0 || m_height <= 0 || stripWidth <= 0 || stripHeight <= 0 ||
        strip.size() != size_t(stripWidth) * size_t(stripHeight))
        return 0;
    const int count = std::max(1, stripWidth / m_width);
    for (int i = 0; i < count; ++i)
        m_images.push_back(Fit(strip, stripWidth, stripHeight, i * m_width));
    m_serial = NextSerial();
    return count;
}

bool LoadMenuBitmap(const ResourceModule* module, UINT id, COLORREF transparent, MenuBitmap& out) {
    CDIBPtr dib = LoadBitmapResource(module, id);
    if (dib.IsNull())
        return false;
    const int width = dib->GetWidth(), height = dib->GetHeight();
    if (width <= 0 || height <= 0)
        return false;
    // Sixteen-colour pictures take the system's button colours for their greys, black and white.
    const bool mapped = dib->GetBitCount() == 4;
    const MenuSystemColors& system = BCMenu::SystemColors();
    const auto map = [&](COLORREF c) {
        switch (c) {
        case RGB(0, 0, 0): return system.btnText;
        case RGB(128, 128, 128): return system.btnShadow;
        case RGB(192, 192, 192): return system.btnFace;
        case RGB(255, 255, 255): return system.btnHighlight;
        default: return c;
        }
    };
    const COLORREF key = mapped ? map(transparent) : transparent;
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t bgr[3] = {};
            dib->GetPixelRGB(x, y, bgr);
            COLORREF c = RGB(bgr[2], bgr[1], bgr[0]);
            if (mapped)
                c = map(c);
            if (c == key)
                continue;
            out.pixels[size_t(y) * size_t(width) + size_t(x)] =
                0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
        }
    return true;
}
