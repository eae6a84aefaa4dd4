/*
 * Finds the picture that stands for one day of the catalog and writes it into the day's record.
 * The asset already named in the record is tried first; if it yields no thumbnail and the options
 * allow it, the assets of that date are walked until one has a thumbnail. In both stages the large
 * table is asked before the small one, and a missing table is skipped.
 */
#include "Catalog/connection/DBDayThumbnail.h"

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBThumbTable.h"

namespace {

// The large (240 pixels) and the small (120 pixels) thumbnail tables of a new catalog.
constexpr int64_t kLargeDefinition = 1, kSmallDefinition = 2;

// Takes the asset's thumbnail into the record; 1017 when neither table has it.
int TakeThumbnail(CDBThumbTable* large, CDBThumbTable* small, int64_t assetId, CDBDateInfoRec& record) {
    for (CDBThumbTable* table : {large, small}) {
        if (!table) continue;
        CDBThumbnailRec thumb;
        int r = table->GetRecordByAsset(assetId, thumb);
        // Only a missing row moves on to the small table; another error ends the lookup, so a
        // failed read is not mistaken for an absent thumbnail.
        if (r == CDBS_NOT_FOUND) continue;
        if (r != CDBS_SUCCESS) return r;
        record.ThumbWidth = thumb.Width;
        record.ThumbHeight = thumb.Height;
        record.SetData(thumb.GetData(), thumb.GetDataSize());
        record.LargeThumbnail = table == large ? 1 : 0;
        return CDBS_SUCCESS;
    }
    return CDBS_NOT_FOUND;
}

// Checks for a thumbnail without reading its image; finding none is still a success, reported
// through has.
int HasThumbnail(CDBThumbTable* large, CDBThumbTable* small, int64_t assetId, bool* has) {
    *has = false;
    for (CDBThumbTable* table : {large, small}) {
        int found = 0;
        if (!table) continue;
        if (int r = table->ExistsForAsset(assetId, &found); r != CDBS_SUCCESS && r != CDBS_NOT_FOUND) return r;
        if (found) return *has = true, CDBS_SUCCESS;
    }
    return CDBS_SUCCESS;
}

}  // namespace

int FillDayThumbnail(CDBConnectionCore& core, CDBDateInfoRec& record, const CDBDayThumbnailOptions& options) {
    // Starting from the empty state means that every early return leaves the day marked as still
    // needing a thumbnail.
    record.NeedsThumbnail = true;
    record.ThumbWidth = record.ThumbHeight = 0;
    record.SetData(nullptr, 0);
    CDBTableManager* tables = core.GetTableManager();
    if (!tables) return CDBS_TABLE_UNAVAILABLE;
    CDBThumbTable* large = tables->GetThumbTable(kLargeDefinition);
    CDBThumbTable* small = tables->GetThumbTable(kSmallDefinition);
    if (record.AssetID) {
        int r = TakeThumbnail(large, small, record.AssetID, record);
        if (r == CDBS_SUCCESS) {
            // Zero means the picture comes from the record's own AssetID, not from a substitute
            // found by the search.
            record.ThumbAssetID = 0;
            record.NeedsThumbnail = false;
            return CDBS_SUCCESS;
        }
        if (r != CDBS_NOT_FOUND) return r;
    }
    if (!options.searchDay) return CDBS_SUCCESS;
    CDBQueryInterface* query = core.GetQueryInterface();
    if (!query) return CDBS_TABLE_UNAVAILABLE;
    CDBIDVector day;
    const int64_t* types = options.assetTypeIds.empty() ? nullptr : options.assetTypeIds.data();
    if (int r = query->GetAssetsOnDate(options.dateFieldId, options.flagFieldId, options.flagValue, record.Date, types,
                                       int(options.assetTypeIds.size()), day);
        r != CDBS_SUCCESS)
        return r;
    for (int64_t id : day.GetIDs()) {
        // Without loadImage only the asset's ID is recorded, so width, height and data keep the
        // empty values set above.
        if (options.loadImage) {
            int r = TakeThumbnail(large, small, id, record);
            if (r == CDBS_NOT_FOUND) continue;
            if (r != CDBS_SUCCESS) return r;
        } else {
            bool has = false;
            if (int r = HasThumbnail(large, small, id, &has); r != CDBS_SUCCESS) return r;
            if (!has) continue;
        }
        record.ThumbAssetID = id;
        record.NeedsThumbnail = false;
        return CDBS_SUCCESS;
    }
    // Finding nothing is not an error; callers must look at NeedsThumbnail, which is still true
    // here.
    return CDBS_SUCCESS;
}
