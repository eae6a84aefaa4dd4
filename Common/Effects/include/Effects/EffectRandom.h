// The random helpers of the effect filters, on the per-thread runtime generator.
#pragma once

#include "Win/CrtRandom.h"

#include <algorithm>

// A draw scaled to about 0..k: draw / (32767 / k), the divisor held to at least 1 so that any k
// from a preset file is safe; ranges up to 32767 keep their classic values.
inline int RandomUpTo(int draw, int k) { return draw / std::max(1, win::CRT_RAND_MAX / std::max(1, k)); }
