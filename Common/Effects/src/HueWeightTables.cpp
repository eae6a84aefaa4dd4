/*
 * Builds two weight tables over the hue circle, cut into a given number of steps. Weights are 1
 * away from the skin and lip hues and dip around them, three times less deeply in the second
 * table. The tables are kept until a parameter changes.
 */
#include "Effects/HueWeightTables.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr double kSkinHue = 0.054;
// Two centres, one at each end of the table, because Bump does not wrap round the hue circle.
constexpr double kLipHues[2] = {0.001, 0.999};

double Bump(int i, double centre, double height, int width) {
    if (width <= 0)
        return 0.0;
    // Sigma is a fifth of the width: a width of 50 gives 10 steps.
    const double sigma = 20.0 * width / 100.0;
    const double d = i - centre;
    return height * std::exp(-(d * d) / (2.0 * sigma * sigma));
}

}  // namespace

int HueWeightTables::Update(int skinRange, int lipRange, int skinStrength, int lipStrength, int steps) {
    const int shape[5] = {skinRange, lipRange, skinStrength, lipStrength, steps};
    // Tables emptied by a failed allocation never match, so the next call builds again.
    if (!m_positive.empty() && std::equal(std::begin(shape), std::end(shape), std::begin(m_shape)))
        return 1;
    if (steps <= 0)
        return 0;
    try {
        m_positive.assign(size_t(steps), 0.0f);
        m_negative.assign(size_t(steps), 0.0f);
    } catch (const std::bad_alloc&) {
        m_positive.clear();
        m_negative.clear();
        return 0;
    }
    const double skin = skinStrength / 100.0, lip = lipStrength / 100.0;
    for (int i = 0; i < steps; ++i) {
        // The maximum, not the sum, keeps overlapping bumps from adding up.
        const double bump = std::max({Bump(i, kSkinHue * steps, skin, skinRange),
                                      Bump(i, kLipHues[0] * steps, lip, lipRange),
                                      Bump(i, kLipHues[1] * steps, lip, lipRange)});
        const double gentle = std::max({Bump(i, kSkinHue * steps, skin / 3, skinRange),
                                        Bump(i, kLipHues[0] * steps, lip / 3, lipRange),
                                        Bump(i, kLipHues[1] * steps, lip / 3, lipRange)});
        m_positive[size_t(i)] = float(1.0 - bump);
        m_negative[size_t(i)] = float(1.0 - gentle);
    }
    std::copy(std::begin(shape), std::end(shape), std::begin(m_shape));
    ++m_builds;
    return 1;
}
