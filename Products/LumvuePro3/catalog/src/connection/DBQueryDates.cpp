// The date queries of the query interface: the checks of the date and flag fields, then
// the asset look-ups over the date column's tag.
#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBAssetSearchLookups.h"
#include "Catalog/tables/DBAssetTable.h"

int CDBQueryInterface::DateFields(int64_t dateFieldId, int64_t flagFieldId, std::string& dateColumn,
                                  std::string& flagColumn) {
    CDBTableManager* tables = GetCore()->GetTableManager();
    if (!tables || !tables->GetAssetTable() || !tables->GetFieldSetFieldTable()) return CDBS_TABLE_UNAVAILABLE;
    CDBFieldSetFieldRec date;
    if (ReadField(dateFieldId, date) != CDBS_SUCCESS || date.DataType != kDBFieldDateTime)
        return CDBS_INVALID_ARGUMENT;
    if (date.IsIndexed != kDBYes) return CDBS_FIELD_KIND_UNSUPPORTED;
    dateColumn = date.ColumnName;
    flagColumn.clear();
    if (flagFieldId) {
        CDBFieldSetFieldRec flag;
        if (ReadField(flagFieldId, flag) != CDBS_SUCCESS || flag.DataType != kDBFieldBoolean)
            return CDBS_INVALID_ARGUMENT;
        flagColumn = flag.ColumnName;
    }
    return CDBS_SUCCESS;
}

namespace {
assetlookups::DateQuery MakeQuery(std::string date, std::string flag, int flagValue, const int64_t* types, int count) {
    assetlookups::DateQuery q;
    q.dateColumn = std::move(date);
    q.flagColumn = std::move(flag);
    q.flagValue = flagValue;
    if (types && count > 0) q.assetTypeIds.assign(types, types + count);
    return q;
}
int NotFoundIsSuccess(int r) { return r == CDBS_NOT_FOUND ? CDBS_SUCCESS : r; }
}  // namespace

int CDBQueryInterface::GetDateCount(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& from,
                                    const CDBTimestamp& to, int granularity, const int64_t* assetTypeIds,
                                    int assetTypeCount, CollectionClass<CDBDateCountRec>* out) {
    if (!dateFieldId || (!to.IsEmpty() && to < from) || !out) return CDBS_INVALID_ARGUMENT;
    std::string date, flag;
    if (int r = DateFields(dateFieldId, flagFieldId, date, flag); r != CDBS_SUCCESS) return r;
    auto q = MakeQuery(date, flag, flagValue, assetTypeIds, assetTypeCount);
    return NotFoundIsSuccess(
        assetlookups::CountAssetsByDate(*GetCore()->GetTableManager(), q, from, to, granularity, *out));
}

int CDBQueryInterface::GetDateRange(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& from,
                                    const CDBTimestamp& to, const int64_t* assetTypeIds, int assetTypeCount,
                                    CDBTimestamp* earliest, CDBTimestamp* latest) {
    if (!earliest || !latest) return CDBS_INVALID_ARGUMENT;
    CDBTimestamp now;
    now.SetToNow();
    for (auto [out, year] : {std::pair{earliest, 1995}, {latest, 2004}}) {
        SYSTEMTIME s = now.GetSystemTime();
        s.wYear = WORD(year);
        out->SetSystemTime(s);  // 29 February has no 1995: that out stays as it was
    }
    if (!dateFieldId || (!to.IsEmpty() && to < from)) return CDBS_INVALID_ARGUMENT;
    std::string date, flag;
    if (int r = DateFields(dateFieldId, flagFieldId, date, flag); r != CDBS_SUCCESS) return r;
    auto q = MakeQuery(date, flag, flagValue, assetTypeIds, assetTypeCount);
    CDBTableManager& tables = *GetCore()->GetTableManager();
    // The nearest dates inside the range, looked for from just outside its ends.
    CDBTimestamp before, after;
    before.SetValue(from.IsEmpty() ? 0 : from.GetValue() - CDBTimestamp::kTicksPerMillisecond);
    SYSTEMTIME far{};
    far.wYear = 9999, far.wMonth = 12, far.wDay = 31;
    after = to.IsEmpty() ? CDBTimestamp(far) : to;
    if (!to.IsEmpty()) after.SetValue(to.GetValue() + CDBTimestamp::kTicksPerMillisecond);
    CDBTimestamp first, last;
    int r = assetlookups::FindNearestDate(tables, q, before, true, &first);
    if (r == CDBS_SUCCESS) r = assetlookups::FindNearestDate(tables, q, after, false, &last);
    if (r == CDBS_NOT_FOUND) return CDBS_SUCCESS;
    if (r != CDBS_SUCCESS) return r;
    if (!to.IsEmpty() && first > to) return CDBS_SUCCESS;
    *earliest = first;
    *latest = last;
    return CDBS_SUCCESS;
}

int CDBQueryInterface::GetNextDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue,
                                   const int64_t* assetTypeIds, int assetTypeCount, const CDBTimestamp& reference,
                                   CDBTimestamp* out) {
    if (!dateFieldId || !out) return CDBS_INVALID_ARGUMENT;
    std::string date, flag;
    if (int r = DateFields(dateFieldId, flagFieldId, date, flag); r != CDBS_SUCCESS) return r;
    auto q = MakeQuery(date, flag, flagValue, assetTypeIds, assetTypeCount);
    return assetlookups::FindNearestDate(*GetCore()->GetTableManager(), q, reference, true, out);
}

int CDBQueryInterface::GetPreviousDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue,
                                       const int64_t* assetTypeIds, int assetTypeCount,
                                       const CDBTimestamp& reference, CDBTimestamp* out) {
    if (!dateFieldId || !out) return CDBS_INVALID_ARGUMENT;
    std::string date, flag;
    if (int r = DateFields(dateFieldId, flagFieldId, date, flag); r != CDBS_SUCCESS) return r;
    auto q = MakeQuery(date, flag, flagValue, assetTypeIds, assetTypeCount);
    return assetlookups::FindNearestDate(*GetCore()->GetTableManager(), q, reference, false, out);
}

int CDBQueryInterface::GetAssetsOnDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue,
                                       const CDBTimestamp& date, const int64_t* assetTypeIds, int assetTypeCount,
                                       CDBIDVector& out) {
    if (!dateFieldId || date.IsEmpty()) return CDBS_INVALID_ARGUMENT;
    std::string column, flag;
    if (int r = DateFields(dateFieldId, flagFieldId, column, flag); r != CDBS_SUCCESS) return r;
    auto q = MakeQuery(column, flag, flagValue, assetTypeIds, assetTypeCount);
    return NotFoundIsSuccess(assetlookups::CollectAssetsOnDay(*GetCore()->GetTableManager(), q, date, out));
}
