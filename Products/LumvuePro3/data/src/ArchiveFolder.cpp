/*
 * Presents an archive's contents as a browsable folder, by way of archive plug-ins. A folder first
 * settles where its archive lies, extracting archives nested in other archives, then takes a
 * shared open state from a process-wide map keyed by the archive's file path; listing, lookup,
 * extraction and image reading work from that state's sorted member table. Passwords live in one
 * process-wide cache, and open states refer to their record by index. InitArchiveFolders has to
 * run before an archive can be opened; TermArchiveFolders closes the states, wipes the passwords
 * and removes the temporary copies.
 */
#include "Data/ArchiveFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

#include "Data/ArchiveImageSource.h"
#include "Data/ArchiveNames.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataUtility.h"
#include "Data/RootCaches.h"
#include "Foundation/FilesAndFolders.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

// Lock order: the password cache takes this lock while holding its own, in AskForPassword through
// Prompts. Code that holds this one must not call into the cache, or two threads can block each
// other for good.
std::mutex g_openLock;  // the map and the settings below
std::map<std::wstring, std::shared_ptr<CArchiveFolder::COpenArchive>> g_openArchives;
CPlugInManager* g_plugIns = nullptr;
std::wstring g_temporaryRoot;
ArchivePrompts g_prompts;

// Hands out a copy, so that the callbacks run after the lock is left. A question lasts as long as
// the user takes.
ArchivePrompts Prompts() {
    std::lock_guard lock(g_openLock);
    return g_prompts;
}

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

// FILETIME-style time (100 ns since 1601) as seconds since 1970.
int64_t UnixTime(const AMP_FileTime& time) {
    // 116444736010000000 ticks are 11644473601 seconds, which gives 1. Zero ticks stand for no
    // time and stay 0 instead of becoming a date in 1601; SetModifiedTime relies on that.
    const uint64_t ticks = (uint64_t(time.high) << 32) | time.low;
    return ticks ? int64_t(ticks / 10000000) - 11644473600LL : 0;
}

// Either sign is enough: the flag, or a name ending in a backslash. The length is bounded because
// a name that fills its array has no terminator.
bool IsFolderMember(const AMP_FileInfo& member) {
    const size_t length = strnlen(member.name, sizeof member.name);
    return (member.flags & AMP_FILE_FOLDER) || (length && member.name[length - 1] == '\\');
}

std::wstring NameOf(const AMP_FileInfo& member) {
    return win::Utf8ToWide(std::string(member.name, strnlen(member.name, sizeof member.name)));
}

// Makes the folders from `base` (which exists) down to `path`'s parent. A symbolic link on
// the way is refused: it could lead the extraction anywhere.
bool EnsureParentFolders(const std::string& base, const std::string& path) {
    // With base "/t/x" and path "/t/x/in/b.jpg" the search starts behind the base, finds the slash
    // after "in" and makes "/t/x/in". No slash follows "b.jpg", so the last part is left to the
    // caller.
    size_t slash = base.size();
    while ((slash = path.find('/', slash + 1)) != std::string::npos) {
        const std::string folder = path.substr(0, slash);
        struct stat st;
        // lstat reports a link as a link; stat would follow it and report the folder behind it.
        if (::lstat(folder.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        // EEXIST counts as success, since another thread may have made the folder after the lstat
        // above.
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Keeps the access time as it is and sets only the modification time, which IsCurrentCopy later
// compares. A failure here is ignored: the copy then merely looks outdated and is decoded again.
void SetModifiedTime(const std::string& path, const AMP_FileInfo& member) {
    const int64_t seconds = UnixTime(member.time);
    if (!seconds) return;
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Decodes the member to `path` (the plug-in writes it whole or not at all) with its time.
int32_t DecodeTo(CArchiveFolder::COpenArchive& open, const AMP_FileInfo& member, const std::string& path) {
    // The password goes into this local copy, which the lambda passes by reference, so each
    // attempt sees what DecodeWithPassword has just filled in. The caller's record never receives
    // it.
    AMP_FileInfo record = member;
    const AMP_DecodeInfo info{0, path.c_str(), nullptr, nullptr, nullptr};
    const int32_t code = open.DecodeWithPassword(record, NameOf(member), [&] {
        // Held for one decode call and not for the whole password loop, so other threads can use
        // the archive while a question is open.
        std::lock_guard lock(open.lock);
        return open.plugIn->FileDecode(open.handle, &record, &info);
    });
    std::memset(record.password, 0, sizeof record.password);
    if (code == 0) SetModifiedTime(path, member);
    return code;
}

// A name comes back in a level when the members that make it are not neighbours in name order
// (a file "a", then "a.txt", then "a/x.jpg"): the first in member order stays, the order is kept.
void KeepFirstOfEachName(std::vector<CArchiveFolder::ListedChild>& level) {
    bool ordered = true;
    // Strictly smaller means both sorted and free of repeats, so a level that passes needs no
    // further work.
    for (size_t i = 1; i < level.size() && ordered; ++i) ordered = level[i - 1].name < level[i].name;
    if (ordered) return;
    std::vector<uint32_t> order(level.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // For the level "a" (file), "a.txt", "a" (folder) the order becomes 0, 2, 1. Entry 2 equals
    // its neighbour 0 and is marked as repeated, which leaves the file "a" and "a.txt". The sort
    // has to be stable, or the later "a" could come first and win.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return level[a].name < level[b].name; });
    std::vector<bool> repeated(level.size());
    for (size_t i = 1; i < order.size(); ++i) repeated[order[i]] = level[order[i]].name == level[order[i - 1]].name;
    size_t kept = 0;
    for (size_t i = 0; i < level.size(); ++i)
        if (!repeated[i]) level[kept++] = level[i];
    level.resize(kept);
}

// A member's catalog information goes with its extracted copy when the catalog holds the member.
void CarryCatalogInfo(CDataManager& manager, const std::wstring& archivePath, const AMP_FileInfo& member,
                      const std::wstring& extracted) {
    MemberPath name;
    if (!manager.IsDatabaseOpen() || !ParseMemberName(NameOf(member), name)) return;
    const std::wstring path = archivePath + L'/' + name.Relative();
    DirEntryRefCountPtr item = manager.FindCachedDirEntry(path);
    // An item that is not cached is built from the member record, so the catalog can be asked
    // about members that were never listed.
    if (item.IsNull()) {
        FindData data;
        data.name = name.parts.back();
        data.size = member.size;
        data.modified = data.created = UnixTime(member.time);
        item = manager.GetDirEntryForFindData(path.substr(0, path.rfind(L'/')), data);
    }
    // Without a positive asset ID there is nothing to copy, and no item is made for the extracted
    // file.
    if (item.IsNull() || item->GetAssetID(true) <= 0) return;
    const DirEntryRefCountPtr copy = manager.GetDirEntry(extracted);
    if (!copy.IsNull()) CMetadataUtility::CopyCatalogInfo(item, copy);
}

// Compares type, size and time in whole seconds, not content. `existed` is set even when the
// answer is false, so a caller can tell an outdated file from a missing one. Members flagged
// AMP_FILE_LARGE never count as current and are decoded each time.
bool IsCurrentCopy(const std::string& path, const AMP_FileInfo& member, bool& existed) {
    struct stat st;
    existed = ::lstat(path.c_str(), &st) == 0;
    return existed && S_ISREG(st.st_mode) && !(member.flags & AMP_FILE_LARGE) && uint64_t(st.st_size) == member.size &&
           st.st_mtim.tv_sec == UnixTime(member.time);
}

// clear() alone only sets the length and leaves the characters in the buffer, so they are
// overwritten first.
void Wipe(std::string& password) {
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
}

}  // namespace

// ---- Password cache ------------------------------------------------------------------------

CArchiveFolder::CPasswordCache::Info* CArchiveFolder::CPasswordCache::At(int index) {
    // The caller must hold m_lock and must not keep the pointer after releasing it, since the
    // table may grow or be cleared. Null covers a negative index, one past the end and a retired
    // record.
    return index >= 0 && size_t(index) < m_records.size() && !m_records[index].retired ? &m_records[index] : nullptr;
}

const CArchiveFolder::CPasswordCache::Info* CArchiveFolder::CPasswordCache::At(int index) const {
    return const_cast<CPasswordCache*>(this)->At(index);
}

// The returned index is the lasting name of the record and is what open archives and plug-in
// callbacks carry. A key that is already present keeps its first owner.
int CArchiveFolder::CPasswordCache::FindOrAdd(const std::wstring& key, const CDataManager* owner) {
    std::lock_guard lock(m_lock);
    for (size_t i = 0; i < m_records.size(); ++i)
        if (!m_records[i].retired && m_records[i].key == key) return int(i);
    // Retired records are never reused: an archive state that outlived its data manager may
    // still hold the index.
    m_records.push_back(Info{key, {}, false, false, owner, false});
    return int(m_records.size() - 1);
}

void CArchiveFolder::CPasswordCache::ClearPassword(int index) {
    std::lock_guard lock(m_lock);
    if (Info* record = At(index)) Wipe(record->password);
}

void CArchiveFolder::CPasswordCache::SetPassword(int index, const std::string& password) {
    std::lock_guard lock(m_lock);
    if (Info* record = At(index)) record->password = password;
}

bool CArchiveFolder::CPasswordCache::HasPassword(int index) const {
    std::lock_guard lock(m_lock);
    const Info* record = At(index);
    return record && !record->password.empty();
}

// A cancelled record makes the questions that honour it fail at once, until ClearCancelled gives
// the user another chance.
void CArchiveFolder::CPasswordCache::MarkCancelled(int index) {
    std::lock_guard lock(m_lock);
    if (Info* record = At(index)) record->cancelled = true;
}

void CArchiveFolder::CPasswordCache::ClearCancelled(int index) {
    std::lock_guard lock(m_lock);
    if (Info* record = At(index)) record->cancelled = false;
}

bool CArchiveFolder::CPasswordCache::WasCancelled(int index) const {
    std::lock_guard lock(m_lock);
    const Info* record = At(index);
    return record && record->cancelled;
}

// Only the key changes. The index stays the same, so the password and the cancelled mark follow
// the archive to its new path.
bool CArchiveFolder::CPasswordCache::RenameKey(const std::wstring& oldKey, const std::wstring& newKey) {
    std::lock_guard lock(m_lock);
    for (Info& record : m_records)
        if (!record.retired && record.key == oldKey) {
            record.key = newKey;
            return true;
        }
    return false;
}

// Retires the records instead of erasing them, because erasing would shift the indexes that open
// archives still hold. GetOpenArchive notices the changed index and opens such an archive again.
void CArchiveFolder::CPasswordCache::RemoveEntriesOf(const CDataManager* owner) {
    if (!owner) return;
    {
        std::lock_guard lock(m_lock);
        for (Info& record : m_records)
            if (!record.retired && record.owner == owner) {
                Wipe(record.password);
                record.key.clear();
                record.owner = nullptr;
                record.cancelled = false;
                record.retired = true;
            }
    }
    // Threads waiting for a question on a retired record give up.
    m_answered.notify_all();
}

// Unlike retiring, this makes the indexes handed out earlier meaningless, so it belongs at
// shutdown, after the open archives have been let go.
void CArchiveFolder::CPasswordCache::Clear() {
    std::lock_guard lock(m_lock);
    for (Info& record : m_records) Wipe(record.password);
    m_records.clear();
}

// Returns the cached password, or asks once and caches the answer. `asking` marks the record while
// its question is open, and other threads wait for that to end. With honourCancel an earlier
// refusal is respected and a new one remembered; without it neither happens. An empty answer
// counts as a refusal.
bool CArchiveFolder::CPasswordCache::AskForPassword(int index, const std::wstring& prompt, bool honourCancel,
                                                    std::string& password) {
    std::unique_lock lock(m_lock);
    if (!At(index)) return false;
    // Another thread is asking for this archive: wait for its answer rather than ask twice.
    m_answered.wait(lock, [&] { return !At(index) || !At(index)->asking; });
    // Looked up again because the wait gives up the lock, and the record may have been retired in
    // that time. A thread that waited normally finds the other thread's answer here.
    Info* record = At(index);
    if (!record || (honourCancel && record->cancelled)) return false;
    if (!record->password.empty()) {
        password = record->password;
        return true;
    }
    ArchivePrompts prompts = Prompts();
    if (!prompts.askPassword) return false;
    record->asking = true;
    lock.unlock();  // no lock is held while the user answers
    std::string answer;
    bool given = prompts.askPassword(prompt, answer) && !answer.empty();
    lock.lock();
    // The table may have grown meanwhile; a record retired meanwhile keeps nothing.
    record = At(index);
    if (record) {
        record->asking = false;
        if (given) record->password = answer;
        else if (honourCancel) record->cancelled = true;
    } else {
        if (size_t(index) < m_records.size()) m_records[index].asking = false;
        Wipe(answer);
        given = false;
    }
    // Wakes the waiting threads after a refusal too. They then look at the record themselves, and
    // without a cancelled mark the next one asks again.
    m_answered.notify_all();
    if (given) password = std::move(answer);
    return given;
}

// Called by the plug-in during an open or a decode. A member question respects an earlier refusal,
// while archive and stored questions are put regardless. The flags are tested in this order, so
// the member flag wins if several are set.
int32_t CArchiveFolder::CPasswordCache::PasswordCallback(void* data, uint32_t flags, const char* prompt, uint32_t size,
                                                         char* buffer) {
    if (!buffer || !size) return AMP_E_BAD_ARGUMENT;
    std::memset(buffer, 0, size);
    // The callback's data pointer is no address but the record index, packed that way by
    // GetOpenArchive.
    const int index = int(reinterpret_cast<intptr_t>(data));
    CPasswordCache& cache = Passwords();
    const std::wstring text = win::Utf8ToWide(prompt ? prompt : "");
    std::string password;
    bool given;
    if (flags & AMP_PASSWORD_MEMBER) {
        // A retry means the cached password was wrong. It has to go first, or AskForPassword would
        // return the same one again.
        if (flags & AMP_PASSWORD_RETRY) cache.ClearPassword(index);
        given = cache.AskForPassword(index, text, true, password);
    } else if (flags & AMP_PASSWORD_ARCHIVE) {
        if (flags & AMP_PASSWORD_RETRY) cache.ClearPassword(index);
        given = cache.AskForPassword(index, text, false, password);
    } else if (flags & AMP_PASSWORD_STORED) {
        given = cache.AskForPassword(index, text, false, password);
    } else {
        return AMP_E_BAD_PASSWORD_FLAGS;
    }
    // One byte has to stay free for the terminator, which the memset above has already written: a
    // buffer of 8 takes at most 7 characters, and a longer password is refused rather than cut.
    if (!given || password.size() >= size) return AMP_E_NO_PASSWORD;
    std::memcpy(buffer, password.data(), password.size());
    std::fill(password.begin(), password.end(), '\0');
    return 0;
}

int32_t CArchiveFolder::CPasswordCache::RefusePasswordCallback(void*, uint32_t, const char*, uint32_t, char*) {
    return AMP_E_NO_PASSWORD;
}

// Made on first use and shared by every archive folder in the process, which is why records are
// keyed by archive path and tagged with an owner.
CArchiveFolder::CPasswordCache& CArchiveFolder::Passwords() {
    static CPasswordCache cache;
    return cache;
}

// ---- Open archives -------------------------------------------------------------------------

CArchiveFolder::COpenArchive::COpenArchive(AM_PlugIn* plugIn_, int32_t handle_, std::wstring path, int passwordIndex_)
    : plugIn(plugIn_), handle(handle_), archivePath(std::move(path)), passwordIndex(passwordIndex_) {}

// Runs when the last shared user lets go. The plug-in's handle is closed first, then the extracted
// copies go, so a path inside the extraction folder is valid only as long as this object lives.
CArchiveFolder::COpenArchive::~COpenArchive() {
    AMP_CloseInfo info{};
    plugIn->CloseArchive(handle, &info);
    if (!extractionFolder.empty()) DeleteFolderTree(extractionFolder.c_str());
}

bool CArchiveFolder::COpenArchive::ReadMembers() {
    AMP_ArchiveInfo info{};
    // A count without a table is refused, while an empty archive with no table is fine and gives
    // empty lists.
    if (plugIn->GetArchiveInfo(handle, &info) != 0 || (info.count && !info.members)) return false;
    // Sorted by name through an index, so each 368-byte record is copied once.
    std::vector<uint32_t> order(info.count);
    for (uint32_t i = 0; i < info.count; ++i) order[i] = i;
    // A stable sort keeps members of equal name in archive order. FindMember's binary search
    // depends on this byte order, so the two comparisons must stay in step.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return strncmp(info.members[a].name, info.members[b].name, sizeof info.members[a].name) < 0;
    });
    auto members = std::make_shared<std::vector<AMP_FileInfo>>();
    members->reserve(info.count);
    for (uint32_t i : order) {
        AMP_FileInfo& member = members->emplace_back(info.members[i]);
        // From here on names can be treated as C strings, which the strcmp and strncmp calls
        // elsewhere rely on.
        member.name[sizeof member.name - 1] = '\0';
        if (IsFolderMember(member)) member.flags |= AMP_FILE_FOLDER;
    }
    // The levels in name order: the first member that names a child decides its kind. Sorted
    // names share their leading parts with the member before, whose children are known. Names
    // are split into views of the records, so no member costs an allocation of its own.
    auto index = std::make_shared<FolderIndex>();
    // The parts stored in the levels are views into these records. The index therefore shares
    // ownership of the table, and a reader holding only the index still has valid names.
    index->members = members;
    // For "in\a.jpg" then "in\b.jpg" the first member adds "in" to the top level and "a.jpg" to
    // level "in". The second shares "in" with `previous`, so only "b.jpg" is added.
    std::vector<std::string_view> parts, previous;
    std::string childPath, lastParent;
    std::vector<ListedChild>* lastLevel = nullptr;
    for (const AMP_FileInfo& member : *members) {
        bool folderName = false;
        if (!SplitMemberName(std::string_view(member.name), parts, folderName)) continue;
        childPath.clear();
        bool known = true;
        for (size_t depth = 0; depth < parts.size(); ++depth) {
            const size_t parentSize = childPath.size();
            if (depth > 0) childPath += '/';
            childPath += parts[depth];
            // Once one part differs, everything deeper is new as well, even if a later part
            // happens to match. A member whose name repeats the one before stays known to the end
            // and adds nothing.
            known = known && depth < previous.size() && previous[depth] == parts[depth];
            if (known) continue;
            const std::string_view parent(childPath.data(), parentSize);
            // Neighbours mostly share a parent, so the last level is remembered to save a map
            // lookup. The null test is needed for the top level, whose empty name equals the
            // initial lastParent.
            if (!lastLevel || lastParent != parent) {
                lastParent.assign(parent);
                lastLevel = &index->levels[lastParent];
            }
            // A part with more parts behind it must be a folder, even if the archive has no record
            // for it. Such an implied folder takes the time of the member that first named it.
            const bool folder = depth + 1 < parts.size() || folderName;
            lastLevel->push_back(ListedChild{parts[depth], folder, folder ? 0 : uint64_t(member.size), UnixTime(member.time)});
        }
        previous.swap(parts);
    }
    for (auto& entry : index->levels) KeepFirstOfEachName(entry.second);
    std::lock_guard lock(m_tableLock);
    m_members = std::move(members);
    m_index = std::move(index);
    return true;
}

// Callers get shared ownership, so a table they hold stays whole even if ReadMembers installs a
// new one.
std::shared_ptr<const std::vector<AMP_FileInfo>> CArchiveFolder::COpenArchive::GetMembers() const {
    std::lock_guard lock(m_tableLock);
    return m_members;
}

std::shared_ptr<const CArchiveFolder::FolderIndex> CArchiveFolder::COpenArchive::GetFolderIndex() const {
    std::lock_guard lock(m_tableLock);
    return m_index;
}

// Runs `call` until it returns something other than AMP_E_WRONG_PASSWORD or the user gives up.
// `call` must read the password from the same `member` record that is filled in here. A refusal to
// retry is remembered, so later members of this archive do not ask again.
int32_t CArchiveFolder::COpenArchive::DecodeWithPassword(AMP_FileInfo& member, const std::wstring& prompt,
                                                         const std::function<int32_t()>& call) const {
    CPasswordCache& passwords = Passwords();
    for (;;) {
        std::memset(member.password, 0, sizeof member.password);
        if (member.flags & AMP_FILE_ENCRYPTED) {
            std::string password;
            if (!passwords.AskForPassword(passwordIndex, prompt, true, password)) return AMP_E_NO_PASSWORD;
            if (password.size() < sizeof member.password) std::memcpy(member.password, password.data(), password.size());
            std::fill(password.begin(), password.end(), '\0');
        }
        const int32_t result = call();
        if (result != AMP_E_WRONG_PASSWORD) return result;
        // The wrong password is dropped before the next round, which would otherwise take it from
        // the cache and fail the same way.
        passwords.ClearPassword(passwordIndex);
        if (!AskRetryPassword()) {
            passwords.MarkCancelled(passwordIndex);
            return result;
        }
    }
}

bool CArchiveFolder::COpenArchive::FindMember(const std::string& name, AMP_FileInfo& member) const {
    auto members = GetMembers();
    // Folder members may be stored with a trailing backslash, so "in" is looked up first as "in"
    // and then as "in\".
    for (const std::string& candidate : {name, name + "\\"}) {
        auto it = std::lower_bound(members->begin(), members->end(), candidate,
                                   [](const AMP_FileInfo& a, const std::string& b) { return std::strcmp(a.name, b.c_str()) < 0; });
        if (it != members->end() && candidate == it->name) {
            member = *it;
            return true;
        }
    }
    return false;
}

// ---- Folder --------------------------------------------------------------------------------

bool CArchiveFolder::InitArchiveFolders(CPlugInManager* plugIns, const std::wstring& runtimeFolder) {
    const std::wstring root = runtimeFolder + L"/archives";
    // Clears out copies that an earlier run left behind. The new root is open to its owner alone,
    // because it will hold decoded members.
    DeleteFolderTree(root.c_str());
    if (::mkdir(Utf8(root).c_str(), 0700) != 0) return false;
    std::lock_guard lock(g_openLock);
    g_plugIns = plugIns;
    g_temporaryRoot = root;
    return true;
}

AM_PlugIn* CArchiveFolder::FindArchivePlugIn(const wchar_t* extension) {
    std::lock_guard lock(g_openLock);
    return g_plugIns ? g_plugIns->FindArchivePlugIn(extension) : nullptr;
}

void CArchiveFolder::TermArchiveFolders() {
    std::wstring root;
    // Each closes when its last user lets go, outside the lock: a close waits for the worker
    // process holding the archive, whose password questions take the lock.
    std::map<std::wstring, std::shared_ptr<COpenArchive>> closing;
    {
        std::lock_guard lock(g_openLock);
        closing.swap(g_openArchives);
        g_plugIns = nullptr;
        root = std::move(g_temporaryRoot);
        g_temporaryRoot.clear();
        g_prompts = {};
    }
    // The states go before the root folder, as each one deletes its own folder inside it. A state
    // that someone still uses outlives this and closes later.
    closing.clear();
    Passwords().Clear();
    if (!root.empty()) DeleteFolderTree(root.c_str());
}

void CArchiveFolder::SetPrompts(ArchivePrompts prompts) {
    std::lock_guard lock(g_openLock);
    g_prompts = std::move(prompts);
}

// Without a callback the answer is no, which is what ends the retry loops when nobody can be
// asked.
bool CArchiveFolder::AskRetryPassword() {
    const ArchivePrompts prompts = Prompts();
    return prompts.askRetry && prompts.askRetry();
}

const std::wstring& CArchiveFolder::GetTemporaryRoot() { return g_temporaryRoot; }

// Judges by the extension alone and does not touch the disk, so a folder or a missing file can
// pass. Callers check the rest.
bool CArchiveFolder::IsArchivePath(const std::wstring& path) {
    std::lock_guard lock(g_openLock);
    return g_plugIns && g_plugIns->IsArchiveExtension(path.c_str());
}

// Finds the outermost archive on the path, the one that is a real file on disk.
// "/p/a.zip/in/b.zip" with a file a.zip gives archive "/p/a.zip" and member "in/b.zip"; the inner
// one is left for ResolveNested. When nothing is found the outputs stay untouched.
bool CArchiveFolder::SplitArchivePath(const std::wstring& path, std::wstring& archive, std::wstring& member) {
    size_t slash = 0;
    while (slash != std::wstring::npos) {
        slash = path.find(L'/', slash + 1);
        const std::wstring prefix = path.substr(0, slash);
        struct stat st;
        // A folder with an archive's extension fails the regular-file test and the search goes on
        // below it. At the end of the path `slash` is npos, so `continue` leaves the loop.
        if (!IsArchivePath(prefix) || ::stat(Utf8(prefix).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        archive = prefix;
        member = slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
        while (!member.empty() && member.back() == L'/') member.pop_back();
        return true;
    }
    return false;
}

// m_plain holds what the path alone tells, without opening anything. If no archive file is found,
// the whole path is taken as the archive.
CArchiveFolder::CArchiveFolder(CDataManager& manager, std::wstring path)
    : CVirtualFolder(manager, FolderKindArchive, path) {
    auto plain = std::make_shared<Location>();
    if (!SplitArchivePath(path, plain->archivePath, plain->memberPath)) plain->archivePath = path;
    plain->archiveFile = plain->key = plain->archivePath;
    m_plain = std::move(plain);
}

// Returns the location with nested archives resolved as far as possible. Only a complete result is
// stored; an incomplete one is handed back but tried again next time, when a password may be known
// or may be asked for.
std::shared_ptr<const CArchiveFolder::Location> CArchiveFolder::Where(bool interactive) const {
    {
        std::lock_guard lock(m_whereLock);
        if (m_where) return m_where;
    }
    auto where = std::make_shared<Location>(*m_plain);
    // Found without the lock: finding it extracts, and may ask for a password.
    if (!ResolveNested(*where, interactive)) return where;
    where->key = where->archiveFile;
    std::lock_guard lock(m_whereLock);
    if (!m_where) m_where = std::move(where);
    return m_where;  // what another thread found meanwhile wins
}

// Walks the member path from the left and steps into each part that is itself an archive. Returns
// false if a missing password or an unopened container stopped it, so that Where does not keep the
// result.
bool CArchiveFolder::ResolveNested(Location& where, bool interactive) const {
    bool complete = true;
    for (size_t end = 0; end != std::wstring::npos && !where.memberPath.empty();) {
        end = where.memberPath.find(L'/', end + 1);
        const std::wstring inner = where.memberPath.substr(0, end);
        const std::wstring innerPath = where.archivePath + L'/' + inner;
        if (!IsArchivePath(innerPath)) continue;
        // The container is this archive as it stands (itself resolved when nested).
        CArchiveFolder container(m_manager, where.archivePath);
        // Opening the container resolves its own path the same way. This recursion ends because a
        // container's path is always shorter, down to the archive on disk whose member path is
        // empty.
        std::shared_ptr<COpenArchive> open = container.GetOpenArchive(interactive, false);
        AMP_FileInfo member;
        std::wstring copy;
        if (!open || container.GetArchivePath() != where.archivePath) {
            complete = false;  // the container itself is not found yet
            break;
        }
        // A folder named like an archive stays a folder.
        if (!open->FindMember(MemberName(where, innerPath), member) || (member.flags & AMP_FILE_FOLDER)) continue;
        // An encrypted one is extracted only with its password: asked when that may be.
        if ((member.flags & AMP_FILE_ENCRYPTED) && !interactive && !Passwords().HasPassword(open->passwordIndex)) {
            complete = false;
            continue;
        }
        // An empty target puts the copy in the container's extraction folder, and that file is
        // what the plug-in later opens for the inner archive.
        const int32_t code = container.ExtractMember(member, L"", copy);
        if (code == AMP_E_NO_PASSWORD || code == AMP_E_WRONG_PASSWORD) complete = false;
        if (code != 0) continue;
        where.containerPath = where.archivePath;
        where.archivePath = innerPath;
        where.archiveFile = copy;
        where.memberPath = end == std::wstring::npos ? std::wstring() : where.memberPath.substr(end + 1);
        // The remaining member path is now relative to the inner archive, so the search starts
        // over. From "in/b.zip/c.jpg" only "c.jpg" is left. With nothing left the loop ends on the
        // empty member path.
        end = 0;
    }
    return complete;
}

// Turns a full path into a name as the member table spells it: below "/p/a.zip", the path
// "/p/a.zip/in/b.jpg" becomes "in\b.jpg". The archive itself and paths outside it give an empty
// name, and the slash test keeps "/p/a.zipper" out.
std::string CArchiveFolder::MemberName(const Location& where, const std::wstring& path) {
    const std::wstring& archive = where.archivePath;
    if (path == archive) return {};
    if (path.size() <= archive.size() || path.compare(0, archive.size(), archive) != 0 || path[archive.size()] != L'/')
        return {};
    std::string name = Utf8(path.substr(archive.size() + 1));
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Gives the shared open state, opening the archive if needed. Null means it could not be opened,
// or with noOpen that it is not open yet. `found` is set in either case, so callers may read the
// location even when they get null.
std::shared_ptr<CArchiveFolder::COpenArchive> CArchiveFolder::GetOpenArchive(bool interactive, bool resetCancel, bool noOpen,
                                                                             std::shared_ptr<const Location>* found) {
    const std::shared_ptr<const Location> where = Where(interactive && !noOpen);
    if (found) *found = where;
    const std::wstring& key = where->key;
    const int passwordIndex = Passwords().FindOrAdd(key, &GetDataManager());
    // Set by calls such as listing or extracting everything, so that an earlier refusal does not
    // silence the question this time.
    if (resetCancel) Passwords().ClearCancelled(passwordIndex);
    AM_PlugIn* plugIn;
    std::wstring temporaryRoot;
    std::shared_ptr<COpenArchive> stale;  // closes after the map's lock is left
    {
        std::lock_guard lock(g_openLock);
        if (auto it = g_openArchives.find(key); it != g_openArchives.end()) {
            if (it->second->passwordIndex == passwordIndex) return it->second;
            // Its record went with its data manager: open again under the new one, so that the
            // password is asked again.
            stale = std::move(it->second);
            g_openArchives.erase(it);
        }
        if (noOpen || !g_plugIns) return nullptr;
        plugIn = g_plugIns->FindArchivePlugInForPath(where->archiveFile.c_str());
        temporaryRoot = g_temporaryRoot;
    }
    stale.reset();
    if (!plugIn || temporaryRoot.empty()) return nullptr;
    // The open, with its password questions, runs without the map's lock; the map is asked
    // again afterwards, and a state another thread made meanwhile wins.
    const std::string path = Utf8(where->archiveFile);
    int32_t handle = 0, result;
    for (;;) {
        // Without asking, the archive opens without a callback: it lists, and a decode then
        // brings its password in the member record.
        const AMP_OpenInfo info{interactive ? AMP_OPEN_PASSWORD_CALLBACK : 0u, path.c_str(),
                                interactive ? &CPasswordCache::PasswordCallback : nullptr,
                                reinterpret_cast<void*>(intptr_t(passwordIndex))};
        result = plugIn->OpenArchive(&info, &handle);
        if (result != AMP_E_WRONG_PASSWORD) break;
        Passwords().ClearPassword(passwordIndex);
        // Checked in this order so that a call that must not prompt never reaches the user.
        if (!interactive || !AskRetryPassword()) break;
    }
    if (result != 0) return nullptr;
    auto open = std::make_shared<COpenArchive>(plugIn, handle, where->archiveFile, passwordIndex);
    std::string folder = Utf8(temporaryRoot + L"/x-XXXXXX");
    if (!::mkdtemp(folder.data()) || !open->ReadMembers()) return nullptr;
    open->extractionFolder = win::Utf8ToWide(folder);
    std::lock_guard lock(g_openLock);
    // emplace leaves an existing entry alone. `open` is declared before the lock, so if it loses,
    // it is destroyed after the lock is released, closing its handle and removing its folder.
    auto [it, added] = g_openArchives.emplace(key, open);
    return it->second;  // a state another thread made meanwhile wins
}

// Forgets the open state so that the next use reads the archive afresh. Threads still using the
// old state keep it until they are done.
void CArchiveFolder::Reset() {
    std::shared_ptr<const Location> where;
    {
        std::lock_guard lock(m_whereLock);
        where = m_where ? m_where : m_plain;  // an archive never found was never opened
    }
    std::shared_ptr<COpenArchive> closing;  // closed outside the lock, once its last user goes
    std::lock_guard lock(g_openLock);
    if (auto it = g_openArchives.find(where->key); it != g_openArchives.end()) {
        closing = std::move(it->second);
        g_openArchives.erase(it);
    }
}

void CArchiveFolder::SetPath(const std::wstring& newPath) {
    // The archive is what is left of the new path without this folder's member path; a plain
    // archive on disk is found on its way, which also covers a folder renamed inside it.
    // Runs under the item cache's lock: only what is known already counts, nothing is extracted.
    std::shared_ptr<const Location> where;
    {
        std::lock_guard lock(m_whereLock);
        where = m_where ? m_where : m_plain;
    }
    std::wstring archive, member;
    if (where->IsNested() || !SplitArchivePath(newPath, archive, member)) {
        // Used for nested archives, or when no archive file lies on the new path. With member path
        // "in", the new path "/q/b.zip/in" gives "/q/b.zip". A new path that does not end in "/in"
        // says nothing about the archive, and nothing changes.
        const std::wstring suffix = where->memberPath.empty() ? std::wstring() : L'/' + where->memberPath;
        if (newPath.size() < suffix.size() || newPath.compare(newPath.size() - suffix.size(), suffix.size(), suffix) != 0)
            return;
        archive = newPath.substr(0, newPath.size() - suffix.size());
    }
    if (archive == where->archivePath) return;
    // The open state refers to the old file path, so it is dropped. The password record of a plain
    // archive moves to the new key, and the next open finds its password again.
    Reset();
    // A nested archive's key is its extracted copy, which its new place extracts anew.
    if (!where->IsNested()) Passwords().RenameKey(where->key, archive);
}

// An empty path means the top level. Parsing brings the path into the spelling used for the keys.
// The result points into this index, so the caller must hold the index while using it.
const std::vector<CArchiveFolder::ListedChild>* CArchiveFolder::FolderIndex::Find(const std::wstring& memberPath) const {
    MemberPath self;
    if (!memberPath.empty() && !ParseMemberName(memberPath, self)) return nullptr;
    auto it = levels.find(Utf8(self.Relative()));
    return it == levels.end() ? nullptr : &it->second;
}

// Returns 0 if the archive cannot be opened or the listing is cancelled, and 1 otherwise,
// including for a folder with no entries. Items are gathered first and added in one go at the end,
// so a cancelled listing leaves the table unchanged.
int CArchiveFolder::ListItems(CDirRefTable& table, bool, bool preview, const std::atomic<bool>* cancel) {
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(true, true, false, &where);
    if (!open) return 0;
    const std::shared_ptr<const FolderIndex> index = open->GetFolderIndex();
    const std::vector<ListedChild>* level = index->Find(where->memberPath);
    if (!level) return 1;
    // The level holds each name once; only names the table had before are left out.
    std::unordered_set<std::wstring> listed;
    for (int i = 0; i < table.GetCount(); ++i) listed.insert(table.GetAt(i)->GetName());
    std::vector<FindData> found;
    found.reserve(level->size());
    // A preview fills the table up to four images: with one item already there, three more are
    // taken. The max keeps a fuller table from turning into a huge unsigned number.
    const size_t room = preview ? size_t(std::max(0, 4 - table.GetCount())) : level->size();
    for (const ListedChild& child : *level) {
        if (cancel && cancel->load()) return 0;
        if (found.size() >= room) break;
        if (preview && child.folder) continue;
        std::wstring name = win::Utf8ToWide(child.name);
        if ((!listed.empty() && listed.count(name)) || (preview && !m_manager.IsImageFile(name))) continue;
        FindData& data = found.emplace_back();
        data.name = std::move(name);
        data.attributes = child.folder ? uint32_t(kAttrDirectory) : 0u;
        data.size = child.size;
        data.modified = data.created = child.modified;
    }
    // Members are items of the data manager's cache like files on disk, so that a folder
    // member gets its folder object and an item keeps its state between listings.
    m_manager.AddDirEntriesForFindData(GetPath(), found, table);
    return 1;
}

// Never prompts, so an archive that cannot be opened without a question answers false for now.
bool CArchiveFolder::HasSubfolders() {
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(false, false, false, &where);
    if (!open) return false;
    const std::shared_ptr<const FolderIndex> index = open->GetFolderIndex();  // held while its level is read
    const std::vector<ListedChild>* level = index->Find(where->memberPath);
    return level && std::any_of(level->begin(), level->end(), [](const ListedChild& child) { return child.folder; });
}

bool CArchiveFolder::Exists(const std::wstring& path) const {
    const std::shared_ptr<const Location> where = Where();
    if (path == where->archivePath) return true;
    const std::string name = MemberName(*where, path);
    if (name.empty()) return false;
    auto open = const_cast<CArchiveFolder*>(this)->GetOpenArchive(false, false);
    if (!open) return false;
    for (const AMP_FileInfo& member : *open->GetMembers()) {
        const std::string other(member.name);
        // A match must end at the name's end or at a separator: "in" is found through "in\b.jpg"
        // but not through "inner.jpg". Folders that have no record of their own are thus found
        // too.
        if (other.compare(0, name.size(), name) == 0 &&
            (other.size() == name.size() || other[name.size()] == '\\' || other[name.size()] == '/'))
            return true;
    }
    return false;
}

bool CArchiveFolder::IsBrowsableFolder(const std::wstring& path) {
    const std::shared_ptr<const Location> where = Where();
    const std::string name = MemberName(*where, path);
    const auto open = name.empty() ? nullptr : GetOpenArchive(false, false);
    if (!open) return false;
    // A folder member, or a folder that deeper members imply; a file member of the name is none.
    bool implied = false;
    for (const AMP_FileInfo& member : *open->GetMembers()) {
        std::string other(member.name);
        while (!other.empty() && (other.back() == '\\' || other.back() == '/')) other.pop_back();
        // An exact match decides at once, even if deeper members have already implied a folder.
        if (other == name) return IsFolderMember(member);
        if (other.size() > name.size() && other.compare(0, name.size(), name) == 0 &&
            (other[name.size()] == '\\' || other[name.size()] == '/'))
            implied = true;
    }
    return implied;
}

// Writes one member below `target`, or below the archive's own temporary folder when `target` is
// empty. `result` is set before the decoding starts, so it can name a file that was not written;
// the return code decides.
int32_t CArchiveFolder::ExtractMember(const AMP_FileInfo& member, const std::wstring& target, std::wstring& result,
                                      bool* existed) {
    if (existed) *existed = false;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(true, false);
    if (!open) return AMP_E_PLUGIN_FAULT;
    const std::wstring folder = target.empty() ? open->extractionFolder : target;
    std::wstring joined;
    // A name that cannot be joined below the folder is refused before anything is created on disk.
    if (!JoinMemberPath(folder, NameOf(member), joined)) return AMP_E_BAD_ARGUMENT;
    const std::string path = Utf8(joined);
    if (!EnsureParentFolders(Utf8(folder), path)) return AMP_E_IO;
    result = joined;
    if (member.flags & AMP_FILE_FOLDER) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) {
            if (existed) *existed = true;
            return S_ISDIR(st.st_mode) ? 0 : AMP_E_IO;
        }
        return ::mkdir(path.c_str(), 0777) == 0 ? 0 : AMP_E_IO;
    }
    bool there = false;
    // A copy that is up to date is reused without decoding, so no password is asked for it.
    if (IsCurrentCopy(path, member, there)) {
        if (existed) *existed = true;
        return 0;
    }
    if (existed) *existed = there;
    return DecodeTo(*open, member, path);
}

// Yields a real file or folder on disk for a path in the archive. The copy belongs to the open
// archive's extraction folder and disappears with it.
bool CArchiveFolder::GetLocalFilePath(const std::wstring& path, std::wstring& result) {
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(true, true, false, &where);
    const std::string name = MemberName(*where, path);
    if (!open || name.empty()) return false;
    AMP_FileInfo member;
    if (open->FindMember(name, member)) return ExtractMember(member, {}, result) == 0;
    // A folder only implied by its members: extract everything below it.
    bool any = false;
    for (const AMP_FileInfo& below : *open->GetMembers()) {
        // Equality over name.size() characters means the member name is at least that long, so the
        // index reads the next character or the terminator. Requiring a backslash there excludes
        // "inner.jpg" for "in".
        if (std::strncmp(below.name, name.c_str(), name.size()) != 0 || below.name[name.size()] != '\\') continue;
        std::wstring extracted;
        // One failure fails the whole request, so a caller never takes a partly extracted folder
        // for a complete one.
        if (ExtractMember(below, {}, extracted) != 0) return false;
        any = true;
    }
    std::wstring joined;
    if (!any || !JoinMemberPath(open->extractionFolder, win::Utf8ToWide(name), joined)) return false;
    result = joined;
    return true;
}

// Extracts the file members one by one and goes on after ordinary failures, which are collected in
// the report. A missing password ends the run instead of failing again for each encrypted member.
CArchiveFolder::ExtractAllReport CArchiveFolder::ExtractAll(const std::wstring& target,
                                                           const std::function<Collision(const std::wstring&)>& collision) {
    ExtractAllReport report;
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(true, true, false, &where);
    if (!open) {
        report.cancelled = true;
        return report;
    }
    const std::wstring& archivePath = where->archivePath;
    for (const AMP_FileInfo& original : *open->GetMembers()) {
        // Folders come into being only as parents of extracted files, so an empty folder in the
        // archive leaves no trace in the target.
        if (original.flags & AMP_FILE_FOLDER) continue;
        AMP_FileInfo member = original;
        std::wstring path;
        if (!JoinMemberPath(target, NameOf(member), path)) {
            report.failed.push_back(NameOf(member));
            continue;
        }
        struct stat st;
        if (::lstat(Utf8(path).c_str(), &st) == 0) {
            // Without a callback, existing files are kept and counted as skipped.
            const Collision answer = collision ? collision(path) : Collision::kSkip;
            if (answer == Collision::kCancel) {
                report.cancelled = true;
                break;
            }
            if (answer == Collision::kSkip) {
                ++report.skipped;
                continue;
            }
            if (answer == Collision::kRename) {
                // The member is written under a free name beside the one that exists.
                const std::wstring free = MakeUniqueFileName(path, L'_', false);
                std::wstring relative = free.substr(target.size() + 1);
                std::string name = Utf8(relative);
                std::replace(name.begin(), name.end(), '/', '\\');
                if (name.size() >= sizeof member.name) {
                    report.failed.push_back(NameOf(original));
                    continue;
                }
                std::string decodePath = Utf8(free);
                if (!EnsureParentFolders(Utf8(target), decodePath)) {
                    report.failed.push_back(NameOf(original));
                    continue;
                }
                // The record keeps its original name, which tells the plug-in what to decode; only
                // the output path carries the new name.
                const int32_t code = DecodeTo(*open, member, decodePath);
                if (code == 0) {
                    ++report.extracted;
                    // The catalog knows the member by its name in the archive, so the original
                    // record is used for the lookup and the new name for the copy.
                    CarryCatalogInfo(m_manager, archivePath, original, free);
                } else {
                    report.failed.push_back(NameOf(original));
                    if (code == AMP_E_NO_PASSWORD) break;
                }
                continue;
            }
            // Replace: a current copy is left alone, any other is decoded over.
        }
        std::wstring result;
        const int32_t code = ExtractMember(member, target, result);
        if (code == 0) {
            ++report.extracted;
            CarryCatalogInfo(m_manager, archivePath, member, result);
        } else {
            report.failed.push_back(NameOf(member));
        }
        if (code == AMP_E_NO_PASSWORD) {
            report.cancelled = true;
            break;
        }
    }
    return report;
}

std::unique_ptr<Image> CArchiveFolder::CreateImage(const std::wstring& path) {
    std::unique_ptr<ImageSource> source = OpenMemberImage(path, true);
    return source ? std::make_unique<Image>(source.release(), true) : nullptr;
}

// Finds the member and wraps it with the open archive as an image source. Folders, unknown names
// and archives that cannot be opened give null. No pixel data is requested here.
std::unique_ptr<ImageSource> CArchiveFolder::OpenMemberImage(const std::wstring& path, bool allowPrompt) {
    std::shared_ptr<const Location> where;
    std::shared_ptr<COpenArchive> open = GetOpenArchive(allowPrompt, false, false, &where);
    const std::string name = MemberName(*where, path);
    AMP_FileInfo member;
    if (!open || name.empty() || !open->FindMember(name, member) || (member.flags & AMP_FILE_FOLDER)) return nullptr;
    if (member.flags & AMP_FILE_ENCRYPTED) {
        // A refused password is not asked for again here, because this call leaves the cancelled
        // mark in place. Listing the folder, which resets the mark, brings the question back.
        if (Passwords().WasCancelled(open->passwordIndex)) return nullptr;
        if (!allowPrompt && !Passwords().HasPassword(open->passwordIndex)) return nullptr;
    }
    return std::make_unique<ArchiveImageSource>(open, member);
}

// Rights come from the archive file, not from the member: changing a member means writing the
// archive. Items outside this folder, and the archive itself, keep the default capabilities.
void CArchiveFolder::GetCapabilities(CDirEntry& item, ItemCapabilities& out) {
    out = ItemCapabilities();
    std::wstring archive, member;
    if (!IsPathAtOrBelow(item.GetPath(), GetPath()) || !SplitArchivePath(item.GetPath(), archive, member) ||
        member.empty())
        return;
    // A nested archive is changed through its container: the file on disk is the one written.
    const std::string file = win::WideToUtf8(archive);
    // AT_EACCESS checks with the effective user and group, the ones that count when the file is
    // really opened.
    out.canDelete = out.canRename = out.canMove = faccessat(AT_FDCWD, file.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
    out.canCopy = faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) == 0;
}

// Tells whether `other` lies in the same archive on disk as `path`. With "/p/a.zip/x.jpg" as
// `path`, both "/p/a.zip" and "/p/a.zip/in/y.jpg" count. Nested archives are not told apart,
// because the split stops at the outermost one.
bool CArchiveFolder::ContainsPath(const std::wstring& path, const std::wstring& other) {
    std::wstring archive, member;
    return SplitArchivePath(path, archive, member) && IsPathAtOrBelow(other, archive);
}
