/*
 * Reads and changes a catalog's thumbnail records, held in one table per thumbnail definition, and
 * its date records, held in a single table. Calls for one definition pick their table through
 * TableOf, while counts, sizes and folder operations walk the tables with ForEachThumbTable, which
 * passes over those not open. Folder operations first gather asset ids and then run that walk once
 * per asset. Date reads can also fill a calendar thumbnail in each record, once the record itself
 * has been read. Results leave through Report, Read or Change under the method's own label. Size
 * and live-count code selects a tag and moves the position in the shared table, so neither
 * survives these calls.
 */
#include "Catalog/connection/DBThumbnailInterface.h"

#include <set>

#include "Catalog/CatalogNames.h"
#include "Catalog/connection/DBDayThumbnail.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBDateInfoTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "InterfaceOps.h"
#include "XBase/XBase.h"

using ifops::Change;
using ifops::Read;
using ifops::Report;

namespace {

// The result can be null: the two delete methods test for that themselves, the others hand the
// pointer to Read or Change.
CDBDateInfoTable* Days(CDBConnectionCore* core) { return ifops::Tables(core)->GetDateInfoTable(); }

// Calls `visit` with every open thumbnail table in definition order until it fails.
template <class Fn>
int ForEachThumbTable(CDBTableManager* m, Fn visit) {
    CollectionClass<CDBThumbDefnRec>& definitions = m->GetThumbDefinitions();
    // GetFirst and GetNext keep their position inside the collection, so the ids are copied out
    // before any visit runs. A visitor that walks the definitions itself then cannot disturb this
    // loop.
    std::vector<int64_t> ids;
    for (CDBThumbDefnRec* d = definitions.GetFirst(); d; d = definitions.GetNext()) ids.push_back(d->ID);
    // The table is looked up afresh for each id. A missing or closed table is passed over without
    // an error, so totals built on this walk cover the open tables alone.
    for (int64_t id : ids)
        if (CDBThumbTable* table = m->GetThumbTable(id); table && table->IsOpen())
            if (int result = visit(*table); result != CDBS_SUCCESS) return result;
    return CDBS_SUCCESS;
}

constexpr int64_t kFolderEntry = 1;  // the file type of a sub-folder's entry

// Adds the SIZE of the asset's live thumbnail in the table (none: nothing).
int AddThumbnailSize(CDBThumbTable& t, int64_t assetId, double& size) {
    // The seek below uses the selected tag, so the tag must be chosen on every call; other code
    // may have selected a different one on the same table.
    TAG4* tag = t.GetTag("AID_ND_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(t.GetData(), tag);
    int r = t.SeekDouble(assetId);
    if (r == 0) size += double(t.GetIntField("SIZE"));
    // A positive seek result means no exact match: it counts as success and leaves size as it was.
    // Negative results are CodeBase errors and are mapped to a catalog code.
    return r < 0 ? t.MapCodeBaseResult(r) : int(CDBS_SUCCESS);
}

// Fills each read record's calendar thumbnail; the first failure stops.
template <class Records>
int FillCalendar(CDBConnectionCore& core, Records& records, const CDBDayThumbnailOptions* calendar) {
    int result = CDBS_SUCCESS;
    // A null calendar ends the loop before its first pass, so callers may pass their optional
    // argument straight through and get success. Being a template, this serves both the id-keyed
    // and the date-keyed collection.
    for (CDBDateInfoRec* r = records.GetFirst(); calendar && r && result == CDBS_SUCCESS; r = records.GetNext())
        result = FillDayThumbnail(core, *r, *calendar);
    return result;
}

}  // namespace

// Writes the pointer on failure too: null for an unknown definition, or the table itself when it
// exists but is not open. The result code tells whether it can be used.
int CDBThumbnailInterface::TableOf(int64_t definitionId, CDBThumbTable** table) {
    CDBTableManager* m = ifops::Tables(GetCore());
    *table = m ? m->GetThumbTable(definitionId) : nullptr;
    return *table && (*table)->IsOpen() ? CDBS_SUCCESS : CDBS_TABLE_UNAVAILABLE;
}

int CDBThumbnailInterface::GetThumbDefnList(CollectionClass<CDBThumbDefnRec>* out) {
    return Read("CDBThumbnailInterface::GetThumbDefnList", ifops::Tables(GetCore())->GetThumbDefnTable(), out,
                [](auto& t, auto& o) { return t.GetRecordList(o); });
}

int CDBThumbnailInterface::GetThumbnailInfo(int64_t definitionId, int64_t assetId, CDBThumbnailRec* record) {
    const char* label = "CDBThumbnailInterface::GetThumbnailInfo By DefnAndAssetID";
    if (!record) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBThumbTable* table = nullptr;
    int result = TableOf(definitionId, &table);
    return Report(label, result == CDBS_SUCCESS ? table->GetRecordByAsset(assetId, *record) : result);
}

int CDBThumbnailInterface::GetThumbnailInfo(int64_t definitionId, int64_t folderId, const wchar_t* fileName,
                                            CDBThumbnailRec* record) {
    const char* label = "CDBThumbnailInterface::GetThumbnailInfo By FolderID";
    if (!record || !fileName) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBAssetTable* assets = ifops::Tables(GetCore())->GetAssetTable();
    if (!assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    int64_t assetId = 0;
    // The name is resolved to an asset id first, so a failed name lookup is what gets reported
    // even if the definition's table is unavailable as well.
    int result = assets->FindAssetByName(folderId, fileName, &assetId);
    CDBThumbTable* table = nullptr;
    if (result == CDBS_SUCCESS) result = TableOf(definitionId, &table);
    return Report(label, result == CDBS_SUCCESS ? table->GetRecordByAsset(assetId, *record) : result);
}

int CDBThumbnailInterface::GetThumbnailBatch(int64_t definitionId, CDBThumbnailRec* records, int count) {
    const char* label = "CDBThumbnailInterface::GetThumbnailBatch";
    // The table takes at most 65,535 records a call; more is refused, never cut short.
    if (!records || count < 0 || count > 0xFFFF) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBThumbTable* table = nullptr;
    int result = TableOf(definitionId, &table);
    // The range check above makes this narrowing lossless; without it a count of 65,537 would
    // reach the table as 1. A count of 0 is passed on.
    return Report(label, result == CDBS_SUCCESS ? table->GetRecordBatch(records, uint16_t(count)) : result);
}

int CDBThumbnailInterface::AddThumbnail(CDBThumbnailRec* record) {
    CDBThumbTable* table = nullptr;
    // The record names its own table through ThumbDefnID, so a null record must not be read here.
    // The table then stays null and Change receives both nulls, which keeps the reporting in one
    // place.
    if (record) TableOf(record->ThumbDefnID, &table);
    return Change("CDBThumbnailInterface::AddThumbnail", GetCore(), table, record,
                  [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBThumbnailInterface::AddThumbnailDirect(CDBThumbnailRec* record) {
    CDBThumbTable* table = nullptr;
    if (record) TableOf(record->ThumbDefnID, &table);
    return Change("CDBThumbnailInterface::AddThumbnailDirect", GetCore(), table, record,
                  [](auto& t, auto& r) { return t.AppendRecord(r); });
}

int CDBThumbnailInterface::EditThumbnail(CDBThumbnailRec* record) {
    CDBThumbTable* table = nullptr;
    if (record) TableOf(record->ThumbDefnID, &table);
    return Change("CDBThumbnailInterface::EditThumbnail", GetCore(), table, record,
                  [](auto& t, auto& r) { return t.EditRecord(r); });
}

// Adds or updates depending on whether the definition's table already has a thumbnail for the
// record's AssetID, so the caller need not know which applies. If the existence test fails,
// nothing is written.
int CDBThumbnailInterface::SetThumbnailInfo(CDBThumbnailRec* record) {
    CDBThumbTable* table = nullptr;
    if (record) TableOf(record->ThumbDefnID, &table);
    return Change("CDBThumbnailInterface::SetThumbnailInfo", GetCore(), table, record, [](auto& t, auto& r) {
        int found = 0;
        int result = t.ExistsForAsset(r.AssetID, &found);
        if (result != CDBS_SUCCESS) return result;
        return found ? t.UpdateRecord(r) : t.AddRecord(r);
    });
}

int CDBThumbnailInterface::DeleteThumbnail(int64_t definitionId, int64_t thumbnailId) {
    const char* label = "CDBThumbnailInterface::DeleteThumbnail";
    // The read-only test comes before the table lookup, so a read-only catalog gives the same
    // answer whether or not the definition exists.
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBThumbTable* table = nullptr;
    int result = TableOf(definitionId, &table);
    return Report(label, result == CDBS_SUCCESS ? table->DeleteByID(thumbnailId) : result);
}

int CDBThumbnailInterface::DoesThumbnailExist(int64_t definitionId, int64_t assetId, int* exists) {
    const char* label = "CDBThumbnailInterface::DoesThumbnailExist";
    if (!exists) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBThumbTable* table = nullptr;
    int result = TableOf(definitionId, &table);
    // When the table is unavailable, exists is left untouched, so its value means something only
    // after success.
    return Report(label, result == CDBS_SUCCESS ? table->ExistsForAsset(assetId, exists) : result);
}

// Sums over all open tables. With countAll the physical record count is used, which includes
// records marked for deletion; otherwise the tag's entries are counted. A table of 10 records with
// 7 in the tag adds 10 or 7. After a failure, count holds the part summed so far.
int CDBThumbnailInterface::GetThumbnailCount(int64_t* count, int countAll) {
    const char* label = "CDBThumbnailInterface::GetThumbnailCount";
    if (!count) return Report(label, CDBS_INVALID_ARGUMENT);
    *count = 0;
    return Report(label, ForEachThumbTable(ifops::Tables(GetCore()), [&](CDBThumbTable& t) {
                      DATA4* data = t.GetData();
                      if (countAll) {
                          *count += d4recCount(data);
                          return int(CDBS_SUCCESS);
                      }
                      // The live records are the entries of the filtered asset tag.
                      TAG4* tag = t.GetTag("AID_ND_TAG");
                      if (!tag) return int(CDBS_TAG_NOT_FOUND);
                      d4tagSelect(data, tag);
                      int r = d4top(data);
                      // Stepping past the last entry returns a positive end-of-file code, which
                      // ends the loop without being an error; an empty tag ends it at once. Only a
                      // negative code is reported below.
                      for (; r == 0 && !d4eof(data); r = d4skip(data, 1)) ++*count;
                      return r < 0 ? t.MapCodeBaseResult(r) : int(CDBS_SUCCESS);
                  }));
}

int CDBThumbnailInterface::GetTotalThumbnailSize(const int64_t* assetIds, int count, double* total) {
    const char* label = "CDBThumbnailInterface::GetTotalThumbnailSize";
    if (!total || count < 0 || (count && !assetIds)) return Report(label, CDBS_INVALID_ARGUMENT);
    *total = 0;
    // The set drops repeated ids, so 5, 5, 9 adds asset 5 once per table. A null array is accepted
    // with a count of 0 and gives a total of 0.
    const std::set<int64_t> ids(assetIds, assetIds + count);
    return Report(label, ForEachThumbTable(ifops::Tables(GetCore()), [&](CDBThumbTable& t) {
                      for (int64_t id : ids)
                          if (int r = AddThumbnailSize(t, id, *total); r != CDBS_SUCCESS) return r;
                      return int(CDBS_SUCCESS);
                  }));
}

int CDBThumbnailInterface::GetThumbnailSizes(std::vector<CDBThumbnailSizeItem>* items) {
    const char* label = "CDBThumbnailInterface::GetThumbnailSizes";
    if (!items) return Report(label, CDBS_INVALID_ARGUMENT);
    // Sizes are added to what each item already holds, with no reset here, so callers start them
    // at 0 to get plain totals. An item at 0 whose asset has 2,000 in one table and 500 in another
    // ends at 2,500. Repeated assets each get their full sum.
    return Report(label, ForEachThumbTable(ifops::Tables(GetCore()), [&](CDBThumbTable& t) {
                      for (CDBThumbnailSizeItem& item : *items)
                          if (int r = AddThumbnailSize(t, item.AssetID, item.Size); r != CDBS_SUCCESS) return r;
                      return int(CDBS_SUCCESS);
                  }));
}

// Gathers the asset ids of one folder or of its subtree. With folderEntries given, the entries
// that stand for sub-folders go there; with null they join the other ids. After a failure the
// lists may be partly filled.
int CDBThumbnailInterface::CollectFolderAssets(int64_t folderId, int withSubfolders, CDBIDVector& ids,
                                               CDBIDVector* folderEntries) {
    CDBTableManager* m = ifops::Tables(GetCore());
    CDBFolderTable* folders = m->GetFolderTable();
    CDBAssetTable* assets = m->GetAssetTable();
    if (!folders || !assets) return CDBS_TABLE_NOT_OPEN;
    CDBIDVector scope;
    int result = withSubfolders ? folders->GetSubtreeIDs(folderId, scope) : (scope.Add(folderId), int(CDBS_SUCCESS));
    for (int i = 0; result == CDBS_SUCCESS && i < scope.GetCount(); ++i) {
        // Declared inside the loop so that each folder starts with an empty collection; otherwise
        // assets of earlier folders could be added again.
        CollectionClass<CDBAssetRec> found;
        result = assets->GetAssetsInFolder(scope.GetAt(i), 1, found);
        for (CDBAssetRec* a = found.GetFirst(); a; a = found.GetNext())
            (folderEntries && a->FileTypeID == kFolderEntry ? *folderEntries : ids).Add(a->AssetID);
    }
    return result;
}

int CDBThumbnailInterface::DoAnyThumbnailsExistInFolder(int64_t folderId, int withSubfolders, int* exists) {
    const char* label = "CDBThumbnailInterface::DoAnyThumbnailsExistInFolder";
    if (!exists) return Report(label, CDBS_INVALID_ARGUMENT);
    *exists = 0;
    CDBIDVector ids, entries;
    // Sub-folder entries are split off into a list that is then ignored, so a thumbnail belonging
    // to such an entry does not make the answer yes.
    int result = CollectFolderAssets(folderId, withSubfolders, ids, &entries);
    for (int i = 0; result == CDBS_SUCCESS && !*exists && i < ids.GetCount(); ++i)
        result = ForEachThumbTable(ifops::Tables(GetCore()), [&](CDBThumbTable& t) {
            int found = 0;
            int r = t.ExistsForAsset(ids.GetAt(i), &found);
            if (r == CDBS_SUCCESS && found) *exists = 1;
            // A hit is returned as a non-success code because that is the one way to end the walk
            // early. With two tables and three assets, where the second asset has a thumbnail in
            // the first table, three lookups are made and the third asset is never tried.
            return r == CDBS_SUCCESS && found ? int(CDBS_ALREADY_EXISTS) : r;  // stops the walk
        });
    // Turns the stop signal back into success; exists already carries the answer.
    return Report(label, result == CDBS_ALREADY_EXISTS ? int(CDBS_SUCCESS) : result);
}

int CDBThumbnailInterface::DeleteThumbnailsInFolder(int64_t folderId, int withSubfolders) {
    const char* label = "CDBThumbnailInterface::DeleteThumbnailsInFolder";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBIDVector ids;
    // Null is passed for the entries, so thumbnails of sub-folder entries are deleted along with
    // those of ordinary assets.
    int result = CollectFolderAssets(folderId, withSubfolders, ids, nullptr);
    for (int i = 0; result == CDBS_SUCCESS && i < ids.GetCount(); ++i)
        result = ForEachThumbTable(ifops::Tables(GetCore()), [&](CDBThumbTable& t) {
            int r = t.DeleteByAsset(ids.GetAt(i));
            // An asset need not have a thumbnail in every table, so a miss must not stop the walk.
            // Other failures do, and deletions already made are not undone here.
            return r == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : r;
        });
    return Report(label, result);
}

// ---- date information ----

int CDBThumbnailInterface::GetDateInfoList(CollectionClass<CDBDateInfoRec>* out,
                                           const CDBDayThumbnailOptions* calendar) {
    return Read("CDBThumbnailInterface::GetDateInfoList", Days(GetCore()), out, [&](auto& t, auto& o) {
        int r = t.GetRecordList(o);
        // A failure while filling a calendar thumbnail becomes the result of the whole read, even
        // though the records themselves were read.
        return r == CDBS_SUCCESS ? FillCalendar(*GetCore(), o, calendar) : r;
    });
}

int CDBThumbnailInterface::GetDateInfoListByDate(CollectionClassBase<uint64_t, CDBDateInfoRec>* out,
                                                 const CDBDayThumbnailOptions* calendar) {
    return Read("CDBThumbnailInterface::GetDateInfoListByDate", Days(GetCore()), out, [&](auto& t, auto& o) {
        int r = t.GetRecordListByDate(o);
        return r == CDBS_SUCCESS ? FillCalendar(*GetCore(), o, calendar) : r;
    });
}

int CDBThumbnailInterface::AddDateInfo(CDBDateInfoRec* record) {
    return Change("CDBThumbnailInterface::AddDateInfo", GetCore(), Days(GetCore()), record,
                  [](auto& t, auto& r) { return t.AddRecord(r); });
}

int CDBThumbnailInterface::EditDateInfo(CDBDateInfoRec* record) {
    return Change("CDBThumbnailInterface::EditDateInfo", GetCore(), Days(GetCore()), record,
                  [](auto& t, auto& r) { return t.EditRecord(r); });
}

int CDBThumbnailInterface::DeleteDateInfo(int64_t id) {
    const char* label = "CDBThumbnailInterface::DeleteDateInfo";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBDateInfoTable* days = Days(GetCore());
    return Report(label, days ? days->DeleteByID(id) : CDBS_TABLE_NOT_OPEN);
}

int CDBThumbnailInterface::UpdateDateInfoByDate(CDBDateInfoRec* record, int create) {
    return Change("CDBThumbnailInterface::UpdateDateInfoByDate", GetCore(), Days(GetCore()), record,
                  [&](auto& t, auto& r) { return t.UpdateRecordByDate(r, create); });
}

int CDBThumbnailInterface::UpdateDateInfoRecs(CollectionClass<CDBDateInfoRec>* records, int create) {
    return Change("CDBThumbnailInterface::UpdateDateInfoRecs", GetCore(), Days(GetCore()), records,
                  [&](auto& t, auto& list) {
                      int result = CDBS_SUCCESS;
                      // Records are updated one at a time and the first failure stops the list;
                      // updates before it are not rolled back here. An empty list succeeds.
                      for (CDBDateInfoRec* r = list.GetFirst(); r && result == CDBS_SUCCESS; r = list.GetNext())
                          result = t.UpdateRecordByDate(*r, create);
                      return result;
                  });
}

int CDBThumbnailInterface::DeleteDateInfoByDate(FILETIME day) {
    const char* label = "CDBThumbnailInterface::DeleteDateInfoByDate";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBDateInfoTable* days = Days(GetCore());
    return Report(label, days ? days->DeleteRecordByDate(day) : CDBS_TABLE_NOT_OPEN);
}

int CDBThumbnailInterface::GetDateInfoByID(int64_t id, CDBDateInfoRec* record,
                                           const CDBDayThumbnailOptions* calendar) {
    return Read("CDBThumbnailInterface::GetDateInfoByID", Days(GetCore()), record, [&](auto& t, auto& r) {
        int result = t.GetRecord(id, r);
        // The thumbnail is filled from the record just read, so it is attempted only after a
        // successful read and when the caller passed options.
        return result == CDBS_SUCCESS && calendar ? FillDayThumbnail(*GetCore(), r, *calendar) : result;
    });
}

int CDBThumbnailInterface::GetDateInfoByDate(FILETIME day, CDBDateInfoRec* record,
                                             const CDBDayThumbnailOptions* calendar) {
    return Read("CDBThumbnailInterface::GetDateInfoByDate", Days(GetCore()), record, [&](auto& t, auto& r) {
        int result = t.GetRecordByDate(day, r);
        return result == CDBS_SUCCESS && calendar ? FillDayThumbnail(*GetCore(), r, *calendar) : result;
    });
}

// Fills the thumbnail for a record the caller already holds, without reading the date table here.
// Options come by reference, so unlike in the read methods the fill is not optional.
int CDBThumbnailInterface::FillCalendarThumbnail(CDBDateInfoRec* record, const CDBDayThumbnailOptions& options) {
    const char* label = "CDBThumbnailInterface::FillCalendarThumbnail";
    if (!record) return Report(label, CDBS_INVALID_ARGUMENT);
    return Report(label, FillDayThumbnail(*GetCore(), *record, options));
}
