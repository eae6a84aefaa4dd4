#include "Foundation/RationalApproximation.h"

#include <climits>
#include <cmath>
#include <cstdint>

void BestRationalApproximation(double value, int maxDenominator, int& numerator, int& denominator) {
    numerator = 0;
    denominator = 1;
    if (!std::isfinite(value) || maxDenominator < 1) return;
    // Convergents h/k from h(-1)/k(-1) = 1/0 and h(-2)/k(-2) = 0/1.
    int64_t h1 = 1, h2 = 0, k1 = 0, k2 = 1;
    double x = value;
    for (;;) {
        const double whole = std::floor(x);
        if (std::fabs(whole) > double(INT_MAX)) {
            // Only the first term can be this large: the value itself is out of range.
            if (k1 == 0) numerator = whole > 0 ? INT_MAX : INT_MIN + 1;
            return;
        }
        const int64_t a = int64_t(whole);
        const int64_t h = a * h1 + h2, k = a * k1 + k2;
        if (k > maxDenominator || h > INT_MAX || h < -int64_t(INT_MAX)) return;
        numerator = int(h);
        denominator = int(k);
        const double remainder = x - whole;
        if (remainder == 0.0 || 1.0 / remainder > 2147483647.0) return;
        x = 1.0 / remainder;
        h2 = h1, h1 = h, k2 = k1, k1 = k;
    }
}
