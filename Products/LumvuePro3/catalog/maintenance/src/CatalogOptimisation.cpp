#include "Maintenance/CatalogOptimisation.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Win/TextCodec.h"

namespace {

std::wstring SerialText(DWORD serial) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%08X", unsigned(serial));
    return text;
}

// Only a file the system says is not there counts as missing: a device that fails (EIO) or
// refuses (EACCES) says nothing about the file.
bool IsMissing(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The root's volume is still the one mounted at its mount point: an unplugged medium leaves an
// empty mount folder on the parent volume, in which every file would seem missing.
bool StillMounted(const CVolumeQuery& volumes, const std::wstring& mountPoint, const std::wstring& serial) {
    VolumeInfo volume;
    return volumes.FindVolume(mountPoint, volume) && volume.root == mountPoint && SerialText(volume.serial) == serial;
}

// The roots of a run checked once each against the volume table.
class MountedRoots {
public:
    MountedRoots(const std::map<int64_t, std::wstring>& paths, const std::map<int64_t, std::wstring>& serials,
                 const CVolumeQuery& volumes)
        : m_paths(paths), m_serials(serials), m_volumes(volumes) {}
    // The root's mount point, or null when it is not (or no longer) mounted.
    const std::wstring* Find(int64_t rootID) {
        const auto path = m_paths.find(rootID);
        if (path == m_paths.end()) return nullptr;
        auto [known, added] = m_mounted.try_emplace(rootID, false);
        if (added) {
            const auto serial = m_serials.find(rootID);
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
    if (serial.empty()) return {};
    for (const VolumeInfo& volume : volumes.Volumes())
        if (SerialText(volume.serial) == serial) return volume.root;
    return {};
}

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

std::wstring OrphanFilePath(const std::wstring& mountPoint, const std::wstring& relative) {
    std::wstring path = mountPoint;
    if (path.empty() || path.back() != L'/') path += L'/';
    size_t start = 0;
    while (start < relative.size() && relative[start] == L'\\') ++start;
    path.append(relative, start);
    for (size_t i = mountPoint.size(); i < path.size(); ++i)
        if (path[i] == L'\\') path[i] = L'/';
    return path;
}

void COrphanLists::Add(const OrphanEntry& entry, bool grouped) {
    std::lock_guard lock(m_lock);
    (grouped ? m_second : m_first).push_back(entry);
}

std::pair<std::vector<OrphanEntry>, std::vector<OrphanEntry>> COrphanLists::Take() {
    std::lock_guard lock(m_lock);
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
    static COrphanLists lists;
    return lists;
}

size_t CheckOrphanBatch(const OrphanCheck& check, const CDBOrphanAssetCheckRec* records, size_t count) {
    if (!check.rootPaths || !check.volumes || !check.lists) return 0;
    static const std::map<int64_t, std::wstring> noSerials;
    MountedRoots roots(*check.rootPaths, check.rootSerials ? *check.rootSerials : noSerials, *check.volumes);
    size_t listed = 0;
    for (size_t i = 0; i < count; ++i) {
        const CDBOrphanAssetCheckRec& record = records[i];
        const std::wstring* mount = roots.Find(record.FolderRootID);
        if (!mount) continue;
        const std::wstring path = OrphanFilePath(*mount, record.Path);
        if (check.checked) check.checked(path);
        const std::string bytes = win::WideToUtf8(path);
        if (!IsMissing(bytes)) continue;
        if (check.confirmItem && !check.confirmItem(path)) continue;
        if (!IsMissing(bytes)) continue;
        check.lists->Add({record.AssetID, record.FolderRootID, path}, record.FileTypeOne != 0);
        ++listed;
    }
    return listed;
}

std::vector<int64_t> ConfirmOrphans(const std::vector<OrphanEntry>& entries,
                                    const std::map<int64_t, std::wstring>& rootPaths,
                                    const std::map<int64_t, std::wstring>& rootSerials, const CVolumeQuery& volumes) {
    MountedRoots roots(rootPaths, rootSerials, volumes);
    std::vector<int64_t> ids;
    for (const OrphanEntry& entry : entries)
        if (roots.Find(entry.rootID) && IsMissing(win::WideToUtf8(entry.path))) ids.push_back(entry.assetID);
    return ids;
}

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
    const auto row = [&](Step::Kind kind, unsigned phase) {
        if (const int n = Row(phase); n >= 0) steps.push_back({kind, n});
    };
    const auto ended = [&](unsigned phase) { row(status == kSuccess ? Step::kRowDone : Step::kRowFailed, phase); };
    const wchar_t phase = text.empty() ? 0 : text.front();
    if (phase != m_last) {
        switch (phase) {
            case L'1':
                steps.push_back({Step::kShowStatus});
                row(Step::kRowRunning, kPhasePackTables);
                steps.push_back({Step::kShowBar});
                break;
            case L'2':
                ended(kPhasePackTables);
                row(Step::kRowRunning, kPhaseRebuildIndexes);
                steps.push_back({Step::kShowBar});
                break;
            case L'3':
                ended(kPhaseRebuildIndexes);
                row(Step::kRowRunning, kPhaseThumbnails);
                steps.push_back({Step::kShowBar});
                break;
            default:
                steps.push_back({Step::kHideStatus});
                ended(kPhaseThumbnails);
                steps.push_back({Step::kHideBar});
                break;
        }
        m_last = phase;
    }
    if (status == kSuccess) steps.push_back({Step::kText, 0, ReportTextAfterLastComma(text), position});
    return steps;
}
