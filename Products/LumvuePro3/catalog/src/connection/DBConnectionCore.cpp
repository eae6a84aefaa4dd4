#include "Catalog/connection/DBConnectionCore.h"

#include "CatalogFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBFileTypeInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBSyncDeviceInterface.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBConfigTable.h"
#include "Foundation/ElevatedCopy.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/PathStrings.h"
#include "Foundation/RegistryKey.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "XBase/XBase.h"

namespace {

// Opening, creating and closing of every connection's engine context.
std::mutex& CoreLock() {
    static std::mutex lock;
    return lock;
}

std::mutex& ErrorLogLock() {
    static std::mutex lock;
    return lock;
}

std::wstring Widen(const char* text) { return text ? win::Utf8ToWide(text) : std::wstring(); }

std::wstring FormatSystemTime() {
    SYSTEMTIME st{};
    GetSystemTime(&st);
    wchar_t text[40];
    swprintf(text, 40, L"%04d-%02d-%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
             st.wSecond, st.wMilliseconds);
    return text;
}

DWORD ReadSetting(const wchar_t* name) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kDBLocalServerKey) != ERROR_SUCCESS) return 0;
    return key.GetDWORD(name, 0);
}

void WriteSetting(const wchar_t* name, DWORD value) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kDBLocalServerKey) == ERROR_SUCCESS) key.SetDWORD(name, value);
}

}  // namespace

// Engine contexts open in this process (guarded by the core lock).
int g_openContexts = 0;

namespace {

// A warm open (a connection of a catalog that another connection of this process holds open)
// takes the engine context of one closed before instead of opening the 44 tables again. A
// context is kept only while another connection of the same folder stays open, so the files
// it holds open and locked are held by that one in any case; the last connection of the
// folder closes the kept ones. It is taken only while the folder holds the tables it holds
// open: a table replaced, lost or added (a thumbnail definition's, a field's) is then found
// by a new open as before. An unchanged folder time tells so when the time was settled;
// otherwise the folder's table files are compared with the files the tables hold open.
struct KeptContext {
    pid_t process;  // a child after fork takes none of its parent's
    std::string folder;
    int accessMode;
    CODE4* code;
    std::unique_ptr<CDBTableManager> manager;
    CDBConnectionCore::FolderStamp stamp;
    bool settled;  // the stamp's time alone tells a later change
    CDBConnectionCore::TableFiles listing;  // otherwise: the table files at the stamp
};
constexpr size_t kKeptPerCatalog = 2;
// A folder changed this recently may change again within the same tick of its file
// system's clock (two seconds on some) without its time moving.
constexpr int64_t kSettledNanoseconds = 2'000'000'000;

// Guarded by the core lock; never destroyed, as connections left open at exit are not.
std::vector<KeptContext>& KeptContexts() {
    static auto* kept = new std::vector<KeptContext>;
    return *kept;
}
std::map<std::string, int>& LiveConnections() {
    static auto* live = new std::map<std::string, int>;
    return *live;
}

bool StampFolder(const std::string& folder, CDBConnectionCore::FolderStamp& stamp) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.seconds = int64_t(st.st_mtim.tv_sec);
    stamp.nanoseconds = int64_t(st.st_mtim.tv_nsec);
    return true;
}

bool IsTableFile(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot && (::strcasecmp(dot, ".dbf") == 0 || ::strcasecmp(dot, ".fpt") == 0 || ::strcasecmp(dot, ".cdx") == 0);
}

// The folder's table files (data, memo and index files) by name and inode, in name order.
bool ListTableFiles(const std::string& folder, CDBConnectionCore::TableFiles& out) {
    out.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if ((entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) || !IsTableFile(entry->d_name)) continue;
        struct stat st {};
        if (entry->d_type == DT_UNKNOWN &&
            (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)))
            continue;
        out.emplace_back(entry->d_name, uint64_t(entry->d_ino));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end());
    return true;
}

bool Settled(const CDBConnectionCore::FolderStamp& stamp) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t age = (int64_t(now.tv_sec) - stamp.seconds) * 1'000'000'000 + (int64_t(now.tv_nsec) - stamp.nanoseconds);
    return age > kSettledNanoseconds;
}

// Whether the folder holds the tables it held at `stamp`: by its time alone when that was
// settled, else by its table files (a change within the tick of its time, such as an intent
// file made beside an add, leaves them as they were; a table removed, replaced or added does
// not). The files are listed after `now` was taken, so a `now` that is settled tells any later
// change by its time again.
bool Unchanged(const std::string& folder, const CDBConnectionCore::FolderStamp& now, const CDBConnectionCore::FolderStamp& stamp,
               bool settled, const CDBConnectionCore::TableFiles& listing) {
    if (now.device != stamp.device || now.inode != stamp.inode) return false;
    if (settled) return now == stamp;
    CDBConnectionCore::TableFiles files;
    return ListTableFiles(folder, files) && files == listing;
}

}  // namespace

CDBConnectionCore::CDBConnectionCore(CDBConnection* owner) : m_owner(owner) {}

CDBConnectionCore::~CDBConnectionCore() { Close(1); }

int CDBConnectionCore::GetOpenContextCount() {
    std::lock_guard guard(CoreLock());
    return g_openContexts;
}

int CDBConnectionCore::GetKeptContextCount() {
    std::lock_guard guard(CoreLock());
    return int(KeptContexts().size());
}

int CDBConnectionCore::CreateContext(int accessMode) {
    std::lock_guard guard(CoreLock());
    return CreateContextLocked(accessMode);
}

int CDBConnectionCore::CreateContextLocked(int accessMode) {
    if (m_code) return CDBS_SUCCESS;
    m_code = code4init();
    if (!m_code) return CDBS_NO_ENGINE;
    code4errorHookSet(m_code, &CDBConnectionCore::EngineErrorHook);
    SetCode4Parms(accessMode);
    m_manager = std::make_unique<CDBTableManager>(this);
    return CDBS_SUCCESS;
}

void CDBConnectionCore::CloseContext() { Close(1); }

int CDBConnectionCore::Close(int /*destroyInterfaces*/) {
    std::lock_guard guard(CoreLock());
    CloseLocked();
    return CDBS_SUCCESS;
}

void CDBConnectionCore::CloseLocked() {
    if (m_counted) {
        m_counted = false;
        if (g_openContexts > 0) --g_openContexts;
    }
    const bool wasLive = m_live;
    int othersLive = 0;
    if (m_live) {
        m_live = false;
        auto& live = LiveConnections();
        othersLive = --live[m_folderA];
        if (othersLive <= 0) live.erase(m_folderA);
    }
    DestroyInterfaces();
    if (!m_code) return;
    if (!(wasLive && othersLive > 0 && KeepContext())) CloseEngine();
    m_optimizing = 0;
    m_optimizationFlags = 0;
    m_stamped = m_settled = false;
    if (wasLive && othersLive <= 0) CloseKeptContexts(m_folderA);
    LeaveWriter();
}

void CDBConnectionCore::CloseEngine() {
    m_manager.reset();
    code4optSuspend(m_code);
    code4flush(m_code);  // durable: the files are on the disc before the mark is cleared
    code4close(m_code);
    code4initUndo(m_code);
    m_code = nullptr;
}

// Called with this connection closing while another one of its folder stays open. A batch,
// an exclusive or upgrade open, or a folder changed since the tables were opened closes as
// before; so does a context whose files could not be flushed.
bool CDBConnectionCore::KeepContext() {
    if ((m_accessMode != kShared && m_accessMode != kReadOnly) || m_optimizing || !m_stamped) return false;
    auto& kept = KeptContexts();
    const auto same = std::count_if(kept.begin(), kept.end(),
                                    [&](const KeptContext& k) { return k.process == ::getpid() && k.folder == m_folderA; });
    if (size_t(same) >= kKeptPerCatalog) return false;
    FolderStamp now;
    if (!StampFolder(m_folderA, now) || !Unchanged(m_folderA, now, m_stamp, m_settled, m_listing)) return false;
    m_stamp = now;
    m_settled = m_settled || Settled(now);
    code4optSuspend(m_code);
    // Holding no lock another writer could wait for, and durable as a close is.
    if (code4unlock(m_code) < 0 || code4flush(m_code) < 0) {
        error4set(m_code, 0);
        return false;
    }
    kept.push_back({::getpid(), m_folderA, m_accessMode, m_code, std::move(m_manager), m_stamp, m_settled, std::move(m_listing)});
    m_code = nullptr;
    return true;
}

// A kept context of the folder in this mode, when its folder is unchanged; a changed one is
// closed here.
bool CDBConnectionCore::TakeKeptContext(int accessMode) {
    auto& kept = KeptContexts();
    auto it = std::find_if(kept.rbegin(), kept.rend(), [&](const KeptContext& k) {
        return k.process == ::getpid() && k.folder == m_folderA && k.accessMode == accessMode;
    });
    if (it == kept.rend()) return false;
    KeptContext context = std::move(*it);
    kept.erase(std::next(it).base());
    m_code = context.code;
    m_manager = std::move(context.manager);
    m_manager->Rebind(this);
    FolderStamp now;
    if (!LiveConnections().count(m_folderA) || !StampFolder(m_folderA, now) ||
        !Unchanged(m_folderA, now, context.stamp, context.settled, context.listing)) {
        CloseEngine();
        return false;
    }
    m_accessMode = accessMode;
    m_stamp = now;
    m_settled = context.settled || Settled(now);
    m_listing = std::move(context.listing);
    m_stamped = true;
    return true;
}

// The folder's last connection closed: its kept contexts close through this core, whose own
// context is closed.
void CDBConnectionCore::CloseKeptContexts(const std::string& folder) {
    auto& kept = KeptContexts();
    for (auto it = kept.begin(); it != kept.end();) {
        if (it->process != ::getpid() || it->folder != folder) {
            ++it;
            continue;
        }
        m_code = it->code;
        m_manager = std::move(it->manager);
        m_manager->Rebind(this);
        it = kept.erase(it);
        CloseEngine();
    }
}

int CDBConnectionCore::Open(const wchar_t* folder, int accessMode, int createInterfaces) {
    std::lock_guard guard(CoreLock());
    int result = OpenLocked(folder, accessMode, createInterfaces);
    if (result != CDBS_SUCCESS) CloseLocked();
    return result;
}

int CDBConnectionCore::OpenLocked(const wchar_t* folder, int accessMode, int createInterfaces) {
    if (m_code) CloseLocked();
    const bool rebuild = g_openContexts == 0 && accessMode != kReadOnly && ReadSetting(kRebuildIndexesValue) != 0;
    ++g_openContexts;
    m_counted = true;

    int result = SetPath(folder, 0);
    if (result != CDBS_SUCCESS) return result;
    if (!rebuild && TakeKeptContext(accessMode)) {
        // The folder's leftovers were settled by the open that made this context, and no
        // merge or restore has had the catalog since: another connection held it throughout.
        if (accessMode != kReadOnly && (result = EnterWriter()) != CDBS_SUCCESS) return result;
        SetOptimization();
        m_live = true;
        ++LiveConnections()[m_folderA];
        return createInterfaces ? CreateInterfaces() : CDBS_SUCCESS;
    }
    m_stamped = (accessMode == kShared || accessMode == kReadOnly) && StampFolder(m_folderA, m_stamp);
    m_settled = m_stamped && Settled(m_stamp);
    if (m_stamped && !m_settled) m_stamped = ListTableFiles(m_folderA, m_listing);
    result = CreateContextLocked(accessMode);
    if (result != CDBS_SUCCESS) return result;
    int found = 0;
    m_manager->ProbeCatalog(&found);
    if (accessMode == kUpgrade) return createInterfaces ? CreateInterfaces() : CDBS_SUCCESS;

    // A creation that never finished left no catalog, whatever files it wrote.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(m_folderA) / kCreatingMark, ec)) return CDBS_PATH_NOT_FOUND;

    CDBConfigTable* config = m_manager->GetConfigTable();
    if (config->Open(rebuild) == CDBS_SUCCESS) {
        switch (config->CheckVersion()) {
        case CDBConfigTable::kVersionUnreadable: {
            int number = error4code(m_code);
            m_engineError = number;
            m_engineErrorText = Widen(error4text(m_code, number));
            return CDBS_ENGINE_ERROR;
        }
        case CDBConfigTable::kVersionOlder: return CDBS_CATALOG_OLDER;
        case CDBConfigTable::kVersionNewer: return CDBS_CATALOG_NEWER;
        default: break;
        }
    }
    if (!found) return CDBS_PATH_NOT_FOUND;

    // A shared or read-only connection opens each table at its first use: most requests
    // touch a few of the tables, and a connection opened to read one folder needs none of
    // the backup, device or activity tables. The writer's post-crash check below still
    // opens and checks them all.
    const bool onUse = !rebuild && (accessMode == kShared || accessMode == kReadOnly);
    result = onUse ? m_manager->OpenOnUse() : m_manager->OpenAllTables(rebuild);
    if (result == CDBS_TABLE_FILE_INACCESSIBLE) result = CDBS_CATALOG_INACCESSIBLE;
    if (result != CDBS_SUCCESS) return result;
    if (rebuild) WriteSetting(kRebuildIndexesValue, 0);
    if (accessMode != kReadOnly) {
        result = EnterWriter();
        if (result != CDBS_SUCCESS) return result;
        // Nobody else merges or restores a catalog this open shares.
        std::filesystem::path catalog = std::filesystem::path(m_folderA).lexically_normal();
        if (!catalog.has_filename()) catalog = catalog.parent_path();
        catalogfiles::SettleLeftovers(catalog);
    }
    SetOptimization();
    m_live = true;
    ++LiveConnections()[m_folderA];
    return createInterfaces ? CreateInterfaces() : CDBS_SUCCESS;
}

int CDBConnectionCore::Create(const wchar_t* folder, int keepOpen, int overwrite) {
    std::lock_guard guard(CoreLock());
    if (m_code) CloseLocked();
    ++g_openContexts;
    m_counted = true;
    int result = CreateLocked(folder, overwrite);
    if (result == CDBS_SUCCESS && keepOpen) result = EnterWriter();
    if (result == CDBS_SUCCESS && keepOpen) {
        SetOptimization();
        result = CreateInterfaces();
    }
    if (!keepOpen) CloseLocked();
    return result;
}

int CDBConnectionCore::CreateLocked(const wchar_t* folder, int overwrite) {
    int result = SetPath(folder, 1);
    if (result != CDBS_SUCCESS) return result;
    result = CreateContextLocked(kExclusive);
    if (result != CDBS_SUCCESS) return result;
    namespace fs = std::filesystem;
    const fs::path creating = fs::path(m_folderA) / kCreatingMark;
    std::error_code ec;
    const bool unfinished = fs::exists(creating, ec);
    if (!unfinished) {
        int found = 0;
        m_manager->ProbeCatalog(&found);
        if (found && !overwrite) return CDBS_CATALOG_EXISTS;
    }
    // Creating replaces files: whatever catalog files are here (a catalog, or what a partial copy
    // left of one) are kept aside, never deleted. The half-written tables of an unfinished
    // creation (the mark says they are ours) go, since the engine would open rather than replace
    // them.
    result = unfinished ? RemoveUnfinishedCatalog() : MoveCatalogAside();
    if (result != CDBS_SUCCESS) return result;
    if (!unfinished && !WriteFileAtomically(creating, "creating", ec)) return RecordSystemError(ec.value());
    result = m_manager->CreateCatalog();
    if (result != CDBS_SUCCESS) return result;
    // Exclusive mode buffers writes: the tables are on the disc before the mark goes.
    if (int flushed = code4flush(m_code); flushed < 0) return TranslateEngineError(flushed);
    if (!fs::remove(creating, ec) && ec) return RecordSystemError(ec.value());
    SyncFolder(fs::path(m_folderA));
    return CDBS_SUCCESS;
}

int CDBConnectionCore::CatalogFiles(std::vector<std::filesystem::path>& files) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_folderA), ec)) {
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        std::string name = entry.path().filename().string();
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".dbf" || ext == ".cdx" || ext == ".fpt" || name == "ver.bin" || name == kDirtyMark)
            files.push_back(entry.path());
    }
    return ec ? RecordSystemError(ec.value()) : CDBS_SUCCESS;
}

int CDBConnectionCore::RemoveUnfinishedCatalog() {
    std::vector<std::filesystem::path> files;
    if (int result = CatalogFiles(files); result != CDBS_SUCCESS) return result;
    std::error_code ec;
    for (const auto& file : files)
        if (!std::filesystem::remove(file, ec) && ec) return RecordSystemError(ec.value());
    SyncFolder(std::filesystem::path(m_folderA));
    return CDBS_SUCCESS;
}

int CDBConnectionCore::MoveCatalogAside() {
    namespace fs = std::filesystem;
    const fs::path folder(m_folderA);
    std::vector<fs::path> files;
    std::error_code ec;
    if (int result = CatalogFiles(files); result != CDBS_SUCCESS) return result;
    if (files.empty()) return CDBS_SUCCESS;

    SYSTEMTIME st{};
    GetSystemTime(&st);
    char stamp[48];
    snprintf(stamp, sizeof stamp, "Replaced-%04d%02d%02d-%02d%02d%02d-%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond, st.wMilliseconds);
    const fs::path aside = folder / stamp;
    if (!fs::create_directory(aside, ec)) return RecordSystemError(ec ? ec.value() : EEXIST);
    for (const fs::path& file : files) {
        fs::rename(file, aside / file.filename(), ec);
        if (ec) return RecordSystemError(ec.value());
    }
    SyncFolder(aside);
    SyncFolder(folder);
    std::wstring text = L"The catalog files in " + m_folder + L" were moved to " + Widen(aside.c_str()) +
                        L" before a new catalog was created there.";
    WriteErrorLog(CDBS_CATALOG_EXISTS, kWarning, text.c_str());
    return CDBS_SUCCESS;
}

namespace {

// A lock on the first byte of the dirty mark, held by the open file description so that
// two connections of one process are two holders. Converting it is atomic.
bool MarkLock(int fd, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

int CDBConnectionCore::EnterWriter() {
    if (m_dirtyFd >= 0) return CDBS_SUCCESS;
    const std::string path = (std::filesystem::path(m_folderA) / kDirtyMark).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return RecordSystemError();
    if (MarkLock(fd, F_WRLCK, false)) {
        // No other writer lives: a set mark was left by one that died.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            WriteErrorLog(CDBS_TABLE_DAMAGED, kWarning,
                          (L"The catalog " + m_folder + L" was not closed cleanly; its tables are checked.").c_str());
            int checked = m_manager->CheckAllTables();
            // Then the adds and deletes the dead writer left halfway across the tables.
            if (checked == CDBS_SUCCESS)
                if (CDBAssetTable* assets = m_manager->GetAssetTable(); assets && assets->IsOpen()) {
                    checked = assets->SettleIntents();
                    if (checked == CDBS_SUCCESS) checked = m_manager->FlushAll();
                }
            if (checked != CDBS_SUCCESS) {
                ::close(fd);
                return checked;
            }
        }
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, "1", 1, 0) != 1 || ::fsync(fd) != 0) {
            int result = RecordSystemError();
            ::close(fd);
            return result;
        }
        MarkLock(fd, F_RDLCK, true);
    } else if (!MarkLock(fd, F_RDLCK, true)) {
        int result = RecordSystemError();
        ::close(fd);
        return result;
    }
    // With other writers alive the mark is theirs as well; a check waits for a later open.
    m_dirtyFd = fd;
    return CDBS_SUCCESS;
}

int CDBConnectionCore::RenewWriterMark() {
    if (m_dirtyFd < 0) return CDBS_SUCCESS;
    // The old mark belongs to the folder that was moved away; it is left as it is.
    ::close(m_dirtyFd);
    m_dirtyFd = -1;
    return EnterWriter();
}

void CDBConnectionCore::LeaveWriter() {
    if (m_dirtyFd < 0) return;
    // The tables were flushed and closed: the last writer leaves the catalog clean.
    if (MarkLock(m_dirtyFd, F_WRLCK, false) && ::ftruncate(m_dirtyFd, 0) == 0) ::fsync(m_dirtyFd);
    ::close(m_dirtyFd);
    m_dirtyFd = -1;
}

int CDBConnectionCore::SetOptimization() {
    if (m_code && m_accessMode != kUpgrade) code4optStart(m_code);
    return CDBS_SUCCESS;
}

int CDBConnectionCore::CreateInterfaces() {
    // In the order FileType, Folder, Thumbnail, SyncDevice, Asset, FieldSet, Query,
    // LookupList, Category, Maintenance, Activity.
    m_fileTypeInterface = std::make_unique<CDBFileTypeInterface>(this);
    m_folderInterface = std::make_unique<CDBFolderInterface>(this);
    m_thumbnailInterface = std::make_unique<CDBThumbnailInterface>(this);
    m_syncDeviceInterface = std::make_unique<CDBSyncDeviceInterface>(this);
    m_assetInterface = std::make_unique<CDBAssetInterface>(this);
    m_fieldSetInterface = std::make_unique<CDBFieldSetInterface>(this);
    m_queryInterface = std::make_unique<CDBQueryInterface>(this);
    m_lookupListInterface = std::make_unique<CDBLookupListInterface>(this);
    m_categoryInterface = std::make_unique<CDBCategoryInterface>(this);
    m_maintenanceInterface = std::make_unique<CDBMaintenanceInterface>(this);
    m_activityInterface = std::make_unique<CDBActivityInterface>(this);
    return CDBS_SUCCESS;
}

void CDBConnectionCore::DestroyInterfaces() {
    // The reverse order of their creation, before the tables they use.
    m_activityInterface.reset();
    m_maintenanceInterface.reset();
    m_categoryInterface.reset();
    m_lookupListInterface.reset();
    m_queryInterface.reset();
    m_fieldSetInterface.reset();
    m_assetInterface.reset();
    m_syncDeviceInterface.reset();
    m_thumbnailInterface.reset();
    m_folderInterface.reset();
    m_fileTypeInterface.reset();
}

int CDBConnectionCore::DeleteTable(const wchar_t* folder, const char* tableName) {
    std::wstring base = folder ? folder : m_folder;
    if (base.empty() || (base.back() != L'/' && base.back() != L'\\')) base += L'/';
    for (const char* ext : {"dbf", "cdx", "fpt"}) {
        std::filesystem::path file = win::WideToUtf8(base) + tableName + "." + ext;
        std::error_code ec;
        if (!std::filesystem::remove(file, ec) && ec) return RecordSystemError(ec.value());
    }
    return CDBS_SUCCESS;
}

int CDBConnectionCore::DeleteCatalog(const wchar_t* folder) {
    if (m_accessMode != kExclusive) return CDBS_NEEDS_EXCLUSIVE;
    std::wstring base = folder ? folder : m_folder;
    Close(1);
    if (base.empty() || (base.back() != L'/' && base.back() != L'\\')) base += L'/';
    for (const char* name : {"Asset", "Category", "CategoryRoot", "Folder", "FolderRoot", "FileType", "AssetType",
                             "JoinAssetTypeFileType"})
        if (int result = DeleteTable(base.c_str(), name); result != CDBS_SUCCESS) return result;

    // The thumbnail tables are named after the definitions, read in a context of their own.
    const std::string baseA = win::WideToUtf8(base);
    {
        CODE4* code = code4init();
        if (!code) return CDBS_NO_ENGINE;
        code4errorHookSet(code, &CDBConnectionCore::EngineErrorHook);
        code4openError(code, 0);
        code4autoOpen(code, 0);
        code4offError(code, 1);
        std::vector<int64_t> ids;
        DATA4* defns = d4open(code, (baseA + "ThumbDefn.dbf").c_str());
        if (defns && error4code(code) == 0) {
            FIELD4* id = d4field(defns, "THM_DEF_ID");
            for (int r = d4top(defns); r == 0 && id; r = d4skip(defns, 1)) ids.push_back(int64_t(f4double(id)));
        }
        bool opened = defns && error4code(code) == 0;
        if (defns) d4close(defns);
        code4initUndo(code);
        if (!opened) return CDBS_TABLE_UNAVAILABLE;
        for (int64_t id : ids) {
            std::string name = "Thumb" + std::to_string(id);
            if (int result = DeleteTable(base.c_str(), name.c_str()); result != CDBS_SUCCESS) return result;
        }
    }
    for (const char* name :
         {"ThumbDefn", "JoinCategoryAsset", "LookupValueItem", "FieldSetField", "LookupList", "LookupListItem",
          "JoinFieldDefn", "FieldSetDefn", "JoinFieldSetFileType", "Config", "AssetExif", "AssetMedia", "BackupUnit",
          "BackupRoot", "ExifGPS", "ExifImage", "FieldSetTable", "JoinBackupAsset", "JoinSyncDeviceAsset",
          "MakerCanon", "MakerCasio", "MakerFuji", "MakerMinolta", "MakerPentax", "MakerEpson", "MakerNikon",
          "MakerOlympus", "SyncDevice", "AssetIPTC", "FTSWordTable", "JoinAssetFTSWordTable", "DateInfo", "Activity",
          "JoinActivityAsset"})
        if (int result = DeleteTable(base.c_str(), name); result != CDBS_SUCCESS) return result;
    std::error_code ec;
    for (const char* name : {"ver.bin", kDirtyMark, CDBAssetTable::kLostAssetsMark}) {
        if (!std::filesystem::remove(baseA + name, ec) && ec) return RecordSystemError(ec.value());
    }
    return CDBS_SUCCESS;
}

int CDBConnectionCore::CopyTableFiles(const wchar_t* sourceFolder, const char* tableName, int dataFileOptional) {
    namespace fs = std::filesystem;
    std::wstring source = sourceFolder ? sourceFolder : L"";
    if (source.empty() || (source.back() != L'/' && source.back() != L'\\')) source += L'/';
    const std::string from = win::WideToUtf8(source) + tableName, to = m_folderA + tableName;
    std::error_code ec;
    auto copy = [&](const char* ext) {
        // Through a temporary name: the target is the old file or the whole new one.
        std::error_code copyError;
        if (!CopyFileReplacing(from + ext, to + ext, copyError))
            return RecordSystemError(copyError.value() ? copyError.value() : EIO);
        // The copy takes the source's bits: a read-only old file would give a catalog table
        // that cannot be written. The source itself is left as it is.
        fs::permissions(to + ext, fs::perms::owner_write, fs::perm_options::add, copyError);
        return copyError ? RecordSystemError(copyError.value()) : int(CDBS_SUCCESS);
    };
    if (!fs::exists(from + ".dbf", ec)) return dataFileOptional ? CDBS_SUCCESS : CDBS_NOT_FOUND;
    if (int result = copy(".dbf"); result != CDBS_SUCCESS) return result;
    if (!fs::exists(from + ".cdx", ec)) return CDBS_NOT_FOUND;
    if (int result = copy(".cdx"); result != CDBS_SUCCESS) return result;
    if (fs::exists(from + ".fpt", ec)) return copy(".fpt");
    return CDBS_SUCCESS;
}

int CDBConnectionCore::SetPath(const wchar_t* folder, int createIfMissing) {
    if (!folder) return CDBS_SUCCESS;
    m_folder = folder;
    if (m_folder.empty() || (m_folder.back() != L'/' && m_folder.back() != L'\\')) m_folder += L'/';
    std::unique_ptr<char[]> shortPath(GetShortPathAnsi(m_folder.c_str()));
    m_folderA = shortPath ? shortPath.get() : win::WideToUtf8(m_folder);

    std::error_code ec;
    auto status = std::filesystem::status(std::filesystem::path(m_folderA).parent_path(), ec);
    if (std::filesystem::is_directory(status)) return CDBS_SUCCESS;
    if (std::filesystem::exists(status)) return CDBS_NOT_A_FOLDER;
    if (!createIfMissing) return CDBS_PATH_NOT_FOUND;
    return CreateFolderPath(m_folder.c_str()) ? CDBS_SUCCESS : RecordSystemError();
}

CDBEngineSettings CDBConnectionCore::SettingsFor(int accessMode, uint32_t cacheSize) {
    CDBEngineSettings s;
    switch (accessMode) {
    case kShared:
        s = {OPEN4DENY_NONE, 0, 3, 1, 0, 0, 983040};
        // Eight writers adding one asset each queue on the append locks for a few of their
        // adds' time; ten seconds covers that under a loaded machine or a sanitizer.
        s.lockWaitShort = 10000;
        break;
    case kReadOnly:
        s = {OPEN4DENY_NONE, 1, 3, 1, 1, 0, 4194304};
        break;
    default:
        s = {OPEN4DENY_RW, -1, 1, 0, -1, -1, 15728640};
        break;
    }
    if (cacheSize) s.memStartMax = long(cacheSize);
    return s;
}

int CDBConnectionCore::SetCode4Parms(int accessMode) {
    m_accessMode = accessMode;
    if (!m_code) return CDBS_SUCCESS;
    code4codePage(m_code, 127);
    code4dateFormatSet(m_code, "YYYY/MM/DD");
    code4compatibility(m_code, 30);
    code4errDefaultUnique(m_code, r4unique);
    code4openError(m_code, 0);
    code4autoOpen(m_code, 1);
    code4unlockAuto(m_code, 2);
    if (accessMode < kShared || accessMode > kUpgrade) return CDBS_SUCCESS;
    CDBEngineSettings s = SettingsFor(accessMode, ReadSetting(kCBCacheSizeValue));
    code4accessMode(m_code, s.accessMode);
    if (s.readOnly >= 0) code4readOnly(m_code, s.readOnly);
    code4lockAttempts(m_code, s.lockAttempts);
    code4lockWaitShort(m_code, s.lockWaitShort);
    code4lockEnforce(m_code, s.lockEnforce);
    code4optimize(m_code, s.optimize);
    code4optimizeWrite(m_code, s.optimizeWrite);
    code4memStartMax(m_code, s.memStartMax);
    return CDBS_SUCCESS;
}

int CDBConnectionCore::TranslateEngineError(int engineResult) {
    if (engineResult == 0) {
        if (m_code) error4set(m_code, 0);
        m_engineError = 0;
        m_engineErrorText.clear();
        return CDBS_SUCCESS;
    }
    int number = m_code ? error4code(m_code) : 0;
    if (number == 0) number = engineResult;
    m_engineError = number;
    m_engineErrorText = m_code ? Widen(error4text(m_code, number)) : std::wstring();
    if (m_code) error4set(m_code, 0);
    return CDBS_ENGINE_ERROR;
}

int CDBConnectionCore::RecordEngineFailure(int number, const std::wstring& text) {
    m_engineError = number;
    m_engineErrorText = text;
    WriteErrorLog(CDBS_ENGINE_ERROR, kError, text.c_str());
    return CDBS_ENGINE_ERROR;
}

int CDBConnectionCore::RecordSystemError(int error) {
    if (error == 0) error = errno;
    m_systemError = error;
    m_systemErrorText = Widen(std::strerror(error));
    WriteErrorLog(CDBS_SYSTEM_ERROR, kError, m_systemErrorText.c_str());
    return CDBS_SYSTEM_ERROR;
}

int CDBConnectionCore::StartOptimization(int flags) {
    if (m_accessMode == kReadOnly || m_accessMode == kExclusive) return CDBS_SUCCESS;
    if (m_optimizing) return CDBS_BATCH_ACTIVE;
    if ((flags & 7) == 0) return CDBS_INVALID_ARGUMENT;
    if (!m_manager) return CDBS_NO_ENGINE;
    m_optimizationFlags = flags;
    int result = m_manager->BeginBatch(flags);
    if (result == CDBS_SUCCESS) {
        int locked = code4lock(m_code);
        if (locked != 0) result = TranslateEngineError(locked);
    }
    if (result == CDBS_SUCCESS) {
        m_optimizing = 1;
        return result;
    }
    code4lockClear(m_code);
    m_manager->EndBatch(flags);
    m_optimizationFlags = 0;
    return result;
}

int CDBConnectionCore::EndOptimization() {
    if (m_accessMode == kReadOnly || m_accessMode == kExclusive || !m_optimizing) return CDBS_SUCCESS;
    if (!(m_optimizationFlags & kBatchNoLocks)) {
        m_manager->UnlockBatchTablesBeforeAssets(m_optimizationFlags);
        code4unlock(m_code);
    }
    // The batch notification is collected only while the batch counts as active.
    m_manager->EndBatch(m_optimizationFlags);
    m_optimizationFlags = 0;
    m_optimizing = 0;
    return CDBS_SUCCESS;
}

int CDBConnectionCore::SetNotificationsSuppressed(int suppressed) {
    int old = m_notificationsSuppressed;
    m_notificationsSuppressed = suppressed;
    return old;
}

void CDBConnectionCore::Trace(const wchar_t* source, const wchar_t* text) {
    if (!m_traceSink && !m_owner) return;
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    wchar_t stamp[80];
    if (m_lastTraceTicks < 0)
        swprintf(stamp, 80, L"%" PRId64, now);
    else
        swprintf(stamp, 80, L"%" PRId64 L" (+%6.6f sec.)", m_lastTraceTicks, double(now - m_lastTraceTicks) / 1e9);
    m_lastTraceTicks = now;
    if (m_traceSink) m_traceSink(source ? source : L"", text ? text : L"", stamp);
    if (m_owner) m_owner->Trace(source ? source : L"", text ? text : L"", stamp);
}

std::filesystem::path CDBConnectionCore::GetErrorLogPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        base = std::filesystem::path(home) / ".local" / "state";
    }
    return base / "lumvue" / "DBErrors.log";
}

void CDBConnectionCore::WriteErrorLog(int errorType, int severity, const wchar_t* description) {
    std::wstring type = errorType == CDBS_ENGINE_ERROR ? L"Codebase" : std::to_wstring(errorType);
    std::wstring level = severity == kInformation ? L"Information"
                         : severity == kWarning   ? L"Warning"
                         : severity == kError     ? L"Error"
                                                  : std::to_wstring(severity);
    // The description is text, never a format: a "%" in it stays as it is.
    std::wstring entry = FormatSystemTime() + L"; Error Type: " + type + L"; Error Severity: " + level +
                         L"\n\tDescription: " + (description ? description : L"") + L"\n\n";
    std::string bytes = win::WideToUtf8(entry);

    std::lock_guard guard(ErrorLogLock());
    std::filesystem::path path = GetErrorLogPath();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    WriteAllBytes(fd, bytes.data(), bytes.size());  // one append: entries never interleave
    ::close(fd);
}

void CDBConnectionCore::EngineErrorHook(CODE4* code, int error, long error2, const char* desc1, const char* desc2,
                                        const char* desc3) {
    std::string text = "Codebase Error=" + std::to_string(error) + " (" + std::to_string(error2) +
                       "), file=" + (desc1 ? desc1 : "") + ", desc=" + (code ? error4text(code, error) : "") + "\n";
    if (desc2 && *desc2) text += std::string("\t\tdesc2 = ") + desc2 + "\n";
    if (desc3 && *desc3) text += std::string("\t\tdesc3 = ") + desc3;
    WriteErrorLog(CDBS_ENGINE_ERROR, kError, win::Utf8ToWide(text).c_str());
    if (error != e4data) WriteSetting(kRebuildIndexesValue, 1);
}
