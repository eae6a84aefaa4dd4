/*
 * Stores which assets belong to which category, each row carrying a sort order, in a CodeBase
 * table. Lookups of one pair run through SeekPair on a compound key, while lookups by one side use
 * the recordops helpers on a single-id tag. A successful seek leaves the table on the row found,
 * and several methods read or lock that current row next, so nothing may move the table in
 * between. On import, FindImportMatch translates the source ids and looks for the pair; its answer
 * feeds either MergeImportedRecord or AddImportedRecord.
 */
#include "Catalog/tables/DBJoinCategoryAssetTable.h"

#include <cinttypes>
#include <cstdio>

#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "Catalog/records/MiscRecords.h"
#include "RecordOps.h"
#include "XBase/XBase.h"

// CAJ_TAG and CAJDELTAG share one key expression under opposite filters, so the choice of tag
// decides whether a pair is looked up among live or among deleted rows. With null tags just the
// key field name and the flags are handed back.
int CDBJoinCategoryAssetTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags,
                                            const char*) {
    if (tags) {
        // Must yield the same text as PairKey. Category 12 with asset 345 becomes
        // 00000000120000000345 in both.
        const char* pair = "STRZERO(CAT_ID, 10) + STRZERO(ASSET_ID, 10)";
        tag4infoAdd(tags, "CAT_ID_TAG", "CAT_ID", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "ASS_ID_TAG", "ASSET_ID", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "CAJ_TAG", pair, ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "CAJDELTAG", pair, "DELETED()", 0, 0);
    }
    *keyFieldName = "ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBJoinCategoryAssetTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"CAT_ID", 'B', 8}, {"ASSET_ID", 'B', 8}, {"SORT_ORDER", 'I', 4}});
}

int CDBJoinCategoryAssetTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "ID", newId);
}

// The width of ten is a minimum, not a cut: a longer id would widen the key and no longer line up
// with the index, which is why SeekPair checks the range first. Two 64-bit numbers take at most 40
// characters, so the buffer holds any input.
std::string CDBJoinCategoryAssetTable::PairKey(int64_t categoryId, int64_t assetId) {
    char key[48];
    std::snprintf(key, sizeof key, "%010" PRId64 "%010" PRId64, categoryId, assetId);
    return key;
}

// A missing pair is no error: the result is CDBS_SUCCESS with found at 0. With position set, the
// table moves to the row so that its fields can be read; without it just the index is asked and
// the current row must not be taken for the pair's.
int CDBJoinCategoryAssetTable::SeekPair(const char* tagName, int64_t categoryId, int64_t assetId, int& found,
                                        bool position) {
    found = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    // The keys hold ten digits each: larger ids would match another pair's key.
    if (categoryId < 0 || assetId < 0 || categoryId > 9999999999 || assetId > 9999999999)
        return CDBS_INVALID_ARGUMENT;
    TAG4* tag = GetTag(tagName);
    if (!tag) return CDBS_TAG_NOT_FOUND;
    const std::string key = PairKey(categoryId, assetId);
    int r;
    if (position) {
        // SeekString takes no tag argument, so the pair's tag has to be the selected one before it
        // runs.
        d4tagSelect(data, tag);
        r = SeekString(key);
    } else {
        r = t4seekN(tag, key.data(), int(key.size()), 0);  // the tag alone, the record stays unread
    }
    // CodeBase reports errors as negative codes. Positive ones, such as landing after the key or
    // at the end of the file, mean that the pair is absent.
    if (r < 0) return MapCodeBaseResult(r);
    found = r == 0;
    return CDBS_SUCCESS;
}

// Callers read or lock the current row right after a hit, so this look-up must keep moving the
// table to it.
int CDBJoinCategoryAssetTable::DoesJoinExist(int64_t categoryId, int64_t assetId, int& found) {
    return SeekPair("CAJ_TAG", categoryId, assetId, found);
}

// A deleted xBase row stays in the file until it is packed, so its ID can still be read here.
// joinId remains 0 unless a row was found.
int CDBJoinCategoryAssetTable::FindDeletedJoin(int64_t categoryId, int64_t assetId, int& found, int64_t& joinId) {
    joinId = 0;
    int result = SeekPair("CAJDELTAG", categoryId, assetId, found);
    if (result == CDBS_SUCCESS && found) joinId = GetInt64Field("ID");
    return result;
}

// found reflects the ids gathered so far even when the look-up fails, so test the result before
// using it.
int CDBJoinCategoryAssetTable::CategoryHasJoins(int64_t categoryId, int& found) {
    std::vector<int64_t> ids;
    int result = recordops::ChildIDs(*this, "CAT_ID_TAG", "ID", categoryId, ids);
    found = !ids.empty();
    return result;
}

// The category and the asset must exist before a row may point at them; a parent table that was
// not supplied is not consulted. rec receives its ID and Timestamp only on success.
int CDBJoinCategoryAssetTable::AddRecord(CDBJoinCategoryAssetRec& rec) {
    if (m_categories)
        if (int r = m_categories->CheckIDExists(rec.CategoryID); r != CDBS_SUCCESS) return r;
    if (m_assets)
        if (int r = m_assets->CheckIDExists(rec.AssetID); r != CDBS_SUCCESS) return r;
    // The look-up and the append under one lock: two programs never add one pair twice. The
    // key answers (AppendUnique read the count first): a new pair's seek lands on another
    // pair's row, which nothing here reads.
    int result = recordops::AppendUnique(
        *this,
        [&] {
            int found = 0;
            int r = SeekPair("CAJ_TAG", rec.CategoryID, rec.AssetID, found, false);
            // A pair already present becomes CDBS_ALREADY_EXISTS, the one failure that
            // AddAssetsToCategory passes over.
            return r == CDBS_SUCCESS && found ? int(CDBS_ALREADY_EXISTS) : r;
        },
        [&] {
            int r = SetInt64Field("CAT_ID", rec.CategoryID);
            if (r == CDBS_SUCCESS) r = SetInt64Field("ASSET_ID", rec.AssetID);
            if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "SORT_ORDER", rec.SortOrder);
            return r;
        });
    if (result == CDBS_SUCCESS) {
        // The ID and the stamp are not set by the field writer above, so they are read back from
        // the new row.
        rec.ID = GetInt64Field("ID");
        rec.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

// Pairs already joined are skipped, so repeating a call or listing an asset twice does no harm.
// Another failure ends the loop, and joins added before it stay. A count of zero succeeds even
// with a null array.
int CDBJoinCategoryAssetTable::AddAssetsToCategory(int64_t categoryId, const int64_t* assetIds, int count) {
    if (!assetIds && count > 0) return CDBS_INVALID_ARGUMENT;
    for (int i = 0; i < count; ++i) {
        CDBJoinCategoryAssetRec rec;
        rec.CategoryID = categoryId;
        rec.AssetID = assetIds[i];
        int result = AddRecord(rec);
        if (result != CDBS_SUCCESS && result != CDBS_ALREADY_EXISTS) return result;
    }
    return CDBS_SUCCESS;
}

int CDBJoinCategoryAssetTable::RemoveAssetsFromCategory(int64_t categoryId, const int64_t* assetIds, int count) {
    if (!assetIds && count > 0) return CDBS_INVALID_ARGUMENT;
    int result = CDBS_SUCCESS;
    for (int i = 0; i < count; ++i) {
        int found = 0;
        result = DoesJoinExist(categoryId, assetIds[i], found);
        // The ID comes from the row on which DoesJoinExist has just left the table. An asset that
        // is not in the category is simply passed over.
        if (result == CDBS_SUCCESS && found) result = recordops::DeleteRecordByID(*this, GetInt64Field("ID"));
    }
    return result;
}

// Gathers ids and row numbers first and deletes afterwards. Both tags used here filter out deleted
// rows, so deleting while walking would pull the current row out of the index under the walk.
// Callers consult the count only on success.
int CDBJoinCategoryAssetTable::DeleteAllOn(const char* tag, int64_t id, int& deleted) {
    deleted = 0;
    std::vector<std::pair<int64_t, long>> joins;
    int result = recordops::ChildRows(*this, tag, "ID", id, joins);
    for (size_t i = 0; result == CDBS_SUCCESS && i < joins.size(); ++i, ++deleted)
        result = recordops::DeleteFoundRow(*this, "ID", joins[i].first, joins[i].second);
    return result;
}

// Assets without joins are accepted silently here, whereas DeleteByAsset answers CDBS_NOT_FOUND
// for them. A failure leaves the joins of earlier assets deleted.
int CDBJoinCategoryAssetTable::UncategorizeAssets(const int64_t* assetIds, int count) {
    if (!assetIds && count > 0) return CDBS_INVALID_ARGUMENT;
    for (int i = 0; i < count; ++i) {
        int deleted = 0;
        if (int result = DeleteAllOn("ASS_ID_TAG", assetIds[i], deleted); result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

int CDBJoinCategoryAssetTable::DeleteByAsset(int64_t assetId) {
    int deleted = 0;
    int result = DeleteAllOn("ASS_ID_TAG", assetId, deleted);
    // DeleteAllOn treats an empty match as success, so the count is what reveals that there was
    // nothing to delete.
    return result == CDBS_SUCCESS && deleted == 0 ? int(CDBS_NOT_FOUND) : result;
}

int CDBJoinCategoryAssetTable::DeleteByCategory(int64_t categoryId) {
    int deleted = 0;
    int result = DeleteAllOn("CAT_ID_TAG", categoryId, deleted);
    return result == CDBS_SUCCESS && deleted == 0 ? int(CDBS_NOT_FOUND) : result;
}

// Adds to the counts already in rows and doesn't clear them. If asset 7 is in categories 3 and 4
// and asset 8 is in 3, an empty map ends as 3 -> 2 and 4 -> 1. An asset listed twice is counted
// twice.
int CDBJoinCategoryAssetTable::CountJoinsByCategory(const int64_t* assetIds, int count,
                                                    std::map<int64_t, int>& rows) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("ASS_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    for (int i = 0; i < count; ++i) {
        // An asset without joins gives a positive code, which skips the inner loop and goes on to
        // the next asset; a negative code ends the count below.
        int r = SeekDouble(assetIds[i]);
        for (; r == 0; r = SeekNextDouble(assetIds[i]))
            if (!d4deleted(data))
                if (int64_t category = GetInt64Field("CAT_ID"); category != 0) ++rows[category];
        if (r < 0) return MapCodeBaseResult(r);
    }
    return CDBS_SUCCESS;
}

// An order of 0 may be a stored value or the preset one, so only the result tells whether the join
// exists.
int CDBJoinCategoryAssetTable::GetSortOrder(int64_t categoryId, int64_t assetId, int32_t& order) {
    order = 0;
    int found = 0;
    int result = DoesJoinExist(categoryId, assetId, found);
    if (result == CDBS_SUCCESS && !found) result = CDBS_NOT_FOUND;
    if (result == CDBS_SUCCESS) order = GetIntField("SORT_ORDER");
    return result;
}

int CDBJoinCategoryAssetTable::SetSortOrder(int64_t categoryId, int64_t assetId, int32_t order) {
    int found = 0;
    int result = DoesJoinExist(categoryId, assetId, found);
    if (result == CDBS_SUCCESS && !found) result = CDBS_NOT_FOUND;
    // Locks the row that the look-up found; the table must not move between the two steps.
    if (result == CDBS_SUCCESS) result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = recordops::SetInt32(*this, "SORT_ORDER", order);
    // If the field could not be set, the changed flag is cleared instead, so that CodeBase does
    // not flush the half-edited buffer later. Both paths go on to the unlock, which is handed the
    // earlier result.
    if (result == CDBS_SUCCESS) result = WriteRecord();
    else d4changed(GetData(), 0);
    return UnlockTable(result);
}

int CDBJoinCategoryAssetTable::IsAssetCategorized(int64_t assetId, int& categorized) {
    std::vector<int64_t> joins;
    int result = recordops::ChildIDs(*this, "ASS_ID_TAG", "ID", assetId, joins);
    categorized = !joins.empty();
    return result;
}

// The ids are collected before any row is visited, since GoToID moves the table. New records are
// added to whatever joins already holds.
int CDBJoinCategoryAssetTable::AddJoinsOn(const char* tag, int64_t id,
                                          CollectionClass<CDBJoinCategoryAssetRec>& joins) {
    std::vector<int64_t> ids;
    int result = recordops::ChildIDs(*this, tag, "ID", id, ids);
    for (size_t i = 0; result == CDBS_SUCCESS && i < ids.size(); ++i) {
        if ((result = recordops::GoToID(*this, ids[i])) != CDBS_SUCCESS) break;
        auto rec = std::make_unique<CDBJoinCategoryAssetRec>();
        rec->ID = ids[i];
        rec->CategoryID = GetInt64Field("CAT_ID");
        rec->AssetID = GetInt64Field("ASSET_ID");
        rec->SortOrder = GetIntField("SORT_ORDER");
        rec->Timestamp = recordops::ReadStamp(*this);
        // The collection owns the record once Add accepts it; a refused one is still held by the
        // unique_ptr and is freed.
        if (joins.Add(rec->ID, rec.get())) rec.release();
    }
    return result;
}

int CDBJoinCategoryAssetTable::GetJoinsOfCategory(int64_t categoryId,
                                                  CollectionClass<CDBJoinCategoryAssetRec>& joins) {
    return AddJoinsOn("CAT_ID_TAG", categoryId, joins);
}

int CDBJoinCategoryAssetTable::GetJoinsOfAsset(int64_t assetId, CollectionClass<CDBJoinCategoryAssetRec>& joins) {
    return AddJoinsOn("ASS_ID_TAG", assetId, joins);
}

int CDBJoinCategoryAssetTable::GetAssetIDsOfCategory(int64_t categoryId, CDBIDVector& assetIds) {
    std::vector<int64_t> ids;
    // Asks for ASSET_ID rather than ID, so the join rows need no second visit. The caller's vector
    // is extended only if the whole look-up succeeds.
    int result = recordops::ChildIDs(*this, "CAT_ID_TAG", "ASSET_ID", categoryId, ids);
    if (result == CDBS_SUCCESS)
        for (int64_t id : ids) assetIds.Add(id);
    return result;
}

int CDBJoinCategoryAssetTable::CopyToForAssets(const char* folder, const CDBIDVector& assetIds, CDBProgress* progress) {
    CDBJoinCategoryAssetTable copy(GetCore(), nullptr, nullptr);
    return recordops::CopyForAssets(*this, copy, folder, assetIds, progress);
}

// Builds the reduced join table in a work copy, rewrites its asset ids to the numbers used in the
// backup, and then copies it to the folder. The asset and category tables must both be open, even
// when no root is left out.
int CDBJoinCategoryAssetTable::CopyToForBackup(const char* folder, int64_t leftOutRootId, const char* name,
                                               CDBProgress* progress) {
    if (!m_backupAssets || !m_categories || !m_backupAssets->GetData() || !m_categories->GetData())
        return CDBS_TABLE_NOT_OPEN;
    if (!GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    CDBJoinCategoryAssetTable copy(GetCore(), nullptr, nullptr);
    int result = copy.CreateTable(nullptr, kKeyNotAutoIncrement);
    if (result != CDBS_SUCCESS) return result;
    // Reads the current row of the category table, so it relies on that table being related to the
    // joins. With leftOutRootId at 0 the test stops before that read, and the relation is not set
    // up below.
    auto keep = [&] { return !leftOutRootId || m_categories->GetInt64Field("CAT_ROOTID") != leftOutRootId; };
    // Runs on the copy's current row while the related backup asset row is current too: a join to
    // asset 57 whose NWASSET_ID is 3 is written with ASSET_ID 3.
    auto renumber = [&] {
        int r = copy.LockRecord(d4recNo(copy.GetData()));
        if (r == CDBS_SUCCESS) r = copy.SetInt64Field("ASSET_ID", m_backupAssets->GetInt64Field("NWASSET_ID"));
        if (r == CDBS_SUCCESS) r = copy.WriteRecord();
        return copy.UnlockTable(r);
    };
    const recordops::RelatedTable assets{m_backupAssets, "ASSET_ID", "ASS_ID_TAG"};
    if (leftOutRootId)
        result = recordops::CopyRelated(*this, copy, {assets, {m_categories, "CAT_ID", "ID_TAG"}}, keep, renumber);
    else
        result = recordops::CopyRelated(*this, copy, {assets}, keep, renumber);
    // A null or empty name falls back to this table's own alias.
    if (result == CDBS_SUCCESS) result = copy.CopyTo(folder, name && *name ? name : GetAlias(), progress, 0);
    copy.Close();
    return result;
}

// Looks for the pair in this table's ids, not the source's. existingId is written only on a match,
// so read it only when found is set.
int CDBJoinCategoryAssetTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId,
                                               int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("ID");
    const int64_t category = recordops::MappedID(m_categories, source->GetInt64Field("CAT_ID"));
    const int64_t asset = recordops::MappedID(m_assets, source->GetInt64Field("ASSET_ID"));
    // Tested before the general check, which would otherwise turn an asset's -1 into
    // CDBS_ID_NOT_FOUND. A category of -1 does get that answer.
    if (asset == -1) return CDBS_NO_COUNTERPART;
    if (category <= 0 || asset <= 0) return CDBS_ID_NOT_FOUND;
    // A live pair counts as the match too: the target never holds one pair twice.
    int result = DoesJoinExist(category, asset, *found);
    if (result == CDBS_SUCCESS && *found) {
        *existingId = GetInt64Field("ID");
        return result;
    }
    // With no live pair, a deleted one is offered as the match, so that MergeImportedRecord can
    // revive it instead of a second row being added.
    int64_t deleted = 0;
    result = FindDeletedJoin(category, asset, *found, deleted);
    if (result == CDBS_SUCCESS && *found) *existingId = deleted;
    return result;
}

// existingId may name a live or a deleted row, as FindImportMatch returns either. It is undeleted
// first, then made current and locked. Only the sort order is taken over, because the pair itself
// already matches.
int CDBJoinCategoryAssetTable::MergeImportedRecord(CDBTableBase* source, int64_t existingId, int) {
    int result = UndeleteByID(existingId);
    if (result == CDBS_SUCCESS) result = recordops::GoToID(*this, existingId);
    if (result == CDBS_SUCCESS) result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = recordops::SetInt32(*this, "SORT_ORDER", source->GetIntField("SORT_ORDER"));
    if (result == CDBS_SUCCESS) result = WriteRecord();
    else d4changed(GetData(), 0);
    return UnlockTable(result);
}

// Nothing here rejects an unmapped id; that test belongs to FindImportMatch, which has to run
// first.
int CDBJoinCategoryAssetTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    const int64_t category = recordops::MappedID(m_categories, source->GetInt64Field("CAT_ID"));
    const int64_t asset = recordops::MappedID(m_assets, source->GetInt64Field("ASSET_ID"));
    // The copy still carries the source's category and asset ids, so both are overwritten under a
    // lock on the new row.
    int result = AppendRecordCopy(source, newId);
    if (result == CDBS_SUCCESS) result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = SetInt64Field("CAT_ID", category);
    if (result == CDBS_SUCCESS) result = SetInt64Field("ASSET_ID", asset);
    if (result == CDBS_SUCCESS) result = WriteRecord();
    return UnlockTable(result);
}
