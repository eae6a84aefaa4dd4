/*
 * Scales number by numerator / denominator through a 64-bit product, rounding to nearest with
 * halves away from zero; a zero denominator or an out-of-range quotient gives -1.
 */
#include "Win/MulDiv.h"

#include <cstdint>
#include <limits>

INT MulDiv(INT number, INT numerator, INT denominator) {
    if (denominator == 0) return -1;
    const int64_t product = int64_t(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    // |product| <= 2^62 and |denominator| <= 2^31: both fit in uint64_t.
    const uint64_t p = product < 0 ? uint64_t(-product) : uint64_t(product);
    const uint64_t d = denominator < 0 ? uint64_t(-int64_t(denominator)) : uint64_t(denominator);
    uint64_t q = p / d;
    // Rounds the magnitude: 7 * 1 / 2 leaves 1, doubled reaches 2, so 3 becomes 4.
    if ((p % d) * 2 >= d) ++q;
    if (negative) {
        if (q > uint64_t(std::numeric_limits<int32_t>::max()) + 1) return -1;
        return INT(-int64_t(q));
    }
    if (q > uint64_t(std::numeric_limits<int32_t>::max())) return -1;
    return INT(q);
}
