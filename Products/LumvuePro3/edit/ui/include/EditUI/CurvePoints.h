// The curve control's points as the edit and develop models keep them (CurvePoint), and back.
#pragma once

#include <vector>

#include "Controls/tone/CurveState.h"
#include "Edit/AdvancedHslModel.h"

inline std::vector<CCurveState::Pair> CurvePairsOf(const std::vector<CurvePoint>& nodes) {
    std::vector<CCurveState::Pair> pairs;
    for (const CurvePoint& node : nodes) pairs.push_back({node.x, node.y});
    return pairs;
}

inline std::vector<CurvePoint> CurvePointsOf(const std::vector<CCurveState::Pair>& pairs) {
    std::vector<CurvePoint> nodes;
    for (const auto& pair : pairs) nodes.push_back({pair[0], pair[1]});
    return nodes;
}
