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
#include "Maintenance/BackupWizardFlow.h"
#include "Maintenance/BurnerWrapper.h"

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

// The dialogs of the disc road (the window library's, or a test's).
class CBackupDiscDialogs {
public:
    virtual ~CBackupDiscDialogs() = default;
    // What to do with a disc that is not blank (`message` 11438, 11439 or 11440): 0 another disc,
    // 1 a quick erase, 2 a full erase, 3 keep it (only with `keepAllowed`); -1 for Cancel.
    virtual int ChooseDiscOption(unsigned message, bool keepAllowed, bool holdsBackup) = 0;
    // Erases the disc on a thread of its own while a bar runs; true when it succeeded.
    virtual bool EraseDisc(CBurnerWrapper& recorder, bool quick) = 0;
    // What to write on the finished disc.
    virtual void RemindDiscLabel(const std::wstring& label) = 0;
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
    // The disc road's.
    kBackupStatusRecording = 6229, kBackupInsertDisc = 11411, kBackupNotRewritable = 11412,
    kBackupDiscLacksSpace = 11413, kBackupDiscNoFreeSectors = 11404, kBackupStatusWriting = 11420,
    kBackupStatusVerifying = 11421, kBackupEraseOrAnother = 11438, kBackupDiscHoldsSession = 11439,
    kBackupDiscHoldsOther = 11440, kBackupDiscOfThisSet = 11441, kBackupEraseFailed = 11442,
    kBackupDiscUnusable = 11443, kBackupNoSpeeds = 11469, kBackupRecorderNotOpened = 11470,
    kBackupInsertNextDisc = 11471, kBackupNoWorkFolder = 11475, kBackupDiscUnreadable = 11477,
    kBackupSessionNotImported = 11478, kBackupNoDiscFolder = 11479, kBackupFileTooLargeForCD = 11481,
    kBackupArchiveDoesNotFit = 11484, kBackupFileNotAdded = 11485, kBackupDiscNotWritten = 11488,
    kBackupThumbnailsLeftOut = 11489, kBackupArchiveMissing = 11490, kBackupStatusAddingFiles = 11500,
    kBackupStatusPreparing = 11501, kBackupDVDNotBlank = 11506,
    // Our own: a backup path inside the catalog folder, a unit folder left behind, a catalog held
    // by other work.
    kBackupNoSpace = 11495, kBackupInsideCatalog = 11493, kBackupFolderNotRemoved = 11494, kBackupCatalogBusy = 11502,
    kBackupFolderNotWritable = 11503,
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

    // One wizard run: makes the recorder wrapper when `useRecorder` is set, loads the recorded
    // sets and hands itself to the wizard the window library registered (none: nothing shown).
    // Returns at once without a catalog path. The wizard's answer: 1 when it finished.
    int RunWizard(bool useRecorder);
    using WizardFactory = std::function<int(CBackup& backup)>;
    static void SetWizardFactory(WizardFactory factory);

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

    // The disc road. The recorder is made by the wizard (RunWizard) or a test, with the dialogs
    // it needs; a recorder chosen from its list gives the unit its drive.
    void SetRecorder(std::unique_ptr<CBurnerWrapper> recorder, CBackupDiscDialogs* dialogs);
    CBurnerWrapper* Recorder() { return m_recorder.get(); }
    void SelectRecorder(const CRecorderInfo& recorder);
    int OpenRecorder();
    void CloseRecorder();
    // Erases through the erase dialog; 1 when it succeeded.
    int EraseDisc(bool quick);
    // 1 when a usable disc with `sectors` free is in the recorder; 0 when the user gave up.
    int WaitForWritableDisc(int64_t sectors, bool laterDisc);
    int PrepareWriteOptions();
    const std::vector<int>& WriteSpeeds() const { return m_speeds; }
    void MakeDiscLabel();
    // A folder name the disc does not hold yet for the unit; the destinations of the assets from
    // `first` on (-1: none) follow it.
    int MakeUniqueDiscFolder(int first);
    int MapDiscPaths(std::vector<CBackupAsset>& assets);
    int GetCatalogCopySize(int64_t& archiveSectors, int64_t& thumbnailSectors);
    void ClearWorkFolder();
    int AddSetFileToDisc();
    // (source, disc destination) of the archive and, unless `zipOnly`, the loose thumbnail tables.
    int ListCatalogFilesForDisc(std::vector<std::pair<std::wstring, std::wstring>>& files, const std::wstring& folder,
                                bool zipOnly);
    int BurnDisc(bool eject, bool moreDiscs, int64_t sectorsNext);
    int BackupToDiscs();
    // The whole write under `progress`: 1 done, 0 failed or cancelled (the unit then removed).
    int Run(CBackupProgress& progress);

    // ---- what the wizard's pages show and choose (BackupWizard.cpp) ----
    struct WelcomeState {
        bool updateEnabled = false;
        int item = 0;  // 0 a new set, 1 an update
    };
    WelcomeState PrepareWelcomePage();
    // The page after the welcome page's Next with `item` chosen.
    int OnWelcomeNext(int item);
    // The names of the recorded sets, newest first; `selected` the last with the default flag,
    // else the first.
    std::vector<std::wstring> FillUpdateList(int& selected) const;
    BackupUnitTexts ShowSetDetails(int index) const;
    // The type page's choices: the defaults, or those of the last Next when the user came back.
    const BackupTypeChoices& InitTypePage() const { return m_typeChoices; }
    // The type page's Next: 0 and a fresh unit of a new set of the choices, or the message that
    // keeps the page.
    unsigned OnTypeNext(BackupTypeChoices& choices, const std::wstring& currentFolder);
    // The location list: the recorders (item data their place in the list, from 1), then for a
    // new set the default folder and the last folder the user chose (item data 0).
    struct LocationEntry {
        std::wstring text;
        int32_t data = 0;
    };
    std::vector<LocationEntry> FillLocationList();
    struct LocationState {
        bool newSet = true;
        std::wstring name;
    };
    LocationState PrepareLocationPage() const { return {!m_update, m_unit->RootName}; }
    // The location page's Next: 0 go on; -1 no name, -2 a refused place or name, -3 a name of
    // another set.
    int CheckLocation(const LocationEntry& entry, const std::wstring& name);
    std::wstring MakeUniqueSetName() const;
    BackupUnitTexts FillSummary() const;
    // The write page's choices: `speed` the selected entry's (0 or less: none), the verify box.
    void ReadWriteOptions(int speed, bool verify);
    bool Verify() const { return m_verify; }
    int WriteSpeed() const { return m_writeSpeed; }
    // The finish page's name.
    const std::wstring& FillFinishPage() const { return m_unit->RootName; }
    bool IsUpdate() const { return m_update; }
    bool HasSeveralRecorders() const { return m_severalRecorders; }
    bool IsDiscUnit() const { return m_unit->Value1 & kBackupSetToDiscs; }
    int32_t RecorderIndex() const { return m_recorderIndex; }

    // The unit being prepared and written.
    CBackupInfo& CurrentUnit() { return *m_unit; }
    // Where the run and the wizard's pages show their messages.
    CBackupQuestions& Questions() { return m_questions; }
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
    // Excludes the unit folder, once made, from the catalog, when the catalog lists it and allows that.
    void SetFolderExcluder(std::function<void(const std::wstring& folder)> exclude) { m_exclude = std::move(exclude); }

private:
    bool IsInsideCatalog(const std::wstring& path) const;
    std::wstring DiscPath() const;
    int AddToDisc(const std::vector<std::pair<std::wstring, std::wstring>>& files, int64_t reserve);
    int RecordOnUnit(size_t first, size_t next, const std::vector<CBackupAsset>& assets);
    int ShowBurnProgress(int64_t done, int64_t total, const char* phase);
    int AddNextDiscUnit();
    void EjectAndRelease(bool eject);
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
    bool m_severalRecorders = false;
    bool m_useRecorder = true;
    BackupTypeChoices m_typeChoices;
    std::vector<CRecorderInfo> m_listedRecorders;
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
    std::unique_ptr<CBurnerWrapper> m_recorder;
    CBackupDiscDialogs* m_discDialogs = nullptr;
    int32_t m_recorderIndex = 0;
    std::wstring m_driveText;
    bool m_verify = false;
    int m_writeSpeed = 80;
    std::vector<int> m_speeds;
    bool m_discWritten = false;
    std::function<void(const std::wstring&)> m_exclude;
};
