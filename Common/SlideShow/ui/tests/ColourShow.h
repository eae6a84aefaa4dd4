// A GL show of the show tests' three colours: their JPEGs written by libjpeg, and the items made
// from them with the display and transition times a test plays them at.
#pragma once

#include <string>
#include <vector>

#include "ShowShots.h"
#include "SlideFixtures.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowUI/D3DSlideShow.h"

namespace slidetest {

// Red, green and blue, 64 × 48, in the codecs' folder; empty when one could not be written.
inline std::vector<fs::path> WriteColourJpegs() {
    std::vector<fs::path> paths;
    for (const Colour& colour : kColours) {
        const fs::path path = Codecs().dir / (std::string(colour.name) + ".jpg");
        if (!WriteJpeg(path, 64, 48, [&](int, int, uint8_t rgb[3]) {
                rgb[0] = colour.r, rgb[1] = colour.g, rgb[2] = colour.b;
            }))
            return {};
        paths.push_back(path);
    }
    return paths;
}

inline bool AddTimedItems(CD3DSlideShow& show, const std::vector<fs::path>& paths, int displayMs, int transitionMs) {
    for (const fs::path& path : paths) {
        auto* item = new CD3DSlideShowItem(W(path));
        item->SetDisplayTime(displayMs);
        item->SetTransitionTime(transitionMs);
        if (!show.AddItem(item)) return false;
    }
    return true;
}

}  // namespace slidetest
