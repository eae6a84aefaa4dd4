// The request-layer catalog's calendar: the stored description of each day and the date
// statistics of the assets.
#include <algorithm>

#include "Catalog/connection/DBDayThumbnail.h"
#include "Catalog/records/QueryRecords.h"
#include "Data/RequestLayerCatalog.h"
#include "RequestLayerCatalogParts.h"

using requestlayer::Collection;
using requestlayer::DataOrNull;
using Requests = CDatabaseRequestManager;

namespace {

constexpr int kByDay = 2;  // the catalog's grouping of a date count into days

// The calendar thumbnail: option bit 0 reads the picture itself, bit 1 looks among the day's
// assets when the day's own picture has none.
CDBDayThumbnailOptions CalendarOptionsOf(int32_t options) {
    CDBDayThumbnailOptions calendar;
    calendar.loadImage = (options & 1) != 0;
    calendar.searchDay = (options & 2) != 0;
    return calendar;
}

}  // namespace

int32_t CRequestLayerCatalog::GetDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& info) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetDateInfoByDate(db, CDBDate(date).GetFileTime(), &info, nullptr);
    });
}

int32_t CRequestLayerCatalog::GetDateInfoByID(int64_t id, CDBDateInfoRec& info) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetDateInfoByID(db, id, &info, nullptr); });
}

int32_t CRequestLayerCatalog::GetDateInfoList(std::vector<CDBDateInfoRec>& infos) {
    Collection<CDBDateInfoRec> list;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.GetDateInfoList(db, nullptr, &list); });
    infos.clear();
    if (status == CDBR_SUCCESS) infos = list.Copy();
    return status;
}

int32_t CRequestLayerCatalog::GetDateInfoListByDate(const CDBTimestamp& from, const CDBTimestamp& to,
                                                    std::vector<CDBDateInfoRec>& infos) {
    // The catalog keys every day by its date; the days of the range (whole days, either end
    // empty for open) are taken in date order.
    CollectionClassBase<uint64_t, CDBDateInfoRec> days(true);
    const int32_t status =
        Run([&](Requests& r, CLocalDatabase* db) { return r.GetDateInfoListByDate(db, nullptr, &days); });
    infos.clear();
    if (status != CDBR_SUCCESS) return status;
    const CDBDate first(from), last(to);
    for (CDBDateInfoRec* day = days.GetFirst(); day; day = days.GetNext()) {
        if (!from.IsEmpty() && day->Date < first) continue;
        if (!to.IsEmpty() && day->Date > last) continue;
        infos.push_back(*day);
    }
    std::sort(infos.begin(), infos.end(), [](const auto& a, const auto& b) { return a.Date < b.Date; });
    return status;
}

int32_t CRequestLayerCatalog::UpdateDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& info) {
    // The day's record takes the caller's description and picture; a day without one gets one.
    info.Date = CDBDate(date);
    return Run([&](Requests& r, CLocalDatabase* db) { return r.UpdateDateInfoByDate(db, &info, 1); });
}

int32_t CRequestLayerCatalog::UpdateDateInfoRecs(std::vector<CDBDateInfoRec>& infos) {
    Collection<CDBDateInfoRec> list;
    list.Borrow();
    for (size_t i = 0; i < infos.size(); ++i) list.Add(int64_t(i), &infos[i]);
    return Run([&](Requests& r, CLocalDatabase* db) { return r.UpdateDateInfoRecs(db, &list, 1); });
}

int32_t CRequestLayerCatalog::DeleteDateInfoByDate(const CDBTimestamp& date) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteDateInfoByDate(db, CDBDate(date).GetFileTime()); });
}

int32_t CRequestLayerCatalog::AddDateInfo(CDBDateInfoRec& info) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddDateInfo(db, &info); });
}

int32_t CRequestLayerCatalog::EditDateInfo(const CDBDateInfoRec& info) {
    // The catalog stamps the record it is given: the caller's stays as it was.
    CDBDateInfoRec edited = info;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditDateInfo(db, &edited); });
}

int32_t CRequestLayerCatalog::DeleteDateInfo(int64_t id) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteDateInfo(db, id); });
}

int32_t CRequestLayerCatalog::FillCalendarThumbnail(CDBDateInfoRec& info, int32_t options) {
    const CDBDayThumbnailOptions calendar = CalendarOptionsOf(options);
    return Run([&](Requests& r, CLocalDatabase* db) { return r.FillCalendarThumbnail(db, &info, &calendar); });
}

int32_t CRequestLayerCatalog::FillCalendarThumbnailOfDay(CDBDateInfoRec& info, const DateFilter& selection) {
    CDBDayThumbnailOptions calendar;
    calendar.searchDay = true;
    calendar.dateFieldId = selection.dateField;
    calendar.assetTypeIds = selection.assetTypes;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.FillCalendarThumbnail(db, &info, &calendar); });
}

int32_t CRequestLayerCatalog::GetDateCount(const DateFilter& filter, int64_t& assets, int64_t& dates) {
    // Counted by day over all time: the number of days with assets and of the assets on them.
    assets = dates = 0;
    CountedArray<CDBDateCountRec> counts;
    const CDBTimestamp open;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetDateCount(db, filter.dateField, 0, 0, open, open, kByDay, DataOrNull(filter.assetTypes),
                              int(filter.assetTypes.size()), &counts);
    });
    if (status != CDBR_SUCCESS) return status;
    for (const CDBDateCountRec& day : counts) {
        assets += day.AssetIDs.GetCount();
        ++dates;
    }
    return status;
}

int32_t CRequestLayerCatalog::GetDateCountByUnit(const DateFilter& filter, const CDBTimestamp& from,
                                                 const CDBTimestamp& to, int32_t unit,
                                                 std::vector<CDBDateCountRec>& counts) {
    CountedArray<CDBDateCountRec> groups;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetDateCount(db, filter.dateField, 0, 0, from, to, unit, DataOrNull(filter.assetTypes),
                              int(filter.assetTypes.size()), &groups);
    });
    return requestlayer::Fill(status, groups, counts);
}

int32_t CRequestLayerCatalog::GetDateRange(const DateFilter& filter, CDBTimestamp& first, CDBTimestamp& last) {
    const CDBTimestamp open;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetDateRange(db, filter.dateField, 0, 0, open, open, DataOrNull(filter.assetTypes),
                              int(filter.assetTypes.size()), &first, &last);
    });
}

int32_t CRequestLayerCatalog::GetNextDate(const DateFilter& filter, const CDBTimestamp& from, CDBTimestamp& next) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetNextDate(db, filter.dateField, 0, 0, DataOrNull(filter.assetTypes), int(filter.assetTypes.size()),
                             from, &next);
    });
}

int32_t CRequestLayerCatalog::GetPreviousDate(const DateFilter& filter, const CDBTimestamp& from,
                                              CDBTimestamp& previous) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetPreviousDate(db, filter.dateField, 0, 0, DataOrNull(filter.assetTypes),
                                 int(filter.assetTypes.size()), from, &previous);
    });
}
