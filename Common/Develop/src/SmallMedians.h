// Compare-exchange medians of three and five values, for the noise filters' per-sample networks.
#pragma once

#include <algorithm>

template <class T>
inline void OrderPair(T& a, T& b) {
    const T lo = std::min(a, b);
    b = std::max(a, b);
    a = lo;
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

// Nineteen compare-exchanges leave the median of nine in e, unrolled on values so that the
// exchanges stay in registers.
template <class T>
inline T Median9(T a, T b, T c, T d, T e, T f, T g, T h, T i) {
    OrderPair(b, c), OrderPair(e, f), OrderPair(h, i), OrderPair(a, b), OrderPair(d, e), OrderPair(g, h);
    OrderPair(b, c), OrderPair(e, f), OrderPair(h, i), OrderPair(a, d), OrderPair(f, i), OrderPair(e, h);
    OrderPair(d, g), OrderPair(b, e), OrderPair(c, f), OrderPair(e, h), OrderPair(e, c), OrderPair(g, e);
    OrderPair(e, c);
    return e;
}
