/*
 * Answers asset queries by checking the arguments, turning field ids into field records and
 * passing the work to the asset table or to a CDBSearch. Methods that need the asset table get it
 * from Assets(), whose null result stands for a missing connection core, manager or table. A
 * search must run in a fixed order: Init, then the optional settings, then DoSearch. The name
 * look-ups share AddMissingAsset, which creates a record for a name that wasn't found. Results
 * travel as codes, mostly through ifops::Report.
 */
#include "Catalog/connection/DBQueryInterface.h"

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFieldInfo.h"
#include "Catalog/tables/DBLookupTables.h"
#include "InterfaceOps.h"

CDBAssetTable* CDBQueryInterface::Assets() const {
    CDBTableManager* manager = GetCore() ? GetCore()->GetTableManager() : nullptr;
    return manager ? manager->GetAssetTable() : nullptr;
}

// Needs a live core and table manager, as it tests neither; callers make sure first, mostly by a
// non-null Assets(). Only the field table is checked here.
int CDBQueryInterface::ReadField(int64_t fieldId, CDBFieldSetFieldRec& field) {
    CDBTableManager* manager = GetCore()->GetTableManager();
    if (!manager->GetFieldSetFieldTable()) return CDBS_TABLE_UNAVAILABLE;
    return CDBFieldInfo(manager->GetFieldSetFieldTable(), manager->GetJoinFieldDefnTable())
        .GetFieldSetFieldInfo(fieldId, &field);
}

int CDBQueryInterface::GetAssetList(const wchar_t* mask, const int64_t* folderIds, int folderCount,
                                    const int64_t* categoryIds, int categoryCount, const CDBDateRangeRec* dateRanges,
                                    int dateRangeCount, int64_t dateFieldId, const CDBQueryPhraseRec* phrases,
                                    int phraseCount, const CDBActivityQueryRec* activities, int activityCount,
                                    const wchar_t* const* words, int wordCount, const int64_t* textFieldIds,
                                    int textFieldCount, int64_t lookupFieldId, uint32_t options,
                                    const int64_t* readFieldIds, int readFieldCount, uint32_t mask1, uint32_t mask2,
                                    CollectionClass<CDBAssetRec>* output, CQueryResultQueue* queue) {
    return ifops::Report("CDBQueryInterface::GetAssetList", [&]() -> int {
        // This start value stands if there is no asset table, so that case also reaches the queue
        // below.
        int result = CDBS_TABLE_UNAVAILABLE;
        if (CDBAssetTable* assets = Assets()) {
            CDBSearch search(assets);
            result = search.Init(mask, folderIds, folderCount, categoryIds, categoryCount, dateRanges, dateRangeCount,
                                 dateFieldId, phrases, phraseCount, activities, activityCount, options, output, queue);
            // Each step runs only if the one before succeeded, so DoSearch never starts on a
            // half-prepared search and the first error is the one returned.
            if (result == CDBS_SUCCESS)
                result = search.InitStringORSearch(words, wordCount, textFieldIds, textFieldCount, lookupFieldId);
            if (result == CDBS_SUCCESS) result = search.SetReadFields(readFieldIds, readFieldCount, mask1, mask2);
            if (result == CDBS_SUCCESS) result = search.DoSearch();
        }
        // A reader of the queue doesn't see the return value, so a failure is posted there as
        // well. Success isn't posted here.
        if (result != CDBS_SUCCESS && queue) queue->PostResult(result, 100);
        return result;
    }());
}

int CDBQueryInterface::GetAssetListByFolder(int64_t folderId, int includeFolderEntries,
                                            CollectionClass<CDBAssetRec>& out) {
    return ifops::Report("CDBQueryInterface::GetAssetListByFolder", [&]() -> int {
        CDBAssetTable* assets = Assets();
        return assets ? assets->GetAssetsInFolder(folderId, includeFolderEntries, out) : CDBS_TABLE_UNAVAILABLE;
    }());
}

// Needs no open connection: the kind comes from a static call on the folder. The result is success
// whatever is found, so the caller must look at kind.
int CDBQueryInterface::GetNorrithVersion(int32_t* kind, const wchar_t* folder) {
    const int found = CDBTableManager::GetOldCatalogKind(folder);
    if (kind) *kind = found;
    return CDBS_SUCCESS;
}

int CDBQueryInterface::GetAssetID(int64_t folderId, const wchar_t* fileName, int64_t* assetId) {
    return ifops::Report("CDBQueryInterface::GetAssetID", [&]() -> int {
        CDBAssetTable* assets = Assets();
        // A missing name comes back as the table's own code, whereas GetAssetIDList turns it into
        // id 0.
        return assets ? assets->FindAssetByName(folderId, fileName, assetId) : CDBS_TABLE_UNAVAILABLE;
    }());
}

// Adds a record from the entry's folder, name and file type. Callers must have checked Assets()
// and set AssetID to 0, which is what remains if the add fails.
int CDBQueryInterface::AddMissingAsset(CDBQueryAssetNameRec& entry) {
    CDBAssetRec rec;
    rec.FolderID = entry.FolderID;
    rec.Name = entry.Name;
    rec.FileTypeID = entry.FileTypeID;
    // The mask names the three fields filled in above; a field added here needs its bit as well.
    rec.ChangedMask[0] = AssetMask1::FileTypeID | AssetMask1::FolderID | AssetMask1::Name;
    if (int r = Assets()->AddRecord(rec); r != CDBS_SUCCESS) return r;
    // AddRecord leaves the new id in rec, so it can be read only after the call succeeded.
    entry.AssetID = rec.AssetID;
    entry.Reserved = 1;  // created
    return CDBS_SUCCESS;
}

int CDBQueryInterface::GetAssetIDList(CDBQueryAssetNameRec* entries, int count, int create) {
    return ifops::Report("CDBQueryInterface::GetAssetIDList", [&]() -> int {
        CDBAssetTable* assets = Assets();
        if (!assets) return CDBS_TABLE_UNAVAILABLE;
        // A null array or a count of 0 does nothing and succeeds.
        for (int i = 0; entries && i < count; ++i) {
            CDBQueryAssetNameRec& entry = entries[i];
            int r = assets->FindAssetByName(entry.FolderID, entry.Name.c_str(), &entry.AssetID);
            // With create at 0, a missing second entry of three gets id 0 and the loop goes on to
            // the third. Any other error ends the loop; ids already filled in and records already
            // added stay.
            if (r == CDBS_NOT_FOUND) {
                entry.AssetID = 0;
                r = create ? AddMissingAsset(entry) : CDBS_SUCCESS;
            }
            if (r != CDBS_SUCCESS) return r;
        }
        return CDBS_SUCCESS;
    }());
}

int CDBQueryInterface::GetBrowseInfo(CDBQueryAssetNameRec* entries, int count, const int64_t* fieldIds,
                                     int fieldCount, uint32_t options, CollectionClass<CDBAssetBasicRec>& out) {
    return ifops::Report("CDBQueryInterface::GetBrowseInfo", [&]() -> int {
        CDBAssetTable* assets = Assets();
        if (!assets) return CDBS_TABLE_UNAVAILABLE;
        // Applies even when bit 2 of options is off and nothing would be created.
        if (GetCore()->GetAccessMode() == CDBConnectionCore::kReadOnly) return CDBS_READ_ONLY;
        std::vector<std::string> columns;
        // Ids beyond kExtraCount are ignored without an error, since a basic record has no more
        // extra slots.
        for (int i = 0; fieldIds && i < fieldCount && i < CDBAssetBasicRec::kExtraCount; ++i) {
            CDBFieldSetFieldRec field;
            // Id 0 marks an unused slot. It still pushes a column name, from the untouched record,
            // so positions hold: ids 12, 0, 15 give three columns, with that of 15 at index 2.
            if (fieldIds[i] != 0) {
                if (int r = ReadField(fieldIds[i], field); r != CDBS_SUCCESS) return r;
                // This range test depends on the order of the type constants; a type inserted
                // between the two would be refused too.
                if (field.DataType >= kDBFieldBinaryMemo && field.DataType <= kDBFieldMultiStringList)
                    return CDBS_INVALID_ARGUMENT;
            }
            columns.push_back(field.ColumnName);
        }
        for (int i = 0; entries && i < count; ++i) {
            CDBQueryAssetNameRec& entry = entries[i];
            int r = assets->FindAssetByName(entry.FolderID, entry.Name.c_str(), &entry.AssetID);
            auto basic = std::make_unique<CDBAssetBasicRec>();
            if (r == CDBS_SUCCESS) {
                r = assets->GetAssetBasicInfo(entry.AssetID, columns, options & 1, *basic);
            } else if (r == CDBS_NOT_FOUND) {
                entry.AssetID = 0;
                // Without bit 2 a missing asset yields no row, so out can hold fewer records than
                // there are entries.
                if (!(options & 2)) continue;
                r = AddMissingAsset(entry);
                // The new record was given only folder, name and file type, so no extra columns
                // are asked for.
                if (r == CDBS_SUCCESS) r = assets->GetAssetBasicInfo(entry.AssetID, {}, 0, *basic);
            }
            if (r != CDBS_SUCCESS) return r;
            // The collection owns the record once Add accepts it, hence the release. If Add
            // declines, the unique_ptr still frees it.
            if (out.Add(entry.AssetID, basic.get())) basic.release();
        }
        return CDBS_SUCCESS;
    }());
}

int CDBQueryInterface::AreAssetsInCategories(const std::vector<int64_t>& assetIds, std::vector<int>& flags,
                                             const std::vector<int64_t>& categoryIds, uint32_t options) {
    return ifops::Report("CDBQueryInterface::AreAssetsInCategories", [&]() -> int {
        CDBAssetTable* assets = Assets();
        if (!assets) return CDBS_TABLE_UNAVAILABLE;
        // The caller sizes flags beforehand, one slot for each asset id; an empty list is refused
        // rather than answered with nothing.
        if (flags.empty() || flags.size() != assetIds.size()) return CDBS_INVALID_ARGUMENT;
        CollectionClass<CDBAssetRec> found;
        CDBSearch search(assets);
        // Only the categories and options limit this search. With no queue, the matches are
        // gathered in found.
        int r = search.Init(nullptr, nullptr, 0, categoryIds.data(), int(categoryIds.size()), nullptr, 0, 0, nullptr, 0,
                            nullptr, 0, options, &found, nullptr);
        CDBIDVector restriction;
        restriction.AddArray(assetIds.data(), int(assetIds.size()));
        if (r == CDBS_SUCCESS) r = search.SetReadFields(nullptr, 0, 23, 0);
        // Must come before DoSearch, so that the search covers just the given assets and not the
        // whole catalog.
        if (r == CDBS_SUCCESS) r = search.SetAssetRestriction(restriction);
        if (r == CDBS_SUCCESS) r = search.DoSearch();
        if (r != CDBS_SUCCESS) return r;
        // Flags follow the order of the input: for ids 4, 9, 7 with only 9 found they become 0, 1,
        // 0. A repeated id gets the same answer each time, and after a failed search the flags are
        // unchanged.
        for (size_t i = 0; i < assetIds.size(); ++i) flags[i] = found.Find(assetIds[i]) ? 1 : 0;
        return CDBS_SUCCESS;
    }());
}

int CDBQueryInterface::GetAutoCategoryItems(int64_t fieldId, std::vector<std::wstring>& items) {
    return ifops::Report("CDBQueryInterface::GetAutoCategoryItems", [&]() -> int {
        CDBAssetTable* assets = Assets();
        if (!assets) return CDBS_TABLE_UNAVAILABLE;
        CDBFieldSetFieldRec field;
        if (int r = ReadField(fieldId, field); r != CDBS_SUCCESS) return r;
        switch (field.DataType) {
        case kDBFieldString:
        case kDBFieldMemo:
            // Free text has no list of allowed values, so the distinct values stored with the
            // assets are used.
            return assets->GetDistinctFieldValues(field, items);
        case kDBFieldMultiLookupList:
        case kDBFieldMultiStringList:
        case kDBFieldSingleLookupList: {
            CDBLookupListItemTable* list = GetCore()->GetTableManager()->GetLookupListItemTable();
            if (!list) return CDBS_TABLE_UNAVAILABLE;
            CollectionClass<CDBLookupListItemRec> found;
            // For lookup types the items come from the field's list instead of from the assets.
            if (int r = list->GetItemList(field.LookupListID, found); r != CDBS_SUCCESS) return r;
            // The position is kept inside the collection, so don't start a second walk over found
            // in this loop. Values are appended to whatever items already holds.
            for (CDBLookupListItemRec* item = found.GetFirst(); item; item = found.GetNext())
                items.push_back(item->Value);
            return CDBS_SUCCESS;
        }
        default:
            return CDBS_INVALID_ARGUMENT;
        }
    }());
}

// The table and out are passed on untested; the lambda takes references, so it relies on
// ifops::Read to deal with null pointers before calling it.
int CDBQueryInterface::GetTaggedAssets(const CDBIDVector& readFieldIds, uint32_t mask1, uint32_t mask2,
                                       CollectionClass<CDBAssetRec>* out) {
    return ifops::Read("CDBQueryInterface::GetTaggedAssets", Assets(), out,
                       [&](auto& t, auto& o) { return t.GetTaggedAssets(mask1, mask2, readFieldIds, o); });
}

int CDBQueryInterface::GetReScanVector(std::unique_ptr<CDBIDVector>* out) {
    const char* label = "CDBQueryInterface::GetReScanVector";
    if (!out) return ifops::Report(label, CDBS_INVALID_ARGUMENT);
    // Ownership of the vector moves to the caller, and anything out held before is freed. Without
    // a table the pointer is null yet the call succeeds, so callers must test the pointer too.
    CDBAssetTable* assets = Assets();
    *out = assets ? assets->TakeCollectedIDs() : nullptr;
    return ifops::Report(label, CDBS_SUCCESS);
}
