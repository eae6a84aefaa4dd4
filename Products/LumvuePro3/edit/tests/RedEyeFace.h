// A 64 x 64 face for the red-eye tests: skin with two red pupils of radius 4 (49 pixels each) in
// dark irises of radius 7.
#pragma once

#include "ImageLibTesting/TestImages.h"

namespace redeyeface {

constexpr POINT kEyes[2] = {{20, 26}, {44, 26}};

inline bool InPupil(int x, int y, POINT eye) { return (x - eye.x) * (x - eye.x) + (y - eye.y) * (y - eye.y) <= 16; }

inline CDIBPtr Face() {
    CDIBPtr face = testimg::Flat24(64, 64, 120, 150, 210);
    for (const POINT eye : kEyes)
        for (int y = eye.y - 8; y <= eye.y + 8; ++y)
            for (int x = eye.x - 8; x <= eye.x + 8; ++x) {
                const int d2 = (x - eye.x) * (x - eye.x) + (y - eye.y) * (y - eye.y);
                uint8_t* p = testimg::P24(face, x, y);
                if (d2 <= 16)
                    p[0] = 40, p[1] = 30, p[2] = 220;  // the red pupil
                else if (d2 <= 49)
                    p[0] = 40, p[1] = 60, p[2] = 50;  // the iris
            }
    return face;
}

}  // namespace redeyeface
