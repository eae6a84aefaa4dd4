// Compare-exchange medians of three and five values, for the noise filters' per-sample networks.
#pragma once

#include <utility>

template <class T>
inline void OrderPair(T& a, T& b) {
    if (a > b)
        std::swap(a, b);
}

template <class T>
inline T Median3(T a, T b, T c) {
    OrderPair(a, b);
    OrderPair(b, c);
    OrderPair(a, b);
    return b;
}

// Seven compare-exchanges leave the median of five in c.
template <class T>
inline T Median5(T a, T b, T c, T d, T e) {
    OrderPair(a, b);
    OrderPair(d, e);
    OrderPair(a, d);
    OrderPair(b, e);
    OrderPair(b, c);
    OrderPair(c, d);
    OrderPair(b, c);
    return c;
}
