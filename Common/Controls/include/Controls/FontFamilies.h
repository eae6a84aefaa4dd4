// The installed font families, one entry each, from fontconfig.
#pragma once

#include <string>
#include <vector>

struct FontFamily {
    std::wstring name;
    // Shown with the TrueType mark: TrueType and OpenType (CFF) outlines.
    bool trueType = false;
};

// Sorted by name.
std::vector<FontFamily> ListFontFamilies();

// The combo box's item height: the GUI font's on the first call, 20 on every later one.
class CFontItemHeight {
public:
    int Measure(int guiFontHeight) {
        const int height = m_cached == -1 ? guiFontHeight : 20;
        m_cached = height;
        return height;
    }

private:
    int m_cached = -1;
};
