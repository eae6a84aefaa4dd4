// The rules of the catalog optimisation that the maintenance wizard's optimisation page and run
// follow: the rows of the phases, the roots whose volume is mounted now, the orphan check of a
// batch of records with the two process-wide orphan lists, the last check before removal and
// the phase display of the catalog's optimisation. No windows here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Maintenance/MaintenanceProgress.h"

class CDBFolderRootRec;
class CDBOrphanAssetCheckRec;
class CVolumeQuery;
class ICatalog;

// The phases, named by their row labels.
enum OptimisePhase : unsigned {
    kPhaseCollectOrphans = 6152, kPhaseCheckOrphans = 6147, kPhaseRemoveOrphans = 6148,
    kPhaseWordTable = 6292, kPhasePackTables = 6150, kPhaseRebuildIndexes = 6151, kPhaseThumbnails = 6321,
};

// Phase -> progress row: with the orphan option its three phases take rows 0 to 2, with the
// optimise option its four phases the next rows.
std::map<unsigned, int> OptimisationPhaseRows(bool orphans, bool optimise);

// A volume serial as the catalog's roots keep it: eight upper-case hexadecimal digits.
std::wstring VolumeSerialText(uint32_t serial);
// The mount point of the mounted volume whose serial ("%08X") is `serial`, or empty. A medium
// with another serial under the same mount point is not the root's.
std::wstring FindDriveByVolumeSerial(const CVolumeQuery& volumes, const std::wstring& serial);
// Root ID -> the mount point where its volume is mounted now; roots on volumes that are not
// mounted are left out and so never checked.
std::map<int64_t, std::wstring> MapMountedRoots(const std::vector<CDBFolderRootRec>& roots, const CVolumeQuery& volumes);
// Root ID -> the root's volume serial text (its disc ID).
std::map<int64_t, std::wstring> RootSerials(const std::vector<CDBFolderRootRec>& roots);

// A file's full path: the root's mount point, then the path below the root (backslashes).
std::wstring OrphanFilePath(const std::wstring& mountPoint, const std::wstring& relative);

// One asset found without its file.
struct OrphanEntry {
    int64_t assetID = 0;
    int64_t rootID = 0;
    std::wstring path;
};

// The two orphan lists of a run (group flag 0 and not 0): filled on the request layer's thread
// by the check's callback, read by the worker after the check ended. One lock guards both.
class COrphanLists {
public:
    void Add(const OrphanEntry& entry, bool grouped);
    // Both lists, leaving them empty.
    std::pair<std::vector<OrphanEntry>, std::vector<OrphanEntry>> Take();
    void Clear();
    size_t Count() const;

private:
    mutable std::mutex m_lock;
    std::vector<OrphanEntry> m_first, m_second;
};
// The process's lists (one maintenance wizard runs at a time).
COrphanLists& ProcessOrphanLists();

// The check of one batch, as the orphan callback makes it on the request layer's thread.
struct OrphanCheck {
    const std::map<int64_t, std::wstring>* rootPaths = nullptr;
    // Root ID -> its volume serial ("%08X"), to see that the medium is still the one mounted.
    const std::map<int64_t, std::wstring>* rootSerials = nullptr;
    const CVolumeQuery* volumes = nullptr;
    // True when the data manager has the file's item, the item's parent exists and the parent is
    // no folder of kind 1 or 8; empty: every missing file counts.
    std::function<bool(const std::wstring& path)> confirmItem;
    // Each checked path, for the status line; may be empty.
    std::function<void(const std::wstring& path)> checked;
    COrphanLists* lists = nullptr;
};
// Lists the batch's missing files. A root whose mount point no longer holds its volume (the
// medium was taken out meanwhile) is skipped with its records; a file is looked at once more
// just before it is listed. Answers how many were listed.
size_t CheckOrphanBatch(const OrphanCheck& check, const CDBOrphanAssetCheckRec* records, size_t count);
// The IDs of the entries still orphans when they are to be removed: the root's volume still
// mounted at its mount point and the file still missing. An unplugged disk empties nothing.
std::vector<int64_t> ConfirmOrphans(const std::vector<OrphanEntry>& entries,
                                    const std::map<int64_t, std::wstring>& rootPaths,
                                    const std::map<int64_t, std::wstring>& rootSerials, const CVolumeQuery& volumes);

// The catalog optimisation's phase display. Reports carry "<phase character>,<text>"; a new
// phase character ends the row of the one before and marks its own running: "1" packs, "2" the
// memos and indexes, "3" the thumbnails, anything else ends.
class COptimisePhaseDisplay {
public:
    struct Step {
        enum Kind { kRowRunning, kRowDone, kRowFailed, kShowBar, kHideBar, kShowStatus, kHideStatus, kText };
        Step(Kind kind, int row = 0, std::wstring text = {}, int position = 0)
            : kind(kind), row(row), text(std::move(text)), position(position) {}
        Kind kind;
        int row;
        std::wstring text;
        int position;
        bool operator==(const Step&) const = default;
    };
    explicit COptimisePhaseDisplay(std::map<unsigned, int> rows) : m_rows(std::move(rows)) {}
    // The steps one report makes, in order.
    std::vector<Step> OnReport(int32_t status, int32_t position, const std::wstring& text);
    void Reset() { m_last = 0, m_stage = 0; }

private:
    int Row(unsigned phase) const;
    std::map<unsigned, int> m_rows;
    wchar_t m_last = 0;
    unsigned m_stage = 0;  // the phase whose row runs
};

// The text a report shows: what follows its last comma (the whole text without one).
std::wstring ReportTextAfterLastComma(const std::wstring& text);

// What an optimisation run works with.
struct OptimisationRun {
    ICatalog* catalog = nullptr;  // the run's own catalog object
    std::wstring catalogFolder;
    const CVolumeQuery* volumes = nullptr;
    CProgressPageLink* page = nullptr;  // the progress page the run posts to
    std::function<bool(const std::wstring& path)> confirmItem;  // OrphanCheck::confirmItem
    bool orphans = false, optimise = false;
};
struct OptimisationOutcome {
    int resultFlag = 0;    // 0 success, 1 failure
    bool restart = false;  // orphans were removed: the program starts again on the catalog
    size_t removed = 0;
};
// The orphan job (under the optimisation hold, mode 3, so that the catalog stays readable while
// the files are looked at; then the exclusive hold for the removal), then the word table's and
// the catalog's optimisation. Every hold taken is given back and the orphan lists are empty
// when it returns.
OptimisationOutcome RunOptimisation(const OptimisationRun& run);
