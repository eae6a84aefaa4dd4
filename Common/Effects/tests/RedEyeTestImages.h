// Generated faces for the red-eye tests: a skin-toned oval on grey noise with red pupils, each
// pupil inside a blue-grey iris and with a white highlight.
#pragma once

#include "ImageLibTesting/TestImages.h"

#include <algorithm>
#include <cstdint>

namespace redeye_test {

struct Rgb {
    int r, g, b;
};

class Face {
public:
    Face(int width, int height, bool topDown = false)
        : image(GetDIBManager()->CreateDIB(width, topDown ? -height : height, 24)) {
        uint32_t seed = 5;
        auto noise = [&](int spread) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % uint32_t(2 * spread + 1)) - spread;
        };
        const double cx = width / 2.0, cy = height / 2.0, ax = width * 0.4, ay = height * 0.45;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double u = (x + 0.5 - cx) / ax, v = (y + 0.5 - cy) / ay;
                const int n = noise(12);
                if (u * u + v * v <= 1)
                    Put(x, y, {220 + noise(6), 170 + noise(6), 140 + noise(6)});
                else
                    Put(x, y, {110 + n + noise(4), 110 + n + noise(4), 110 + n + noise(4)});
            }
    }

    void Put(int x, int y, Rgb c) {
        uint8_t* p = image->GetScanLine(image->MemoryRowOf(y)) + 3 * x;
        p[0] = uint8_t(std::clamp(c.b, 0, 255)), p[1] = uint8_t(std::clamp(c.g, 0, 255));
        p[2] = uint8_t(std::clamp(c.r, 0, 255));
    }
    Rgb Get(int x, int y) const {
        const uint8_t* p = image->GetScanLine(image->MemoryRowOf(y)) + 3 * x;
        return {p[2], p[1], p[0]};
    }

    // Pixels whose centres lie within `radius` of (cx, cy), clipped to the image.
    template <class Paint>
    void Disc(double cx, double cy, double radius, Paint paint) {
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    paint(x, y);
    }

    // A red pupil of `radius` in an iris three pixels wider, with a 2 x 2 highlight when it has
    // room; returns the pupil's box (right and bottom exclusive).
    RECT Eye(int cx, int cy, int radius, Rgb pupil = {200, 30, 30}, bool highlight = true) {
        Disc(cx, cy, radius + 3, [&](int x, int y) { Put(x, y, {60, 80, 110}); });
        RECT box{image->GetWidth(), image->GetHeight(), 0, 0};
        uint32_t seed = 11;
        Disc(cx, cy, radius, [&](int x, int y) {
            seed = seed * 1103515245u + 12345u;
            const int n = int((seed >> 16) % 17u) - 8;
            Put(x, y, {pupil.r + n, pupil.g + n / 2, pupil.b - n / 2});
            box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
        });
        if (highlight && radius >= 3)
            for (int y = cy - radius / 2; y < cy - radius / 2 + 2; ++y)
                for (int x = cx - radius / 2; x < cx - radius / 2 + 2; ++x)
                    Put(x, y, {250, 250, 250});
        return box;
    }

    CDIBPtr image;
};

}  // namespace redeye_test
