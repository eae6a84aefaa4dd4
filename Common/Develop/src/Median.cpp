/*
 * Finds medians of bytes and words, with Median9 for exactly nine values and a quick-select for
 * other counts, which reorders the caller's array.
 */
#include "Develop/Median.h"

#include "SmallMedians.h"

#include <algorithm>
#include <utility>

namespace {

// Branch-free, so noisy pixels cost no mispredicted jumps.
template <class T>
inline void Order(T* v, int a, int b) {
    const T lo = std::min(v[a], v[b]);
    v[b] = std::max(v[a], v[b]);
    v[a] = lo;
}

// Quick-select of rank (n - 1) / 2 with a median-of-three pivot.
template <class T>
T Select(T* v, int n) {
    if (!v || n <= 0)
        return 0;
    // For an even count this is the lower middle: four values give rank 1, the second smallest. No
    // average is taken.
    const int k = (n - 1) / 2;
    int low = 0, high = n - 1;
    for (;;) {
        if (high <= low)
            return v[k];
        if (high == low + 1) {
            Order(v, low, high);
            return v[k];
        }
        const int middle = (low + high) / 2;
        // These steps leave the pivot at low, a value no larger at low + 1 and one no smaller at
        // high. Those two stop the scans below, which have no bounds check.
        Order(v, middle, high);
        Order(v, low, high);
        Order(v, middle, low);
        std::swap(v[middle], v[low + 1]);
        int ll = low + 1, hh = high;
        for (;;) {
            do
                ++ll;
            while (v[low] > v[ll]);
            do
                --hh;
            while (v[hh] > v[low]);
            if (hh < ll)
                break;
            std::swap(v[ll], v[hh]);
        }
        std::swap(v[low], v[hh]);
        // The pivot now sits at its final rank hh. When hh equals k, both limits move past each
        // other and the next turn returns v[k].
        if (hh <= k)
            low = ll;
        if (hh >= k)
            high = hh - 1;
    }
}

}  // namespace

uint8_t Median9Bytes(uint8_t* v) { return Median9(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]); }
uint8_t MedianBytes(uint8_t* values, int count) { return Select(values, count); }
uint16_t Median9Words(uint16_t* v) { return Median9(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]); }
uint16_t MedianWords(uint16_t* values, int count) { return Select(values, count); }
