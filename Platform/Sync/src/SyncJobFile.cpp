/*
 * Stores a sync job as one INI section and keeps two runs of the same job apart. Writing and
 * reading share the section name and key names, so a key changed on one side must change on the
 * other. Reading falls back to a default for each absent key, then rejects a job without both
 * paths. The run lock sits on the job file itself, so that file must exist before a run can be
 * claimed.
 */
#include "Sync/SyncJobFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <vector>

#include "Shell/Folders.h"
#include "Win/IniFile.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace fs = std::filesystem;

namespace foldersync {

namespace {

constexpr const wchar_t* kSection = L"Settings";

std::wstring Flag(bool on) { return on ? L"1" : L"0"; }

// An absent key comes back as an empty string, which is how the caller detects a missing path.
std::wstring ReadText(const wchar_t* key, const std::wstring& file) {
    std::vector<wchar_t> buffer(4096);
    const DWORD length = GetPrivateProfileStringW(kSection, key, L"", buffer.data(), DWORD(buffer.size()), file.c_str());
    return std::wstring(buffer.data(), length);
}

}  // namespace

fs::path SyncJobFolder() {
    const std::wstring data = shell::DataHome();
    if (data.empty()) return {};
    return fs::path(data) / "Vyk Systems" / "Sync";
}

// An empty folder stays empty here; appending to it would give a relative "sync.log" in the
// current directory.
fs::path DefaultSyncLogPath() {
    const fs::path folder = SyncJobFolder();
    return folder.empty() ? fs::path() : folder / "sync.log";
}

bool WriteSyncJobValues(const SyncJobValues& values, const fs::path& file) {
    const std::pair<const wchar_t*, std::wstring> keys[] = {
        {L"ConflictResult", std::to_wstring(values.conflictResult)},
        {L"srcpath", values.sourcePath},
        {L"dstpath", values.destinationPath},
        {L"LogFilePath", values.logFilePath},
        {L"StopOnErrors", Flag(values.stopOnErrors)},
        {L"AutoReplaceOldFiles", Flag(values.autoReplaceOldFiles)},
        {L"LogFileDetails", Flag(values.logFileDetails)},
        {L"ShowCompletionDiag", Flag(values.showCompletionDiag)},
        {L"DestDriveSignature", std::to_wstring(values.destDriveSignature)},
        {L"syncname", values.name},
    };
    // One write of the whole section: a refused value leaves no half-written job behind.
    std::wstring lines;
    for (const auto& [key, value] : keys) {
        lines += key;
        lines += L'=';
        lines += value;
        // Each "key=value" entry ends in its own null; the one c_str() adds after the last entry
        // closes the list.
        lines += L'\0';
    }
    return WritePrivateProfileSectionW(kSection, lines.c_str(), file.wstring().c_str()) != FALSE;
}

std::optional<SyncJobValues> ReadSyncJobValues(const fs::path& file) {
    std::error_code error;
    // Checked first because the profile calls would answer a missing file with defaults.
    if (!fs::is_regular_file(file, error)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    const std::wstring name = file.wstring();
    SyncJobValues values;
    values.conflictResult = int32_t(GetPrivateProfileIntW(kSection, L"ConflictResult", 0, name.c_str()));
    values.sourcePath = ReadText(L"srcpath", name);
    values.destinationPath = ReadText(L"dstpath", name);
    values.logFilePath = ReadText(L"LogFilePath", name);
    // Any nonzero number counts as on; the fallback applies when the key is absent.
    const auto flag = [&](const wchar_t* key, bool fallback) {
        return GetPrivateProfileIntW(kSection, key, fallback ? 1 : 0, name.c_str()) != 0;
    };
    values.stopOnErrors = flag(L"StopOnErrors", true);
    values.autoReplaceOldFiles = flag(L"AutoReplaceOldFiles", true);
    values.logFileDetails = flag(L"LogFileDetails", true);
    values.showCompletionDiag = flag(L"ShowCompletionDiag", false);
    // The profile call returns an unsigned number; the cast turns 4294967295 back into -1.
    values.destDriveSignature = int32_t(GetPrivateProfileIntW(kSection, L"DestDriveSignature", 0, name.c_str()));
    values.name = ReadText(L"syncname", name);
    if (values.sourcePath.empty() || values.destinationPath.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return std::nullopt;
    }
    return values;
}

// Opened for writing because a write lock requires it, and close-on-exec so that no executed
// program keeps the lock alive.
SyncJobRun::SyncJobRun(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CLOEXEC)) {
    if (fd_ < 0) {
        error_ = win::ErrorFromErrno(errno);
        return;
    }
    // Zero start and length cover the whole file, however long.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // The lock belongs to this open, not to the process, so a second open in the same process
    // conflicts too. The call does not wait.
    if (::fcntl(fd_, F_OFD_SETLK, &whole) == 0) return;
    // Taken before close(), which may change errno.
    error_ = errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : win::ErrorFromErrno(errno);
    ::close(fd_);
    fd_ = -1;
}

// Closing the descriptor releases the lock.
SyncJobRun::~SyncJobRun() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace foldersync
