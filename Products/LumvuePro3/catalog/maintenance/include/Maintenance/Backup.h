// One backup run: the recorded sets offered for an update, a new set, the size estimate and the
// write-space check, and the writing of one unit into a folder (set file, copied pictures with
// their records, catalog copy and archive). The run talks to the user only through
// CBackupProgress and CBackupQuestions and to the catalog only through its own catalog object,
// whose backup requests take the catalog's exclusive mode each. No windows here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Catalog/records/BackupRecords.h"

class CPlugInManager;
class ICatalog;

// The progress page of a run.
class CBackupProgress {
public:
    virtual ~CBackupProgress() = default;
    virtual void SetRange(int end) = 0;
    // Shows the position and lets the windows run; false once the user cancelled.
    virtual bool SetPosition(int position) = 0;
    // The step icons: 1 the files, 2 the catalog, 3 the disc.
    virtual void MarkStep(int step) = 0;
    virtual void SetThirdStepUsed(bool used) = 0;
    // The status line, a string of the language resources.
    virtual void SetStatus(unsigned stringID) = 0;
};

// The run's messages and questions: the string `stringID`, followed by `detail` on lines of its
// own when that is not empty, with MB_OK, MB_YESNO, MB_OKCANCEL or MB_RETRYCANCEL; the answer
// is IDOK, IDYES, ...
class CBackupQuestions {
public:
    virtual ~CBackupQuestions() = default;
    virtual int Ask(unsigned stringID, const std::wstring& detail, unsigned buttons) = 0;
};

// The buttons and answers, with the values of the window system's message boxes.
inline constexpr unsigned kBackupOK = 0x00, kBackupOKCancel = 0x01, kBackupRetryCancel = 0x05, kBackupYesNo = 0x04;
inline constexpr int kBackupAnswerOK = 1, kBackupAnswerCancel = 2, kBackupAnswerRetry = 4, kBackupAnswerYes = 6,
                     kBackupAnswerNo = 7;

// The strings the run shows.
enum BackupString : unsigned {
    kBackupStatusAddingUnit = 6223, kBackupStatusCopying = 6226, kBackupStatusZipping = 6231,
    kBackupAskCreateFolder = 11466, kBackupNoRecorderFlag = 11467, kBackupNoRecorder = 11468,
    kBackupNoCatalogBytes = 11472, kBackupNoZipPlugIn = 11473, kBackupArchiveNotMade = 11474,
    kBackupUnitNotAdded = 11480, kBackupCatalogNotCopied = 11482, kBackupCatalogNotZipped = 11483,
    kBackupSetFileNotWritten = 11486, kBackupFilesNotRecorded = 11487, kBackupFilesNotCopied = 11491,
    kBackupPathTooLong = 11492,
    // Our own: a backup path inside the catalog folder, a unit folder left behind, a catalog held
    // by other work.
    kBackupInsideCatalog = 11493, kBackupFolderNotRemoved = 11494, kBackupCatalogBusy = 11495,
};

// Root flags of a set (CBackupInfo::Value1).
inline constexpr int32_t kBackupSetCatalogOnly = 0x08, kBackupSetOneFolder = 0x200, kBackupSetToDiscs = 0x400;

class CBackup {
public:
    // `catalog` is the run's own catalog object (never the data manager's, whose holds would serve
    // every thread that sends through it); `catalogPath` its folder; `keyPath` the application's
    // registry key; `plugIns` has the ZIP plug-in.
    CBackup(ICatalog& catalog, std::wstring catalogPath, std::wstring keyPath, CPlugInManager* plugIns,
            CBackupQuestions& questions);
    virtual ~CBackup();
    CBackup(const CBackup&) = delete;
    CBackup& operator=(const CBackup&) = delete;

    // The newest unit of each set, newest set first.
    void LoadBackupList(std::vector<CBackupInfo>& sets);
    const std::vector<CBackupInfo>& ExistingSets() const { return m_sets; }
    // A fresh unit of a new set named `name` (the default name when empty), dated now.
    void NewSet(const std::wstring& name, int32_t rootFlags, const std::wstring& rootFolder);
    // The next unit of the chosen set: 0 ready, -1 declined, -3 a disc set without the recorder
    // flag, -4 no recorder, -5 no free folder name, -6 the folder cannot be written.
    int BeginUpdate(const CBackupInfo& chosen);

    int ComputeBackupSize();
    int GetEstimatedSizeMB();
    // 0 go on, -1 too little free space, -2 a disc unit without the recorder flag, -3 the folder
    // cannot be made or written, -4 the folder lies in the catalog folder.
    int CheckWriteSpace();
    int PrepareWorkFolder(std::wstring& folder);

    // Appends "LumvueBK_yyyy-MM-dd" (then "(1)" ... "(10000)") that no file takes to `path`.
    int MakeUniqueBackupFolder(std::wstring& path);
    // The destinations of the unit's files below the unit folder; 0 when it is too long.
    int MapFolderPaths(std::vector<CBackupAsset>& assets);
    int WriteSetFile(const std::wstring& folder);
    // Copies the catalog of the unit into `folder` while the caller's thread hears its progress;
    // the result is in CopyResult(): 513 done, 514 cancelled, else the catalog's failure.
    int GenerateBackupRecords(const std::wstring& folder, bool skipThumbnails);
    int32_t CopyResult() const { return m_copyResult; }
    int ZipCatalog(const std::wstring& folder);
    int BackupToFolder();
    // The whole write under `progress`: 1 done, 0 failed or cancelled (the unit then removed).
    int Run(CBackupProgress& progress);

    // The unit being prepared and written.
    CBackupInfo& CurrentUnit() { return *m_unit; }
    void SetUseRecorder(bool use) { m_useRecorder = use; }
    double CatalogBytes() const { return m_catalogBytes; }
    double ThumbnailBytes() const { return m_thumbnailBytes; }
    double FileBytes() const { return m_fileBytes; }
    int32_t FileCount() const { return m_fileCount; }
    // The pictures that could not be copied by the last folder run.
    const std::vector<std::wstring>& FailedCopies() const { return m_failedCopies; }

    // The free bytes for the user on the volume of a path (statvfs by default); nothing when it
    // cannot be asked.
    using FreeSpaceQuery = std::function<std::optional<double>(const std::wstring& path)>;
    void SetFreeSpaceQuery(FreeSpaceQuery query) { m_freeSpace = std::move(query); }
    // Excludes the backup folder from the catalog, when the catalog lists it and allows that.
    void SetFolderExcluder(std::function<void(const std::wstring& folder)> exclude) { m_exclude = std::move(exclude); }

private:
    bool IsInsideCatalog(const std::wstring& path) const;
    bool Report(unsigned stringID, const std::wstring& detail = {});
    bool SetPosition(int position);
    void RemoveMadeUnitFolder();
    void StoreBackupTime();

    ICatalog& m_catalog;
    std::wstring m_catalogPath;
    std::wstring m_keyPath;
    CPlugInManager* m_plugIns;
    CBackupQuestions& m_questions;
    CBackupProgress* m_progress = nullptr;
    std::unique_ptr<CBackupInfo> m_unit;
    std::vector<CBackupInfo> m_sets;
    int64_t m_masterUnitID = 0;
    bool m_update = false;
    bool m_useRecorder = true;
    double m_catalogBytes = 0, m_thumbnailBytes = 0, m_fileBytes = 0;
    int32_t m_fileCount = 0;
    std::vector<CBackupAsset> m_assets;
    std::wstring m_workFolder;
    // The unit folder this run made: the only tree a failed run deletes.
    std::wstring m_madeUnitFolder;
    std::vector<std::wstring> m_failedCopies;
    int m_position = 0, m_base = 0, m_rangeEnd = 100;
    bool m_cancelled = false;
    int32_t m_copyResult = 513;
    FreeSpaceQuery m_freeSpace;
    std::function<void(const std::wstring&)> m_exclude;
};
