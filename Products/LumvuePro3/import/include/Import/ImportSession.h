// The one object of an import from a drive, folder or camera into the user's folders: the import
// dialog fills it, the file-list controller lists the source through it, the importer and its
// task run from it and the progress window watches it. While a run goes on it is where the
// worker and the windows meet: the settings the worker reads, its progress, the cancel and
// finished flags, the error messages and the imported items, and the notices to its observers.
//
// Threads: the cancel flag and the lazily made members are under their own locks. The settings
// are written only by the dialog before the run starts; progress, errors and imported items only
// by the worker during the run, and the windows read errors and imported items only after the
// finished notice. Notices run on the thread that causes them (the worker's, under the observer
// list's lock): observers that touch windows copy the record and post it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Import/ImportFileList.h"
#include "Notify/UpdateKinds.h"
#include "Win/WinTypes.h"

class CBrowseAndScanManager;
class CCategoryTree;
class CDataManager;
class CImageCache;
class COptions;
class IBrowser;

// Kind 0: the bytes done of the bytes to move, as SetProgress stored them.
struct ImportProgressUT : UpdateType {
    ImportProgressUT(uint64_t done, uint64_t total) : UpdateType(kImportUpdateProgress), done(done), total(total) {}
    uint64_t done;
    uint64_t total;
};
// Kind 1: the run has ended (normally, by an error or by cancel).
struct ImportFinishedUT : UpdateType {
    ImportFinishedUT() : UpdateType(kImportUpdateFinished) {}
};
// Kind 2: the controller index of the item about to be imported.
struct ImportCurrentItemUT : UpdateType {
    explicit ImportCurrentItemUT(int index) : UpdateType(kImportUpdateCurrentItem), index(index) {}
    int index;
};

// What the session asks of the background task that runs the import.
class IImportTask {
public:
    virtual ~IImportTask() = default;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

class CImportSession : public Observable {
public:
    // Makes the session's file-list controller on first use.
    using FileListFactory = std::function<std::unique_ptr<IImportFileList>(CImportSession&)>;
    // RAW+JPEG pairs: the controller index of the RAW (or movie or sound) item to its JPEG's.
    using PairMap = std::map<int, int>;

    // Subfolder modes.
    static constexpr int kSubfolderFixed = 0, kSubfolderSourcePath = 4;
    // The new sync-device record's name ("%s" is the serial).
    static constexpr unsigned kSyncDeviceNameText = 21449;

    // `fileLists` makes the controller; without one the session has none.
    CImportSession(IBrowser* frame, const wchar_t* sourcePath, FileListFactory fileLists = {});
    ~CImportSession();
    CImportSession(const CImportSession&) = delete;
    CImportSession& operator=(const CImportSession&) = delete;

    // Made on first use, once, whichever threads ask at the same time.
    IImportFileList* GetFileListController();
    // The shared tree of the frame's catalog; null while it cannot be had (asked again next time).
    CCategoryTree* GetCategoryTree();
    // The catalog id of the source volume's sync device, looked up (or recorded) on first use;
    // -1 while the catalog gives none, and asked again next time.
    int64_t GetSyncDeviceId();

    std::wstring GetDestinationFolder() const { return m_destinationFolder; }
    void SetDestinationFolder(const wchar_t* folder) { m_destinationFolder = folder ? folder : L""; }
    // 1 and the text when there is one; else 0 and `out` is left as it was.
    int GetBackupFolder(std::wstring& out) const;
    void SetBackupFolder(const wchar_t* folder) { m_backupFolder = folder ? folder : L""; }
    int GetRenameTemplate(std::wstring& out) const;
    void SetRenameTemplate(const wchar_t* text) { m_renameTemplate = text ? text : L""; }
    void SetSubfolder(const wchar_t* text, int isDate, int mode);
    // 0 when the template is empty and the mode is not the source's own path; else 1 with the
    // template and the date flag (`isDate` may be null).
    int GetSubfolder(std::wstring& out, int* isDate) const;
    int GetSubfolderMode() const { return m_subfolderMode; }

    int GetUseSubfolder() const { return m_useSubfolder; }
    void SetUseSubfolder(int on) { m_useSubfolder = on; }
    int GetAutoRotate() const { return m_autoRotate; }
    void SetAutoRotate(int on) { m_autoRotate = on; }
    int GetDeleteAfterImport() const { return m_deleteAfterImport; }
    void SetDeleteAfterImport(int on) { m_deleteAfterImport = on; }
    int GetSourceKind() const { return m_sourceKind; }
    void SetSourceKind(int kind) { m_sourceKind = kind; }
    int GetKeepMediaNames() const { return m_keepMediaNames; }
    void SetKeepMediaNames(int on) { m_keepMediaNames = on; }
    int GetDateMode() const { return m_dateMode; }
    void SetDateMode(int mode) { m_dateMode = mode; }
    int GetCompanionMode() const { return m_companionMode; }
    void SetCompanionMode(int mode) { m_companionMode = mode; }
    std::wstring GetCompanionSubfolder() const { return m_companionSubfolder; }
    void SetCompanionSubfolder(const std::wstring& name) { m_companionSubfolder = name; }
    SYSTEMTIME GetFixedDate() const { return m_fixedDate; }
    void SetFixedDate(SYSTEMTIME date) { m_fixedDate = date; }

    IImportTask* GetTask() const { return m_task; }
    void SetTask(IImportTask* task) { m_task = task; }
    int GetDialogShown() const { return m_dialogShown; }
    void SetDialogShown(int shown) { m_dialogShown = shown; }

    IBrowser* GetFrame() const { return m_frame; }
    std::wstring GetSourcePath() const { return m_sourcePath; }
    CDataManager* GetDataManager() const;
    COptions* GetOptions() const;
    CBrowseAndScanManager* GetBrowseAndScanManager() const;
    CImageCache* GetImageCache() const;

    int IsCancelled();
    void Cancel();
    // Stores `total` and at most `total` done, then notifies kind 0 with them.
    void SetProgress(uint64_t done, uint64_t total);
    uint64_t GetProgress(uint64_t* total) const;
    void SetFinished();
    int IsFinished() const { return m_finished.load(std::memory_order_acquire); }
    void NotifyCurrentItem(int index);
    void SetCurrentItem(int index);
    DirEntryRefCountPtr GetCurrentItem() const { return m_currentItem; }
    // Without a task both do nothing.
    void Pause();
    void Resume();
    int IsPaused() const { return m_paused; }

    void AddError(const wchar_t* text);
    const std::vector<std::wstring>& GetErrors() const { return m_errors; }
    // An empty handle is not added.
    void AddImportedItem(const DirEntryRefCountPtr& item);
    int GetImportedCount() const { return m_importedItems.GetCount(); }
    DirEntryRefCountPtr GetLastImportedItem() const;
    // Adds the folder that holds `item` unless an equal path (with case) is listed.
    void AddDestinationFolderOf(const DirEntryRefCountPtr& item);
    const std::vector<std::wstring>& GetDestinationFolders() const { return m_destinationFolders; }

    // Pairs every RAW (or movie or sound) item with the first JPEG of the same base name;
    // stops at once when the import is cancelled. Existing pairs stay.
    void BuildAllPairs();
    // The same among the items whose flag is set: a RAW and a JPEG of one base name, keyed on the
    // earlier item when that one is RAW, else on the later.
    void BuildPairsForFlags(const std::vector<char>& flags);
    // 1 when a pair is keyed by `index` (its place in `out` when given).
    int FindPairByRaw(int index, PairMap::iterator* out);
    // 1 when a pair holds `index` as its JPEG (the first in key order).
    int FindPairByJpeg(int index, PairMap::iterator* out);
    // Drops the pair keyed by a RAW item, or the first one whose JPEG the item is.
    void RemovePairOf(int index);
    const PairMap& GetPairs() const { return m_pairs; }

    // "%d" of the source volume's serial; empty when it has none (a remote mount, a volume
    // without identity, a path no mount holds), which no sync device is recorded for.
    std::wstring GetSourceVolumeSerial();
    // Takes the last catalog record of the source's serial with both kind bytes 255, else
    // records a new one; `syncDeviceId` stays -1 when neither works.
    void FindOrAddSyncDevice();

private:
    IBrowser* m_frame;
    std::wstring m_sourcePath;
    FileListFactory m_fileLists;
    std::unique_ptr<IImportFileList> m_controllerOwned;
    std::atomic<IImportFileList*> m_controller{nullptr};
    std::mutex m_controllerLock;
    std::mutex m_cancelLock;
    int m_cancelRequested = 0;
    int m_autoRotate = 0;
    std::wstring m_destinationFolder;
    uint64_t m_bytesTotal = 0;
    uint64_t m_bytesDone = 0;
    std::wstring m_renameTemplate;
    std::vector<std::wstring> m_errors;
    CDirRefTable m_importedItems;
    std::wstring m_backupFolder;
    std::atomic<int64_t> m_syncDeviceId{-1};
    std::mutex m_syncDeviceLock;
    int m_subfolderIsDate = 0;
    std::wstring m_subfolderTemplate;
    int m_deleteAfterImport = 0;
    std::shared_ptr<CCategoryTree> m_categoryTreeOwned;
    std::atomic<CCategoryTree*> m_categoryTree{nullptr};
    std::mutex m_categoryTreeLock;
    // Set by the worker, read by the windows while the run goes on.
    std::atomic<int> m_finished{0};
    int m_subfolderMode = kSubfolderSourcePath;
    IImportTask* m_task = nullptr;
    int m_dialogShown = 0;
    int m_sourceKind = 2;
    int m_useSubfolder = 0;
    std::vector<std::wstring> m_destinationFolders;
    int m_keepMediaNames = 0;
    int m_dateMode = 0;
    int m_companionMode = 0;
    std::wstring m_companionSubfolder;
    SYSTEMTIME m_fixedDate;
    PairMap m_pairs;
    int m_paused = 0;
    DirEntryRefCountPtr m_currentItem;
};
