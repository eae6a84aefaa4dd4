// Hue weights of the vibrance adjustment: how much each hue takes part, so that skin and lip
// tones are spared. Six tables of `count` floats, rebuilt only when a key changes.
//
// With g(i; centre, height, width) = height x exp(-(i - centre)^2 / (2 (20 width / 100)^2)) over
// hue steps i of a 256-step circle, and the keys (skin range, lip range, skin strength, lip
// strength):
//   skin(i) = g(i; 0.054 x 256, skin strength / 100, skin range)
//   lips(i) = max(g(i; 0.001 x 256, lip strength / 100, lip range), g(i; 0.999 x 256, ...))
//   positive(i) = 1 - max(skin, lips); negative(i) = the same with the heights divided by 3.
// The other four tables hold the components: skin, lips and both divided by 3.
#pragma once

#include <vector>

class ToneWeightTables {
public:
    enum Table { kPositive = 0, kNegative, kSkin, kLips, kSkinThird, kLipsThird, kTableCount };

    // 1 when the tables are ready (built now or kept); 0 for a count below 1 or no memory.
    int Prepare(int skinRange, int lipRange, int skinStrength, int lipStrength, int count);
    const float* Get(Table table) const { return m_tables[table].empty() ? nullptr : m_tables[table].data(); }

private:
    int m_keys[5] = {-1, -1, -1, -1, -1};
    std::vector<float> m_tables[kTableCount];
};
