/*
 * Builds six weight tables over the hue scale from bell curves around the skin and lip hues, which
 * the vibrance adjustment uses to go easier on those colours. The arguments of the last successful
 * build are kept as keys, so repeated calls with the same values return at once.
 */
#include "DevelopProcessor/ToneWeightTables.h"

#include <algorithm>
#include <cmath>
#include <new>

int ToneWeightTables::Prepare(int skinRange, int lipRange, int skinStrength, int lipStrength, int count) {
    if (count < 1) return 0;
    const int keys[5] = {skinRange, lipRange, skinStrength, lipStrength, count};
    if (std::equal(keys, keys + 5, m_keys)) return 1;
    // A width of 50 gives a sigma of 10 entries. Width 0 would divide by zero, so it yields the
    // height at the exact centre and 0 elsewhere.
    auto g = [](double i, double centre, double height, double width) {
        const double sigma = 20.0 * width / 100;
        return sigma == 0 ? (i == centre ? height : 0.0)
                          : height * std::exp(-(i - centre) * (i - centre) / (2 * sigma * sigma));
    };
    // On failure the keys become -1, which no valid count matches, so the next valid call
    // rebuilds.
    try {
        for (auto& table : m_tables) table.assign(size_t(count), 0.0f);
    } catch (const std::bad_alloc&) {
        for (auto& table : m_tables) table.clear();
        std::fill(m_keys, m_keys + 5, -1);
        return 0;
    }
    const double skinHeight = skinStrength / 100.0, lipHeight = lipStrength / 100.0;
    for (int i = 0; i < count; ++i) {
        const double skin = g(i, 0.054 * 256, skinHeight, skinRange);
        // Hue is circular and the lip hue lies at the wrap, so it needs a bell at both ends.
        const double lips = std::max(g(i, 0.001 * 256, lipHeight, lipRange), g(i, 0.999 * 256, lipHeight, lipRange));
        const double skinThird = g(i, 0.054 * 256, skinHeight / 3, skinRange);
        const double lipsThird =
            std::max(g(i, 0.001 * 256, lipHeight / 3, lipRange), g(i, 0.999 * 256, lipHeight / 3, lipRange));
        const size_t k = size_t(i);
        // With strength 85 the weight near entry 14 falls to about 0.15; the negative table, at a
        // third of the height, falls only to about 0.72.
        m_tables[kPositive][k] = float(1 - std::max(skin, lips));
        m_tables[kNegative][k] = float(1 - std::max(skinThird, lipsThird));
        m_tables[kSkin][k] = float(skin);
        m_tables[kLips][k] = float(lips);
        m_tables[kSkinThird][k] = float(skinThird);
        m_tables[kLipsThird][k] = float(lipsThird);
    }
    std::copy(keys, keys + 5, m_keys);
    return 1;
}
