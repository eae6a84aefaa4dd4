/*
 * Finds plug-in libraries in a list of folders, registers one object per kind a library offers,
 * and answers lookups by format, extension, camera model or file name. Init opens the registry
 * keys and sets the folders; a scan then reads library symbols through a cache and fills all_,
 * which owns the objects, while the per-kind lists hold plain pointers into it. Faults reach
 * ReportFault, which writes quarantine entries that ApplySettings and IsQuarantinedFor read back.
 * The recursive lock_ covers changes to the lists; the worker pool and the cached quarantine
 * entries have mutexes of their own. Shutdown undoes all this in a fixed order.
 */
#include "PlugIns/PlugInManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "Foundation/ElevatedCopy.h"
#include "Foundation/ResourceModule.h"
#include "PlugIns/WorkerPool.h"
#include "Foundation/Trace.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace fs = std::filesystem;

namespace {

// Limit in wide characters for a plug-in folder's name; AddPlugInFolder turns away a name of this
// length or longer.
constexpr size_t kMaxPath = 260;
constexpr uint32_t kFormatCR2 = PI_FORMAT_ID('C', 'R', '2', 0);
constexpr uint32_t kFormatTIFF = PI_FORMAT_ID('T', 'I', 'F', 'F');

// These three pointers are process-wide, so every manager shares them, and no lock guards them.
// While one is null, its dialog does not appear: the Show methods return -1 and a scan runs
// without progress.
CPlugInManager::SettingsDialogFn g_settingsDialog = nullptr;
CPlugInManager::QuarantineDialogFn g_quarantineDialog = nullptr;
const CPlugInManager::ProgressDialogFns* g_progressDialog = nullptr;

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = wchar_t(std::towlower(wint_t(c)));
    return s;
}

std::string LowerA(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text after the last dot of the last path component; empty when none.
std::wstring ExtensionOf(const wchar_t* path) {
    // A dot counts only after the last slash, so "/a.b/c" gives an empty text (dot at 2, slash at
    // 4) while "/a/x.CR2" gives "CR2". The case is kept; callers that compare lower it themselves.
    // A name ending in a dot also gives an empty text.
    if (!path) return {};
    std::wstring p(path);
    const size_t slash = p.find_last_of(L'/');
    const size_t dot = p.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return p.substr(dot + 1);
}

std::string Narrow(const std::wstring& w) { return win::WideToUtf8(w); }

template <size_t N>
std::string Fixed(const char (&field)[N]) {
    // A field filled to its last byte carries no terminator, so the search for one stops at N.
    return std::string(field, strnlen(field, N));
}

// Copies text with its terminator when it fits; false otherwise (nothing copied but a NUL).
bool CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return false;
    if (text.size() >= size_t(size)) {
        buffer[0] = L'\0';
        return false;
    }
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// Falls back when the key is null, the value is missing, or its type or size is not that of a
// DWORD, so a setting of the wrong type acts like one never set.
DWORD ReadDword(HKEY key, const wchar_t* name, DWORD fallback) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (key && RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value)
        return value;
    return fallback;
}

void WriteDword(HKEY key, const wchar_t* name, DWORD value) {
    if (key) RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// A REG_MULTI_SZ (or REG_SZ) list of folders.
std::vector<std::wstring> ReadFolderList(HKEY key, const wchar_t* name) {
    // The value is read twice, first for its size and then for its bytes. Sizes of zero or above 1
    // MiB give an empty list instead of an allocation of whatever size the registry names.
    std::vector<std::wstring> out;
    DWORD type = 0, size = 0;
    if (!key || RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return out;
    if ((type != REG_MULTI_SZ && type != REG_SZ) || size == 0 || size > (1u << 20)) return out;
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return out;
    // Clearing the lowest bit drops an odd last byte, which cannot be half of a UTF-16 unit.
    const std::wstring all = win::Utf16LEToWide(bytes.data(), size & ~DWORD(1));
    size_t start = 0;
    while (start < all.size()) {
        // An empty string ends the list, as in a REG_MULTI_SZ: "/a", NUL, "/b", NUL, NUL gives
        // "/a" and "/b" and stops where end equals start. A REG_SZ without a NUL runs to the end
        // of the text and gives one folder.
        size_t end = all.find(L'\0', start);
        if (end == std::wstring::npos) end = all.size();
        if (end == start) break;
        out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The link leads to the running executable whatever the working directory is. On failure the empty
// result is harmless, since AddPlugInFolder ignores an empty name.
std::wstring ProgramPlugInFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return win::Utf8ToWide((exe.parent_path() / "PlugIns").string());
}

// Where the installer puts plug-ins the user may not put beside the program.
std::wstring UserPlugInFolder() {
    std::error_code error;
    return win::Utf8ToWide(GetUserPlugInFolder(error).string());
}

}  // namespace

CPlugInManager::CPlugInManager() = default;

// The destructor may follow an explicit Shutdown: by then the lists are empty and the keys null,
// so the second pass finds nothing left to release.
CPlugInManager::~CPlugInManager() { Shutdown(); }

// ---- Set-up -----------------------------------------------------------------------------

int CPlugInManager::Init(const PlugInHostInfo& host, int flag) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    host_ = host;
    // The record is cleared first because put copies no terminator: the zeros left after each text
    // end it.
    initRecord_ = PI_InitInfo{};
    initRecord_.size = sizeof initRecord_;
    auto put = [](char* field, size_t n, const std::wstring& text) {
        // Cutting at n - 1 bytes leaves room for the final zero, and the cut is made on UTF-8 so
        // that a long product name does not end in half a character.
        const std::string s = win::TruncateUtf8(win::WideToUtf8(text), n - 1);
        std::memcpy(field, s.data(), s.size());
    };
    put(initRecord_.maker, sizeof initRecord_.maker, host.maker);
    put(initRecord_.product, sizeof initRecord_.product, host.product);
    put(initRecord_.hostVersion, sizeof initRecord_.hostVersion, host.versionText);
    initRecord_.errorHandlerMode = host.errorHandlerMode;
    // The key path also selects the symbol cache file, so managers with different registry paths
    // can keep separate caches.
    keyPath_ = host.registryPath.empty() ? std::wstring(kApplicationKey) + L"\\PlugIns" : host.registryPath;
    symbolCache_ = PlugInSymbolCache(PlugInSymbolCache::FileFor(keyPath_));
    (void)flag;
    if (OpenKeys() != ERROR_SUCCESS) DebugTrace(L"[PlugInManager.cpp] cannot open %ls\n", keyPath_.c_str());
    // A plug-in named in the journal of a program that ended was running when it crashed.
    std::vector<CrashJournal::Entry> crashed;
    if (!journal_.Open(host.journalFolder.empty() ? CrashJournal::DefaultFolder() : host.journalFolder, crashed))
        DebugTrace(L"[PlugInManager.cpp] no crash journal: calls in the program run without one\n");
    // These entries need quarantineKey_, hence OpenKeys comes before the journal. They also have
    // to be written before any plug-in is registered, because ApplySettings looks for them at
    // registration.
    for (const auto& c : crashed) {
        WriteDword(quarantineKey_, c.fileName.c_str(), DWORD(c.faultCode));
        DebugTrace(L"[PlugInManager.cpp] the plug-in \"%ls\" crashed the program last time and has been disabled\n",
                   c.fileName.c_str());
    }
    handleExceptions_ = ReadDword(key_, L"HandleExceptions", 1) != 0;
    // A stored 0 is raised to 1, so a call is never given a limit of no time at all.
    callTimeout_ = int(std::max<DWORD>(1, ReadDword(key_, L"CallTimeout", 30000)));
    // The setting is in MiB. Widening to 64 bits before the shift matters: the default 2048
    // becomes 2147483648 bytes, and 4096 would already overflow 32 bits.
    SetWorkerMemoryLimit(uint64_t(ReadDword(key_, L"WorkerMemoryLimit", 2048)) << 20);
    ignoreFileExtension_ = ReadDword(key_, L"IgnoreFileExtension", 0) != 0;
    // Clearing the list first lets Init run again without keeping folders of the earlier host.
    // Order counts from here on: the program's folder, the user's, then those in the registry, and
    // plug-ins found earlier win lookups.
    folders_.clear();
    if (host.defaultFolders) {
        AddPlugInFolder(ProgramPlugInFolder().c_str());
        AddPlugInFolder(UserPlugInFolder().c_str());
    }
    for (const auto& folder : ReadFolderList(key_, L"PlugInFolders")) AddPlugInFolder(folder.c_str());
    return 1;
}

int CPlugInManager::Initialize(const ResourceModule* instance, const wchar_t* maker, const wchar_t* product, int flag) {
    PlugInHostInfo host;
    host.instance = instance;
    host.maker = maker ? maker : L"";
    host.product = product ? product : L"";
    host.flag = flag;
    // Builds the key from both names, so maker "M" and product "P" give "Software\M\P\PlugIns".
    // The registry path is then never empty, and Init does not use its default key.
    host.registryPath = L"Software\\" + host.maker + L"\\" + host.product + L"\\PlugIns";
    return Init(host, flag);
}

LONG CPlugInManager::OpenKeys() {
    // Closing first makes a repeated call release the old handles instead of overwriting them.
    CloseKeys();
    LONG r = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    if (r != ERROR_SUCCESS) return r;
    // The results of the three subkeys are not reported. A subkey that fails to open stays null,
    // and the code that uses it tests for that, so the settings it holds simply do not apply.
    RegCreateKeyExW(key_, L"Disabled", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &disabledKey_, nullptr);
    RegCreateKeyExW(key_, L"Quarantine", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &quarantineKey_, nullptr);
    RegCreateKeyExW(key_, L"QuarantinedFiles", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &fileQuarantineKey_, nullptr);
    return ERROR_SUCCESS;
}

void CPlugInManager::CloseKeys() {
    {
        // The cached entries and the counter belong to the key about to be closed. A key opened
        // later may count from another value, so neither may outlive it.
        std::lock_guard<std::mutex> hold(quarantineEntriesLock_);
        quarantineEntries_.clear();
        quarantineCounter_ = 0;
    }
    // Subkeys are closed before the key they were opened from, and each handle is nulled so that a
    // second call skips it.
    for (HKEY* k : {&fileQuarantineKey_, &quarantineKey_, &disabledKey_, &key_}) {
        if (*k) RegCloseKey(*k);
        *k = nullptr;
    }
}

void CPlugInManager::UnloadAll() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto& p : all_) p->Unload();
}

void CPlugInManager::Shutdown() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    CloseProgressDialog();
    {
        // The workers end with the pool (open images keep theirs until closed).
        std::lock_guard<std::mutex> holdPool(poolLock_);
        // Clearing poolTried_ along with the pool lets a later GetWorkerPool look for the worker
        // program again.
        pool_.reset();
        poolTried_ = false;
    }
    // The libraries are unloaded while the objects still exist. The kind lists go before all_,
    // because they hold plain pointers to objects that all_ destroys. Pointers handed out by the
    // lookups are dangling after this.
    UnloadAll();
    decoders_.clear();
    encoders_.clear();
    archives_.clear();
    cameras_.clear();
    panes_.clear();
    commands_.clear();
    all_.clear();
    CloseKeys();
    journal_.Close();
}

// ---- Discovery --------------------------------------------------------------------------

int CPlugInManager::AddPlugInFolder(const wchar_t* folder) {
    // Returns 1 only when the folder is new to the list; an empty, overlong, missing, refused or
    // already listed folder gives 0.
    if (!folder || !*folder) return 0;
    std::wstring f(folder);
    if (f.size() >= kMaxPath) return 0;
    std::error_code ec;
    if (!fs::is_directory(fs::path(Narrow(f)), ec)) return 0;
    if (const std::string why = PlugInPathRefusal(Narrow(f)); !why.empty()) {
        DebugTrace(L"[PlugInManager.cpp] the plug-in folder %ls is refused: %s\n", f.c_str(), why.c_str());
        return 0;
    }
    while (f.size() > 1 && f.back() == L'/') f.pop_back();
    // The lock is taken only now, so the file system checks above do not hold up other threads.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (std::find(folders_.begin(), folders_.end(), f) != folders_.end()) return 0;
    folders_.push_back(f);
    return 1;
}

// Reads the folders anew on each call and returns full paths, in the order of folders_ and by name
// within a folder. It takes no lock itself; callers hold lock_ because folders_ is read
// throughout.
std::vector<std::wstring> CPlugInManager::ListPlugInFiles() const {
    std::vector<std::wstring> files;
    for (const auto& folder : folders_) {
        std::vector<std::string> names;
        std::error_code ec;
        // The error_code forms do not throw. A folder that has vanished gives no names, and an
        // error midway ends that folder but keeps the names already found.
        for (fs::directory_iterator it(fs::path(Narrow(folder)), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Five characters are the least that leave a name before the suffix: "a.apl" passes,
            // ".apl" does not. The suffix matches in any case.
            if (name.size() < 5 || LowerA(name.substr(name.size() - 4)) != ".apl") continue;
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            if (const std::string why = PlugInPathRefusal(it->path().string()); !why.empty()) {
                DebugTrace(L"[PlugInManager.cpp] the plug-in file %ls is refused: %s\n",
                           win::Utf8ToWide(it->path().string()).c_str(), why.c_str());
                continue;
            }
            names.push_back(name);
        }
        // Name order, never directory order: the order decides which plug-in wins a format.
        std::sort(names.begin(), names.end());
        for (const auto& n : names) files.push_back(folder + L"/" + win::Utf8ToWide(n));
    }
    return files;
}

// Tells which kinds a file offers from its exported symbols, without loading it. False means the
// file is missing, not a regular file, or not a usable library; kinds is then 0.
bool CPlugInManager::ReadKinds(const std::wstring& path, uint32_t& kinds) {
    ++stats_.filesSeen;
    kinds = 0;
    struct stat st {};
    const std::string narrow = Narrow(path);
    if (::stat(narrow.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Whole nanoseconds since the epoch. Size and time together identify the cached version of a
    // file, so replacing a library makes the lookup miss and the file is read again.
    const int64_t mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    symbolCache_.Load();
    const PlugInFileSymbols* known = symbolCache_.Find(narrow, uint64_t(st.st_size), mtime);
    PlugInFileSymbols read;
    if (!known) {
        ++stats_.filesRead;
        if (!ReadPlugInSymbols(narrow, read)) {
            ++stats_.filesSkipped;
            DebugTrace(L"[PlugInManager.cpp] %ls is not a plug-in library of this machine; skipped\n", path.c_str());
        }
        // Kept under the identity of the file that was read, which a change since the stat
        // above does not match; a file that could not be opened or read is not kept.
        if (read.size != 0 || read.mtimeNs != 0) symbolCache_.Put(narrow, read);
        known = &read;
    }
    kinds = known->library ? PlugInKindsOf(known->functions) : 0;
    return known->library;
}

// Identity is kind plus path, not path alone: a library that both decodes and encodes has two
// objects in all_.
PlugIn* CPlugInManager::FindRegistered(int kind, const std::wstring& path) const {
    for (const auto& p : all_)
        if (p->GetKind() == kind && p->GetFilePath() == path) return p.get();
    return nullptr;
}

// Returns the existing object when there is one, so calling it twice does not add a duplicate. An
// unknown kind gives null.
PlugIn* CPlugInManager::Register(int kind, const std::wstring& path) {
    if (PlugIn* known = FindRegistered(kind, path)) return known;
    std::unique_ptr<PlugIn> p;
    switch (kind) {
        case PI_KIND_ARCHIVE: p = std::make_unique<AM_PlugIn>(this, path); break;
        case PI_KIND_CAMERA: p = std::make_unique<DC_PlugIn>(this, path); break;
        case PI_KIND_DECODER: p = std::make_unique<ID_PlugIn>(this, path); break;
        case PI_KIND_ENCODER: p = std::make_unique<IE_PlugIn>(this, path); break;
        case PI_KIND_COMMAND: p = std::make_unique<ZO_DidiVa>(this, path); break;
        case PI_KIND_PANE: p = std::make_unique<PX_PlugIn>(this, path); break;
        default: return nullptr;
    }
    return AddPlugIn(std::move(p));
}

PlugIn* CPlugInManager::AddPlugIn(std::unique_ptr<PlugIn> plugIn) {
    if (!plugIn) return nullptr;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Settings go in before the object is listed, so a disabled or quarantined plug-in is already
    // marked when a lookup first meets it.
    ApplySettings(plugIn.get());
    PlugIn* p = plugIn.get();
    // Moving the unique_ptr does not move the object, so p and the pointers in the kind lists stay
    // valid when all_ grows.
    all_.push_back(std::move(plugIn));
    // The casts hold only if the reported kind matches the class. Register pairs them that way,
    // and a plug-in handed in directly must keep to the same pairing.
    switch (p->GetKind()) {
        case PI_KIND_ARCHIVE: archives_.push_back(static_cast<AM_PlugIn*>(p)); break;
        case PI_KIND_CAMERA: cameras_.push_back(static_cast<DC_PlugIn*>(p)); break;
        case PI_KIND_DECODER: decoders_.push_back(static_cast<ID_PlugIn*>(p)); break;
        case PI_KIND_ENCODER: encoders_.push_back(static_cast<IE_PlugIn*>(p)); break;
        case PI_KIND_COMMAND: commands_.push_back(static_cast<ZO_DidiVa*>(p)); break;
        case PI_KIND_PANE: panes_.push_back(static_cast<PX_PlugIn*>(p)); break;
        default: break;
    }
    return p;
}

void CPlugInManager::ApplySettings(PlugIn* plugIn) const {
    plugIn->SetEnabled(!IsDisabledInSettings(plugIn->GetFileName()));
    // The mere presence of a value puts the plug-in in quarantine. Its data, a fault code, is not
    // looked at, so a code of 0 works as well.
    if (quarantineKey_ &&
        RegQueryValueExW(quarantineKey_, plugIn->GetFileName().c_str(), nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
        plugIn->SetQuarantined(true);
}

bool CPlugInManager::IsDisabledInSettings(const std::wstring& fileName) const {
    return ReadDword(disabledKey_, fileName.c_str(), 0) != 0;
}

// Gives the cache both the current folders and the files just listed in them, after loading it so
// that saved entries take part.
void CPlugInManager::PruneCache(const std::vector<std::wstring>& present) {
    std::vector<std::string> folders, files;
    for (const auto& folder : folders_) folders.push_back(Narrow(folder));
    for (const auto& file : present) files.push_back(Narrow(file));
    symbolCache_.Load();
    symbolCache_.Prune(folders, files);
}

void CPlugInManager::BeginScan() {
    // Scans nest: LoadPlugIns calls ScanFolders, taking the depth from 1 to 2. Only the outermost
    // one sets the start, so the delay before the progress dialog covers both stages together.
    // Each caller lowers the depth itself at its end.
    if (scanDepth_++ == 0) scanStart_ = std::chrono::steady_clock::now();
}

void CPlugInManager::ScanStep(size_t done, size_t total) {
    if (!progressOwner_ || !g_progressDialog) return;
    // A quick (cached) scan shows nothing.
    if (!progressDialog_ && std::chrono::steady_clock::now() - scanStart_ >= progressDelay_)
        progressDialog_ = g_progressDialog->open(progressOwner_);
    if (progressDialog_) g_progressDialog->step(progressDialog_, int(done), int(total));
}

void CPlugInManager::CloseProgressDialog() {
    if (progressDialog_ && g_progressDialog) g_progressDialog->close(progressDialog_);
    progressDialog_ = nullptr;
    // Dropping the owner also turns progress off: ScanStep does nothing until an owner is set
    // again.
    progressOwner_ = nullptr;
}

void CPlugInManager::SetProgressDialog(const ProgressDialogFns* fns) { g_progressDialog = fns; }

// Registers what the folders hold without loading it, and returns the number of new objects, not
// files: a new library with two wanted kinds adds 2. A repeated scan adds only what is new.
int CPlugInManager::ScanFolders(int kindMask) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    BeginScan();
    int added = 0;
    const std::vector<std::wstring> files = ListPlugInFiles();
    PruneCache(files);
    size_t done = 0;
    for (const auto& path : files) {
        ScanStep(done++, files.size());
        uint32_t kinds = 0;
        if (!ReadKinds(path, kinds)) continue;
        // Walks the kinds as single bits, 1, 2, 4 and so on. The loop relies on PI_KIND_PANE being
        // the highest kind; a kind with a higher bit would be passed over here and in the similar
        // loops below.
        for (int bit = 1; bit <= PI_KIND_PANE; bit <<= 1) {
            if (!(kinds & uint32_t(bit)) || !(kindMask & bit) || FindRegistered(bit, path)) continue;
            if (Register(bit, path)) ++added;
        }
    }
    // Saved once after the loop, so the symbols read in this scan are written together.
    symbolCache_.Save();
    --scanDepth_;
    return added;
}

// Takes the kinds from the caller and does not read the file's symbols, unlike ScanFolders. The
// result counts the kinds newly registered.
int CPlugInManager::AddPlugInFile(int kind, const wchar_t* fileName) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::wstring path = ResolveFile(fileName);
    if (path.empty()) return 0;
    int added = 0;
    for (int bit = 1; bit <= PI_KIND_PANE; bit <<= 1)
        if ((kind & bit) && !FindRegistered(bit, path) && Register(bit, path)) ++added;
    return added;
}

int CPlugInManager::LoadPlugIns(int kindMask) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    BeginScan();
    // Registration comes first, so files added since the last scan are loaded in the same call.
    ScanFolders(kindMask);
    size_t done = 0;
    // Loading must not add plug-ins to all_, since growth of the vector would invalidate this
    // loop. The lock does not prevent it, as it is recursive and lets the same thread in.
    for (const auto& p : all_) {
        ScanStep(done++, all_.size());
        if (!(kindMask & p->GetKind()) || p->IsLoaded() || !p->IsEnabled() || p->IsQuarantined()) continue;
        // The filter sees the bare file name and can hold back a plug-in for now; it stays
        // registered and enabled.
        if (loadFilter_ && !loadFilter_(p->GetFileName().c_str())) continue;
        p->EnsureLoaded();
    }
    --scanDepth_;
    return 1;
}

std::wstring CPlugInManager::ResolveFile(const wchar_t* fileName) const {
    if (!fileName || !*fileName) return {};
    std::wstring name(fileName);
    std::error_code ec;
    // A name with a slash is first tried as a path. If no file is there, its last part is looked
    // up in the folders, so "/old/x.apl" can still find "x.apl" in a current one. The earliest
    // folder wins.
    if (name.find(L'/') != std::wstring::npos) {
        if (fs::is_regular_file(fs::path(Narrow(name)), ec)) return name;
        name = name.substr(name.find_last_of(L'/') + 1);
    }
    for (const auto& path : ListPlugInFiles()) {
        const std::wstring base = path.substr(path.find_last_of(L'/') + 1);
        if (FileNameEquals(base, name)) return path;
    }
    return {};
}

int CPlugInManager::LoadPlugInFile(int kindMask, const wchar_t* fileName) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::wstring path = ResolveFile(fileName);
    if (path.empty()) return 0;
    uint32_t kinds = 0;
    const bool library = ReadKinds(path, kinds);
    // Saved before the test below, so that the finding "not a library" is kept too and the file
    // need not be read again next time.
    symbolCache_.Save();
    if (!library) return 0;
    int loaded = 0;
    for (int bit = 1; bit <= PI_KIND_PANE; bit <<= 1) {
        if (!(kinds & uint32_t(bit)) || !(kindMask & bit)) continue;
        // Register hands back the existing object if the file is known, so the count covers kinds
        // that were already loaded as well as those loaded now.
        PlugIn* p = Register(bit, path);
        if (p && p->IsEnabled() && p->EnsureLoaded() == 0) ++loaded;
    }
    return loaded;
}

int CPlugInManager::LoadPlugInByName(const wchar_t* fileName) {
    if (!fileName) return -1;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    bool loaded = false;
    // Several objects can share one file name, one per kind or from different folders. All enabled
    // ones are tried, and one success is enough for the result 0. Files not yet registered are not
    // searched for.
    for (const auto& p : all_) {
        if (!FileNameEquals(p->GetFileName(), fileName) || !p->IsEnabled()) continue;
        if (p->IsLoaded() || p->EnsureLoaded() == 0) loaded = true;
    }
    return loaded ? 0 : -1;
}

// ---- Lists ------------------------------------------------------------------------------

template <class T>
static T* At(const std::vector<T*>& v, int index) {
    // A negative or too large index gives null, so a caller can count up from 0 until null comes
    // back.
    return index >= 0 && size_t(index) < v.size() ? v[size_t(index)] : nullptr;
}

ID_PlugIn* CPlugInManager::GetDecoder(int index) const { return At(decoders_, index); }
IE_PlugIn* CPlugInManager::GetEncoder(int index) const { return At(encoders_, index); }
AM_PlugIn* CPlugInManager::GetArchive(int index) const { return At(archives_, index); }
DC_PlugIn* CPlugInManager::GetCamera(int index) const { return At(cameras_, index); }
PX_PlugIn* CPlugInManager::GetPane(int index) const { return At(panes_, index); }
ZO_DidiVa* CPlugInManager::GetCommandExtension(int index) const { return At(commands_, index); }

std::vector<PlugIn*> CPlugInManager::GetPlugIns(int kind) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::vector<PlugIn*> out;
    for (const auto& p : all_)
        if (p->GetKind() & kind) out.push_back(p.get());
    return out;
}

PlugInCounts CPlugInManager::GetPlugInCounts() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    auto loaded = [](const auto& v) { return int(std::count_if(v.begin(), v.end(), [](auto* p) { return p->IsLoaded(); })); };
    // The values fill PlugInCounts by position: decoders, encoders, panes, commands, cameras,
    // archives. A change in the order of its fields would mix up the counts without a compile
    // error.
    return PlugInCounts{loaded(decoders_), loaded(encoders_), loaded(panes_),
                        loaded(commands_), loaded(cameras_),  loaded(archives_)};
}

// ---- Decoders ---------------------------------------------------------------------------

// The first usable plug-in of the list for which `find` gives an index, with that index.
template <class P, class Find>
static P* FirstWith(const std::vector<P*>& list, int* index, Find&& find) {
    // List order decides between plug-ins that offer the same thing. On failure the index is set
    // to -1, so callers need not preset it.
    for (P* p : list) {
        if (!p->IsUsable()) continue;
        const int i = find(p);
        if (i >= 0) {
            if (index) *index = i;
            return p;
        }
    }
    if (index) *index = -1;
    return nullptr;
}

ID_PlugIn* CPlugInManager::FindDecoderByFormat(uint32_t formatId, int* index) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return FirstWith(decoders_, index, [&](ID_PlugIn* d) { return d->FindFormat(formatId); });
}

// Builds the ordered list of decoders to try, without repeats or unusable ones. For "a.jpg" with
// preferred P and a decoder A that knows jpg, the list is P, A. A name without an extension leaves
// just the preferred decoder, unless ignoreFileExtension_ adds one.
std::vector<ID_PlugIn*> CPlugInManager::GetDecoderCandidates(const IDP_SourceDescriptorW* source, ID_PlugIn* preferred,
                                                             bool hasName) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::vector<ID_PlugIn*> out;
    auto add = [&](ID_PlugIn* d) {
        if (d && d->IsUsable() && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    };
    const wchar_t* name = source && hasName ? source->name : nullptr;
    const std::string ext = Narrow(Lower(ExtensionOf(name)));
    // A TIFF name may hold a camera's RAW data: the RAW decoder looks first.
    if (ext.find("tif") != std::string::npos) add(FindDecoderByFormat(kFormatCR2));
    else add(preferred);
    if (!ext.empty())
        for (ID_PlugIn* d : decoders_)
            if (d->FindExtension(ext) >= 0) add(d);
    // Without a name there is nothing to choose by, so every usable decoder is a candidate; add
    // drops the preferred one when it comes up again.
    if (!name) {
        for (ID_PlugIn* d : decoders_) add(d);
    } else if (ignoreFileExtension_) {
        struct stat st {};
        if (::stat(Narrow(name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            for (ID_PlugIn* d : decoders_)
                if (FileNameEquals(d->GetFileName(), L"IDE_VykStd.apl")) add(d);
    }
    return out;
}

namespace {

std::atomic<std::thread::id> g_watchedThread{};
std::atomic<int> g_watchedOpens = 0;

}  // namespace

void WatchDecoderOpensOn(std::thread::id thread) {
    // Starts a fresh count for one thread. Passing a default-constructed id stops the counting, as
    // no running thread has that id.
    g_watchedThread = thread;
    g_watchedOpens = 0;
}

int DecoderOpensOnWatchedThread() { return g_watchedOpens; }

ID_PlugIn* CPlugInManager::FindAndOpenDecoder(const IDP_SourceDescriptorW* source, ID_PlugIn* preferred,
                                              IDP_Handle* handle, bool hasName, ID_PlugIn::InfoNext next,
                                              std::span<const ID_PlugIn::NextCall> then,
                                              const ID_PlugIn::AnnouncedDecode* decode) {
    if (handle) *handle = nullptr;
    // Counts the attempt, whether or not a decoder opens the source in the end.
    if (std::this_thread::get_id() == g_watchedThread.load(std::memory_order_relaxed)) ++g_watchedOpens;
    // The lock is held while the candidates are collected but not by this method during OpenImage,
    // so a slow decoder does not block other threads' lookups. The collected pointers stay valid
    // only until Shutdown.
    const std::vector<ID_PlugIn*> chosen = GetDecoderCandidates(source, preferred, hasName);
    // An empty list starts as false, so the wider search below needs at least one candidate that
    // was actually tried.
    bool notTheirFormat = !chosen.empty();
    auto open = [&](ID_PlugIn* d) {
        IDP_Handle h = nullptr;
        const int32_t r = d->OpenImage(source, &h, next, then, decode);
        if (r == 0 && handle) *handle = h;
        // Stays true only while every answer is PI_E_NOT_THIS_FORMAT. One decoder that reports
        // another error, such as a failed read, ends the search, since the bytes may well be in
        // its format.
        notTheirFormat = notTheirFormat && r == PI_E_NOT_THIS_FORMAT;
        return r == 0;
    };
    for (ID_PlugIn* d : chosen)
        if (open(d)) return d;
    // A name can mislead (cameras write JPEGs under RAW names): when every decoder the name chose
    // says the bytes are not its format, the others look at the content, in the usual order.
    if (!notTheirFormat) return nullptr;
    std::vector<ID_PlugIn*> others;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // Leaves out the decoders already tried, so none is asked twice about the same source.
        for (ID_PlugIn* d : decoders_)
            if (d->IsUsable() && std::find(chosen.begin(), chosen.end(), d) == chosen.end()) others.push_back(d);
    }
    for (ID_PlugIn* d : others)
        if (open(d)) return d;
    return nullptr;
}

PlugIn* CPlugInManager::FindPlugInByExtension(const wchar_t* extension, int* index) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string ext = extension ? Narrow(extension) : std::string();
    return FirstWith(decoders_, index, [&](ID_PlugIn* d) { return d->FindExtension(ext); });
}

uint32_t CPlugInManager::GetFormatByExtension(const wchar_t* extension) const {
    int index = -1;
    // The cast is sound because FindPlugInByExtension searches decoders_ alone. The index is not
    // negative whenever a decoder is returned, so it can be used without a further test.
    auto* d = static_cast<ID_PlugIn*>(FindPlugInByExtension(extension, &index));
    return d ? d->GetFormats()[size_t(index)].formatId : PI_FORMAT_UNKNOWN;
}

uint32_t CPlugInManager::GetFormatByPath(const wchar_t* path) const {
    const std::wstring ext = ExtensionOf(path);
    // A path without an extension is answered here, so no decoder is asked about an empty one.
    return ext.empty() ? PI_FORMAT_UNKNOWN : GetFormatByExtension(ext.c_str());
}

int32_t CPlugInManager::GetFormatColour(uint32_t formatId) const {
    int index = -1;
    ID_PlugIn* d = FindDecoderByFormat(formatId, &index);
    return d ? d->GetFormats()[size_t(index)].colour : -1;
}

int CPlugInManager::GetFormatName(wchar_t* buffer, int size, uint32_t formatId, int description) const {
    int index = -1;
    ID_PlugIn* d = FindDecoderByFormat(formatId, &index);
    if (!d) return 0;
    const IDP_FormatInfo& f = d->GetFormats()[size_t(index)];
    // Returns 0 both for an unknown format and for a text that does not fit; in the second case
    // the buffer holds an empty string.
    return CopyOut(win::Utf8ToWide(description ? Fixed(f.description) : Fixed(f.shortName)), buffer, size) ? 1 : 0;
}

int CPlugInManager::IsExtensionSupported(const wchar_t* extension) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string ext = extension ? Narrow(extension) : std::string();
    for (ID_PlugIn* d : decoders_)
        if (d->IsUsable() && d->FindExtension(ext) >= 0) return 1;
    return 0;
}

bool CPlugInManager::IsDecodableExtension(const wchar_t* path) const {
    const std::wstring ext = ExtensionOf(path);
    return !ext.empty() && IsExtensionSupported(ext.c_str()) != 0;
}

namespace {

// "*.a;*.b" from a NUL-separated extension list.
template <size_t N>
std::wstring Patterns(const char (&list)[N]) {
    // The list ends at an empty string or at N. For "JPG", NUL, "jpeg", NUL, NUL: i goes 0, 4, 9
    // and stops there, giving "*.jpg;*.jpeg".
    std::wstring out;
    size_t i = 0;
    while (i < N && list[i] != '\0') {
        const size_t len = strnlen(list + i, N - i);
        if (!out.empty()) out += L';';
        out += L"*." + Lower(win::Utf8ToWide(std::string(list + i, len)));
        i += len + 1;
    }
    return out;
}

// Writes `text` (with its NULs) when it fits; -1 otherwise.
int WriteFilter(const std::wstring& text, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return -1;
    // One place is needed for the closing NUL: a text of 9 characters needs a size of 10. When it
    // does not fit, two NULs are written where there is room, so a reader of a NUL-separated list
    // sees an empty one.
    if (text.size() + 1 > size_t(size)) {
        buffer[0] = L'\0';
        if (size > 1) buffer[1] = L'\0';
        return -1;
    }
    std::wmemcpy(buffer, text.data(), text.size());
    buffer[text.size()] = L'\0';
    return int(text.size());
}

}  // namespace

int CPlugInManager::BuildDecoderFilter(const ResourceModule* instance, wchar_t* buffer, int size, int mode) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::wstring text;
    // Mode 0 makes a single entry whose patterns cover the formats of all usable decoders; any
    // other mode makes one entry per format. Both return the length without the closing NUL, or -1
    // when the buffer is too small.
    if (mode == 0) {
        std::wstring patterns;
        for (ID_PlugIn* d : decoders_) {
            if (!d->IsUsable()) continue;
            for (const auto& f : d->GetFormats()) {
                const std::wstring p = Patterns(f.extensions);
                if (p.empty()) continue;
                if (!patterns.empty()) patterns += L';';
                patterns += p;
            }
        }
        text = LoadResourceString(instance, 6766);
        // The NUL is appended as a character. As the literal L"\0" it would be taken for an empty
        // C string and add nothing, and label and pattern would run together.
        text += L'\0';
        text += patterns;
        text += L'\0';
        return WriteFilter(text, buffer, size) < 0 ? -1 : int(text.size());
    }
    for (ID_PlugIn* d : decoders_) {
        if (!d->IsUsable()) continue;
        for (const auto& f : d->GetFormats()) {
            const std::wstring p = Patterns(f.extensions);
            // A format without extensions is left out, because its empty pattern would read as the
            // end of the list.
            if (p.empty()) continue;
            // One entry is a label and its pattern, each ended by a NUL: "Name (*.a;*.b)", then
            // "*.a;*.b".
            text += win::Utf8ToWide(Fixed(f.description)) + L" (" + p + L")";
            text += L'\0';
            text += p;
            text += L'\0';
        }
    }
    // The end is the position of the closing NUL.
    return WriteFilter(text, buffer, size);
}

void CPlugInManager::ReloadDecoderOptions() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The entry point is optional, so it is looked up before the call; decoders without it keep
    // the options they have.
    for (ID_PlugIn* d : decoders_)
        if (d->IsUsable() && d->GetProcAddress("ReloadOptions")) d->ReloadOptions();
    // The workers read the settings when they started: new ones read them again.
    if (pool_) pool_->RetireAll();
}

// ---- Encoders ---------------------------------------------------------------------------

IE_PlugIn* CPlugInManager::FindEncoderByFormat(uint32_t formatId, int* index) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return FirstWith(encoders_, index, [&](IE_PlugIn* e) { return e->FindFormat(formatId); });
}

IE_PlugIn* CPlugInManager::FindEncoderByExtension(const wchar_t* extension, int* index) const {
    if (!extension) return nullptr;
    const std::wstring ext = Lower(extension);
    // Both spellings are found by format number, so the answer does not depend on which of them an
    // encoder lists as its extension.
    if (ext == L"tif" || ext == L"tiff") return FindEncoderByFormat(kFormatTIFF, index);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string narrow = Narrow(ext);
    return FirstWith(encoders_, index, [&](IE_PlugIn* e) { return e->FindExtension(narrow); });
}

void CPlugInManager::GetEncoderPlugIns(Table<IE_PlugIn, IE_PlugIn*>& table, int all) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (IE_PlugIn* e : encoders_) {
        // With all set, disabled and quarantined encoders are included too; otherwise the table
        // gets usable ones outside the two special groups.
        if (all) {
            table.Add(e);
            continue;
        }
        if (e->IsUsable() && !IsRawDecoderPlugIn(e) && !IsDngEncoderPlugIn(e)) table.Add(e);
    }
}

bool CPlugInManager::GetFormatExtension(uint32_t formatId, wchar_t* buffer, int size) const {
    int index = -1;
    IE_PlugIn* e = FindEncoderByFormat(formatId, &index);
    if (!e) return false;
    // Gives the extension in lower case. False means either an unknown format or a buffer that is
    // too small.
    return CopyOut(Lower(win::Utf8ToWide(Fixed(e->GetFormats()[size_t(index)].extension))), buffer, size);
}

int CPlugInManager::BuildEncoderFilter(const ResourceModule*, wchar_t* buffer, int size, uint32_t formatId,
                                       int flags) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    struct Entry {
        std::wstring label, pattern, key;
        uint32_t formatId;
    };
    std::vector<Entry> entries;
    for (IE_PlugIn* e : encoders_) {
        if (!e->IsUsable()) continue;
        // Bit 4 of flags admits the encoders picked out by IsRawDecoderPlugIn, bit 2 the formats
        // whose short name is "dng". Flags of 6 admit both.
        if (IsRawDecoderPlugIn(e) && !(flags & 4)) continue;
        for (const auto& f : e->GetFormats()) {
            const std::string shortName = Fixed(f.shortName);
            if (LowerA(shortName) == "dng" && !(flags & 2)) continue;
            Entry entry;
            entry.label = win::Utf8ToWide(shortName) + L" - " + win::Utf8ToWide(Fixed(f.description));
            entry.pattern = L"*." + Lower(win::Utf8ToWide(Fixed(f.extension)));
            entry.key = Lower(entry.label);
            entry.formatId = f.formatId;
            entries.push_back(std::move(entry));
        }
    }
    // Sorting uses the lower-case label, so case does not split the list; the stable sort keeps
    // equal labels in registration order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::wstring text;
    int position = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The position is counted after sorting, from 0, so it matches the entry as shown: with
        // BMP, JPG, PNG and the number of PNG it is 2. A format that is not listed also gives 0,
        // while -1 means the buffer was too small.
        if (entries[i].formatId == formatId && position == 0) position = int(i);
        text += entries[i].label;
        text += L'\0';
        text += entries[i].pattern;
        text += L'\0';
    }
    text += L'\0';  // two empty strings end the list
    if (WriteFilter(text, buffer, size) < 0) return -1;
    return position;
}

// ---- Other kinds ------------------------------------------------------------------------

AM_PlugIn* CPlugInManager::FindArchivePlugIn(const wchar_t* extension) const {
    if (!extension || !*extension) return nullptr;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string ext = Narrow(extension);
    for (AM_PlugIn* a : archives_) {
        if (!a->IsEnabled() || a->IsQuarantined()) continue;
        // The formats are known once the plug-in is loaded.
        if (!a->IsLoaded() && a->EnsureLoaded() != 0) continue;
        if (a->FindExtension(ext) >= 0) return a;
    }
    return nullptr;
}

AM_PlugIn* CPlugInManager::FindArchivePlugInForPath(const wchar_t* path) const {
    const std::wstring ext = ExtensionOf(path);
    return ext.empty() ? nullptr : FindArchivePlugIn(ext.c_str());
}

DC_PlugIn* CPlugInManager::FindCameraPlugIn(const char* model, int* index) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Set before the test of model, so the caller's index is defined even for a null model.
    if (index) *index = -1;
    if (!model) return nullptr;
    const std::string name(model);
    return FirstWith(cameras_, index, [&](DC_PlugIn* c) { return c->FindModel(name); });
}

ZO_DidiVa* CPlugInManager::FindCommandExtensionByFileName(const wchar_t* fileName) const {
    if (!fileName) return nullptr;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (ZO_DidiVa* c : commands_)
        if (c->IsUsable() && FileNameEquals(c->GetFileName(), fileName)) return c;
    return nullptr;
}

// ---- Error texts ------------------------------------------------------------------------

UINT CPlugInManager::DecoderErrorStringId(int32_t code) {
    // Maps a decoder's result code to a string resource. Codes not listed, -1 among them, share
    // the general text 6743.
    switch (code) {
        case 0: return 6742;
        case -2: return 6744;
        case -3: return 6745;
        case -4: return 6746;
        case -5: return 6747;
        case -6: return 6748;
        case -7: return 6749;
        case -8: return 6750;
        case -9: return 6751;
        case -10: return 6752;
        case -11: return 6757;
        default: return 6743;
    }
}

UINT CPlugInManager::EncoderErrorStringId(int32_t code) {
    // Encoder codes have their own numbering, so the two tables cannot be merged: -5 is 6761 here
    // but 6747 for a decoder.
    switch (code) {
        case 0: return 6742;
        case -2: return 6744;
        case -3: return 6745;
        case -4: return 6746;
        case -5: return 6761;
        case -6: return 6750;
        case -7: return 6757;
        case -8: return 6762;
        case -9: return 6763;
        case -10: return 6748;
        case -11: return 6764;
        case -13: return 6765;
        default: return 6743;
    }
}

namespace {

template <class P>
int PlugInErrorText(P* plugIn, int32_t code, wchar_t* buffer, int size) {
    char text[1024] = {};
    if (plugIn->GetError(code, text, int32_t(sizeof text)) != 0) return -1;
    // The plug-in fills this buffer, so the last byte is forced to zero in case it left out the
    // terminator.
    text[sizeof text - 1] = '\0';
    std::wstring w = win::Utf8ToWide(text);
    // A text that is too long is cut to size - 1 characters instead of being refused. The callers
    // have checked that size is above 0; with 0 the subtraction would wrap.
    if (w.size() >= size_t(size)) w.resize(size_t(size) - 1);
    std::wmemcpy(buffer, w.c_str(), w.size() + 1);
    return 0;
}

int TableText(const ResourceModule* module, UINT id, wchar_t* buffer, int size) {
    return LoadResourceString(module, id, buffer, size) > 0 ? 0 : -1;
}

}  // namespace

int CPlugInManager::GetErrorText(const ResourceModule* module, ID_PlugIn* decoder, int32_t code, wchar_t* buffer,
                                 int size) {
    if (!buffer || size <= 0) return -1;
    // A plug-in that cannot give its text gets the general one.
    if (code < -999 && decoder && PlugInErrorText(decoder, code, buffer, size) == 0) return 0;
    return TableText(module, DecoderErrorStringId(code), buffer, size);
}

int CPlugInManager::GetEncoderErrorText(const ResourceModule* module, IE_PlugIn* encoder, int32_t code,
                                        wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return -1;
    if (code < -999 && encoder && PlugInErrorText(encoder, code, buffer, size) == 0) return 0;
    return TableText(module, EncoderErrorStringId(code), buffer, size);
}

// ---- Enabling and faults ----------------------------------------------------------------

int CPlugInManager::IsPlugInEnabled(const wchar_t* fileName) const {
    if (!fileName) return -1;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Here 0 means enabled and -1 means disabled or unknown. One enabled object among several with
    // the same file name is enough for 0.
    for (const auto& p : all_)
        if (FileNameEquals(p->GetFileName(), fileName) && p->IsEnabled()) return 0;
    return -1;
}

void CPlugInManager::SetPlugInEnabled(const wchar_t* fileName, bool enabled) {
    if (!fileName || !*fileName) return;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const auto& p : all_)
        if (FileNameEquals(p->GetFileName(), fileName)) p->SetEnabled(enabled);
    // The choice is stored even when no such plug-in is registered; ApplySettings picks it up when
    // the file appears. Enabling deletes the value, which reads the same as a stored 0.
    if (!disabledKey_) return;
    if (enabled) RegDeleteValueW(disabledKey_, fileName);
    else WriteDword(disabledKey_, fileName, 1);
}

void CPlugInManager::DisableReplacedPlugIns(const wchar_t* const* pairs) {
    if (!pairs) return;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The array holds pairs of old and new file names and ends at a null or empty one: {"a.apl",
    // "b.apl", nullptr} disables "a.apl" if "b.apl" is registered. Scanning has to come first,
    // since only registered plug-ins count as installed.
    for (size_t i = 0; pairs[i] && *pairs[i] && pairs[i + 1] && *pairs[i + 1]; i += 2) {
        const bool newerInstalled = std::any_of(all_.begin(), all_.end(), [&](const auto& p) {
            return FileNameEquals(p->GetFileName(), pairs[i + 1]);
        });
        if (newerInstalled) SetPlugInEnabled(pairs[i], false);
    }
}

namespace {

std::vector<std::wstring> ValueNames(HKEY key) {
    std::vector<std::wstring> out;
    if (!key) return out;
    for (DWORD i = 0;; ++i) {
        wchar_t name[4096];
        DWORD len = 4096;
        if (RegEnumValueW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // On return len is the length without the terminator.
        out.emplace_back(name, len);
    }
    return out;
}

// The per-file entry's value name: plug-in file names hold no '/', paths start with one.
std::wstring FileEntryName(const PlugIn* plugIn, const std::wstring& path) { return plugIn->GetFileName() + L"|" + path; }

// Stored in the registry byte for byte. A change of its size makes existing entries fail the size
// test in IsQuarantinedFor, which then treats them as absent.
struct FileStamp {
    uint64_t size;
    int64_t modifiedNs;
};

constexpr size_t kQuarantineEntriesKept = 4096;

}  // namespace

bool MakePlugInFileKey(const wchar_t* path, PlugInFileKey& key) {
    struct stat st{};
    // The key is written only after all checks pass, so it is unchanged when the result is false.
    if (!path || !*path || ::stat(win::WideToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    key.path = path;
    key.size = uint64_t(st.st_size);
    key.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

int SourceTimeLimit(uint64_t bytes, uint64_t pixels, int longest) {
    // A worker decodes well over a MiB or a megapixel a second even on a loaded machine; the base
    // covers a small file's whole work there.
    constexpr uint64_t kBaseMs = 5000, kPerUnitMs = 1000, kMaxUnits = uint64_t(1) << 20;
    // The larger of MiB and megapixels counts, not their sum: a 10 MiB file of 24 megapixels makes
    // 24 units, thus 5000 + 24000 = 29000 ms before kSanitizerSlowdown. The ceiling on units keeps
    // absurd header values from overflowing the product.
    const uint64_t units = std::min(std::max(bytes >> 20, pixels / 1000000), kMaxUnits);
    const uint64_t ms = (kBaseMs + units * kPerUnitMs) * uint64_t(kSanitizerSlowdown);
    // The result lies between 1 and longest; a longest of 0 or less is taken as 1.
    return int(std::min<uint64_t>(ms, uint64_t(std::max(1, longest))));
}

std::vector<std::wstring> CPlugInManager::GetQuarantinedFiles() const {
    // Names of whole plug-ins come first, then entries of the form "x.apl|/path". ClearQuarantine
    // accepts both forms as they are.
    std::vector<std::wstring> out = ValueNames(quarantineKey_);
    for (auto& name : ValueNames(fileQuarantineKey_)) out.push_back(std::move(name));
    return out;
}

void CPlugInManager::ClearQuarantine(const wchar_t* fileName) {
    if (!fileName) return;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::wstring name = fileName;
    // Searching for the bar together with the slash lets a plug-in name contain a bar itself. For
    // "x.apl|/a/b" the bar is at 5, the name is "x.apl" and the path "/a/b", its slash kept.
    const size_t bar = name.find(L"|/");
    if (bar != std::wstring::npos) {
        if (fileQuarantineKey_) RegDeleteValueW(fileQuarantineKey_, fileName);
        const std::wstring plugInFile = name.substr(0, bar), path = name.substr(bar + 1);
        // Forgetting the fault lowers the count that ReportFault compares with 3. A plug-in
        // already resting for the session is not woken here; that takes a call with its plain file
        // name.
        std::erase_if(fileFaults_, [&](const auto& f) {
            return f.second == path && FileNameEquals(f.first->GetFileName(), plugInFile);
        });
        return;
    }
    if (quarantineKey_) RegDeleteValueW(quarantineKey_, fileName);
    std::erase_if(fileFaults_, [&](const auto& f) { return FileNameEquals(f.first->GetFileName(), name); });
    // Clears the mark on every object of that file, whatever its kind. Entries for single files
    // stay in the registry.
    for (const auto& p : all_)
        if (FileNameEquals(p->GetFileName(), fileName)) p->SetQuarantined(false);
}

bool CPlugInManager::IsQuarantinedFor(const PlugIn* plugIn, const PlugInFileKey& file) const {
    if (!fileQuarantineKey_) return false;
    const std::wstring name = FileEntryName(plugIn, file.path);
    QuarantineEntry entry;
    {
        // Has its own mutex, so this check need not wait for a scan that holds lock_.
        std::lock_guard<std::mutex> hold(quarantineEntriesLock_);
        // The counter is taken before the read, so that a write between the two moves it again.
        uint64_t counter = 0;
        const bool counted = RegGetChangeCounter(fileQuarantineKey_, &counter) == ERROR_SUCCESS;
        if (!counted || counter != quarantineCounter_) {
            // Any change to the key drops the whole cache. When no counter can be had, nothing is
            // cached and each call reads the registry, since a stale entry could not be noticed.
            quarantineEntries_.clear();
            quarantineCounter_ = counted ? counter : 0;
        }
        const auto it = quarantineEntries_.find(name);
        if (it != quarantineEntries_.end()) {
            entry = it->second;
        } else {
            FileStamp stamp{};
            DWORD type = 0, size = sizeof stamp;
            // Absence is cached too, which matters because files without an entry are the common
            // case.
            entry.found = RegQueryValueExW(fileQuarantineKey_, name.c_str(), nullptr, &type,
                                           reinterpret_cast<BYTE*>(&stamp), &size) == ERROR_SUCCESS &&
                          type == REG_BINARY && size == sizeof stamp;
            if (entry.found) entry.size = stamp.size, entry.modifiedNs = stamp.modifiedNs;
            // A browser opens many files: the entries stay a bounded few.
            if (counted) {
                if (quarantineEntries_.size() >= kQuarantineEntriesKept) quarantineEntries_.clear();
                quarantineEntries_.emplace(name, entry);
            }
        }
    }
    // An entry of the file as it was before a change does not hold: the plug-in may read it now.
    return entry.found && entry.size == file.size && entry.modifiedNs == file.modifiedNs;
}

void CPlugInManager::ReportFault(PlugIn* plugIn, const char* entry, const char* what, const PlugInFileKey* file) {
    std::wstring scope = L"It has been disabled.";
    // With a file, the fault is laid to that plug-in and file together and the plug-in stays in
    // use for others; without one, the whole plug-in is quarantined at once and in the registry.
    if (file) {
        const FileStamp stamp{file->size, file->modifiedNs};
        if (fileQuarantineKey_)
            RegSetValueExW(fileQuarantineKey_, FileEntryName(plugIn, file->path).c_str(), 0, REG_BINARY,
                           reinterpret_cast<const BYTE*>(&stamp), sizeof stamp);
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // The same file failing again is not counted twice, so three repeats on one picture do not
        // disable the plug-in.
        if (std::find(fileFaults_.begin(), fileFaults_.end(), std::make_pair(static_cast<const PlugIn*>(plugIn), file->path)) ==
            fileFaults_.end())
            fileFaults_.emplace_back(plugIn, file->path);
        const auto count = std::count_if(fileFaults_.begin(), fileFaults_.end(), [&](const auto& f) { return f.first == plugIn; });
        // Three different files in one run: the plug-in rests for the rest of the run.
        if (count >= 3) plugIn->SetQuarantined(true);
        scope = count >= 3 ? L"It has been disabled for this session." : L"It will not be used for \"" + file->path + L"\" again.";
    } else {
        plugIn->SetQuarantined(true);
        WriteDword(quarantineKey_, plugIn->GetFileName().c_str(), DWORD(plugIn->FaultCode()));
    }
    const std::wstring text = L"The plug-in \"" + plugIn->GetFileName() + L"\" failed in " +
                              win::Utf8ToWide(entry ? entry : "?") + L": " + win::Utf8ToWide(what ? what : "") +
                              L". " + scope;
    DebugTrace(L"[PlugInManager.cpp] %ls\n", text.c_str());
    // The lock taken above has been released by now, so the callback does not run under it. The
    // quiet_ flag silences the callback but not the trace.
    if (!quiet_ && host_.faultCallback) host_.faultCallback(plugIn, entry, text.c_str(), host_.faultContext);
}

// ---- Worker processes -------------------------------------------------------------------

void CPlugInManager::SetWorkerMemoryLimit(uint64_t bytes) {
    std::lock_guard<std::mutex> hold(poolLock_);
    // Kept even when there is no pool yet, as Init sets the limit before one exists; GetWorkerPool
    // applies it on creation.
    workerMemoryLimit_ = bytes;
    if (pool_) pool_->SetMemoryLimit(bytes);
}

WorkerPool* CPlugInManager::GetWorkerPool() {
    // Null tells the caller to run plug-ins in the program itself, either by setting or because
    // there is no worker program. The manager owns the pool, so the pointer is not for the caller
    // to delete.
    if (!handleExceptions_) return nullptr;
    std::lock_guard<std::mutex> hold(poolLock_);
    // The search is made once, and a failure is remembered as well, so a missing program is traced
    // once and not at every call. A change of workerProgram_ after that has no effect until
    // Shutdown.
    if (!poolTried_) {
        poolTried_ = true;
        const std::string program = workerProgram_.empty() ? DefaultWorkerProgram() : workerProgram_;
        if (::access(program.c_str(), X_OK) == 0) {
            pool_ = std::make_unique<WorkerPool>(program);
            pool_->SetMemoryLimit(workerMemoryLimit_);
        } else {
            DebugTrace(L"[PlugInManager.cpp] no worker program %s: plug-ins run in the program\n", program.c_str());
        }
    }
    return pool_.get();
}

// ---- Dialogs ----------------------------------------------------------------------------

void CPlugInManager::SetSettingsDialog(SettingsDialogFn fn) { g_settingsDialog = fn; }

int CPlugInManager::ShowSettingsDialog(const ResourceModule* module, void* parent, PlugInHelpCallback helpCallback,
                                       int page) {
    // Returns -1 when no dialog has been installed, otherwise what the dialog returns.
    return g_settingsDialog ? g_settingsDialog(*this, module, parent, helpCallback, page) : -1;
}

void CPlugInManager::SetQuarantineDialog(QuarantineDialogFn fn) { g_quarantineDialog = fn; }

int CPlugInManager::ShowQuarantineDialog(void* owner) {
    return g_quarantineDialog ? g_quarantineDialog(*this, owner) : -1;
}

int GetExifRotateSetting() {
    HKEY key = nullptr;
    // A missing key and a missing value both give 1, so the two defaults have to stay the same.
    // The setting is read from the registry on each call, and no manager is needed.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kStandardDecoderKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
    const int value = int(ReadDword(key, L"ExifRotate", 1));
    RegCloseKey(key);
    return value;
}
