// The asset table's queries over many records: the scan check, the tagged and offline
// lists, selections with sub-folder entries, the date queries, the state resets, the
// image type of a name, bulk mode and maintenance with the sub-tables, and the merge of
// another catalog's assets.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBSearch.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBAssetTypeTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderPath.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBThumbTable.h"
#include "RecordOps.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace {

// A row whose FILE_TP_ID is 1 stands for a folder, not a file: the date queries leave it out, and
// ExpandAssetIDArray replaces nothing but adds the contents of that folder to the selection.
constexpr int64_t kFolderEntryType = 1;
// A FILETIME counts steps of 100 ns, so a day is 24 * 60 * 60 * 10,000,000 of them.
constexpr uint64_t kTicksPerDay = 864000000000ull;

bool IsEmptyDate(const FILETIME& when) { return CDBTimestamp(when).IsEmpty(); }
uint64_t Ticks(const FILETIME& when) { return CDBTimestamp(when).GetValue(); }

// Which records a date query counts: see the header.
class DateFilter {
public:
    // The two column names are kept as pointers, so the caller's strings must outlive the filter.
    // A null or empty flag column switches the flag test off. A null type array or a count of zero
    // or less leaves m_types empty, which lets all file types through.
    DateFilter(CDBAssetTable& assets, const char* column, const char* flagColumn, int excludeWhenSet,
               const int64_t* assetTypeIds, int count)
        : m_assets(assets), m_column(column), m_flag(flagColumn && *flagColumn ? flagColumn : nullptr),
          m_exclude(excludeWhenSet), m_types(assetTypeIds, assetTypeIds + (assetTypeIds ? std::max(count, 0) : 0)) {
        CDBTableManager* manager = assets.GetCore() ? assets.GetCore()->GetTableManager() : nullptr;
        m_joins = manager ? manager->GetJoinAssetTypeFileTypeTable() : nullptr;
    }

    // The value starts as zero, so a read that fills in nothing yields a zero date and not
    // leftover bytes.
    FILETIME Date() {
        FILETIME when{};
        m_assets.GetDateTimeField(m_column, &when);
        return when;
    }

    // Judges the record the asset table stands on and does not move that table itself. The field
    // tests come first because the type test may need searches in the join table.
    bool Counts() {
        DATA4* data = m_assets.GetData();
        if (d4deleted(data) || IsEmptyDate(Date())) return false;
        const int64_t fileType = m_assets.GetInt64Field("FILE_TP_ID");
        if (fileType == kFolderEntryType) return false;
        if (m_flag) {
            const bool set = m_assets.GetIntField(m_flag) == 1;
            // With m_exclude set, a record whose flag is 1 is dropped; without it, a record is
            // dropped unless its flag is 1. A flag of 0 therefore passes in the first case and
            // fails in the second.
            if (m_exclude ? set : !set) return false;
        }
        return m_types.empty() || OfWantedType(fileType);
    }

private:
    // One join to one of the wanted types is enough. The answer is kept per file type, so a walk
    // over thousands of assets with a handful of file types searches the joins only a handful of
    // times.
    bool OfWantedType(int64_t fileType) {
        auto known = m_typeCache.find(fileType);
        if (known != m_typeCache.end()) return known->second;
        bool wanted = false;
        // Without a join table the loop never runs and the type counts as unwanted, so a query
        // limited to types then finds nothing. A failed FindJoin is treated like a missing join.
        for (size_t i = 0; m_joins && !wanted && i < m_types.size(); ++i) {
            int found = 0;
            wanted = m_joins->FindJoin(fileType, m_types[i], &found) == CDBS_SUCCESS && found;
        }
        return m_typeCache[fileType] = wanted;
    }

    CDBAssetTable& m_assets;
    const char* m_column;
    const char* m_flag;
    int m_exclude;
    std::vector<int64_t> m_types;
    CDBJoinAssetTypeFileTypeTable* m_joins = nullptr;
    std::unordered_map<int64_t, bool> m_typeCache;
};

// Moves from the current record by `direction` to the first record that counts;
// `found` false at either end of the tag.
int ScanRun(CDBTableBase& table, DateFilter& filter, int direction, bool* found) {
    DATA4* data = table.GetData();
    *found = false;
    // The current record is tested before the first skip. A caller that wants a strictly later or
    // earlier record has to step off the current one itself.
    while (!d4eof(data) && !d4bof(data)) {
        if (filter.Counts()) {
            *found = true;
            return CDBS_SUCCESS;
        }
        int r = d4skip(data, direction < 0 ? -1 : 1);
        // Running off either end gives a positive code, which the loop condition picks up; a
        // negative one is a real error.
        if (r < 0) return table.MapCodeBaseResult(r);
    }
    return CDBS_SUCCESS;
}

bool AtRecord(DATA4* data) { return !d4eof(data) && !d4bof(data); }

}  // namespace

// ---- bulk mode and maintenance ----

int CDBAssetTable::BeginBulkUpdate(int lockTable) {
    // The sub-tables go first and the asset table last. A failure returns at once and does not
    // take the sub-tables already begun out of bulk mode; that is left to EndBulkUpdate.
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        CDBSubTableBase* table = GetSubTable(spec.name);
        if (!table) return CDBS_TABLE_UNAVAILABLE;
        if (int r = table->BeginBulkUpdate(lockTable); r != CDBS_SUCCESS) return r;
    }
    return CDBTableBase::BeginBulkUpdate(lockTable);
}

void CDBAssetTable::UnlockSubTables() {
    // Walks the table objects that already exist instead of the schema's list, so no sub-table is
    // opened merely to be unlocked.
    for (auto& [name, table] : m_subTableObjects)
        if (table->IsOpen()) d4unlock(table->GetData());
}

int CDBAssetTable::EndBulkUpdate() {
    // The sub-tables' own results are not looked at; the status returned is that of the asset
    // table alone.
    for (auto& [name, table] : m_subTableObjects)
        if (table->IsOpen()) table->EndBulkUpdate();
    return CDBTableBase::EndBulkUpdate();
}

namespace {
// `first` is the status of the asset table's own pass. It is an argument, so that pass has
// finished before the sub-tables start. The first failure, there or in a sub-table, ends the run
// and is returned.
template <class Fn>
int WithSubTables(CDBAssetTable& assets, int first, Fn run) {
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        if (first != CDBS_SUCCESS) return first;
        CDBSubTableBase* table = assets.GetSubTable(spec.name);
        first = table ? run(*table) : int(CDBS_TABLE_UNAVAILABLE);
    }
    return first;
}
}  // namespace

int CDBAssetTable::Pack(int progressValue, CDBProgress* progress) {
    return WithSubTables(*this, CDBTableBase::Pack(progressValue, progress),
                         [&](CDBTableBase& t) { return t.Pack(progressValue, progress); });
}

int CDBAssetTable::CompressMemo(int progressValue, CDBProgress* progress) {
    return WithSubTables(*this, CDBTableBase::CompressMemo(progressValue, progress),
                         [&](CDBTableBase& t) { return t.CompressMemo(progressValue, progress); });
}

int CDBAssetTable::Reindex(int progressValue, CDBProgress* progress) {
    return WithSubTables(*this, CDBTableBase::Reindex(progressValue, progress),
                         [&](CDBTableBase& t) { return t.Reindex(progressValue, progress); });
}

// ---- state ----

int CDBAssetTable::SetAssetFolder(int64_t assetId, int64_t folderId) {
    // An unknown asset is reported before the folder is looked at, so its status wins when both
    // are missing.
    int result = AssetExists(assetId);
    if (result != CDBS_SUCCESS) return result;
    if (m_schema.folders && (result = m_schema.folders->CheckIDExists(folderId)) != CDBS_SUCCESS) return result;
    // Looked up again after the folder check because the next step locks whatever record the table
    // stands on; the position must be the asset's at that moment.
    if ((result = AssetExists(assetId)) != CDBS_SUCCESS) return result;
    if ((result = LockRecord(d4recNo(GetData()))) != CDBS_SUCCESS) return result;
    result = SetInt64Field("FOLDER_ID", folderId);
    // After a failed set the record buffer is marked unchanged. Otherwise CodeBase would still
    // hold a pending change and could write it out when the record is left or unlocked.
    if (result == CDBS_SUCCESS) result = WriteRecord();
    else d4changed(GetData(), 0);
    return UnlockTable(result);
}

int CDBAssetTable::ResetRawProcessingState(int* count) {
    if (!count) return CDBS_INVALID_ARGUMENT;
    *count = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    // The record numbers first: the walk never runs over its own writes.
    std::vector<long> records;
    int result = recordops::ForEachLive(*this, [&] {
        FILETIME raw{};
        GetDateTimeField("RAWDATE", &raw);
        // Either sign is enough: a record with RPPUSED at 0 but a date left in RAWDATE is reset
        // too.
        if (GetIntField("RPPUSED") == 1 || !IsEmptyDate(raw)) records.push_back(d4recNo(data));
        return int(CDBS_SUCCESS);
    });
    if (result != CDBS_SUCCESS) return result;
    // One asset that cannot be changed does not stop the others; the last one's status stands.
    for (long record : records) {
        // Counted before the attempt, so the count tells how many records needed the reset. If 5
        // are found and 2 of them cannot be locked, it is still 5.
        ++*count;
        result = MapCodeBaseResult(d4go(data, record));
        if (result == CDBS_SUCCESS) result = LockRecord(record);
        if (result != CDBS_SUCCESS) continue;
        // A default timestamp is the empty one, so this clears the date. The date and the flag are
        // set under one lock and written together; if either set fails, neither is written.
        result = recordops::SetDateTime(*this, "RAWDATE", CDBTimestamp());
        if (result == CDBS_SUCCESS) result = SetIntField("RPPUSED", kDBNo);
        if (result == CDBS_SUCCESS) result = WriteRecord();
        else d4changed(data, 0);
        result = UnlockTable(result);
    }
    return result;
}

// ---- lists ----

int CDBAssetTable::ReadListed(const char* tagName, double key, uint32_t mask1, uint32_t mask2,
                              const CDBIDVector& definitionIDs, CollectionClass<CDBAssetRec>& out) {
    // Works in two passes over one key of the tag: collect the ids, then read each asset in full.
    // The tag stays selected only as far as the first pass needs it.
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag(tagName);
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    // The ids first: reading an asset with its values moves the table.
    std::vector<int64_t> ids;
    // The key arrives as a double but is sought as a whole number; the callers here pass 1 or -1.
    int r = SeekDouble(int64_t(key));
    for (; r == 0; r = SeekNextDouble(int64_t(key)))
        if (!d4deleted(data)) ids.push_back(GetInt64Field("ASSET_ID"));
    // The loop ends on any non-zero code. A positive one means there are no more entries with this
    // key, and only a negative one is an error.
    if (r < 0) return MapCodeBaseResult(r);
    for (int64_t id : ids) {
        auto rec = std::make_unique<CDBAssetRec>();
        // An id that can no longer be found by the time its asset is read is passed over, not
        // reported.
        if (GetAssetWithFieldValues(id, mask1, mask2, definitionIDs, *rec, 1) == CDBS_NOT_FOUND) continue;
        if (mask1 & AssetMask1::FullPath) CDBFolderPath(GetCore()).FillAssetFolderPath(rec.get());
        // The collection owns the record once Add accepts it. If Add refuses, the unique_ptr keeps
        // it and frees it at the end of the turn.
        if (out.Add(id, rec.get())) rec.release();
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::GetTaggedAssets(uint32_t mask1, uint32_t mask2, const CDBIDVector& definitionIDs,
                                   CollectionClass<CDBAssetRec>& out) {
    return ReadListed("TAGGEDTAG", 1, mask1, mask2, definitionIDs, out);
}

int CDBAssetTable::GetOfflineEditList(CollectionClass<CDBAssetRec>& out, int wanted, uint32_t mask1, uint32_t mask2,
                                      const CDBIDVector& definitionIDs) {
    // Zero for `wanted` does not mean the whole table: it seeks the key -1 in the same tag, where
    // any other value seeks 1.
    return ReadListed("DBUPOFFTAG", wanted ? 1 : -1, mask1, mask2, definitionIDs, out);
}

// ---- scan check ----

bool CDBAssetTable::OrientationIsNormal(int64_t assetId) {
    // Follows a chain from the field definition to its sub-table, the asset's value, the list item
    // and the item's key. Wherever the chain breaks, the orientation counts as normal, so an asset
    // without orientation data is not sent for a rescan on that ground.
    CDBFieldSetFieldRec definition;
    if (!m_schema.fields || !m_schema.items ||
        m_schema.fields->GetFieldByClientID(assetschema::kOrientationClientID, definition) != CDBS_SUCCESS)
        return true;
    CDBSubTableBase* table = GetSubTableByID(definition.FieldSetTableID);
    if (!table || !HasSubTableRecord(assetId, definition.FieldSetTableID)) return true;
    CDBFieldValueSingleLookupList value(definition.ID);
    if (table->ReadValue(assetId, value, definition) != CDBS_SUCCESS || value.GetValue() == 0) return true;
    CDBLookupListItemRec item;
    if (m_schema.items->GetItem(value.GetValue(), item) != CDBS_SUCCESS) return true;
    // Trailing blanks are cut before the comparison. A key of "1" followed by blanks is normal, as
    // is one made of blanks alone, while "6" with blanks becomes "6" and is not.
    std::string key = item.Key;
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key.empty() || key == "1";
}

// The verdict goes into UpdateStatus and the return value carries errors only. Bits: 0x4 folder or
// name missing in the record, 0x2 not in the catalog, 0x1 to be scanned again, 0x20 and 0x10
// thumbnail of definition 1 or 2 there but not usable, 0x40 and 0x80 thumbnail of definition 1 or
// 2 embedded.
int CDBAssetTable::ScanInfoOf(CDBAssetRec& rec, uint32_t mask1, uint32_t mask2, const CDBIDVector& definitionIDs,
                              int checkThumbnails, int checkDefinition1, int requireExifScanned,
                              int requireStateFlag, uint32_t boxWidth, uint32_t boxHeight, int32_t colourTransform,
                              int orientationAware) {
    uint16_t& status = rec.UpdateStatus;
    if (rec.FolderID == 0 || rec.Name.empty()) {
        status |= 0x4;
        return CDBS_SUCCESS;
    }
    int64_t id = 0;
    int result = FindAssetByName(rec.FolderID, rec.Name.c_str(), &id);
    // Set on every outcome of the search, so an asset that is not found carries the id 0 and not
    // one left from before.
    rec.AssetID = id;
    if (result == CDBS_NOT_FOUND) {
        status |= 0x2;
        return CDBS_SUCCESS;
    }
    if (result != CDBS_SUCCESS) return result;
    // Taken now because the read further down fills the same record. Dividing by 10000 turns 100
    // ns steps into milliseconds, so finer differences do not count: 12345678 and 12340001 both
    // give 1234.
    const uint64_t modified = rec.FileModified.GetValue() / 10000;
    // A file rewritten with its date kept (a save that keeps the file date, a copy over it) shows
    // only in its size: the size the caller read of the file is compared with the stored one.
    // The record keeps that size where the mask reads the stored one too.
    const bool sizeRead = (rec.PresentMask[0] & AssetMask1::FileSize) != 0;
    const double size = rec.FileSize;
    // The three extra mask bits are needed by the test below, whatever the caller asked for.
    result = GetAssetWithFieldValues(id, mask1 | AssetMask1::HasExifScan | AssetMask1::LastScanComplete,
                                     mask2 | AssetMask2::HasDatabaseScan, definitionIDs, rec, 1);
    if (result != CDBS_SUCCESS) return result;
    // Read from the current row, so it has to follow the asset read directly. A missing SIZE
    // column gives a null field, and the size then has no say.
    FIELD4* storedSize = sizeRead ? GetField("SIZE") : nullptr;
    // Both sizes are doubles; they are rounded to whole numbers first so that a tiny fraction does
    // not pass for a change.
    const bool resized = storedSize && std::llround(size) != std::llround(f4double(storedSize));
    if (sizeRead) rec.FileSize = size;
    // The dates are tested for equality, not for order: a file put back with an older date is
    // scanned again just like one with a newer date.
    if (modified != rec.LastScanComplete.GetValue() / 10000 || resized ||
        (requireExifScanned && rec.HasExifScan != kDBYes) || (requireStateFlag && rec.HasDatabaseScan != kDBYes)) {
        status |= 0x1;
        return CDBS_SUCCESS;
    }
    if (!checkThumbnails) {
        // Without a thumbnail check the asset is up to date here, and any bits the record came in
        // with are cleared.
        status = 0;
        return CDBS_SUCCESS;
    }
    // GetAssetWithFieldValues leaves the table on the asset.
    const uint32_t width = uint32_t(std::max(0, GetIntField("WIDTH")));
    // Negative values are raised to 0 before the cast; uint32_t(-1) would otherwise ask for
    // 4294967295 pixels.
    const uint32_t height = uint32_t(std::max(0, GetIntField("HEIGHT")));
    const bool rotated = GetIntField("ISTHMBROT") == 1;
    CDBTableManager* manager = Manager();
    CDBThumbTable* first = manager ? manager->GetThumbTable(1) : nullptr;
    CDBThumbTable* second = manager ? manager->GetThumbTable(2) : nullptr;
    int exists = 0, usable = 0, embedded = 0;
    // Starts true when definition 1 is not asked for, so that definition 2 is checked straight
    // away.
    bool firstServes = !checkDefinition1;
    if (checkDefinition1) {
        // The table is demanded only here, where it is used; a check limited to definition 2 works
        // without it.
        if (!first) return CDBS_TABLE_UNAVAILABLE;
        result = first->IsThumbnailUsable(id, boxWidth, boxHeight, width, height, &exists, &usable, &embedded);
        if (result != CDBS_SUCCESS) return result;
        if (!exists) status |= 0x1;
        else if (!usable) status |= 0x20;
        if (exists && embedded) status |= 0x40;
        firstServes = exists && usable;
    }
    // Definition 2 is looked at only once definition 1 serves (or is not asked for).
    if (firstServes) {
        if (!second) return CDBS_TABLE_UNAVAILABLE;
        result = second->IsThumbnailUsableForTransform(id, boxWidth, boxHeight, width, height, colourTransform,
                                                       &exists, &usable, &embedded);
        if (result != CDBS_SUCCESS) return result;
        // A usable thumbnail of definition 2 clears the bits gathered so far. The embedded bit
        // 0x80 and the orientation test come after it and must stay there, or they would be wiped.
        if (!exists) status |= 0x1;
        else if (!usable) status |= 0x10;
        else status = 0;
        if (exists && embedded) status |= 0x80;
    }
    // An orientation-aware caller needs a new scan when the image is turned but its thumbnail is
    // not. Any other caller needs one when the thumbnail has been rotated.
    if (orientationAware ? (!OrientationIsNormal(id) && !rotated) : rotated) status |= 0x1;
    return CDBS_SUCCESS;
}

int CDBAssetTable::GetScanInfo(CollectionClass<CDBAssetRec>& assets, uint32_t mask1, uint32_t mask2,
                               const CDBIDVector& definitionIDs, int checkThumbnails, int checkDefinition1,
                               int requireExifScanned, int requireStateFlag, uint32_t boxWidth, uint32_t boxHeight,
                               int32_t colourTransform, int orientationAware) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    // The walk uses the collection's own cursor. An error stops it there: the records before it
    // keep their new status and those after it are untouched.
    for (CDBAssetRec* rec = assets.GetFirst(); rec; rec = assets.GetNext()) {
        int result = ScanInfoOf(*rec, mask1, mask2, definitionIDs, checkThumbnails, checkDefinition1,
                                requireExifScanned, requireStateFlag, boxWidth, boxHeight, colourTransform,
                                orientationAware);
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// ---- image type of a name ----

int CDBAssetTable::GetImageTypeForName(const std::wstring& fileName, int64_t& imageTypeId) {
    // A name that leads to no type is not an error: the result is success with the id 0. That
    // holds for a name without a dot, for "photo." with nothing after it, and for an extension the
    // map does not know.
    imageTypeId = 0;
    const size_t dot = fileName.rfind(L'.');
    if (!m_imageTypes || dot == std::wstring::npos || dot + 1 == fileName.size()) return CDBS_SUCCESS;
    // What follows the last dot counts, in upper case: "a.tar.gz" is looked up as "GZ".
    auto it = m_imageTypes->find(win::SimpleUpperWide(fileName.substr(dot + 1)));
    if (it == m_imageTypes->end() || it->second == 0) return CDBS_SUCCESS;
    if (!m_schema.items || !m_schema.items->IsOpen()) return CDBS_TABLE_UNAVAILABLE;
    // The map gives a number, not an id. Its decimal text is the key of a list item, and the id of
    // that item is the image type.
    return m_schema.items->FindItemByKey(1, std::to_string(it->second), &imageTypeId);
}

// ---- selections ----

int CDBAssetTable::ExpandAssetIDArray(const int64_t* ids, int count, CDBIDVector& out) {
    out.RemoveAll();
    // A null array is accepted with a count of 0, which ExpandAssetIDs relies on: the data pointer
    // of an empty vector may be null.
    if (!ids && count > 0) return CDBS_INVALID_ARGUMENT;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    // Null if the schema holds no folder table of this class. That is reported only once a folder
    // entry turns up, so a selection of plain files works without it.
    auto* folders = dynamic_cast<CDBFolderTable*>(m_schema.folders);
    std::unordered_set<int64_t> seen;
    std::vector<int64_t> folderIds;
    for (int i = 0; i < count; ++i) {
        // Unknown ids and repeats are passed over silently. The order of the selection is kept for
        // the rest.
        if (recordops::GoToID(*this, ids[i]) != CDBS_SUCCESS || !seen.insert(ids[i]).second) continue;
        CDBAssetRec entry;
        int result = ReadAssetFields(&entry, AssetMask1::FileTypeID | AssetMask1::FolderID | AssetMask1::Name, 0);
        if (result != CDBS_SUCCESS) return result;
        // A folder entry is added itself as well, ahead of the assets found below it.
        out.Add(entry.AssetID);
        if (entry.FileTypeID != kFolderEntryType) continue;
        if (!folders) return CDBS_TABLE_UNAVAILABLE;
        if ((result = folders->CheckIDExists(entry.FolderID)) != CDBS_SUCCESS) return result;
        // The entry lies in the parent folder and bears the name of the folder it stands for. That
        // folder is therefore the parent's child of the same name; if there is none, the entry
        // adds nothing more.
        int64_t child = 0;
        if ((result = folders->FindChildByName(entry.FolderID, entry.Name.c_str(), child)) != CDBS_SUCCESS)
            return result;
        if (!child) continue;
        CDBIDVector tree;
        if ((result = folders->GetSubtreeIDs(child, tree)) != CDBS_SUCCESS) return result;
        for (int k = 0; k < tree.GetCount(); ++k) folderIds.push_back(tree.GetAt(k));
    }
    // Subtrees can overlap, for example when a folder and one inside it are both selected. Each
    // folder is walked once.
    std::unordered_set<int64_t> walked;
    for (int64_t folder : folderIds) {
        if (!walked.insert(folder).second) continue;
        // The members are listed in full first, since GoToID below moves the same table. `seen`
        // still holds the selected ids, so an asset chosen directly and also found through its
        // folder appears once.
        std::vector<int64_t> members;
        int result = recordops::ChildIDs(*this, "F_ID_TAG", "ASSET_ID", folder, members);
        if (result != CDBS_SUCCESS) return result;
        for (int64_t id : members)
            if (seen.insert(id).second && recordops::GoToID(*this, id) == CDBS_SUCCESS) out.Add(id);
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::ExpandAssetIDs(const CDBIDVector& ids, CDBIDVector& out) {
    // Copied before the output is emptied, so `ids` and `out` may be the same object.
    std::vector<int64_t> list;
    for (int i = 0; i < ids.GetCount(); ++i) list.push_back(ids.GetAt(i));
    return ExpandAssetIDArray(list.data(), int(list.size()), out);
}

// First gathers the folders whose name begins with the word, then walks the assets of each. Only
// assets lying directly in such a folder are taken; its sub-folders count only if their own names
// match.
int CDBAssetTable::CollectLocalAssetsInNamedFolders(const wchar_t* word, CDBIDVector& ids) {
    ids.RemoveAll();
    if (!word) return CDBS_INVALID_ARGUMENT;
    if (!*word) return CDBS_SUCCESS;  // an empty prefix would match every folder
    DATA4* data = GetData();
    CDBTableBase* folders = m_schema.folders;
    if (!data) return CDBS_TABLE_NOT_OPEN;
    if (!folders || !folders->GetData()) return CDBS_TABLE_UNAVAILABLE;
    TAG4* tag = folders->GetTag("NAME_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(folders->GetData(), tag);
    // The seek compares bytes, so the word is brought to upper case and UTF-8 before it serves as
    // a key.
    std::string prefix = win::SimpleUpperUtf8(win::WideToUtf8(word));
    std::vector<int64_t> folderIds;
    int r = folders->SeekString(prefix);
    for (; r == 0; r = folders->SeekNextString(prefix))
        if (!d4deleted(folders->GetData())) folderIds.push_back(folders->GetInt64Field("FOLDER_ID"));
    if (r < 0) return folders->MapCodeBaseResult(r);
    TAG4* byFolder = GetTag("F_ID_TAG");
    if (!byFolder) return CDBS_TAG_NOT_FOUND;
    // SeekDouble works on the selected tag, so the folder tag has to be chosen before the loop.
    d4tagSelect(data, byFolder);
    for (int64_t folder : folderIds) {
        r = SeekDouble(folder);
        // Assets with VYKONLINE at 1 are left out; the others are the local ones.
        for (; r == 0; r = SeekNextDouble(folder))
            if (!d4deleted(data) && GetIntField("VYKONLINE") != 1) ids.Add(GetInt64Field("ASSET_ID"));
        if (r < 0) return MapCodeBaseResult(r);
    }
    return CDBS_SUCCESS;
}

namespace {
// The asset search over one folder or category with everything below it.
int SearchOne(CDBAssetTable& assets, int64_t id, bool folder, CollectionClass<CDBAssetRec>& out) {
    // The id is handed over as an array of one, by the address of this function's parameter, which
    // lives until the search is done. Folder and category differ in the slot they fill and in the
    // subtree option.
    CDBSearch search(&assets);
    int r = folder ? search.Init(nullptr, &id, 1, nullptr, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0,
                                 CDBSearch::kFolderSubtrees, &out, nullptr)
                   : search.Init(nullptr, nullptr, 0, &id, 1, nullptr, 0, 0, nullptr, 0, nullptr, 0,
                                 CDBSearch::kCategorySubtrees, &out, nullptr);
    return r == CDBS_SUCCESS ? search.DoSearch() : r;
}
}  // namespace

int CDBAssetTable::CollectFolderAssetsBySearch(int64_t folderId, CollectionClass<CDBAssetRec>& out) {
    return SearchOne(*this, folderId, true, out);
}

int CDBAssetTable::CollectCategoryAssetsBySearch(int64_t categoryId, CollectionClass<CDBAssetRec>& out) {
    return SearchOne(*this, categoryId, false, out);
}

int CDBAssetTable::GetCategoryAssets(int64_t categoryId, int withSubCategories, CollectionClass<CDBAssetRec>& out) {
    // Without sub-categories the join table's direct members are enough, and the search is not
    // needed.
    return withSubCategories ? CollectCategoryAssetsBySearch(categoryId, out) : GetAssetsInCategory(categoryId, out);
}

// ---- date queries ----

int CDBAssetTable::SeekDateTag(FILETIME date, const char* column) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    if (!column) return CDBS_INVALID_ARGUMENT;
    TAG4* tag = GetTag(column);
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r;
    if (IsEmptyDate(date)) {
        // An empty date means no lower limit, so the walk begins at the start of the tag.
        r = d4top(data);
    } else {
        std::string key;
        if (int result = FormatTimestamp(&date, key); result != CDBS_SUCCESS) return result;
        r = SeekString(key);
    }
    if (r < 0) return MapCodeBaseResult(r);
    // An inexact hit is a success: with records on 1 May and 5 May, seeking 3 May ends on 5 May.
    // Not found means that no record lies at or after the date, or that the tag is empty.
    return AtRecord(data) ? int(CDBS_SUCCESS) : int(CDBS_NOT_FOUND);
}

int CDBAssetTable::ScanDateRun(const char* column, const char* flagColumn, int excludeWhenSet, int direction,
                               const int64_t* assetTypeIds, int count) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    DateFilter filter(*this, column, flagColumn, excludeWhenSet, assetTypeIds, count);
    bool found = false;
    // Success is returned whether or not a record counts. The caller has to look at the table's
    // position: a record, or one of the ends. SeekDateTag or an equal choice of tag must come
    // first.
    return ScanRun(*this, filter, direction, &found);
}

int CDBAssetTable::CollectAssetsOnDay(const char* column, const char* flagColumn, int excludeWhenSet, FILETIME day,
                                      const int64_t* assetTypeIds, int count, CDBIDVector& ids) {
    // From the day's midnight: a day given with its time still holds the earlier assets.
    CDBTimestamp start;
    // The remainder of a division by the length of a day is the time of day; taking it off leaves
    // midnight.
    start.SetValue(Ticks(day) - Ticks(day) % kTicksPerDay);
    day = start.GetFileTime();
    int result = SeekDateTag(day, column);
    // Nothing at or after the day is an empty answer here, not an error.
    if (result != CDBS_SUCCESS) return result == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : result;
    DATA4* data = GetData();
    DateFilter filter(*this, column, flagColumn, excludeWhenSet, assetTypeIds, count);
    const uint64_t end = Ticks(day) + kTicksPerDay;
    for (; AtRecord(data); ) {
        const FILETIME when = filter.Date();
        // The tag runs in date order, so the first date at or past the next midnight ends the
        // walk. The end is exclusive: an asset at exactly that midnight belongs to the next day.
        if (!IsEmptyDate(when) && Ticks(when) >= end) break;
        if (filter.Counts() && CompareFileTimes(when, day, 2) == 0) ids.Add(GetInt64Field("ASSET_ID"));
        if (int r = d4skip(data, 1); r < 0) return MapCodeBaseResult(r);
    }
    return CDBS_SUCCESS;
}

// Walks the range once in date order and gathers neighbouring records with equal dates, at the
// given granularity, into one group. An empty `from` or `to` leaves that side open. Unlike
// CollectAssetsOnDay, it returns not found when no record lies at or after `from`.
int CDBAssetTable::CountAssetsByDate(const char* column, const char* flagColumn, int excludeWhenSet, FILETIME from,
                                     FILETIME to, int granularity, const int64_t* assetTypeIds, int count,
                                     CollectionClass<CDBDateCountRec>& output) {
    if (granularity < 0 || granularity > 3) return CDBS_INVALID_ARGUMENT;
    int result = SeekDateTag(from, column);
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    DateFilter filter(*this, column, flagColumn, excludeWhenSet, assetTypeIds, count);
    std::unique_ptr<CDBDateCountRec> group;
    // Passes the finished group to the output, keyed by the date of its first record. If Add
    // accepts it, the collection owns it; otherwise the reset frees it. In both cases `group` is
    // empty afterwards, which makes the loop start a new one.
    auto handOver = [&] {
        if (!group || group->AssetIDs.GetCount() == 0) return;
        int64_t key = int64_t(group->Date.GetValue());
        if (output.Add(key, group.get())) group.release();
        group.reset();
    };
    for (; AtRecord(data); ) {
        const FILETIME when = filter.Date();
        // The upper limit is inclusive: a record exactly at `to` still counts.
        if (!IsEmptyDate(to) && !IsEmptyDate(when) && Ticks(when) > Ticks(to)) break;
        if (filter.Counts()) {
            // Compared with the group's first date, not the previous record's. If the granularity
            // compares days, 3 May 09:00, 3 May 17:00 and 4 May 08:00 give two groups with 2 and 1
            // ids.
            if (group && CompareFileTimes(group->Date.GetFileTime(), when, granularity) != 0) handOver();
            if (!group) {
                group = std::make_unique<CDBDateCountRec>();
                group->Date = CDBTimestamp(when);
            }
            group->AssetIDs.Add(GetInt64Field("ASSET_ID"));
        }
        if (int r = d4skip(data, 1); r < 0) return MapCodeBaseResult(r);
    }
    // A group is otherwise handed over when a different date follows; the last one has no follower
    // and would be lost without this call.
    handOver();
    return CDBS_SUCCESS;
}

// Finds the lower bound by scanning forward from `from`, then the upper one by scanning back from
// the end. With counting records at 1, 4, 6 and 9 and a range of 3 to 7, the bounds are 4 and 6.
int CDBAssetTable::GetDateRangeBounds(const char* column, const char* flagColumn, int excludeWhenSet, FILETIME from,
                                      FILETIME to, FILETIME* first, FILETIME* last, const int64_t* assetTypeIds,
                                      int count) {
    if (!first || !last) return CDBS_INVALID_ARGUMENT;
    int result = SeekDateTag(from, column);
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    DateFilter filter(*this, column, flagColumn, excludeWhenSet, assetTypeIds, count);
    bool found = false;
    if ((result = ScanRun(*this, filter, 1, &found)) != CDBS_SUCCESS) return result;
    // `found` is tested first because without a record there is no date to read.
    if (!found || (!IsEmptyDate(to) && Ticks(filter.Date()) > Ticks(to))) return CDBS_NOT_FOUND;
    *first = filter.Date();
    // Starts at the end of the tag and steps back over all that lies after `to`, then on to the
    // nearest record that counts.
    if (int r = d4bottom(data); r < 0) return MapCodeBaseResult(r);
    while (!IsEmptyDate(to) && AtRecord(data) && Ticks(filter.Date()) > Ticks(to))
        if (int r = d4skip(data, -1); r < 0) return MapCodeBaseResult(r);
    if ((result = ScanRun(*this, filter, -1, &found)) != CDBS_SUCCESS) return result;
    if (!found || (!IsEmptyDate(from) && Ticks(filter.Date()) < Ticks(from))) return CDBS_NOT_FOUND;
    *last = filter.Date();
    return CDBS_SUCCESS;
}

int CDBAssetTable::FindNextDate(const char* column, FILETIME date, const char* flagColumn, int excludeWhenSet,
                                const int64_t* assetTypeIds, int count, FILETIME* out) {
    if (!out) return CDBS_INVALID_ARGUMENT;
    // The empty date picks the tag and shows at once whether it holds any record.
    int result = SeekDateTag(FILETIME{}, column);
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    DateFilter filter(*this, column, flagColumn, excludeWhenSet, assetTypeIds, count);
    if (int r = d4bottom(data); r < 0) return MapCodeBaseResult(r);
    // The last record carries the latest date. If even that is not later than the given one, there
    // is no next date and the second seek can be spared.
    if (!AtRecord(data) || Ticks(filter.Date()) <= Ticks(date)) return CDBS_NOT_FOUND;
    if ((result = SeekDateTag(date, column)) != CDBS_SUCCESS) return result;
    // Past the records of the date itself (a record exactly on the date is no "next").
    while (AtRecord(data) && Ticks(filter.Date()) <= Ticks(date))
        if (int r = d4skip(data, 1); r < 0) return MapCodeBaseResult(r);
    bool found = false;
    // The position is now past the date, but that record may be filtered out, so the scan goes on
    // to one that counts. With records at 5, 5 and 8 and a date of 5, both fives are skipped and 8
    // is the answer if it counts.
    if ((result = ScanRun(*this, filter, 1, &found)) != CDBS_SUCCESS) return result;
    if (!found) return CDBS_NOT_FOUND;
    *out = filter.Date();
    return CDBS_SUCCESS;
}

int CDBAssetTable::FindPreviousDate(const char* column, FILETIME date, const char* flagColumn, int excludeWhenSet,
                                    const int64_t* assetTypeIds, int count, FILETIME* out) {
    if (!out) return CDBS_INVALID_ARGUMENT;
    int result = SeekDateTag(FILETIME{}, column);
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    DateFilter filter(*this, column, flagColumn, excludeWhenSet, assetTypeIds, count);
    // The seek with an empty date left the table on the earliest record. If that is not before the
    // given date, nothing is.
    if (Ticks(filter.Date()) >= Ticks(date)) return CDBS_NOT_FOUND;
    result = SeekDateTag(date, column);
    // Not found here means that all records lie before the date, so the search goes back from the
    // last one.
    if (result == CDBS_NOT_FOUND) {
        if (int r = d4bottom(data); r < 0) return MapCodeBaseResult(r);
    } else if (result != CDBS_SUCCESS) {
        return result;
    }
    // The seek ends on the date or after it, so the walk steps back first. With records at 3, 5
    // and 8 and a date of 6, it lands on 8 and goes back to 5.
    while (AtRecord(data) && Ticks(filter.Date()) >= Ticks(date))
        if (int r = d4skip(data, -1); r < 0) return MapCodeBaseResult(r);
    bool found = false;
    if ((result = ScanRun(*this, filter, -1, &found)) != CDBS_SUCCESS) return result;
    if (!found) return CDBS_NOT_FOUND;
    *out = filter.Date();
    return CDBS_SUCCESS;
}

// ---- merging another catalog's assets ----

int CDBAssetTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("ASSET_ID");
    // Folder ids differ between catalogs, so the source's id is translated to the one used here
    // before names are compared. The folders must therefore have been mapped before the assets are
    // matched.
    const int64_t folder = recordops::MappedID(m_schema.folders, source->GetInt64Field("FOLDER_ID"));
    int64_t existing = 0;
    int result = FindAssetByName(folder, source->GetStringField("NAME").c_str(), &existing);
    if (result == CDBS_SUCCESS) {
        *found = 1;
        *existingId = existing;
        return result;
    }
    // From here on there is no asset of that name in the folder. Success with `found` at 0 tells
    // the caller so; an excluded folder gives CDBS_NO_COUNTERPART instead.
    if (result != CDBS_NOT_FOUND) return result;
    auto* folders = dynamic_cast<CDBFolderTable*>(m_schema.folders);
    return folders && folders->IsFolderExcluded(folder) ? int(CDBS_NO_COUNTERPART) : int(CDBS_SUCCESS);
}

// Reads the record the source table stands on and turns the ids of the other catalog into those of
// this one: folder, file type, image type and the list items inside the field values.
int CDBAssetTable::ReadImportedAsset(CDBAssetTable& source, CDBAssetRec& rec) {
    // Every value that lives outside the Asset row: the sub-table and multi-choice fields.
    CollectionClass<CDBFieldSetFieldRec> definitions;
    CDBIDVector ids;
    if (source.m_schema.fields && source.m_schema.fields->GetFieldList(definitions) == CDBS_SUCCESS)
        for (CDBFieldSetFieldRec* d = definitions.GetFirst(); d; d = definitions.GetNext())
            if (d->FieldSetTableID != 0 || d->DataType == kDBFieldMultiLookupList ||
                d->DataType == kDBFieldMultiStringList)
                ids.Add(d->ID);
    const int64_t sourceId = source.GetInt64Field("ASSET_ID");
    int result = source.GetAssetWithFieldValues(sourceId, 0xFFFFFFFF, 0xFFFFFFFF, ids, rec, 1);
    rec.FolderID = recordops::MappedID(m_schema.folders, rec.FolderID);
    rec.FileTypeID = recordops::MappedID(m_schema.fileTypes, rec.FileTypeID);
    rec.ImageType = recordops::MappedID(m_schema.items, rec.ImageType);
    // An image type without a counterpart here is worked out from the file name's extension; if
    // that fails as well, the field stays as mapped.
    if (rec.ImageType <= 0) {
        int64_t derived = 0;
        if (int r = GetImageTypeForName(rec.Name, derived); r == CDBS_SUCCESS) rec.ImageType = derived;
    }
    if (result != CDBS_SUCCESS || !rec.FieldValues) return result;
    for (CDBFieldValueBase* value : rec.FieldValues->Values()) {
        // Values without a storage state are left alone and are not marked as modified.
        if (!value->GetStorageState()) continue;
        switch (value->GetType()) {
        case kDBFieldSingleLookupList: {
            auto* single = static_cast<CDBFieldValueSingleLookupList*>(value);
            const int64_t item = single->GetValue();
            // An item without a counterpart becomes 0, the same as no choice, so no foreign id
            // gets into this catalog.
            single->SetValue(item ? std::max<int64_t>(0, recordops::MappedID(m_schema.items, item)) : 0);
            break;
        }
        case kDBFieldMultiLookupList:
        case kDBFieldMultiStringList: {
            auto* multi = static_cast<CDBFieldValueMultiListBase*>(value);
            CDBIDVector items, mapped;
            multi->GetIDs(items);
            // Items without a counterpart are dropped and the rest stay. If 4 maps to 21 and 9 has
            // no match, the value {4, 9} becomes {21}.
            for (int i = 0; i < items.GetCount(); ++i)
                if (int64_t item = recordops::MappedID(m_schema.items, items.GetAt(i)); item > 0) mapped.Add(item);
            if ((result = multi->SetIDs(mapped)) != kDBStatusOK) return CDBS_INVALID_ARGUMENT;
            multi->SetModified();
            break;
        }
        // The other types hold no list ids, so their contents stay as read.
        default: value->SetModified(); break;
        }
    }
    return CDBS_SUCCESS;
}

void CDBAssetTable::CollectForRescan(int64_t assetId, int64_t folderId, int flags, int64_t imageType) {
    auto* folders = dynamic_cast<CDBFolderTable*>(m_schema.folders);
    // An asset is noted when the caller's flags contain bit 4, it has an image type and its folder
    // lies on a local root. The list is made on the first such asset, so m_rescan stays null until
    // then.
    if (!(flags & 4) || imageType <= 0 || !folders || !folders->IsFolderOnLocalRoot(folderId)) return;
    if (!m_rescan) m_rescan = std::make_unique<CDBIDVector>();
    m_rescan->Add(assetId);
}

int CDBAssetTable::MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags) {
    auto* other = dynamic_cast<CDBAssetTable*>(source);
    if (!other) return CDBS_INVALID_ARGUMENT;
    if (m_schema.categoryJoins) {
        // The existing asset loses its category links before the imported data goes in. Not found
        // only means that it had none.
        int r = m_schema.categoryJoins->UncategorizeAssets(&existingId, 1);
        if (r != CDBS_SUCCESS && r != CDBS_NOT_FOUND) return r;
    }
    CDBAssetRec rec;
    int result = ReadImportedAsset(*other, rec);
    if (result != CDBS_SUCCESS) return result;
    CDBAssetRec existing;
    // AssetExists also places the table on the asset, which ReadAssetFields then reads from.
    if ((result = AssetExists(existingId)) == CDBS_SUCCESS)
        result = ReadAssetFields(&existing, 0, AssetMask2::DevelopSettings);
    if (result != CDBS_SUCCESS) return result;
    // Starts with every field marked as changed and then takes out the ones that must not be
    // overwritten.
    rec.ChangedMask[0] = rec.ChangedMask[1] = 0xFFFFFFFF;
    // Compared without regard to case. When the settings differ, the imported ones replace the
    // old, and the RAW state made with the old ones is reset.
    if (win::SimpleUpperWide(existing.DevelopSettings) != win::SimpleUpperWide(rec.DevelopSettings)) {
        rec.DevelopSettingsUsed = kDBNo;
        rec.RawDate.Clear();
    } else {
        // The same develop settings: the existing RAW state stays.
        rec.ChangedMask[1] &= ~(AssetMask2::RawDate | AssetMask2::DevelopSettings | AssetMask2::DevelopSettingsUsed);
    }
    // Folder and name are what matched; they are not merged.
    rec.ChangedMask[0] &= ~(AssetMask1::FolderID | AssetMask1::Name);
    const int64_t folder = rec.FolderID;
    // Until here the record carries the id from the other catalog; UpdateRecord has to write to
    // the existing asset instead.
    rec.AssetID = existingId;
    if ((result = UpdateRecord(rec, 0)) != CDBS_SUCCESS) return result;
    // The folder was masked out of the update and is set on its own, through the path that checks
    // that it exists. It was copied to `folder` before the update.
    result = SetAssetFolder(existingId, folder);
    CollectForRescan(existingId, folder, flags, rec.ImageType);
    return result;
}

int CDBAssetTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) {
    auto* other = dynamic_cast<CDBAssetTable*>(source);
    if (!other || !newId) return CDBS_INVALID_ARGUMENT;
    CDBAssetRec rec;
    int result = ReadImportedAsset(*other, rec);
    if (result != CDBS_SUCCESS) return result;
    // A new asset keeps the imported develop settings but starts without a processed RAW state.
    rec.DevelopSettingsUsed = kDBNo;
    rec.RawDate.Clear();
    rec.ChangedMask[0] = 0x87FFFFFF;
    rec.ChangedMask[1] = 0xFFFFFFFF;
    if ((result = AddRecord(rec)) != CDBS_SUCCESS) return result;
    *newId = rec.AssetID;
    // AddRecord has put the new id in the record by now; before that call it still held the other
    // catalog's id, which must not get into the rescan list.
    CollectForRescan(rec.AssetID, rec.FolderID, flags, rec.ImageType);
    return CDBS_SUCCESS;
}
