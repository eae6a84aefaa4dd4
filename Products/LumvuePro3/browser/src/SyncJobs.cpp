/*
 * Keeps sync jobs as settings blocks, job files and scheduled tasks, and connects the three. A
 * block is the raw memory of SyncSettings; it is read back, turned into values and written as an
 * ".ini" file named after the job. The sync program gets only that file's name, so the file, the
 * task's arguments and the job name must change together, which is what MoveSyncJob does.
 * CSyncJobLauncher offers these steps to code that holds job records.
 */
#include "Browser/SyncJobs.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <system_error>

#include "Shell/Folders.h"
#include "Shell/StartProgram.h"
#include "Sync/SyncJobFile.h"
#include "TaskScheduler/SyncTask.h"
#include "Win/CaseFold.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace fs = std::filesystem;

namespace {

constexpr std::wstring_view kForbiddenNameCharacters = L"\"/:*?<>|\\";
constexpr size_t kMaxNameLength = kSyncTextLength - 1;

// The name comes from the caller, as the block has no part in it here. The signature is passed on
// as signed, like the text in the device record.
foldersync::SyncJobValues ValuesOf(const SyncSettings& settings, const std::wstring& name) {
    foldersync::SyncJobValues values;
    values.conflictResult = settings.ConflictResult;
    values.sourcePath = SyncText(settings.srcpath);
    values.destinationPath = SyncText(settings.dstpath);
    values.logFilePath = SyncText(settings.LogFilePath);
    values.stopOnErrors = settings.StopOnErrors != 0;
    values.autoReplaceOldFiles = settings.AutoReplaceOldFiles != 0;
    values.logFileDetails = settings.LogFileDetails != 0;
    values.showCompletionDiag = settings.ShowCompletionDiag != 0;
    values.destDriveSignature = int32_t(settings.DestDriveSignature);
    values.name = name;
    return values;
}

}  // namespace

SyncSettings DefaultSyncSettings(const std::wstring& source) {
    SyncSettings settings{};
    settings.ConflictResult = 0;
    SetSyncText(settings.srcpath, source);
    settings.StopOnErrors = 1;
    settings.AutoReplaceOldFiles = 1;
    settings.LogFileDetails = 1;
    settings.ShowCompletionDiag = 0;
    return settings;
}

// A longer block is accepted and its surplus ignored. The bytes are copied, not cast, as the
// vector's data need not be laid out for the struct. Because the block is the struct's own memory,
// changing a field's order or size would misread blocks already stored.
std::optional<SyncSettings> ReadSyncSettings(const std::vector<uint8_t>& block) {
    if (block.size() < sizeof(SyncSettings)) return std::nullopt;
    SyncSettings settings;
    std::memcpy(&settings, block.data(), sizeof settings);
    // A field without its zero ends at the field's end.
    for (char16_t* text : {settings.srcpath, settings.dstpath, settings.LogFilePath}) text[kSyncTextLength - 1] = 0;
    return settings;
}

std::vector<uint8_t> SyncSettingsBlock(const SyncSettings& settings) {
    std::vector<uint8_t> block(sizeof settings);
    std::memcpy(block.data(), &settings, sizeof settings);
    return block;
}

// The length is found by scanning for the zero, so the field must contain one; ReadSyncSettings
// and SetSyncText both see to that.
std::wstring SyncText(const char16_t (&field)[kSyncTextLength]) {
    return win::Utf16ToWide(std::u16string_view(field, std::char_traits<char16_t>::length(field)));
}

void SetSyncText(char16_t (&field)[kSyncTextLength], const std::wstring& text) {
    const std::u16string units = win::WideToUtf16Cut(text, kSyncTextLength - 1);
    // Clearing the whole field ends the text with a zero, as at most one unit less than the field
    // is copied, and leaves no rest of a longer earlier text in the stored block.
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy(units.begin(), units.end(), field);
}

std::wstring RemoveForbiddenNameCharacters(const std::wstring& typed) {
    // Cut before the characters are removed, so a long name can end up shorter than the limit.
    std::wstring name = typed.substr(0, kMaxNameLength);
    std::erase_if(name, [](wchar_t c) { return kForbiddenNameCharacters.find(c) != std::wstring_view::npos; });
    return name;
}

// An empty text counts as blank too.
bool IsBlankText(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(wint_t(c)) != 0; });
}

// Records alone are not enough: "a:b" and "ab" are different names but share the file "ab.ini", so
// the folder is searched as well. Both comparisons ignore case. Without records only the folder
// decides, and a folder that can't be read gives no match.
bool IsSyncJobNameTaken(const std::wstring& name, const SyncRecordNames& records, const fs::path& jobFolder) {
    if (records && std::any_of(records->begin(), records->end(), [&](const std::wstring& r) { return win::EqualsNoCase(r, name); }))
        return true;
    const std::wstring fileName = BuildSyncJobFilePath(name).filename().wstring();
    std::error_code error;
    for (fs::directory_iterator it(jobFolder, error), end; !error && it != end; it.increment(error))
        if (win::EqualsNoCase(it->path().filename().wstring(), fileName)) return true;
    return false;
}

// Counts up from 1 until the name is not among the records: "Job %d" with "Job 1" present gives
// "Job 2". Case matters in this comparison, and job files are not looked at. Without records the
// first name is returned.
std::wstring DefaultSyncJobName(const std::wstring& format, const SyncRecordNames& records) {
    const size_t slot = format.find(L"%d");
    const auto nameOf = [&](int counter) {
        if (slot == std::wstring::npos) return format;
        return format.substr(0, slot) + std::to_wstring(counter) + format.substr(slot + 2);
    };
    if (!records) return nameOf(1);
    for (int counter = 1;; ++counter) {
        const std::wstring name = nameOf(counter);
        if (std::find(records->begin(), records->end(), name) == records->end()) return name;
    }
}

// Only works out the path and creates nothing; it is empty when there is no job folder.
// GetSyncJobFilePath is the variant that also makes the folder.
fs::path BuildSyncJobFilePath(const std::wstring& name) {
    const fs::path folder = foldersync::SyncJobFolder();
    if (folder.empty()) return {};
    return folder / (RemoveForbiddenNameCharacters(name) + L".ini");
}

fs::path GetSyncJobFilePath(const std::wstring& name) {
    const fs::path path = BuildSyncJobFilePath(name);
    if (path.empty()) return {};
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    return path;
}

bool WriteSyncJobFile(const SyncSettings& settings, const std::wstring& name) {
    const fs::path path = GetSyncJobFilePath(name);
    if (path.empty() || IsBlankText(RemoveForbiddenNameCharacters(name))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return foldersync::WriteSyncJobValues(ValuesOf(settings, name), path);
}

bool FindSyncProgram(fs::path& program) {
    const std::wstring self = shell::ProgramPath();
    if (self.empty()) return false;
    const fs::path candidate = fs::path(self).parent_path() / "lumvue-sync";
    std::error_code error;
    // Both tests are needed, since a directory can pass the execute check as well. program is
    // assigned only after they succeed.
    if (!fs::is_regular_file(candidate, error) || ::access(candidate.c_str(), X_OK) != 0) return false;
    program = candidate;
    return true;
}

bool GetSyncTaskCommand(const std::wstring& name, fs::path& program, std::vector<std::wstring>& arguments) {
    program.clear();
    arguments.clear();
    if (!FindSyncProgram(program)) return false;
    // Passes the bare file name without its folder, taken from the same function that names the
    // file on disk, so the two agree.
    arguments = {L"jfmstp", BuildSyncJobFilePath(name).filename().wstring()};
    return true;
}

// When the program is missing, reason is not written to, so a caller that shows it should clear it
// first, as ScheduleJob does. Any result other than S_OK counts as failure.
bool ScheduleSyncJob(const std::wstring& name, std::wstring* reason) {
    fs::path program;
    std::vector<std::wstring> arguments;
    // Without the program there is nothing a timer could start.
    if (!GetSyncTaskCommand(name, program, arguments)) return false;
    return synctask::EditSyncTask(name, program, arguments, reason) == S_OK;
}

bool MoveSyncJob(const std::wstring& oldName, const std::wstring& newName, const SyncSettings& settings) {
    // The new file comes first: if it can't be written, the old file and the task are still as
    // they were.
    if (!WriteSyncJobFile(settings, newName)) return false;
    const fs::path oldFile = BuildSyncJobFilePath(oldName), newFile = BuildSyncJobFilePath(newName);
    std::error_code error;
    // Two names that differ only in forbidden characters share one file; removing it then would
    // delete what was just written.
    if (oldFile != newFile) fs::remove(oldFile, error);
    // Renaming leaves the old file name in the task's arguments, so they are set again for the new
    // name. The result is true even if the task steps fail or there is no task, because the job
    // itself has moved by then.
    if (synctask::RenameSyncTask(oldName, newName) == S_OK) {
        fs::path program;
        std::vector<std::wstring> arguments;
        synctask::TaskObj task(newName, synctask::TaskObj::Open);
        if (task.Exists() && GetSyncTaskCommand(newName, program, arguments)) {
            task.SetApplicationName(program);
            task.SetParameters(arguments);
            task.Save();
        }
    }
    return true;
}

// A settings block that is too short fails here, before any file is touched.
bool CSyncJobLauncher::WriteJobFile(const SyncJobRecord& job) {
    const std::optional<SyncSettings> settings = ReadSyncSettings(job.settings);
    return settings && WriteSyncJobFile(*settings, job.name);
}

bool CSyncJobLauncher::ScheduleJob(const SyncJobRecord& job) {
    scheduleError_.clear();
    return ScheduleSyncJob(job.name, &scheduleError_);
}

// Expects the job file to exist already; RunSyncJob writes it just before. The program runs
// detached in its own folder, and true only says that it was started, not that the job succeeded.
bool CSyncJobLauncher::StartJob(const SyncJobRecord& job) {
    fs::path program;
    if (!FindSyncProgram(program)) return false;
    const fs::path file = BuildSyncJobFilePath(job.name);
    if (file.empty()) return false;
    return shell::StartDetachedProgram(program, {L"jfmstx", file.filename().wstring()}, program.parent_path()) == 0;
}
