#include "Catalog/util/Fraction.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

void ApproximateFraction(double x, int maxDenominator, int* numerator, int* denominator) {
    constexpr double kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
    if (std::isnan(x)) {
        *numerator = 0;
        *denominator = 1;
        return;
    }
    // Truncating a double outside the int range is undefined; files can hold anything.
    x = std::fmin(std::fmax(x, kIntMin), kIntMax);

    // Convergents h(n)/k(n) with their two predecessors; 64-bit so no step can overflow.
    double term = std::trunc(x);
    int64_t h = int64_t(term), k = 1, hPrev = 1, kPrev = 0;
    double remainder = x - term;
    while (remainder != 0) {
        const double next = 1 / remainder;
        if (std::fabs(next) > kIntMax) break;
        term = std::trunc(next);
        const int64_t a = int64_t(term);
        const int64_t hNext = a * h + hPrev, kNext = a * k + kPrev;
        if (std::llabs(kNext) > maxDenominator || std::llabs(hNext) > int64_t(kIntMax)) break;
        hPrev = h;
        kPrev = k;
        h = hNext;
        k = kNext;
        remainder = next - term;
    }
    *numerator = int(h);
    *denominator = int(k);
}
