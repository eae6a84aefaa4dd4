// The working half of a catalog connection, as far as the tables need it: the engine
// context with the settings of its access mode, the catalog folder, the translation of
// engine failures into status codes, the error log, trace lines and the state that the
// table manager's notifications read. Opening and closing whole catalogs join it with
// the connection.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Catalog/records/DBStatus.h"

struct CODE4;
class CDBTableManager;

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

    CDBConnectionCore();
    ~CDBConnectionCore();
    CDBConnectionCore(const CDBConnectionCore&) = delete;
    CDBConnectionCore& operator=(const CDBConnectionCore&) = delete;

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

    // Batch locks: 1 asset tables, 2 folder table, 4 category tables, 0x100 no locks.
    // Modes 1 and 2 take none.
    int StartOptimization(int flags);
    int EndOptimization();
    int IsOptimizing() const { return m_optimizing; }
    int GetOptimizationFlags() const { return m_optimizationFlags; }

    // While nonzero the table manager raises no update notifications.
    int SetNotificationsSuppressed(int suppressed);
    int AreNotificationsSuppressed() const { return m_notificationsSuppressed; }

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
    std::wstring m_folder;
    std::unique_ptr<CDBTableManager> m_manager;
    CODE4* m_code = nullptr;
    std::string m_folderA;
    int m_accessMode = 0;
    int m_engineError = 0;
    std::wstring m_engineErrorText;
    int m_systemError = 0;
    std::wstring m_systemErrorText;
    int m_optimizing = 0;
    int m_optimizationFlags = 0;
    int64_t m_lastTraceTicks = -1;
    int m_notificationsSuppressed = 0;
    TraceSink m_traceSink;
};

// The registry key of the catalog's engine settings and its values.
inline constexpr const wchar_t* kDBLocalServerKey = L"Software\\Vyk Systems\\DBLocalServer";
inline constexpr const wchar_t* kRebuildIndexesValue = L"RebuildIndexes";
inline constexpr const wchar_t* kCBCacheSizeValue = L"CBCacheSize";
