// The damping of the vibrance by hue: skin and lip hues get less of it, so that faces keep their
// colour while the rest of the picture gains or loses saturation.
#pragma once

#include <vector>

class HueWeightTables {
public:
    // Builds both tables for `steps` hue steps from the four shape values (ranges are the bump
    // widths, strengths their heights in percent), or keeps them when none of the values changed.
    // With g(i; centre, height, width) = height x e^(-(i - centre)^2 / (2 (20 width / 100)^2)),
    // the positive table is 1 - max(g(skin at 0.054), g(lip at 0.001), g(lip at 0.999)), hue
    // positions scaled by `steps`; the negative table the same with the heights divided by 3.
    // A width of 0 or less gives no bump. Returns 0 when memory runs out (the tables are then
    // empty and the next call builds them again).
    int Update(int skinRange, int lipRange, int skinStrength, int lipStrength, int steps);

    // The weights for vibrance that raises saturation, and for vibrance that lowers it.
    const float* Positive() const { return m_positive.data(); }
    const float* Negative() const { return m_negative.data(); }
    int Steps() const { return int(m_positive.size()); }
    // How many times Update built the tables (a preview per slider step should build them once).
    int Builds() const { return m_builds; }

private:
    std::vector<float> m_positive, m_negative;
    int m_shape[5] = {};
    int m_builds = 0;
};
