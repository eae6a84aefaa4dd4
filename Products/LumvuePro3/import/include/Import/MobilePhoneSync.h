// The phone sync: copies the photos of a phone folder (an MTP phone mounted by GVfs, a card
// reader, a phone in mass-storage mode) into a destination folder and remembers what it copied,
// so that the next run copies only new or changed photos. It lives exactly as long as one run of
// the phone wizard, which drives it through the operations below; its worker copies.
//
// Threads: the worker calls CopyPhoto and FinishCopy. The pages touch the tables, the database
// and the settings only while the worker is idle: they start a run only through StartCopy (which
// stops and waits first), stop it through StopCopy, and read the copied table when the worker's
// messages arrive. The worker's events, under one lock, are the only synchronisation.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Import/MobilePhoneDatabase.h"
#include "Registry/Registry.h"

class CMobilePhoneSync;
class IBrowser;
class IPostTarget;

// The user's choices kept under "<application key>\MobilePhoneSync", loaded at construction and
// saved at destruction in the order of the fields.
class CMobilePhoneSyncSettings {
public:
    static constexpr const wchar_t* kSubKey = L"MobilePhoneSync";

    CMobilePhoneSyncSettings(HKEY root, const std::wstring& applicationKey);
    ~CMobilePhoneSyncSettings() { Save(); }
    CMobilePhoneSyncSettings(const CMobilePhoneSyncSettings&) = delete;
    CMobilePhoneSyncSettings& operator=(const CMobilePhoneSyncSettings&) = delete;

    void Load();
    void Save() const;

    DWORD enableBrowseToFolder = 1;  // after Finish the frame shows the copy destination
    DWORD enableRemovePhotos = 0;    // copied photos go from the phone at the end of a run
    DWORD createDestSubfolder = 1;   // each run copies into a new dated subfolder
    std::wstring sourceFolder;       // the phone's folder
    std::wstring destinationFolder;
    HKEY rootKey;
    std::wstring keyPath;  // the application key and kSubKey
};

// The copy thread. Its events: start, quit and stop (each cleared by the one who takes it) and
// idle (set while no run goes on). Signalling start clears idle at once, so that a wait for idle
// after a start waits for that run.
class CMobilePhoneCopyWorker {
public:
    explicit CMobilePhoneCopyWorker(CMobilePhoneSync* sync);
    ~CMobilePhoneCopyWorker() { Shutdown(); }
    CMobilePhoneCopyWorker(const CMobilePhoneCopyWorker&) = delete;
    CMobilePhoneCopyWorker& operator=(const CMobilePhoneCopyWorker&) = delete;

    // Sets the window the run reports to and signals start.
    void Start(IPostTarget* window);
    // Signals stop, waits until the worker is idle, then clears stop.
    void Stop();
    void WaitForIdle();
    // Signals quit, waits until the worker is idle and its thread has ended.
    void Shutdown();

private:
    void Run();
    // Copies from index 0 while photos remain; false when quit ended it.
    bool CopyRun(IPostTarget* window);

    CMobilePhoneSync* const m_sync;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_start = false, m_quit = false, m_stop = false, m_idle = true;
    IPostTarget* m_window = nullptr;
    std::thread m_thread;
};

// What went wrong with one photo of the phone.
struct MobilePhoneProblem {
    enum Kind {
        kNameRefused,  // its relative path cannot be a record's key path: not copied
        kCopyFailed,   // not copied (not recorded either, so the next run tries again)
        kKept,         // copied, but left on the phone: its copy or the photo did not check out
    };
    Kind kind;
    std::wstring path;  // the photo's path on the phone
    DWORD error;        // the system error; 0 for a name refused or a photo that did not check out
};

class CMobilePhoneSync {
public:
    // The worker's messages to its window, kept as the event ids: a photo was copied (wParam:
    // the number copied in this run so far), and the run reached the end of the list.
    static constexpr int kCopiedMessage = 0x400 + 200, kFinishedMessage = 0x400 + 201;
    // Scan modes.
    static constexpr int kFullScan = 3, kNewPhotosOnly = 2, kNoScan = 1;
    // CopyPhoto's answers besides a count: nothing at the index, and a photo not copied.
    static constexpr int kNoPhoto = -1, kNotCopied = -2;
    // The caption of the wizard.
    static constexpr unsigned kWizardCaptionText = 864;

    // The wizard the frame's command runs over this object; its answer is RunWizard's.
    using Wizard = std::function<int(CMobilePhoneSync& sync)>;
    // Shows the system's error text for a dated folder that could not be made.
    using FolderError = std::function<void(const std::wstring& folder, DWORD error)>;
    // Runs just before a copied photo is checked for its removal from the phone.
    using RemovalHook = std::function<void(const std::wstring& photo)>;

    // Installed once by the program's windows; until then RunWizard shows nothing.
    static void SetWizard(Wizard wizard);

    // The settings under `applicationKey`, loaded; the worker started and idle.
    explicit CMobilePhoneSync(const std::wstring& applicationKey, HKEY root = HKEY_CURRENT_USER);
    // Shuts the worker down (a photo in progress is finished first), commits the database and
    // saves the settings.
    ~CMobilePhoneSync();
    CMobilePhoneSync(const CMobilePhoneSync&) = delete;
    CMobilePhoneSync& operator=(const CMobilePhoneSync&) = delete;

    // Remembers the frame and runs the wizard modally; 0 when none is installed.
    int RunWizard(IBrowser* frame);
    // The frame whose data manager lists and whose file list shows the copies (not owned).
    void SetFrame(IBrowser* frame) { m_frame = frame; }
    IBrowser* GetFrame() const { return m_frame; }

    std::wstring GetSourceFolder() const { return m_settings.sourceFolder; }
    void SetSourceFolder(const std::wstring& folder) { m_settings.sourceFolder = folder; }
    std::wstring GetDestinationFolder() const { return m_settings.destinationFolder; }
    void SetDestinationFolder(const std::wstring& folder) { m_settings.destinationFolder = folder; }
    std::wstring GetCopyDestination() const { return m_copyDestination; }
    CMobilePhoneSyncSettings& GetSettings() { return m_settings; }

    // Sets CreateDestSubfolder and makes this run's copy destination: with `create` the dated
    // folder "<destination>/yyyyMMdd_HHmmss" (local time, now) with its missing parents, or the
    // destination itself after the error was shown when it cannot be made; else the destination.
    void SetCreateSubfolder(bool create);
    void SetFolderErrorHandler(FolderError handler) { m_folderError = std::move(handler); }

    // Both tables emptied, the phone folder listed (with its subfolders, quietly), then the
    // database committed and opened again for the folder. Answers 0.
    int ScanAll();
    // The photos found listed again, less those the database knows; the copied table stays and
    // the database stays open. Answers 0.
    int ScanNew();

    int GetPhotoCount() const { return m_found.GetCount(); }
    DirEntryRefCountPtr GetPhoto(int index) const;
    // The copied table; the page reads it while the worker appends to it.
    int GetCopiedCount() const;
    DirEntryRefCountPtr GetCopiedItem(int index) const;
    // The photos refused, not copied or kept since the last full scan, each once.
    const std::vector<MobilePhoneProblem>& GetProblems() const { return m_problems; }
    int CountProblems(MobilePhoneProblem::Kind kind) const;

    // Stops a run and waits for the worker, then starts a run that reports to `window`.
    void StartCopy(IPostTarget* window);
    void StopCopy();

    // The worker's steps. CopyPhoto answers kNoPhoto, 0 for a photo the database knows (it is
    // recorded again), kNotCopied, or the number of photos copied in this run.
    int CopyPhoto(int index);
    // Removes this run's copied photos from the phone when asked, each only when its copy reads
    // back equal and the photo is as it was when copied; removes an empty dated folder. Answers
    // EnableRemovePhotos.
    int FinishCopy();
    // The worker's last step of every run, before it goes idle: the run's records are made
    // durable.
    void EndRun() { m_database.FlushRecords(); }
    void SetRemovalHook(RemovalHook hook) { m_removalHook = std::move(hook); }

    // EnableBrowseToFolder := enable; when set and photos were copied, the frame shows the copy
    // destination.
    void BrowseToDestination(bool enable);

    int GetScanMode() const { return m_scanMode; }
    void SetScanMode(int mode) { m_scanMode = mode; }
    int GetCopyAll() const { return m_copyAll; }
    void SetCopyAll(int on) { m_copyAll = on; }

    HKEY GetRootKey() const { return m_rootKey; }
    // The photo's path below `folder` with its levels ('/' between them); empty when the photo
    // is not below it.
    static std::wstring RelativePathOf(std::wstring path, const std::wstring& folder);

private:
    // What the copy saw of the photo on the phone, to tell whether it changed since.
    struct SourceFacts {
        uint64_t size = 0;
        int64_t modifiedNs = 0;
        uint64_t device = 0, inode = 0;
        bool operator==(const SourceFacts&) const = default;
    };
    struct CopiedPhoto {
        unsigned index;  // in the table of photos found
        std::wstring source, copy;
        SourceFacts facts;
        bool done = false;  // removed or kept already
    };

    // One photo of the last listing.
    struct ListedPhoto {
        std::wstring relative;
        MobilePhoneStamp stamp;  // as the disk has it at the listing
        // Its relative path cannot be recorded, or names the same key as another photo's whose
        // path sorts first (registry names ignore case, file names do not).
        bool refused = false;
    };

    // Lists the phone folder into the table of photos found and the listing.
    void List();
    void MarkRefused();
    const ListedPhoto* ListedAt(int index) const;
    // Before a commit: the photos of the last listing that the record before knows unchanged
    // join this scan's record.
    void KeepKnownPhotos();
    void AddProblem(MobilePhoneProblem::Kind kind, const std::wstring& path, DWORD error);
    void ClearProblem(const std::wstring& path);
    DWORD CopyToFreeName(const std::wstring& source, std::wstring& target);
    void RemoveFromPhone(CopiedPhoto& photo);
    static bool ReadFacts(const std::wstring& path, SourceFacts& facts);

    CMobilePhoneSyncSettings m_settings;
    CMobilePhoneDatabase m_database;
    IBrowser* m_frame = nullptr;
    CDirRefTable m_found;
    // The last listing, known photos too (ScanNew leaves those out of m_found), and beside
    // m_found the place of each of its photos in it.
    std::vector<ListedPhoto> m_listed;
    std::vector<unsigned> m_foundAt;
    // The worker appends to it while the page reads the photo a message named.
    mutable std::mutex m_copiedLock;
    CDirRefTable m_copied;
    std::unique_ptr<CMobilePhoneCopyWorker> m_worker;
    HKEY m_rootKey;
    std::wstring m_keyPath;
    int m_scanMode = kFullScan;
    std::vector<CopiedPhoto> m_copiedPhotos;
    std::wstring m_copyDestination;
    int m_copyAll = 0;
    std::vector<MobilePhoneProblem> m_problems;
    FolderError m_folderError;
    RemovalHook m_removalHook;
};
