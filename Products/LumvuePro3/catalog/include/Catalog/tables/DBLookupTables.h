// The items of the lookup lists (LookupListItem: a stored key and a shown value per
// item) and the chosen items of an asset's multi-valued fields (LookupValueItem: one row
// per asset, field definition and item).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBFieldSetFieldTable;
class CDBIDVector;
class CDBLookupListItemRec;
class CXMLVykDatabase;
class CDBLookupListTable;
class CDBLookupValueItemRec;

class CDBLookupListItemTable : public CDBTableBase {
public:
    // One entry of MergeValues: a value, and the value it is to become (empty: none).
    struct MergeEntry {
        std::wstring value;
        std::wstring newValue;
    };

    CDBLookupListItemTable(CDBConnectionCore* core, CDBLookupListTable* lists) : CDBTableBase(core), m_lists(lists) {}

    int Create() override { return CreateTable("LookupListItem", 0); }
    int Open(int flag) override { return OpenByName("LookupListItem", flag); }
    // The default items of the built-in lists, each list found by its name in the
    // catalog's language; 1017 for a list that is not there.
    int AddDefaultRecords() override;
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int MergeImportedRecord(CDBTableBase*, int64_t, int) override { return CDBS_SUCCESS; }
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;

    // 1018 while the list has a live item, else 1013.
    int ListHasItems(int64_t listId);
    // Without `generateKey` the key is trimmed and must be new in the list (1016), checked
    // and appended under the append lock; with it the key is the item's own id. 1057
    // for a list that does not exist.
    int AddRecord(int generateKey, CDBLookupListItemRec& record);
    int EditRecord(CDBLookupListItemRec& record);
    int ReadRecord(CDBLookupListItemRec& record);
    int GetItem(int64_t itemId, CDBLookupListItemRec& record);
    int GetItemList(int64_t listId, CollectionClass<CDBLookupListItemRec>& out);
    int KeyExists(int64_t listId, const std::string& key, bool* found);
    int FindItemByKey(int64_t listId, const std::string& key, int64_t* itemId);
    // Without regard to case; 1017 when none matches.
    int FindItemByValue(int64_t listId, const std::wstring& value, int64_t* itemId);
    // Walks the list's items comparing lower-cased values; always 1013.
    int ScanItemByValue(int64_t listId, const std::wstring& value, bool* found, int64_t* itemId);
    // Adds the values the list lacks (generated keys); with flags bit 0 clear, a found
    // value with a new one left takes it. Each check and add is one step for every
    // program.
    int MergeValues(CDBProgress* progress, const std::vector<MergeEntry>& entries, int flags, int64_t listId);
    int AddDefaultItem(int64_t listId, const char* key, unsigned valueString, int generateKey);
    // Hands the value of each item of the list to the XML catalog as a keyword.
    int ExportItems(CXMLVykDatabase& xml, int64_t listId);

private:
    int ScanLocked(int64_t listId, const std::wstring& lowered, bool* found, int64_t* itemId);
    int AppendItem(int generateKey, CDBLookupListItemRec& record);

    CDBLookupListTable* m_lists;
};

class CDBLookupValueItemTable : public CDBTableBase {
public:
    // The tables whose ids the rows name (any may be null: not checked).
    CDBLookupValueItemTable(CDBConnectionCore* core, CDBFieldSetFieldTable* fields, CDBTableBase* assets,
                            CDBTableBase* items)
        : CDBTableBase(core), m_fields(fields), m_assets(assets), m_items(items) {}
    void SetAssetTable(CDBTableBase* assets) { m_assets = assets; }

    int Create() override { return CreateTable("LookupValueItem", 0); }
    int Open(int flag) override { return OpenByName("LookupValueItem", flag); }
    int ImportFrom(CDBTableBase*, int, CDBProgress* progress) override { return ReportImportProgress(progress); }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;

    // A LookupValueItem table of the listed assets' rows (every row for an empty list).
    int CopyForAssets(const char* folder, const CDBIDVector& assetIds, CDBProgress* progress);
    // The listed assets' rows, each under its asset's new id in `idMap`.
    int CopyForBackup(const char* folder, const CDBIDVector& assetIds, const std::map<int64_t, int64_t>& idMap,
                      CDBProgress* progress);
    int CopyAll(const char* folder, const char* name, CDBProgress* progress) {
        return CopyTo(folder, name, progress, 0);
    }

    // 1057 when the definition, the asset or the item is missing.
    int AddRecord(CDBLookupValueItemRec& record);
    // A row of the asset its caller has just written, of a definition it has just read: the
    // asset and the definition are not looked up again, the item is (1057 when missing)
    // unless the caller has just read it too (`itemRead`).
    int AddRecordOfNewAsset(CDBLookupValueItemRec& record, bool itemRead = false);
    // The item ids of the asset's field in row order; none: 1013 and nothing added.
    int GetItemIDs(int64_t assetId, int64_t fieldId, CDBIDVector& out);
    int HasValue(int64_t assetId, int64_t fieldId, bool* found);
    int ValueExists(int64_t assetId, int64_t fieldId, int64_t itemId, bool* found);
    int GetRowIDsOfField(int64_t fieldId, CDBIDVector& out);
    // Rewrites the field's rows with the ids in place, deletes those left over and
    // appends the rest; an empty list changes nothing.
    int SetItems(int64_t assetId, int64_t fieldId, const CDBIDVector& itemIds);
    int DeleteAssetValues(int64_t assetId);
    int DeleteAssetFieldValues(int64_t assetId, int64_t fieldId);
    int DeleteItemValues(int64_t itemId);
    // Deletes every row of the asset but those of the keywords field.
    int DeleteAssetValuesExceptField(int64_t assetId);

    // "%017lld%017lld" of the field and the item.
    static std::string CombinedKey(int64_t fieldId, int64_t itemId);

private:
    // Appends the row once each table of `owners` holds its id.
    int AppendRow(CDBLookupValueItemRec& record, std::initializer_list<std::pair<CDBTableBase*, int64_t>> owners);
    // Positions on the first row of the asset's field; false when it has none.
    int SeekAssetField(int64_t assetId, int64_t fieldId, bool* found);
    bool OnAssetField(int64_t assetId, int64_t fieldId);
    // Deletes the current row under its record lock.
    int DeleteCurrent();

    CDBFieldSetFieldTable* m_fields;
    CDBTableBase* m_assets;
    CDBTableBase* m_items;
};
