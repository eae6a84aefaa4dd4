/*
 * Keeps a set of 64-bit ids in an indexed table. Adds and removals both begin with a seek on the
 * one tag, so an id already listed is not appended again. A removed id keeps its record, marked
 * deleted, until it is added again or the table is emptied, and m_hasRemoved tells whether such
 * records may exist.
 */
#include "Catalog/tables/DBTempIDTable.h"

#include <memory>
#include <string>

#include "Catalog/records/IDContainers.h"
#include "XBase/XBase.h"

namespace {
// Creating a temporary table can meet a passing shortage (descriptors, space).
constexpr int kCreateAttempts = 10;
}

// With a path there is a single try; without one there are up to ten, and the last result is
// returned. The field and tag lists are built afresh for each try.
int CDBTempIDTable::CreateTable(const char* path, int flags) {
    int result = CDBS_SUCCESS;
    for (int attempt = 0; attempt < (path ? 1 : kCreateAttempts); ++attempt) {
        std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(field4infoCreate(GetCodeBase()), field4infoFree);
        std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(GetCodeBase()), tag4infoFree);
        field4infoAdd(fields.get(), "TEMPID", 'B', 8, 0, 0);
        tag4infoAdd(tags.get(), "TEMPID_TAG", "TEMPID", nullptr, 0, 0);
        result = CreateFromDefinition("ID", fields.get(), tags.get(), path, flags);
        if (result == CDBS_SUCCESS) break;
    }
    m_hasRemoved = false;
    return result;
}

int CDBTempIDTable::FindID(int64_t id, int* found, int position) {
    *found = 0;
    TAG4* tag = GetTag("TEMPID_TAG");
    if (!GetData() || !tag) return CDBS_TABLE_NOT_OPEN;
    std::string key = std::to_string(id);
    int r = t4seekN(tag, key.c_str(), int(key.size()), position);
    int result = MapCodeBaseResult(r);
    if (result == CDBS_SUCCESS && r == 0) *found = 1;
    return result;
}

int CDBTempIDTable::AddID(int64_t id) {
    int found = 0;
    // Only after a removal can a listed id be a deleted one; then the record is needed.
    int result = FindID(id, &found, m_hasRemoved ? 1 : 0);
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    // The tag has no filter, so a deleted record still answers the seek and is recalled instead of
    // being appended a second time.
    if (found) return d4deleted(data) && m_hasRemoved ? MapCodeBaseResult(d4recall(data)) : CDBS_SUCCESS;
    result = MapCodeBaseResult(d4appendStart(data, 0));
    if (result == CDBS_SUCCESS) result = SetInt64Field("TEMPID", id);
    if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4append(data));
    return result;
}

int CDBTempIDTable::AddIDs(CDBIDVector& ids) {
    for (int64_t id : ids.GetIDs())
        if (int result = AddID(id); result != CDBS_SUCCESS) return result;
    return CDBS_SUCCESS;
}

int CDBTempIDTable::AddIDList(const int64_t* ids, int count) {
    for (int i = 0; ids && i < count; ++i)
        if (int result = AddID(ids[i]); result != CDBS_SUCCESS) return result;
    return CDBS_SUCCESS;
}

int CDBTempIDTable::RemoveID(int64_t id) {
    int found = 0;
    // Position 1 is needed here because d4delete marks whichever record is current.
    int result = FindID(id, &found, 1);
    if (result != CDBS_SUCCESS) return result;
    if (!found) return CDBS_NOT_FOUND;
    m_hasRemoved = true;
    return MapCodeBaseResult(d4delete(GetData()));
}

int CDBTempIDTable::RemoveAll() {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    int result = MapCodeBaseResult(d4zap(GetData(), 1, 1000000000));
    if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4pack(GetData()));
    // Cleared only after both calls succeed; otherwise marked records may remain and AddID must
    // still look for them.
    if (result == CDBS_SUCCESS) m_hasRemoved = false;
    return result;
}
