/*
 * Keeps two linked tables: the entries of lookup lists, and the rows that tie such an entry to an
 * asset and a field. Both work through the table's one current row, so a find or seek positions
 * the table and the caller then reads, changes or deletes the row it stands on. Additions check
 * their owners first, as far as the owner tables were supplied. Value rows also store a combined
 * key built from field and item, which has to be rewritten whenever the item changes. Searches use
 * either a filter expression or an index tag, and the seek strings must match the tag expressions
 * digit for digit.
 */
#include "Catalog/tables/DBLookupTables.h"

#include <cstdio>
#include <memory>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Catalog/util/SimpleLower.h"
#include "Foundation/ResourceModule.h"
#include "RecordOps.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace {

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    // Text made of blanks alone gives an empty string; without this test substr would be called
    // with npos and throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Builds one filter comparison, for example field "LUL_ID" and id 12 give "LUL_ID = 12". Callers
// join several with .AND.
std::string IdTerm(const char* field, int64_t id) { return std::string(field) + " = " + std::to_string(id); }

}  // namespace

// ---- lookup-list items ----

int CDBLookupListItemTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    // The tag has no filter, so it also lists rows marked deleted, and a walk along it has to skip
    // them, as ScanLocked does. Passing null for tags asks only for the key field name and flags.
    if (tags) tag4infoAdd(tags, "LL_ID_TAG", "LUL_ID", nullptr, 0, 0);
    *keyFieldName = "LLITEM_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBLookupListItemTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"LUL_ID", 'B', 8}, {"KEY", 'C', 255}, {"VALUE", 'C', 255}});
}

int CDBLookupListItemTable::ReadRecord(CDBLookupListItemRec& r) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    r.ID = GetInt64Field("LLITEM_ID");
    r.ListID = GetInt64Field("LUL_ID");
    r.Key = win::WideToUtf8(GetStringField("KEY"));
    r.Value = GetStringField("VALUE");
    r.Timestamp = recordops::ReadStamp(*this);
    return CDBS_SUCCESS;
}

// Tells whether a list may go: CDBS_IN_USE when at least one item belongs to it, CDBS_SUCCESS when
// it is empty. An error of the search itself is passed on unchanged.
int CDBLookupListItemTable::ListHasItems(int64_t listId) {
    bool found = false;
    int result = recordops::FindFirst(*this, IdTerm("LUL_ID", listId), &found);
    if (result != CDBS_SUCCESS) return result;
    return found ? CDBS_IN_USE : CDBS_SUCCESS;
}

// Keys need to be unique only within one list, so the list id is part of the filter. On a hit the
// table stays on the matching row, which FindItemByKey relies on to read the id.
int CDBLookupListItemTable::KeyExists(int64_t listId, const std::string& key, bool* found) {
    return recordops::FindFirst(
        *this, "KEY = " + recordops::PaddedLiteral(*this, "KEY", win::Utf8ToWide(key)) + " .AND. " + IdTerm("LUL_ID", listId),
        found);
}

// A missing key comes back as CDBS_NOT_FOUND and leaves itemId untouched, unlike KeyExists, which
// reports success with found set to false.
int CDBLookupListItemTable::FindItemByKey(int64_t listId, const std::string& key, int64_t* itemId) {
    bool found = false;
    int result = KeyExists(listId, key, &found);
    if (result != CDBS_SUCCESS) return result;
    if (!found) return CDBS_NOT_FOUND;
    *itemId = GetInt64Field("LLITEM_ID");
    return CDBS_SUCCESS;
}

// Compares without regard to case by raising both sides to capitals, the stored one in the filter
// and the searched one before it is put into the literal. With no match, itemId is not written.
int CDBLookupListItemTable::FindItemByValue(int64_t listId, const std::wstring& value, int64_t* itemId) {
    bool found = false;
    int result = recordops::FindFirst(*this,
                                      "UPPER(VALUE) = " +
                                          recordops::PaddedLiteral(*this, "VALUE", win::SimpleUpperWide(value)) +
                                          " .AND. " + IdTerm("LUL_ID", listId),
                                      &found);
    if (result != CDBS_SUCCESS) return result;
    if (!found) return CDBS_NOT_FOUND;
    *itemId = GetInt64Field("LLITEM_ID");
    return CDBS_SUCCESS;
}

// Walks the rows of one list along LL_ID_TAG and compares values in lower case, so lowered must
// already be in lower case. The table is left on the matching row, and itemId may be null when
// only the existence matters.
int CDBLookupListItemTable::ScanLocked(int64_t listId, const std::wstring& lowered, bool* found, int64_t* itemId) {
    *found = false;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("LL_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    // The id is sought as a double, which is exact for whole numbers up to 2^53.
    int r = d4seekDouble(data, double(listId));
    for (; r == 0; r = d4seekNextDouble(data, double(listId))) {
        if (d4deleted(data)) continue;
        if (catalog::SimpleLowerWide(GetStringField("VALUE")) == lowered) {
            *found = true;
            if (itemId) *itemId = GetInt64Field("LLITEM_ID");
            break;
        }
    }
    // A break leaves r at 0 and the end of the list's rows gives a positive code; both count as
    // success, and found tells them apart. Only negative codes are engine errors.
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBLookupListItemTable::ScanItemByValue(int64_t listId, const std::wstring& value, bool* found, int64_t* itemId) {
    // The stored value as it reads back: cut to the field's bytes, trailing blanks dropped.
    std::wstring stored = win::Utf8ToWide(win::TruncateUtf8(win::WideToUtf8(value), 255));
    // For a text of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, so the
    // whole string is erased as wanted.
    stored.erase(stored.find_last_not_of(L' ') + 1);
    int result = ScanLocked(listId, catalog::SimpleLowerWide(stored), found, itemId);
    (void)result;
    return CDBS_SUCCESS;
}

// Appends without looking for a duplicate key; AddRecord and MergeValues do their own look-up
// under the append lock before they call it. The list must exist, and a missing one is reported as
// CDBS_ID_NOT_FOUND. On success the record gets its ID, its timestamp and, if asked for, its
// generated key.
int CDBLookupListItemTable::AppendItem(int generateKey, CDBLookupListItemRec& record) {
    if (!m_lists) return CDBS_INVALID_ARGUMENT;
    if (int r = m_lists->CheckIDExists(record.ListID); r != CDBS_SUCCESS) return r == CDBS_NOT_FOUND ? CDBS_ID_NOT_FOUND : r;
    DATA4* data = GetData();
    // Without an auto-increment field the engine gives no number, so the caller's record.ID is
    // written instead.
    const bool ownNumber = d4autoIncrementField(data) == nullptr;
    int result = recordops::Append(*this, [&] {
        int r = SetInt64Field("LUL_ID", record.ListID);
        if (r == CDBS_SUCCESS && !generateKey) r = SetStringField("KEY", win::Utf8ToWide(record.Key).c_str());
        if (r == CDBS_SUCCESS) r = SetStringField("VALUE", record.Value.c_str());
        if (r == CDBS_SUCCESS && ownNumber) r = SetInt64Field("LLITEM_ID", record.ID);
        return r;
    });
    if (result != CDBS_SUCCESS) return result;
    record.ID = GetInt64Field("LLITEM_ID");
    // A generated key is the row's own ID as text, for example ID 57 gives key "57". That number
    // is known only after the append, so the key takes a second, separately locked write.
    if (generateKey) {
        record.Key = std::to_string(record.ID);
        result = LockRecord(d4recNo(data));
        if (result != CDBS_SUCCESS) return result;
        result = SetStringField("KEY", win::Utf8ToWide(record.Key).c_str());
        if (result == CDBS_SUCCESS) result = WriteRecord();
        result = UnlockTable(result);
    }
    record.Timestamp = recordops::ReadStamp(*this);
    return result;
}

// With generateKey set, the key passed in is ignored, so trimming and the duplicate check are
// skipped. Otherwise the trimmed key is written back to the record, and a key already in that list
// gives CDBS_ALREADY_EXISTS.
int CDBLookupListItemTable::AddRecord(int generateKey, CDBLookupListItemRec& record) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    if (generateKey) return AppendItem(generateKey, record);
    record.Key = Trim(record.Key);
    // The key check and the append are one step for every program.
    int result = LockAppend();
    if (result != CDBS_SUCCESS) return result;
    d4recCount(GetData());
    bool found = false;
    result = KeyExists(record.ListID, record.Key, &found);
    if (result == CDBS_SUCCESS && found) result = CDBS_ALREADY_EXISTS;
    if (result != CDBS_SUCCESS) return UnlockTable(result);
    result = AppendItem(generateKey, record);
    return UnlockTable(result);
}

// Writes both KEY and VALUE, so the record must carry the current content of the field that is not
// meant to change. The list an item belongs to is not changed here.
int CDBLookupListItemTable::EditRecord(CDBLookupListItemRec& record) {
    return recordops::EditByID(*this, record.ID, record.Timestamp, [&] {
        int r = SetStringField("KEY", win::Utf8ToWide(record.Key).c_str());
        return r == CDBS_SUCCESS ? SetStringField("VALUE", record.Value.c_str()) : r;
    });
}

int CDBLookupListItemTable::GetItem(int64_t itemId, CDBLookupListItemRec& record) {
    int result = recordops::GoToID(*this, itemId);
    return result == CDBS_SUCCESS ? ReadRecord(record) : result;
}

int CDBLookupListItemTable::GetItemList(int64_t listId, CollectionClass<CDBLookupListItemRec>& out) {
    return recordops::ForEachMatch(*this, IdTerm("LUL_ID", listId), [&] {
        // The pointer owns the record until the collection has accepted it. If Add refuses the ID,
        // the record is freed on return and the walk ends with CDBS_DUPLICATE_KEY; release comes
        // only after a successful Add, as it would otherwise leak.
        auto record = std::make_unique<CDBLookupListItemRec>();
        ReadRecord(*record);
        if (!out.Add(record->ID, record.get())) return int(CDBS_DUPLICATE_KEY);
        record.release();
        return int(CDBS_SUCCESS);
    });
}

// Makes sure each entry's value is in the list, and renames an existing item to newValue unless
// bit 0 of flags is set. With "red" in the list, the entry "Red" to "Crimson" finds it regardless
// of case and changes it to "Crimson"; with flags 1 it stays "red". A value not yet listed is
// added as it is, with a generated key. Entries handled before a cancel or an error stay applied.
int CDBLookupListItemTable::MergeValues(CDBProgress* progress, const std::vector<MergeEntry>& entries, int flags,
                                        int64_t listId) {
    int result = CDBS_SUCCESS;
    for (const MergeEntry& entry : entries) {
        if (progress && !progress->Step(1)) return CDBS_CANCELLED;
        std::wstring newValue = entry.newValue;
        bool found = false;
        int64_t itemId = 0;
        if (!newValue.empty()) {
            ScanItemByValue(listId, newValue, &found, nullptr);
            if (found) newValue.clear();  // the new value is in the list already
        }
        // The look-up and the add hold the append lock, so that two programs merging
        // the same values add each once.
        result = LockAppend();
        if (result != CDBS_SUCCESS) return result;
        d4recCount(GetData());
        ScanItemByValue(listId, entry.value, &found, &itemId);
        if (!found) {
            CDBLookupListItemRec item;
            item.ListID = listId;
            item.Value = entry.value;
            result = AppendItem(1, item);
            result = UnlockTable(result);
        } else {
            result = UnlockTable(CDBS_SUCCESS);
            if (result == CDBS_SUCCESS && !(flags & 1) && !newValue.empty()) {
                CDBLookupListItemRec item;
                // Reads the whole row first, since EditRecord writes the key back too and passes
                // on the timestamp.
                result = GetItem(itemId, item);
                item.Value = newValue;
                if (result == CDBS_SUCCESS) result = EditRecord(item);
            }
        }
        if (result != CDBS_SUCCESS) return result;
    }
    return result;
}

int CDBLookupListItemTable::AddDefaultItem(int64_t listId, const char* key, unsigned valueString, int generateKey) {
    CDBLookupListItemRec item;
    item.ListID = listId;
    item.Key = key ? key : "";
    item.Value = LoadResourceString(GetDefaultResourceModule(), valueString);
    return AddRecord(generateKey, item);
}

// Finds each default list by its name in the resource language, so the lists must have been added
// before their items. Keys and values are parallel, entry i of one belonging to entry i of the
// other. The first failure ends the run and leaves earlier items in place; a second run over a
// list with fixed keys stops with CDBS_ALREADY_EXISTS.
int CDBLookupListItemTable::AddDefaultRecords() {
    if (!m_lists) return CDBS_INVALID_ARGUMENT;
    for (const assetschema::DefaultList& list : assetschema::DefaultLists()) {
        CDBLookupListRec record;
        std::wstring name = LoadResourceString(GetDefaultResourceModule(), list.nameString);
        int result = m_lists->GetRecordByName(name.c_str(), record);
        if (result != CDBS_SUCCESS) return result;
        for (size_t i = 0; i < list.keys.size(); ++i) {
            result = AddDefaultItem(record.ID, list.keys[i], list.values[i], record.IsKeyAutomatic == kDBYes);
            if (result != CDBS_SUCCESS) return result;
        }
    }
    return CDBS_SUCCESS;
}

// Looks for an item here that equals the source's current row by list and value; the key plays no
// part. The source's list id is first translated through m_lists. No match is a success with found
// at 0, and sourceId is set in either case.
int CDBLookupListItemTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("LLITEM_ID");
    int64_t listId = recordops::MappedID(m_lists, source->GetInt64Field("LUL_ID"));
    int64_t itemId = 0;
    int result = FindItemByValue(listId, source->GetStringField("VALUE"), &itemId);
    if (result == CDBS_NOT_FOUND) return CDBS_SUCCESS;
    if (result != CDBS_SUCCESS) return result;
    *found = 1;
    *existingId = itemId;
    return CDBS_SUCCESS;
}

// Copies the source's current row, then replaces its list id, which still is the source's own,
// with the mapped one. The source must stay on that row, because LUL_ID is read from it again
// after the copy. newId may be null.
int CDBLookupListItemTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    int result = source ? source->CopyCurrentRecordTo(this) : CDBS_INVALID_ARGUMENT;
    if (result != CDBS_SUCCESS) return result;
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = SetInt64Field("LUL_ID", recordops::MappedID(m_lists, source->GetInt64Field("LUL_ID")));
    if (result == CDBS_SUCCESS) result = WriteRecord();
    if (result == CDBS_SUCCESS && newId) *newId = GetInt64Field("LLITEM_ID");
    return UnlockTable(result);
}

int CDBLookupListItemTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "LLITEM_ID", newId);
}

// ---- lookup value items ----

std::string CDBLookupValueItemTable::CombinedKey(int64_t fieldId, int64_t itemId) {
    // Two ids padded to 17 digits make 34 characters: field 12 and item 345 give fifteen zeros and
    // "12", then fourteen zeros and "345". The buffer also has room for two 64-bit numbers at full
    // length.
    char key[48];
    snprintf(key, sizeof key, "%017lld%017lld", static_cast<long long>(fieldId), static_cast<long long>(itemId));
    return key;
}

namespace {

// Must give the same text as the AFSFID_TAG expression: asset 7 and field 12 become
// "00000000070000000012". The padding does not shorten longer numbers, so the layout holds for ids
// of up to ten digits.
std::string AssetFieldKey(int64_t assetId, int64_t fieldId) {
    char key[48];
    snprintf(key, sizeof key, "%010lld%010lld", static_cast<long long>(assetId), static_cast<long long>(fieldId));
    return key;
}

// Shared by index description and table creation, so both yield the same tags. Tags with the .NOT.
// DELETED() filter hold live rows only; the others still list rows marked deleted. The combined
// expression is passed in because the two callers space it differently.
void AddValueTags(TAG4INFOS* tags, const char* combined) {
    tag4infoAdd(tags, "FSF_ID_TAG", "FLD_SET_ID", nullptr, 0, 0);
    tag4infoAdd(tags, "ASS_ID_TAG", "ASSET_ID", nullptr, 0, 0);
    tag4infoAdd(tags, "LLI_ID_TAG", "LLITEM_ID", nullptr, 0, 0);
    tag4infoAdd(tags, "AFSFID_TAG", combined, ".NOT. DELETED()", 0, 0);
    tag4infoAdd(tags, "AID_ND_TAG", "ASSET_ID", ".NOT. DELETED()", 0, 0);
    tag4infoAdd(tags, "LLIT_ND_TG", "LLITEM_ID", ".NOT. DELETED()", 0, 0);
    tag4infoAdd(tags, "FSF_LLI_TG", "FSF_LLI_CB", nullptr, 0, 0);
    // The live rows' field, item and asset in one key: a search finds an item's holders from
    // the keys alone, without reading a row.
    tag4infoAdd(tags, "FLA_ND_TAG", "FSF_LLI_CB+STRZERO(ASSET_ID,10)", ".NOT. DELETED()", 0, 0);
}

}  // namespace

int CDBLookupValueItemTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    if (tags) AddValueTags(tags, "STRZERO(ASSET_ID,10)+STRZERO(FLD_SET_ID,10)");
    *keyFieldName = "LV_ITEM_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBLookupValueItemTable::CreateTable(const char* path, int flags) {
    // The smart pointers free the engine's field and tag lists on every way out, including the
    // early return when only one of them could be created.
    std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(field4infoCreate(GetCodeBase()), field4infoFree);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(GetCodeBase()), tag4infoFree);
    if (!fields || !tags) return CDBS_NO_ENGINE;
    for (const char* id : {"FLD_SET_ID", "ASSET_ID", "LLITEM_ID"}) field4infoAdd(fields.get(), id, 'B', 8, 0, 0);
    // The field is wider than the 34 digits of CombinedKey and is filled up with blanks. In
    // FLA_ND_TAG the asset digits therefore start after 38 characters, not after 34.
    field4infoAdd(fields.get(), "FSF_LLI_CB", 'C', 38, 0, 0);
    AddValueTags(tags.get(), "STRZERO(ASSET_ID, 10) + STRZERO(FLD_SET_ID, 10)");
    return CreateFromDefinition("LV_ITEM_ID", fields.get(), tags.get(), path, flags);
}

int CDBLookupValueItemTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "LV_ITEM_ID", newId);
}

int CDBLookupValueItemTable::AddRecord(CDBLookupValueItemRec& record) {
    return AppendRow(record, {{m_fields, record.FieldID}, {m_assets, record.AssetID}, {m_items, record.ItemID}});
}

// For a caller that already knows the asset and field exist, so these look-ups are saved. With
// itemRead true the item is taken as known too, and nothing is checked.
int CDBLookupValueItemTable::AddRecordOfNewAsset(CDBLookupValueItemRec& record, bool itemRead) {
    if (itemRead) return AppendRow(record, {});
    return AppendRow(record, {{m_items, record.ItemID}});
}

int CDBLookupValueItemTable::AppendRow(CDBLookupValueItemRec& record,
                                       std::initializer_list<std::pair<CDBTableBase*, int64_t>> owners) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    for (const auto& [table, id] : owners) {
        // An owner table that was not supplied is skipped, so its id goes in unchecked.
        if (!table) continue;
        int r = table->CheckIDExists(id);
        if (r == CDBS_NOT_FOUND) return CDBS_ID_NOT_FOUND;
        if (r != CDBS_SUCCESS) return r;
    }
    int result = recordops::Append(*this, [&] {
        int r = SetInt64Field("FLD_SET_ID", record.FieldID);
        if (r == CDBS_SUCCESS) r = SetInt64Field("ASSET_ID", record.AssetID);
        if (r == CDBS_SUCCESS) r = SetInt64Field("LLITEM_ID", record.ItemID);
        // The combined key must always agree with FLD_SET_ID and LLITEM_ID, as two tags are built
        // on it.
        if (r == CDBS_SUCCESS)
            r = SetStringField("FSF_LLI_CB", win::Utf8ToWide(CombinedKey(record.FieldID, record.ItemID)).c_str());
        return r;
    });
    if (result != CDBS_SUCCESS) return result;
    record.ID = GetInt64Field("LV_ITEM_ID");
    record.Timestamp = recordops::ReadStamp(*this);
    return CDBS_SUCCESS;
}

// Puts the table on the first live row of an asset and field and leaves AFSFID_TAG selected, so
// callers can step on to the neighbouring rows with d4skip. No match is a success with found at
// false.
int CDBLookupValueItemTable::SeekAssetField(int64_t assetId, int64_t fieldId, bool* found) {
    *found = false;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("AFSFID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    d4recCount(data);
    std::string key = AssetFieldKey(assetId, fieldId);
    int r = d4seekN(data, key.data(), int(key.size()));
    if (r < 0) return MapCodeBaseResult(r);
    *found = r == 0;
    return CDBS_SUCCESS;
}

// Ends a walk along AFSFID_TAG: rows of one asset and field lie side by side there, so the first
// row that differs means there are no more. The end-of-file test comes first, before fields are
// read.
bool CDBLookupValueItemTable::OnAssetField(int64_t assetId, int64_t fieldId) {
    DATA4* data = GetData();
    return !d4eof(data) && !d4deleted(data) && GetInt64Field("ASSET_ID") == assetId &&
           GetInt64Field("FLD_SET_ID") == fieldId;
}

// Adds the item ids to out in index order without clearing it. An asset with no value in the field
// gives success and leaves out as it was.
int CDBLookupValueItemTable::GetItemIDs(int64_t assetId, int64_t fieldId, CDBIDVector& out) {
    bool found = false;
    int result = SeekAssetField(assetId, fieldId, &found);
    if (result != CDBS_SUCCESS || !found) return result;
    int r = 0;
    for (; r == 0 && OnAssetField(assetId, fieldId); r = d4skip(GetData(), 1)) out.Add(GetInt64Field("LLITEM_ID"));
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBLookupValueItemTable::HasValue(int64_t assetId, int64_t fieldId, bool* found) {
    return SeekAssetField(assetId, fieldId, found);
}

int CDBLookupValueItemTable::ValueExists(int64_t assetId, int64_t fieldId, int64_t itemId, bool* found) {
    return recordops::FindFirst(*this,
                                IdTerm("ASSET_ID", assetId) + " .AND. " + IdTerm("FLD_SET_ID", fieldId) + " .AND. " +
                                    IdTerm("LLITEM_ID", itemId),
                                found);
}

int CDBLookupValueItemTable::GetRowIDsOfField(int64_t fieldId, CDBIDVector& out) {
    return recordops::CollectIds(*this, "FLD_SET_ID", fieldId, "LV_ITEM_ID", out);
}

// Marks the current row deleted and writes it, which takes it out of the tags filtered on live
// rows. The caller must have positioned the table first.
int CDBLookupValueItemTable::DeleteCurrent() {
    DATA4* data = GetData();
    int result = LockRecord(d4recNo(data));
    if (result != CDBS_SUCCESS) return result;
    result = MapCodeBaseResult(d4delete(data));
    if (result == CDBS_SUCCESS) result = WriteRecord();
    return UnlockTable(result);
}

// Matches the stored rows with the list by position. Rows with items 5, 8, 9 and a new list 5, 7
// keep the first, change the second to 7 and delete the third; a longer list has its remainder
// appended. An empty list leaves the stored rows as they are.
int CDBLookupValueItemTable::SetItems(int64_t assetId, int64_t fieldId, const CDBIDVector& itemIds) {
    const int count = itemIds.GetCount();
    if (count == 0) return GetData() ? CDBS_SUCCESS : CDBS_TABLE_NOT_OPEN;
    bool found = false;
    int result = SeekAssetField(assetId, fieldId, &found);
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    int stored = 0;
    if (found) {
        // The rows there are reused in place; those beyond the list are deleted.
        int r = 0;
        for (; r == 0 && result == CDBS_SUCCESS && OnAssetField(assetId, fieldId); r = d4skip(data, 1)) {
            if (stored < count) {
                int64_t item = itemIds.GetAt(stored++);
                if (GetInt64Field("LLITEM_ID") == item) continue;  // unchanged: no write, no key updates
                result = LockRecord(d4recNo(data));
                if (result != CDBS_SUCCESS) break;
                // Changing the item in mid-walk does not move the row in AFSFID_TAG, since that
                // key holds only asset and field. FSF_LLI_CB does contain the item and so has to
                // change in the same write.
                result = SetInt64Field("LLITEM_ID", item);
                if (result == CDBS_SUCCESS)
                    result = SetStringField("FSF_LLI_CB", win::Utf8ToWide(CombinedKey(fieldId, item)).c_str());
                if (result == CDBS_SUCCESS) result = WriteRecord();
                result = UnlockTable(result);
            } else {
                result = DeleteCurrent();
            }
        }
        if (result == CDBS_SUCCESS && r < 0) result = MapCodeBaseResult(r);
    }
    // Starts where the reused rows ended, or at 0 if there were none, and does not run after an
    // error.
    for (; result == CDBS_SUCCESS && stored < count; ++stored) {
        CDBLookupValueItemRec row;
        row.AssetID = assetId;
        row.FieldID = fieldId;
        row.ItemID = itemIds.GetAt(stored);
        result = AddRecord(row);
    }
    return result;
}

// Reports CDBS_NOT_FOUND when the asset has no values, whereas DeleteItemValues treats having
// nothing to delete as success.
int CDBLookupValueItemTable::DeleteAssetValues(int64_t assetId) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("AID_ND_TAG"));
    int r = d4seekDouble(data, double(assetId));
    if (r < 0) return MapCodeBaseResult(r);
    if (r != 0) return CDBS_NOT_FOUND;
    int result = CDBS_SUCCESS;
    for (; r == 0 && result == CDBS_SUCCESS && !d4eof(data) && GetInt64Field("ASSET_ID") == assetId;
         r = d4skip(data, 1))
        result = DeleteCurrent();
    return result == CDBS_SUCCESS && r < 0 ? MapCodeBaseResult(r) : result;
}

int CDBLookupValueItemTable::DeleteAssetFieldValues(int64_t assetId, int64_t fieldId) {
    // Seeks afresh after each deletion rather than stepping on. The loop ends because a deleted
    // row drops out of the filtered tag, so each seek meets the next live row until none is left.
    for (;;) {
        bool found = false;
        int result = SeekAssetField(assetId, fieldId, &found);
        if (result != CDBS_SUCCESS || !found) return result;
        if ((result = DeleteCurrent()) != CDBS_SUCCESS) return result;
    }
}

int CDBLookupValueItemTable::DeleteItemValues(int64_t itemId) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("LLIT_ND_TG"));
    int r = d4seekDouble(data, double(itemId));
    if (r < 0) return MapCodeBaseResult(r);
    int result = CDBS_SUCCESS;
    for (; r == 0 && result == CDBS_SUCCESS && !d4eof(data) && GetInt64Field("LLITEM_ID") == itemId;
         r = d4skip(data, 1))
        result = DeleteCurrent();
    return result == CDBS_SUCCESS && r < 0 ? MapCodeBaseResult(r) : result;
}

// Removes an asset's values in all fields but the keywords field. If that definition cannot be
// read, the error is returned before any row is touched. An asset without values is a success.
int CDBLookupValueItemTable::DeleteAssetValuesExceptField(int64_t assetId) {
    if (!m_fields) return CDBS_INVALID_ARGUMENT;
    // The keywords definition by its client id: a display text would differ by language.
    CDBFieldSetFieldRec keywords;
    int result = m_fields->GetFieldByClientID(assetschema::kKeywordsClientID, keywords);
    if (result != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("AID_ND_TAG"));
    int r = d4seekDouble(data, double(assetId));
    if (r < 0) return MapCodeBaseResult(r);
    for (; r == 0 && result == CDBS_SUCCESS && !d4eof(data) && GetInt64Field("ASSET_ID") == assetId;
         r = d4skip(data, 1))
        if (GetInt64Field("FLD_SET_ID") != keywords.ID) result = DeleteCurrent();
    return result == CDBS_SUCCESS && r < 0 ? MapCodeBaseResult(r) : result;
}

// Gathers the assets' rows in a work table created without a path, then copies that to the folder
// under this table's alias. The work table has no owner tables, and it is closed whether or not
// the copying succeeded.
int CDBLookupValueItemTable::CopyForAssets(const char* folder, const CDBIDVector& assetIds, CDBProgress* progress) {
    if (!GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    CDBLookupValueItemTable copy(GetCore(), nullptr, nullptr, nullptr);
    int result = copy.CreateTable(nullptr, kKeyNotAutoIncrement);
    if (result != CDBS_SUCCESS) return result;
    result = ForEachRecordOfAssets(assetIds, [&] { return CopyCurrentRecordTo(&copy); });
    if (result == CDBS_SUCCESS) result = copy.CopyTo(folder, GetAlias(), progress, 0);
    copy.Close();
    return result;
}

// Works like CopyForAssets, but gives each copied row the asset id from idMap: with 40 mapped to
// 3, a row of asset 40 is saved with ASSET_ID 3. An asset missing from the map is saved with 0.
int CDBLookupValueItemTable::CopyForBackup(const char* folder, const CDBIDVector& assetIds,
                                           const std::map<int64_t, int64_t>& idMap, CDBProgress* progress) {
    if (!GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    CDBLookupValueItemTable copy(GetCore(), nullptr, nullptr, nullptr);
    int result = copy.CreateTable(nullptr, kKeyNotAutoIncrement);
    if (result != CDBS_SUCCESS) return result;
    result = ForEachRecordOfAssets(assetIds, [&] {
        auto it = idMap.find(GetInt64Field("ASSET_ID"));
        int r = CopyCurrentRecordTo(&copy);
        // Only the copy is changed, never this table's row. FSF_LLI_CB can stay, as it holds no
        // asset id.
        if (r == CDBS_SUCCESS) r = copy.SetInt64Field("ASSET_ID", it == idMap.end() ? 0 : it->second);
        return r == CDBS_SUCCESS ? copy.WriteRecord() : r;
    });
    if (result == CDBS_SUCCESS) result = copy.CopyTo(folder, GetAlias(), progress, 0);
    copy.Close();
    return result;
}
