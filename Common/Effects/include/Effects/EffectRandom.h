// The random helpers of the effect filters, on the per-thread runtime generator.
#pragma once

#include "Win/CrtRandom.h"

#include <algorithm>
#include <cstdint>

// A draw scaled to about 0..k: draw / (32767 / k), the divisor held to at least 1 so that any k
// from a preset file is safe; ranges up to 32767 keep their classic values.
inline int RandomUpTo(int draw, int k) { return draw / std::max(1, win::CRT_RAND_MAX / std::max(1, k)); }

// The same for ranges wider than one draw: above 32767 values two draws make a 30-bit one, so
// that a range of 100,000 is covered whole rather than only its first 32768 values; up to
// 32767 it is the single draw of RandomUpTo, so smaller ranges give their classic values.
// `draw` gives the next value 0..32767 (a `win::CrtRandomState`'s Next or `win::CrtRand`).
template <class Draw>
int RandomUpToWide(Draw&& draw, int k) {
    if (k <= win::CRT_RAND_MAX)
        return RandomUpTo(draw(), k);
    const int64_t high = draw();
    const int64_t wide = (high << 15) | draw();
    return int(wide / std::max<int64_t>(1, ((int64_t(1) << 30) - 1) / k));
}
