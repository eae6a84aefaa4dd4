/*
 * Decides where a catalog export may be written, turns the user's choices into request values and
 * runs the export with progress rows. CheckExportDestination comes first: it completes the file
 * name inside the choices, which MakeExportRequestValues later uses as it stands. RunExport then
 * remembers the path, compares free space with the catalog's size and holds the catalog connection
 * while the job runs. The path helpers work on wide strings with forward slashes and convert them
 * only for system calls or for the volume-relative form put into the job.
 */
#include "Maintenance/CatalogExport.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "Catalog/records/DBStatus.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Data/CatalogSeam.h"
#include "Foundation/RegistryKey.h"
#include "Maintenance/BackupHelpers.h"
#include "Win/CaseFold.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// How long a mount may take to answer the probe before it counts as not ready.
constexpr std::chrono::milliseconds kProbeWait{3000};

// Any stat failure counts as missing, so a dangling link or a path behind a folder without search
// permission gives false too.
bool Exists(const std::wstring& path) {
    struct stat st {};
    return ::stat(win::PathOfWide(path).c_str(), &st) == 0;
}

// An empty path comes back as "/", the root.
std::wstring WithSeparator(std::wstring path) {
    if (path.empty() || path.back() != L'/') path += L'/';
    return path;
}

// A trailing slash is ignored: "/a/b/" gives "b". The root alone gives an empty string.
std::wstring LastComponent(const std::wstring& path) {
    const size_t end = path.size() > 1 && path.back() == L'/' ? path.size() - 1 : path.size();
    const size_t cut = path.find_last_of(L'/', end == 0 ? 0 : end - 1);
    return cut == std::wstring::npos ? path.substr(0, end) : path.substr(cut + 1, end - cut - 1);
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towupper(wint_t(c)));
    return text;
}

bool IsReadOnlyOptical(const VolumeInfo& volume) {
    return volume.cdrom || volume.fileSystem == L"iso9660" || volume.fileSystem == L"udf";
}

}  // namespace

// The comparison is case-sensitive, so callers pass the name in upper case. Reserved names match
// only as a whole: "COM1" is refused, "COM10" is not. An empty name is accepted.
bool IsValidFolderName(const std::wstring& name) {
    static const std::array<const wchar_t*, 5> fixed = {L"CLOCK$", L"AUX", L"CON", L"NUL", L"PRN"};
    if (std::find_if(fixed.begin(), fixed.end(), [&](const wchar_t* reserved) { return name == reserved; }) !=
        fixed.end())
        return false;
    if (name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) && name[3] >= L'1' &&
        name[3] <= L'9')
        return false;
    return name.find_first_of(L"\"*/:<>?\\|") == std::wstring::npos;
}

int CPathProbe::Probe(const std::wstring& path, std::chrono::milliseconds wait) const {
    // A stat on a hung mount never returns: it runs on a thread of its own, which is left to
    // finish by itself when the wait ends first.
    struct Answer {
        std::mutex lock;
        std::condition_variable done;
        bool answered = false;
        int error = 0;
    };
    // Shared ownership is needed because the thread can outlive this call after a timeout; it must
    // still find the lock and fields alive when stat returns.
    auto answer = std::make_shared<Answer>();
    std::thread([answer, target = win::PathOfWide(path)] {
        struct stat st {};
        // stat runs before the lock is taken. Under the lock, a hung call would also keep the
        // waiting side from waking, since wait_for must take the lock again before it returns.
        const int error = ::stat(target.c_str(), &st) == 0 ? 0 : errno;
        std::lock_guard lock(answer->lock);
        answer->error = error;
        answer->answered = true;
        answer->done.notify_all();
    }).detach();
    std::unique_lock lock(answer->lock);
    // The predicate covers an answer that arrives before the wait starts, as well as spurious
    // wakeups.
    if (!answer->done.wait_for(lock, wait, [&] { return answer->answered; })) return ETIMEDOUT;
    return answer->error;
}

// The return value decides, not code: an errno outside the listed cases, such as EACCES, is passed
// out in code while the path is still accepted.
bool CheckDestinationPath(const std::wstring& path, int& code, const CVolumeQuery& volumes, const CPathProbe& probe) {
    code = 0;
    VolumeInfo volume;
    // A path whose volume cannot be found skips this test and goes on to the name check and the
    // probe.
    if (volumes.FindVolume(path, volume) && IsReadOnlyOptical(volume)) {
        code = kDestinationReadOnlyMedium;
        return false;
    }
    if (path != L"/" && !IsValidFolderName(Upper(LastComponent(path)))) {
        code = kDestinationBadName;
        return false;
    }
    switch (const int error = probe.Probe(path, kProbeWait)) {
        // A path that does not exist yet is an acceptable destination.
        case 0:
        case ENOENT:
        case ENOTDIR:
            return true;
        case ENODEV:
        case ENXIO:
        case EIO:
            code = kDestinationDeviceFails;
            return false;
        case ETIMEDOUT:
            code = kDestinationNotAnswering;
            return false;
        case ENAMETOOLONG:
        case EILSEQ:
            code = kDestinationBadName;
            return false;
        default:
            code = error;
            return true;
    }
}

// The match is case-sensitive, so "List.TXT" becomes "List.TXT.txt". A name already ending in
// ".txt" is unchanged, so repeated calls add nothing.
std::wstring ExportTextFileName(const std::wstring& name) {
    return name.ends_with(L".txt") ? name : name + L".txt";
}

// Equal text settles it at once, even when the catalog folder cannot be read. Otherwise the path
// and each of its parents are compared by device and inode, which also catches a catalog reached
// through a link or another spelling.
bool IsInCatalogFolder(const std::wstring& path, const std::wstring& catalogFolder) {
    if (win::EqualsNoCase(WithSeparator(path), WithSeparator(catalogFolder))) return true;
    struct stat catalog {};
    if (::stat(win::PathOfWide(catalogFolder).c_str(), &catalog) != 0) return false;
    std::error_code ec;
    fs::path walked = fs::absolute(win::PathOfWide(path), ec).lexically_normal();
    if (ec) return false;
    for (;;) {
        struct stat st {};
        // Folders that do not exist yet fail stat and are passed over, so a new subfolder of the
        // catalog is still recognised through its parent.
        if (::stat(walked.c_str(), &st) == 0 && st.st_dev == catalog.st_dev && st.st_ino == catalog.st_ino) return true;
        // The root has no relative part, so the walk ends here after the root itself has been
        // compared.
        if (!walked.has_relative_path()) return false;
        fs::path parent = walked.parent_path();
        if (parent == walked) return false;
        walked = std::move(parent);
    }
}

// Returns 0 when the export may go ahead; question may then still hold a confirmation to ask for.
// refusal is set only together with kExportPathRefused and tells why.
unsigned CheckExportDestination(ExportChoices& choices, const std::wstring& catalogFolder, const CVolumeQuery& volumes,
                                const CPathProbe& probe, unsigned& question, int& refusal) {
    question = 0;
    refusal = 0;
    const std::wstring destination = WithSeparator(choices.path);
    const auto refused = [&](const std::wstring& path) {
        int code = 0;
        if (CheckDestinationPath(path, code, volumes, probe)) return false;
        refusal = code;
        return true;
    };
    if (IsInCatalogFolder(destination, catalogFolder)) return kExportIntoCatalog;
    if (choices.mode == 0) {
        if (refused(destination)) return kExportPathRefused;
        // The length includes the trailing slash. A folder exactly at the limit passes, while a
        // file path reaching its own limit is refused.
        if (destination.size() > kExportFolderLimit) return kExportFolderTooLong;
        if (Exists(destination + L"Config.dbf")) question = kExportAskReplaceCatalog;
        return 0;
    }
    // Written back into choices, so the name checked here is the one the request is built from.
    choices.fileName = ExportTextFileName(choices.fileName);
    const std::wstring file = destination + choices.fileName;
    // Folder and file are probed in turn, so two slow answers can take up to about 6 seconds. The
    // file is not probed when the folder is refused.
    if (refused(destination) || refused(file)) return kExportPathRefused;
    if (file.size() >= kExportFileLimit) return kExportFileTooLong;
    if (Exists(file)) question = kExportAskReplaceFile;
    return 0;
}

// The mode numbers are swapped in the request: choice 1, a single file, becomes 0, and a folder
// copy becomes 1.
ExportRequestValues MakeExportRequestValues(const ExportChoices& choices) {
    ExportRequestValues values;
    const std::wstring destination = WithSeparator(choices.path);
    if (choices.mode == 1) {
        values.target = destination + choices.fileName;
        values.mode = 0;
        // Each option has its own bit: options A and C without B give 2 + 4 = 6.
        values.flags = uint16_t((choices.optionB ? 1 : 0) | (choices.optionA ? 2 : 0) | (choices.optionC ? 4 : 0));
    } else {
        values.target = destination;
        values.mode = 1;
    }
    // Option C keeps its value across modes, so a folder copy chosen after it still goes with
    // the selection.
    if (choices.variant || choices.optionC) {
        // A selection kind of 0 is sent as 1 whenever the selection applies.
        values.selectionKind = choices.selectionKind == 0 ? 1 : choices.selectionKind;
        values.ids = choices.selection;
    }
    return values;
}

// Counts regular files directly in the folder, not in subfolders. Each size is rounded down by
// itself, so two files of 1500 bytes add up to 2. A folder that cannot be opened gives 0.
int64_t CatalogSizeKB(const std::wstring& catalogFolder) {
    int64_t total = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(win::PathOfWide(catalogFolder), ec)) {
        std::error_code sizeError;
        if (!entry.is_regular_file(sizeError)) continue;
        const uintmax_t size = entry.file_size(sizeError);
        if (!sizeError) total += int64_t(size / 1024);
    }
    return total;
}

// With mount point "/mnt/usb" and root text "USB", "/mnt/usb/Photos/" becomes "<USB>\Photos", and
// the mount point itself becomes "<USB>\".
std::wstring MakeVolumeRelativePath(const std::wstring& path, const std::wstring& mountPoint,
                                    const std::wstring& rootText) {
    std::wstring below = path;
    const std::wstring mount = WithSeparator(mountPoint);
    // Both sides end in a slash for the comparison, so "/mnt/usb2" is not taken for a folder below
    // "/mnt/usb". The cut keeps the slash that starts the rest.
    if (WithSeparator(path).starts_with(mount)) below = path.substr(std::min(path.size(), mount.size() - 1));
    if (below.empty() || below.front() != L'/') below.insert(below.begin(), L'/');
    while (below.size() > 1 && below.back() == L'/') below.pop_back();
    std::replace(below.begin(), below.end(), L'/', L'\\');
    return L"<" + rootText + L">" + below;
}

// Climbs to the nearest existing ancestor: if only "/data" exists, "/data/a/b" gives "/data". An
// empty path is returned as it is.
std::wstring BrowseStartFolder(const std::wstring& path) {
    if (path.empty()) return path;
    std::error_code ec;
    std::wstring start = win::WideOfPath(fs::absolute(win::PathOfWide(path), ec));
    if (ec) start = path;
    if (start.size() > 1 && start.back() == L'/') start.pop_back();
    while (!Exists(start)) {
        const size_t cut = start.find_last_of(L'/');
        if (cut == std::wstring::npos) break;
        start = cut == 0 ? std::wstring(L"/") : start.substr(0, cut);
        if (start == L"/") break;
    }
    return start;
}

// Gives an empty string when the folder is empty, its volume is not found or the root has no
// display path.
std::wstring VolumeRelativeSpecialFolder(const std::wstring& folder, const CVolumeQuery& volumes) {
    VolumeInfo volume;
    if (folder.empty() || !volumes.FindVolume(folder, volume)) return {};
    const std::wstring root = RootForVolume(volume).GetDisplayPath();
    return root.empty() ? std::wstring() : MakeVolumeRelativePath(folder, volume.root, root);
}

namespace {

// 513 is the success code of both HoldConnection and ExportCatalog, and also marks the progress
// calls whose text is shown.
constexpr int32_t kJobDone = 513, kJobCancelled = 514;
constexpr int kSpaceRow = 0, kExportRow = 1;

// If the key cannot be opened, the path is just not remembered and the export goes on.
void StoreExportPath(const std::wstring& keyPath, const std::wstring& path) {
    RegistryKey key;
    if (keyPath.empty() || key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return;
    key.SetString(L"ExportPath", path.c_str());
}

// A function supplied in run takes precedence over the system query. The result is in KB, the unit
// of CatalogSizeKB; no value means the free space is unknown.
std::optional<int64_t> FreeKB(const ExportRun& run, const std::wstring& destination) {
    if (run.freeKB) return run.freeKB(destination);
    const std::optional<double> bytes = BackupFreeBytes(destination);
    if (!bytes) return std::nullopt;
    return int64_t(*bytes / 1024);
}

std::wstring SpecialFolder(const ExportRun& run, bool desktop) {
    if (run.specialFolder) return run.specialFolder(desktop);
    std::wstring folder;
    GetSpecialFolderPath(&folder, desktop ? BackupSpecialFolder::Desktop : BackupSpecialFolder::Documents);
    return folder;
}

}  // namespace

// Without a stored path, the default is a sibling of the catalog: "/data/Main/" gives
// "/data/Export".
std::wstring ExportStartPath(const std::wstring& catalogFolder, const std::wstring& maintenanceKey) {
    RegistryKey key;
    std::wstring stored;
    if (!maintenanceKey.empty() && key.OpenReadKey(HKEY_CURRENT_USER, maintenanceKey.c_str()) == ERROR_SUCCESS &&
        key.QueryStringValue(L"ExportPath", stored) == ERROR_SUCCESS && !stored.empty())
        return stored;
    std::wstring folder = catalogFolder;
    while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    const size_t cut = folder.find_last_of(L'/');
    return (cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut + 1)) + L"Export";
}

// Returns 0 when the space check stops the run and 1 once the export was attempted, whatever its
// outcome; resultFlag tells that outcome. The page, catalog and volumes pointers in run are used
// without a null check.
int RunExport(const ExportChoices& choices, const ExportRun& run, int& resultFlag) {
    resultFlag = kMaintenanceSucceeded;
    CProgressPageLink& progress = *run.page;
    StoreExportPath(run.maintenanceKey, choices.path);
    const ExportRequestValues values = MakeExportRequestValues(choices);

    progress.PostRow(kSpaceRow, ProgressRowState::running);
    const std::optional<int64_t> free = FreeKB(run, WithSeparator(choices.path));
    // Unknown free space counts as too little. The whole catalog's size is required even when only
    // a selection or a text file goes out.
    if (!free || !HasRoomForExport(*free, CatalogSizeKB(run.catalogFolder))) {
        progress.Tell(kExportNoSpace);
        return 0;
    }
    progress.PostRow(kSpaceRow, ProgressRowState::done);
    progress.PostRow(kExportRow, ProgressRowState::running);
    progress.ShowBar(true);
    progress.ShowStatus(true);

    ICatalog& catalog = *run.catalog;
    // A failed hold skips the job but keeps its status, so the closing steps below report it like
    // a failed export.
    int32_t status = catalog.HoldConnection(run.catalogFolder, kHoldFirst, 0);
    const bool held = status == kJobDone;
    if (held) {
        ICatalog::ExportJob job;
        job.mode = values.mode;
        job.selectionKind = values.selectionKind;
        job.flags = values.flags;
        job.target = values.target;
        job.ids = values.ids;
        job.documents = VolumeRelativeSpecialFolder(SpecialFolder(run, false), *run.volumes);
        job.desktop = VolumeRelativeSpecialFolder(SpecialFolder(run, true), *run.volumes);
        status = catalog.ExportCatalog(job, [&](int32_t code, int percent, const std::wstring& text) {
            if (code == kJobDone) progress.PostText(text, percent);
            return true;
        });
        // Released only after a successful hold, with the same folder and kHoldFirst argument.
        catalog.ReleaseConnection(run.catalogFolder, kHoldFirst);
    }
    progress.ShowBar(false);
    progress.ShowStatus(false);
    progress.PostRow(kExportRow, status == kJobDone ? ProgressRowState::done : ProgressRowState::failed);
    // The row shows failed for a cancelled job too; only resultFlag tells a stop (514) from other
    // failures.
    if (status != kJobDone) resultFlag = status == kJobCancelled ? kMaintenanceExportStopped : kMaintenanceFailed;
    return 1;
}
