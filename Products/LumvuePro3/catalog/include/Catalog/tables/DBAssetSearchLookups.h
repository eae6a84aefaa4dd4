// Asset look-ups that the search and the query interface need beyond the asset table's
// own: assets by the names of their folders, and the date queries over an indexed date
// column (optionally leaving out assets whose flag column holds a value, and assets
// outside a list of asset types).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/CollectionClass.h"

class CDBAssetRec;
class CDBAssetTable;
class CDBDateCountRec;
class CDBIDVector;
class CDBTableManager;
class CDBTimestamp;

namespace assetlookups {

// The live, local assets in folders whose names begin with the word (any case); none
// for an empty word.
int CollectLocalAssetsInNamedFolders(CDBTableManager& tables, const wchar_t* word, CDBIDVector& ids);

// The live, local assets of the folder and every folder below it, and of the category and
// every category below it, found by the asset search (basic columns).
int CollectFolderAssetsBySearch(CDBAssetTable& assets, int64_t folderId, CollectionClass<CDBAssetRec>& out);
int CollectCategoryAssetsBySearch(CDBAssetTable& assets, int64_t categoryId, CollectionClass<CDBAssetRec>& out);

// What the date queries look at.
struct DateQuery {
    std::string dateColumn;     // an indexed date-time column of the asset table (its tag bears its name)
    std::string flagColumn;     // empty: no flag test
    int flagValue = 0;          // assets whose flag column equals it are left out
    std::vector<int64_t> assetTypeIds;  // empty: every type
};

// The live, local assets dated within [from, to] grouped by granularity (0 year, 1 month,
// 2 day), one record per period keyed by its first moment in milliseconds.
int CountAssetsByDate(CDBTableManager& tables, const DateQuery& query, const CDBTimestamp& from,
                      const CDBTimestamp& to, int granularity, CollectionClass<CDBDateCountRec>& out);
// The nearest asset date after (forward) or before the reference; 1017 when none.
int FindNearestDate(CDBTableManager& tables, const DateQuery& query, const CDBTimestamp& reference, bool forward,
                    CDBTimestamp* out);
// The assets dated on the day of `date`, in date order.
int CollectAssetsOnDay(CDBTableManager& tables, const DateQuery& query, const CDBTimestamp& date, CDBIDVector& out);

}  // namespace assetlookups
