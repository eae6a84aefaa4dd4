// Exact floor(n / d) for many n over one divisor: a double reciprocal and one correction step,
// which is exact while n stays below 2^52 (every sum of the blurs does).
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
