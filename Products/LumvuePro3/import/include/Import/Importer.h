// One import run on the import worker: the marked files of the session's file list, each copied
// to its destination (subfolders by name, date or source folder, renamed by the template, the
// JPEG of a RAW+JPEG pair in its own subfolder, never over a file), backed up, its original
// removed when asked and the copy reads back equal, given its entered metadata and categories,
// catalogued, turned upright, dated in the catalog and recorded in the session.
//
// Threads: Run runs on the worker, and so do its progress reports and the session's notices.
// Pause and Resume come from the user-interface thread: Pause takes the gate, and the worker
// waits on it before its next file holding no lock. A cancel may come at any time; the worker
// reads it at its checks (and while it waits on the gate).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/ThreadLib.h"

class CImportFileListModel;
class CImportSession;
struct FileOperationProgress;

// Texts of the run's error list.
inline constexpr unsigned kImportNothingText = 219, kImportDeleteFailedText = 658, kImportDestinationText = 21441,
                          kImportFileFailedText = 21443, kImportBackupText = 21446;

// The text of an error-list message, its "%s" the path.
std::wstring ImportErrorText(unsigned id, const std::wstring& path = {});

// One file of a run, in the file list's order.
struct CImportFile {
    std::wstring sourcePath;
    // The session's companion subfolder when this file is the pair's member that goes there.
    std::wstring companionSubfolder;
    int isRaw = 0;
    int index = 0;
};

class CImporter {
public:
    // Path limits of a destination, in characters, as the stored presets and peers count them.
    static constexpr size_t kMaxFilePath = 260, kMaxFolderPath = 248;
    static constexpr int kThumbnailStopWait = 5000;
    // Where a test may step in (Run calls the hook with the file's destination path).
    enum class Step { kNameChosen, kCopied, kCatalogued };
    using StepHook = std::function<void(Step, int index, const std::wstring& path)>;

    explicit CImporter(CImportSession* session);
    virtual ~CImporter();
    CImporter(const CImporter&) = delete;
    CImporter& operator=(const CImporter&) = delete;

    void Run();
    void Pause();
    void Resume();

    // The folder of a file, made when missing; empty on failure (the session is then cancelled
    // and the failure recorded).
    std::wstring BuildDestinationFolder(int index, bool backup);
    bool BuildDestinationPath(int index, std::wstring& path, int* duplicate, bool backup, bool originalNameFirst);
    // A free name for `path`: itself, else "%1 (%2)%3" of string 695 from 2 on; false once a
    // candidate reaches kMaxFilePath characters or NAME_MAX bytes.
    bool ResolveNameClash(int index, std::wstring& path, int* duplicate);
    // Appends one part (which may hold "/" between parts of its own); false when the path would
    // reach its limit, or when a part is "." or ".." or longer than NAME_MAX bytes.
    static bool AppendPathPart(std::wstring& buffer, const std::wstring& part, bool isFile);
    bool CopyToBackup(int index, DirEntryRefCountPtr item);
    // Turns the file by its orientation and the decoder's "ExifRotate" setting (given, or read).
    void AutoRotate(DirEntryRefCountPtr item);
    void AutoRotate(DirEntryRefCountPtr item, int exifRotateSetting);
    void SumCheckedSizes(uint64_t* total);
    void ExcludeBackupFolder(const wchar_t* folder);
    static int32_t OnCopyProgress(FileOperationProgress* record);

    // Whether the copy holds the source's bytes, read back in 1 MiB blocks with a cancel test
    // before each (a cancel answers false).
    static bool ReadsBackEqual(const std::wstring& source, const std::wstring& copy, CImportSession& session);

    // The angle the importer turns a file of this stored orientation by; -1 for none.
    static int RotationAngle(const std::wstring& orientation, int exifRotateSetting);

    // The first free name for `wanted` (the name before any number), into `path`.
    bool NextFreeName(int index, const std::wstring& wanted, std::wstring& path);

    void SetStepHook(StepHook hook) { m_hook = std::move(hook); }
    const std::vector<CImportFile>& GetFiles() const { return m_files; }

private:
    void ImportFile(size_t position, uint64_t& done, uint64_t total, bool backup);
    std::wstring SubfolderName(int index);
    bool PlaceInCompanionFolder(std::wstring& folder, bool backup);
    bool CopyToDestination(int index, std::wstring& dest);
    bool RenameCameraCopy(int index, std::wstring& dest);
    void DeleteOriginal(int index, const DirEntryRefCountPtr& source, const std::wstring& copy, uint64_t size);
    void Catalogue(const DirEntryRefCountPtr& item);
    void SetCatalogDate(const DirEntryRefCountPtr& item);
    bool InCompanionFolder(int index);
    void AddError(unsigned text, const std::wstring& path = {});
    bool Cancelled();

    CImportSession* m_session;
    CImportFileListModel* m_list = nullptr;
    // The exact source path without its extension, to the base name its copy took.
    std::unordered_map<std::wstring, std::wstring> m_newNames;
    std::vector<CImportFile> m_files;
    ThreadLib::Semaphore m_gate;
    std::atomic<bool> m_paused{false};
    int m_current = 0;
    int m_reusedNames = 0;
    bool m_camera = false;
    StepHook m_hook;
    // The last destination built, before a free number was looked for.
    std::wstring m_wanted;
};
