/*
 * Holds the decisions behind background work: what changed in a folder, what a scan should load,
 * how progress is shown, and what runs at startup. CompareWithDisk lists a folder afresh and
 * passes the result to CompareListings, which merges two sorted lists. BuildScanParam copies
 * options into a plain parameter set while holding their locks. ChangedFolderQueue and
 * DriveEventFilter remember earlier calls, so their answers depend on the order of reports.
 */
#include "Browser/WorkerRules.h"

#include <dirent.h>

#include <algorithm>
#include <cwctype>
#include <utility>

#include "Data/BrowseAndScanManager.h"
#include "Data/MetadataHandler.h"
#include "Data/Originals.h"
#include "Foundation/RegistryKey.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

// ParentOf returns paths without a trailing slash and the two are compared for equality, so "/a//"
// has to become "/a". The size test keeps the root "/" whole.
std::wstring WithoutTrailingSlash(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

std::wstring ParentOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    // For "/a" the slash is at 0 and one character is kept, giving "/" and not an empty path. A
    // path without a slash has an empty parent.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash ? slash : 1);
}

bool IsXmpSidecar(const std::wstring& path) {
    const size_t dot = path.find_last_of(L'.');
    // A slash after the last dot means that the dot belongs to a folder: "/a.xmp/b" has no
    // extension.
    if (dot == std::wstring::npos || path.find(L'/', dot) != std::wstring::npos) return false;
    std::wstring extension = path.substr(dot + 1);
    for (wchar_t& c : extension) c = wchar_t(std::towlower(c));
    return extension == L"xmp";
}

// An item with its path, read once: the sort compares thousands of paths.
struct KeyedItem {
    std::wstring path;
    DirEntryRefCountPtr item;
};

// The items in path order (letter case counts); with `onlyIn`, only the items right in that folder.
std::vector<KeyedItem> SortedByPath(const CDirRefTable& items, const std::wstring* onlyIn) {
    std::vector<KeyedItem> keyed;
    keyed.reserve(size_t(items.GetCount()));
    for (int i = 0; i < items.GetCount(); ++i) {
        DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        std::wstring path = item->GetPath();
        if (onlyIn && ParentOf(path) != *onlyIn) continue;
        keyed.push_back({std::move(path), std::move(item)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const KeyedItem& a, const KeyedItem& b) { return a.path < b.path; });
    return keyed;
}

}  // namespace

// Walks both sorted lists side by side. Known a, b, d against fresh b, c, d puts a in `vanished`
// and c in `added`. With `mixed` nothing is reported as added.
void CompareListings(const std::wstring& folder, const CDirRefTable& known, const CDirRefTable& fresh, bool mixed,
                     CDirRefTable& added, CDirRefTable& vanished) {
    // Both results are emptied before the inputs are read, so neither may be the same table as
    // `known` or `fresh`.
    added.RemoveAll();
    vanished.RemoveAll();
    const std::wstring folderPath = WithoutTrailingSlash(folder);
    // With several folders' items only those right in this folder can have vanished from it.
    const std::vector<KeyedItem> knownItems = SortedByPath(known, mixed ? &folderPath : nullptr);
    const std::vector<KeyedItem> freshItems = SortedByPath(fresh, nullptr);
    auto k = knownItems.begin(), f = freshItems.begin();
    while (k != knownItems.end() && f != freshItems.end()) {
        // This must order paths just as the sort in SortedByPath does; otherwise the walk would
        // step past equal paths and report them as vanished and added.
        const int order = k->path.compare(f->path);
        if (order == 0) {
            ++k, ++f;
        } else if (order < 0) {
            vanished.Add((k++)->item);
        } else {
            if (!mixed) added.Add(f->item);
            ++f;
        }
    }
    for (; k != knownItems.end(); ++k) vanished.Add(k->item);
    if (!mixed)
        for (; f != freshItems.end(); ++f) added.Add(f->item);
}

// False means that no comparison took place, and both results are then empty. A caller must not
// read that as an unchanged folder.
bool CompareWithDisk(const DirEntryRefCountPtr& folder, const CDirRefTable& known, CDirRefTable& added,
                     CDirRefTable& vanished, bool mixed) {
    added.RemoveAll();
    vanished.RemoveAll();
    if (!folder) return false;
    // The listing reads nothing of a folder it cannot open: that would make every item vanish.
    DIR* dir = ::opendir(win::WideToUtf8(folder->GetPath()).c_str());
    if (!dir) return false;
    ::closedir(dir);
    CDirRefTable fresh;
    // A result of 0 is taken as a failed listing, and comparison is skipped so that known items
    // are not reported as vanished.
    if (CBrowseAndScanManager::BrowseEntry(folder, &fresh, {}, CBrowseParam(), true) == 0) return false;
    CompareListings(folder->GetPath(), known, fresh, mixed, added, vanished);
    return true;
}

// One sidecar, originals folder or developed folder among the items is enough to refuse the
// selection for all of them, whatever the two flags say.
bool ShouldSelectNewItems(const CDirRefTable& items, bool wanted, bool autoSelectNewFiles) {
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        const std::wstring& path = item->GetPath();
        if (IsXmpSidecar(path)) return false;
        if (item->IsFolder() &&
            (COriginalsController::IsOriginalsFolder(path) || CDevelopedController::IsDevelopedFolder(path)))
            return false;
    }
    return wanted && autoSelectNewFiles;
}

void SetScanThumbnailSizes(COptions& options, CScanParam& param) {
    auto thumbnails = options.GetThumbnailOptions();
    // Without thumbnail options the sizes already in `param` stay as they are.
    if (!thumbnails) return;
    auto locked = thumbnails.Lock();
    const ThumbSize size = locked->GetThumbSize(0);
    param.thumbWidth = size.cx;
    param.thumbHeight = size.cy;
    param.maxDisplayThumbSize = locked->m_maxDisplayThumbSize;
}

namespace {

// The metadata field each thumbnail mark reads: edited, developed, the turn an orientation asks.
constexpr std::pair<int, int32_t> kOverlayFields[] = {{CThumbnailOptions::Edited, CMetadataHandler::kEditedField},
                                                      {CThumbnailOptions::Developed, CMetadataHandler::kDevelopedField},
                                                      {CThumbnailOptions::AutoRotate, CMetadataHandler::kOrientationField}};

}  // namespace

CScanParam BuildScanParam(COptions& options, int thumbWidth, int thumbHeight, bool thumbnailsShown) {
    CScanParam param;
    param.thumbWidth = thumbWidth;
    param.thumbHeight = thumbHeight;
    param.thumbnailsShown = thumbnailsShown ? 1 : 0;
    param.thumbnailsForFolders = 1;
    auto fileList = options.GetFileListOptions();
    auto lock = fileList.Lock();
    param.useEmbeddedThumbnails = lock->m_useEmbeddedThumbnails;
    param.importExifMetadata = lock->m_importExifMetadata;
    param.catalogDateMode = lock->m_dbDateMode;
    // The date is filled in only for mode 3; in other modes the field keeps its default.
    if (param.catalogDateMode == 3) param.specificDate = int64_t(FileTimeToU64(lock->m_specificDateTime));
    // The fields the list shows in its styles, so that the scan loads their catalog columns with
    // each record: a catalogued picture then shows them without its file being read again.
    std::vector<int32_t>& shown = param.displayInfo.metadataTags;
    const auto add = [&](int32_t tag) {
        // Tags start at -1 before each getter call, so an entry whose getter leaves the tag unset
        // is dropped here.
        if (tag >= 0 && std::find(shown.begin(), shown.end(), tag) == shown.end()) shown.push_back(tag);
    };
    for (int i = 0; i < lock->GetColumnCount(); ++i) {
        int32_t tag = -1;
        lock->GetColumnTag(i, tag);
        add(tag);
    }
    for (int i = 0; i < lock->GetThumbsModeItemCount(); ++i) {
        int32_t tag = -1;
        lock->GetThumbTag(i, tag);
        add(tag);
    }
    for (int i = 0; i < lock->GetTilesModeItemCount(); ++i) {
        int32_t tag = -1;
        lock->GetTileTag(i, tag);
        add(tag);
    }
    // And the fields the thumbnails' marks read: a mark shows from the first listing, not only
    // once something else has read the picture's metadata.
    auto thumbnails = options.GetThumbnailOptions();
    // The lock is declared in the condition and so is held through the whole loop. If it yields no
    // options, the marks add no fields.
    if (auto overlays = thumbnails.Lock(); overlays.Get())
        for (const auto& [overlay, tag] : kOverlayFields)
            if (overlays->GetOverlay(overlay)) add(tag);
    return param;
}

BusyAnimationState BusyAfterProgress(BusyAnimationState state, int64_t done, int64_t total) {
    // Reaching the total returns a fresh state, which also clears the text. This comes before the
    // test for a start, so 0 of 0 counts as finished.
    if (done == total) return {};
    // Only the start of a work starts the animation: a report queued before a stop arrives after
    // it and must not bring the animation back.
    if (done == 0) state.running = true;
    // 1 of 3 gives 33. A count past the total is held at 100, and a total that is not positive
    // gives 0, which also avoids dividing by zero.
    state.percent = done == 0 || total <= 0 ? 0 : int(std::clamp<int64_t>(done * 100 / total, 0, 100));
    return state;
}

BusyAnimationState BusyAfterStatus(BusyAnimationState state, int64_t total, const std::wstring& busyText) {
    if (total == 0) return {};
    // A nonzero total with nothing done counts as a start, so this sets the animation running at 0
    // percent before the text is added.
    state = BusyAfterProgress(state, 0, total);
    state.text = busyText;
    return state;
}

// A path waits in the queue once however often it is reported, in order of first report. The mode
// belongs to the whole batch, and the latest report replaces it.
int ChangedFolderQueue::Report(const std::wstring& path, int mode) {
    if (std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end()) m_paths.push_back(path);
    m_mode = mode;
    return mode ? kQuietMs : 0;
}

// Hands over the batch and resets both members, so the next report begins a new one. An empty
// queue gives no paths and mode 0.
std::vector<std::wstring> ChangedFolderQueue::Take(int& mode) {
    mode = std::exchange(m_mode, 0);
    return std::exchange(m_paths, {});
}

DriveEvent DriveEventOfMount(bool added, bool removable) {
    if (removable) return added ? kDriveMediaInserted : kDriveMediaRemoved;
    return added ? kDriveAdded : kDriveRemoved;
}

bool DriveEventFilter::Accept(const std::wstring& path, int32_t event) {
    // Only a direct repeat is dropped: for one path, added, removed, added passes three times. An
    // empty path is refused without replacing the remembered event.
    if (path.empty() || (path == m_path && event == m_event)) return false;
    m_path = path;
    m_event = event;
    return true;
}

// The order matters, because CopyOlderBatchMetadata uses the first key that opens.
const std::vector<std::wstring>& OlderBatchMetadataKeys() {
    static const std::vector<std::wstring> keys = {L"Software\\Vyk Systems\\Lumvue Pro\\25\\BatchSetMetadata",
                                                   L"Software\\Vyk Systems\\Lumvue Pro\\20\\BatchSetMetadata"};
    return keys;
}

// A flat array of pairs closed by a null pointer. It is static, so the returned pointer stays
// valid.
const wchar_t* const* ReplacedPlugInPairs() {
    static const wchar_t* const pairs[] = {L"ID_Gristal.apl", L"ID_POLLISK.apl", nullptr};
    return pairs;
}

bool CopyOlderBatchMetadata(const std::wstring& keyPath) {
    for (const std::wstring& older : OlderBatchMetadataKeys()) {
        HKEY source = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, older.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS) continue;
        HKEY application = nullptr;
        LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, kRegistryKeyWriteAccess, nullptr,
                                      &application, nullptr);
        if (result == ERROR_SUCCESS) {
            result = CopyKey(source, application, L"BatchSetMetadata");
            RegCloseKey(application);
        }
        RegCloseKey(source);
        // The first older key that opens settles the result: if its copy fails, the next key is
        // not tried.
        return result == ERROR_SUCCESS;
    }
    return false;
}

// Without bar state nothing is planned. A first run keeps the timers, wizard and signup but
// returns before the backup reminder and the update check.
StartupPlan PlanStartup(const StartupFacts& facts) {
    StartupPlan plan;
    if (facts.noBarState) return plan;
    plan.timers = true;
    plan.startupWizard = facts.showStartupWizard;
    plan.signup = facts.signupDue;
    if (facts.firstRun) {
        plan.firstRunWork = true;
        return plan;
    }
    plan.backupReminder = facts.showBackupReminder && facts.backupDue;
    // A due backup reminder takes the place of the update check, so one start never plans both.
    plan.updateCheck = !plan.backupReminder && !facts.updatesDisabled;
    return plan;
}
