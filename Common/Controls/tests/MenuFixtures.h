// Small resources for menu tests: menu templates, 24-bit bitmap files and tool bars, written as
// their files are.
#pragma once

#include "Controls/menus/Menu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace menufixtures {

inline void Word(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void Dword(std::vector<uint8_t>& out, uint32_t value) {
    Word(out, value & 0xFFFF);
    Word(out, value >> 16);
}

// A template item: flags (with MF_END where a level ends), command (not for popups), text.
struct Item {
    unsigned flags;
    unsigned command;
    std::wstring text;
};

inline std::vector<uint8_t> Template(const std::vector<Item>& items) {
    std::vector<uint8_t> out;
    Word(out, 0);
    Word(out, 0);
    for (const auto& item : items) {
        Word(out, item.flags);
        if (!(item.flags & MF_POPUP))
            Word(out, item.command);
        for (const wchar_t c : item.text)
            Word(out, unsigned(c));
        Word(out, 0);
    }
    return out;
}

// A bottom-up 24-bit `.bmp` whose pixel (x, y) (top row 0) is colour(x, y) as 0xRRGGBB.
template <class Colour> std::vector<uint8_t> Bitmap24(int width, int height, Colour colour) {
    const uint32_t stride = (uint32_t(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out{'B', 'M'};
    Dword(out, 54 + stride * uint32_t(height));
    Dword(out, 0);
    Dword(out, 54);
    Dword(out, 40);
    Dword(out, uint32_t(width));
    Dword(out, uint32_t(height));
    Word(out, 1);
    Word(out, 24);
    for (int i = 0; i < 6; ++i)
        Dword(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            out.push_back(uint8_t(c));
            out.push_back(uint8_t(c >> 8));
            out.push_back(uint8_t(c >> 16));
        }
        out.resize(out.size() + (stride - uint32_t(width) * 3), 0);
    }
    return out;
}

inline std::vector<uint8_t> ToolBar(int width, int height, const std::vector<unsigned>& commands) {
    std::vector<uint8_t> out;
    Word(out, 1);
    Word(out, unsigned(width));
    Word(out, unsigned(height));
    Word(out, unsigned(commands.size()));
    for (const unsigned c : commands)
        Word(out, c);
    return out;
}

}  // namespace menufixtures
