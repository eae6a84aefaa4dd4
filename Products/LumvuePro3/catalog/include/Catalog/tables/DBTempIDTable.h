// A table of ids that lives only while an operation runs: it hands an id list to the
// engine's relations (master id field -> TEMPID_TAG, error action skip). It is an
// engine temporary table, so no file of it remains, even after a crash.
#pragma once

#include <cstdint>

#include "Catalog/tables/DBTableBase.h"

class CDBIDVector;

class CDBTempIDTable : public CDBTableBase {
public:
    explicit CDBTempIDTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable(nullptr, kTemporaryFlags); }
    int Open(int) override { return CDBS_NOT_SUPPORTED; }
    int GetIndexInfo(TAG4INFOS*, std::string*, int*, const char*) override { return CDBS_NOT_SUPPORTED; }
    int CreateTable(const char* path, int flags) override;

    // position 1 also positions the record on the hit; the selected tag stays.
    int FindID(int64_t id, int* found, int position);
    // Adds the ids not yet listed; an id removed before is listed again.
    int AddIDs(CDBIDVector& ids);
    int AddIDList(const int64_t* ids, int count);
    // Marks the id's record deleted; it keeps its key until RemoveAll.
    int RemoveID(int64_t id);
    int RemoveAll();

private:
    int AddID(int64_t id);

    bool m_hasRemoved = false;
};
