// a x b / c in 64 bits, rounded half away from zero as Windows does; -1 for a zero divisor or
// a result outside 32 bits.
#pragma once

#include <cstdint>

inline int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const int64_t p = int64_t(a) * b;
    const int64_t half = (c < 0 ? -int64_t(c) : int64_t(c)) / 2;
    int64_t q = (p < 0) != (c < 0) ? -((p < 0 ? -p : p) + half) / (c < 0 ? -int64_t(c) : int64_t(c))
                                   : ((p < 0 ? -p : p) + half) / (c < 0 ? -int64_t(c) : int64_t(c));
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return int(q);
}
