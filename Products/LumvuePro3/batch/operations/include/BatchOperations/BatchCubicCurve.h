// One tone curve of the batch exposure operation as a lookup table: the control points, kept in
// the curve control's own pixel coordinates, and the control's size become one output level per
// input level. The exposure settings keep four of these (RGB, red, green, blue) under their lock;
// the exposure filter rebuilds them for each image, and a table is computed again only when the
// points, the control size or the level count changed.
#pragma once

#include <cstdint>
#include <vector>

#include "Foundation/CurveInterpolation.h"

// x runs from 0 (input black) to the control width (input white), y downwards from 0 (output
// white) to the control height (output black).
struct BatchCurvePoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const BatchCurvePoint&, const BatchCurvePoint&) = default;
};
using BatchCurvePoints = std::vector<BatchCurvePoint>;

class CBatchCubicCurve {
public:
    // A curve control holds at most this many points; the spline takes no more.
    static constexpr int32_t kMaxPoints = CurveInterpolator::kMaxPoints;

    CBatchCubicCurve() = default;
    CBatchCubicCurve(int32_t width, int32_t height, int32_t levels, const BatchCurvePoints& points) {
        Compute(width, height, levels, points);
    }

    // Keeps the table when width, height, level count and points equal those it was built from.
    // Otherwise samples a natural cubic spline through the points (the first kMaxPoints of them,
    // taken in order of x) into `levels` entries. A profile can carry any point, so every entry is held inside
    // 0 … levels − 1, which the tables are indexed with. A non-positive size or level count, or
    // no points, leaves the curve empty.
    void Compute(int32_t width, int32_t height, int32_t levels, const BatchCurvePoints& points);
    // No table and no points; width, height and level count 0.
    void Clear();

    // Null while empty; otherwise GetLevelCount() entries.
    const int32_t* GetTable() const { return m_table.empty() ? nullptr : m_table.data(); }
    int32_t GetLevelCount() const { return m_nLevels; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    const BatchCurvePoints& GetPoints() const { return m_points; }
    // How many times a table was computed: a batch over files of one depth computes each once.
    int64_t GetBuildCount() const { return m_nBuilds; }

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nLevels = 0;
    std::vector<int32_t> m_table;
    BatchCurvePoints m_points;
    int64_t m_nBuilds = 0;
};
