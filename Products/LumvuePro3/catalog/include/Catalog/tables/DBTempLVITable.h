// The lookup-item criteria of one search: each table holds chosen (field-set field,
// lookup-list item) pairs and counts how many of them the asset under examination
// matched; the map decides whether an asset satisfies every criterion. The tables are
// engine temporary tables: nothing of them stays behind.
#pragma once

#include <cstdint>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBIDVector;

class CDBTempLVITable : public CDBTableBase {
public:
    enum : int32_t { kMatchAll = 0x01 };  // every pair must match, else one is enough

    explicit CDBTempLVITable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable(nullptr, kTemporaryFlags); }
    int Open(int) override { return CDBS_NOT_SUPPORTED; }
    int GetIndexInfo(TAG4INFOS*, std::string*, int*, const char*) override { return CDBS_NOT_SUPPORTED; }
    int CreateTable(const char* path, int flags) override;

    int HasPair(int64_t fieldId, int64_t itemId, int* found);
    // A pair already present is not added again.
    int AddPair(int64_t fieldId, int64_t itemId);
    int AddPairs(int64_t fieldId, CDBIDVector& itemIds);
    int AddPairs(int64_t fieldId, const int64_t* itemIds, int count);

    // "%017lld%017lld": the FSFLLVITAG key of a pair.
    static std::string PairKey(int64_t fieldId, int64_t itemId);

    int32_t Mode = 0;
    int32_t MatchCount = 0;
};

class CDBTempLVITableMap : public CollectionClass<CDBTempLVITable> {
public:
    using CollectionClass<CDBTempLVITable>::Add;
    // Stores the table under the next position (1, 2, ...); false when that key is taken.
    bool Add(CDBTempLVITable* table) { return CollectionClass<CDBTempLVITable>::Add(GetCount() + 1, table); }
    void ResetCounts();
    // Counts a match for every table whose current row names an item.
    void CountMatches();
    bool AllMatched();
};
