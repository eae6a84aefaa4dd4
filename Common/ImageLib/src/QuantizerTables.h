// Tables shared by the two quantisers.
#pragma once

#include <cstdint>

namespace quant {

// Ordered-dither matrices: 0 = A, 1 = B (A's rows moved by five), 2 = C.
int DitherMatrix(int which, int row, int column);

// -256..-1 -> 0, 0..255 -> themselves, 256..511 -> 255; index with value + 256.
void FillClampTable(uint8_t table[768]);

}  // namespace quant
