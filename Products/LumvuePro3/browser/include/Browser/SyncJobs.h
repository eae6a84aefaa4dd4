// Folder synchronisation jobs: the settings block a job's record carries, the job file the
// synchronisation program reads, the rules that turn a typed name into a file name, and how the
// program is found and started. The records themselves are in Browser/SyncDevices.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Browser/SyncDevices.h"

inline constexpr size_t kSyncTextLength = 260;  // UTF-16 units of a text field, its zero included
inline constexpr uint32_t kSyncNameTakenText = 1521, kDefaultSyncNameText = 1504;

// The settings block of a job record, little-endian, as the record stores it.
struct SyncSettings {
    int32_t ConflictResult;  // 0 the newer version keeps the name, 1 the source's, 2 the destination's
    char16_t srcpath[kSyncTextLength];
    char16_t dstpath[kSyncTextLength];
    char16_t LogFilePath[kSyncTextLength];
    int32_t StopOnErrors;
    int32_t AutoReplaceOldFiles;
    int32_t LogFileDetails;
    int32_t ShowCompletionDiag;
    uint32_t DestDriveSignature;
};
static_assert(sizeof(SyncSettings) == kJobSettingsSize);
static_assert(offsetof(SyncSettings, srcpath) == 4 && offsetof(SyncSettings, dstpath) == 524 &&
              offsetof(SyncSettings, LogFilePath) == 1044 && offsetof(SyncSettings, StopOnErrors) == 1564 &&
              offsetof(SyncSettings, ShowCompletionDiag) == 1576 &&
              offsetof(SyncSettings, DestDriveSignature) == kDestDriveSignatureOffset);

// What the wizard starts a new job with: the source given, conflicts to the newer version, stop
// on errors, replace older files, log details.
SyncSettings DefaultSyncSettings(const std::wstring& source = {});
// The block of a record; none when it is too short to be one.
std::optional<SyncSettings> ReadSyncSettings(const std::vector<uint8_t>& block);
std::vector<uint8_t> SyncSettingsBlock(const SyncSettings& settings);
// A text field as text, and a text into one (cut to fit with its zero).
std::wstring SyncText(const char16_t (&field)[kSyncTextLength]);
void SetSyncText(char16_t (&field)[kSyncTextLength], const std::wstring& text);

// Name rules. The nine characters " / : * ? < > | \ are never part of a name: a name field
// shows what this gives for what was typed (its first 259 characters, without them).
std::wstring RemoveForbiddenNameCharacters(const std::wstring& typed);
// Empty or only white space.
bool IsBlankText(const std::wstring& text);
// The names of the catalog's records of both kinds; none when the list could not be read.
using SyncRecordNames = std::optional<std::vector<std::wstring>>;
// A new name is taken when a job file of that name is in `jobFolder` or a record has it, either
// ignoring case. Without the records only the job files count.
bool IsSyncJobNameTaken(const std::wstring& name, const SyncRecordNames& records, const std::filesystem::path& jobFolder);
// A new job's proposed name: `format` (string 1504, one "%d") with the smallest counter from 1
// that no record's name equals exactly; 1 without the records.
std::wstring DefaultSyncJobName(const std::wstring& format, const SyncRecordNames& records);

// The job file of a job: its name through the name rules plus ".ini", in the job folder (made
// when missing by GetSyncJobFilePath); empty without a data home.
std::filesystem::path BuildSyncJobFilePath(const std::wstring& name);
std::filesystem::path GetSyncJobFilePath(const std::wstring& name);
// Writes the job file from a block: section "Settings", every key in its order, `syncname` last.
// A value with a line break is refused and nothing is written. False on failure, with the last
// error set (87 for a refused value).
bool WriteSyncJobFile(const SyncSettings& settings, const std::wstring& name);

// The synchronisation program: lumvue-sync beside the running program.
bool FindSyncProgram(std::filesystem::path& program);
// The program and the two arguments of a job's timer ("jfmstp", "<file name>"); false, with both
// emptied, when the program cannot be found.
bool GetSyncTaskCommand(const std::wstring& name, std::filesystem::path& program, std::vector<std::wstring>& arguments);

// Creates or edits the job's timer for the program; false when the program is missing, the edit
// was cancelled or no user service manager answers (then `reason` says why).
bool ScheduleSyncJob(const std::wstring& name, std::wstring* reason = nullptr);

// A job renamed, or its settings changed under a new name: the new job file is written first and
// only then the old one deleted, and the job's timer follows with its new arguments, so that a
// failure leaves the job as it was. False, with nothing changed, when the new file is refused.
bool MoveSyncJob(const std::wstring& oldName, const std::wstring& newName, const SyncSettings& settings);

// The launcher the frame runs jobs through: the job file from the record, the timer through the
// scheduler, and the program started at once with "jfmstx".
class CSyncJobLauncher : public SyncJobLauncher {
public:
    bool WriteJobFile(const SyncJobRecord& job) override;
    bool ScheduleJob(const SyncJobRecord& job) override;
    bool StartJob(const SyncJobRecord& job) override;
    std::wstring ScheduleError() const override { return scheduleError_; }

private:
    std::wstring scheduleError_;
};
