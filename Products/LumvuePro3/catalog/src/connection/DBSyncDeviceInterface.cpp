/*
 * Serves the catalog's sync devices and activities, together with the joins that tie each of them
 * to assets. A call takes its table from the connection's table manager and either hands it, with
 * a lambda naming the table operation, to Read or Change, or does its own checks and passes the
 * status through Report. Deleting a device or an activity goes through DeleteWithJoins, which
 * removes the joins before the parent so that no join is left naming a record that is gone. The
 * two classes keep no state of their own here; what they share is the set of tables reached
 * through GetCore.
 */
#include "Catalog/connection/DBSyncDeviceInterface.h"

#include "Catalog/records/ActivityRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBActivityTables.h"
#include "Catalog/tables/DBJoinSyncDeviceAssetTable.h"
#include "InterfaceOps.h"

using ifops::Change;
using ifops::Read;
using ifops::Report;

namespace {

// Deletes a parent record after its joins (listed by `listJoins`); a failure recalls
// every join deleted so far and leaves the parent.
template <class Rec, class ListFn>
int DeleteWithJoins(CDBTableBase* joins, CDBTableBase* parents, int64_t parentId, ListFn listJoins) {
    // Both tables are needed before the first deletion, or the joins could go while their parent
    // stayed. The test also has to come before listJoins runs, because the callers' lambdas use
    // the join table pointer without testing it.
    if (!joins || !parents) return CDBS_TABLE_NOT_OPEN;
    CollectionClass<Rec> found;
    int result = listJoins(found);
    // CDBS_NOT_FOUND from the listing means a parent without joins, which is still deleted. Any
    // other failure returns before the first deletion, so there is nothing to undo.
    if (result != CDBS_SUCCESS && result != CDBS_NOT_FOUND) return result;
    // The deletions go through the log so that it knows what to bring back. With joins 11, 12 and
    // 13, a failure at 13 undoes 11 and 12, and the parent's deletion is not reached.
    ifops::DeletionLog log;
    for (Rec* join = found.GetFirst(); join; join = found.GetNext())
        if (result = log.Delete(joins, join->ID); result != CDBS_SUCCESS) return log.Undo(result);
    // The parent goes last: if its own deletion fails, the same log still holds all the joins and
    // can recall them.
    result = log.Delete(parents, parentId);
    return result == CDBS_SUCCESS ? result : log.Undo(result);
}

// The read-only check comes before the table check, so a read-only connection gets the refusal
// code even if the table is null as well. Nothing that depends on the record is looked at, which
// suits a join; a parent record needs DeleteWithJoins.
int DeleteOne(const char* label, CDBConnectionCore* core, CDBTableBase* table, int64_t id) {
    if (int r = ifops::RefuseReadOnly(core); r != CDBS_SUCCESS) return Report(label, r);
    return Report(label, table ? table->DeleteByID(id) : CDBS_TABLE_NOT_OPEN);
}

}  // namespace

// ---- sync devices ----

int CDBSyncDeviceInterface::GetSyncDeviceList(CollectionClass<CDBSyncDeviceRec>* out) {
    return Read("CDBSyncDeviceInterface::GetSyncDeviceList", ifops::Tables(GetCore())->GetSyncDeviceTable(), out,
                [](auto& t, auto& o) { return t.GetRecordList(o); });
}

int CDBSyncDeviceInterface::AddSyncDevice(CDBSyncDeviceRec* record) {
    return Change("CDBSyncDeviceInterface::AddSyncDevice", GetCore(), ifops::Tables(GetCore())->GetSyncDeviceTable(),
                  record, [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBSyncDeviceInterface::EditSyncDevice(CDBSyncDeviceRec* record) {
    return Change("CDBSyncDeviceInterface::EditSyncDevice", GetCore(),
                  ifops::Tables(GetCore())->GetSyncDeviceTable(), record,
                  [](auto& t, auto& r) { return t.EditRecord(r); });
}

int CDBSyncDeviceInterface::DeleteSyncDevice(int64_t deviceId) {
    const char* label = "CDBSyncDeviceInterface::DeleteSyncDevice";
    // Asked here because DeleteWithJoins is given only tables and has no connection to ask.
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBJoinSyncDeviceAssetTable* joins = m->GetJoinSyncDeviceAssetTable();
    return Report(label, DeleteWithJoins<CDBJoinSyncDeviceAssetRec>(joins, m->GetSyncDeviceTable(), deviceId,
                                                                      [&](auto& out) {
                                                                          // The 0 is the markedOnly argument: joins are wanted
                                                                          // whether or not they are marked for deletion, since
                                                                          // an unmarked one left out of the list would outlive
                                                                          // its device.
                                                                          return joins->GetListBySyncDevice(deviceId, 0,
                                                                                                            out);
                                                                      }));
}

// Written out rather than passed to Read because Read is not given the connection and so could not
// make the read-only check that this listing needs.
int CDBSyncDeviceInterface::GetJoinSyncDeviceAssetListBySyncDevice(int64_t deviceId, int markedOnly,
                                                                   CollectionClass<CDBJoinSyncDeviceAssetRec>* out) {
    const char* label = "CDBSyncDeviceInterface::GetJoinSyncDeviceAssetListBySyncDevice";
    // A null collection is refused before the connection is asked, so it is reported as an invalid
    // argument on a read-only connection too.
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    // The listing serves a synchronisation that changes the joins next.
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBJoinSyncDeviceAssetTable* joins = ifops::Tables(GetCore())->GetJoinSyncDeviceAssetTable();
    return Report(label, joins ? joins->GetListBySyncDevice(deviceId, markedOnly, *out) : CDBS_TABLE_NOT_OPEN);
}

int CDBSyncDeviceInterface::GetJoinSyncDeviceAssetInfo(int64_t joinId, CDBJoinSyncDeviceAssetRec* record) {
    return Read("CDBSyncDeviceInterface::GetJoinSyncDeviceAssetInfo",
                ifops::Tables(GetCore())->GetJoinSyncDeviceAssetTable(), record,
                [&](auto& t, auto& r) { return t.GetRecordByID(joinId, r); });
}

int CDBSyncDeviceInterface::AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec* record) {
    return Change("CDBSyncDeviceInterface::AddJoinSyncDeviceAsset", GetCore(),
                  ifops::Tables(GetCore())->GetJoinSyncDeviceAssetTable(), record,
                  [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBSyncDeviceInterface::EditJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec* record) {
    return Change("CDBSyncDeviceInterface::EditJoinSyncDeviceAsset", GetCore(),
                  ifops::Tables(GetCore())->GetJoinSyncDeviceAssetTable(), record,
                  [](auto& t, auto& r) { return t.EditRecord(r); });
}

int CDBSyncDeviceInterface::DeleteJoinSyncDeviceAsset(int64_t joinId) {
    return DeleteOne("CDBSyncDeviceInterface::DeleteJoinSyncDeviceAsset", GetCore(),
                     ifops::Tables(GetCore())->GetJoinSyncDeviceAssetTable(), joinId);
}

// The purge is a single table operation for one device. No DeletionLog is involved, so a failure's
// status is passed on without any recall of records here.
int CDBSyncDeviceInterface::DeleteJoinRecsMarkedForDeletion(int64_t deviceId) {
    const char* label = "CDBSyncDeviceInterface::DeleteJoinRecsMarkedForDeletion";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBJoinSyncDeviceAssetTable* joins = ifops::Tables(GetCore())->GetJoinSyncDeviceAssetTable();
    return Report(label, joins ? joins->DeleteMarkedBySyncDevice(deviceId) : CDBS_TABLE_NOT_OPEN);
}

// ---- activities ----

int CDBActivityInterface::GetActivityList(CollectionClass<CDBActivityRec>* out) {
    return Read("CDBActivityInterface::GetActivityList", ifops::Tables(GetCore())->GetActivityTable(), out,
                [](auto& t, auto& o) { return t.GetRecordList(o); });
}

int CDBActivityInterface::AddActivity(CDBActivityRec* record) {
    return Change("CDBActivityInterface::AddActivity", GetCore(), ifops::Tables(GetCore())->GetActivityTable(), record,
                  [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBActivityInterface::EditActivity(CDBActivityRec* record) {
    return Change("CDBActivityInterface::EditActivity", GetCore(), ifops::Tables(GetCore())->GetActivityTable(),
                  record, [](auto& t, auto& r) { return t.EditRecord(r); });
}

// Follows the same sequence as DeleteSyncDevice: read-only check, joins, then the parent, with the
// joins recalled if a step fails. The lambda may use the join table untested because
// DeleteWithJoins calls it only after finding both tables.
int CDBActivityInterface::DeleteActivity(int64_t activityId) {
    const char* label = "CDBActivityInterface::DeleteActivity";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBJoinActivityAssetTable* joins = m->GetJoinActivityAssetTable();
    return Report(label, DeleteWithJoins<CDBJoinActivityAssetRec>(
                             joins, m->GetActivityTable(), activityId,
                             [&](auto& out) { return joins->GetJoinsByActivity(activityId, out); }));
}

int CDBActivityInterface::GetJoinActivityAssetInfo(int64_t activityId, int64_t assetId,
                                                   CollectionClass<CDBJoinActivityAssetRec>* out) {
    return Read("CDBActivityInterface::GetJoinActivityAssetInfo",
                ifops::Tables(GetCore())->GetJoinActivityAssetTable(), out, [&](auto& t, auto& o) {
                    // A zero id means no restriction. The ids (5, 9) list the joins of that pair,
                    // (5, 0) those of activity 5, (0, 9) those of asset 9, and (0, 0) the whole
                    // table. The pair test must stay first, since a pair also satisfies each of
                    // the tests after it and would then list too much.
                    if (activityId && assetId) return t.GetJoinsByPair(activityId, assetId, o);
                    if (activityId) return t.GetJoinsByActivity(activityId, o);
                    if (assetId) return t.GetJoinsByAsset(assetId, o);
                    return t.GetRecordList(o);
                });
}

int CDBActivityInterface::GetJoinActivityAssetInfo(int64_t joinId, CDBJoinActivityAssetRec* record) {
    return Read("CDBActivityInterface::GetJoinActivityAssetInfo",
                ifops::Tables(GetCore())->GetJoinActivityAssetTable(), record,
                [&](auto& t, auto& r) { return t.GetRecord(joinId, r); });
}

// Zero is no wildcard here, unlike in the listing by activity and asset: both ids must be given,
// or the call is refused.
int CDBActivityInterface::GetJoinActivityAssetCount(int64_t activityId, int64_t assetId, int* count) {
    const char* label = "CDBActivityInterface::GetJoinActivityAssetCount";
    if (activityId == 0 || assetId == 0 || !count) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBJoinActivityAssetTable* joins = ifops::Tables(GetCore())->GetJoinActivityAssetTable();
    *count = 0;
    // The count is already 0 at this point, so a caller who gets CDBS_TABLE_NOT_OPEN reads 0,
    // while after CDBS_INVALID_ARGUMENT the variable keeps its old value.
    return Report(label, joins ? joins->CountJoins(activityId, assetId, count) : CDBS_TABLE_NOT_OPEN);
}

int CDBActivityInterface::AddJoinActivityAsset(CDBJoinActivityAssetRec* record) {
    return Change("CDBActivityInterface::AddJoinActivityAsset", GetCore(),
                  ifops::Tables(GetCore())->GetJoinActivityAssetTable(), record,
                  [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBActivityInterface::EditJoinActivityAsset(CDBJoinActivityAssetRec* record) {
    return Change("CDBActivityInterface::EditJoinActivityAsset", GetCore(),
                  ifops::Tables(GetCore())->GetJoinActivityAssetTable(), record,
                  [](auto& t, auto& r) { return t.UpdateRecord(r); });
}

int CDBActivityInterface::DeleteJoinActivityAsset(int64_t joinId) {
    return DeleteOne("CDBActivityInterface::DeleteJoinActivityAsset", GetCore(),
                     ifops::Tables(GetCore())->GetJoinActivityAssetTable(), joinId);
}

// The counts are taken from the joins, not from the Activity table, and cover the whole join
// table; the two id arguments do not narrow them.
int CDBActivityInterface::GetActivityDateCount(int64_t, int64_t, CollectionClassBase<uint64_t, CDBDateCountRec>* out) {
    return Read("CDBActivityInterface::GetActivityDateCount", ifops::Tables(GetCore())->GetJoinActivityAssetTable(),
                out, [](auto& t, auto& o) { return t.GetActivityDateCounts(o); });
}
