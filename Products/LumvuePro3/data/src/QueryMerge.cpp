#include "Data/QueryMerge.h"

#include <algorithm>

namespace {

std::unordered_set<int64_t> AssetsOf(const QueryHits& hits) {
    std::unordered_set<int64_t> assets;
    assets.reserve(hits.size());
    for (const QueryHit& hit : hits) assets.insert(hit.asset);
    return assets;
}

}  // namespace

bool CQueryMerge::Merge(int32_t mode, bool final, QueryHits& batch) {
    switch (mode) {
    case kMergeAllOf:
    case kMergeAllOfLast: {
        m_collected.insert(m_collected.end(), batch.begin(), batch.end());
        batch.clear();
        if (!final) return false;
        if (!m_filled) {
            m_intersection = std::move(m_collected);
            m_filled = true;
        } else {
            const std::unordered_set<int64_t> collected = AssetsOf(m_collected);
            std::erase_if(m_intersection, [&](const QueryHit& hit) { return !collected.contains(hit.asset); });
        }
        m_collected.clear();
        m_inIntersection = AssetsOf(m_intersection);
        if (mode == kMergeAllOf) return false;
        batch = m_intersection;
        return true;
    }
    case kMergeAdd:
    case kMergeAddLast: {
        if (m_filled)
            std::erase_if(batch, [&](const QueryHit& hit) { return !m_inIntersection.contains(hit.asset); });
        // From the last item back: an asset delivered before (or later in this batch) is dropped.
        std::vector<bool> dropped(batch.size(), false);
        for (size_t i = batch.size(); i-- > 0;) dropped[i] = !m_gathered.insert(batch[i].asset).second;
        size_t kept = 0;
        for (size_t i = 0; i < batch.size(); ++i)
            if (!dropped[i]) batch[kept++] = std::move(batch[i]);
        batch.resize(kept);
        return true;
    }
    default:
        return true;
    }
}
