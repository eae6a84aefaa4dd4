// The spread of the image library's blur of radius r (weights (r + 1 - |k|)^2): the standard
// deviation that a peer's Gaussian needs to give the same softness.
#pragma once

#include <cmath>
#include <cstdlib>

inline double BlurSigma(int r) {
    double sum = 0, moment = 0;
    for (int k = -r; k <= r; ++k) {
        const double w = double(r + 1 - std::abs(k)) * (r + 1 - std::abs(k));
        sum += w;
        moment += w * k * k;
    }
    return std::sqrt(moment / sum);
}
