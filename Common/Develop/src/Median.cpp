#include "Develop/Median.h"

#include <utility>

namespace {

template <class T>
inline void Order(T* v, int a, int b) {
    if (v[a] > v[b])
        std::swap(v[a], v[b]);
}

// Nineteen compare-exchanges leave the median of nine at position 4.
template <class T>
T Median9(T* v) {
    static constexpr int pairs[19][2] = {{1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {1, 2},
                                         {4, 5}, {7, 8}, {0, 3}, {5, 8}, {4, 7}, {3, 6}, {1, 4},
                                         {2, 5}, {4, 7}, {4, 2}, {6, 4}, {4, 2}};
    for (const auto& p : pairs)
        Order(v, p[0], p[1]);
    return v[4];
}

// Quick-select of rank (n - 1) / 2 with a median-of-three pivot.
template <class T>
T Select(T* v, int n) {
    if (!v || n <= 0)
        return 0;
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
        if (hh <= k)
            low = ll;
        if (hh >= k)
            high = hh - 1;
    }
}

}  // namespace

uint8_t Median9Bytes(uint8_t* values) { return Median9(values); }
uint8_t MedianBytes(uint8_t* values, int count) { return Select(values, count); }
uint16_t Median9Words(uint16_t* values) { return Median9(values); }
uint16_t MedianWords(uint16_t* values, int count) { return Select(values, count); }
