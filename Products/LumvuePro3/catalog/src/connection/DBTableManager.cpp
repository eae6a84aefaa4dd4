/*
 * Owns the tables of a catalog and handles them as a set: creating, opening, closing, checking,
 * maintaining, copying and merging. The constructor builds the table objects and links them; their
 * files are then opened either together by OpenAllTables or, after OpenOnUse, group by group as
 * GetTable is asked for them. The opening code itself reaches tables through Slot rather than
 * GetTable. The flags of opening on use and the list of damaged tables are shared between threads
 * under m_onUseLock. Copies are written to a staging folder and moved in when complete, and merges
 * run on a copy of the catalog that takes its place afterwards.
 */
#include "Catalog/connection/DBTableManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <filesystem>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/records/Queues.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Catalog/tables/DBActivityTables.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBAssetTypeTables.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/tables/DBBackupTables.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBConfigTable.h"
#include "Catalog/tables/DBDateInfoTable.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBJoinSyncDeviceAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Catalog/xml/XMLVykDatabase.h"
#include "CatalogFiles.h"
#include "Foundation/ResourceModule.h"
#include "Catalog/records/IDContainers.h"
#include "Win/AtomicFile.h"
#include "Win/CaseMapping.h"
#include "Win/IniFile.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "XBase/XBase.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

using T = CDBTableManager;

namespace {

// The order in which the tables are destroyed, each closing its files.
constexpr CDBTableManager::Table kDestroyOrder[] = {
    T::kCategory, T::kCategoryRoot, T::kAsset, T::kFolder, T::kFolderRoot, T::kThumbDefn, T::kJoinCategoryAsset,
    T::kFileType, T::kAssetType, T::kJoinAssetTypeFileType, T::kLookupValueItem, T::kFieldSetField, T::kLookupList,
    T::kLookupListItem, T::kFieldSetTable, T::kJoinFieldDefn, T::kFieldSetDefn, T::kJoinFieldSetFileType, T::kConfig,
    T::kBackupAsset, T::kSyncDevice, T::kJoinSyncDeviceAsset, T::kBackupRoot, T::kBackupUnit, T::kJoinBackupAsset,
    T::kFTSSearchWord, T::kJoinAssetFTSSearchWord, T::kDateInfo, T::kJoinActivityAsset, T::kActivity};

// The UTC time in file names of kept files.
std::string FileStamp() {
    // Each part is padded with zeros, so a moment at 7:08:09.012 ends the stamp with -070809-012
    // and names sort in the order of time. The milliseconds keep apart two sets of files put aside
    // within one second.
    SYSTEMTIME st{};
    GetSystemTime(&st);
    // Large enough for any values the 16-bit fields can hold: seven fields of at most five digits,
    // two hyphens and the closing null make 38 characters.
    char stamp[40];
    snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond, st.wMilliseconds);
    return stamp;
}

}  // namespace

// The names are also the base names of the table files, because BuildTablePath is given them with
// an extension. The array is indexed by the enumerator's value, so a new table needs its name at
// the matching place. BackupAsset has an empty name since it has no lasting file, and callers test
// for that. A value such as -1 or kTableCount gives an empty string too. The word tables' names
// differ from their enumerators.
const char* CDBTableManager::TableName(Table table) {
    static const char* const names[kTableCount] = {
        "Category", "CategoryRoot", "Asset", "Folder", "FolderRoot", "ThumbDefn", "JoinCategoryAsset", "FileType",
        "AssetType", "JoinAssetTypeFileType", "LookupValueItem", "FieldSetField", "LookupList", "LookupListItem",
        "FieldSetTable", "JoinFieldDefn", "FieldSetDefn", "JoinFieldSetFileType", "Config", "", "SyncDevice",
        "JoinSyncDeviceAsset", "FTSWordTable", "JoinAssetFTSWordTable", "DateInfo", "Activity", "JoinActivityAsset",
        "BackupRoot", "BackupUnit", "JoinBackupAsset"};
    return table >= 0 && table < kTableCount ? names[table] : "";
}

// Builds the table objects in the order of their dependencies, because each constructor is given
// pointers to the tables it works through. No table is opened here. The asset table takes most of
// the others and is therefore made last; tables that need it in turn receive its pointer
// afterwards through SetAssetTable.
CDBTableManager::CDBTableManager(CDBConnectionCore* core) : m_core(core) {
    // The raw pointer is taken before the move empties the smart pointer. The array owns the table
    // from then on, and the returned pointer stays valid because the object itself does not move.
    auto make = [&](Table kind, auto table) {
        CDBTableBase* raw = table.get();
        m_tables[kind] = std::move(table);
        return raw;
    };
    auto* roots = static_cast<CDBFolderRootTable*>(make(kFolderRoot, std::make_unique<CDBFolderRootTable>(core)));
    make(kFolder, std::make_unique<CDBFolderTable>(core, roots));
    auto* categoryRoots =
        static_cast<CDBCategoryRootTable*>(make(kCategoryRoot, std::make_unique<CDBCategoryRootTable>(core)));
    auto* categories =
        static_cast<CDBCategoryTable*>(make(kCategory, std::make_unique<CDBCategoryTable>(core, categoryRoots)));
    // Categories and their asset joins refer to each other: the join table gets the categories in
    // its constructor, and the categories get the join table through this call. The asset pointer
    // passed here is still null and is set at the end of the constructor.
    categories->SetJoinTable(static_cast<CDBJoinCategoryAssetTable*>(make(
        kJoinCategoryAsset, std::make_unique<CDBJoinCategoryAssetTable>(core, categories, GetTable(kAsset)))));
    make(kThumbDefn, std::make_unique<CDBThumbDefnTable>(core));
    auto* fileTypes = static_cast<CDBFileTypeTable*>(make(kFileType, std::make_unique<CDBFileTypeTable>(core)));
    CDBTableBase* assetTypes = make(kAssetType, std::make_unique<CDBAssetTypeTable>(core));
    make(kJoinAssetTypeFileType, std::make_unique<CDBJoinAssetTypeFileTypeTable>(core, assetTypes, fileTypes));
    auto* fields =
        static_cast<CDBFieldSetFieldTable*>(make(kFieldSetField, std::make_unique<CDBFieldSetFieldTable>(core)));
    make(kLookupList, std::make_unique<CDBLookupListTable>(core));
    make(kFieldSetTable, std::make_unique<CDBFieldSetTableTable>(core));
    CDBTableBase* fieldSets = make(kFieldSetDefn, std::make_unique<CDBFieldSetDefnTable>(core));
    make(kJoinFieldDefn, std::make_unique<CDBJoinFieldDefnTable>(core, fields, fieldSets));
    make(kJoinFieldSetFileType, std::make_unique<CDBJoinFieldSetFileTypeTable>(core, fieldSets, fileTypes));
    make(kConfig, std::make_unique<CDBConfigTable>(core));
    // The join table's backup copy reads the asset list of the backup under way.
    GetJoinCategoryAssetTable()->SetBackupAssetTable(
        static_cast<CDBBackupAssetTable*>(make(kBackupAsset, std::make_unique<CDBBackupAssetTable>(core))));
    CDBTableBase* devices = make(kSyncDevice, std::make_unique<CDBSyncDeviceTable>(core));
    make(kJoinSyncDeviceAsset, std::make_unique<CDBJoinSyncDeviceAssetTable>(core, devices, GetTable(kAsset)));
    auto* words =
        static_cast<CDBFTSSearchWordTable*>(make(kFTSSearchWord, std::make_unique<CDBFTSSearchWordTable>(core)));
    auto* wordJoins = static_cast<CDBJoinAssetFTSSearchWordTable*>(
        make(kJoinAssetFTSSearchWord, std::make_unique<CDBJoinAssetFTSSearchWordTable>(core, words)));
    // The words and their joins form the same kind of pair, so this direction can be set only once
    // both objects exist.
    words->SetJoinTable(wordJoins);
    make(kDateInfo, std::make_unique<CDBDateInfoTable>(core));
    CDBTableBase* activities = make(kActivity, std::make_unique<CDBActivityTable>(core));
    make(kJoinActivityAsset, std::make_unique<CDBJoinActivityAssetTable>(core, activities, GetTable(kAsset)));
    auto* backupRoots =
        static_cast<CDBBackupRootTable*>(make(kBackupRoot, std::make_unique<CDBBackupRootTable>(core)));
    make(kBackupUnit, std::make_unique<CDBBackupUnitTable>(core, backupRoots));
    make(kJoinBackupAsset, std::make_unique<CDBJoinBackupAssetTable>(core));

    // The asset schema's tables. The joins above were made without the Asset table and so
    // do not check asset ids yet; the asset record operations bring that in.
    auto* lists = GetLookupListTable();
    auto* items =
        static_cast<CDBLookupListItemTable*>(make(kLookupListItem, std::make_unique<CDBLookupListItemTable>(core, lists)));
    // This table and the asset table need each other: the schema below takes this one, and the
    // asset table is handed back through SetAssetTable as soon as it has been made.
    auto* lookupValues = static_cast<CDBLookupValueItemTable*>(
        make(kLookupValueItem, std::make_unique<CDBLookupValueItemTable>(core, fields, nullptr, items)));
    // The members are filled by position, so an entry added or moved in Schema has to be matched
    // here. All tables named in it exist by now; a getter called too early would put a null
    // pointer into the schema.
    CDBAssetTable::Schema schema{fields,
                                 GetJoinFieldDefnTable(),
                                 GetFieldSetDefnTable(),
                                 GetFieldSetTableTable(),
                                 lists,
                                 items,
                                 lookupValues,
                                 wordJoins,
                                 GetTable(kFolder),
                                 fileTypes,
                                 GetJoinCategoryAssetTable()};
    lookupValues->SetAssetTable(make(kAsset, std::make_unique<CDBAssetTable>(core, schema)));
    // The joins that name assets were made before the asset table existed.
    GetJoinCategoryAssetTable()->SetAssetTable(GetTable(kAsset));
    GetJoinSyncDeviceAssetTable()->SetAssetTable(GetTable(kAsset));
    GetJoinActivityAssetTable()->SetAssetTable(GetTable(kAsset));

    // These registrations decide what BeginBatch and EndBatch act on. Within a group the tables
    // are visited in the order in which they are added here.
    for (Table kind : {kAsset, kLookupValueItem, kFTSSearchWord, kJoinAssetFTSSearchWord})
        AddBatchTable(CDBConnectionCore::kBatchAssets, GetTable(kind));
    AddBatchTable(CDBConnectionCore::kBatchFolders, GetTable(kFolder));
    for (Table kind : {kCategory, kJoinCategoryAsset})
        AddBatchTable(CDBConnectionCore::kBatchCategories, GetTable(kind));
}

// The thumbnail tables go first because each was built with a pointer to the asset table. The
// fixed tables then follow kDestroyOrder instead of the order of the array; one missing from that
// list would be destroyed only with the array itself, after all the others.
CDBTableManager::~CDBTableManager() {
    m_thumbTables.clear();
    for (Table kind : kDestroyOrder) m_tables[kind].reset();
    m_thumbDefinitions.RemoveAll();
}

// The tables hold the connection core themselves, so changing m_core alone is not enough: any
// table left out, thumbnail tables included, would go on working with the old core.
void CDBTableManager::Rebind(CDBConnectionCore* core) {
    m_core = core;
    for (auto& table : m_tables)
        if (table) table->Rebind(core);
    for (auto& [id, table] : m_thumbTables) table->Rebind(core);
}

// Reads the array and not GetTable, so that asking the question does not open the table when
// tables are opened on first use. A table not yet used answers false.
bool CDBTableManager::IsTableOpen(Table table) const { return m_tables[table] && m_tables[table]->IsOpen(); }

// Reads the array directly as well, so tables that no one has used yet are left out and none is
// opened for this. The handles stay the property of their tables and must not be used after those
// are closed.
std::vector<DATA4*> CDBTableManager::GetOpenHandles() const {
    std::vector<DATA4*> handles;
    for (const auto& table : m_tables)
        if (table && table->GetData()) handles.push_back(table->GetData());
    for (const auto& [id, table] : m_thumbTables)
        if (table->GetData()) handles.push_back(table->GetData());
    return handles;
}

// The typed getters cast without a check because the constructor puts exactly this class into the
// slot. They go through GetTable, so a call may open files when tables are opened on use. A
// pointer that is not null does not promise an open table: a failed or damaged one stays closed,
// and the caller has to ask IsOpen or RequireOpen.
CDBFolderRootTable* CDBTableManager::GetFolderRootTable() const {
    return static_cast<CDBFolderRootTable*>(GetTable(kFolderRoot));
}
CDBFolderTable* CDBTableManager::GetFolderTable() const { return static_cast<CDBFolderTable*>(GetTable(kFolder)); }
CDBCategoryRootTable* CDBTableManager::GetCategoryRootTable() const {
    return static_cast<CDBCategoryRootTable*>(GetTable(kCategoryRoot));
}
CDBCategoryTable* CDBTableManager::GetCategoryTable() const {
    return static_cast<CDBCategoryTable*>(GetTable(kCategory));
}
CDBJoinCategoryAssetTable* CDBTableManager::GetJoinCategoryAssetTable() const {
    return static_cast<CDBJoinCategoryAssetTable*>(GetTable(kJoinCategoryAsset));
}
CDBConfigTable* CDBTableManager::GetConfigTable() const { return static_cast<CDBConfigTable*>(GetTable(kConfig)); }
CDBThumbDefnTable* CDBTableManager::GetThumbDefnTable() const {
    return static_cast<CDBThumbDefnTable*>(GetTable(kThumbDefn));
}
CDBFileTypeTable* CDBTableManager::GetFileTypeTable() const {
    return static_cast<CDBFileTypeTable*>(GetTable(kFileType));
}
CDBAssetTypeTable* CDBTableManager::GetAssetTypeTable() const {
    return static_cast<CDBAssetTypeTable*>(GetTable(kAssetType));
}
CDBJoinAssetTypeFileTypeTable* CDBTableManager::GetJoinAssetTypeFileTypeTable() const {
    return static_cast<CDBJoinAssetTypeFileTypeTable*>(GetTable(kJoinAssetTypeFileType));
}
CDBAssetTable* CDBTableManager::GetAssetTable() const { return static_cast<CDBAssetTable*>(GetTable(kAsset)); }
CDBLookupListItemTable* CDBTableManager::GetLookupListItemTable() const {
    return static_cast<CDBLookupListItemTable*>(GetTable(kLookupListItem));
}
CDBLookupValueItemTable* CDBTableManager::GetLookupValueItemTable() const {
    return static_cast<CDBLookupValueItemTable*>(GetTable(kLookupValueItem));
}
CDBFieldSetFieldTable* CDBTableManager::GetFieldSetFieldTable() const {
    return static_cast<CDBFieldSetFieldTable*>(GetTable(kFieldSetField));
}
CDBJoinFieldDefnTable* CDBTableManager::GetJoinFieldDefnTable() const {
    return static_cast<CDBJoinFieldDefnTable*>(GetTable(kJoinFieldDefn));
}
CDBFTSSearchWordTable* CDBTableManager::GetFTSSearchWordTable() const {
    return static_cast<CDBFTSSearchWordTable*>(GetTable(kFTSSearchWord));
}
CDBJoinAssetFTSSearchWordTable* CDBTableManager::GetJoinAssetFTSSearchWordTable() const {
    return static_cast<CDBJoinAssetFTSSearchWordTable*>(GetTable(kJoinAssetFTSSearchWord));
}
CDBLookupListTable* CDBTableManager::GetLookupListTable() const {
    return static_cast<CDBLookupListTable*>(GetTable(kLookupList));
}
CDBFieldSetTableTable* CDBTableManager::GetFieldSetTableTable() const {
    return static_cast<CDBFieldSetTableTable*>(GetTable(kFieldSetTable));
}
CDBFieldSetDefnTable* CDBTableManager::GetFieldSetDefnTable() const {
    return static_cast<CDBFieldSetDefnTable*>(GetTable(kFieldSetDefn));
}
CDBJoinFieldSetFileTypeTable* CDBTableManager::GetJoinFieldSetFileTypeTable() const {
    return static_cast<CDBJoinFieldSetFileTypeTable*>(GetTable(kJoinFieldSetFileType));
}
CDBBackupAssetTable* CDBTableManager::GetBackupAssetTable() const {
    return static_cast<CDBBackupAssetTable*>(GetTable(kBackupAsset));
}
CDBSyncDeviceTable* CDBTableManager::GetSyncDeviceTable() const {
    return static_cast<CDBSyncDeviceTable*>(GetTable(kSyncDevice));
}
CDBJoinSyncDeviceAssetTable* CDBTableManager::GetJoinSyncDeviceAssetTable() const {
    return static_cast<CDBJoinSyncDeviceAssetTable*>(GetTable(kJoinSyncDeviceAsset));
}
CDBDateInfoTable* CDBTableManager::GetDateInfoTable() const {
    return static_cast<CDBDateInfoTable*>(GetTable(kDateInfo));
}
CDBActivityTable* CDBTableManager::GetActivityTable() const {
    return static_cast<CDBActivityTable*>(GetTable(kActivity));
}
CDBJoinActivityAssetTable* CDBTableManager::GetJoinActivityAssetTable() const {
    return static_cast<CDBJoinActivityAssetTable*>(GetTable(kJoinActivityAsset));
}
CDBBackupRootTable* CDBTableManager::GetBackupRootTable() const {
    return static_cast<CDBBackupRootTable*>(GetTable(kBackupRoot));
}
CDBBackupUnitTable* CDBTableManager::GetBackupUnitTable() const {
    return static_cast<CDBBackupUnitTable*>(GetTable(kBackupUnit));
}
CDBJoinBackupAssetTable* CDBTableManager::GetJoinBackupAssetTable() const {
    return static_cast<CDBJoinBackupAssetTable*>(GetTable(kJoinBackupAsset));
}

// ---- probing, creating, opening, closing ----

int CDBTableManager::ProbeCatalog(int* found) {
    // A catalog counts as present as soon as the Config file exists, even if it cannot be opened.
    // Only CDBS_TABLE_FILE_MISSING leaves the answer at 0, so a damaged or locked catalog is not
    // mistaken for an empty folder. The return value is success in each case; the answer is in
    // found.
    CDBTableBase* config = GetTable(kConfig);
    *found = 0;
    if (config->IsOpen()) {
        *found = 1;
        return CDBS_SUCCESS;
    }
    int opened = config->Open(0);
    if (opened != CDBS_TABLE_FILE_MISSING) *found = 1;
    // Opened only to look, so it is closed again and a later open finds the table in its usual
    // starting state.
    if (opened == CDBS_SUCCESS) config->Close();
    return CDBS_SUCCESS;
}

// Works in three stages: all files are created, the whole set is opened, and then the default rows
// are added, which needs open tables. The first failure ends the work, and the files made until
// then stay in the folder.
int CDBTableManager::CreateCatalog() {
    if (!m_core->GetCodeBase()) return CDBS_NO_ENGINE;
    // BackupAsset is the one kind not listed, being a temporary table without a lasting file. A
    // table that is still open is closed before its files are created.
    for (Table kind : {kCategory, kCategoryRoot, kFolder, kFolderRoot, kThumbDefn, kJoinCategoryAsset, kFileType,
                       kAssetType, kJoinAssetTypeFileType, kLookupValueItem, kFieldSetField, kLookupList,
                       kLookupListItem, kFieldSetTable, kJoinFieldDefn, kFieldSetDefn, kJoinFieldSetFileType,
                       kSyncDevice, kJoinSyncDeviceAsset, kDateInfo, kActivity, kJoinActivityAsset, kConfig, kAsset,
                       kBackupRoot, kBackupUnit, kJoinBackupAsset, kFTSSearchWord, kJoinAssetFTSSearchWord}) {
        CDBTableBase* table = GetTable(kind);
        if (!table) continue;
        table->Close();
        if (int result = table->Create(); result != CDBS_SUCCESS) return result;
    }
    // While this flag is set, OpenThumbTables expects its tables to be missing and makes them
    // without putting files aside or reporting a loss. It is cleared whatever the result, because
    // a later open of the same manager must report losses again.
    m_creatingCatalog = true;
    int result = OpenAllTables(0);
    m_creatingCatalog = false;
    if (result == CDBS_SUCCESS) result = GetTable(kConfig)->AddDefaultRecords();
    if (result == CDBS_SUCCESS) result = AddDefaultTypes();
    if (result == CDBS_SUCCESS && GetTable(kLookupListItem)) result = GetTable(kLookupListItem)->AddDefaultRecords();
    if (result == CDBS_SUCCESS) result = WriteVersionFile(nullptr);
    return result;
}

// Adds one asset type and two file types, and joins only the first file type to the asset type.
// The records must be added before the join, which is written from the ids they carry after
// AddRecord. Names and extension lists come from the resource strings.
int CDBTableManager::AddDefaultTypes() {
    const ResourceModule* strings = GetDefaultResourceModule();
    CDBAssetTypeRec assetType;
    assetType.Name = LoadResourceString(strings, IDS_DB_DEFAULT_ASSET_TYPE);
    assetType.Description = LoadResourceString(strings, IDS_DB_DEFAULT_ASSET_TYPE_DESCRIPTION);
    int result = GetAssetTypeTable()->AddRecord(assetType);
    if (result != CDBS_SUCCESS) return result;
    CDBFileTypeRec first;
    first.Name = LoadResourceString(strings, IDS_DB_DEFAULT_FILE_TYPE);
    first.ExtensionList = LoadResourceString(strings, IDS_DB_DEFAULT_FILE_TYPE_EXTENSIONS);
    result = GetFileTypeTable()->AddRecord(first);
    if (result == CDBS_SUCCESS) result = GetJoinAssetTypeFileTypeTable()->AddRecordDirect(first.ID, assetType.ID);
    if (result != CDBS_SUCCESS) return result;
    CDBFileTypeRec second;
    second.Name = LoadResourceString(strings, IDS_DB_SECOND_FILE_TYPE);
    second.ExtensionList = LoadResourceString(strings, IDS_DB_SECOND_FILE_TYPE_EXTENSIONS);
    return GetFileTypeTable()->AddRecord(second);
}

namespace {

// Tables that only join others: without one, the catalog lacks those links but is whole.
bool IsJoinTable(CDBTableManager::Table kind) {
    using T = CDBTableManager;
    // OpenInOrder skips a damaged table of these kinds, while damage to any other ends the
    // opening. JoinActivityAsset is not among them because OpenActivityTables opens it by way of
    // OpenOrRecreate, and it does not pass through OpenInOrder.
    switch (kind) {
    case T::kJoinCategoryAsset: case T::kJoinSyncDeviceAsset: case T::kJoinAssetTypeFileType:
    case T::kJoinFieldDefn: case T::kJoinFieldSetFileType: case T::kJoinBackupAsset:
    case T::kJoinAssetFTSSearchWord:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Opens the tables one after another and stops at the first failure, leaving those already open as
// they are for the caller to deal with. A damaged join table is the exception: it is noted in
// m_damagedTables, logged, announced by a notification and passed over.
int CDBTableManager::OpenInOrder(std::initializer_list<Table> order, int rebuild) {
    int result = CDBS_SUCCESS;
    for (Table kind : order) {
        CDBTableBase* table = Slot(kind);
        if (!table) continue;
        result = table->Open(rebuild);
        // Only the two damage codes are forgiven. A join table whose file is missing still ends
        // the opening with that code.
        if ((result == CDBS_TABLE_DAMAGED || result == CDBS_MEMO_FILE_DAMAGED) && IsJoinTable(kind)) {
            // Left closed (its operations answer 1046) rather than keeping the catalog closed.
            m_damagedTables.push_back(kind);
            const std::string file = table->BuildTablePath(TableName(kind), "dbf");
            const std::wstring text = L"Table " + win::Utf8ToWide(file) +
                                      L" is damaged beyond repair; it stays closed, its files untouched, and the rest "
                                      L"of the catalog is open without it.";
            CDBConnectionCore::WriteErrorLog(result, CDBConnectionCore::kWarning, text.c_str());
            auto notif = std::make_unique<CDBMaintenanceNotif>(win::Utf8ToWide(TableName(kind)));
            notif->Value1 = result;
            PendingNotifications().Post(std::move(notif));
            // Needed because the damaged table may be the last in the list, and its code would
            // then be returned as the result of the whole opening.
            result = CDBS_SUCCESS;
            continue;
        }
        if (result != CDBS_SUCCESS) return result;
    }
    return result;
}

// The first %s is replaced as plain text and not by a printf call, so a percent sign in the path
// does no harm to the message. The notification names the table by the stem of its file: a path
// ending in DateInfo.dbf is announced as DateInfo.
void CDBTableManager::ReportLoss(const std::string& dataFile, const wchar_t* format) {
    std::wstring text = format;
    if (size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, win::Utf8ToWide(dataFile));
    CDBConnectionCore::WriteErrorLog(CDBS_TABLE_FILE_MISSING, CDBConnectionCore::kWarning, text.c_str());
    // The application tells the user: the log alone is read by nobody.
    auto notif = std::make_unique<CDBMaintenanceNotif>(win::Utf8ToWide(fs::path(dataFile).stem().string()));
    notif->Value1 = CDBS_TABLE_FILE_MISSING;
    PendingNotifications().Post(std::move(notif));
}

int CDBTableManager::KeepAside(Table kind, bool copy) {
    return KeepAside(*Slot(kind), TableName(kind), copy);
}

// Puts the data, index and memo file aside under one stamp, so the kept files can be recognised as
// one set: DateInfo.dbf becomes DateInfo.dbf.damaged- followed by the stamp. A file that is not
// there is passed over, so a table with nothing left still succeeds. Renaming suits a table about
// to be created anew; copying suits one whose own files go on being used.
int CDBTableManager::KeepAside(CDBTableBase& table, const std::string& name, bool copy) {
    std::string stamp = FileStamp();
    for (const char* ext : {"dbf", "cdx", "fpt"}) {
        std::string file = table.BuildTablePath(name.c_str(), ext);
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        std::string aside = file + ".damaged-" + stamp;
        if (copy)
            fs::copy_file(file, aside, ec);
        else
            fs::rename(file, aside, ec);
        // The callers stop on this failure before they create or empty anything, so records are
        // not overwritten while no kept copy of them exists.
        if (ec) return m_core->RecordSystemError(ec.value());
    }
    SyncFolder(fs::path(m_core->GetDBPathA()));
    return CDBS_SUCCESS;
}

// Opens a table that the catalog can do without, replacing a missing one by an empty one. The old
// files are put aside, the new table is created and opened, and only then is recreated set and the
// loss reported, so nothing is announced for a table that could not be replaced. With damagedToo
// false, damage is returned like any other failure and damagedText is not used, so it may be null.
int CDBTableManager::OpenOrRecreate(Table kind, int rebuild, bool damagedToo, const wchar_t* missingText,
                                    const wchar_t* damagedText, bool* recreated) {
    *recreated = false;
    CDBTableBase* table = Slot(kind);
    if (!table) return CDBS_SUCCESS;
    int result = table->Open(rebuild);
    bool damaged = damagedToo && result == CDBS_TABLE_DAMAGED;
    if (result != CDBS_TABLE_FILE_MISSING && !damaged) return result;

    // Whatever is left of the old table is kept beside it, never deleted: a damaged file may
    // come from a passing failure (a full disc), and its records may still be read.
    if (int kept = KeepAside(kind, false); kept != CDBS_SUCCESS) return kept;
    result = table->Create();
    if (result == CDBS_SUCCESS) result = table->Open(0);
    if (result != CDBS_SUCCESS) return result;
    *recreated = true;
    ReportLoss(table->BuildTablePath(TableName(kind), "dbf"), damaged ? damagedText : missingText);
    return CDBS_SUCCESS;
}

int CDBTableManager::OpenAllTables(int rebuild) {
    {
        // Every table is opened here: nothing is left to a first use.
        std::lock_guard guard(m_onUseLock);
        // OpenOnFirstUse returns at once while this flag is off, so requests for tables made
        // during the full open do not start an opening of their own.
        m_onUse.store(false, std::memory_order_release);
    }
    // One reading of the catalog folder serves the engine's look for interrupted file
    // replacements of every table opened here, instead of one reading per table.
    CODE4* code = m_core->GetCodeBase();
    if (code) code4folderScan(code, m_core->GetDBPathA().c_str());
    int result = OpenEveryTable(rebuild);
    // Ended after a failure as well: the reading describes the folder as it was before this open,
    // and later opens have to look for themselves.
    if (code) code4folderScan(code, nullptr);
    // Assets a repair of their table could not keep take their other rows with them; a
    // failure is logged and leaves those rows to the cross-table check.
    if (CDBAssetTable* assets = GetAssetTable(); result == CDBS_SUCCESS && assets && assets->IsOpen())
        assets->RemoveRowsOfLostAssets();
    return result;
}

// Loads the thumbnail definitions into m_thumbDefinitions and then opens one thumbnail table for
// each. With no definition at all, as in a new catalog, the default ones are added and the list is
// read a second time, since the tables are opened by the ids it holds.
int CDBTableManager::OpenThumbnailDefinitions(int rebuild) {
    CDBThumbDefnTable* defns = static_cast<CDBThumbDefnTable*>(Slot(kThumbDefn));
    defns->Open(rebuild);
    m_thumbDefinitions.RemoveAll();
    int result = defns->GetRecordList(m_thumbDefinitions);
    if (result != CDBS_SUCCESS) return result;
    if (m_thumbDefinitions.GetCount() == 0) {
        result = defns->AddDefaultRecords();
        if (result == CDBS_SUCCESS) result = defns->GetRecordList(m_thumbDefinitions);
        if (result != CDBS_SUCCESS) return result;
    }
    return OpenThumbTables(rebuild);
}

// Opens the two activity tables as a pair. If only the joins are missing, only they are made anew.
// If both are missing, both start empty. If only Activity is missing, the joins still have rows
// for activities that no longer exist, so they are copied aside and emptied.
int CDBTableManager::OpenActivityTables(int rebuild) {
    bool recreated = false;
    bool activityRecreated = false;
    int result = OpenOrRecreate(kActivity, rebuild, false,
                                L"Activity Table %s is missing; it has been recreated as an empty table. All data in "
                                L"this table has been lost.",
                                nullptr, &activityRecreated);
    if (result != CDBS_SUCCESS) return result;
    result = OpenOrRecreate(kJoinActivityAsset, rebuild, false,
                            L"JoinActivityAsset Table %s is missing; it has been recreated as an empty table. All "
                            L"data in this table has been lost.",
                            nullptr, &recreated);
    if (result != CDBS_SUCCESS) return result;
    if (activityRecreated && !recreated) {
        // The joins name activities that no longer exist. They are emptied, but the old
        // files are kept beside the table as with any re-creation.
        CDBTableBase* joins = Slot(kJoinActivityAsset);
        // Closed before copying, so that the kept files are complete, and opened again to be
        // emptied. They are copied rather than renamed because the table goes on under the same
        // files.
        joins->Close();
        if (int kept = KeepAside(kJoinActivityAsset, true); kept != CDBS_SUCCESS) return kept;
        result = joins->Open(rebuild);
        if (result == CDBS_SUCCESS) result = joins->DeleteAllRecords();
        if (result != CDBS_SUCCESS) return result;
        ReportLoss(joins->BuildTablePath(TableName(kJoinActivityAsset), "dbf"),
                   L"JoinActivityAsset Table %s must be purged since Activity table was newly created.");
    }
    return CDBS_SUCCESS;
}

// Opens in fixed stages: configuration, categories and folders, then the thumbnails, then types
// and schema, then the tables that may be created anew, and last the assets with the backup and
// word tables. The first failure ends it. The list of damaged tables starts afresh, so it
// describes this opening only.
int CDBTableManager::OpenEveryTable(int rebuild) {
    m_damagedTables.clear();
    int result = OpenInOrder({kConfig, kCategory, kCategoryRoot, kFolder, kFolderRoot}, rebuild);
    if (result != CDBS_SUCCESS) return result;
    if ((result = OpenThumbnailDefinitions(rebuild)) != CDBS_SUCCESS) return result;

    result = OpenInOrder({kJoinCategoryAsset, kSyncDevice, kJoinSyncDeviceAsset, kFileType, kAssetType,
                          kJoinAssetTypeFileType, kLookupValueItem, kFieldSetField, kLookupList, kLookupListItem,
                          kFieldSetTable, kJoinFieldDefn, kFieldSetDefn, kJoinFieldSetFileType},
                         rebuild);
    if (result != CDBS_SUCCESS) return result;

    // DateInfo and the activity tables are opened through OpenOrRecreate because the catalog is
    // usable without their old rows. A missing Asset or Folder table is opened through OpenInOrder
    // instead and comes back as a failure.
    bool recreated = false;
    result = OpenOrRecreate(kDateInfo, rebuild, false,
                            L"DateInfo Table %s is missing; it has been recreated as an empty table. All data in "
                            L"this table has been lost.",
                            nullptr, &recreated);
    if (result != CDBS_SUCCESS) return result;
    if ((result = OpenActivityTables(rebuild)) != CDBS_SUCCESS) return result;
    return OpenInOrder({kAsset, kBackupRoot, kBackupUnit, kJoinBackupAsset, kJoinAssetFTSSearchWord, kFTSSearchWord},
                       rebuild);
}

namespace {

// The tables the asset table's object works through (its schema, the folders and
// categories it checks, the word joins, the thumbnails it deletes with an asset), and the
// tables whose objects work through it: one of them is opened with all of them, in the order
// of a full open, so that no table's call reaches a table that is not open.
constexpr T::Table kAssetTables[] = {T::kCategory,       T::kCategoryRoot,  T::kFolder,
                                     T::kFolderRoot,     T::kThumbDefn,     T::kJoinCategoryAsset,
                                     T::kFileType,       T::kLookupValueItem, T::kFieldSetField,
                                     T::kLookupList,     T::kLookupListItem, T::kFieldSetTable,
                                     T::kJoinFieldDefn,  T::kFieldSetDefn,  T::kAsset,
                                     T::kJoinAssetFTSSearchWord, T::kFTSSearchWord};

bool IsAssetTable(T::Table kind) {
    return std::find(std::begin(kAssetTables), std::end(kAssetTables), kind) != std::end(kAssetTables);
}

}  // namespace

// Prepares the catalog for opening on first use: only Config is opened now, the rest when GetTable
// asks for it. The flag m_onUse is set last and with release order, so a thread that sees it set
// also sees the flags cleared above it.
int CDBTableManager::OpenOnUse() {
    // The lock is still held when OpenAllTables is called below, which takes it again, so the
    // mutex has to be a recursive one.
    std::lock_guard guard(m_onUseLock);
    m_damagedTables.clear();
    m_onUseFailure = CDBS_SUCCESS;
    for (int kind = 0; kind < kTableCount; ++kind) {
        // Relaxed order is enough here, because the release store to m_onUse at the end is what
        // makes these values visible to other threads.
        m_opened[kind].store(false, std::memory_order_relaxed);
        m_opening[kind] = false;
    }
    if (!Slot(kConfig)->IsOpen())
        if (int result = OpenInOrder({kConfig}, 0); result != CDBS_SUCCESS) return result;
    // A table whose data file is gone is opened with all the others now, as a full open
    // does: a lost main table keeps the catalog closed (1055) and a lost DateInfo or
    // Activity table is re-created and reported at once, not at some later request.
    for (int kind = 0; kind < kTableCount; ++kind) {
        const char* name = TableName(Table(kind));
        std::error_code ec;
        // A table with an empty name, which is BackupAsset, has no file to look for. A file that
        // cannot be examined counts as missing too, since exists answers false on an error, and
        // leads to the full open.
        if (Slot(Table(kind)) && *name && !fs::exists(Slot(Table(kind))->BuildTablePath(name, "dbf"), ec))
            return OpenAllTables(0);
    }
    m_opened[kConfig].store(true, std::memory_order_relaxed);
    // The BackupAsset table is a temporary one that its backup makes: no file to open.
    m_opened[kBackupAsset].store(true, std::memory_order_relaxed);
    m_onUse.store(true, std::memory_order_release);
    return CDBS_SUCCESS;
}

// GetTable is called only for its effect of opening a table. The result is the first failure noted
// since OpenOnUse, so a table that failed at an earlier request counts as well, while a damaged
// join table that was passed over does not. After a full open nothing is waiting and the answer is
// success at once.
int CDBTableManager::OpenRemaining() {
    if (!m_onUse.load(std::memory_order_acquire)) return CDBS_SUCCESS;
    for (int kind = 0; kind < kTableCount; ++kind) GetTable(Table(kind));
    std::lock_guard guard(m_onUseLock);
    return m_onUseFailure;
}

// Gives no result to the caller, who finds the table closed after a failure. The first failure is
// kept for OpenRemaining, and each one is logged. A failed opening is not tried again at the next
// request, because OpenKindOnUse marks the group as opened in either case.
void CDBTableManager::OpenOnFirstUse(Table kind) const {
    std::lock_guard guard(m_onUseLock);
    // Another thread opened it meanwhile, or this thread's opening of it reached it again.
    if (!m_onUse.load(std::memory_order_relaxed) || m_opened[kind].load(std::memory_order_relaxed) ||
        m_opening[kind])
        return;
    // A manager is never made const: the const getters open through the same object.
    auto* self = const_cast<CDBTableManager*>(this);
    const int result = self->OpenKindOnUse(kind);
    if (result != CDBS_SUCCESS) {
        if (self->m_onUseFailure == CDBS_SUCCESS) self->m_onUseFailure = result;
        const std::wstring text = L"Table " + win::Utf8ToWide(TableName(kind)) +
                                  L" could not be opened at its first use; it stays closed.";
        CDBConnectionCore::WriteErrorLog(result, CDBConnectionCore::kError, text.c_str());
    }
}

// Opens the group that the kind belongs to, with m_onUseLock held by OpenOnFirstUse. A request for
// FileType opens all the asset tables, one for Activity opens the asset tables and then both
// activity tables, and one for DateInfo opens that table alone.
int CDBTableManager::OpenKindOnUse(Table kind) {
    std::vector<Table> group;
    if (IsAssetTable(kind))
        group.assign(std::begin(kAssetTables), std::end(kAssetTables));
    else if (kind == kActivity || kind == kJoinActivityAsset)
        group = {kActivity, kJoinActivityAsset};
    else
        group = {kind};
    // Marked before any other table is asked for: when opening one member leads to a request for
    // another, OpenOnFirstUse sees the mark and returns instead of starting the group again.
    for (Table member : group) m_opening[member] = true;
    // The tables this group's objects work through come first.
    switch (kind) {
    // These joins need the asset types and, by falling through, the asset group, which also holds
    // the file types.
    case kJoinAssetTypeFileType: GetTable(kAssetType); [[fallthrough]];
    case kJoinFieldSetFileType: case kActivity: case kJoinActivityAsset: GetTable(kAsset); break;
    case kJoinSyncDeviceAsset: GetTable(kSyncDevice); GetTable(kAsset); break;
    case kBackupUnit: GetTable(kBackupRoot); break;
    default: break;
    }

    // Started only after the tables asked for above are open, because opening them starts and ends
    // a folder reading of its own.
    CODE4* code = m_core->GetCodeBase();
    if (code) code4folderScan(code, m_core->GetDBPathA().c_str());
    int result = CDBS_SUCCESS;
    bool recreated = false;
    if (IsAssetTable(kind)) {
        result = OpenInOrder({kCategory, kCategoryRoot, kFolder, kFolderRoot}, 0);
        if (result == CDBS_SUCCESS) result = OpenThumbnailDefinitions(0);
        if (result == CDBS_SUCCESS)
            result = OpenInOrder({kJoinCategoryAsset, kFileType, kLookupValueItem, kFieldSetField, kLookupList,
                                  kLookupListItem, kFieldSetTable, kJoinFieldDefn, kFieldSetDefn},
                                 0);
        if (result == CDBS_SUCCESS) result = OpenInOrder({kAsset, kJoinAssetFTSSearchWord, kFTSSearchWord}, 0);
    } else if (kind == kDateInfo) {
        result = OpenOrRecreate(kDateInfo, 0, false,
                                L"DateInfo Table %s is missing; it has been recreated as an empty table. All data in "
                                L"this table has been lost.",
                                nullptr, &recreated);
    } else if (kind == kActivity || kind == kJoinActivityAsset) {
        result = OpenActivityTables(0);
    } else {
        result = OpenInOrder({kind}, 0);
    }
    if (code) code4folderScan(code, nullptr);

    // Set after a failure too, so a group that cannot be opened is tried and logged once and not
    // at each request. The release order lets a thread that sees the flag also see the work done
    // before it.
    for (Table member : group) {
        m_opening[member] = false;
        m_opened[member].store(true, std::memory_order_release);
    }
    // Does the same cleaning up as a full open. It comes after the marks above, so a request for a
    // table of this group made during it does not lead back here.
    if (CDBAssetTable* assets = static_cast<CDBAssetTable*>(Slot(kAsset));
        IsAssetTable(kind) && result == CDBS_SUCCESS && assets->IsOpen())
        assets->RemoveRowsOfLostAssets();
    return result;
}

// The fixed tables are only closed and can be opened again, while the thumbnail tables are
// destroyed, as the next open builds them anew from the definitions. Without an engine the result
// is CDBS_NO_ENGINE, although the tables have been closed by then.
int CDBTableManager::CloseAll() {
    {
        // A close opens nothing.
        std::lock_guard guard(m_onUseLock);
        m_onUse.store(false, std::memory_order_release);
    }
    m_thumbDefinitions.RemoveAll();
    m_thumbTables.clear();
    // The asset table was given plain pointers to the thumbnail tables that have just been
    // destroyed, so its list must be emptied before it can use them again.
    if (auto* assets = static_cast<CDBAssetTable*>(Slot(kAsset))) assets->SetThumbTables({});
    CODE4* code = m_core->GetCodeBase();
    for (auto& table : m_tables)
        if (table) table->Close();
    if (!code) return CDBS_NO_ENGINE;
    // Closes whatever data files this engine context still has open after the tables have closed
    // their own.
    code4close(code);
    return CDBS_SUCCESS;
}

// Builds one table for each definition and keeps it in m_thumbTables under the definition's id.
// The asset table receives the finished list at the end. In both the full open and the opening on
// use this runs before the asset table is opened, so the list is ready when asset work begins.
int CDBTableManager::OpenThumbTables(int rebuild) {
    // A definition whose table is missing or damaged gets an empty one: thumbnails can be
    // made again from the files, though for catalogued discs they were the only preview,
    // so the old files are kept aside and the loss is reported.
    std::vector<CDBThumbTable*> tables;
    m_thumbTables.clear();
    for (CDBThumbDefnRec* d = m_thumbDefinitions.GetFirst(); d; d = m_thumbDefinitions.GetNext()) {
        auto table = std::make_unique<CDBThumbTable>(m_core, Slot(kAsset));
        const std::string name = CDBThumbTable::TableName(d->ID);
        // A new catalog's tables are made here; its folder holds none of them.
        int result = m_creatingCatalog ? int(CDBS_TABLE_FILE_MISSING) : table->OpenForDefinition(d->ID, rebuild);
        // A new catalog enters here with the missing code chosen above, so its tables are created
        // and opened without keeping files or reporting a loss. In an existing catalog the old
        // files are put aside first, and the loss is reported only after the empty table has been
        // opened.
        if (result == CDBS_TABLE_FILE_MISSING || result == CDBS_TABLE_DAMAGED) {
            const bool damaged = result == CDBS_TABLE_DAMAGED;
            if (!m_creatingCatalog && (result = KeepAside(*table, name, false)) != CDBS_SUCCESS) return result;
            result = table->CreateForDefinition(d->ID);
            if (result == CDBS_SUCCESS) result = table->OpenForDefinition(d->ID, 0);
            if (result != CDBS_SUCCESS) return result;
            if (!m_creatingCatalog)
                ReportLoss(table->BuildTablePath(name.c_str(), "dbf"),
                           damaged ? L"Thumbnail Table %s is corrupted; it has been recreated as an empty table. All "
                                     L"thumbnails in this table have been lost."
                                   : L"Thumbnail Table %s is missing; it has been recreated as an empty table. All "
                                     L"thumbnails in this table have been lost.");
        }
        if (result != CDBS_SUCCESS) return result;
        tables.push_back(table.get());
        m_thumbTables[d->ID] = std::move(table);
    }
    static_cast<CDBAssetTable*>(Slot(kAsset))->SetThumbTables(tables);
    return CDBS_SUCCESS;
}

// Guards an operation that cannot do without a table. Asking GetTable first gives a table not yet
// used the chance to open. If it stays closed, the reason is logged and also kept as the
// connection's last status text. The purpose is placed in front of "needs it", so callers pass it
// as the subject of that sentence.
int CDBTableManager::RequireOpen(Table table, const wchar_t* purpose) const {
    const CDBTableBase* t = GetTable(table);
    if (t && t->IsOpen()) return CDBS_SUCCESS;
    bool damaged = false;
    {
        // Another thread's first use of another table may be adding to the list.
        std::lock_guard guard(m_onUseLock);
        damaged = std::find(m_damagedTables.begin(), m_damagedTables.end(), table) != m_damagedTables.end();
    }
    std::wstring text = L"Table " + win::Utf8ToWide(TableName(table)) + L" is closed";
    if (damaged) text += L" (damaged beyond the automatic repair when it was opened)";
    text += std::wstring(L"; ") + purpose + L" needs it and cannot run until the table is repaired.";
    CDBConnectionCore::WriteErrorLog(CDBS_TABLE_NOT_OPEN, CDBConnectionCore::kError, text.c_str());
    m_core->SetLastStatusText(std::move(text));
    return CDBS_TABLE_NOT_OPEN;
}

// Asking for the definitions makes sure that the thumbnail tables have been opened when tables
// open on use; without it the map could still be empty. An id without a table gives null.
CDBThumbTable* CDBTableManager::GetThumbTable(int64_t definitionId) const {
    GetTable(kThumbDefn);
    auto it = m_thumbTables.find(definitionId);
    return it == m_thumbTables.end() ? nullptr : it->second.get();
}

// Works in two passes: each open table's index is checked and, if bad, rebuilt; after that the
// rows that refer to assets are checked across tables. The second pass searches through the
// indexes, so it has to wait until they are in order.
int CDBTableManager::CheckAllTables() {
    // A dead writer may have left any table behind: every one is checked.
    if (int opened = OpenRemaining(); opened != CDBS_SUCCESS) return opened;
    for (int kind = 0; kind < kTableCount; ++kind) {
        CDBTableBase* table = m_tables[kind].get();
        if (!table || !table->IsOpen() || kind == kBackupAsset) continue;
        // A table for which no index is found counts as failed too and goes on to the rebuild.
        INDEX4* index = d4index(table->GetData(), nullptr);
        if (index && i4check(index) == 0) continue;
        // The failed check leaves its code set in the engine, where it would make the calls that
        // follow fail, so it is cleared before the repair.
        error4set(m_core->GetCodeBase(), 0);
        std::wstring text = L"Table " + win::Utf8ToWide(table->GetAlias()) +
                            L" failed the index check after an unclean end of a writer; its index is rebuilt.";
        CDBConnectionCore::WriteErrorLog(CDBS_TABLE_DAMAGED, CDBConnectionCore::kWarning, text.c_str());
        std::string path = table->BuildTablePath(TableName(Table(kind)), "dbf");
        // The repair works on the file by its path, so the table must not hold it open; it is
        // opened again only when the rebuild has succeeded.
        table->Close();
        int result = table->FixDBFIndex(path.c_str());
        if (result == CDBS_SUCCESS) result = table->Open(0);
        if (result != CDBS_SUCCESS) return result;
    }
    // Rows an interrupted writer left naming a missing asset are reported, and removed
    // where no other program can be using them.
    CDBAssetTable* assets = GetAssetTable();
    if (!assets || !assets->IsOpen()) return CDBS_SUCCESS;
    int orphans = 0;
    return assets->CheckCrossTableRules(m_core->GetAccessMode() == CDBConnectionCore::kExclusive, &orphans);
}

// Writes the three version numbers into ver.bin in the given folder, or in the catalog's own
// folder when that is null. A failed write is logged, and success is still returned, so a catalog
// or copy that is otherwise complete is not rejected for it.
int CDBTableManager::WriteVersionFile(const wchar_t* folder) {
    std::wstring base = folder ? folder : m_core->GetDBPath();
    fs::path path = fs::path(win::WideToUtf8(base)) / "ver.bin";
    const int32_t version[3] = {CDBConfigTable::kMajorVersion, CDBConfigTable::kMinorVersion,
                                CDBConfigTable::kPatchVersion};
    // Three numbers of four bytes each, lowest byte first: a value of 258 is stored as 2, 1, 0, 0.
    // Shifting the bytes out makes the file the same whatever the byte order of the machine.
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(uint32_t(version[i]) >> (8 * b));
    std::error_code ec;
    if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes), 12), ec)) {
        std::wstring text = L"The version file " + win::Utf8ToWide(path.string()) + L" cannot be written.";
        CDBConnectionCore::WriteErrorLog(CDBS_SYSTEM_ERROR, CDBConnectionCore::kWarning, text.c_str());
    }
    return CDBS_SUCCESS;
}

// ---- batches ----

void CDBTableManager::AddBatchTable(int group, CDBTableBase* table) {
    if (table) m_batchTables.push_back({group, table});
}

// Visits the chosen groups in the fixed order assets, folders, categories, however the flags were
// combined, so batches that overlap ask for their locks in the same sequence.
template <class Fn>
int CDBTableManager::ForEachBatchTable(int flags, Fn fn) {
    int result = CDBS_SUCCESS;
    for (int group : {CDBConnectionCore::kBatchAssets, CDBConnectionCore::kBatchFolders,
                      CDBConnectionCore::kBatchCategories}) {
        if (!(flags & group)) continue;
        for (const BatchTable& entry : m_batchTables)
            if (entry.group == group) result = fn(*entry.table);
    }
    return result;
}

// The tables are locked unless kBatchNoLocks is given. From here on NotifyChange gathers changes
// in m_batchNotif, and EndBatch posts them as a single notification.
int CDBTableManager::BeginBatch(int flags) {
    // The batch groups' tables are all the asset table's: opened together with it.
    GetTable(kAsset);
    int lock = (flags & CDBConnectionCore::kBatchNoLocks) ? 0 : 1;
    int result = ForEachBatchTable(flags, [&](CDBTableBase& table) { return table.BeginBulkUpdate(lock); });
    if (result == CDBS_SUCCESS) m_batchNotif = std::make_unique<CDBUpdateNotif>(m_core->GetDBPath());
    return result;
}

// Releases the locks of the batch's other tables while the asset table itself keeps its own. The
// asset table is asked to unlock its sub-tables only when the assets are part of the batch. Closed
// tables are passed over because they have no handle to unlock.
void CDBTableManager::UnlockBatchTablesBeforeAssets(int flags) {
    CDBAssetTable* assets = GetAssetTable();
    if (assets && (flags & CDBConnectionCore::kBatchAssets)) assets->UnlockSubTables();
    ForEachBatchTable(flags, [&](CDBTableBase& table) {
        if (&table != assets && table.IsOpen()) d4unlock(table.GetData());
        return CDBS_SUCCESS;
    });
}

// A batch that changed nothing has a mask of 0 and posts nothing. The notification is moved out of
// the member before it is posted, so a change made afterwards cannot be added to one that is
// already on its way.
int CDBTableManager::EndBatch(int flags) {
    int result = ForEachBatchTable(flags, [](CDBTableBase& table) { return table.EndBulkUpdate(); });
    if (result == CDBS_SUCCESS && m_batchNotif) {
        std::unique_ptr<CDBUpdateNotif> notif = std::move(m_batchNotif);
        if (notif->Mask != 0) PendingNotifications().Post(std::move(notif));
    }
    return result;
}

// A change is dropped while notifications are suppressed, gathered during a batch, and posted at
// once otherwise. Gathering joins the masks, so 1 followed by 4 gives 5, while Value keeps only
// the latest one. The result is 1 wherever nothing is posted from here, including for a mask of 0.
int CDBTableManager::NotifyChange(int mask, int value) {
    if (m_core->AreNotificationsSuppressed()) return 1;
    if (m_core->IsOptimizing() && m_batchNotif) {
        m_batchNotif->Mask |= mask;
        m_batchNotif->Value = value;
        return 1;
    }
    if (mask == 0) return 1;
    auto notif = std::make_unique<CDBUpdateNotif>(m_core->GetDBPath());
    notif->Mask = mask;
    notif->Value = value;
    return PendingNotifications().Post(std::move(notif));
}

// ---- maintenance ----

std::vector<CDBTableBase*> CDBTableManager::Tables(std::initializer_list<Table> order) const {
    // Goes through GetTable, so maintenance opens tables that have not been used yet instead of
    // passing over them. The order of the list is kept.
    std::vector<CDBTableBase*> out;
    for (Table kind : order)
        if (CDBTableBase* table = GetTable(kind)) out.push_back(table);
    return out;
}

// The common frame of packing, compressing and reindexing: run is applied to each table in turn,
// and the first failure ends the loop. The progress is finished after a failure as well, or its
// display would stay open. Its text starts with the stage and a comma, so stage 2 gives "2,"
// followed by the message.
template <class Fn>
int CDBTableManager::MaintenanceFrame(int stage, CDBProgress* progress, int steps,
                                      const std::vector<CDBTableBase*>& tables, Fn run) {
    if (progress) progress->Start(nullptr, 0, steps, 1, nullptr, 1);
    int result = CDBS_SUCCESS;
    for (CDBTableBase* table : tables) {
        result = run(*table);
        // Each table's work is on the disc before the next one starts.
        if (result == CDBS_SUCCESS) result = table->Flush();
        if (result != CDBS_SUCCESS) break;
    }
    if (progress) {
        std::wstring text = std::to_wstring(stage) + L"," +
                            LoadResourceString(GetDefaultResourceModule(), IDS_DB_MAINTENANCE_DONE);
        progress->SetText(text.c_str());
        progress->Finish();
    }
    return result;
}

// Covers all the fixed tables except the temporary BackupAsset. The thumbnail tables are not in
// the list; ReindexAll and RebuildThumbnailTables are the methods that work on them.
int CDBTableManager::PackAll(int stage, CDBProgress* progress) {
    return MaintenanceFrame(stage, progress, 39,
                            Tables({kAsset, kCategory, kCategoryRoot, kFolder, kFolderRoot, kThumbDefn, kDateInfo, kActivity,
                             kJoinActivityAsset, kJoinCategoryAsset, kSyncDevice, kJoinSyncDeviceAsset, kFileType,
                             kAssetType, kJoinAssetTypeFileType, kLookupValueItem, kFieldSetField, kLookupList,
                             kLookupListItem, kJoinFieldDefn, kFieldSetDefn, kJoinFieldSetFileType, kFieldSetTable,
                             kBackupRoot, kBackupUnit, kJoinBackupAsset, kFTSSearchWord, kJoinAssetFTSSearchWord,
                             kConfig}),
                            [&](CDBTableBase& table) { return table.Pack(stage, progress); });
}

int CDBTableManager::CompressMemosAll(int stage, CDBProgress* progress) {
    return MaintenanceFrame(stage, progress, 19,
                            Tables({kAsset, kBackupRoot, kBackupUnit, kJoinBackupAsset, kSyncDevice, kDateInfo,
                                    kActivity, kJoinActivityAsset, kJoinSyncDeviceAsset}),
                            [&](CDBTableBase& table) { return table.CompressMemo(stage, progress); });
}

int CDBTableManager::ReindexAll(int stage, CDBProgress* progress) {
    // Asking for the asset table here also loads the thumbnail definitions when tables open on
    // use, so this must come before the loop that reads them.
    std::vector<CDBTableBase*> tables = Tables({kAsset, kCategory, kCategoryRoot, kFolder, kFolderRoot});
    const size_t thumbs = tables.size();
    for (CDBThumbDefnRec* d = m_thumbDefinitions.GetFirst(); d; d = m_thumbDefinitions.GetNext())
        if (CDBThumbTable* table = GetThumbTable(d->ID)) tables.push_back(table);
    // The size noted before the thumbnail tables were added tells how many there are. With three
    // of them the progress is announced with 3 + 39 = 42 steps.
    const int steps = int(tables.size() - thumbs) + 39;
    for (CDBTableBase* table :
         Tables({kThumbDefn, kDateInfo, kActivity, kJoinActivityAsset, kJoinCategoryAsset, kSyncDevice,
                 kJoinSyncDeviceAsset, kFileType, kAssetType, kJoinAssetTypeFileType, kLookupValueItem, kFieldSetField,
                 kLookupList, kLookupListItem, kJoinFieldDefn, kFieldSetDefn, kJoinFieldSetFileType, kFieldSetTable,
                 kBackupRoot, kBackupUnit, kJoinBackupAsset, kFTSSearchWord, kJoinAssetFTSSearchWord, kConfig}))
        tables.push_back(table);
    return MaintenanceFrame(stage, progress, steps, tables,
                            [&](CDBTableBase& table) { return table.Reindex(stage, progress); });
}

// The announced length depends on the number of records: open tables with 100 and 50 records give
// 112 + 62 = 174 steps. After a failure the remaining tables are left alone, but the progress is
// still finished.
int CDBTableManager::RebuildThumbnailTables(int stage, CDBProgress* progress) {
    if (progress) {
        int steps = 0;
        for (auto& [id, thumbs] : m_thumbTables)
            if (thumbs->IsOpen()) steps += int(d4recCount(thumbs->GetData())) + 12;
        const std::wstring text = std::to_wstring(stage) + L"," +
                                  LoadResourceString(GetDefaultResourceModule(), IDS_DB_REBUILDING_THUMBNAILS);
        progress->Start(nullptr, 0, steps, 1, text.c_str(), 1);
    }
    int result = CDBS_SUCCESS;
    for (auto& [id, thumbs] : m_thumbTables)
        if (result == CDBS_SUCCESS) result = thumbs->RebuildInAssetOrder(progress);
    if (progress) {
        const std::wstring text = std::to_wstring(stage) + L"," +
                                  LoadResourceString(GetDefaultResourceModule(), IDS_DB_MAINTENANCE_DONE);
        progress->SetText(text.c_str());
        progress->Finish();
    }
    return result;
}

// ---- other catalogs ----

namespace {

// Reads the first record of a table in another folder through a private engine context;
// false when the table cannot be opened or is empty.
template <class Fn>
bool ReadFirstRecord(const wchar_t* folder, const char* file, Fn read) {
    // An empty folder argument is refused before an engine context is made, because joined to the
    // file name it would point into the current directory.
    if (!folder || !*folder) return false;
    CODE4* code = code4init();
    if (!code) return false;
    code4errorHookSet(code, &CDBConnectionCore::EngineErrorHook);
    // These settings must be in place before d4open, which goes by them. A missing file then
    // simply gives a null handle without an error message, the index is not opened along with the
    // data, and the file is opened for reading only.
    code4openError(code, 0);
    code4autoOpen(code, 0);
    code4offError(code, 1);
    code4readOnly(code, 1);
    bool done = false;
    DATA4* data = d4open(code, (std::filesystem::path(win::WideToUtf8(folder)) / file).string().c_str());
    // On an empty table d4top gives a value other than 0, so read is called only when there is a
    // record to look at.
    if (data && error4code(code) == 0 && d4top(data) == 0) done = read(data);
    // The data file is closed before its engine context is released. Field pointers and text from
    // f4str end with it, so the read function must take out what it needs as plain values.
    if (data) d4close(data);
    code4initUndo(code);
    return done;
}

}  // namespace

int CDBTableManager::GetOldCatalogKind(const wchar_t* folder) {
    int major = -1, minor = -1;
    bool read = ReadFirstRecord(folder, "Config.dbf", [&](DATA4* data) {
        FIELD4* ma = d4field(data, "MAJOR_VER");
        FIELD4* mi = d4field(data, "MINOR_VER");
        if (!ma || !mi) return false;
        major = f4int(ma);
        minor = f4int(mi);
        return true;
    });
    if (!read) return 0;
    if (major == 0) return 3;
    if (major != 1) return 0;
    switch (minor) {
        case 0: return 4;
        case 2: return 5;
        case 3: return 7;
        case 4: return 8;
        default: return 0;
    }
}

// Judged by the first folder root alone: its name must begin with the capital letters CD, so
// "CD_7" matches and "cd_7" does not. A folder whose table cannot be read or is empty gives false.
bool CDBTableManager::IsDiscCatalog(const wchar_t* folder) {
    return ReadFirstRecord(folder, "FolderRoot.dbf", [](DATA4* data) {
        FIELD4* name = d4field(data, "NAME");
        const char* text = name ? f4str(name) : nullptr;
        return text && text[0] == 'C' && text[1] == 'D';
    });
}

// Lists only the roots of type LOCAL, whatever the case of the letters in the stored type. A disc
// catalog is refused with its own code before the connection is opened. The loop condition
// includes the result, so after a failed open or listing nothing is added to out.
int CDBTableManager::GetFolderRootsOfCatalog(const wchar_t* folder, CDBFolderRootList* out) {
    if (!folder || !*folder || !out) return CDBS_INVALID_ARGUMENT;
    if (IsDiscCatalog(folder)) return CDBS_DISC_CATALOG;
    // Read-only: reading the roots changes nothing in the other catalog.
    CDBConnectionCore other;
    int result = other.Open(folder, CDBConnectionCore::kReadOnly, 0);
    CDBFolderRootList all;
    if (result == CDBS_SUCCESS) result = other.GetTableManager()->GetFolderRootTable()->GetRootList(&all, 0);
    for (CDBFolderRootRec* r = all.GetFirst(); result == CDBS_SUCCESS && r; r = all.GetNext())
        if (win::SimpleUpperWide(r->RootType) == L"LOCAL") out->Add(r->ID, new CDBFolderRootRec(*r));
    other.Close(1);
    return result;
}

// ---- the XML catalog ----

namespace {

// A step of the progress sink with a catalog text; false when the sink stops.
bool StepWithString(CDBProgress* progress, unsigned id) {
    // Without a progress object there is no one who could cancel, so the work goes on.
    if (!progress) return true;
    const std::wstring text = LoadResourceString(GetDefaultResourceModule(), id);
    return progress->StepWithText(text.c_str(), 1) != 0;
}

// Every asset of the document names its root in the "<root>\folders\" form and holds only
// folder and file names, so that a hostile document is refused before anything is written.
int CheckXMLAssets(const CXMLVykDatabase& xml) {
    for (const CXMLAsset& asset : xml.AssetList) {
        if (!CDBFolderTable::IsValidName(asset.Name.value_or(L""))) return CDBS_BAD_FOLDER_PATH;
        const std::wstring folder = asset.Folder.value_or(L"");
        // The position where the folder names begin, just past the root. The token %Desktop% has 9
        // characters, so in "%Desktop%\Photos" the backslash is at 9 and start becomes 10. The
        // value npos means that neither token was found and the bracketed form has to be tried.
        size_t start = std::wstring::npos;
        for (const wchar_t* token : {L"%MyDocuments%", L"%Desktop%"})
            if (folder.rfind(token, 0) == 0) start = wcslen(token) + 1;  // past its backslash
        if (start == std::wstring::npos) {
            // The other form has the root between angle brackets. For a root R followed by
            // \Photos, the closing bracket is at 2, its backslash at 3, and start becomes 4.
            // Without both brackets and the backslash the document is refused.
            const size_t close = folder.find(L">\\");
            if (folder.empty() || folder[0] != L'<' || close == std::wstring::npos) return CDBS_XML_CATALOG_UNUSABLE;
            start = close + 2;
        }
        // Components between backslashes; only the last (after a closing backslash) may be empty.
        while (start < folder.size()) {
            size_t end = folder.find(L'\\', start);
            if (end == std::wstring::npos) end = folder.size();
            // The name is checked after unescaping, so a character that is not allowed is found
            // even when it was written in its escaped form.
            if (!CDBFolderTable::IsValidName(CDBFolderTable::UnescapeName(folder.substr(start, end - start))))
                return CDBS_BAD_FOLDER_PATH;
            // For "Photos\" the component ends at 6 and start becomes 7, which is the length, so
            // the closing backslash does not produce an empty name to be checked.
            start = end + 1;
        }
    }
    return CDBS_SUCCESS;
}

}  // namespace

// Accepts a document only if its version text equals that of this catalog, so an older and a newer
// one are both refused. This needs a readable Config table. On success xml is not null, and the
// callers rely on that without testing it.
int CDBTableManager::ReadXMLCatalog(const wchar_t* fileName, std::unique_ptr<CXMLVykDatabase>& xml) {
    if (!fileName || !*fileName) return CDBS_XML_CATALOG_UNUSABLE;
    xml = VykXMLDBAcceptor_::ReadFile(fs::path(win::WideToUtf8(fileName)));
    std::wstring version;
    CDBConfigTable* config = GetConfigTable();
    if (!xml || !config || config->GetVersionString(version) != CDBS_SUCCESS || xml->Version != version) {
        xml.reset();
        return CDBS_XML_CATALOG_UNUSABLE;
    }
    return CDBS_SUCCESS;
}

// Goes over the array directly and passes over closed tables, so flushing opens nothing. The first
// failure is returned and the tables after it are not flushed.
int CDBTableManager::FlushAll() {
    for (auto& table : m_tables)
        if (table && table->IsOpen())
            if (int r = table->Flush(); r != CDBS_SUCCESS) return r;
    return CDBS_SUCCESS;
}

// The flags choose the parts: 1 for categories, 2 for keywords, 4 for assets, and at least one is
// required. The document is built in memory and written at the end, so a cancelled or failed
// export leaves no partial file, although the folders leading to it may have been created.
int CDBTableManager::ExportToXML(int scope, int flags, const wchar_t* fileName, const CDBIDVector& ids,
                                 const wchar_t* myDocuments, const wchar_t* desktop, CDBProgress* progress) {
    if (!(flags & 7) || !fileName || !*fileName) return CDBS_INVALID_ARGUMENT;
    // One step for each chosen part and one more: flags of 5, categories and assets, give 1 + 0 +
    // 1 + 1 = 3.
    if (progress)
        progress->Start(nullptr, 0, (flags & 1) + ((flags >> 1) & 1) + 1 + ((flags >> 2) & 1), 1, nullptr, 1);
    const fs::path file(win::WideToUtf8(fileName));
    std::error_code ec;
    // A bare file name has no parent path, and creating an empty path would fail, so this is
    // skipped for it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return m_core->RecordSystemError(ec.value());
    CXMLVykDatabase xml;
    std::wstring version;
    CDBConfigTable* config = GetConfigTable();
    int result = config ? config->GetVersionString(version) : int(CDBS_TABLE_NOT_OPEN);
    xml.SetVersion(version);
    if (result == CDBS_SUCCESS && (flags & 2)) {
        result = StepWithString(progress, IDS_DB_EXPORTING_KEYWORDS) ? GetLookupListItemTable()->ExportItems(xml, 3)
                                                                      : int(CDBS_CANCELLED);
    }
    if (result == CDBS_SUCCESS && (flags & 1)) {
        result = StepWithString(progress, IDS_DB_EXPORTING_CATEGORIES) ? GetCategoryTable()->ExportCategoriesToXML(xml)
                                                                        : int(CDBS_CANCELLED);
    }
    if (result == CDBS_SUCCESS && (flags & 4)) {
        result = StepWithString(progress, IDS_DB_EXPORTING_ASSETS)
                     ? GetAssetTable()->ExportAssetsToXML(scope, ids, xml, myDocuments, desktop)
                     : int(CDBS_CANCELLED);
    }
    // The file appears whole or not at all.
    if (result == CDBS_SUCCESS && !xml.WriteToFile(file, ec)) result = CDBS_INVALID_ARGUMENT;
    if (progress) progress->Finish();
    return result;
}

// Checks the version and the whole asset list before the first write. The parts then follow in
// order: keywords, categories, roots, assets, with the assets last because they need the root map
// that the root import fills. A cancellation takes effect between the parts, and what earlier
// parts wrote is not taken back.
int CDBTableManager::ImportFromXML(const wchar_t* fileName, int optionA, int optionB, const wchar_t* myDocuments,
                                   const wchar_t* desktop, std::map<std::wstring, int64_t>* rootMap,
                                   CDBProgress* progress) {
    std::unique_ptr<CXMLVykDatabase> xml;
    int result = ReadXMLCatalog(fileName, xml);
    if (result == CDBS_SUCCESS) result = CheckXMLAssets(*xml);
    if (result != CDBS_SUCCESS) return result;
    std::map<std::wstring, int64_t> ownMap;
    // Both importers need a map even when the caller does not want one, so a local one takes its
    // place.
    std::map<std::wstring, int64_t>& roots = rootMap ? *rootMap : ownMap;
    if (progress)
        progress->Start(nullptr, 0,
                        int(xml->GetKeywordCount() + xml->GetCategoryCount() + xml->GetFolderRootCount() +
                            xml->GetAssetCount()),
                        1, nullptr, 1);
    // A keyword without a name cannot be merged and is left out; a missing new name is passed on
    // as empty text.
    std::vector<CDBLookupListItemTable::MergeEntry> keywords;
    for (const CXMLKeyword& k : xml->KeywordList)
        if (k.Name) keywords.push_back({*k.Name, k.NewName.value_or(L"")});
    if (!StepWithString(progress, IDS_DB_IMPORTING_KEYWORDS)) result = CDBS_CANCELLED;
    if (result == CDBS_SUCCESS && !keywords.empty())
        result = GetLookupListItemTable()->MergeValues(progress, keywords, optionA, 3);
    if (result == CDBS_SUCCESS && !StepWithString(progress, IDS_DB_IMPORTING_CATEGORIES)) result = CDBS_CANCELLED;
    if (result == CDBS_SUCCESS) result = GetCategoryTable()->ImportCategoriesFromXML(progress, *xml, optionA);
    if (result == CDBS_SUCCESS && !StepWithString(progress, IDS_DB_IMPORTING_ROOTS)) result = CDBS_CANCELLED;
    if (result == CDBS_SUCCESS)
        result = GetFolderRootTable()->ImportRootsFromXml(progress, *xml, 0, roots, GetFolderTable());
    if (result == CDBS_SUCCESS && !StepWithString(progress, IDS_DB_IMPORTING_ASSETS)) result = CDBS_CANCELLED;
    if (result == CDBS_SUCCESS)
        result = GetAssetTable()->ImportAssetsFromXML(progress, *xml, optionB, myDocuments, desktop, roots);
    // What was written is on the disc before the import reports.
    if (int flushed = FlushAll(); result == CDBS_SUCCESS) result = flushed;
    if (progress) progress->Finish();
    return result;
}

int CDBTableManager::ImportFolderRootsFromXML(const wchar_t* fileName, CDBFolderRootList* list) {
    std::unique_ptr<CXMLVykDatabase> xml;
    int result = ReadXMLCatalog(fileName, xml);
    return result == CDBS_SUCCESS ? GetFolderRootTable()->BuildLocalRootsFromXml(*xml, list) : result;
}

// ---- copies of the catalog ----

bool CDBTableManager::IsSameOrInside(const std::string& folder, const std::string& other) {
    // The base has to exist for canonical, whereas weakly_canonical also accepts a target that has
    // not been created yet, which a copy needs. If the base cannot be resolved, nothing can be
    // inside it and the answer is false.
    std::error_code ec;
    const fs::path base = fs::canonical(folder, ec);
    if (ec) return false;
    // Links in the part that exists are followed; a target that cannot be resolved is refused.
    const fs::path target = fs::weakly_canonical(other, ec);
    if (ec) return true;
    // The added slash separates folders that merely begin alike: /data/cat/x is inside /data/cat,
    // while /data/cat2 is not.
    if (target == base || target.native().rfind(base.native() + "/", 0) == 0) return true;
    // The same folder under another name (a bind mount): its device and inode.
    struct stat a {}, b {};
    return ::stat(base.c_str(), &a) == 0 && ::stat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Copies the tables in the order of the steps, each either with its rows or, with emptyOnly,
// without them. The first failure ends it; StageCopy then removes what was written to the staging
// folder.
int CDBTableManager::CopyInto(const char* folder, const std::vector<CopyStep>& steps, CDBProgress* progress) {
    for (const CopyStep& step : steps) {
        CDBTableBase* table = GetTable(step.table);
        if (!table) continue;
        if (int result = table->CopyTo(folder, nullptr, progress, step.emptyOnly); result != CDBS_SUCCESS)
            return result;
    }
    return CDBS_SUCCESS;
}

// Supplies the frame for CopyCatalogTo and ExportCatalogTo: it checks the target, makes a staging
// folder, lets copy fill it, and moves the files in only if that succeeded. The staging folder
// lies inside the target, so both are on the same file system. Files already in the target are not
// touched by a copy that fails.
int CDBTableManager::StageCopy(const wchar_t* folder, CDBProgress* progress,
                               const std::function<int(const char* staging)>& copy) {
    if (!folder || !*folder) return CDBS_INVALID_ARGUMENT;
    const fs::path target(win::WideToUtf8(folder));
    // Never into the catalog itself: a copy there would truncate the tables it reads.
    if (IsSameOrInside(m_core->GetDBPathA(), target.string())) return CDBS_INVALID_ARGUMENT;
    if (progress) progress->Start(nullptr, 0, int(m_thumbTables.size()) + 39, 1, nullptr, 1);
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) return m_core->RecordSystemError(ec.value());
    // Every table is written beside the target first and moved in once all are complete.
    std::string staging = (target / ".copy-XXXXXX").string();
    // The engine is given the name that mkdtemp writes into the string in place of the six X
    // characters, which is why the string must not be constant.
    if (!::mkdtemp(staging.data())) return m_core->RecordSystemError(errno);
    int result = copy(staging.c_str());
    if (result == CDBS_SUCCESS) {
        if (int error = catalogfiles::MoveStagedFiles(staging, target); error != 0) result = m_core->RecordSystemError(error);
    }
    // Done after a failure as well. An error from the removal is not looked at, because the result
    // of the copy is already settled.
    fs::remove_all(staging, ec);
    if (progress) progress->Finish();
    return result;
}

// Copies the catalog without one category root. The root table, the category table and the asset
// table are all given the same mode and id, so that they leave out the same root; changing one of
// these calls alone would leave rows that refer to missing categories. Device, backup and word
// tables are copied empty.
int CDBTableManager::CopyCatalogTo(const wchar_t* folder, int mode, int64_t categoryRootId, CDBProgress* progress) {
    int result = StageCopy(folder, progress, [&](const char* staging) {
        // The categories of the category root left out go with its joins.
        int r = CopyInto(staging, {{kConfig}}, progress);
        if (r == CDBS_SUCCESS)
            r = GetCategoryRootTable()->CopyToExcludingRoot(staging, mode, categoryRootId, nullptr, progress);
        if (r == CDBS_SUCCESS)
            r = GetCategoryTable()->CopyToExcludingRoot(staging, mode, categoryRootId, nullptr, progress);
        if (r == CDBS_SUCCESS)
            r = CopyInto(staging,
                         {{kThumbDefn}, {kDateInfo}, {kActivity},
                          {kJoinActivityAsset}, {kFileType}, {kAssetType}, {kJoinSyncDeviceAsset, true},
                          {kSyncDevice, true}, {kJoinAssetTypeFileType}, {kFieldSetField}, {kLookupList},
                          {kLookupListItem}, {kJoinFieldDefn}, {kFieldSetDefn}, {kJoinFieldSetFileType},
                          {kFieldSetTable}, {kBackupRoot, true}, {kBackupUnit, true}, {kJoinBackupAsset, true},
                          {kFTSSearchWord, true}, {kJoinAssetFTSSearchWord, true}},
                         progress);
        if (r == CDBS_SUCCESS) r = GetAssetTable()->CopyToForBackup(staging, mode, categoryRootId, nullptr, progress);
        return r;
    });
    // Written only once the tables are in place, so a failed copy gets no version file from here.
    if (result == CDBS_SUCCESS) WriteVersionFile(folder);
    return result;
}

// A count of 0 means the whole catalog, and ids is then not used. For a selection the folders,
// folder roots, thumbnails, category joins and lookup values are not copied as whole tables, and
// the assets go through CopyToForSelection. Device, backup and word tables are created empty in
// both cases.
int CDBTableManager::ExportCatalogTo(int scope, const wchar_t* folder, const int64_t* ids, int count,
                                     const wchar_t* myDocuments, const wchar_t* desktop, CDBProgress* progress) {
    const bool whole = count == 0;
    int result = StageCopy(folder, progress, [&](const char* staging) {
        std::vector<CopyStep> steps = {{kConfig}, {kCategoryRoot}, {kCategory}};
        if (whole) steps.insert(steps.end(), {{kFolderRoot}, {kFolder}});
        steps.push_back({kThumbDefn});
        int r = CopyInto(staging, steps, progress);
        if (whole)
            for (auto& [id, thumbs] : m_thumbTables)
                if (r == CDBS_SUCCESS) r = thumbs->CopyTo(staging, nullptr, progress, 0);
        steps = {{kFileType}, {kAssetType}};
        if (whole) steps.push_back({kJoinCategoryAsset});
        steps.insert(steps.end(), {{kJoinSyncDeviceAsset, true}, {kSyncDevice, true}, {kJoinAssetTypeFileType},
                                   {kFieldSetField}, {kLookupList}, {kLookupListItem}, {kJoinFieldDefn},
                                   {kFieldSetDefn}, {kJoinFieldSetFileType}, {kDateInfo}, {kActivity},
                                   {kJoinActivityAsset}});
        if (whole) steps.push_back({kLookupValueItem});
        steps.insert(steps.end(), {{kFieldSetTable}, {kBackupRoot, true}, {kBackupUnit, true},
                                   {kJoinBackupAsset, true}, {kJoinAssetFTSSearchWord, true},
                                   {kFTSSearchWord, true}});
        if (r == CDBS_SUCCESS) r = CopyInto(staging, steps, progress);
        if (r == CDBS_SUCCESS)
            r = whole ? GetAssetTable()->CopyToWithSubTables(staging, nullptr, progress)
                      : GetAssetTable()->CopyToForSelection(staging, scope, ids, count, progress);
        return r;
    });
    // The folders of the exporting user, also after a failed copy (not into the catalog).
    if (folder && *folder && !IsSameOrInside(m_core->GetDBPathA(), win::WideToUtf8(folder))) {
        // In the Windows profile call a null value deletes the key, so a missing folder is written
        // as empty text instead.
        const std::wstring ini = win::WideOfPath(fs::path(win::WideToUtf8(folder)) / "ExportInfo.ini");
        WritePrivateProfileStringW(L"ExportInfo", L"MyDocuments", myDocuments ? myDocuments : L"", ini.c_str());
        WritePrivateProfileStringW(L"ExportInfo", L"Desktop", desktop ? desktop : L"", ini.c_str());
    }
    return result;
}

// ---- merges ----

int CDBTableManager::MergeFrom(CDBConnectionCore* other, int options, const CDBFolderRootRec* rootOverride,
                               const wchar_t* myDocuments, const wchar_t* desktop,
                               std::map<std::wstring, int64_t>* rootMap, CDBProgress* progress) {
    // Imports the other catalog's rows straight into this manager's tables, without any undo;
    // MergeIntoCopy is what gives it a copy to work on. Tables that others refer to come first:
    // category roots before categories, folder roots before folders, folders before assets, and
    // assets before the thumbnails and the category and device joins.
    CDBTableManager* source = other ? other->GetTableManager() : nullptr;
    if (!source) return CDBS_INVALID_ARGUMENT;
    if (progress) progress->Start(nullptr, 0, int(m_thumbTables.size()) + 31, 1, nullptr, 1);
    // A table that either side does not have is passed over. The first failure ends the list, and
    // each later stage runs only if the result is still success.
    auto importAll = [&](std::initializer_list<Table> order) {
        for (Table kind : order) {
            CDBTableBase* mine = GetTable(kind);
            CDBTableBase* theirs = source->GetTable(kind);
            if (!mine || !theirs) continue;
            if (int r = mine->ImportFrom(theirs, options, progress); r != CDBS_SUCCESS) return r;
        }
        return int(CDBS_SUCCESS);
    };
    int result = importAll({kConfig, kThumbDefn, kActivity, kJoinActivityAsset, kAssetType, kFileType,
                            kJoinAssetTypeFileType, kFieldSetDefn, kJoinFieldSetFileType, kLookupList, kLookupListItem,
                            kFieldSetField, kFieldSetTable, kJoinFieldDefn, kCategoryRoot, kCategory});
    if (result == CDBS_SUCCESS)
        result = GetFolderRootTable()->ImportRoots(source->GetFolderRootTable(), source->GetFolderTable(), options,
                                                   rootOverride, rootMap, progress);
    if (result == CDBS_SUCCESS)
        result = GetFolderTable()->ImportFolders(source->GetFolderTable(), options, myDocuments, desktop, progress);
    if (result == CDBS_SUCCESS) result = importAll({kAsset});
    for (auto& [id, thumbs] : m_thumbTables) {
        if (result != CDBS_SUCCESS) break;
        if (CDBThumbTable* theirs = source->GetThumbTable(id)) result = thumbs->ImportFrom(theirs, options, progress);
    }
    if (result == CDBS_SUCCESS)
        result = importAll({kDateInfo, kSyncDevice, kJoinSyncDeviceAsset, kJoinCategoryAsset, kLookupValueItem,
                            kBackupRoot, kBackupUnit, kJoinBackupAsset});
    // The roots' database paths as the caller's map has them: path -> root here.
    if (result == CDBS_SUCCESS && rootMap) {
        // The id map pairs each source root with the root it became here. Pairs whose id here is
        // not above 0, or whose source root is not in the list, are left out. A path already in
        // the caller's map keeps its entry, because emplace does not overwrite.
        CDBFolderRootList theirs;
        source->GetFolderRootTable()->GetRootList(&theirs, 0);
        for (const auto& [sourceId, id] : GetFolderRootTable()->GetIDMap())
            if (CDBFolderRootRec* root = theirs.Find(sourceId); root && id > 0)
                rootMap->emplace(root->GetDisplayPath(), id);
    }
    if (progress) progress->Finish();
    return result;
}

// Flushes the catalog, copies its folder, merges into the copy, closes both, exchanges the two
// folders and opens the result. Exclusive access is required because another program with the
// files open would go on working in the folder that was exchanged away.
int CDBTableManager::MergeIntoCopy(const std::function<int(CDBTableManager& copy)>& merge) {
    if (m_core->GetAccessMode() != CDBConnectionCore::kExclusive) return CDBS_NEEDS_EXCLUSIVE;
    // A path with a closing slash has an empty last part: /data/cat/ is first cut to /data/cat,
    // and only then is its parent /data. Without this the staging folder would be placed by the
    // wrong parent.
    fs::path catalog = fs::path(m_core->GetDBPathA()).lexically_normal();
    if (!catalog.has_filename()) catalog = catalog.parent_path();
    const fs::path parent = catalog.parent_path();
    // The copy is made from the files, so changes that the tables still hold in memory must be
    // written out first or the merge would start without them.
    int result = FlushAll();
    if (result != CDBS_SUCCESS) return result;
    // The merge runs on a copy beside the catalog, which takes the catalog's place in one
    // step once it is complete: a failure, or a crash, leaves the catalog as it was.
    std::string staging = catalogfiles::MergeStagingTemplate(catalog);
    if (!::mkdtemp(staging.data())) return m_core->RecordSystemError(errno);
    std::error_code ec;
    auto discard = [&] { fs::remove_all(staging, ec); };
    if (!catalogfiles::CopyDurably(catalog, staging, ec)) {
        result = m_core->RecordSystemError(ec.value());
        discard();
        return result;
    }
    // The maps from source ids to new ids belong to the copy's tables, which go away with its
    // connection. They are saved here by table number and handed to this manager's tables at the
    // end, so callers can still translate ids after the merge.
    std::vector<std::map<int64_t, int64_t>> idMaps(kTableCount);
    {
        // The connection lives in a block of its own so that it is closed and gone before its
        // folder is exchanged.
        CDBConnectionCore copy;
        result = copy.Open(win::Utf8ToWide(staging).c_str(), CDBConnectionCore::kExclusive, 0);
        if (result == CDBS_SUCCESS) result = merge(*copy.GetTableManager());
        if (result == CDBS_SUCCESS) result = copy.GetTableManager()->FlushAll();
        for (int kind = 0; result == CDBS_SUCCESS && kind < kTableCount; ++kind)
            if (CDBTableBase* table = copy.GetTableManager()->GetTable(Table(kind))) idMaps[kind] = table->GetIDMap();
        copy.Close(1);
    }
    if (result != CDBS_SUCCESS) {
        discard();
        return result;
    }
    SyncFolder(staging);
    // The catalog's own files have to be closed too, because an open handle would stay with the
    // old folder after the exchange.
    if ((result = CloseAll()) != CDBS_SUCCESS) {
        discard();
        OpenAllTables(0);
        return result;
    }
    // After a successful exchange the names have changed sides: the catalog's path holds the
    // merged files and the staging path holds the old ones. The discard further down therefore
    // removes the old catalog, while the one in this branch removes the merged copy.
    if (int error = catalogfiles::ExchangeFolders(staging, catalog); error != 0) {
        discard();
        result = m_core->RecordSystemError(error);
        int reopened = OpenAllTables(0);
        // A failure to open the catalog again matters more to the caller than the failed exchange,
        // so its code is returned first.
        return reopened == CDBS_SUCCESS ? result : reopened;
    }
    SyncFolder(parent);
    result = OpenAllTables(0);
    if (result != CDBS_SUCCESS) {
        CloseAll();
        if (catalogfiles::ExchangeFolders(staging, catalog) == 0) SyncFolder(parent);
        OpenAllTables(0);
        discard();
        return result;
    }
    discard();  // the catalog as it was before the merge
    SyncFolder(parent);
    // The tables were opened anew from the merged files and know nothing of the import, so each
    // gets the map saved under its own number.
    for (int kind = 0; kind < kTableCount; ++kind)
        if (CDBTableBase* table = GetTable(Table(kind))) table->GetIDMap() = idMaps[kind];
    return m_core->RenewWriterMark();
}

// The source stays open until the merge has ended, because the rows are read from it while the
// copy is being filled. A disc catalog is refused unless the caller accepts one, and that is
// checked before the source is opened.
int CDBTableManager::MergeFromCatalog(const wchar_t* folder, int options, const wchar_t* myDocuments,
                                      const wchar_t* desktop, std::map<std::wstring, int64_t>* rootMap,
                                      CDBProgress* progress, bool acceptDiscCatalog) {
    if (!folder || !*folder) return CDBS_INVALID_ARGUMENT;
    const std::string path = win::WideToUtf8(folder);
    // Not the catalog itself, nor one inside it or around it.
    if (IsSameOrInside(m_core->GetDBPathA(), path) || IsSameOrInside(path, m_core->GetDBPathA()))
        return CDBS_INVALID_ARGUMENT;
    if (!acceptDiscCatalog && IsDiscCatalog(folder)) return CDBS_DISC_CATALOG;
    CDBConnectionCore source;
    // Exclusive, so that no other program changes the source while its tables are read one after
    // another.
    int result = source.Open(folder, CDBConnectionCore::kExclusive, 0);
    if (result == CDBS_SUCCESS)
        result = MergeIntoCopy([&](CDBTableManager& copy) {
            return copy.MergeFrom(&source, options, nullptr, myDocuments, desktop, rootMap, progress);
        });
    source.Close(1);
    return result;
}

// Merges from a connection that the caller has opened and goes on owning, so it is not closed
// here. The two user folders are passed as null, unlike in a merge from a folder.
int CDBTableManager::MergeFromConnection(CDBConnectionCore* other, int options,
                                         std::map<std::wstring, int64_t>* rootMap, CDBProgress* progress) {
    if (!other || !other->GetTableManager()) return CDBS_INVALID_ARGUMENT;
    if (IsSameOrInside(m_core->GetDBPathA(), other->GetDBPathA())) return CDBS_INVALID_ARGUMENT;
    return MergeIntoCopy([&](CDBTableManager& copy) {
        return copy.MergeFrom(other, options, nullptr, nullptr, nullptr, rootMap, progress);
    });
}
