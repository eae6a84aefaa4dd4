/*
 * Keeps sync devices, activities and the joins between activities and assets in three xBase
 * tables. Each table pairs a CreateTable layout with a GetIndexInfo that names its key field; rows
 * are written by assign routines and read back by fill code, mostly run inside the recordops
 * helpers. Write chains carry one result code and skip the remaining steps after the first
 * failure. Join lookups select a tag and then seek along it, and the filter on that tag decides
 * whether the loop has to test for deleted rows itself. Adding a join also consults the linked
 * activity and asset tables.
 */
#include "Catalog/tables/DBActivityTables.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Catalog/records/ActivityRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "RecordOps.h"
#include "Win/CaseMapping.h"
#include "XBase/XBase.h"

// ---- sync devices ----

int CDBSyncDeviceTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    // tags may be null when a caller wants only the key field and flags; the other two outputs are
    // written unconditionally.
    if (tags) tag4infoAdd(tags, "SYD_IF_TAG", "DEV_IDENT", nullptr, 0, 0);
    *keyFieldName = "SYNCDEV_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBSyncDeviceTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"NAME", 'C', 80},
                                    {"DEV_IDENT", 'C', 40},
                                    {"IS_PUSH", 'I', 4},
                                    {"IS_PULL", 'I', 4},
                                    {"LSYNC_INFO", 'C', 40},
                                    {"SYNC_RULES", 'X', 0},
                                    {"SYNC_RSIZE", 'I', 10}});
}

// Reads the current row, so the table must already be positioned. The plain fields are set before
// the rules are checked, so a CDBS_TABLE_DAMAGED result still leaves them filled and only the
// rules data empty.
int CDBSyncDeviceTable::Fill(CDBSyncDeviceRec& record) {
    record.ID = GetInt64Field("SYNCDEV_ID");
    GetStringField("NAME", record.Name);
    GetStringField("DEV_IDENT", record.DeviceIdent);
    record.IsPush = DBTriState(GetIntField("IS_PUSH"));
    record.IsPull = DBTriState(GetIntField("IS_PULL"));
    GetStringField("LSYNC_INFO", record.LastSyncInfo);
    record.Timestamp = recordops::ReadStamp(*this);
    // The stored length is outside data: never copy past the rules actually stored.
    long size = f4long(GetField("SYNC_RSIZE"));
    FIELD4* rules = GetMemoField("SYNC_RULES");
    unsigned stored = rules ? f4memoLen(rules) : 0;
    // The sign is tested before the cast, since a negative length would turn into a huge unsigned
    // one. With 100 bytes stored, a size of 120 is refused while 80 is accepted and only 80 bytes
    // are taken. A missing memo field counts as 0 stored, so only size 0 passes then.
    if (size < 0 || unsigned(size) > stored) {
        record.SetData(nullptr, 0);
        return CDBS_TABLE_DAMAGED;
    }
    record.SetData(size ? f4memoPtr(rules) : nullptr, uint32_t(size));
    return CDBS_SUCCESS;
}

// Writes everything but the key and the timestamp, so that AddRecord and EditRecord can share it.
int CDBSyncDeviceTable::Assign(const CDBSyncDeviceRec& record) {
    int r = SetStringField("NAME", record.Name.c_str());
    if (r == CDBS_SUCCESS) r = SetStringField("DEV_IDENT", record.DeviceIdent.c_str());
    if (r == CDBS_SUCCESS) r = SetIntField("IS_PUSH", record.IsPush);
    if (r == CDBS_SUCCESS) r = SetIntField("IS_PULL", record.IsPull);
    if (r == CDBS_SUCCESS) r = SetStringField("LSYNC_INFO", record.LastSyncInfo.c_str());
    // The length goes into its own field beside the memo, and Fill checks the two against each
    // other. Both must therefore be written from the same record.
    if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "SYNC_RSIZE", int32_t(record.GetDataSize()));
    if (r == CDBS_SUCCESS) {
        FIELD4* rules = GetMemoField("SYNC_RULES");
        const char* bytes = reinterpret_cast<const char*>(record.GetData());
        // A record without data passes an empty string with length 0, so the memo is emptied and
        // the call never gets a null pointer.
        r = rules ? MapCodeBaseResult(f4memoAssignN(rules, bytes ? bytes : "", record.GetDataSize()))
                  : MissingField("SYNC_RULES", true);
    }
    return r;
}

int CDBSyncDeviceTable::AddRecord(CDBSyncDeviceRec& record) {
    int result = recordops::Append(*this, [&] {
        int r = Assign(record);
        // The key is written by hand only where the table has no auto-increment field; otherwise
        // the caller's record.ID is ignored here.
        if (r == CDBS_SUCCESS && !d4autoIncrementField(GetData())) r = SetInt64Field("SYNCDEV_ID", record.ID);
        return r;
    });
    if (result == CDBS_SUCCESS) {
        // The key and stamp are read back from the appended row, so the caller's record can be
        // handed to EditRecord afterwards.
        record.ID = GetInt64Field("SYNCDEV_ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

int CDBSyncDeviceTable::EditRecord(CDBSyncDeviceRec& record) {
    return recordops::EditByID(*this, record.ID, record.Timestamp, [&] { return Assign(record); });
}

int CDBSyncDeviceTable::GetRecord(int64_t id, CDBSyncDeviceRec& record) {
    int result = recordops::GoToID(*this, id);
    return result == CDBS_SUCCESS ? Fill(record) : result;
}

// The callback returns nothing, so a damaged row cannot stop the listing. Its code is remembered
// and returned only if the listing itself succeeded; with several damaged rows the last code wins.
int CDBSyncDeviceTable::GetRecordList(CollectionClass<CDBSyncDeviceRec>& out) {
    int damaged = CDBS_SUCCESS;
    int result = recordops::ListInto<CDBSyncDeviceRec>(*this, out, [&](CDBSyncDeviceRec& r) {
        if (int filled = Fill(r); filled != CDBS_SUCCESS) damaged = filled;
    });
    return result != CDBS_SUCCESS ? result : damaged;
}

// Looks for the source's current device in this table by DEV_IDENT, ignoring case: "abc-1" matches
// "ABC-1". No match is a success with found at 0. sourceId is set in either case, existingId only
// on a match.
int CDBSyncDeviceTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("SYNCDEV_ID");
    std::wstring ident = win::SimpleUpperWide(source->GetStringField("DEV_IDENT"));
    bool match = false;
    int result = recordops::FindFirst(
        *this, "UPPER(DEV_IDENT) = " + recordops::PaddedLiteral(*this, "DEV_IDENT", ident), &match);
    if (result != CDBS_SUCCESS || !match) return result;
    *found = 1;
    *existingId = GetInt64Field("SYNCDEV_ID");
    return CDBS_SUCCESS;
}

int CDBSyncDeviceTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "SYNCDEV_ID", newId);
}

int CDBSyncDeviceTable::ImportFrom(CDBTableBase* source, int, CDBProgress* progress) {
    // A device we know already maps to 0: its joins are not imported.
    return WalkImportSource(source, progress, [&] {
        int found = 0;
        int64_t sourceId = 0, existingId = 0, newId = 0;
        int result = FindImportMatch(source, &found, &sourceId, &existingId);
        // Only an unknown device is copied in. The id is mapped after the copy has succeeded,
        // because newId is 0 until then.
        if (result == CDBS_SUCCESS && !found) result = AddImportedRecord(source, &newId, 0);
        if (result == CDBS_SUCCESS) MapImportedId(sourceId, found ? 0 : newId);
        // CDBS_NOT_SUPPORTED for one record is reported as success so that the walk goes on; that
        // record gets no id mapping. Other failures are passed on.
        return result == CDBS_NOT_SUPPORTED ? int(CDBS_SUCCESS) : result;
    });
}

// ---- activities ----

int CDBActivityTable::GetIndexInfo(TAG4INFOS*, std::string* keyFieldName, int* createFlags, const char*) {
    *keyFieldName = "ACT_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBActivityTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(
        *this, path, flags, {{"ACT_TYPE", 'I', 10}, {"DESCR", 'C', 40}, {"ACT_PLUGIN", 'C', 255}, {"ACT_INFO", 'M', 0}});
}

namespace {

// Shared by adding and editing, so both write the same fields. ACT_ID is not among them.
int AssignActivity(CDBTableBase& t, const CDBActivityRec& r) {
    int result = recordops::SetInt32(t, "ACT_TYPE", r.Type);
    if (result == CDBS_SUCCESS) result = t.SetStringField("DESCR", r.Description.c_str());
    if (result == CDBS_SUCCESS) result = t.SetStringField("ACT_PLUGIN", r.PlugIn.c_str());
    if (result == CDBS_SUCCESS) result = t.SetMemoString("ACT_INFO", r.Info.c_str());
    return result;
}

}  // namespace

int CDBActivityTable::AddRecord(CDBActivityRec& record) {
    int result = recordops::Append(*this, [&] { return AssignActivity(*this, record); });
    if (result == CDBS_SUCCESS) {
        // ACT_ID is not assigned before the append, so the record learns its key only from the
        // stored row.
        record.ID = GetInt64Field("ACT_ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

int CDBActivityTable::EditRecord(CDBActivityRec& record) {
    return recordops::EditByID(*this, record.ID, record.Timestamp, [&] { return AssignActivity(*this, record); });
}

int CDBActivityTable::GetRecordList(CollectionClass<CDBActivityRec>& out) {
    return recordops::ListInto<CDBActivityRec>(*this, out, [&](CDBActivityRec& r) {
        r.ID = GetInt64Field("ACT_ID");
        r.Type = int32_t(f4long(GetField("ACT_TYPE")));
        GetStringField("DESCR", r.Description);
        GetStringField("ACT_PLUGIN", r.PlugIn);
        GetMemoString("ACT_INFO", r.Info);
        r.Timestamp = recordops::ReadStamp(*this);
    });
}

int CDBActivityTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ACT_ID", newId);
}

// ---- activity joins ----

int CDBJoinActivityAssetTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags,
                                            const char*) {
    if (tags) {
        // The two id tags have no filter and still list deleted rows, so loops over them test
        // d4deleted. The date and pair tags below filter on .NOT. DELETED(), and loops over those
        // do without the test. Changing a filter means changing the loops that use the tag.
        tag4infoAdd(tags, "ACT_ID_TAG", "ACT_ID", nullptr, 0, 0);
        tag4infoAdd(tags, "ASS_ID_TAG", "ASSET_ID", nullptr, 0, 0);
        tag4infoAdd(tags, "ACT_DT_TAG", "ACT_DATE", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "AAJ_TAG", "STRZERO(ACT_ID,17)+STRZERO(ASSET_ID,17)", ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBJoinActivityAssetTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(
        *this, path, flags, {{"ACT_ID", 'B', 8}, {"ASSET_ID", 'B', 8}, {"ACT_DATE", '7', 8}, {"ACT_INFO", 'M', 0}});
}

// Builds the search key for AAJ_TAG and must match its STRZERO(...,17) expression digit for digit.
// Activity 12 and asset 345 give 15 zeros and "12", then 14 zeros and "345", 34 characters in all.
// The fixed width keeps pairs such as 1, 23 and 12, 3 apart.
std::string CDBJoinActivityAssetTable::PairKey(int64_t activityId, int64_t assetId) {
    char key[48];
    std::snprintf(key, sizeof key, "%017" PRId64 "%017" PRId64, activityId, assetId);
    return key;
}

// Copies the current row into the record; callers position the table first.
void CDBJoinActivityAssetTable::Fill(CDBJoinActivityAssetRec& record) {
    record.ID = GetInt64Field("ID");
    record.ActivityID = GetInt64Field("ACT_ID");
    record.AssetID = GetInt64Field("ASSET_ID");
    GetMemoString("ACT_INFO", record.Info);
    FILETIME when;
    GetDateTimeField("ACT_DATE", &when);
    record.ActivityDate.Set(when);
    record.Timestamp = recordops::ReadStamp(*this);
}

int CDBJoinActivityAssetTable::Assign(const CDBJoinActivityAssetRec& record) {
    int r = SetInt64Field("ACT_ID", record.ActivityID);
    if (r == CDBS_SUCCESS) r = SetInt64Field("ASSET_ID", record.AssetID);
    if (r == CDBS_SUCCESS) r = SetMemoString("ACT_INFO", record.Info.c_str());
    if (r == CDBS_SUCCESS) r = recordops::SetDateTime(*this, "ACT_DATE", record.ActivityDate);
    return r;
}

// An asset id of 0 is accepted and makes a join without an asset, for which the asset table is not
// needed. The activity has no such exception: its table must be linked and its id must exist. Both
// checks come before the append, so a refused join leaves no row behind.
int CDBJoinActivityAssetTable::AddRecord(CDBJoinActivityAssetRec& record) {
    if (!m_activities || (record.AssetID != 0 && !m_assets)) return CDBS_INVALID_ARGUMENT;
    if (record.AssetID != 0)
        if (int result = m_assets->CheckIDExists(record.AssetID); result != CDBS_SUCCESS) return result;
    if (int result = m_activities->CheckIDExists(record.ActivityID); result != CDBS_SUCCESS) return result;
    int result = recordops::Append(*this, [&] { return Assign(record); });
    if (result == CDBS_SUCCESS) {
        record.ID = GetInt64Field("ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

int CDBJoinActivityAssetTable::UpdateRecord(CDBJoinActivityAssetRec& record) {
    int result = recordops::GoToID(*this, record.ID);
    if (result != CDBS_SUCCESS) return result;
    // The row is locked before Assign changes its fields. From here on each path leaves through
    // UnlockTable, which also takes the result.
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = Assign(record);
    if (result == CDBS_SUCCESS) result = WriteRecord();
    else d4changed(GetData(), 0);
    return UnlockTable(result);
}

int CDBJoinActivityAssetTable::GetRecord(int64_t id, CDBJoinActivityAssetRec& record) {
    int result = recordops::GoToID(*this, id);
    if (result == CDBS_SUCCESS) Fill(record);
    return result;
}

int CDBJoinActivityAssetTable::GetRecordList(CollectionClass<CDBJoinActivityAssetRec>& out) {
    return recordops::ListInto<CDBJoinActivityAssetRec>(*this, out, [&](CDBJoinActivityAssetRec& r) { Fill(r); });
}

namespace {

// Adds a copy of the current join; the collection's refusals are not errors here.
template <class Fill>
void AddJoin(CollectionClass<CDBJoinActivityAssetRec>& out, Fill fill) {
    // The unique_ptr owns the copy until the collection accepts it. On a refusal it is not
    // released and is freed at the end of this function.
    auto record = std::make_unique<CDBJoinActivityAssetRec>();
    fill(*record);
    if (out.Add(record->ID, record.get())) record.release();
}

}  // namespace

// Common walk for lookups by one id; tagName must be a tag keyed on that number. The out
// collection is added to, not cleared, and finding nothing is a success.
int CDBJoinActivityAssetTable::JoinsByID(const char* tagName, int64_t id, CollectionClass<CDBJoinActivityAssetRec>& out) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag(tagName);
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(id);
    for (; r == 0; r = SeekNextDouble(id))
        if (!d4deleted(data)) AddJoin(out, [&](CDBJoinActivityAssetRec& rec) { Fill(rec); });
    // A positive seek result means the matches ran out and counts as success; only negative codes
    // are CodeBase errors.
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBJoinActivityAssetTable::GetJoinsByActivity(int64_t activityId, CollectionClass<CDBJoinActivityAssetRec>& out) {
    return JoinsByID("ACT_ID_TAG", activityId, out);
}

int CDBJoinActivityAssetTable::GetJoinsByAsset(int64_t assetId, CollectionClass<CDBJoinActivityAssetRec>& out) {
    return JoinsByID("ASS_ID_TAG", assetId, out);
}

int CDBJoinActivityAssetTable::GetJoinsByPair(int64_t activityId, int64_t assetId,
                                              CollectionClass<CDBJoinActivityAssetRec>& out) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("AAJ_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    const std::string key = PairKey(activityId, assetId);
    int r = SeekString(key);
    // AAJ_TAG lists no deleted rows, so each match is added without a test.
    for (; r == 0; r = SeekNextString(key)) AddJoin(out, [&](CDBJoinActivityAssetRec& rec) { Fill(rec); });
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBJoinActivityAssetTable::CountJoins(int64_t activityId, int64_t assetId, int* count) {
    *count = 0;
    // Zero ids are refused here, so joins stored without an asset cannot be counted through this
    // method.
    if (activityId == 0 || assetId == 0) return CDBS_INVALID_ARGUMENT;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("AAJ_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    const std::string key = PairKey(activityId, assetId);
    int r = SeekString(key);
    // count grows as matches are found, so an error later in the walk leaves a partial number in
    // it.
    for (; r == 0; r = SeekNextString(key)) ++*count;
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBJoinActivityAssetTable::HasJoins(int64_t activityId, int* has) {
    *has = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("ACT_ID_TAG"));
    for (int r = SeekDouble(activityId); r == 0; r = SeekNextDouble(activityId)) {
        // ACT_ID_TAG also lists deleted rows, so a hit alone proves nothing; the walk goes on
        // until the first live one.
        if (!d4deleted(data)) {
            *has = 1;
            break;
        }
    }
    return CDBS_SUCCESS;
}

// Deletes the live joins found under one id, locking and unlocking row by row. A failure stops the
// walk, and rows deleted before it stay deleted.
int CDBJoinActivityAssetTable::DeleteJoinsBy(const char* tagName, int64_t id) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag(tagName);
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(id);
    if (r < 0) return MapCodeBaseResult(r);
    // CDBS_NOT_FOUND means the tag holds no entry for the id. If it holds only rows already
    // deleted, the loop skips them and the result is success.
    if (r != 0) return CDBS_NOT_FOUND;
    // The next seek continues from the row just deleted. That works because the id tags are
    // unfiltered and keep its entry.
    for (; r == 0; r = SeekNextDouble(id)) {
        if (d4deleted(data)) continue;
        int result = LockRecord(d4recNo(data));
        if (result == CDBS_SUCCESS) result = MapCodeBaseResult(d4delete(data));
        if (result == CDBS_SUCCESS) result = WriteRecord();
        result = UnlockTable(result);
        if (result != CDBS_SUCCESS) return result;
    }
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBJoinActivityAssetTable::DeleteJoinsByAsset(int64_t assetId) { return DeleteJoinsBy("ASS_ID_TAG", assetId); }

int CDBJoinActivityAssetTable::DeleteJoinsByActivity(int64_t activityId) {
    return DeleteJoinsBy("ACT_ID_TAG", activityId);
}

// Groups asset ids by activity date in a single pass. ACT_DT_TAG supplies the rows in date order,
// so equal dates are neighbours and one open group is enough: dates D1, D1, D2 give a group with
// two ids and then one with a single id.
int CDBJoinActivityAssetTable::GetActivityDateCounts(CollectionClassBase<uint64_t, CDBDateCountRec>& out) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("ACT_DT_TAG"));
    std::unique_ptr<CDBDateCountRec> open;
    auto handOver = [&]() -> int {
        if (!open || open->AssetIDs.GetCount() == 0) return CDBS_SUCCESS;
        uint64_t key = open->Date.GetValue();
        // Ownership passes to out only when Add succeeds. On a duplicate key the open group is
        // freed by its unique_ptr, and groups handed over earlier stay in out.
        if (!out.Add(key, open.get())) return CDBS_DUPLICATE_KEY;
        open.release();
        return CDBS_SUCCESS;
    };
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        FILETIME when;
        GetDateTimeField("ACT_DATE", &when);
        CDBTimestamp date(when);
        // Each row is compared with the date of the group's first row. A successful handOver
        // leaves open empty, which makes the next block start a new group.
        if (open && CompareFileTimes(open->Date.GetFileTime(), when, 1) != 0) {
            if (int result = handOver(); result != CDBS_SUCCESS) return result;
        }
        if (!open) {
            open = std::make_unique<CDBDateCountRec>();
            open->Date = date;
        }
        open->AssetIDs.Add(GetInt64Field("ASSET_ID"));
    }
    if (r < 0) return MapCodeBaseResult(r);
    // The last group has no following date to close it, so it is handed over here. An empty table
    // has no open group and returns success.
    return handOver();
}

int CDBJoinActivityAssetTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ID", newId);
}
