/*
 * Finds the red pupil nearest to a given point and returns a rectangle around it.
 * IP_RedeyeRectFromPoint checks its input, then runs FindPupil on a window around the point and
 * doubles the window while a red area within reach is cut by its border. FindPupil marks the red
 * pixels, labels the connected ones and picks the nearest component that passes Round. Component
 * boxes are relative to the window, with exclusive right and bottom, until the last step adds the
 * window origin.
 */
#include "Effects/RedEyeSearch.h"

#include "Effects/RedEye.h"
#include "ImageLib/RowThreads.h"
#include "RedEyePupil.h"

#include <algorithm>
#include <cmath>

namespace {

// Rejects specks, components longer than longestSide, sparsely filled boxes and thin ones. Fill
// and aspect are compared as products, so no division by an empty side can occur.
bool Round(const ComponentStats& s, int longestSide) {
    const int w = s.right - s.left, h = s.bottom - s.top;
    return s.area >= kPupilMinArea && std::max(w, h) <= longestSide &&
           double(s.area) >= kPupilMinFill * w * h && std::min(w, h) >= kPupilMinAspect * std::max(w, h);
}

// The distance is 0 inside the box. With left 10 and right 14 the last column is 13, so x = 20
// gives dx = 7.
double BoxDistance(const ComponentStats& s, int x, int y) {
    const int dx = std::max({s.left - x, 0, x - (s.right - 1)});
    const int dy = std::max({s.top - y, 0, y - (s.bottom - 1)});
    return std::hypot(dx, dy);
}

}  // namespace

// x and y are relative to the window. pupil counts components from 1, so that 0 can mean none was
// found.
bool FindPupil(const RawImage& image, const RECT& window, int x, int y, bool reach, const RedEyeTest& test,
               PupilSearch* out) {
    out->window = window;
    out->pupil = 0;
    const int w = window.right - window.left, h = window.bottom - window.top;
    const bool deep = image.bits == 64;
    out->mask.assign(size_t(w) * size_t(h), 0);
    // A window is small work: a thread per 64k pixels at most, so starting threads does not
    // cost more than it saves.
    const int threads = int(std::clamp<int64_t>(int64_t(w) * h / 65536, 1, ThreadBudget()));
    BudgetScope budget(threads);
    ForEachRow(h, threads > 1, [&](int t, bool) {
        const uint8_t* row = image.TopRow(window.top + t);
        uint8_t* m = out->mask.data() + size_t(t) * size_t(w);
        for (int u = 0; u < w; ++u) {
            int rgb[3];
            ReadRgb8(row, window.left + u, deep, rgb);
            m[u] = test(rgb[0], rgb[1], rgb[2]) ? 1 : 0;
        }
        return true;
    });
    if (!IP_LabelComponents(out->mask.data(), w, h, w, 8, threads, &out->components))
        return false;
    const int longest = std::max(kRedEyeWindowMin, std::max(image.width, image.height) / kPupilMaxDivisor);
    double best = 0;
    out->cut = false;
    for (size_t k = 0; k < out->components.components.size(); ++k) {
        const ComponentStats& s = out->components.components[k];
        const double d = BoxDistance(s, x, y);
        if (reach) {
            // Tested before the cut check, so that red areas far from the point do not make the
            // caller enlarge the window.
            if (d > std::max(kPupilReachMin, std::max(s.right - s.left, s.bottom - s.top)))
                continue;
            // A component cut by the window where the image goes on may be anything larger.
            if ((s.left == 0 && window.left > 0) || (s.top == 0 && window.top > 0) ||
                (s.right == w && window.right < image.width) || (s.bottom == h && window.bottom < image.height)) {
                out->cut = true;
                continue;
            }
        }
        if (!Round(s, longest))
            continue;
        // On equal distance, such as 0 for two boxes that both hold the point, the larger area
        // wins.
        if (!out->pupil || d < best || (d == best && s.area > out->Pupil().area))
            out->pupil = uint32_t(k + 1), best = d;
    }
    return out->pupil != 0;
}

int IP_RedeyeRectFromPoint(const BITMAPINFOHEADER* header, const void* bits, int x, int y, RECT* rect, int, int) {
    RawImage image;
    if (!rect || !image.Set(header, bits) || (image.bits != 24 && image.bits != 64) || x < 0 || y < 0 ||
        x >= image.width || y >= image.height)
        return 0;
    int half = std::clamp(std::max(image.width, image.height) / kRedEyeWindowDivisor, kRedEyeWindowMin,
                          kRedEyeWindowMax);
    PupilSearch search;
    const RedEyeTest test = [](int r, int g, int b) { return IsRedEyePixel(r, g, b) != 0; };
    // search is refilled in each round, and its boxes must be read with search.window, the window
    // they were measured in.
    for (;; half *= 2) {
        const RECT window{std::max(0, x - half), std::max(0, y - half), std::min(image.width, x + half + 1),
                          std::min(image.height, y + half + 1)};
        FindPupil(image, window, x - window.left, y - window.top, true, test, &search);
        // Something red within reach runs out of the window: look again over a larger one.
        if (!search.cut || half >= kRedEyeWindowGrowth * kRedEyeWindowMax)
            break;
    }
    if (!search.pupil)
        return 0;
    const RECT& window = search.window;
    const ComponentStats& s = search.Pupil();
    // The rim scales with the longer side but is at least one pixel.
    const int grow = std::max(1, std::max(s.right - s.left, s.bottom - s.top) / kPupilRimDivisor);
    rect->left = std::max(0, window.left + s.left - grow);
    rect->top = std::max(0, window.top + s.top - grow);
    rect->right = std::min(image.width, window.left + s.right + grow);
    rect->bottom = std::min(image.height, window.top + s.bottom + grow);
    return 1;
}
