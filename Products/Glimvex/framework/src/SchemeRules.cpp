#include "GlimvexFramework/SchemeRules.h"

#include <cstdlib>

namespace glimvex {

namespace {

constexpr COLORREF kPalette[kSchemeColorCount] = {
    RGB(28, 28, 28),    RGB(45, 45, 45),    RGB(45, 45, 45),    RGB(49, 105, 126),  RGB(104, 168, 193),
    RGB(54, 54, 54),    RGB(255, 255, 255), RGB(219, 233, 255), RGB(33, 33, 33),    RGB(66, 66, 66),
    RGB(69, 69, 69),    RGB(49, 105, 126),  RGB(104, 168, 193), RGB(45, 45, 45),    RGB(54, 54, 54),
    RGB(208, 208, 208), RGB(255, 255, 255), RGB(122, 122, 122), RGB(66, 66, 66),    RGB(33, 33, 33),
    RGB(104, 168, 193), RGB(49, 105, 126),  RGB(54, 54, 54),    RGB(255, 255, 255), RGB(122, 122, 122),
    RGB(255, 255, 255), RGB(46, 46, 46),    RGB(255, 255, 255), RGB(208, 208, 208), RGB(255, 255, 255),
    RGB(128, 128, 128),
};

}  // namespace

COLORREF SchemePaletteColor(SchemeColor entry) {
    const int index = int(entry);
    return index >= 0 && index < kSchemeColorCount ? kPalette[index] : RGB(0, 0, 0);
}

int SchemeFontHeight(int menuFontHeight) {
    const int magnitude = std::abs(menuFontHeight);
    const int height = magnitude > 12 ? magnitude - 1 : 11;
    return menuFontHeight < 0 ? -height : height;
}

std::wstring SchemeFontFace(const std::wstring& menuFace, const std::function<bool(const std::wstring&)>& exists) {
    for (const wchar_t* face : {L"Segoe UI", L"Tahoma"})
        if (exists && exists(face)) return face;
    return menuFace;
}

}  // namespace glimvex
