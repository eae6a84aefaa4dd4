// The one nearest-neighbour loop behind the canvas's row scalers: per destination pixel the current
// source pixel is fetched, then sum += source count and, while sum > destination count, the source
// steps one pixel (never past its last), as the image library's ScaleRow24 does.
#pragma once

#include <cstdint>

template <class Fetch, class OnColumn>
uint8_t* ScaleNearest(Fetch fetch, int srcCount, uint8_t* dst, int dstCount, OnColumn onColumn) {
    if (srcCount <= 0 || dstCount <= 0) return dst;
    int sum = 0, s = 0;
    for (int i = 0; i < dstCount; ++i, dst += 3) {
        fetch(s, dst);
        onColumn(i, s);
        sum += srcCount;
        while (sum > dstCount) {
            if (s < srcCount - 1) ++s;
            sum -= dstCount;
        }
    }
    return dst;
}
