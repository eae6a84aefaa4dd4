// The pupil recognition that the red-eye search and the correction share.
#pragma once

#include "Effects/ComponentLabels.h"
#include "Effects/RawImage.h"

#include <functional>

// Whether a pixel (8-bit red, green, blue) belongs to the red of an eye.
using RedEyeTest = std::function<bool(int red, int green, int blue)>;

struct PupilSearch {
    RECT window{};  // top-down image pixels, right and bottom exclusive
    std::vector<uint8_t> mask;  // window rows from the top: 1 for a red-eye pixel
    ComponentLabels components;
    uint32_t pupil = 0;  // the chosen component's label, 0 for none
    bool cut = false;    // a component within reach runs out of the window

    int Width() const { return window.right - window.left; }
    bool InPupil(int x, int y) const { return pupil && components.At(x, y) == pupil; }
    const ComponentStats& Pupil() const { return components.components[pupil - 1]; }
};

// Marks the red-eye pixels of `window` (already clipped to the image, not empty), labels them
// and picks the round component nearest to (x, y) (window pixels). A click search (`reach`)
// takes only components within reach of the click and none cut by the window where the image
// goes on (`cut` tells of them); a correction trusts its rectangle and takes the nearest round
// one.
bool FindPupil(const RawImage& image, const RECT& window, int x, int y, bool reach, const RedEyeTest& test,
               PupilSearch* out);

// Red, green and blue of pixel x of a 24- or 64-bit row in 8 bits (the high bytes).
inline void ReadRgb8(const uint8_t* row, int x, bool deep, int rgb[3]) {
    ReadRgb(row, x, deep, rgb);
    if (deep)
        rgb[0] >>= 8, rgb[1] >>= 8, rgb[2] >>= 8;
}
