// Tables shared by the two quantisers.
#pragma once

#include <cstdint>

namespace quant {

// Ordered-dither matrices: 0 = A, 1 = B (A's rows moved by five), 2 = C.
int DitherMatrix(int which, int row, int column);

// -256..-1 -> 0, 0..255 -> themselves, 256..511 -> 255; index with value + 256.
void FillClampTable(uint8_t table[768]);

// Floyd-Steinberg state of one row: errors in sixteenths, slot of column x at x + 1.
struct Diffusion {
    int carry[3] = {0, 0, 0};
    int running[3] = {0, 0, 0};
    int below[3] = {0, 0, 0};

    // Error passed down from the row above, plus the carry from the previous pixel.
    int Incoming(const int16_t* slots, int x, int c) const { return (carry[c] + slots[3 * (x + 1) + c] + 8) >> 4; }

    // Spreads err: 3/16 below the previous pixel, 5/16 below, 1/16 below the next, 7/16 ahead.
    void Spread(int16_t* slots, int x, int dir, int c, int err) {
        slots[3 * (x + 1 - dir) + c] = int16_t(running[c] + 3 * err);
        running[c] = below[c] + 5 * err;
        below[c] = err;
        carry[c] = 7 * err;
    }

    // After the row: the last pixel's slot gets what is still running.
    void Finish(int16_t* slots, int lastX) const {
        for (int c = 0; c < 3; ++c)
            slots[3 * (lastX + 1) + c] = int16_t(running[c]);
    }
};

}  // namespace quant
