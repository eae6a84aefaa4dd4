#include "BatchOperations/BatchCubicCurve.h"

#include <algorithm>
#include <memory>

void CBatchCubicCurve::Compute(int32_t width, int32_t height, int32_t levels, const BatchCurvePoints& points) {
    if (width <= 0 || height <= 0 || levels <= 0 || points.empty()) {
        Clear();
        return;
    }
    const size_t count = std::min(points.size(), size_t(kMaxPoints));
    if (!m_table.empty() && width == m_nWidth && height == m_nHeight && levels == m_nLevels &&
        std::equal(points.begin(), points.begin() + ptrdiff_t(count), m_points.begin(), m_points.end()))
        return;
    Clear();
    m_nWidth = width;
    m_nHeight = height;
    m_nLevels = levels;
    m_points.assign(points.begin(), points.begin() + ptrdiff_t(count));

    // The curve control keeps its points ordered by x, and the spline's search and clamp need
    // them so; a profile written by hand may not be.
    BatchCurvePoints ordered = m_points;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    const auto pairs = std::make_unique<int[][2]>(count);
    for (size_t i = 0; i < count; ++i) {
        pairs[i][0] = ordered[i].x;
        pairs[i][1] = ordered[i].y;
    }
    CurveInterpolator spline;
    spline.SetPoints(pairs.get(), int(count));
    spline.Prepare();
    m_table.resize(size_t(levels));
    // Entry i samples x = i · width / levels; y = height gives 0 and y = 0 gives levels, one past
    // the top level, which the clamp brings back with every wild point.
    spline.Sample(m_table.data(), height, 0, width, 0, levels);
    for (int32_t& entry : m_table) entry = std::clamp(entry, 0, levels - 1);
    ++m_nBuilds;
}

void CBatchCubicCurve::Clear() {
    m_table.clear();
    m_table.shrink_to_fit();
    m_points.clear();
    m_nWidth = m_nHeight = m_nLevels = 0;
}
