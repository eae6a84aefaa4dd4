// The date queries of the query interface: the checks of the date and flag fields, then
// the asset table's date look-ups over the date column's tag.
#include <cstdio>
#include <optional>
#include <string>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "InterfaceOps.h"

// Turns the two field ids into column names for the methods below. It tests the manager and both
// tables before ReadField, which uses the manager unchecked, so after CDBS_SUCCESS callers can use
// Assets() without a null test.
int CDBQueryInterface::DateFields(int64_t dateFieldId, int64_t flagFieldId, std::string& dateColumn,
                                  std::string& flagColumn) {
    CDBTableManager* tables = GetCore()->GetTableManager();
    if (!tables || !tables->GetAssetTable() || !tables->GetFieldSetFieldTable()) return CDBS_TABLE_UNAVAILABLE;
    CDBFieldSetFieldRec date;
    // A failed read of any kind, such as an unknown id, comes back as an invalid argument, just
    // like a field of the wrong type; the original code is dropped.
    if (ReadField(dateFieldId, date) != CDBS_SUCCESS || date.DataType != kDBFieldDateTime)
        return CDBS_INVALID_ARGUMENT;
    // The type is right but the column has no index, so this case gets a code of its own.
    if (date.IsIndexed != kDBYes) return CDBS_FIELD_KIND_UNSUPPORTED;
    dateColumn = date.ColumnName;
    // Flag id 0 means no flag filter: the column name stays empty and is still handed to the table
    // calls together with flagValue.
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
// An empty result is a valid answer for counts, ranges and days, so those methods pass their table
// result through here. The next and previous look-ups don't, because their callers must learn that
// no such date exists.
int NotFoundIsSuccess(int r) { return r == CDBS_NOT_FOUND ? CDBS_SUCCESS : r; }

// The label of a date operation says whether asset types narrow it (and, for counts, the
// granularity), so that traces of the calendar's calls tell them apart.
std::string DateLabel(const char* name, int assetTypeCount, std::optional<int> granularity = {}) {
    const char* types = assetTypeCount > 0 ? "AssetTypes" : "NoAssetTypes";
    // The longest label, GetDateCount with NoAssetTypes and a granularity, stays below 60
    // characters; snprintf would cut a longer one short rather than overrun the buffer.
    char label[128];
    if (granularity)
        snprintf(label, sizeof label, "%s(%s,%d)", name, types, *granularity);
    else
        snprintf(label, sizeof label, "%s(%s)", name, types);
    return label;
}
}  // namespace

int CDBQueryInterface::GetDateCount(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& from,
                                    const CDBTimestamp& to, int granularity, const int64_t* assetTypeIds,
                                    int assetTypeCount, CollectionClass<CDBDateCountRec>* out) {
    // The string is a named local because Report gets only its c_str() pointer, which must stay
    // valid during the call.
    const std::string label = DateLabel("CDBQueryInterface::GetDateCount", assetTypeCount, granularity);
    // The lambda is called on the spot, so all the work is finished before Report starts; Report
    // receives just the label and the result code. The early returns inside leave the lambda, not
    // the method, and so are reported too.
    return ifops::Report(label.c_str(), [&]() -> int {
        // An empty end skips the order test and leaves the range open. Equal bounds pass, while
        // from 5 May to 3 May is refused.
        if (!dateFieldId || (!to.IsEmpty() && to < from) || !out) return CDBS_INVALID_ARGUMENT;
        std::string date, flag;
        if (int r = DateFields(dateFieldId, flagFieldId, date, flag); r != CDBS_SUCCESS) return r;
        return NotFoundIsSuccess(Assets()->CountAssetsByDate(date.c_str(), flag.c_str(), flagValue, from.GetFileTime(),
                                                             to.GetFileTime(), granularity, assetTypeIds,
                                                             assetTypeCount, *out));
    }());
}

// Finds the first and last date in use within the bounds. Both outputs get a fallback before the
// other checks, so a caller that passes valid pointers has a range to show even after an error.
int CDBQueryInterface::GetDateRange(int64_t dateFieldId, int64_t flagFieldId, int flagValue, const CDBTimestamp& from,
                                    const CDBTimestamp& to, const int64_t* assetTypeIds, int assetTypeCount,
                                    CDBTimestamp* earliest, CDBTimestamp* latest) {
    const std::string label = DateLabel("CDBQueryInterface::GetDateRange", assetTypeCount);
    return ifops::Report(label.c_str(), [&]() -> int {
        if (!earliest || !latest) return CDBS_INVALID_ARGUMENT;
        CDBTimestamp now;
        now.SetToNow();
        // The fallback keeps today's month, day and time and swaps the year: run on 10 May, it
        // gives 10 May 1995 to 10 May 2004.
        for (auto [out, year] : {std::pair{earliest, 1995}, {latest, 2004}}) {
            SYSTEMTIME s = now.GetSystemTime();
            s.wYear = WORD(year);
            out->SetSystemTime(s);  // 29 February has no 1995: that out stays as it was
        }
        if (!dateFieldId || (!to.IsEmpty() && to < from)) return CDBS_INVALID_ARGUMENT;
        std::string date, flag;
        if (int r = DateFields(dateFieldId, flagFieldId, date, flag); r != CDBS_SUCCESS) return r;
        // The table writes to locals, so a failed look-up can't spoil the fallback already in the
        // outputs.
        FILETIME first{}, last{};
        int r = Assets()->GetDateRangeBounds(date.c_str(), flag.c_str(), flagValue, from.GetFileTime(),
                                             to.GetFileTime(), &first, &last, assetTypeIds, assetTypeCount);
        // With no dated asset the call succeeds and the caller sees the fallback range, which it
        // can't tell from a real one by the result code.
        if (r != CDBS_SUCCESS) return NotFoundIsSuccess(r);
        *earliest = CDBTimestamp(first);
        *latest = CDBTimestamp(last);
        return CDBS_SUCCESS;
    }());
}

// Looks for the nearest date after the reference through FindNextDate. CDBS_NOT_FOUND is returned
// as it is, and out is written on success only, so a caller stepping through dates keeps its old
// value at the end.
int CDBQueryInterface::GetNextDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue,
                                   const int64_t* assetTypeIds, int assetTypeCount, const CDBTimestamp& reference,
                                   CDBTimestamp* out) {
    return ifops::Report("CDBQueryInterface::GetNextDate", [&]() -> int {
        if (!dateFieldId || !out) return CDBS_INVALID_ARGUMENT;
        std::string date, flag;
        if (int r = DateFields(dateFieldId, flagFieldId, date, flag); r != CDBS_SUCCESS) return r;
        FILETIME when{};
        int r = Assets()->FindNextDate(date.c_str(), reference.GetFileTime(), flag.c_str(), flagValue, assetTypeIds,
                                       assetTypeCount, &when);
        if (r == CDBS_SUCCESS) *out = CDBTimestamp(when);
        return r;
    }());
}

// The mirror of GetNextDate, with FindPreviousDate doing the look-up; the same rules hold for out
// and for CDBS_NOT_FOUND.
int CDBQueryInterface::GetPreviousDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue,
                                       const int64_t* assetTypeIds, int assetTypeCount,
                                       const CDBTimestamp& reference, CDBTimestamp* out) {
    return ifops::Report("CDBQueryInterface::GetPreviousDate", [&]() -> int {
        if (!dateFieldId || !out) return CDBS_INVALID_ARGUMENT;
        std::string date, flag;
        if (int r = DateFields(dateFieldId, flagFieldId, date, flag); r != CDBS_SUCCESS) return r;
        FILETIME when{};
        int r = Assets()->FindPreviousDate(date.c_str(), reference.GetFileTime(), flag.c_str(), flagValue, assetTypeIds,
                                           assetTypeCount, &when);
        if (r == CDBS_SUCCESS) *out = CDBTimestamp(when);
        return r;
    }());
}

int CDBQueryInterface::GetAssetsOnDate(int64_t dateFieldId, int64_t flagFieldId, int flagValue,
                                       const CDBTimestamp& date, const int64_t* assetTypeIds, int assetTypeCount,
                                       CDBIDVector& out) {
    const std::string label = DateLabel("CDBQueryInterface::GetAssetsOnDate", assetTypeCount);
    return ifops::Report(label.c_str(), [&]() -> int {
        // An empty date names no day, so it is refused here, unlike the empty end of a range.
        if (!dateFieldId || date.IsEmpty()) return CDBS_INVALID_ARGUMENT;
        std::string column, flag;
        if (int r = DateFields(dateFieldId, flagFieldId, column, flag); r != CDBS_SUCCESS) return r;
        // The full time stamp is passed on, and CollectAssetsOnDay works out the day from it. A
        // day without assets is a success.
        return NotFoundIsSuccess(Assets()->CollectAssetsOnDay(column.c_str(), flag.c_str(), flagValue,
                                                              date.GetFileTime(), assetTypeIds, assetTypeCount, out));
    }());
}
