// The working half of a catalog connection: the engine context with the settings of its
// access mode, the catalog folder, opening, creating, closing and deleting whole
// catalogs, the translation of engine failures into status codes, the error log, trace
// lines, batches and the service interfaces.
//
// Crash safety. A writer (access modes 0, 2, 3) holds a shared lock on the catalog's dirty
// mark ("catalog.dirty") while it is open and sets the mark; the last writer's clean close
// clears it after the flush. An opener that finds the mark set and no writer holding it
// (a writer died) checks every table's index and repairs what fails. A creation in
// progress is marked by "catalog.creating" from before the first table to after
// "ver.bin": a folder with that mark holds no catalog.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Catalog/records/DBStatus.h"

struct CODE4;
class CDBConnection;
class CDBTableManager;
class CDBFileTypeInterface;
class CDBFolderInterface;
class CDBThumbnailInterface;
class CDBFieldSetInterface;
class CDBQueryInterface;
class CDBLookupListInterface;
class CDBAssetInterface;
class CDBCategoryInterface;
class CDBMaintenanceInterface;
class CDBSyncDeviceInterface;
class CDBActivityInterface;

// Engine settings that the core applies for an access mode; kept so that they can be
// compared with what the context reports.
struct CDBEngineSettings {
    int accessMode = 0;      // file sharing: 0 deny none, 1 deny read and write
    int readOnly = 0;        // -1: left at the engine default
    int lockAttempts = 3;
    int lockEnforce = 1;
    int optimize = 0;
    int optimizeWrite = 0;
    long memStartMax = 0;
    // Milliseconds a record or append lock that another writer holds for one change is
    // waited for beyond the attempts (shared mode); a batch's table lock gets the attempts.
    int lockWaitShort = 0;
};

class CDBConnectionCore {
public:
    // Access modes of a connection.
    enum : int { kShared = 0, kReadOnly = 1, kExclusive = 2, kUpgrade = 3 };
    // Error-log severities.
    enum : int { kInformation = 1, kWarning = 2, kError = 3 };
    // Batch flags.
    enum : int { kBatchAssets = 1, kBatchFolders = 2, kBatchCategories = 4, kBatchNoLocks = 0x100 };

    using TraceSink = std::function<void(const wchar_t* source, const wchar_t* text, const wchar_t* stamp)>;

    explicit CDBConnectionCore(CDBConnection* owner = nullptr);
    ~CDBConnectionCore();
    CDBConnectionCore(const CDBConnectionCore&) = delete;
    CDBConnectionCore& operator=(const CDBConnectionCore&) = delete;

    // Opens the catalog in `folder` (null: the present one). 1019 when the folder is
    // missing or holds no finished catalog; 1021, 1022, 1023, 1015, 1061 or the table
    // manager's codes. Every failure leaves the core closed.
    int Open(const wchar_t* folder, int accessMode, int createInterfaces);
    // Creates a catalog (exclusive mode), creating the folder when needed. An existing
    // catalog answers 1037 unless `overwrite`; then, as with the remains of a catalog
    // without Config, its files are moved into "Replaced-<UTC time>/", never deleted.
    int Create(const wchar_t* folder, int keepOpen, int overwrite);
    // 1013; nothing without an engine context.
    int Close(int destroyInterfaces);
    // The service interfaces that exist so far; 1013 or 1038.
    int CreateInterfaces();
    // Deletes every table file of the catalog and "ver.bin"; exclusive mode only (1033).
    int DeleteCatalog(const wchar_t* folder);
    // Deletes a table's three files; missing files are no error. 1013 or 1014.
    int DeleteTable(const wchar_t* folder, const char* tableName);
    // Copies a table's files from another folder into the catalog folder (each through a
    // temporary name): 1017 when the data file (unless optional) or the index is missing.
    int CopyTableFiles(const wchar_t* sourceFolder, const char* tableName, int dataFileOptional);
    // Starts the engine's read and write optimisation outside upgrade mode; 1013.
    int SetOptimization();

    // The service interfaces; null while closed.
    CDBFileTypeInterface* GetFileTypeInterface() const { return m_fileTypeInterface.get(); }
    CDBFolderInterface* GetFolderInterface() const { return m_folderInterface.get(); }
    CDBThumbnailInterface* GetThumbnailInterface() const { return m_thumbnailInterface.get(); }
    CDBFieldSetInterface* GetFieldSetInterface() const { return m_fieldSetInterface.get(); }
    CDBQueryInterface* GetQueryInterface() const { return m_queryInterface.get(); }
    CDBLookupListInterface* GetLookupListInterface() const { return m_lookupListInterface.get(); }
    CDBAssetInterface* GetAssetInterface() const { return m_assetInterface.get(); }
    CDBCategoryInterface* GetCategoryInterface() const { return m_categoryInterface.get(); }
    CDBMaintenanceInterface* GetMaintenanceInterface() const { return m_maintenanceInterface.get(); }
    CDBSyncDeviceInterface* GetSyncDeviceInterface() const { return m_syncDeviceInterface.get(); }
    CDBActivityInterface* GetActivityInterface() const { return m_activityInterface.get(); }

    // Creates an engine context for the access mode with its settings and error hook,
    // and the table manager; 1036 when the engine cannot be initialised.
    int CreateContext(int accessMode);
    // Closes every table and frees the context (nothing when there is none).
    void CloseContext();

    // Keeps `folder` (null: keep the present one) with a trailing separator. 1019 when it
    // does not exist and may not be created, 1021 when it is a file, 1014 when creating fails.
    int SetPath(const wchar_t* folder, int createIfMissing);
    // Applies the engine settings of the access mode to the context; 1013.
    int SetCode4Parms(int accessMode);
    static CDBEngineSettings SettingsFor(int accessMode, uint32_t cacheSize);

    bool IsConnected() const { return m_code != nullptr; }
    int GetAccessMode() const { return m_accessMode; }
    const std::wstring& GetDBPath() const { return m_folder; }
    const std::string& GetDBPathA() const { return m_folderA; }
    CODE4* GetCodeBase() const { return m_code; }
    CDBTableManager* GetTableManager() const { return m_manager.get(); }

    // Engine result -> 1013 (0) or 1015 (anything else), keeping the context's error
    // number and text; 0 clears what was kept.
    int TranslateEngineError(int engineResult);
    // A catalog-side failure reported like an engine error: kept, logged, 1015.
    int RecordEngineFailure(int number, const std::wstring& text);
    // Keeps errno (or `error`) and its text, logs them; 1014.
    int RecordSystemError(int error = 0);
    int GetLastEngineError() const { return m_engineError; }
    const std::wstring& GetLastEngineErrorText() const { return m_engineErrorText; }
    int GetLastSystemError() const { return m_systemError; }
    const std::wstring& GetLastSystemErrorText() const { return m_systemErrorText; }
    // The text of the last refusal that names its cause (a closed table); logged by its maker.
    void SetLastStatusText(std::wstring text) { m_statusText = std::move(text); }
    const std::wstring& GetLastStatusText() const { return m_statusText; }

    // Batch locks: 1 asset tables, 2 folder table, 4 category tables, 0x100 no locks.
    // Modes 1 and 2 take none.
    int StartOptimization(int flags);
    int EndOptimization();
    int IsOptimizing() const { return m_optimizing; }
    int GetOptimizationFlags() const { return m_optimizationFlags; }

    // While nonzero the table manager raises no update notifications.
    int SetNotificationsSuppressed(int suppressed);
    int AreNotificationsSuppressed() const { return m_notificationsSuppressed; }

    // The number of engine contexts open in this process.
    static int GetOpenContextCount();
    // Engine contexts kept open after their connection closed (Close), in this process.
    static int GetKeptContextCount();
    // What says whether files of the catalog folder were made, removed or renamed: its
    // device, inode and time of last change.
    struct FolderStamp {
        uint64_t device = 0, inode = 0;
        int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const FolderStamp&) const = default;
    };
    // A folder's table files (name, inode), in name order.
    using TableFiles = std::vector<std::pair<std::string, uint64_t>>;
    // The marks in a catalog folder.
    static constexpr const char* kDirtyMark = "catalog.dirty";
    // After the catalog folder was exchanged under this connection (a restore, a merge):
    // the writer mark is taken in the folder now at the catalog path.
    int RenewWriterMark();
    static constexpr const char* kCreatingMark = "catalog.creating";

    void SetTraceSink(TraceSink sink) { m_traceSink = std::move(sink); }
    void Trace(const wchar_t* source, const wchar_t* text);

    // Appends one entry to the error log (process-wide, serialised).
    static void WriteErrorLog(int errorType, int severity, const wchar_t* description);
    static std::filesystem::path GetErrorLogPath();
    // Receives every error the engine raises: logs it and, unless it is -200, sets the
    // "RebuildIndexes" marker.
    static void EngineErrorHook(CODE4* code, int error, long error2, const char* desc1, const char* desc2,
                                const char* desc3);
    static int ReportResult(const char* /*name*/, int code) { return code; }

private:
    int CreateContextLocked(int accessMode);
    void CloseLocked();
    int OpenLocked(const wchar_t* folder, int accessMode, int createInterfaces);
    int CreateLocked(const wchar_t* folder, int overwrite);
    // Takes the writer's share of the dirty mark, runs the post-crash check when the mark
    // was left set by a writer that is gone, and sets the mark.
    int EnterWriter();
    // Clears the dirty mark when this is the last writer, and lets go of it.
    void LeaveWriter();
    // Moves every catalog file of the folder into "Replaced-<UTC time>/".
    int MoveCatalogAside();
    // The catalog's own files in its folder (tables, indexes, memos, "ver.bin", the dirty mark).
    int CatalogFiles(std::vector<std::filesystem::path>& files);
    int RemoveUnfinishedCatalog();
    // The engine context closed: the tables, then the engine's files.
    void CloseEngine();
    // Keeps this connection's engine context for the next connection of the catalog, or
    // takes one kept before; see the definitions.
    bool KeepContext();
    bool TakeKeptContext(int accessMode);
    void CloseKeptContexts(const std::string& folder);

    CDBConnection* m_owner;
    std::wstring m_folder;
    std::unique_ptr<CDBTableManager> m_manager;
    CODE4* m_code = nullptr;
    std::string m_folderA;
    int m_accessMode = 0;
    int m_engineError = 0;
    std::wstring m_engineErrorText;
    int m_systemError = 0;
    std::wstring m_systemErrorText;
    std::wstring m_statusText;
    int m_optimizing = 0;
    int m_optimizationFlags = 0;
    int64_t m_lastTraceTicks = -1;
    int m_notificationsSuppressed = 0;
    TraceSink m_traceSink;
    int m_dirtyFd = -1;  // the writer's share of the dirty mark
    bool m_counted = false;  // this core raised the open-context count
    bool m_live = false;     // an open connection of m_folderA, counted per folder
    // The folder as it was before the tables were opened (m_stamped), and whether that was long
    // enough ago to tell a later change by its time alone (m_settled); when it was not, its
    // table files then, which tell it instead.
    FolderStamp m_stamp;
    bool m_stamped = false, m_settled = false;
    TableFiles m_listing;
    // The service interfaces, made by CreateInterfaces and destroyed before the tables.
    std::unique_ptr<CDBFileTypeInterface> m_fileTypeInterface;
    std::unique_ptr<CDBFolderInterface> m_folderInterface;
    std::unique_ptr<CDBThumbnailInterface> m_thumbnailInterface;
    std::unique_ptr<CDBSyncDeviceInterface> m_syncDeviceInterface;
    std::unique_ptr<CDBAssetInterface> m_assetInterface;
    std::unique_ptr<CDBFieldSetInterface> m_fieldSetInterface;
    std::unique_ptr<CDBQueryInterface> m_queryInterface;
    std::unique_ptr<CDBLookupListInterface> m_lookupListInterface;
    std::unique_ptr<CDBCategoryInterface> m_categoryInterface;
    std::unique_ptr<CDBMaintenanceInterface> m_maintenanceInterface;
    std::unique_ptr<CDBActivityInterface> m_activityInterface;
    void DestroyInterfaces();
};

// The registry key of the catalog's engine settings and its values.
inline constexpr const wchar_t* kDBLocalServerKey = L"Software\\Vyk Systems\\DBLocalServer";
inline constexpr const wchar_t* kRebuildIndexesValue = L"RebuildIndexes";
inline constexpr const wchar_t* kCBCacheSizeValue = L"CBCacheSize";
