#include "Catalog/connection/DBConnectionCore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Catalog/connection/DBTableManager.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/PathStrings.h"
#include "Foundation/RegistryKey.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "XBase/XBase.h"

namespace {

// Opening, creating and closing of every connection's engine context.
std::mutex& CoreLock() {
    static std::mutex lock;
    return lock;
}

std::mutex& ErrorLogLock() {
    static std::mutex lock;
    return lock;
}

std::wstring Widen(const char* text) { return text ? win::Utf8ToWide(text) : std::wstring(); }

std::wstring FormatSystemTime() {
    SYSTEMTIME st{};
    GetSystemTime(&st);
    wchar_t text[40];
    swprintf(text, 40, L"%04d-%02d-%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond, st.wMilliseconds);
    return text;
}

DWORD ReadSetting(const wchar_t* name) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kDBLocalServerKey) != ERROR_SUCCESS) return 0;
    return key.GetDWORD(name, 0);
}

void WriteSetting(const wchar_t* name, DWORD value) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kDBLocalServerKey) == ERROR_SUCCESS) key.SetDWORD(name, value);
}

}  // namespace

CDBConnectionCore::CDBConnectionCore() = default;

CDBConnectionCore::~CDBConnectionCore() { CloseContext(); }

int CDBConnectionCore::CreateContext(int accessMode) {
    std::lock_guard guard(CoreLock());
    if (m_code) return CDBS_SUCCESS;
    m_code = code4init();
    if (!m_code) return CDBS_NO_ENGINE;
    code4errorHookSet(m_code, &CDBConnectionCore::EngineErrorHook);
    SetCode4Parms(accessMode);
    m_manager = std::make_unique<CDBTableManager>(this);
    return CDBS_SUCCESS;
}

void CDBConnectionCore::CloseContext() {
    std::lock_guard guard(CoreLock());
    if (!m_code) return;
    m_manager.reset();
    code4optSuspend(m_code);
    code4close(m_code);
    code4initUndo(m_code);
    m_code = nullptr;
    m_optimizing = 0;
    m_optimizationFlags = 0;
}

int CDBConnectionCore::SetPath(const wchar_t* folder, int createIfMissing) {
    if (!folder) return CDBS_SUCCESS;
    m_folder = folder;
    if (m_folder.empty() || (m_folder.back() != L'/' && m_folder.back() != L'\\')) m_folder += L'/';
    std::unique_ptr<char[]> shortPath(GetShortPathAnsi(m_folder.c_str()));
    m_folderA = shortPath ? shortPath.get() : win::WideToUtf8(m_folder);

    std::error_code ec;
    auto status = std::filesystem::status(std::filesystem::path(m_folderA).parent_path(), ec);
    if (std::filesystem::is_directory(status)) return CDBS_SUCCESS;
    if (std::filesystem::exists(status)) return CDBS_NOT_A_FOLDER;
    if (!createIfMissing) return CDBS_PATH_NOT_FOUND;
    return CreateFolderPath(m_folder.c_str()) ? CDBS_SUCCESS : RecordSystemError();
}

CDBEngineSettings CDBConnectionCore::SettingsFor(int accessMode, uint32_t cacheSize) {
    CDBEngineSettings s;
    switch (accessMode) {
    case kShared:
        s = {OPEN4DENY_NONE, 0, 3, 1, 0, 0, 983040};
        break;
    case kReadOnly:
        s = {OPEN4DENY_NONE, 1, 3, 1, 1, 0, 4194304};
        break;
    default:
        s = {OPEN4DENY_RW, -1, 1, 0, -1, -1, 15728640};
        break;
    }
    if (cacheSize) s.memStartMax = long(cacheSize);
    return s;
}

int CDBConnectionCore::SetCode4Parms(int accessMode) {
    m_accessMode = accessMode;
    if (!m_code) return CDBS_SUCCESS;
    code4codePage(m_code, 127);
    code4dateFormatSet(m_code, "YYYY/MM/DD");
    code4compatibility(m_code, 30);
    code4errDefaultUnique(m_code, r4unique);
    code4openError(m_code, 0);
    code4autoOpen(m_code, 1);
    code4unlockAuto(m_code, 2);
    if (accessMode < kShared || accessMode > kUpgrade) return CDBS_SUCCESS;
    CDBEngineSettings s = SettingsFor(accessMode, ReadSetting(kCBCacheSizeValue));
    code4accessMode(m_code, s.accessMode);
    if (s.readOnly >= 0) code4readOnly(m_code, s.readOnly);
    code4lockAttempts(m_code, s.lockAttempts);
    code4lockEnforce(m_code, s.lockEnforce);
    code4optimize(m_code, s.optimize);
    code4optimizeWrite(m_code, s.optimizeWrite);
    code4memStartMax(m_code, s.memStartMax);
    return CDBS_SUCCESS;
}

int CDBConnectionCore::TranslateEngineError(int engineResult) {
    if (engineResult == 0) {
        if (m_code) error4set(m_code, 0);
        m_engineError = 0;
        m_engineErrorText.clear();
        return CDBS_SUCCESS;
    }
    int number = m_code ? error4code(m_code) : 0;
    if (number == 0) number = engineResult;
    m_engineError = number;
    m_engineErrorText = m_code ? Widen(error4text(m_code, number)) : std::wstring();
    if (m_code) error4set(m_code, 0);
    return CDBS_ENGINE_ERROR;
}

int CDBConnectionCore::RecordEngineFailure(int number, const std::wstring& text) {
    m_engineError = number;
    m_engineErrorText = text;
    WriteErrorLog(CDBS_ENGINE_ERROR, kError, text.c_str());
    return CDBS_ENGINE_ERROR;
}

int CDBConnectionCore::RecordSystemError(int error) {
    if (error == 0) error = errno;
    m_systemError = error;
    m_systemErrorText = Widen(std::strerror(error));
    WriteErrorLog(CDBS_SYSTEM_ERROR, kError, m_systemErrorText.c_str());
    return CDBS_SYSTEM_ERROR;
}

int CDBConnectionCore::StartOptimization(int flags) {
    if (m_accessMode == kReadOnly || m_accessMode == kExclusive) return CDBS_SUCCESS;
    if (m_optimizing) return CDBS_BATCH_ACTIVE;
    if ((flags & 7) == 0) return CDBS_INVALID_ARGUMENT;
    if (!m_manager) return CDBS_NO_ENGINE;
    m_optimizationFlags = flags;
    int result = m_manager->BeginBatch(flags);
    if (result == CDBS_SUCCESS) {
        int locked = code4lock(m_code);
        if (locked != 0) result = TranslateEngineError(locked);
    }
    if (result == CDBS_SUCCESS) {
        m_optimizing = 1;
        return result;
    }
    code4lockClear(m_code);
    m_manager->EndBatch(flags);
    m_optimizationFlags = 0;
    return result;
}

int CDBConnectionCore::EndOptimization() {
    if (m_accessMode == kReadOnly || m_accessMode == kExclusive || !m_optimizing) return CDBS_SUCCESS;
    if (!(m_optimizationFlags & kBatchNoLocks)) code4unlock(m_code);
    // The batch notification is collected only while the batch counts as active.
    m_manager->EndBatch(m_optimizationFlags);
    m_optimizationFlags = 0;
    m_optimizing = 0;
    return CDBS_SUCCESS;
}

int CDBConnectionCore::SetNotificationsSuppressed(int suppressed) {
    int old = m_notificationsSuppressed;
    m_notificationsSuppressed = suppressed;
    return old;
}

void CDBConnectionCore::Trace(const wchar_t* source, const wchar_t* text) {
    if (!m_traceSink) return;
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    wchar_t stamp[80];
    if (m_lastTraceTicks < 0)
        swprintf(stamp, 80, L"%" PRId64, now);
    else
        swprintf(stamp, 80, L"%" PRId64 L" (+%6.6f sec.)", m_lastTraceTicks, double(now - m_lastTraceTicks) / 1e9);
    m_lastTraceTicks = now;
    m_traceSink(source ? source : L"", text ? text : L"", stamp);
}

std::filesystem::path CDBConnectionCore::GetErrorLogPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        base = std::filesystem::path(home) / ".local" / "state";
    }
    return base / "lumvue" / "DBErrors.log";
}

void CDBConnectionCore::WriteErrorLog(int errorType, int severity, const wchar_t* description) {
    std::wstring type = errorType == CDBS_ENGINE_ERROR ? L"Codebase" : std::to_wstring(errorType);
    std::wstring level = severity == kInformation ? L"Information"
                         : severity == kWarning   ? L"Warning"
                         : severity == kError     ? L"Error"
                                                  : std::to_wstring(severity);
    // The description is text, never a format: a "%" in it stays as it is.
    std::wstring entry = FormatSystemTime() + L"; Error Type: " + type + L"; Error Severity: " + level +
                         L"\n\tDescription: " + (description ? description : L"") + L"\n\n";
    std::string bytes = win::WideToUtf8(entry);

    std::lock_guard guard(ErrorLogLock());
    std::filesystem::path path = GetErrorLogPath();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    WriteAllBytes(fd, bytes.data(), bytes.size());  // one append: entries never interleave
    ::close(fd);
}

void CDBConnectionCore::EngineErrorHook(CODE4* code, int error, long error2, const char* desc1, const char* desc2,
                                        const char* desc3) {
    std::string text = "Codebase Error=" + std::to_string(error) + " (" + std::to_string(error2) +
                       "), file=" + (desc1 ? desc1 : "") + ", desc=" + (code ? error4text(code, error) : "") + "\n";
    if (desc2 && *desc2) text += std::string("\t\tdesc2 = ") + desc2 + "\n";
    if (desc3 && *desc3) text += std::string("\t\tdesc3 = ") + desc3;
    WriteErrorLog(CDBS_ENGINE_ERROR, kError, win::Utf8ToWide(text).c_str());
    if (error != e4data) WriteSetting(kRebuildIndexesValue, 1);
}
