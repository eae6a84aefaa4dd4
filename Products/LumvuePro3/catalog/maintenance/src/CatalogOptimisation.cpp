/*
 * Finds catalog entries whose files are gone, removes them and then compacts the catalog's tables.
 * RunOptimisation drives it under one connection hold at a time: CheckOrphanBatch tests batches of
 * records against the disk and files the missing ones in the process-wide COrphanLists,
 * ConfirmOrphans looks at them again, and the survivors are removed. A file counts as missing only
 * while its root's volume is mounted, which MountedRoots decides by serial. In the optimising
 * part, COptimisePhaseDisplay turns the engine's text reports into steps for the progress page.
 */
#include "Maintenance/CatalogOptimisation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Data/CatalogSeam.h"
#include "Data/Volumes.h"
#include "Win/TextCodec.h"

namespace {

// Only a file the system says is not there counts as missing: a device that fails (EIO) or
// refuses (EACCES) says nothing about the file.
bool IsMissing(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a symbolic link whose target is gone still counts as
    // present.
    return ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// A mounted volume bears a root's serial: the volume table's own, or the one the data layer files
// the roots it catalogues under (the by-uuid link, else the file system's own id), which is
// another number for the same volume.
bool BearsSerial(const VolumeInfo& volume, const std::wstring& serial, const std::vector<MountEntry>& mounts) {
    if (VolumeSerialText(volume.serial) == serial) return true;
    const MountEntry* mount = FindMount(mounts, volume.root);
    // The mount found must be the volume's own; the serial of a mount further up the path would
    // belong to another volume.
    if (!mount || mount->mountPoint != volume.root) return false;
    const uint32_t filed = GetMountSerial(*mount);
    // A filed serial of 0 matches nothing, not even a root filed as "00000000".
    return filed != 0 && FormatSerial(filed) == serial;
}

// The root's volume is still the one mounted at its mount point: an unplugged medium leaves an
// empty mount folder on the parent volume, in which every file would seem missing.
bool StillMounted(const CVolumeQuery& volumes, const std::wstring& mountPoint, const std::wstring& serial) {
    VolumeInfo volume;
    // For an empty mount folder FindVolume gives the parent volume, whose root differs from the
    // mount point. The plain serial is compared first so that the mount table is read only when
    // that fails.
    return volumes.FindVolume(mountPoint, volume) && volume.root == mountPoint &&
           (VolumeSerialText(volume.serial) == serial || BearsSerial(volume, serial, ReadMountEntries()));
}

// The roots of a run checked once each against the volume table.
class MountedRoots {
public:
    // Keeps references, so the maps and the volume table must outlive this object.
    MountedRoots(const std::map<int64_t, std::wstring>& paths, const std::map<int64_t, std::wstring>& serials,
                 const CVolumeQuery& volumes)
        : m_paths(paths), m_serials(serials), m_volumes(volumes) {}
    // The root's mount point, or null when it is not (or no longer) mounted.
    const std::wstring* Find(int64_t rootID) {
        const auto path = m_paths.find(rootID);
        if (path == m_paths.end()) return nullptr;
        // The first question about a root decides for the object's lifetime. A volume unplugged
        // later is noticed by a new object, which is why ConfirmOrphans makes its own.
        auto [known, added] = m_mounted.try_emplace(rootID, false);
        if (added) {
            const auto serial = m_serials.find(rootID);
            // A root without a known serial counts as not mounted, so none of its files can be
            // reported missing.
            known->second = serial != m_serials.end() && StillMounted(m_volumes, path->second, serial->second);
        }
        return known->second ? &path->second : nullptr;
    }

private:
    const std::map<int64_t, std::wstring>& m_paths;
    const std::map<int64_t, std::wstring>& m_serials;
    const CVolumeQuery& m_volumes;
    std::map<int64_t, bool> m_mounted;
};

}  // namespace

// Eight upper-case hex digits with leading zeros, the form compared with a root's DiscID: 0x2A
// becomes "0000002A".
std::wstring VolumeSerialText(uint32_t serial) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%08X", unsigned(serial));
    return text;
}

// Rows are numbered without gaps over the chosen parts. With both parts the orphan phases take
// rows 0 to 2 and the optimising phases 3 to 6; with optimising alone those four take 0 to 3. A
// phase left out has no entry.
std::map<unsigned, int> OptimisationPhaseRows(bool orphans, bool optimise) {
    std::map<unsigned, int> rows;
    int row = 0;
    if (orphans)
        for (unsigned phase : {kPhaseCollectOrphans, kPhaseCheckOrphans, kPhaseRemoveOrphans}) rows[phase] = row++;
    if (optimise)
        for (unsigned phase : {kPhaseWordTable, kPhasePackTables, kPhaseRebuildIndexes, kPhaseThumbnails})
            rows[phase] = row++;
    return rows;
}

std::wstring FindDriveByVolumeSerial(const CVolumeQuery& volumes, const std::wstring& serial) {
    // A root filed without a serial must not be matched to some volume by accident.
    if (serial.empty()) return {};
    const std::vector<MountEntry> mounts = ReadMountEntries();
    for (const VolumeInfo& volume : volumes.Volumes())
        if (BearsSerial(volume, serial, mounts)) return volume.root;
    return {};
}

// Roots whose volume is not mounted are left out, so an ID found in the result has a non-empty
// mount point.
std::map<int64_t, std::wstring> MapMountedRoots(const std::vector<CDBFolderRootRec>& roots, const CVolumeQuery& volumes) {
    std::map<int64_t, std::wstring> mounted;
    for (const CDBFolderRootRec& root : roots)
        if (std::wstring drive = FindDriveByVolumeSerial(volumes, root.DiscID); !drive.empty())
            mounted[root.ID] = std::move(drive);
    return mounted;
}

std::map<int64_t, std::wstring> RootSerials(const std::vector<CDBFolderRootRec>& roots) {
    std::map<int64_t, std::wstring> serials;
    for (const CDBFolderRootRec& root : roots) serials[root.ID] = root.DiscID;
    return serials;
}

namespace {

// The full path into `path`, whose buffer the batch reuses.
void BuildOrphanFilePath(std::wstring& path, const std::wstring& mountPoint, const std::wstring& relative) {
    // Leading backslashes are dropped and one slash joins the parts: "/media/disk" and
    // "\Photos\a.jpg" give "/media/disk/Photos/a.jpg".
    path.assign(mountPoint);
    if (path.empty() || path.back() != L'/') path += L'/';
    size_t start = 0;
    while (start < relative.size() && relative[start] == L'\\') ++start;
    // Conversion starts after the mount point, where a backslash may be a real character of the
    // folder's name.
    const size_t below = path.size();
    path.append(relative, start);
    for (size_t i = below; i < path.size(); ++i)
        if (path[i] == L'\\') path[i] = L'/';
}

}  // namespace

std::wstring OrphanFilePath(const std::wstring& mountPoint, const std::wstring& relative) {
    std::wstring path;
    BuildOrphanFilePath(path, mountPoint, relative);
    return path;
}

// `grouped` chooses the second list. RunOptimisation passes the two lists to RemoveOrphans as
// separate arguments, so an entry in the wrong one would be removed as the wrong kind.
void COrphanLists::Add(const OrphanEntry& entry, bool grouped) {
    std::lock_guard lock(m_lock);
    (grouped ? m_second : m_first).push_back(entry);
}

std::pair<std::vector<OrphanEntry>, std::vector<OrphanEntry>> COrphanLists::Take() {
    std::lock_guard lock(m_lock);
    // Both lists are emptied under the same lock, so an entry added meanwhile is either in the
    // result or waits for the next Take.
    return {std::exchange(m_first, {}), std::exchange(m_second, {})};
}

void COrphanLists::Clear() {
    std::lock_guard lock(m_lock);
    m_first.clear();
    m_second.clear();
}

size_t COrphanLists::Count() const {
    std::lock_guard lock(m_lock);
    return m_first.size() + m_second.size();
}

COrphanLists& ProcessOrphanLists() {
    // Built on first use, which the language makes safe between threads, and shared by the whole
    // process.
    static COrphanLists lists;
    return lists;
}

namespace {

// Appends the path below a root as the system spells it: backslashes become slashes (a
// backslash byte is never part of a longer UTF-8 sequence), ASCII without the codec.
void AppendRelativeUtf8(std::string& out, std::wstring_view relative) {
    while (!relative.empty() && relative.front() == L'\\') relative.remove_prefix(1);
    for (size_t i = 0; i < relative.size(); ++i) {
        const wchar_t c = relative[i];
        if (c >= 0x80) {
            const size_t from = out.size();
            // From the first character outside ASCII the whole rest goes through the codec in one
            // piece, so no character made of several units is split. Slashes are then replaced in
            // the new bytes only.
            out += win::WideToUtf8(relative.substr(i));
            std::replace(out.begin() + std::ptrdiff_t(from), out.end(), '\\', '/');
            return;
        }
        out += c == L'\\' ? '/' : char(c);
    }
}

}  // namespace

size_t CheckOrphanBatch(const OrphanCheck& check, const CDBOrphanAssetCheckRec* records, size_t count) {
    // Without roots, volumes or lists there is nothing to test against or write to, and the batch
    // reports none listed.
    if (!check.rootPaths || !check.volumes || !check.lists) return 0;
    // Static because MountedRoots keeps a reference to it. With this empty map every root counts
    // as not mounted and the batch lists nothing.
    static const std::map<int64_t, std::wstring> noSerials;
    MountedRoots roots(*check.rootPaths, check.rootSerials ? *check.rootSerials : noSerials, *check.volumes);
    // The mount points in the system's spelling, each made once per batch.
    std::map<int64_t, std::string> mounts;
    size_t listed = 0;
    std::wstring path;
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
        const CDBOrphanAssetCheckRec& record = records[i];
        const std::wstring* mount = roots.Find(record.FolderRootID);
        // A record on an unmounted root is passed over silently; its file may still exist on the
        // absent medium.
        if (!mount) continue;
        auto [known, added] = mounts.try_emplace(record.FolderRootID);
        if (added) {
            known->second = win::WideToUtf8(*mount);
            if (known->second.empty() || known->second.back() != '/') known->second += '/';
        }
        bytes.assign(known->second);
        AppendRelativeUtf8(bytes, record.Path);
        // The test uses the UTF-8 bytes, built in a reused buffer; the wide path is made later,
        // just for the records that need it.
        const bool missing = IsMissing(bytes);
        // For a file that exists, the wide path is needed only to show progress.
        if (!missing && !check.checked) continue;
        BuildOrphanFilePath(path, *mount, record.Path);
        if (check.checked) check.checked(path);
        if (!missing) continue;
        // A refusal by the callback keeps the record out of the lists, so its entry stays in the
        // catalog.
        if (check.confirmItem && !check.confirmItem(path)) continue;
        // The callback may take a while, so the file is tested again in case it has come back.
        if (!IsMissing(bytes)) continue;
        check.lists->Add({record.AssetID, record.FolderRootID, path}, record.FileTypeOne != 0);
        ++listed;
    }
    return listed;
}

// The returned asset IDs are those whose root is mounted now and whose file is still missing;
// entries failing either test drop out and stay in the catalog.
std::vector<int64_t> ConfirmOrphans(const std::vector<OrphanEntry>& entries,
                                    const std::map<int64_t, std::wstring>& rootPaths,
                                    const std::map<int64_t, std::wstring>& rootSerials, const CVolumeQuery& volumes) {
    MountedRoots roots(rootPaths, rootSerials, volumes);
    std::vector<int64_t> ids;
    for (const OrphanEntry& entry : entries)
        if (roots.Find(entry.rootID) && IsMissing(win::WideToUtf8(entry.path))) ids.push_back(entry.assetID);
    return ids;
}

// Cuts off the leading fields of a report: "1,20,Asset" gives "Asset", and text without a comma is
// returned whole.
std::wstring ReportTextAfterLastComma(const std::wstring& text) {
    const size_t comma = text.find_last_of(L',');
    return comma == std::wstring::npos ? text : text.substr(comma + 1);
}

int COptimisePhaseDisplay::Row(unsigned phase) const {
    const auto found = m_rows.find(phase);
    return found == m_rows.end() ? -1 : found->second;
}

std::vector<COptimisePhaseDisplay::Step> COptimisePhaseDisplay::OnReport(int32_t status, int32_t position,
                                                                         const std::wstring& text) {
    constexpr int32_t kSuccess = 513;
    std::vector<Step> steps;
    // Phases without a row on the page produce no step.
    const auto row = [&](Step::Kind kind, unsigned phase) {
        if (const int n = Row(phase); n >= 0) steps.push_back({kind, n});
    };
    const wchar_t phase = text.empty() ? 0 : text.front();
    // Rows and bar change only when the first character changes. With optimising rows 0 to 3, a
    // report starting with "1" sets row 1 running; a following "3" marks row 1 done and row 3
    // running; an empty text then marks row 3 done and hides the bar.
    if (phase != m_last) {
        // Each stage names its own row and a new one ends the one before: the engine runs its
        // stages as 1, 3, 2 (packing, thumbnails, memos), so no row may be left running.
        const unsigned stage = phase == L'1'   ? unsigned(kPhasePackTables)
                               : phase == L'2' ? unsigned(kPhaseRebuildIndexes)
                               : phase == L'3' ? unsigned(kPhaseThumbnails)
                                               : 0u;
        // The status line appears on entering the first stage and stays through a change from one
        // stage to the next.
        if (stage && !m_stage) steps.push_back({Step::kShowStatus});
        if (!stage) steps.push_back({Step::kHideStatus});
        // The stage being left takes its result from the report that ends it, so this must come
        // before m_stage is overwritten.
        if (m_stage) row(status == kSuccess ? Step::kRowDone : Step::kRowFailed, m_stage);
        if (stage) {
            row(Step::kRowRunning, stage);
            steps.push_back({Step::kShowBar});
        } else {
            steps.push_back({Step::kHideBar});
        }
        m_last = phase;
        m_stage = stage;
    }
    // A failing report changes rows but shows no text.
    if (status == kSuccess) steps.push_back({Step::kText, 0, ReportTextAfterLastComma(text), position});
    return steps;
}

namespace {

constexpr int32_t kJobDone = 513;
constexpr int32_t kOrphanCheckMode = 3, kOptimiseFlags = 7;

// The run's holds: at most one at a time, and none left when the run ends.
class RunHold {
public:
    RunHold(ICatalog& catalog, std::wstring folder) : m_catalog(catalog), m_folder(std::move(folder)) {}
    ~RunHold() { Release(); }
    int32_t Take(CatalogHoldKind kind, int32_t mode) {
        // The old hold goes first, so if the new one is refused the run holds nothing.
        Release();
        const int32_t status = m_catalog.HoldConnection(m_folder, kind, mode);
        if (status == kJobDone) m_kind = kind;
        return status;
    }
    void Release() {
        // A zero kind means no hold, which makes repeated calls harmless and lets the destructor
        // run after an explicit release.
        if (m_kind) m_catalog.ReleaseConnection(m_folder, m_kind);
        m_kind = CatalogHoldKind{};
    }

private:
    ICatalog& m_catalog;
    std::wstring m_folder;
    CatalogHoldKind m_kind{};
};

// The lists are the process's: emptied however the run ends.
struct ListsEmptied {
    ~ListsEmptied() { ProcessOrphanLists().Clear(); }
};

}  // namespace

OptimisationOutcome RunOptimisation(const OptimisationRun& run) {
    OptimisationOutcome outcome;
    CProgressPageLink& progress = *run.page;
    ICatalog& catalog = *run.catalog;
    const std::map<unsigned, int> rows = OptimisationPhaseRows(run.orphans, run.optimise);
    // Phases that are not part of this run have no row and are ignored.
    const auto mark = [&](unsigned phase, ProgressRowState state) {
        if (const auto row = rows.find(phase); row != rows.end()) progress.PostRow(row->second, state);
    };
    // Returns true whatever the code, so reporting never asks the engine to stop.
    const auto text = [&](int32_t code, int percent, const std::wstring& shown) {
        if (code == kJobDone) progress.PostText(shown, percent);
        return true;
    };
    // Declared before the hold and therefore destroyed after it: the connection is released first,
    // then the lists are emptied.
    const ListsEmptied emptied;
    RunHold hold(catalog, run.catalogFolder);
    // The orphan check starts under the second kind of hold and changes to the first before
    // anything is removed; a run that only optimises takes the first at once.
    int32_t status = hold.Take(run.orphans ? kHoldSecond : kHoldFirst, run.orphans ? kOrphanCheckMode : 0);
    if (status != kJobDone) {
        outcome.resultFlag = kMaintenanceFailed;
        return outcome;
    }

    if (run.orphans) {
        progress.ShowBar(true);
        progress.ShowStatus(true);
        mark(kPhaseCollectOrphans, ProgressRowState::running);
        std::vector<CDBFolderRootRec> roots;
        catalog.GetLocalFolderRootRecs(roots);
        const std::map<int64_t, std::wstring> rootPaths = MapMountedRoots(roots, *run.volumes);
        const std::map<int64_t, std::wstring> serials = RootSerials(roots);
        // No root on a mounted volume: nothing is asked, since no roots would mean every root.
        if (!rootPaths.empty()) {
            std::vector<int64_t> kept;
            // Only mounted roots are asked for, so records that could not be tested are not read
            // at all.
            for (const auto& [id, path] : rootPaths) kept.push_back(id);
            OrphanCheck check;
            check.rootPaths = &rootPaths;
            check.rootSerials = &serials;
            check.volumes = run.volumes;
            check.confirmItem = run.confirmItem;
            check.lists = &ProcessOrphanLists();
            check.checked = [&](const std::wstring& path) { progress.PostText(path, 0); };
            status = catalog.GetOrphanCheckRecords(
                kept, [&](const CDBOrphanAssetCheckRec* records, size_t count) { CheckOrphanBatch(check, records, count); },
                text);
        }
        // The hold is exchanged before the check's status is examined, and either failing ends the
        // run with nothing removed. Should the exchange fail, no hold is left.
        const int32_t taken = hold.Take(kHoldFirst, 0);
        progress.ShowBar(false);
        progress.ShowStatus(false);
        if (taken != kJobDone || status != kJobDone) {
            mark(kPhaseCollectOrphans, ProgressRowState::failed);
            outcome.resultFlag = kMaintenanceFailed;
            return outcome;
        }
        mark(kPhaseCollectOrphans, ProgressRowState::done);
        mark(kPhaseCheckOrphans, ProgressRowState::running);
        // The first list becomes `assets`, the second `entries`; RemoveOrphans takes them in the
        // opposite order.
        auto [first, second] = ProcessOrphanLists().Take();
        // Looked at once more: a medium taken out since the check empties nothing.
        const std::vector<int64_t> assets = ConfirmOrphans(first, rootPaths, serials, *run.volumes);
        const std::vector<int64_t> entries = ConfirmOrphans(second, rootPaths, serials, *run.volumes);
        mark(kPhaseCheckOrphans, ProgressRowState::done);
        mark(kPhaseRemoveOrphans, ProgressRowState::running);
        // With nothing left to remove, status is still the success of the check and the row is
        // marked done.
        if (!assets.empty() || !entries.empty()) status = catalog.RemoveOrphans(entries, assets);
        mark(kPhaseRemoveOrphans, status == kJobDone ? ProgressRowState::done : ProgressRowState::failed);
        // A restart is asked for only when entries were really removed.
        if (status == kJobDone && (!assets.empty() || !entries.empty())) {
            outcome.restart = true;
            outcome.removed = assets.size() + entries.size();
        }
    }

    if (run.optimise) {
        progress.ShowBar(true);
        progress.ShowStatus(true);
        mark(kPhaseWordTable, ProgressRowState::running);
        status = catalog.OptimizeWordTable(text);
        mark(kPhaseWordTable, ProgressRowState::done);
        if (status == kJobDone) {
            // Remembers the stage between reports, so one object must serve the whole call.
            COptimisePhaseDisplay display(rows);
            status = catalog.OptimizeCatalogReporting(kOptimiseFlags, [&](int32_t code, int percent, const std::wstring& shown) {
                for (const COptimisePhaseDisplay::Step& step : display.OnReport(code, percent, shown)) {
                    using S = COptimisePhaseDisplay::Step;
                    switch (step.kind) {
                        case S::kRowRunning: progress.PostRow(step.row, ProgressRowState::running); break;
                        case S::kRowDone: progress.PostRow(step.row, ProgressRowState::done); break;
                        case S::kRowFailed: progress.PostRow(step.row, ProgressRowState::failed); break;
                        case S::kShowBar: progress.ShowBar(true); break;
                        case S::kHideBar: progress.ShowBar(false); break;
                        case S::kShowStatus: progress.ShowStatus(true); break;
                        case S::kHideStatus: progress.ShowStatus(false); break;
                        case S::kText: progress.PostText(step.text, step.position); break;
                    }
                }
                return true;
            });
        }
    }
    hold.Release();
    if (status != kJobDone) outcome.resultFlag = kMaintenanceFailed;
    return outcome;
}
