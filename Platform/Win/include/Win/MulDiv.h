// (number × numerator) / denominator with a 64-bit intermediate, rounded half away
// from zero; -1 when the denominator is 0 or the result does not fit in 32 bits.
#pragma once

#include "Win/WinTypes.h"

INT MulDiv(INT number, INT numerator, INT denominator);
