// The pictures the batch windows' benchmarks work on.
#pragma once

#include "ImageLib/DIBManager.h"

// A 24-bit picture of colour ramps: blue across, green down, red along the diagonal.
inline CDIBPtr RampPicture(int width, int height) {
    InitDIBManager();
    CDIBPtr picture = GetDIBManager()->CreateDIB(width, height, 24, 0, nullptr, nullptr, false);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(x / 4), row[3 * x + 1] = uint8_t(y * 255 / (height - 1)),
                    row[3 * x + 2] = uint8_t((x + y) / 7);
        }
    }
    return picture;
}
