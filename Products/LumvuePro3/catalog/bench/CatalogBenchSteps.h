// Timed steps of the catalog that several benchmarks run beside their SQLite peers.
#pragma once

#include <benchmark/benchmark.h>

#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/records/AssetRecords.h"

namespace benchutil {

// A full-text search for `text`, the assets found as a counter.
inline void TimeFullTextSearch(benchmark::State& state, CDBQueryInterface* queries, const wchar_t* text,
                               uint32_t mask = 23) {
    long found = 0;
    for (auto _ : state) {
        CollectionClass<CDBAssetRec> out;
        if (queries->FullTextSearch(text, 0, nullptr, 0, mask, 0, &out, nullptr) != CDBS_SUCCESS)
            state.SkipWithError("search failed");
        found = out.GetCount();
    }
    state.counters["found"] = double(found);
}

}  // namespace benchutil
