/*
 * Holds pairs of field id and item id in an indexed table and tallies, over a map of such tables,
 * how many pairs matched. A pair is looked up by one combined key before it is appended, so adding
 * it again changes nothing. For matching, ResetCounts comes first, CountMatches runs once for
 * every position to be counted, and AllMatched then judges the totals.
 */
#include "Catalog/tables/DBTempLVITable.h"

#include <cinttypes>
#include <cstdio>

#include "Catalog/records/IDContainers.h"
#include "RecordOps.h"
#include "XBase/XBase.h"

int CDBTempLVITable::CreateTable(const char* path, int flags) {
    std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(field4infoCreate(GetCodeBase()), field4infoFree);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(GetCodeBase()), tag4infoFree);
    if (!fields || !tags) return CDBS_INVALID_ARGUMENT;
    field4infoAdd(fields.get(), "FLD_SET_ID", 'B', 8, 0, 0);
    field4infoAdd(fields.get(), "LLITEM_ID", 'B', 8, 0, 0);
    tag4infoAdd(tags.get(), "FSF_ID_TAG", "FLD_SET_ID", nullptr, 0, 0);
    tag4infoAdd(tags.get(), "LLI_ID_TAG", "LLITEM_ID", nullptr, 0, 0);
    tag4infoAdd(tags.get(), "FSFLLVITAG", "STRZERO(FLD_SET_ID,17)+STRZERO(LLITEM_ID,17)", nullptr, 0, 0);
    return CreateFromDefinition(nullptr, fields.get(), tags.get(), path, flags);
}

// Must build what the FSFLLVITAG expression builds: each id zero-padded to 17 characters, so 12
// and 345 give 00000000000000012 followed by 00000000000000345. The padding keeps apart pairs that
// plain digits would merge, such as 1 and 23 against 12 and 3.
std::string CDBTempLVITable::PairKey(int64_t fieldId, int64_t itemId) {
    char key[48];
    std::snprintf(key, sizeof key, "%017" PRId64 "%017" PRId64, fieldId, itemId);
    return key;
}

int CDBTempLVITable::HasPair(int64_t fieldId, int64_t itemId, int* found) {
    *found = 0;
    TAG4* tag = GetTag("FSFLLVITAG");
    if (!GetData() || !tag) return CDBS_TABLE_NOT_OPEN;
    std::string key = PairKey(fieldId, itemId);
    int r = t4seekN(tag, key.c_str(), int(key.size()), 0);
    int result = MapCodeBaseResult(r);
    if (result == CDBS_SUCCESS && r == 0) *found = 1;
    return result;
}

int CDBTempLVITable::AddPair(int64_t fieldId, int64_t itemId) {
    int found = 0;
    int result = HasPair(fieldId, itemId, &found);
    if (result != CDBS_SUCCESS || found) return result;
    return recordops::Append(*this, [&] {
        int r = SetInt64Field("FLD_SET_ID", fieldId);
        return r == CDBS_SUCCESS ? SetInt64Field("LLITEM_ID", itemId) : r;
    });
}

int CDBTempLVITable::AddPairs(int64_t fieldId, const int64_t* itemIds, int count) {
    for (int i = 0; itemIds && i < count; ++i)
        if (int result = AddPair(fieldId, itemIds[i]); result != CDBS_SUCCESS) return result;
    return CDBS_SUCCESS;
}

int CDBTempLVITable::AddPairs(int64_t fieldId, CDBIDVector& itemIds) {
    int64_t id = 0;
    for (bool more = itemIds.GetFirst(&id); more; more = itemIds.GetNext(&id))
        if (int result = AddPair(fieldId, id); result != CDBS_SUCCESS) return result;
    return CDBS_SUCCESS;
}

void CDBTempLVITableMap::ResetCounts() {
    for (CDBTempLVITable* t = GetFirst(); t; t = GetNext()) t->MatchCount = 0;
}

void CDBTempLVITableMap::CountMatches() {
    for (CDBTempLVITable* t = GetFirst(); t; t = GetNext()) {
        DATA4* data = t->GetData();
        // A slave without a match stands past its end, on a blank row.
        if (data && !d4eof(data) && t->GetInt64Field("LLITEM_ID") > 0) ++t->MatchCount;
    }
}

// A table with kMatchAll needs as many matches as it has records, so 3 pairs with a count of 2
// fail; without the flag one match is enough. An empty table therefore passes with the flag and
// fails without it, and a map with no tables passes.
bool CDBTempLVITableMap::AllMatched() {
    for (CDBTempLVITable* t = GetFirst(); t; t = GetNext()) {
        bool all = (t->Mode & CDBTempLVITable::kMatchAll) != 0;
        if (all ? t->MatchCount < d4recCount(t->GetData()) : t->MatchCount <= 0) return false;
    }
    return true;
}
