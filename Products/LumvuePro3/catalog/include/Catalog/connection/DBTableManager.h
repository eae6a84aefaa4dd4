// The table manager: one table object for every table of a catalog, and the operations
// on the catalog as a whole: probing a folder, creating a catalog, opening every table
// with the re-creation of the few that may be lost, closing, the maintenance frames,
// the version file and the batches with their update notification.
//
// Table classes arrive one by one: a table whose class does not exist yet has no
// object, and every order below passes over it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/CollectionClass.h"

struct DATA4;
class CDBConnectionCore;
class CDBTableBase;
class CDBUpdateNotif;
class CDBProgress;
class CDBThumbDefnRec;
class CDBConfigTable;
class CDBFolderRootTable;
class CDBFolderTable;
class CDBCategoryRootTable;
class CDBCategoryTable;
class CDBJoinCategoryAssetTable;
class CDBThumbDefnTable;
class CDBThumbTable;
class CDBFileTypeTable;
class CDBAssetTypeTable;
class CDBJoinAssetTypeFileTypeTable;
class CDBFieldSetFieldTable;
class CDBLookupListTable;
class CDBAssetTable;
class CDBLookupListItemTable;
class CDBLookupValueItemTable;
class CDBFieldSetTableTable;
class CDBJoinFieldDefnTable;
class CDBFieldSetDefnTable;
class CDBJoinFieldSetFileTypeTable;
class CDBBackupAssetTable;
class CDBSyncDeviceTable;
class CDBJoinSyncDeviceAssetTable;
class CDBFTSSearchWordTable;
class CDBJoinAssetFTSSearchWordTable;
class CDBDateInfoTable;
class CDBActivityTable;
class CDBJoinActivityAssetTable;
class CDBBackupRootTable;
class CDBBackupUnitTable;
class CDBJoinBackupAssetTable;
class CDBFolderRootList;
class CDBFolderRootRec;
class CDBIDVector;
class CXMLVykDatabase;

class CDBTableManager {
public:
    // The tables in member order.
    enum Table : int {
        kCategory, kCategoryRoot, kAsset, kFolder, kFolderRoot, kThumbDefn, kJoinCategoryAsset, kFileType,
        kAssetType, kJoinAssetTypeFileType, kLookupValueItem, kFieldSetField, kLookupList, kLookupListItem,
        kFieldSetTable, kJoinFieldDefn, kFieldSetDefn, kJoinFieldSetFileType, kConfig, kBackupAsset, kSyncDevice,
        kJoinSyncDeviceAsset, kFTSSearchWord, kJoinAssetFTSSearchWord, kDateInfo, kActivity, kJoinActivityAsset,
        kBackupRoot, kBackupUnit, kJoinBackupAsset, kTableCount
    };

    explicit CDBTableManager(CDBConnectionCore* core);
    ~CDBTableManager();
    CDBTableManager(const CDBTableManager&) = delete;
    CDBTableManager& operator=(const CDBTableManager&) = delete;

    // The base name of a table's files ("" for the temporary BackupAsset).
    static const char* TableName(Table table);
    // The table object of a kind; null while its class is not built. After OpenOnUse the
    // first call for a kind opens its table (with the tables its object works through) and
    // later calls find it open: from any thread, each table is opened once.
    CDBTableBase* GetTable(Table table) const {
        if (m_onUse.load(std::memory_order_acquire) && !m_opened[table].load(std::memory_order_acquire))
            OpenOnFirstUse(table);
        return m_tables[table].get();
    }
    // Whether the table of a kind is open, without opening it.
    bool IsTableOpen(Table table) const;
    // The engine handles of every open table, the thumbnail tables' too.
    std::vector<DATA4*> GetOpenHandles() const;
    CDBFolderRootTable* GetFolderRootTable() const;
    CDBFolderTable* GetFolderTable() const;
    CDBCategoryRootTable* GetCategoryRootTable() const;
    CDBCategoryTable* GetCategoryTable() const;
    CDBJoinCategoryAssetTable* GetJoinCategoryAssetTable() const;
    CDBConfigTable* GetConfigTable() const;
    CDBThumbDefnTable* GetThumbDefnTable() const;
    CDBFileTypeTable* GetFileTypeTable() const;
    CDBAssetTypeTable* GetAssetTypeTable() const;
    CDBJoinAssetTypeFileTypeTable* GetJoinAssetTypeFileTypeTable() const;
    CDBAssetTable* GetAssetTable() const;
    CDBLookupListItemTable* GetLookupListItemTable() const;
    CDBLookupValueItemTable* GetLookupValueItemTable() const;
    CDBFieldSetFieldTable* GetFieldSetFieldTable() const;
    CDBLookupListTable* GetLookupListTable() const;
    CDBFieldSetTableTable* GetFieldSetTableTable() const;
    CDBJoinFieldDefnTable* GetJoinFieldDefnTable() const;
    CDBFieldSetDefnTable* GetFieldSetDefnTable() const;
    CDBJoinFieldSetFileTypeTable* GetJoinFieldSetFileTypeTable() const;
    CDBBackupAssetTable* GetBackupAssetTable() const;
    CDBSyncDeviceTable* GetSyncDeviceTable() const;
    CDBJoinSyncDeviceAssetTable* GetJoinSyncDeviceAssetTable() const;
    CDBFTSSearchWordTable* GetFTSSearchWordTable() const;
    CDBJoinAssetFTSSearchWordTable* GetJoinAssetFTSSearchWordTable() const;
    CDBDateInfoTable* GetDateInfoTable() const;
    CDBActivityTable* GetActivityTable() const;
    CDBJoinActivityAssetTable* GetJoinActivityAssetTable() const;
    CDBBackupRootTable* GetBackupRootTable() const;
    CDBBackupUnitTable* GetBackupUnitTable() const;
    CDBJoinBackupAssetTable* GetJoinBackupAssetTable() const;
    // The thumbnail definitions read at the last opening.
    CollectionClass<CDBThumbDefnRec>& GetThumbDefinitions() {
        GetTable(kThumbDefn);
        return m_thumbDefinitions;
    }
    // The open thumbnail table of a definition; null when there is none.
    CDBThumbTable* GetThumbTable(int64_t definitionId) const;

    // Sets `found` when the Config table is open or opening it gives anything but 1055
    // (a table that opens is closed again); 1013.
    int ProbeCatalog(int* found);
    // Creates every table in the core's folder, the default records and "ver.bin".
    int CreateCatalog();
    // Opens every table; lost thumbnail, DateInfo, Activity and JoinActivityAsset tables
    // are re-created empty, their old files kept aside.
    int OpenAllTables(int rebuild);
    // Opens the Config table alone and leaves every other table to its first use (GetTable):
    // a connection that reads a folder's assets never opens the backup, device or activity
    // tables. The open's repairs and re-creations of a table run at that first use, and a
    // failure then is logged and leaves the table closed (its operations fail).
    int OpenOnUse();
    // Opens every table not opened yet (the post-crash check, maintenance); 1013 or the
    // first failure.
    int OpenRemaining();
    // The join tables the last OpenAllTables, or the first uses since OpenOnUse, left closed
    // because they are damaged beyond the automatic repair (1054, 1064): the rest of the
    // catalog works, and the damage is logged and posted as a maintenance notification. Read
    // it while no other thread uses the connection.
    const std::vector<Table>& GetDamagedTables() const { return m_damagedTables; }
    // 1013 when the table is open; otherwise 1046, with an error-log entry naming the table
    // and what it is needed for (`purpose`, "a search by category"), kept as the core's last
    // status text, so that a caller reports a closed table instead of an engine failure.
    int RequireOpen(Table table, const wchar_t* purpose) const;
    // Closes every table of the context and forgets the thumbnail definitions; 1036
    // without an engine context.
    int CloseAll();
    // The post-crash check: the engine's index check on every open table, and the repair
    // road of the table base for a table that fails it.
    int CheckAllTables();
    // "ver.bin" in the folder (null: the catalog folder); 1013 even when it cannot be written.
    int WriteVersionFile(const wchar_t* folder);

    // Adds a table to a batch group (1 assets, 2 folders, 4 categories), in group order.
    void AddBatchTable(int group, CDBTableBase* table);
    // Bulk update on the tables of the chosen groups (order 1, 2, 4), locking them
    // unless 0x100 is given; opens the batch notification on success.
    int BeginBatch(int flags);
    // Ends the bulk updates; posts the batch notification when it collected a change.
    int EndBatch(int flags);
    // Unlocks the locked tables of a batch's groups other than Asset, whose count and keys
    // publish the batch's assets: those go last (the caller's code4unlock), so that a reader
    // of another process finds each asset with all its rows.
    void UnlockBatchTablesBeforeAssets(int flags);
    // Raises an update notification, or collects it into the batch's; 1 when done.
    int NotifyChange(int mask, int value);

    // Maintenance over every table, stopping at the first failure; each ends durable.
    int PackAll(int stage, CDBProgress* progress);
    int CompressMemosAll(int stage, CDBProgress* progress);
    int ReindexAll(int stage, CDBProgress* progress);
    // Every thumbnail table rewritten in the assets' folder order (each replaced whole).
    int RebuildThumbnailTables(int stage, CDBProgress* progress);

    // The kind of an older catalog in a folder by its Config version: major 0 -> 3;
    // 1.0, 1.2, 1.3, 1.4 -> 4, 5, 7, 8; anything else, or no readable Config, -> 0.
    static int GetOldCatalogKind(const wchar_t* folder);
    // Whether the folder holds a disc catalog: its first folder root is named "CD...".
    static bool IsDiscCatalog(const wchar_t* folder);
    // The local folder roots of the catalog in another folder, read through a second
    // read-only connection; 1063 for a disc catalog.
    static int GetFolderRootsOfCatalog(const wchar_t* folder, CDBFolderRootList* out);

    // The XML catalog (flags: 1 categories, 2 keywords, 4 assets; none: 1030). The
    // selection is as the asset export takes it; the file is written whole or not at all.
    int ExportToXML(int scope, int flags, const wchar_t* fileName, const CDBIDVector& ids,
                    const wchar_t* myDocuments, const wchar_t* desktop, CDBProgress* progress);
    // Keywords, categories, folder roots and assets of an XML catalog of this catalog's
    // version (else 1052, nothing changed). Every asset's folder and name are checked
    // before anything is written (1048, 1052); optionA keeps matched names and
    // attributes, optionB is the category-root option. The map gets the roots' paths.
    int ImportFromXML(const wchar_t* fileName, int optionA, int optionB, const wchar_t* myDocuments,
                      const wchar_t* desktop, std::map<std::wstring, int64_t>* rootMap, CDBProgress* progress);
    // The "Local" roots of an XML catalog of this catalog's version (else 1052).
    int ImportFolderRootsFromXML(const wchar_t* fileName, CDBFolderRootList* list);
    // The backup copy: the assets of the BackupAsset table renumbered 1, 2, 3 ... in the
    // order of their ids (NWASSET_ID gets the new id), in the folders and under the names
    // of their backup locations, with their rows; the joins of `categoryRootId` left out.
    // The same target checks and staging as ExportCatalogTo; then "ver.bin".
    int CopyCatalogTo(const wchar_t* folder, int mode, int64_t categoryRootId, CDBProgress* progress);
    // A partial (count > 0: the selection of the scope) or whole copy of the catalog in a
    // folder, and "ExportInfo.ini" with the two folders there also after a failed copy.
    // The folder must not be the catalog or inside it (1030, nothing written); the tables
    // are written beside it first and moved in once all are complete.
    int ExportCatalogTo(int scope, const wchar_t* folder, const int64_t* ids, int count, const wchar_t* myDocuments,
                        const wchar_t* desktop, CDBProgress* progress);
    // Whether `other` is `folder` or inside it, also through symbolic links or under
    // another name for the same folder (false when `folder` does not exist).
    static bool IsSameOrInside(const std::string& folder, const std::string& other);
    // Merges every table of another open catalog into this one (in place), roots and
    // folders through their id maps; the caller's map gets database root path -> root.
    int MergeFrom(CDBConnectionCore* other, int options, const CDBFolderRootRec* rootOverride,
                  const wchar_t* myDocuments, const wchar_t* desktop, std::map<std::wstring, int64_t>* rootMap,
                  CDBProgress* progress);
    // Merges the catalog in the folder (opened in a second connection): 1063 for a disc
    // catalog unless accepted, 1030 for this catalog itself. The merge runs on a copy that
    // replaces the catalog in one step when complete, so that a failure leaves it as it
    // was; this needs exclusive mode (1033). The tables' id maps hold the merge's.
    int MergeFromCatalog(const wchar_t* folder, int options, const wchar_t* myDocuments, const wchar_t* desktop,
                         std::map<std::wstring, int64_t>* rootMap, CDBProgress* progress, bool acceptDiscCatalog);
    // MergeFrom another open connection on the same terms as MergeFromCatalog.
    int MergeFromConnection(CDBConnectionCore* other, int options, std::map<std::wstring, int64_t>* rootMap,
                            CDBProgress* progress);
    // Flushes every open table: what an operation wrote is on the disc.
    int FlushAll();

    CDBConnectionCore* GetCore() const { return m_core; }
    // The tables serve another connection core (CDBTableBase::Rebind).
    void Rebind(CDBConnectionCore* core);

private:
    template <class Fn>
    int ForEachBatchTable(int flags, Fn fn);
    // The tables of the kinds that exist, in the given order.
    std::vector<CDBTableBase*> Tables(std::initializer_list<Table> order) const;
    template <class Fn>
    int MaintenanceFrame(int stage, CDBProgress* progress, int steps, const std::vector<CDBTableBase*>& tables,
                         Fn run);
    int OpenInOrder(std::initializer_list<Table> order, int rebuild);
    int OpenEveryTable(int rebuild);
    // The steps of the opening that more than one table's opening takes.
    int OpenThumbnailDefinitions(int rebuild);
    int OpenActivityTables(int rebuild);
    // Opens the table of a kind after the tables its object works through, under the
    // open-on-use lock; the result is kept for OpenRemaining.
    void OpenOnFirstUse(Table table) const;
    int OpenKindOnUse(Table table);
    // The table object of a kind, never opening it.
    CDBTableBase* Slot(Table table) const { return m_tables[table].get(); }
    // Opens a table that may be re-created: on 1055 (and 1054 when `damagedToo`) its old
    // files are renamed aside, it is created empty and opened, and the loss is reported.
    int OpenOrRecreate(Table table, int rebuild, bool damagedToo, const wchar_t* missingText,
                       const wchar_t* damagedText, bool* recreated);
    void ReportLoss(const std::string& dataFile, const wchar_t* format);
    // Moves (or copies) a table's files aside as "<file>.damaged-<UTC time>".
    int KeepAside(Table table, bool copy);
    int KeepAside(CDBTableBase& table, const std::string& name, bool copy);
    int AddDefaultTypes();
    // Runs `merge` on a copy of the catalog, which then takes the catalog's place.
    int MergeIntoCopy(const std::function<int(CDBTableManager& copy)>& merge);
    struct CopyStep {
        Table table;
        bool emptyOnly = false;
    };
    int CopyInto(const char* folder, const std::vector<CopyStep>& steps, CDBProgress* progress);
    // Checks the target folder, makes it, runs `copy` into a staging folder inside it and
    // moves the files in when it succeeded.
    int StageCopy(const wchar_t* folder, CDBProgress* progress, const std::function<int(const char* staging)>& copy);
    // The document of the file when it is one of this catalog's version, else 1052.
    int ReadXMLCatalog(const wchar_t* fileName, std::unique_ptr<CXMLVykDatabase>& xml);

    CDBConnectionCore* m_core;
    std::unique_ptr<CDBTableBase> m_tables[kTableCount];
    struct BatchTable {
        int group;
        CDBTableBase* table;
    };
    std::vector<BatchTable> m_batchTables;
    std::unique_ptr<CDBUpdateNotif> m_batchNotif;
    CollectionClass<CDBThumbDefnRec> m_thumbDefinitions;
    // One table per thumbnail definition, opened with the definitions.
    std::map<int64_t, std::unique_ptr<CDBThumbTable>> m_thumbTables;
    // Set while `CreateCatalog` opens the new tables: the thumbnail tables are made, not lost.
    bool m_creatingCatalog = false;
    std::vector<Table> m_damagedTables;
    int OpenThumbTables(int rebuild);

    // Set by OpenOnUse and cleared at CloseAll and the full opens; a kind is marked opened
    // once its opening is over (whatever it answered), and marked opening while it runs, so
    // that the tables an opening reaches through its own kind pass it by.
    std::atomic<bool> m_onUse{false};
    mutable std::atomic<bool> m_opened[kTableCount] = {};
    bool m_opening[kTableCount] = {};
    mutable std::recursive_mutex m_onUseLock;
    int m_onUseFailure = 0;
};
