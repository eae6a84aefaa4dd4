// The job file of a folder synchronisation: the one section "Settings" that the main program
// writes for a job and the synchronisation program reads, and the folder where job files live.
// Both sides go through these functions, so the keys and their order are written down once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Win/WinTypes.h"

namespace foldersync {

// The values of a job file, in the order its keys are written.
struct SyncJobValues {
    int32_t conflictResult = 0;  // 0 the newer version takes the name, 1 the source's, 2 the destination's
    std::wstring sourcePath, destinationPath, logFilePath;
    bool stopOnErrors = true;
    bool autoReplaceOldFiles = true;
    bool logFileDetails = true;
    bool showCompletionDiag = false;
    int32_t destDriveSignature = 0;
    std::wstring name;
};

// The per-user folder of job files ("Vyk Systems/Sync/" under the data home: a job runs as its
// user); empty without a home folder.
std::filesystem::path SyncJobFolder();
// The log a job writes when it names none: "sync.log" in the job folder.
std::filesystem::path DefaultSyncLogPath();

// Writes the section "Settings" as a whole, keys in their fixed order, into `file` (created when
// missing, replaced only when complete). A value with a line break would add keys the program
// reads, so such a job is refused (last error 87) and nothing is written. False on failure, with
// the last error set.
bool WriteSyncJobValues(const SyncJobValues& values, const std::filesystem::path& file);

// The values of a job file; none when the file cannot be read or lacks a folder.
std::optional<SyncJobValues> ReadSyncJobValues(const std::filesystem::path& file);

// One run of a job at a time: a run holds its job file's lock (an open file description lock,
// so that a second holder is refused in this process as in another) until this ends. Two runs at
// once, from the timer and by hand, would each copy what the other is copying.
class SyncJobRun {
public:
    explicit SyncJobRun(const std::filesystem::path& file);
    ~SyncJobRun();
    SyncJobRun(const SyncJobRun&) = delete;
    SyncJobRun& operator=(const SyncJobRun&) = delete;

    // 0 while this run holds the job; 33 when another run does; else why the file cannot be opened.
    DWORD Error() const { return error_; }

private:
    int fd_ = -1;
    DWORD error_ = 0;
};

}  // namespace foldersync
