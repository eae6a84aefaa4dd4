// The job file of a folder synchronisation: the one section "Settings" that the main program
// writes for a job and the synchronisation program reads, and the folder where job files live.
// Both sides go through these functions, so the keys and their order are written down once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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

}  // namespace foldersync
