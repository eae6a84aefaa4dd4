// The merge of a combined search's runs: the "all of" runs narrow an intersection, the other
// runs add those of their items that lie in it, each asset once. Items are the same when they
// stand for the same catalog asset; the sets are hashed, so a run of n items costs O(n).
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"

// One item a query found, with the catalog asset it stands for.
struct QueryHit {
    DirEntryRefCountPtr item;
    int64_t asset = 0;
};
using QueryHits = std::vector<QueryHit>;

// Merge modes: 0 no merge; 2 and 3 an added run (3 the last); 4 and 5 an "all of" run (5 the
// last run of all).
enum : int32_t { kMergeNone = 0, kMergeAdd = 2, kMergeAddLast = 3, kMergeAllOf = 4, kMergeAllOfLast = 5 };

class CQueryMerge {
public:
    // Merges one batch of a run by `mode`, `final` on the run's last batch. False when the
    // merge waits for more and delivers nothing; otherwise `batch` holds what to deliver.
    bool Merge(int32_t mode, bool final, QueryHits& batch);

    const QueryHits& GetIntersection() const { return m_intersection; }
    bool IsFilled() const { return m_filled; }

private:
    QueryHits m_intersection;
    std::unordered_set<int64_t> m_inIntersection;
    bool m_filled = false;
    QueryHits m_collected;                  // the current "all of" run's items so far
    std::unordered_set<int64_t> m_gathered;  // the assets the added runs delivered
};
