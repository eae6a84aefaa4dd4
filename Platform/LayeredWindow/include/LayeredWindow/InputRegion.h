// The part of a per-pixel-alpha window that takes the pointer: every pixel whose alpha is above 0,
// so that clicks on fully transparent pixels fall through to what lies below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Win/WinTypes.h"

namespace layered {

// The rectangles, in rows from the top, covering exactly the pixels of alpha above 0 of the BGRA
// rows (`topRow` the first, each `stride` bytes after the one above it; negative for bottom-up
// memory). Equal runs of neighbouring rows share one rectangle.
std::vector<RECT> InputRegion(const uint8_t* topRow, ptrdiff_t stride, int width, int height);

}  // namespace layered
