// The calendar dates of the catalog and their statistics.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

namespace {

constexpr int32_t kDateField = 14;  // the metadata field that dates an asset

}  // namespace

// Forwards to the catalog and lets OK reduce its status to success or failure. The wrappers that
// follow, down to the thumbnail call taking options, work the same way.
bool CCalendarDates::GetDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& info) {
    return OK(m_link.catalog.GetDateInfoByDate(date, info));
}
bool CCalendarDates::GetDateInfoByID(int64_t id, CDBDateInfoRec& info) { return OK(m_link.catalog.GetDateInfoByID(id, info)); }
bool CCalendarDates::GetDateInfoList(std::vector<CDBDateInfoRec>& infos) { return OK(m_link.catalog.GetDateInfoList(infos)); }
bool CCalendarDates::GetDateInfoListByDate(const CDBTimestamp& from, const CDBTimestamp& to,
                                        std::vector<CDBDateInfoRec>& infos) {
    return OK(m_link.catalog.GetDateInfoListByDate(from, to, infos));
}
bool CCalendarDates::UpdateDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& info) {
    return OK(m_link.catalog.UpdateDateInfoByDate(date, info));
}
bool CCalendarDates::UpdateDateInfoRecs(std::vector<CDBDateInfoRec>& infos) {
    return OK(m_link.catalog.UpdateDateInfoRecs(infos));
}
bool CCalendarDates::DeleteDateInfoByDate(const CDBTimestamp& date) { return OK(m_link.catalog.DeleteDateInfoByDate(date)); }
bool CCalendarDates::AddDateInfo(CDBDateInfoRec& info) { return OK(m_link.catalog.AddDateInfo(info)); }
bool CCalendarDates::EditDateInfo(const CDBDateInfoRec& info) { return OK(m_link.catalog.EditDateInfo(info)); }
bool CCalendarDates::DeleteDateInfo(int64_t id) { return OK(m_link.catalog.DeleteDateInfo(id)); }
bool CCalendarDates::FillCalendarThumbnail(CDBDateInfoRec& info, int32_t options) {
    return OK(m_link.catalog.FillCalendarThumbnail(info, options));
}
// Picks the day's thumbnail by a given date field. Passing true for images and media fixes the
// asset types, so the empty filter cannot make BuildFieldFilter fail and its result needs no
// check.
bool CCalendarDates::FillCalendarThumbnail(CDBDateInfoRec& info, int64_t fieldID) {
    DateFilter selection;
    BuildFieldFilter(fieldID, true, {}, selection);
    return OK(m_link.catalog.FillCalendarThumbnailOfDay(info, selection));
}

// Translates the caller's choice into a catalog query. False means the choice can count nothing;
// callers then skip the query and still report success. With images and folders chosen the types
// are image and folder and the result is true, while folders alone give false.
bool CCalendarDates::BuildDateFilter(bool imagesAndMedia, const DateQueryFilter& filter, DateFilter& out) {
    out = {};
    if (imagesAndMedia) {
        out.assetTypes = {m_link.imageType, m_link.mediaType};
    } else if (!filter.all) {
        if (filter.images) out.assetTypes.push_back(m_link.imageType);
        if (filter.folders) out.assetTypes.push_back(m_link.folderType);
        if (filter.media) out.assetTypes.push_back(m_link.mediaType);
        if (filter.archives) out.assetTypes.push_back(m_link.archiveType);
        // A filter with no type chosen ends here as well.
        if (!filter.archives && !filter.images && !filter.media) return false;  // folders alone count nothing
    }
    // With ownDateField set, or when the manager, its handler or the field is missing, dateField
    // keeps its default value. BuildFieldFilter overwrites whatever is chosen here.
    if (!filter.ownDateField && m_link.manager) {
        if (CMetadataHandler* handler = m_link.manager->GetMetadataHandler())
            if (const MetadataField* field = handler->GetField(kDateField)) out.dateField = field->GetDBID();
    }
    return true;
}

bool CCalendarDates::GetDateCount(bool imagesAndMedia, const DateQueryFilter& filter, int64_t& assets, int64_t& dates) {
    // Zeroed first, so a filter that counts nothing yields 0 assets and 0 dates together with
    // true.
    assets = dates = 0;
    DateFilter query;
    if (!BuildDateFilter(imagesAndMedia, filter, query)) return true;
    return OK(m_link.catalog.GetDateCount(query, assets, dates));
}

// When the filter counts nothing, this returns true and leaves first and last as the caller passed
// them, so their earlier values still matter.
bool CCalendarDates::GetDateRange(bool imagesAndMedia, const DateQueryFilter& filter, CDBTimestamp& first,
                               CDBTimestamp& last) {
    DateFilter query;
    if (!BuildDateFilter(imagesAndMedia, filter, query)) return true;
    return OK(m_link.catalog.GetDateRange(query, first, last));
}

// A filter that counts nothing gives true with next unchanged; the overload taking a field clears
// it.
bool CCalendarDates::GetNextDate(bool imagesAndMedia, const DateQueryFilter& filter, const CDBTimestamp& from,
                              CDBTimestamp& next) {
    DateFilter query;
    if (!BuildDateFilter(imagesAndMedia, filter, query)) return true;
    return OK(m_link.catalog.GetNextDate(query, from, next));
}

// Follows the same rule as GetNextDate: true with previous unchanged when the filter counts
// nothing.
bool CCalendarDates::GetPreviousDate(bool imagesAndMedia, const DateQueryFilter& filter, const CDBTimestamp& from,
                                  CDBTimestamp& previous) {
    DateFilter query;
    if (!BuildDateFilter(imagesAndMedia, filter, query)) return true;
    return OK(m_link.catalog.GetPreviousDate(query, from, previous));
}

bool CCalendarDates::BuildFieldFilter(int64_t fieldID, bool imagesAndMedia, const DateQueryFilter& filter,
                                      DateFilter& out) {
    const bool passes = BuildDateFilter(imagesAndMedia, filter, out);
    // Has to come after BuildDateFilter, which resets the output and may put the default date
    // field in it. It is set even when the result is false.
    out.dateField = fieldID;
    return passes;
}

// Counts assets by date for one field, grouped by unit. False means bad arguments or a catalog
// failure; true with no records can mean that the filter counts nothing.
bool CCalendarDates::GetDateCount(int64_t fieldID, bool imagesAndMedia, const CDBTimestamp& start,
                                  const CDBTimestamp& end, int32_t unit, const DateQueryFilter& filter,
                                  std::vector<CDBDateCountRec>& records) {
    // Cleared before the arguments are checked, so a rejected call does not leave old records
    // behind.
    records.clear();
    // Field 0 stands for no field, and the accepted units are 0 to 3.
    if (fieldID == 0 || unit < 0 || unit > 3) return false;
    DateFilter query;
    if (!BuildFieldFilter(fieldID, imagesAndMedia, filter, query)) return true;
    return OK(m_link.catalog.GetDateCountByUnit(query, start, end, unit, records));
}

// Clears both ends when the filter counts nothing, so an old range cannot be taken for an answer.
// Field 0 is refused before anything is written, and the dates then keep their values.
bool CCalendarDates::GetDateRange(int64_t fieldID, bool imagesAndMedia, const DateQueryFilter& filter,
                                  CDBTimestamp& first, CDBTimestamp& last) {
    if (fieldID == 0) return false;
    DateFilter query;
    if (!BuildFieldFilter(fieldID, imagesAndMedia, filter, query)) {
        first.Clear();
        last.Clear();
        return true;
    }
    return OK(m_link.catalog.GetDateRange(query, first, last));
}

// True does not by itself mean that a date was found: when the filter counts nothing, next is
// cleared and true is returned, so callers look at the date as well.
bool CCalendarDates::GetNextDate(int64_t fieldID, bool imagesAndMedia, const DateQueryFilter& filter,
                                 const CDBTimestamp& from, CDBTimestamp& next) {
    if (fieldID == 0) return false;
    DateFilter query;
    if (!BuildFieldFilter(fieldID, imagesAndMedia, filter, query)) {
        next.Clear();
        return true;
    }
    return OK(m_link.catalog.GetNextDate(query, from, next));
}

// Mirrors GetNextDate in the other direction, with the same refusal of field 0 and the same
// cleared result for a filter that counts nothing.
bool CCalendarDates::GetPreviousDate(int64_t fieldID, bool imagesAndMedia, const DateQueryFilter& filter,
                                     const CDBTimestamp& from, CDBTimestamp& previous) {
    if (fieldID == 0) return false;
    DateFilter query;
    if (!BuildFieldFilter(fieldID, imagesAndMedia, filter, query)) {
        previous.Clear();
        return true;
    }
    return OK(m_link.catalog.GetPreviousDate(query, from, previous));
}
