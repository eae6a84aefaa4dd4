// A double as a fraction with a bounded denominator (the develop-settings reader asks for
// at most 200): the last convergent of its continued fraction whose denominator stays
// within the bound. For a negative value the sign stays with the denominator, as in 7/-10.
#pragma once

// Values beyond the int range are clamped to it; NaN answers 0/1.
void ApproximateFraction(double x, int maxDenominator, int* numerator, int* denominator);
