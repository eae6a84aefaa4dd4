#include "Controls/choosers/ColorPickerState.h"

#include "ImageLib/ColorSpace.h"

#include <algorithm>
#include <cstdint>

void CColorPickerState::SetColor(bool keepPrevious, COLORREF color) {
    m_previous = keepPrevious ? m_current : color;
    m_current = color;
}

void CColorPickerState::RestoreColor() {
    m_previous = m_current;
    m_current = m_saved;
}

bool CColorPickerState::Track(int x, int y, int width, int height) {
    // Coordinates come as signed 16-bit values: left of or above the picker is negative.
    const int sx = int16_t(x), sy = int16_t(y);
    const bool over = sx >= 0 && sy >= 0 && sx < width && sy < height;
    if (over == m_pressed) return false;
    m_pressed = over;
    return true;
}

bool CColorPickerState::InArrowZone(int x, int width) { return int(uint16_t(x)) > width - kArrowWidth; }

COLORREF PaletteColorAt(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    uint8_t r, g, b;
    HSLToRGB(float(y) / float(height), 1.0f, float(x) / float(width), &r, &g, &b);
    return RGB(r, g, b);
}

POINT PlacePalette(const RECT& picker, const RECT& screen, int paletteWidth) {
    LONG left = picker.left;
    if (left + paletteWidth > screen.right) left = screen.right - paletteWidth;
    if (left < screen.left) left = screen.left;
    return {left, picker.bottom};
}

POINT PlaceDropDown(const RECT& button, int width, int height, const RECT& screen) {
    POINT at{button.left, button.bottom};
    if (at.y + height > screen.bottom) at.y = button.top - height;
    if (at.x + width > screen.right) at.x -= at.x + width - screen.right;
    at.x = std::max(at.x, screen.left);
    at.y = std::max(at.y, screen.top);
    return at;
}
