/*
 * Copies the photos of a phone folder to a destination on a worker thread and skips those the
 * database already knows. ScanAll or ScanNew builds the list, SetCreateSubfolder fixes the
 * destination, and StartCopy wakes the worker, which calls CopyPhoto for each index and, when the
 * run was not stopped, FinishCopy to remove copied photos from the phone if the settings ask for
 * it. The worker's flags and the table of copied items each have a lock. The photo lists, the
 * problems and the database calls made here take none, so a scan belongs to a time when the worker
 * is idle.
 */
#include "Import/MobilePhoneSync.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "Browser/IBrowser.h"
#include "BrowserTrees/ProgressRecord.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/RegistryKey.h"
#include "Import/ReadBack.h"
#include "Registry/RegistryStore.h"
#include "Shell/FileOperations.h"
#include "Win/CaseFold.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

namespace {

// A name another program takes between our look and our commit moves the copy on to the next
// free name; a folder where that keeps happening is given up after so many.
constexpr int kCopyAttempts = 100;

// One wizard serves every sync in the process. It is made at first use and stays empty until
// SetWizard fills it, in which case RunWizard returns 0.
CMobilePhoneSync::Wizard& InstalledWizard() {
    static CMobilePhoneSync::Wizard wizard;
    return wizard;
}

// A hash of the text as registry names compare it (without case), without making the folded
// text for the usual ASCII names.
uint64_t FoldedHash(std::wstring_view text) {
    // "img.jpg" and "IMG.JPG" give the same hash. Equal hashes only nominate paths for the
    // comparison in MarkRefused, so names that fold alike must hash alike, while a chance
    // collision costs time and nothing else.
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](uint32_t unit) { hash = (hash ^ unit) * 1099511628211ull; };
    for (const wchar_t c : text) {
        if (c < 0x80) mix(uint32_t(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c));
        else
            for (const wchar_t folded : win::FoldCase(std::wstring_view(&c, 1))) mix(uint32_t(folded));
    }
    return hash;
}

// The separator is added only where it is needed: "/" and "a" give "/a", "/x" and "a" give "/x/a".
// An empty folder gives the name alone.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || folder.back() == L'/') return folder + name;
    return folder + L'/' + name;
}

}  // namespace

// ---- settings ----

CMobilePhoneSyncSettings::CMobilePhoneSyncSettings(HKEY root, const std::wstring& applicationKey)
    : rootKey(root), keyPath(applicationKey + L'\\' + kSubKey) {
    Load();
}

// Values that are absent take the defaults given here: browsing and the dated subfolder on,
// removal from the phone off. Removal deletes files, so it has to be switched on explicitly.
void CMobilePhoneSyncSettings::Load() {
    RegistryKey key;
    key.OpenReadKey(rootKey, keyPath.c_str());
    enableBrowseToFolder = key.GetDWORD(L"MobilePhoneEnableBrowseToFolder", 1);
    enableRemovePhotos = key.GetDWORD(L"MobilePhoneEnableRemovePhotos", 0);
    createDestSubfolder = key.GetDWORD(L"MobilePhoneCreateDestSubfolder", 1);
    if (key.QueryStringValue(L"MobilePhoneSourceFolder", sourceFolder) != ERROR_SUCCESS) sourceFolder.clear();
    if (key.QueryStringValue(L"MobilePhoneDestinationFolder", destinationFolder) != ERROR_SUCCESS)
        destinationFolder.clear();
    // A terminator stored with the text would count as a character, and the folder would then no
    // longer match the start of the paths listed under it.
    for (std::wstring* text : {&sourceFolder, &destinationFolder})
        while (!text->empty() && text->back() == L'\0') text->pop_back();
}

void CMobilePhoneSyncSettings::Save() const {
    registry::WriteBatch batch(rootKey);
    RegistryKey key;
    key.Open(rootKey, keyPath.c_str());
    key.SetDWORD(L"MobilePhoneEnableBrowseToFolder", enableBrowseToFolder);
    key.SetDWORD(L"MobilePhoneEnableRemovePhotos", enableRemovePhotos);
    key.SetDWORD(L"MobilePhoneCreateDestSubfolder", createDestSubfolder);
    key.SetString(L"MobilePhoneSourceFolder", sourceFolder.c_str());
    key.SetString(L"MobilePhoneDestinationFolder", destinationFolder.c_str());
}

// ---- the worker ----

CMobilePhoneCopyWorker::CMobilePhoneCopyWorker(CMobilePhoneSync* sync) : m_sync(sync), m_thread([this] { Run(); }) {}

void CMobilePhoneCopyWorker::Start(IPostTarget* window) {
    std::lock_guard lock(m_lock);
    m_window = window;
    m_start = true;
    // Cleared here and not by the worker, so that a wait begun right after Start waits for the run
    // even if the thread has not woken yet.
    m_idle = false;
    m_changed.notify_all();
}

// Returns once the run has ended, which can take as long as the photo being copied, since CopyRun
// looks at the flag only between photos. It must not be called on the worker thread, which is the
// one that sets m_idle.
void CMobilePhoneCopyWorker::Stop() {
    std::unique_lock lock(m_lock);
    m_stop = true;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_idle; });
    // A stop that met no run has not been used up by CopyRun; left set, it would cancel the next
    // run at its first photo.
    m_stop = false;
}

void CMobilePhoneCopyWorker::WaitForIdle() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_idle; });
}

void CMobilePhoneCopyWorker::Shutdown() {
    // A second call finds the thread already joined and has nothing to do.
    if (!m_thread.joinable()) return;
    {
        std::unique_lock lock(m_lock);
        m_quit = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_idle; });
    }
    // The lock is released by now: the worker needs it to wake from its wait and see m_quit, so
    // joining while holding it would never end.
    m_thread.join();
}

// Each pass reports idle, sleeps until a start or a quit, and makes one run. Quit is tested first,
// so a start that arrives together with it is dropped.
void CMobilePhoneCopyWorker::Run() {
    for (;;) {
        IPostTarget* window = nullptr;
        {
            std::unique_lock lock(m_lock);
            m_idle = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_start || m_quit; });
            if (m_quit) {
                // A start signalled with the quit has cleared idle: set it again for the waiter.
                m_idle = true;
                m_changed.notify_all();
                return;
            }
            // Taken back under the same lock that saw it, so one Start makes one run and a Start
            // signalled during the run is kept for the next pass.
            m_start = false;
            window = m_window;
        }
        if (!CopyRun(window)) {
            std::lock_guard lock(m_lock);
            m_idle = true;
            m_changed.notify_all();
            return;
        }
    }
}

// A stopped or quitting run skips both FinishCopy and the finished message, so nothing is removed
// from the phone after an interrupted copy. EndRun is called in either case. The result is false
// only for a quit, which ends the thread.
bool CMobilePhoneCopyWorker::CopyRun(IPostTarget* window) {
    bool quit = false, stopped = false;
    for (int index = 0; index < m_sync->GetPhotoCount(); ++index) {
        {
            // Held just long enough to read the flags and not during the copy, so that Stop and
            // Shutdown can set theirs while a photo is on its way.
            std::lock_guard lock(m_lock);
            quit = m_quit;
            stopped = m_stop;
            m_stop = false;
        }
        if (quit || stopped) break;
        const int copied = m_sync->CopyPhoto(index);
        // The number posted is the count CopyPhoto returned; a photo that was already known gives
        // 0 and posts nothing.
        if (copied > 0 && window) window->PostToWindow(CMobilePhoneSync::kCopiedMessage, uintptr_t(copied));
    }
    if (!quit && !stopped) {
        m_sync->FinishCopy();
        if (window) window->PostToWindow(CMobilePhoneSync::kFinishedMessage);
    }
    m_sync->EndRun();
    return !quit;
}

// ---- the sync ----

void CMobilePhoneSync::SetWizard(Wizard wizard) { InstalledWizard() = std::move(wizard); }

CMobilePhoneSync::CMobilePhoneSync(const std::wstring& applicationKey, HKEY root)
    : m_settings(root, applicationKey), m_rootKey(root), m_keyPath(m_settings.keyPath) {
    // Last: the thread may only start once everything it reaches is made.
    m_worker = std::make_unique<CMobilePhoneCopyWorker>(this);
}

CMobilePhoneSync::~CMobilePhoneSync() {
    // The worker uses the lists and the database, so it has to end before they are touched here.
    // Known photos are then carried over, because the commit deletes the record that held them.
    m_worker->Shutdown();
    KeepKnownPhotos();
    m_database.Commit();
    m_database.Close();
}

int CMobilePhoneSync::RunWizard(IBrowser* frame) {
    m_frame = frame;
    const Wizard& wizard = InstalledWizard();
    return wizard ? wizard(*this) : 0;
}

void CMobilePhoneSync::SetCreateSubfolder(bool create) {
    // Set before the dated folder is tried: if that cannot be made, the copies go straight into
    // the destination folder.
    m_copyDestination = m_settings.destinationFolder;
    if (create) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        wchar_t name[32];
        // Local time to the second: 5 March 2024, 14:07:09 gives "20240305_140709", a name that
        // sorts by date.
        std::swprintf(name, std::size(name), L"%04u%02u%02u_%02u%02u%02u", unsigned(now.wYear), unsigned(now.wMonth),
                      unsigned(now.wDay), unsigned(now.wHour), unsigned(now.wMinute), unsigned(now.wSecond));
        const std::wstring dated = JoinPath(m_settings.destinationFolder, name);
        if (CreateFolderPath(dated.c_str())) {
            m_copyDestination = dated;
        } else {
            // Read before the callback runs, since calls made in there may change the last error.
            const DWORD error = GetLastError();
            if (m_folderError) m_folderError(dated, error);
        }
    }
    m_settings.createDestSubfolder = create ? 1 : 0;
}

// With the folder "/phone", "/phone/DCIM/a.jpg" gives "DCIM/a.jpg". "/phone2/a.jpg" begins with
// the same text but has no separator after it and gives an empty path, which MarkRefused then
// refuses.
std::wstring CMobilePhoneSync::RelativePathOf(std::wstring path, const std::wstring& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return {};
    size_t start = folder.size();
    // A root such as "/" ends with its separator itself.
    if (folder.back() != L'/') {
        if (start >= path.size() || path[start] != L'/') return {};
        ++start;
    }
    path.erase(0, start);
    return path;
}

// Fills m_listed with one entry per photo found and m_foundAt with the way from an index in
// m_found to that entry. At first both run in step; ScanNew then thins out m_found and m_foundAt
// but leaves m_listed whole.
void CMobilePhoneSync::List() {
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    CBrowseParam options;
    options.imagesOnly = 1;
    options.recursive = 1;
    CBrowseAndScanManager::BrowsePath(manager, m_settings.sourceFolder, &m_found, {}, options, true);
    m_listed.clear();
    m_listed.reserve(size_t(m_found.GetCount()));
    m_foundAt.clear();
    m_foundAt.reserve(size_t(m_found.GetCount()));
    // The size and time are the listing's: what its stat gave.
    for (int i = 0; i < m_found.GetCount(); ++i) {
        CDirEntry& photo = *m_found.GetAt(i).GetPointer();
        m_foundAt.push_back(unsigned(i));
        m_listed.push_back({RelativePathOf(photo.GetPath(), m_settings.sourceFolder),
                            MobilePhoneStamp{win::FileTimeFromUnixSeconds(photo.GetModifiedTime()),
                                             double(photo.GetFileSize())}});
    }
    MarkRefused();
}

void CMobilePhoneSync::MarkRefused() {
    // Paths that one key would hold have the same hash of their folded text; only the few with a
    // hash that another path shares are folded and compared. Of such paths the first in path
    // order is kept, whatever the listing order.
    std::vector<uint64_t> hashes(m_listed.size(), 0);
    std::vector<uint64_t> sorted;
    sorted.reserve(m_listed.size());
    for (size_t i = 0; i < m_listed.size(); ++i) {
        if (!CMobilePhoneDatabase::IsRecordablePath(m_listed[i].relative)) {
            m_listed[i].refused = true;
            continue;
        }
        hashes[i] = FoldedHash(m_listed[i].relative);
        sorted.push_back(hashes[i]);
    }
    std::sort(sorted.begin(), sorted.end());
    for (size_t at = 1; at < sorted.size(); ++at) {
        // Acts once for each shared hash, at its second place: in 5, 7, 7, 7, 9 the second 7 is
        // handled and the third is skipped.
        if (sorted[at] != sorted[at - 1] || (at >= 2 && sorted[at - 2] == sorted[at])) continue;
        std::vector<ListedPhoto*> sharing;
        // Paths refused above still have the hash 0 they began with, so the flag is tested too, in
        // case a real hash is 0.
        for (size_t i = 0; i < m_listed.size(); ++i)
            if (hashes[i] == sorted[at] && !m_listed[i].refused) sharing.push_back(&m_listed[i]);
        // Of "DCIM/IMG.jpg" and "DCIM/img.jpg" the first is kept, as "I" sorts before "i". The
        // smallest path of a group has none before it and so is never refused, which leaves one
        // for the others to yield to.
        for (ListedPhoto* photo : sharing) {
            const std::wstring folded = win::FoldCase(photo->relative);
            for (const ListedPhoto* other : sharing)
                if (other->relative < photo->relative && !other->refused && win::FoldCase(other->relative) == folded)
                    photo->refused = true;
        }
    }
}

const CMobilePhoneSync::ListedPhoto* CMobilePhoneSync::ListedAt(int index) const {
    return index >= 0 && size_t(index) < m_foundAt.size() ? &m_listed[m_foundAt[size_t(index)]] : nullptr;
}

// Goes through m_listed and not m_found, because ScanNew takes the known photos out of m_found. A
// photo no longer on the phone is not listed, so it drops out of the record at the next commit.
void CMobilePhoneSync::KeepKnownPhotos() {
    for (const ListedPhoto& photo : m_listed)
        if (!photo.refused) m_database.KeepKnown(photo.relative, photo.stamp);
}

int CMobilePhoneSync::ScanAll() {
    m_found.RemoveAll();
    {
        const std::lock_guard<std::mutex> hold(m_copiedLock);
        m_copied.RemoveAll();
    }
    m_copiedPhotos.clear();
    m_problems.clear();
    // Has to come before List, which replaces the m_listed that this call reads.
    KeepKnownPhotos();
    List();
    // Without this commit, Open would close the database and drop the new record unswitched. After
    // both calls, what was recorded so far is the previous record that IsKnown compares with.
    m_database.Commit();
    m_database.Open(m_rootKey, m_keyPath, m_settings.sourceFolder);
    return 0;
}

// Compares with the database as it stands open, so it neither commits nor reopens it. Refused
// photos stay in the list, where CopyPhoto reports them as problems.
int CMobilePhoneSync::ScanNew() {
    m_found.RemoveAll();
    m_copiedPhotos.clear();
    List();
    std::vector<bool> drop(size_t(m_found.GetCount()), false);
    std::vector<unsigned> kept;
    kept.reserve(m_foundAt.size());
    for (size_t i = 0; i < drop.size(); ++i) {
        const ListedPhoto& photo = m_listed[m_foundAt[i]];
        drop[i] = !photo.refused && m_database.IsKnown(photo.relative, photo.stamp);
        if (!drop[i]) kept.push_back(m_foundAt[i]);
    }
    // m_found and m_foundAt must lose the same places: if the second of three photos is known,
    // m_foundAt becomes 0, 2 and index 1 now leads to the third entry of m_listed.
    m_found.RemoveFlagged(drop);
    m_foundAt = std::move(kept);
    return 0;
}

DirEntryRefCountPtr CMobilePhoneSync::GetPhoto(int index) const {
    return index >= 0 && index < m_found.GetCount() ? m_found.GetAt(index) : DirEntryRefCountPtr();
}

int CMobilePhoneSync::GetCopiedCount() const {
    // The worker adds to this table during a run while other threads may ask for the count.
    const std::lock_guard<std::mutex> hold(m_copiedLock);
    return m_copied.GetCount();
}

DirEntryRefCountPtr CMobilePhoneSync::GetCopiedItem(int index) const {
    const std::lock_guard<std::mutex> hold(m_copiedLock);
    return index >= 0 && index < m_copied.GetCount() ? m_copied.GetAt(index) : DirEntryRefCountPtr();
}

int CMobilePhoneSync::CountProblems(MobilePhoneProblem::Kind kind) const {
    return int(std::count_if(m_problems.begin(), m_problems.end(), [&](const auto& p) { return p.kind == kind; }));
}

// A path has at most one problem, the latest, so a photo that fails again on a second run is
// counted once.
void CMobilePhoneSync::AddProblem(MobilePhoneProblem::Kind kind, const std::wstring& path, DWORD error) {
    ClearProblem(path);
    m_problems.push_back({kind, path, error});
}

void CMobilePhoneSync::ClearProblem(const std::wstring& path) {
    std::erase_if(m_problems, [&](const MobilePhoneProblem& p) { return p.path == path; });
}

// Stop waits for the run in progress to end, so two runs never overlap, and it clears its own flag
// before the new run begins.
void CMobilePhoneSync::StartCopy(IPostTarget* window) {
    m_worker->Stop();
    m_worker->Start(window);
}

void CMobilePhoneSync::StopCopy() { m_worker->Stop(); }

// Gives the size, the modification time in nanoseconds, the device and the inode, so a file
// replaced by another of the same size and time still differs. 5 s and 7 ns become 5000000007. On
// failure the reason is in the last error, where CopyPhoto picks it up.
bool CMobilePhoneSync::ReadFacts(const std::wstring& path, SourceFacts& facts) {
    struct stat st {};
    if (::stat(win::WideToUtf8(path).c_str(), &st) != 0) {
        win::SetLastErrorFromErrno(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    facts = {uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, uint64_t(st.st_dev),
             uint64_t(st.st_ino)};
    return true;
}

// On success target holds the name really used, which may differ from the one passed in. Only
// ERROR_FILE_EXISTS leads to another attempt, and it is also the initial value so that the loop
// starts; any other error is returned at once.
DWORD CMobilePhoneSync::CopyToFreeName(const std::wstring& source, std::wstring& target) {
    DWORD error = ERROR_FILE_EXISTS;
    shell::CopyOptions options;
    // The photo may go from the phone at the end of the run: its copy must outlive a crash.
    options.sync = true;
    for (int attempt = 0; attempt < kCopyAttempts && error == ERROR_FILE_EXISTS; ++attempt) {
        target = MakeUniqueFileName(target, L'_', false);
        error = shell::CopyFile(win::PathOfWide(source), win::PathOfWide(target), options);
    }
    return error;
}

// Returns the number of items copied so far, 0 for a photo already known, kNotCopied for one
// refused or failed and kNoPhoto for an index outside the list.
int CMobilePhoneSync::CopyPhoto(int index) {
    const DirEntryRefCountPtr photo = GetPhoto(index);
    const ListedPhoto* listed = ListedAt(index);
    if (!photo || !listed) return kNoPhoto;
    const std::wstring source = photo->GetPath();
    if (listed->refused) {
        AddProblem(MobilePhoneProblem::kNameRefused, source, 0);
        return kNotCopied;
    }
    const std::wstring& relative = listed->relative;
    const MobilePhoneStamp& stamp = listed->stamp;
    if (!m_copyAll && m_database.IsKnown(relative, stamp)) {
        // Written again although it is known: the new record starts empty and needs this photo too
        // before it replaces the old one.
        m_database.Record(relative, stamp);
        return 0;
    }
    // A copy takes long: no other thread's registry write may wait for it.
    m_database.FlushRecords();
    // Read before the copy begins, so that a change to the photo during or after the copying shows
    // up as a difference in RemoveFromPhone.
    SourceFacts facts;
    DWORD error = 0;
    std::wstring target = JoinPath(m_copyDestination, relative);
    // No copy destination yet (SetCreateSubfolder makes it): a relative path names no place.
    if (m_copyDestination.empty())
        error = ERROR_PATH_NOT_FOUND;
    else if (const size_t slash = relative.rfind(L'/');
        slash != std::wstring::npos && !CreateFolderPath(JoinPath(m_copyDestination, relative.substr(0, slash)).c_str()))
        error = GetLastError() ? GetLastError() : DWORD(ERROR_PATH_NOT_FOUND);
    else if (!ReadFacts(source, facts))
        error = GetLastError();
    else
        error = CopyToFreeName(source, target);
    if (error) {
        // Left on the phone and out of the record, so that the next run tries again.
        AddProblem(MobilePhoneProblem::kCopyFailed, source, error);
        return kNotCopied;
    }
    ClearProblem(source);
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    int copied = GetCopiedCount();
    if (DirEntryRefCountPtr item = manager ? manager->GetDirEntry(target) : DirEntryRefCountPtr()) {
        // A kept item of that path may know an older file's size.
        item->RefreshFindData();
        const std::lock_guard<std::mutex> hold(m_copiedLock);
        copied = m_copied.Add(item) + 1;
    }
    m_copiedPhotos.push_back({unsigned(index), source, target, facts});
    // Recorded only after the copy has succeeded. If the program ends in between, the photo is
    // copied once more and not taken for done.
    m_database.Record(relative, stamp);
    return copied;
}

void CMobilePhoneSync::RemoveFromPhone(CopiedPhoto& photo) {
    // Set whatever the outcome, so a later FinishCopy does not try this photo again.
    photo.done = true;
    // Called before the checks, so a change the hook makes to the photo is seen by them.
    if (m_removalHook) m_removalHook(photo.source);
    // Only a photo that is still what was copied, beside a copy that holds its bytes, goes.
    SourceFacts now;
    if (!ReadFacts(photo.source, now) || !(now == photo.facts) || !FilesReadBackEqual(photo.source, photo.copy))
        AddProblem(MobilePhoneProblem::kKept, photo.source, 0);
    else if (::unlink(win::WideToUtf8(photo.source).c_str()) != 0)
        AddProblem(MobilePhoneProblem::kKept, photo.source, win::ErrorFromErrno(errno));
}

// Photos left from a stopped run are still in m_copiedPhotos and go when a later run finishes,
// unless a scan has cleared them. The destination folder itself is never taken away, even when
// empty; for the dated one, rmdir fails if it holds anything, and that result is not needed.
int CMobilePhoneSync::FinishCopy() {
    if (m_settings.enableRemovePhotos)
        for (CopiedPhoto& photo : m_copiedPhotos)
            if (!photo.done) RemoveFromPhone(photo);
    // Only an empty folder goes: a run that copied nothing leaves no dated folder behind.
    if (m_settings.createDestSubfolder && !m_copyDestination.empty() &&
        m_copyDestination != m_settings.destinationFolder)
        ::rmdir(win::WideToUtf8(m_copyDestination).c_str());
    return int(m_settings.enableRemovePhotos);
}

// The choice is stored even when there is nothing to show: no copied item, no frame or no entry
// for the folder.
void CMobilePhoneSync::BrowseToDestination(bool enable) {
    m_settings.enableBrowseToFolder = enable ? 1 : 0;
    if (!enable || GetCopiedCount() == 0 || !m_frame) return;
    CDataManager* manager = m_frame->GetDataManager();
    const DirEntryRefCountPtr folder = manager ? manager->GetDirEntry(m_copyDestination) : DirEntryRefCountPtr();
    if (!folder) return;
    CDirRefTable items;
    items.Add(folder);
    m_frame->BrowseItems(items, 0, 0);
}
