// Exact floor(n / d) for many n over one divisor: a double reciprocal and one correction step,
// which is exact while n stays below 2^52 (every sum of the blurs does); and the same for a run
// of sums, in vectors where the sums are 32 bits.
#pragma once

#include <cstdint>

class FloorDivider {
public:
    explicit FloorDivider(uint64_t d) : m_d(d ? d : 1), m_inverse(1.0 / double(d ? d : 1)) {}
    uint64_t operator()(uint64_t n) const {
        uint64_t q = uint64_t(double(n) * m_inverse);
        q -= q * m_d > n;
        q += (q + 1) * m_d <= n;
        return q;
    }

private:
    uint64_t m_d;
    double m_inverse;
};

// floor(sum / divisor) for a run of sums. For 32-bit sums a double division: the quotient of two
// whole numbers below 2^53, rounded to the nearest double, never crosses a whole number, so
// truncating it gives the floor exactly, and the loop vectorises (the sum goes through a signed
// 32-bit conversion, which processors convert in vectors, and is moved back up by 2^31).
template <class T>
void DivideRun(const uint32_t* sums, T* out, int count, uint32_t divisor) {
    const double d = double(divisor);
#pragma omp simd
    for (int i = 0; i < count; ++i)
        out[i] = T(int32_t((double(int32_t(sums[i] ^ 0x80000000u)) + 2147483648.0) / d));
}
// The same where every sum is below (largest + 1) * divisor: one multiplication and a shift,
// floor(n * m / 2^k) with m = ceil(2^k / d), which is exact for every n below N when
// 2^k >= N * d (the error of m, below 1 / 2^k a unit of n, then stays under one step of the
// quotient). The products of 32-bit sums and a multiplier below 2^32 fit in 64 bits and are made
// in vectors; a divisor too large for such a multiplier takes the division.
template <class T>
void DivideRun(const uint32_t* sums, T* out, int count, uint32_t divisor, uint32_t largest) {
    const unsigned __int128 bound = (unsigned __int128)(uint64_t(largest) + 1) * divisor * divisor;
    int k = 0;
    while (k < 96 && ((unsigned __int128)1 << k) < bound) ++k;
    const unsigned __int128 m = divisor ? (((unsigned __int128)1 << k) + divisor - 1) / divisor : 0;
    if (divisor == 0 || k >= 96 || m >= ((unsigned __int128)1 << 32)) return DivideRun(sums, out, count, divisor);
    const uint64_t multiplier = uint64_t(m);
    // Sums below 2^16 with a multiplier below 2^16 and k from 16 to 32: the high half of a 16-bit
    // product, shifted on, in eight lanes a vector where the 64-bit products take two (a small
    // blur's sums are this small).
    if (uint64_t(largest) * divisor < 65536 && k >= 16 && k <= 32 && multiplier < 65536) {
        const uint32_t low = uint32_t(multiplier), shift = uint32_t(k - 16);
#pragma omp simd
        for (int i = 0; i < count; ++i) {
            const uint16_t high = uint16_t((uint32_t(uint16_t(sums[i])) * low) >> 16);
            out[i] = T(high >> shift);
        }
        return;
    }
#pragma omp simd
    for (int i = 0; i < count; ++i)
        out[i] = T((uint64_t(sums[i]) * multiplier) >> k);
}
template <class T>
void DivideRun(const uint64_t* sums, T* out, int count, uint64_t divisor) {
    const FloorDivider divide(divisor);
    for (int i = 0; i < count; ++i)
        out[i] = T(divide(sums[i]));
}
// 64-bit sums take the divider whatever their bound.
template <class T>
void DivideRun(const uint64_t* sums, T* out, int count, uint64_t divisor, uint64_t) {
    DivideRun(sums, out, count, divisor);
}
