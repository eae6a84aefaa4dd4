// One restore: the units the catalog recorded, a set file the user points at, the unit's folder
// or disc found, and the run that builds the restored catalog in a work folder beside the live
// one (the unpacked archive, this machine's drives and special folders, the thumbnail tables and
// the pictures of the unit and of the older units of its set) before the catalog connection
// swaps it in. The run talks to the user only through CRestoreProgress, CBackupQuestions and
// CRestoreDialogs, and to the restored catalog only through catalog objects of its own, each
// step taking and giving back its exclusive hold. No windows here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Maintenance/Backup.h"

class CPlugInManager;
class COriginalsController;
class CVolumeQuery;
class ICatalog;

// The progress page of a restore.
class CRestoreProgress {
public:
    virtual ~CRestoreProgress() = default;
    virtual void SetRange(int low, int high) = 0;
    // Shows the position and lets the windows run; false once the user cancelled.
    virtual bool SetProgress(int position) = 0;
    virtual void SetStepIcon(int control, int icon) = 0;
    virtual void DisableClose() = 0;
    // Row 1 to 4 of the steps: its text (a string of the language resources), shown.
    virtual void SetStepRow(int row, unsigned stringID) = 0;
};

// The drive mapping of the restored catalog's roots: a drive's folder root id per display path
// of a root (0 none). The dialog's two modes: a restore refuses two roots on one volume, the
// conversion of an older catalog lets that pass.
enum class DriveMapMode { Restore, Conversion };
using DriveMap = std::map<std::wstring, int64_t>;

// The windows of a restore (the window library's, or a test's).
class CRestoreDialogs {
public:
    virtual ~CRestoreDialogs() = default;
    // The drive mapping dialog; false for anything but OK.
    virtual bool MapDrives(const std::vector<CDBFolderRootRec>& roots, const std::vector<CDBFolderRootRec>& drives,
                           DriveMap& map) = 0;
    // Asks for the disc labelled `label`: kBackupAnswerOK to look again, kBackupAnswerCancel, or
    // kRestoreAnswerSkip (offered only with `offerSkip`).
    virtual int InsertDisc(const std::wstring& prompt, const std::wstring& label, bool offerSkip) = 0;
    // The file dialog for a set file "Lumvue.bkup"; false when the user cancelled.
    virtual bool BrowseForSetFile(std::wstring& path) = 0;
};
inline constexpr int kRestoreAnswerSkip = 11002;

// The strings the restore shows and logs.
enum RestoreString : unsigned {
    kRestoreNoZipPlugIn = 6112, kRestoreArchiveUnreadable = 6113, kRestoreCatalogNotOpened = 6161,
    kRestoreNoBackupList = 6162, kRestoreUnitMissing = 6179, kRestoreNoFileList = 6180,
    kRestoreThumbnailsUnusable = 6186, kRestoreFileNotRestored = 6187, kRestoreLogHeading = 6192,
    kRestoreNoSpace = 6230, kRestoreUnitNotThisSet = 6260, kRestoreNoSetFile = 6262, kRestoreNoArchive = 6264,
    kRestoreNoUnitFolder = 6266, kRestoreNotSwapped = 11521,
    kRestoreNoDestination = 11508, kRestoreRipInfoReset = 11520,
    kRestoreDriveConflict = 11507,
    // Ours: 11493 is the backup's.
    // The step rows.
    kRestoreStepExtract = 6217, kRestoreStepThumbnails = 6215, kRestoreStepFiles = 6099, kRestoreStepSwap = 6219,
};
// The step icons and the icon controls of the step rows.
inline constexpr int kRestoreIconRunning = 6056, kRestoreIconDone = 6057, kRestoreIconFailed = 6058;
inline constexpr int kRestoreRowIcons[4] = {6353, 6355, 6356, 6361};

inline constexpr wchar_t kRestoreErrorLogName[] = L"RestoreErrorLog.txt";

// The fixed volumes of this machine as folder roots: ids from 1000, name and system path the
// mount point, disc id the serial as "%08X", label and file-system type.
std::vector<CDBFolderRootRec> ListMachineDrives(const CVolumeQuery& volumes);
// The first guess of the drive of each root; true when some root needs the user's choice (no
// drive with its serial, or its serial on another mount point).
bool ProposeDriveMap(const std::vector<CDBFolderRootRec>& roots, const std::vector<CDBFolderRootRec>& drives,
                     DriveMap& map);
// The index of the first root whose volume another root takes too (a mapped root by its drive's
// serial, an unmapped one by its own; "00000000" never conflicts), or -1.
int FindDriveMapConflict(const std::vector<CDBFolderRootRec>& roots, const std::vector<CDBFolderRootRec>& drives,
                         const DriveMap& map);

// The folder a restore writes its error log in: $TMPDIR when the user owns it and nobody else
// may write there, else $XDG_RUNTIME_DIR under the same rule; empty when neither is.
std::wstring UserTemporaryFolder();

class CRestore {
public:
    // Opens a catalog object on a catalog folder (the restored one), or null; by default the live
    // catalog's OpenOtherCatalog.
    using CatalogOpener = std::function<std::unique_ptr<ICatalog>(const std::wstring& folder)>;
    // `live` is the catalog being restored, at `catalogPath`; `plugIns` has the ZIP plug-in;
    // `originals` (may be null) makes the kept originals' folders.
    CRestore(ICatalog& live, std::wstring catalogPath, CatalogOpener openCatalog, CPlugInManager* plugIns,
             CBackupQuestions& questions, CRestoreDialogs* dialogs, COriginalsController* originals = nullptr);
    virtual ~CRestore();
    CRestore(const CRestore&) = delete;
    CRestore& operator=(const CRestore&) = delete;

    // One wizard run: loads the units and hands itself to the wizard the window library registered
    // (none: nothing shown). 1 when the catalog was restored.
    int RunWizard();
    using WizardFactory = std::function<void(CRestore& restore)>;
    static void SetWizardFactory(WizardFactory factory);

    void LoadBackupList();
    const std::vector<CBackupInfo>& Units() const { return m_units; }
    static bool FindUnit(const std::vector<CBackupInfo>& units, CBackupInfo& out, int64_t unitID);

    // The option page's lists: the newest unit of each set (true when there is one), the units of
    // one set newest first, one per span of discs.
    bool FillSetList(std::vector<CBackupInfo>& sets) const;
    void FillUnitList(int64_t rootID, std::vector<CBackupInfo>& units) const;
    void SelectUnit(int64_t unitID);
    CBackupInfo* SelectedUnit() { return m_selected; }
    // The details' kind text: the string of root flags 0x10 to 0x40.
    static unsigned GetKindText(int32_t rootFlags);

    bool BrowseForSetFile(std::wstring& path);
    bool ChooseSetFile(std::wstring& path);
    // Reads the set file into the browsed unit and selects it; a set found elsewhere than its
    // recorded backup path is used where it lies.
    bool OpenSetFile(const std::wstring& path);
    static bool ReadSetFile(const std::wstring& path, CBackupInfo& unit);
    bool IsDiscUnit() const;
    // The unit folder checked against the selected unit: 6266, 6264, 6262, 6260 (shown when asked).
    bool CheckUnitFolder(const std::wstring& folder, bool show);
    bool IsUnitFolderPresent(const CBackupInfo& unit) const;
    int FindDisc(const std::wstring& prompt, const std::wstring& label, bool offerSkip);
    bool LocateDiscUnit(CBackupInfo& unit);
    bool CheckBeforeNext();
    void ShowSteps(CRestoreProgress& page);
    bool HasLogEntries() const { return m_logged; }
    const std::wstring& ErrorLog() const { return m_log; }
    bool Succeeded() const { return m_succeeded; }
    CBackupQuestions& Questions() const { return m_questions; }

    // The whole restore under `page`: true when the restored catalog has replaced the live one.
    bool Run(CRestoreProgress& page);

    // The run's steps.
    // "Restore", then "Restore1", ... beside the catalog folder; empty when none could be made.
    std::wstring MakeWorkFolder();
    bool ExtractCatalog(const std::wstring& work, CRestoreProgress& page);
    bool CanOpenCatalog(const std::wstring& work);
    bool MapImportedDrives(const std::wstring& work);
    void GetCurrentSpecialFolders();
    void ReadSpecialFoldersFromSetFile();
    void RebindSpecialFolder(const std::wstring& work, const std::wstring& newPath, const std::wstring& oldPath);
    void ResetRipInfo(const std::wstring& work);
    // False when the unit's thumbnail tables are unusable (not three files a table, or empty).
    bool RestoreThumbnails(const std::wstring& source, const std::wstring& work, CRestoreProgress& page);
    bool RestoreFiles(const std::wstring& work, CRestoreProgress& page);
    bool RestoreFile(const std::wstring& source, const CBackupAsset& file);
    void LogFailure(const std::wstring& path);
    void WriteErrorLog();
    static void DeleteWorkFolder(const std::wstring& work);
    static void ClearHiddenReadOnly(const std::wstring& path);

    // The free bytes for the user on the volume of a path; nothing when it cannot be asked.
    void SetFreeSpaceQuery(CBackup::FreeSpaceQuery query) { m_freeSpace = std::move(query); }
    // The volumes of this machine (the mount table by default).
    void SetVolumeQuery(const CVolumeQuery* volumes) { m_volumes = volumes; }

private:
    class Taken;
    std::optional<Taken> Take(const std::wstring& work);
    bool Fail(unsigned stringID);
    const CVolumeQuery& Volumes() const;
    std::wstring DriveRootOf(const std::wstring& path) const;
    bool IsOnDisc(const std::wstring& path) const;
    int CopyFileWithProgress(const std::wstring& source, const std::wstring& target, int64_t& done, int64_t total,
                             int& percent, CRestoreProgress& page);
    void AppendLog(const std::wstring& line);
    int StepIcon(int step) const;

    ICatalog& m_live;
    std::wstring m_catalogPath;
    CatalogOpener m_open;
    CPlugInManager* m_plugIns;
    CBackupQuestions& m_questions;
    CRestoreDialogs* m_dialogs;
    COriginalsController* m_originals;
    int m_stepCount = 0;
    std::unique_ptr<CBackupInfo> m_browsed;
    std::vector<CBackupInfo> m_units;
    CBackupInfo* m_selected = nullptr;
    CBackupInfo m_current;
    bool m_stopped = false;
    bool m_succeeded = false;
    bool m_logged = false;
    std::wstring m_log;
    std::wstring m_discRoot;
    std::wstring m_documents, m_desktop, m_pictures, m_videos, m_music;
    CBackup::FreeSpaceQuery m_freeSpace;
    const CVolumeQuery* m_volumes = nullptr;
};
