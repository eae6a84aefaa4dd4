// Finds, caches, loads and looks up the plug-ins of the six kinds.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Foundation/Table.h"
#include "PlugIns/CrashJournal.h"
#include "PlugIns/HelpCallback.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInSymbolCache.h"
#include "Registry/Registry.h"

class ResourceModule;
class WorkerPool;

// A file as the per-file quarantine knows it: path, size and modification time.
struct PlugInFileKey {
    std::wstring path;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
};
// False when the path names no regular file.
bool MakePlugInFileKey(const wchar_t* path, PlugInFileKey& key);

// Milliseconds a call on a source of `bytes` whose largest page holds `pixels` may go without
// answer or progress: a few seconds, and one more per MiB of the file or megapixel of its picture,
// whichever is more, up to `longest` (CallTimeout). A damaged small file then holds a worker for
// seconds, not for the half minute a large RAW develop may need. Sanitizer builds allow several
// times as long (kSanitizerSlowdown), since their decoders run that much slower.
int SourceTimeLimit(uint64_t bytes, uint64_t pixels, int longest);
#if defined(LUMVUE_THREAD_SANITIZER)
inline constexpr int kSanitizerSlowdown = 5;
#elif defined(LUMVUE_ADDRESS_SANITIZER)
inline constexpr int kSanitizerSlowdown = 3;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

// Reported when a call into a plug-in faults: the plug-in, the entry and a formatted text.
using PlugInFaultCallback = void (*)(const PlugIn* plugIn, const char* entry, const wchar_t* text, void* context);
// Answers false to skip a plug-in file (by its file name) before it is loaded.
using PlugInLoadFilter = bool (*)(const wchar_t* fileName);

// The host record of Init.
struct PlugInHostInfo {
    const ResourceModule* instance = nullptr;
    std::wstring maker;          // "Vyk Systems"
    std::wstring product;        // the host product's name
    std::wstring versionText;    // "%d.%d"
    uint32_t errorHandlerMode = 0;
    int flag = 0;                // kept by the manager
    PlugInFaultCallback faultCallback = nullptr;
    void* faultContext = nullptr;
    // The settings key under HKCU; empty: the application key's "PlugIns".
    std::wstring registryPath;
    // The program's PlugIns folder and the user's data folder are scanned unless cleared.
    bool defaultFolders = true;
    // The crash journal's folder; empty: CrashJournal::DefaultFolder().
    std::string journalFolder;
};

// Counts of loaded plug-ins per kind, for the plug-in settings menu.
struct PlugInCounts {
    int decoders = 0, encoders = 0, panes = 0, commands = 0, cameras = 0, archives = 0;
};

// Scan statistics (tests and benchmarks read them).
struct PlugInScanStats {
    uint64_t filesSeen = 0;
    uint64_t filesRead = 0;   // ELF headers actually read (cache misses)
    uint64_t filesSkipped = 0; // not an ELF library of this machine
};

class CPlugInManager {
public:
    static constexpr const wchar_t* kApplicationKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
    static constexpr int kAllKinds = -1;

    CPlugInManager();
    ~CPlugInManager();
    CPlugInManager(const CPlugInManager&) = delete;
    CPlugInManager& operator=(const CPlugInManager&) = delete;

    // ---- Set-up ------------------------------------------------------------------------
    // Reads the settings (folders, HandleExceptions, IgnoreFileExtension), opens the keys and
    // keeps the host data. Non-zero on success.
    int Init(const PlugInHostInfo& host, int flag = 1);
    // The same from loose arguments; settings under Software\<maker>\<product>\PlugIns.
    int Initialize(const ResourceModule* instance, const wchar_t* maker, const wchar_t* product, int flag);
    void SetStartFlag() { startFlag_ = 1; }
    int GetStartFlag() const { return startFlag_; }
    void SetLoadFilter(PlugInLoadFilter filter) { loadFilter_ = filter; }
    // The owner window of the manager's progress dialog; null: the dialog never shows.
    void SetProgressOwner(void* owner) { progressOwner_ = owner; }
    void* GetProgressOwner() const { return progressOwner_; }
    // Destroys the progress dialog when it is shown and forgets its owner.
    void CloseProgressDialog();
    // A scan or load shows the dialog over its owner once it has run this long (500 ms).
    void SetProgressDelay(int ms) { progressDelay_ = std::chrono::milliseconds(ms); }
    bool IsProgressDialogShown() const { return progressDialog_ != nullptr; }
    void Shutdown();
    void UnloadAll();
    const PI_InitInfo& GetInitRecord() const { return initRecord_; }
    const PlugInHostInfo& GetHostInfo() const { return host_; }
    const std::wstring& GetRegistryPath() const { return keyPath_; }

    // ---- Settings ----------------------------------------------------------------------
    bool HandlesExceptions() const { return handleExceptions_; }
    void SetHandleExceptions(bool on) { handleExceptions_ = on; }
    bool IgnoresFileExtension() const { return ignoreFileExtension_; }
    bool TriesUnknownExtensions() const { return IgnoresFileExtension(); }
    void SetIgnoreFileExtension(bool on) { ignoreFileExtension_ = on; }
    void SetQuietMode() { quiet_ = true; }
    void ClearQuietMode() { quiet_ = false; }
    bool IsQuietMode() const { return quiet_; }

    // ---- Folders and discovery ---------------------------------------------------------
    // Adds a folder when it exists and its path is shorter than 260 characters. Non-zero when added.
    int AddPlugInFolder(const wchar_t* folder);
    const std::vector<std::wstring>& GetPlugInFolders() const { return folders_; }
    // Registers the "*.apl" files (any case) of every folder, folder order then name order,
    // without running their code. Returns the number of plug-ins registered anew.
    int ScanFolders(int kindMask = kAllKinds);
    // Registers one file as the given kind (mask) without loading it. Non-zero when added.
    int AddPlugInFile(int kind, const wchar_t* fileName);
    // Scans and loads every enabled plug-in of the kinds. Non-zero when it ran.
    int LoadPlugIns(int kindMask = kAllKinds);
    // Loads one file as each kind of the mask; a bare name or a missing path is looked for in
    // the folders. Non-zero when a plug-in was loaded.
    int LoadPlugInFile(int kindMask, const wchar_t* fileName);
    int ScanPlugInFile(int kindMask, const wchar_t* fileName) { return LoadPlugInFile(kindMask, fileName); }
    // Loads the known, enabled plug-ins of that file name. 0 when one of that name is loaded
    // afterwards (also when it was before), -1 otherwise.
    int LoadPlugInByName(const wchar_t* fileName);
    // Adds a plug-in object made by the program (built-in plug-ins, records held in memory).
    PlugIn* AddPlugIn(std::unique_ptr<PlugIn> plugIn);
    const PlugInScanStats& GetScanStats() const { return stats_; }

    // ---- Lists -------------------------------------------------------------------------
    int GetDecoderCount() const { return int(decoders_.size()); }
    ID_PlugIn* GetDecoder(int index) const;
    int GetEncoderCount() const { return int(encoders_.size()); }
    IE_PlugIn* GetEncoder(int index) const;
    int GetArchiveCount() const { return int(archives_.size()); }
    AM_PlugIn* GetArchive(int index) const;
    int GetCameraCount() const { return int(cameras_.size()); }
    DC_PlugIn* GetCamera(int index) const;
    int GetPaneCount() const { return int(panes_.size()); }
    PX_PlugIn* GetPane(int index) const;
    int GetCommandExtensionCount() const { return int(commands_.size()); }
    ZO_DidiVa* GetCommandExtension(int index) const;
    // Every plug-in of a kind (mask bit), in registration order.
    std::vector<PlugIn*> GetPlugIns(int kind) const;
    PlugInCounts GetPlugInCounts() const;

    // ---- Decoder look-ups --------------------------------------------------------------
    ID_PlugIn* FindDecoderByFormat(uint32_t formatId, int* index = nullptr) const;
    ID_PlugIn* FindDecoderForImage(uint32_t formatId) const { return FindDecoderByFormat(formatId); }
    // The decoders to try for a source, in order (see FindAndOpenDecoder).
    std::vector<ID_PlugIn*> GetDecoderCandidates(const IDP_SourceDescriptorW* source, ID_PlugIn* preferred,
                                                 bool hasName) const;
    // The first candidate whose open entry answers 0, with its handle; when every candidate
    // answers -6 (not its format), the first of the other usable decoders that opens the bytes.
    // Null when none. `next`, `then` and `decode`: the calls the caller makes next (ID_PlugIn::OpenImage).
    ID_PlugIn* FindAndOpenDecoder(const IDP_SourceDescriptorW* source, ID_PlugIn* preferred, IDP_Handle* handle,
                                  bool hasName, ID_PlugIn::InfoNext next = ID_PlugIn::InfoNext::Nothing,
                                  std::span<const ID_PlugIn::NextCall> then = {},
                                  const ID_PlugIn::AnnouncedDecode* decode = nullptr);
    ID_PlugIn* FindDecoderForSource(const IDP_SourceDescriptorW* source, IDP_Handle* handle) {
        return FindAndOpenDecoder(source, nullptr, handle, source && source->name && *source->name);
    }
    // A decoder or encoder plug-in with format records whose extension list holds the text.
    PlugIn* FindPlugInByExtension(const wchar_t* extension, int* index) const;
    uint32_t GetFormatByExtension(const wchar_t* extension) const;
    uint32_t GetFormatByPath(const wchar_t* path) const;
    int32_t GetFormatColour(uint32_t formatId) const;
    // The description (or with description 0 the short name). 0 when no decoder lists it.
    int GetFormatName(wchar_t* buffer, int size, uint32_t formatId, int description) const;
    int IsExtensionSupported(const wchar_t* extension) const;
    bool IsDecodableExtension(const wchar_t* path) const;
    bool IsSupportedFile(const wchar_t* path) const { return IsDecodableExtension(path); }
    int IsImageFileName(const wchar_t* path) const { return IsDecodableExtension(path) ? 1 : 0; }
    // Filter for the file dialogs: mode 0 the all-images entry, mode 1 one entry per format.
    int BuildDecoderFilter(const ResourceModule* instance, wchar_t* buffer, int size, int mode) const;
    // Calls ReloadOptions of every loaded decoder that has it, and retires the workers so that
    // every later decode in a worker reads the new settings.
    void ReloadDecoderOptions();

    // ---- Encoder look-ups --------------------------------------------------------------
    IE_PlugIn* FindEncoderByFormat(uint32_t formatId, int* index = nullptr) const;
    IE_PlugIn* FindEncoderByExtension(const wchar_t* extension, int* index = nullptr) const;
    // The encoders; without `all` the enabled ones less "ID_Pollisk.apl" and "Dravelin.apl".
    void GetEncoderPlugIns(Table<IE_PlugIn, IE_PlugIn*>& table, int all) const;
    // The default extension of the first enabled encoder listing the format, lower case.
    bool GetFormatExtension(uint32_t formatId, wchar_t* buffer, int size) const;
    bool GetDefaultExtension(uint32_t formatId, wchar_t* buffer, int size) const {
        return GetFormatExtension(formatId, buffer, size);
    }
    // Dialog filter of every usable encoder format, sorted; the position of formatId.
    int BuildEncoderFilter(const ResourceModule* instance, wchar_t* buffer, int size, uint32_t formatId,
                           int flags) const;

    // ---- Other kinds -------------------------------------------------------------------
    AM_PlugIn* FindArchivePlugIn(const wchar_t* extension) const;
    AM_PlugIn* FindArchivePlugInForPath(const wchar_t* path) const;
    bool IsArchiveExtension(const wchar_t* path) const { return FindArchivePlugInForPath(path) != nullptr; }
    DC_PlugIn* FindCameraPlugIn(const char* model, int* index) const;
    ZO_DidiVa* FindCommandExtensionByFileName(const wchar_t* fileName) const;

    // ---- Error texts -------------------------------------------------------------------
    // Below -999 the plug-in's own text; otherwise the string for the code. 0, or -1 when the
    // string cannot be loaded.
    int GetErrorText(const ResourceModule* module, ID_PlugIn* decoder, int32_t code, wchar_t* buffer, int size);
    int GetEncoderErrorText(const ResourceModule* module, IE_PlugIn* encoder, int32_t code, wchar_t* buffer,
                            int size);
    static UINT DecoderErrorStringId(int32_t code);
    static UINT EncoderErrorStringId(int32_t code);

    // ---- Enabling ----------------------------------------------------------------------
    // 0 when a known plug-in of that file name is present and not disabled, else -1.
    int IsPlugInEnabled(const wchar_t* fileName) const;
    // Enables or disables every plug-in of that file name and saves the setting.
    void SetPlugInEnabled(const wchar_t* fileName, bool enabled);
    // Pairs (older, newer), ended by an empty name: disables the older where the newer is installed.
    void DisableReplacedPlugIns(const wchar_t* const* pairs);
    // Quarantine map: file name -> the code of the fault; then the per-file entries as
    // "<plug-in file name>|<path>".
    std::vector<std::wstring> GetQuarantinedFiles() const;
    // Releases a plug-in file, or one per-file entry in the form GetQuarantinedFiles gives.
    void ClearQuarantine(const wchar_t* fileName);
    // Whether the plug-in faulted on this file as it is now (path, size, modification time).
    bool IsQuarantinedFor(const PlugIn* plugIn, const PlugInFileKey& file) const;

    // ---- Worker processes --------------------------------------------------------------
    // The pool that runs the file work of plug-ins while exceptions are handled; null when
    // exceptions are not handled or the worker program is missing (calls then run here).
    WorkerPool* GetWorkerPool();
    // Milliseconds a worker may go without answer or progress (setting CallTimeout).
    int GetCallTimeout() const { return callTimeout_; }
    // The same for a call on an image of that many bytes and pixels (SourceTimeLimit).
    int GetCallTimeoutFor(uint64_t bytes, uint64_t pixels) const { return SourceTimeLimit(bytes, pixels, callTimeout_); }
    void SetCallTimeout(int ms) { callTimeout_ = ms > 0 ? ms : 1; }
    // A worker's address-space allowance (setting WorkerMemoryLimit, in MiB).
    void SetWorkerMemoryLimit(uint64_t bytes);
    void SetWorkerProgram(std::string path) { workerProgram_ = std::move(path); }

    // ---- Dialogs (the window layer installs them) -------------------------------------
    using SettingsDialogFn = int (*)(CPlugInManager& manager, const ResourceModule* module, void* parent,
                                     PlugInHelpCallback helpCallback, int page);
    static void SetSettingsDialog(SettingsDialogFn fn);
    // -1 when no window layer is linked.
    int ShowSettingsDialog(const ResourceModule* module, void* parent, PlugInHelpCallback helpCallback, int page);
    // The progress dialog of a long scan: opened over the owner, told the files done, closed.
    struct ProgressDialogFns {
        void* (*open)(void* owner);
        void (*step)(void* dialog, int done, int total);
        void (*close)(void* dialog);
    };
    static void SetProgressDialog(const ProgressDialogFns* fns);
    using QuarantineDialogFn = int (*)(CPlugInManager& manager, void* owner);
    static void SetQuarantineDialog(QuarantineDialogFn fn);
    // The quarantined plug-ins, for the user to release; -1 without the window layer.
    int ShowQuarantineDialog(void* owner);

    // ---- Used by the plug-in objects ---------------------------------------------------
    CrashJournal& GetCrashJournal() { return journal_; }
    // Reports a fault: quarantine mark and registry entry, log line, callback unless quiet.
    // With a file, the plug-in is quarantined for that file only, until it faults on three
    // different files in one run.
    void ReportFault(PlugIn* plugIn, const char* entry, const char* what, const PlugInFileKey* file = nullptr);

private:
    bool ReadKinds(const std::wstring& path, uint32_t& kinds);
    PlugIn* Register(int kind, const std::wstring& path);
    PlugIn* FindRegistered(int kind, const std::wstring& path) const;
    std::vector<std::wstring> ListPlugInFiles() const;
    // Drops the cache entries of files that left the scanned folders.
    void PruneCache(const std::vector<std::wstring>& present);
    std::wstring ResolveFile(const wchar_t* fileName) const;
    bool IsDisabledInSettings(const std::wstring& fileName) const;
    // Marks the start of the outermost scan, and one file of it done.
    void BeginScan();
    void ScanStep(size_t done, size_t total);
    void ApplySettings(PlugIn* plugIn) const;
    LONG OpenKeys();
    void CloseKeys();

    PlugInHostInfo host_;
    PI_InitInfo initRecord_{};
    std::wstring keyPath_;
    HKEY key_ = nullptr;
    HKEY disabledKey_ = nullptr;
    HKEY quarantineKey_ = nullptr;
    HKEY fileQuarantineKey_ = nullptr;
    int startFlag_ = 0;
    // Read by the gate on any thread.
    std::atomic<bool> handleExceptions_{true};
    std::atomic<bool> ignoreFileExtension_{false};
    std::atomic<bool> quiet_{false};
    PlugInLoadFilter loadFilter_ = nullptr;
    std::atomic<int> callTimeout_{30000};
    uint64_t workerMemoryLimit_ = uint64_t(2048) << 20;
    std::string workerProgram_;
    CrashJournal journal_;
    std::mutex poolLock_;
    std::unique_ptr<WorkerPool> pool_;
    bool poolTried_ = false;
    // Files each plug-in faulted on in this run.
    std::vector<std::pair<const PlugIn*, std::wstring>> fileFaults_;
    // The per-file entries IsQuarantinedFor read (by entry name; `found` false for none), kept
    // while the store's change counter stays at `quarantineCounter_`: every open asks, and a store
    // read each time cost a tenth of loading a theme's small textures.
    struct QuarantineEntry {
        bool found = false;
        uint64_t size = 0;
        int64_t modifiedNs = 0;
    };
    mutable std::mutex quarantineEntriesLock_;
    mutable uint64_t quarantineCounter_ = 0;
    mutable std::unordered_map<std::wstring, QuarantineEntry> quarantineEntries_;
    void* progressOwner_ = nullptr;
    void* progressDialog_ = nullptr;
    std::chrono::milliseconds progressDelay_{500};
    std::chrono::steady_clock::time_point scanStart_;
    int scanDepth_ = 0;
    std::vector<std::wstring> folders_;
    PlugInScanStats stats_;
    PlugInSymbolCache symbolCache_;

    mutable std::recursive_mutex lock_;
    std::vector<std::unique_ptr<PlugIn>> all_;
    std::vector<ID_PlugIn*> decoders_;
    std::vector<IE_PlugIn*> encoders_;
    std::vector<AM_PlugIn*> archives_;
    std::vector<DC_PlugIn*> cameras_;
    std::vector<PX_PlugIn*> panes_;
    std::vector<ZO_DidiVa*> commands_;
};

// The standard image plug-in's settings key under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kStandardDecoderKey = L"Software\\Vyk Systems\\PlugIns\\IDE_VykStd";
// Its "ExifRotate" setting, read without creating the key: non-zero when the decoder turns images
// upright by their orientation. 1 when the key or a DWORD value cannot be read.
int GetExifRotateSetting();

// Pictures opened for decoding on one watched thread. The application watches its user-interface
// thread, which browses without decoding (thumbnails come from workers); a count above zero is a
// stall the user felt.
void WatchDecoderOpensOn(std::thread::id thread);
int DecoderOpensOnWatchedThread();

// Kinds (mask bits) a plug-in file exports, from its ELF dynamic symbol table, without loading
// it. False when the file is not an ELF shared library of this machine.
bool ReadPlugInExports(const std::string& path, uint32_t& kinds);
// True when the file is such a library and every loadable segment lies inside it: loading a cut
// file would fault in the loader.
bool IsLoadablePlugInFile(const std::string& path);
// Why a plug-in folder or file may not be used, empty when it may: it must belong to root or to
// this user and be writable neither by its group nor by others (a link is judged by what it
// names). A plug-in runs with all the user's rights; code another user could have put there or
// changed is never loaded.
std::string PlugInPathRefusal(const std::string& path);
// The same for a plug-in file and the folder that holds it, as checked right before loading.
std::string PlugInFileRefusal(const std::string& path);
