// The Asset table: one record per file of the catalog. Its create sequence makes the
// catalog's asset schema self-describing: every column, the thirteen sub-tables' columns
// included, gets a field definition joined to its field set and, for the lookup kinds,
// bound to a lookup list. Custom columns are added to and removed from the open Asset
// table or a sub-table through the engine's structure changes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBFieldSetFieldRec;
class CDBFieldSetFieldTable;
class CDBJoinFieldDefnTable;
class CDBFieldSetDefnTable;
class CDBFieldSetTableTable;
class CDBLookupListTable;
class CDBLookupListItemTable;
class CDBLookupValueItemTable;
class CDBJoinAssetFTSSearchWordTable;
class CDBSubTableBase;
class CDBThumbTable;
class CDBAssetRec;
class CDBAssetBasicRec;
class CDBJoinCategoryAssetTable;
class CDBFieldValueRecMap;
class CDBUpdateFileAndImageTypeRec;
class CDBDateCountRec;
class CDBTableManager;
class CXMLVykDatabase;
class IProgress;
namespace assetschema {
struct FieldSpec;
}

class CDBAssetTable : public CDBTableBase {
public:
    // The Asset columns a record read or write walks.
    static constexpr size_t kColumnCount = 44;
    // The schema tables the create sequence fills and the sub-tables read.
    struct Schema {
        CDBFieldSetFieldTable* fields = nullptr;
        CDBJoinFieldDefnTable* joins = nullptr;
        CDBFieldSetDefnTable* fieldSets = nullptr;
        CDBFieldSetTableTable* subTables = nullptr;
        CDBLookupListTable* lists = nullptr;
        CDBLookupListItemTable* items = nullptr;
        CDBLookupValueItemTable* lookupValues = nullptr;
        CDBJoinAssetFTSSearchWordTable* wordJoins = nullptr;
        // The tables an asset names or that name it; any may be null (not checked).
        CDBTableBase* folders = nullptr;
        CDBTableBase* fileTypes = nullptr;
        CDBJoinCategoryAssetTable* categoryJoins = nullptr;
    };

    CDBAssetTable(CDBConnectionCore* core, const Schema& schema);
    ~CDBAssetTable() override;
    void Rebind(CDBConnectionCore* core) override;

    int Create() override { return CreateAssetTable("Asset", kSmallMemoBlocks | kMemoOption); }
    int Open(int flag) override;
    // The records the searches of one handle keep while the table stays as it is: about 32,000
    // assets' records (1,022 bytes each), the found assets of a session's few searches of a
    // large catalog (a rating, a category, a folder, a word) at once, in memory that is touched
    // only as it fills and given back when the table changes.
    static constexpr long kKeptRecordBytes = 32L << 20;
    int Close() override;
    // Bulk mode and maintenance cover the sub-tables with the Asset table.
    int BeginBulkUpdate(int lockTable) override;
    int EndBulkUpdate() override;
    // Unlocks the sub-tables (a batch's end publishes their rows before the Asset table's).
    void UnlockSubTables();
    int Pack(int progressValue, CDBProgress* progress) override;
    int CompressMemo(int progressValue, CDBProgress* progress) override;
    int Reindex(int progressValue, CDBProgress* progress) override;
    // Merging another catalog's assets (after its folders, file types and lookup items):
    // a match is the asset of the mapped folder and name.
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    // The Asset tags without the id tags, custom indexed columns after them.
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override { return CreateAssetTable(path, flags); }
    int CreateTable(const char* keyField, FIELD4INFOS* fields, TAG4INFOS* tags, const char* path, int flags) {
        return CreateFromDefinition(keyField, fields, tags, path, flags);
    }

    // The create sequence; the first failing step ends it with its status.
    int CreateAssetTable(const char* path, int flags);
    // An empty file trio at `path` with the open table's fields and tags, ASSET_ID
    // numbered and TS stamped by the engine.
    int CreateStructureCopy(const char* path, int closeAfter);

    // Stores the definition (a generated column name unless `columnName`), appends its
    // engine column(s) and, when indexed, its tag, and joins it to the field set (0: none).
    int DefineField(FIELD4INFOS* fields, TAG4INFOS* tags, int64_t fieldSetId, CDBFieldSetFieldRec& definition,
                    bool generateName);
    // Adds the definitions' columns (and tags of the indexed ones) to the open table.
    // The table is rebuilt by the engine; on failure it stays as it was.
    int AddColumns(CDBTableBase* table, CollectionClass<CDBFieldSetFieldRec>* definitions);
    // Removes the definitions' columns (a rational's three) and the tags on them.
    int RemoveColumns(CDBTableBase* table, CollectionClass<CDBFieldSetFieldRec>* definitions);
    // A custom field: its definition (joined to the field set unless 0) and its column in
    // the table of its FieldSetTableID; a failed column leaves no definition behind.
    int AddCustomField(CDBFieldSetFieldRec& definition, int64_t fieldSetId);
    // Removes the field's column, then its definition; a failed removal keeps both.
    int RemoveCustomField(int64_t fieldId);

    // The open sub-table of a registered name or id (opened on first use); null when
    // there is none.
    CDBSubTableBase* GetSubTable(const std::string& name);
    CDBSubTableBase* GetSubTableByID(int64_t subTableId);

    // ---- asset records (DBAssetRecords.cpp) ----

    // Reads the current record: ASSET_ID and TS always, then the columns of the two mask
    // words, the categorised flag (bit 27) and the has-metadata flag (bit 28).
    int ReadAssetFields(CDBAssetRec* asset, uint32_t mask1, uint32_t mask2);
    // The memo fields ReadAssetFields reads for the masks: a result set's reads of them are
    // read ahead in the memo file's order (ReadSpan).
    std::vector<FIELD4*> MemoFieldsRead(uint32_t mask1, uint32_t mask2);
    // ASSET_ID, FOLDER_ID, FILE_TP_ID, NAME, SORT_ORDER and TS of the current record.
    void ReadAssetBasics(CDBAssetRec* asset);

    // 1013 when a live asset has the id (the table then stands on it), else 1017.
    int AssetExists(int64_t assetId);
    // The asset of that name in the folder. Names are exact on Linux ("IMG_1.JPG" and
    // "img_1.jpg" are two assets) and case-insensitive on Windows; 1017 when there is none.
    int FindAssetByName(int64_t folderId, const wchar_t* name, int64_t* assetId);
    // The live assets of a folder (sub-folder entries only when asked), each read by
    // ReadAssetBasics.
    int GetAssetsInFolder(int64_t folderId, int includeFolderEntries, CollectionClass<CDBAssetRec>& out);
    int CountAssetsInFolder(int64_t folderId, int* count);
    int GetAssetsOfFileType(int64_t fileTypeId, CollectionClass<CDBAssetRec>& out);
    // The live assets of a category, in the category's order.
    int GetAssetsInCategory(int64_t categoryId, CollectionClass<CDBAssetRec>& out);
    // The ids of the live, local assets whose names begin with the word (any case).
    int CollectLocalAssetsByName(const wchar_t* word, CDBIDVector& ids);
    // The basics of the current record, then (with 11 names; empty names skipped) an id
    // column, two date-times, a memo and seven integers; with definitions, whether the
    // asset holds a value for one of them. No names: the basics only.
    int ReadAssetBasicInfo(CDBAssetBasicRec* basic, const std::vector<std::string>& columns,
                           const std::vector<CDBFieldSetFieldRec>* definitions, int withCategories);
    // ReadAssetBasicInfo of a live asset without definitions; 1017 when there is none.
    int GetAssetBasicInfo(int64_t assetId, const std::vector<std::string>& columns, int withCategories,
                          CDBAssetBasicRec& basic);

    // Appends the asset with its full-text words. 1057 for a missing folder or file type,
    // 1016 for a name the folder holds; the name check and the append are one step under
    // the append lock. On success rec holds the new id and stamp and its mask is cleared.
    int AddRecord(CDBAssetRec& rec);
    // Writes the marked columns of the edit set, guarded by rec's stamp (1031).
    int EditRecord(CDBAssetRec& rec);
    // Writes every marked column but FOLDER_ID to the asset of rec's id (or, for id 0, of
    // its folder and name). With reset the asset's sub-table rows and lookup values but
    // the keywords are cleared, once the update is sure to go ahead.
    int UpdateRecord(CDBAssetRec& rec, int reset);
    // The asset and everything that names it; the Asset record goes last.
    int DeleteAsset(int64_t assetId, int notifyFlag);
    // The asset's rows in every sub-table; an asset without a row is no failure.
    int DeleteSubTableRecords(int64_t assetId);
    // Deletes the live assets of a folder (sub-folder entries kept when asked).
    int DeleteAssetsInFolder(int64_t folderId, int keepFolderEntries, int removeLinks);

    // Writes the changed typed values into the current record (Asset columns) or the
    // asset's sub-table rows; the ids of changed multi-choice values are collected for
    // AddMultiValues or ReplaceMultiValues.
    int WriteFieldValues(CDBFieldValueRecMap& values, CDBIDVector& multiValueIDs, int64_t assetId);
    // Reads the listed values of the map from the current record, the sub-tables or the
    // lookup values; ids without a value in the map are passed over.
    int ReadFieldValues(CDBFieldValueRecMap& values, const CDBIDVector& definitionIDs, int64_t assetId);
    // Reads the asset (positioned on it first when asked) and the values the map holds
    // for the listed definitions.
    int GetAssetWithFieldValues(int64_t assetId, uint32_t mask1, uint32_t mask2, const CDBIDVector& definitionIDs,
                                CDBAssetRec& rec, int seekFirst);
    // The lookup value items (and, for full-text string lists, the words of the items) of
    // the listed multi-choice values of an asset just added (its rows check the items only);
    // on failure every lookup value of the asset goes.
    int AddMultiValues(int64_t assetId, const CDBIDVector& definitionIDs, CDBFieldValueRecMap* values);
    // Replaces the asset's items (and words) of the listed values that carry the changed mark.
    int ReplaceMultiValues(int64_t assetId, const CDBIDVector& definitionIDs, CDBFieldValueRecMap* values);

    // Appends the record as it stands (its own id while numbering is off, RECCREDATE now,
    // every column up to DEVELOPED whatever its mask): no duplicate or reference checks.
    int AppendAsset(CDBAssetRec* asset);
    // 1017 for an unknown asset, 1057 for an unknown folder.
    int SetAssetFolder(int64_t assetId, int64_t folderId);
    // Clears RAWDATE and RPPUSED on every asset that has either; `count` of those changed.
    int ResetRawProcessingState(int* count);

    // ---- copies into a folder (DBAssetCopies.cpp) ----

    // The Asset table under `name` (its alias when null) and every sub-table.
    int CopyToWithSubTables(const char* folder, const char* name, CDBProgress* progress);
    // A partial catalog: the selected assets (kind 0 or 1 asset ids with sub-folder entries
    // expanded, 2 folder ids, 3 root ids; count 0: all) with their sub-table rows, lookup
    // values, category joins and thumbnails, and their folders with all ancestors and roots.
    int CopyToForSelection(const char* folder, int kind, const int64_t* ids, int count, CDBProgress* progress);

    // The Asset table of a backup set: the assets of the BackupAsset table numbered 1, 2,
    // 3 ... in the order of their ids (NWASSET_ID gets the new id), in the folders and under
    // the file names of their target locations, with their rows renumbered; 1046 without
    // the BackupAsset table.
    int CopyToForBackup(const char* folder, int mode, int64_t categoryRootId, const char* name,
                        CDBProgress* progress);

    // ---- the XML catalog (DBXMLCatalog.cpp) ----

    // The selection (1 asset ids with sub-folder entries expanded, 2 folder ids, 3 root
    // ids) as document assets with their keywords and category paths, then the roots
    // that hold them. A folder under myDocuments or desktop (root-qualified, any case)
    // is written from "%MyDocuments%" or "%Desktop%".
    int ExportAssetsToXML(int kind, const CDBIDVector& ids, CXMLVykDatabase& xml, const wchar_t* myDocuments,
                          const wchar_t* desktop);
    // The document's assets, found by folder and name (edited) or added, with their
    // keywords (new ones join list 3) and categories. Both folders are needed in the
    // root-qualified form (1030); an unknown root: 1052; a folder or file name that is no
    // name: 1048; a failed write ends the import with its code.
    int ImportAssetsFromXML(IProgress* progress, const CXMLVykDatabase& xml, int categoryRootOption,
                            const wchar_t* myDocuments, const wchar_t* desktop,
                            const std::map<std::wstring, int64_t>& rootMap);

    // ---- look-ups (DBAssetQueries.cpp) ----

    // The ids, and for sub-folder entries every asset of the folder they stand for and
    // of all folders below it.
    int ExpandAssetIDs(const CDBIDVector& ids, CDBIDVector& out);
    int ExpandAssetIDArray(const int64_t* ids, int count, CDBIDVector& out);
    // The local assets of the folders whose names begin with the word (any case); none
    // for an empty word.
    int CollectLocalAssetsInNamedFolders(const wchar_t* word, CDBIDVector& ids);
    // The live, local assets of the folder or category and of everything below it, found
    // by the asset search (basic columns).
    int CollectFolderAssetsBySearch(int64_t folderId, CollectionClass<CDBAssetRec>& out);
    int CollectCategoryAssetsBySearch(int64_t categoryId, CollectionClass<CDBAssetRec>& out);
    int GetCategoryAssets(int64_t categoryId, int withSubCategories, CollectionClass<CDBAssetRec>& out);
    // The ids the imports marked for a new scan; the caller owns them (null: none).
    std::unique_ptr<CDBIDVector> TakeCollectedIDs() { return std::move(m_rescan); }

    // Date queries over one date column and its tag. A record counts when it is live, no
    // sub-folder entry, has a date, passes the flag test (an empty flag column passes
    // all; else excludeWhenSet rejects a 1, otherwise anything but 1 is rejected) and,
    // with asset types, has a file type of one of them.
    int SeekDateTag(FILETIME date, const char* column);
    int ScanDateRun(const char* column, const char* flagColumn, int excludeWhenSet, int direction,
                    const int64_t* assetTypeIds, int count);
    int CollectAssetsOnDay(const char* column, const char* flagColumn, int excludeWhenSet, FILETIME day,
                           const int64_t* assetTypeIds, int count, CDBIDVector& ids);
    // Groups by date at the granularity (0 year, 1 month, 2 day, 3 hour), keyed by the
    // group's first date (CDBTimestamp value).
    int CountAssetsByDate(const char* column, const char* flagColumn, int excludeWhenSet, FILETIME from, FILETIME to,
                          int granularity, const int64_t* assetTypeIds, int count,
                          CollectionClass<CDBDateCountRec>& output);
    int GetDateRangeBounds(const char* column, const char* flagColumn, int excludeWhenSet, FILETIME from,
                           FILETIME to, FILETIME* first, FILETIME* last, const int64_t* assetTypeIds, int count);
    int FindNextDate(const char* column, FILETIME date, const char* flagColumn, int excludeWhenSet,
                     const int64_t* assetTypeIds, int count, FILETIME* out);
    int FindPreviousDate(const char* column, FILETIME date, const char* flagColumn, int excludeWhenSet,
                         const int64_t* assetTypeIds, int count, FILETIME* out);

    // ---- queries ----

    // Extension (upper case, no dot) -> image type number, set by the asset interface.
    using ImageTypeMap = std::map<std::wstring, int32_t>;
    void SetImageTypeMap(const ImageTypeMap* map) { m_imageTypes = map; }
    void ClearImageTypeMap() { m_imageTypes = nullptr; }
    // The image-type lookup item (list 1) of the name's extension; 0 without a map, an
    // extension or a number for it.
    int GetImageTypeForName(const std::wstring& fileName, int64_t& imageTypeId);
    // Sets each record's scan status word (UpdateStatus): 0x1 scan again, 0x2 not
    // catalogued, 0x4 no folder or name, 0x10/0x20 the thumbnail of definition 2/1 does
    // not serve the box, 0x40/0x80 that of definition 1/2 came embedded.
    int GetScanInfo(CollectionClass<CDBAssetRec>& assets, uint32_t mask1, uint32_t mask2,
                    const CDBIDVector& definitionIDs, int checkThumbnails, int checkDefinition1,
                    int requireExifScanned, int requireStateFlag, uint32_t boxWidth, uint32_t boxHeight,
                    int32_t colourTransform, int orientationAware);
    // The tagged assets, each read with its values (folder path with mask bit 30).
    int GetTaggedAssets(uint32_t mask1, uint32_t mask2, const CDBIDVector& definitionIDs,
                        CollectionClass<CDBAssetRec>& out);
    // The assets whose VYKDBUPOFF is true (wanted) or false.
    int GetOfflineEditList(CollectionClass<CDBAssetRec>& out, int wanted, uint32_t mask1, uint32_t mask2,
                           const CDBIDVector& definitionIDs);

    // Opens every registered sub-table; the first that does not open is reported.
    int OpenSubTables();
    // Rating -> 1 (some of the assets have it) or 2 (all have it), for ratings 0 to 5;
    // stored values outside 0-5 (-1 "rejected" among them) are counted nowhere. 1017
    // when an id has no live asset.
    int GetRatingStatusList(const int64_t* assetIds, int count, std::map<int, int>& summary);
    // The distinct texts (ignoring case) of a string or memo field, in upper-cased order,
    // each as its first record has it; blank texts left out.
    int GetDistinctFieldValues(const CDBFieldSetFieldRec& definition, std::vector<std::wstring>& values);
    // 1 when the sub-table holds a live row of the asset; 0 otherwise, for an unknown
    // sub-table too.
    int HasSubTableRecord(int64_t assetId, int64_t subTableId);
    // Every asset of a listed (old) file type gets the entry's image type and, when it
    // differs, its new file type.
    int UpdateFileAndImageTypes(CollectionClass<CDBUpdateFileAndImageTypeRec>& changes);

    // The thumbnail tables, one per definition: a deleted asset's thumbnails go with it.
    void SetThumbTables(std::vector<CDBThumbTable*> tables) { m_thumbTables = std::move(tables); }

    // ---- cross-table rules ----

    // Counts the rows that name no live asset (sub-table rows, lookup values, category
    // and full-text joins) and the live assets that name no live folder or file type;
    // with `remove` it deletes them, the assets by DeleteAsset. Each is logged.
    int CheckCrossTableRules(int remove, int* orphans);
    // After a header repair of this table cut records off: deletes the rows of other tables
    // that name no live asset (values, joins, words, sub-table rows, thumbnails) and logs
    // how many. The repair leaves its mark in the folder first (kLostAssetsMark, the number
    // lost), so that a removal a crash or a failed open cut short runs again at the next
    // open that may write; the mark goes once the rows are gone. Nothing when no repair
    // lost a record.
    int RemoveRowsOfLostAssets();
    static constexpr const char* kLostAssetsMark = ".asset-lost-records";
    int BeforeRecordsLost(const char* dataFilePath, long lost) override;

    // An add or a delete of an asset spans a dozen tables. Each writes its intent into a file
    // beside them before the first table and removes it after the last; after a writer died
    // (the connection's post-crash check) the intents it left are settled: an add undone, a
    // delete finished, so that every asset is whole or absent. The count settled in `settled`.
    int SettleIntents(int* settled = nullptr);

    // The words of a text for the full-text index: runs of letters and digits, each once.
    static std::vector<std::wstring> CreateFTSWordList(const std::wstring& text);

    // The intent files this table keeps open, one a level of nesting (SettleIntents); removed
    // when the table closes.
    struct KeptIntent {
        std::string path;
        int fd = -1;
    };
    struct IntentFiles {
        std::vector<KeptIntent> kept;
        size_t depth = 0;  // the levels holding an intent now
        ~IntentFiles();
        void Close();
    };

private:
    CDBTableManager* Manager() const;
    void Notify(int mask, int value);
    // DeleteAsset without the notification.
    int RemoveAsset(int64_t assetId);
    // The rows of other tables that name the asset (RemoveAsset's first part).
    int RemoveRowsNaming(int64_t assetId);
    // The rows of other tables naming no live asset, counted in `orphans` and logged a
    // table each; deleted with `remove`.
    int OrphanRows(int remove, int* orphans);
    // Rebuilds the index of `table` as an open's repair does, after the index refused a
    // removal of OrphanRows; logged as a warning.
    int RebuildRefusedIndex(CDBTableBase& table);
    int ReadListed(const char* tagName, double key, uint32_t mask1, uint32_t mask2, const CDBIDVector& definitionIDs,
                   CollectionClass<CDBAssetRec>& out);
    int ScanInfoOf(CDBAssetRec& rec, uint32_t mask1, uint32_t mask2, const CDBIDVector& definitionIDs,
                   int checkThumbnails, int checkDefinition1, int requireExifScanned, int requireStateFlag,
                   uint32_t boxWidth, uint32_t boxHeight, int32_t colourTransform, int orientationAware);
    bool OrientationIsNormal(int64_t assetId);
    // Reads the source asset with every sub-table and multi-choice value, its ids mapped
    // into this catalog.
    int ReadImportedAsset(CDBAssetTable& source, CDBAssetRec& rec);
    void CollectForRescan(int64_t assetId, int64_t folderId, int flags, int64_t imageType);
    // Writes the rows of `rows` (a bit per row of the column table) that rec marks.
    int WriteMarkedColumns(const CDBAssetRec& rec, uint64_t rows, uint32_t* dateKinds, std::vector<int64_t>* codes,
                           bool unmarkedToo = false);
    int AddFullTextWords(const CDBAssetRec& rec, const std::vector<int64_t>& codes);
    // WriteFieldValues restricted to the Asset columns or to the sub-tables.
    int WriteValues(CDBFieldValueRecMap& values, CDBIDVector& multiValueIDs, int64_t assetId, bool assetColumns,
                    bool subTables);
    int AddItemWords(int64_t assetId, int64_t fieldId, const CDBIDVector& itemIds);
    int ClearMetadata(int64_t assetId);
    // Whether the asset has a live category join; `categorised` 1 or 0.
    int IsCategorised(int64_t assetId, int32_t* categorised);
    int64_t KeywordsFieldID();
    int OpenSchemaTables();
    int RegisterSubTables();
    int CreateFieldSets(std::vector<int64_t>& ids);
    int FindOrCreateList(const assetschema::FieldSpec& spec, const std::wstring& displayText, int64_t* listId);
    int DefineSpec(FIELD4INFOS* fields, TAG4INFOS* tags, const std::vector<int64_t>& fieldSetIds,
                   const assetschema::FieldSpec& spec, int64_t subTableId);
    int CreateSubTables(const std::vector<int64_t>& fieldSetIds);
    CDBTableBase* TableOfDefinition(const CDBFieldSetFieldRec& definition);

    // The fields a read of an asset takes (its id, its stamp and each column), found once for
    // the table's fields: a search reads the same few columns of thousands of records.
    struct ColumnFields {
        uint32_t generation = 0;  // the table's FieldsGeneration they were found in (0: none)
        FIELD4* id = nullptr;
        FIELD4* stamp = nullptr;
        std::array<FIELD4*, kColumnCount> columns{};
    };
    const ColumnFields& FieldsToRead();

    Schema m_schema;
    ColumnFields m_columnFields;
    const ImageTypeMap* m_imageTypes = nullptr;
    std::unique_ptr<CDBIDVector> m_rescan;
    std::vector<CDBThumbTable*> m_thumbTables;
    std::map<std::string, std::unique_ptr<CDBSubTableBase>> m_subTableObjects;
    // Sub-tables by id, as the table of sub-tables said at its change counter.
    std::map<int64_t, CDBSubTableBase*> m_subTablesByID;
    long m_subTablesByIDCounter = -1;
    IntentFiles m_intents;
};
