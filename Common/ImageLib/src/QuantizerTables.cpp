/*
 * Serves the ordered-dither values and fills the table that clamps a sum to a byte by lookup.
 */
#include "QuantizerTables.h"

namespace quant {
namespace {
constexpr uint8_t kA[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};
constexpr uint8_t kC[8][8] = {
    {44, 28, 35, 19, 47, 31, 32, 16}, {4, 52, 11, 59, 7, 55, 8, 56},
    {36, 20, 43, 27, 39, 23, 50, 24}, {14, 62, 1, 49, 13, 61, 2, 50},
    {46, 30, 33, 17, 45, 29, 34, 18}, {6, 54, 9, 57, 5, 53, 10, 58},
    {38, 22, 41, 26, 37, 21, 42, 26}, {12, 60, 3, 51, 15, 63, 0, 48},
};
}  // namespace

int DitherMatrix(int which, int row, int column) {
    // The mask repeats the 8 x 8 tile, so callers can pass plain pixel coordinates: column 10
    // reads column 2.
    row &= 7;
    column &= 7;
    if (which == 0)
        return kA[row][column];
    // Row 0 of B is row 5 of A, starting with 51.
    if (which == 1)
        return kA[(row + 5) & 7][column];
    return kC[row][column];
}

void FillClampTable(uint8_t table[768]) {
    for (int i = 0; i < 768; ++i) {
        const int v = i - 256;
        table[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

}  // namespace quant
