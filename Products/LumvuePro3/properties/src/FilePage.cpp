/*
 * Collects the facts of the selected files, turns them into the page's texts and attribute boxes,
 * and adds up folder sizes on a worker thread. FileFactsOf does the file and asset queries, so
 * BuildFilePageTexts can work from the collected facts alone. SizeItemOf turns the same facts into
 * job items for StartSizeWorker, whose thread posts running totals and then a final one. Stopping
 * is cooperative: the quit record returned to the caller is the one the walk polls at each folder
 * entry.
 */
#include "Properties/FilePage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cwchar>

#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Data/Mounts.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "Win/TextCodec.h"

namespace props {

namespace {

constexpr int kDriveOptical = 5;

std::wstring Str(const ResourceModule* module, UINT id, const wchar_t* fallback) {
    return LoadResourceStringOr(module, id, fallback);
}

// "/a/b" gives "/a", "/a" gives "/", and a path without a slash gives nothing. "/" gives itself,
// which is why FileFactsOf tests for the root separately.
std::wstring ParentPathOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos) return {};
    return slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

// Items that disagree make the box three-state and indeterminate; with neither flag set it is
// unchecked.
AttributeBox BoxOf(bool allowed, bool some, bool someNot) {
    AttributeBox box;
    box.enabled = allowed;
    if (some && someNot) {
        box.threeState = true;
        box.state = BoxState::Indeterminate;
    } else {
        box.state = some ? BoxState::Checked : BoxState::Unchecked;
    }
    return box;
}

}  // namespace

// The file system answers first, and the asset is asked only when stat fails. Read-only means that
// no write bit is set for anyone: mode 0444 counts, 0464 does not, whoever the current user is.
void GetFileAttributeFlags(const DirEntryRefCountPtr& item, bool& readOnly, bool& hidden) {
    readOnly = hidden = false;
    if (!item) return;
    const std::wstring path = item->GetPath();
    const size_t slash = path.rfind(L'/');
    struct stat st;
    if (stat(win::WideToUtf8(path).c_str(), &st) == 0) {
        readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        // Without a slash, npos + 1 wraps to 0 and the first character is tested. The size check
        // keeps a path that ends in a slash from being indexed past its end.
        hidden = path.size() > slash + 1 && path[slash + 1] == L'.';
        return;
    }
    if (const std::shared_ptr<CAsset> asset = item->GetAsset()) {
        bool flag = false;
        if (asset->IsReadOnly(flag, 3)) readOnly = flag;
        if (asset->IsHidden(flag, 3)) hidden = flag;
    }
}

FileItemFacts FileFactsOf(const DirEntryRefCountPtr& item) {
    FileItemFacts facts;
    if (!item) return facts;
    facts.name = item->GetName();
    facts.path = item->GetPath();
    facts.isFolder = item->IsFolder(false, true);
    facts.exists = item->Exists(true);
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    const std::wstring parent = asset ? asset->GetFolderPath() : ParentPathOf(facts.path);
    facts.hasParent = !parent.empty() && facts.path != L"/";
    if (facts.hasParent) {
        facts.parentPath = parent;
        facts.parentOnOptical = GetPathDriveType(parent) == kDriveOptical;
    }
    // Without an asset only the name, path, existence and parent are filled in; the other facts
    // keep their defaults.
    if (!asset) return facts;
    facts.typeName = asset->GetTypeName();
    facts.isArchive = asset->IsArchive();
    GetFileAttributeFlags(item, facts.readOnly, facts.hidden);
    double size = 0;
    // The test for a positive size comes before the cast, since converting a negative double to an
    // unsigned type is undefined.
    if (!facts.isFolder && asset->GetFileSize(size, 0) && size > 0) facts.knownSize = uint64_t(size);
    if (!asset->GetCreatedTime(facts.created, 0)) facts.created.Clear();
    if (!asset->GetModifiedTime(facts.modified, 0)) facts.modified.Clear();
    if (!asset->GetAccessedTime(facts.accessed, 0)) facts.accessed.Clear();
    return facts;
}

std::wstring DateText(const CDBTimestamp& time) {
    if (time.IsEmpty()) return {};
    return FormatDateTime(time.GetSystemTime(), TRUE, TRUE);
}

FilePageTexts BuildFilePageTexts(const std::vector<FileItemFacts>& items, const ResourceModule* module) {
    FilePageTexts texts;
    if (items.empty()) return texts;
    const FileItemFacts& first = items.front();
    uint64_t total = 0;
    for (const FileItemFacts& item : items) total += item.knownSize;
    // FileFactsOf gives folders no known size, so this text covers files only; folder contents are
    // counted by the size worker.
    texts.size = FormatByteSize(module, int64_t(total));

    if (items.size() == 1) {
        texts.name = first.name;
        texts.location = first.parentPath;
        texts.type = first.typeName;
        texts.created = DateText(first.created);
        texts.modified = DateText(first.modified);
        texts.accessed = DateText(first.accessed);
        // A missing file shows read-only on, hidden off, and cannot be changed.
        const bool allowed = first.exists && !(first.hasParent && first.parentOnOptical);
        const bool readOnly = first.exists ? first.readOnly : true;
        const bool hidden = first.exists && first.hidden;
        // The two flags are opposites here, so a single item never gives an indeterminate box.
        texts.readOnly = BoxOf(allowed, readOnly, !readOnly);
        texts.hidden = BoxOf(false, hidden, !hidden);
        return texts;
    }

    bool allowed = true, looking = true;
    bool someReadOnly = false, someWritable = false, someHidden = false, someShown = false;
    int files = 0, folders = 0;
    for (const FileItemFacts& item : items) {
        // Counting comes before the looking test, so the totals cover the whole selection even
        // after a missing item.
        ++(item.isFolder ? folders : files);
        if (!looking) continue;
        if (!item.exists) {
            // The first missing item decides what is shown; later ones are not looked at.
            allowed = false;
            looking = false;
            someReadOnly = true;
            // This overwrites what earlier items gathered: a writable file followed by a missing
            // one shows read-only checked and disabled, not indeterminate.
            someWritable = someHidden = false;
            someShown = true;
            continue;
        }
        if (item.hasParent && item.parentOnOptical) allowed = false;
        (item.readOnly ? someReadOnly : someWritable) = true;
        (item.hidden ? someHidden : someShown) = true;
    }
    wchar_t name[256];
    std::swprintf(name, 256, Str(module, 740, L"%d files, %d folders").c_str(), files, folders);
    texts.name = name;
    texts.readOnly = BoxOf(allowed, someReadOnly, someWritable);
    texts.hidden = BoxOf(false, someHidden, someShown);

    // One folder for all: by the catalog's folder id where known, else by the parent's path.
    bool oneFolder = true, oneType = true;
    for (size_t i = 1; i < items.size(); ++i) {
        const FileItemFacts& item = items[i];
        // The ids are compared only when both are known; a single unknown one (0) moves that pair
        // to the path comparison.
        if (item.folderID != 0 && first.folderID != 0) oneFolder = oneFolder && item.folderID == first.folderID;
        else oneFolder = oneFolder && item.parentPath == first.parentPath;
        oneType = oneType && item.typeName == first.typeName;
    }
    texts.location = oneFolder ? Str(module, 741, L"All in ") + first.parentPath : Str(module, 742, L"Various folders");
    texts.type = oneType ? Str(module, 743, L"All of type ") + first.typeName : Str(module, 744, L"Various types");
    return texts;
}

// ---- the size walk ----

namespace {

// The state shared by all levels of one walk. `total` refers to the caller's sum, so what was
// counted before a stop remains in it.
struct Walker {
    const SizeWalk& walk;
    uint64_t& total;
    dev_t device = 0;
    std::chrono::steady_clock::time_point lastReport = std::chrono::steady_clock::now();

    bool Stopped() const { return walk.stop && walk.stop(); }

    // Limits reports by elapsed time, not by entries: with an interval of 200 ms, entries seen at
    // 50 and 150 ms report nothing, and one at 210 ms does.
    void MaybeReport() {
        if (!walk.report) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastReport < walk.interval) return;
        lastReport = now;
        walk.report(total);
    }

    // `fd` is an open folder, owned here. False when told to stop.
    bool Folder(int fd) {
        // On success the stream takes over `fd` and closedir closes it; only after a failure must
        // it be closed by hand.
        DIR* dir = fdopendir(fd);
        if (!dir) {
            close(fd);
            return true;  // unreadable: adds nothing
        }
        std::vector<std::string> folders;
        while (const dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            // "." and ".." must be skipped: "." would make the walk enter the same folder
            // endlessly, and ".." would leave the tree.
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            struct stat st;
            // Links are not followed, so one that points back up the tree cannot cause a loop.
            if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISDIR(st.st_mode)) {
                    // Another file system's folder (a mount point) is left out.
                    if (st.st_dev == device) folders.emplace_back(name);
                } else {
                    total += uint64_t(st.st_size);  // a link counts as itself
                }
            }
            MaybeReport();
            if (Stopped()) {
                closedir(dir);
                return false;
            }
        }
        // The subfolders after the listing, so that only one listing is open per level.
        const int parent = dup(dirfd(dir));
        closedir(dir);
        // The duplicate survives closedir and is what the subfolders are opened from. If it could
        // not be made, this level's files are already counted and its subfolders are left out.
        if (parent < 0) return true;
        for (const std::string& name : folders) {
            const int child = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Folder owns `child` and closes it on every path, so only `parent` is closed here. A
            // subfolder that cannot be opened is passed over.
            if (child >= 0 && !Folder(child)) {
                close(parent);
                return false;
            }
        }
        close(parent);
        return true;
    }
};

}  // namespace

// False means the walk was told to stop, not that reading failed: an unreadable folder adds
// nothing and still answers true.
bool AddFolderSize(const std::string& folder, uint64_t& total, const SizeWalk& walk) {
    Walker walker{walk, total};
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return !walker.Stopped();
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return !walker.Stopped();
    }
    // Must be set before the walk starts, because Folder enters only subfolders on this device.
    walker.device = st.st_dev;
    return walker.Folder(fd);
}

// ---- the size worker ----

SizeJob::Item SizeItemOf(const FileItemFacts& facts) {
    SizeJob::Item item;
    item.path = win::WideToUtf8(facts.path);
    // An archive is not walked even when it counts as a folder; its known size is used instead.
    item.walk = facts.isFolder && !facts.isArchive;
    item.knownSize = facts.knownSize;
    return item;
}

namespace {

// Belongs to the thread once that has been created; until then StartSizeWorker must free it.
struct SizeWorkerData {
    SizeJob job;
    CThreadStore::QuitPtr record;
};

uint32_t SizeWorker(void* data) {
    std::unique_ptr<SizeWorkerData> own(static_cast<SizeWorkerData*>(data));
    // A copy of its own, since the record is still needed after `own` has been released.
    const CThreadStore::QuitPtr record = own->record;
    const SizeJob& job = own->job;
    uint64_t total = 0;
    SizeWalk walk;
    walk.stop = [&record] { return record->IsQuitRequested() != 0; };
    walk.report = [&](uint64_t running) {
        if (job.post) job.post(record, running, false);
    };
    walk.interval = job.interval;
    bool goOn = true;
    for (const SizeJob::Item& item : job.items) {
        // The walk adds to the same total, so running reports include the items before it: a
        // 10-byte file followed by a folder reports from 10 upwards.
        if (!item.walk) total += item.knownSize;
        else if (!AddFolderSize(item.path, total, walk)) goOn = false;
        if (!goOn || record->IsQuitRequested()) break;
    }
    // The closing post, marked true, is left out after a stop, so a partial sum is never posted as
    // the final one.
    if (goOn && !record->IsQuitRequested() && job.post) job.post(record, total, true);
    // Frees the job and its callback before the thread detaches; `job` refers into it and must not
    // be used below.
    own.reset();
    record->Detach();
    return 0;
}

}  // namespace

// Returns the record through which the worker is told to quit, or null when no thread could be
// created.
CThreadStore::QuitPtr StartSizeWorker(CThreadStore& store, SizeJob job) {
    CThreadStore::QuitPtr record(new CThreadStore::CQuitThread);
    auto* data = new SizeWorkerData{std::move(job), record};
    const uint32_t tid = ThreadLib::CreateSuspendedThread(&SizeWorker, data, 1);
    if (tid == 0) {
        delete data;
        return {};
    }
    // The thread is still suspended here, so it cannot reach its Detach before the store knows it.
    store.AddThread(record, tid);
    ThreadLib::StartThread(tid);
    return record;
}

}  // namespace props
