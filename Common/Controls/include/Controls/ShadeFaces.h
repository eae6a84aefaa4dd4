// The faces of a shaded button: 8-bit textures (gradients, bumps, noise, brushed metal) over a
// 256-entry palette running from the shadow colour through the face colour to the highlight,
// tinted towards a colour. The noise comes from the calling thread's classic generator
// (Win/CrtRandom.h), which the button does not seed.
#pragma once

#include "Win/WinTypes.h"

#include <array>
#include <cstdint>
#include <vector>

// An 8-bit palette image; pixels top-down, one byte each.
struct ShadeImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::array<COLORREF, 256> palette{};

    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct ShadeColours {
    COLORREF shadow = RGB(160, 160, 160);
    COLORREF face = RGB(240, 240, 240);
    COLORREF highlight = RGB(255, 255, 255);
};

struct ShadeFaces {
    ShadeImage normal, pressed, disabled, hover;
    ShadeImage stripeH, stripeV;  // one row and one column of alternating 0 and 255
};

// Builds every face for a width x height button. `type` 1..8 picks the texture (any other is
// plain noise); granularity is the noise amplitude; highlight and coloring are percentages (above
// 100 counts as 100), coloring tints the normal palette towards `colour` and highlight the hover
// palette towards the highlight colour. A face of zero width or height has no pixels.
ShadeFaces BuildShadeFaces(int width, int height, int type, BYTE granularity, BYTE highlight, BYTE coloring,
                           COLORREF colour, const ShadeColours& system = {});
