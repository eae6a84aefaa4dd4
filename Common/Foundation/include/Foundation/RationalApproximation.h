// A fraction near a value, for settings that keep a proportion as numerator and denominator.
#pragma once

// The continued-fraction expansion of `value`, cut where the remainder is exact, where the
// reciprocal of the remainder passes 2147483647 or where the next denominator would pass
// `maxDenominator`. A value that is not finite, or a maximum below 1, gives 0 / 1; numerators
// stay within the int range.
void BestRationalApproximation(double value, int maxDenominator, int& numerator, int& denominator);
