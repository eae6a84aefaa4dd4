// The request-layer catalog's backup, restore and optimisation, the conversion and import of disc
// catalogs, the full-text search and the values a field's automatic categories offer.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Data/RequestLayerCatalog.h"
#include "RequestLayerCatalogParts.h"

using Requests = CDatabaseRequestManager;

namespace {

// Walks the list with its own cursor and appends copies. It does not empty `roots`; its callers do
// that before they ask the layer.
void AppendRoots(CDBFolderRootList& list, std::vector<CDBFolderRootRec>& roots) {
    for (CDBFolderRootRec* root = list.GetFirst(); root; root = list.GetNext()) roots.push_back(*root);
}

constexpr int kBackupWholeCatalog = 1;  // the copy's mode: the catalog's files, no category root alone

}  // namespace

// ---- backup ----

int32_t CRequestLayerCatalog::BackupInit(const std::wstring&) {
    // The backup runs in exclusive mode bound to the handle, as a hold does, until BackupUninit.
    std::unique_lock lock(m_handleLock);
    // Any hold blocks the backup, an earlier BackupInit included, so the calls do not nest.
    if (m_heldKind != 0) return CDBR_BUSY;
    CPoolHold hold;
    const int status = m_requests.BackupInit(m_db.get(), &hold);
    if (status != CDBR_SUCCESS) return status;
    // Set only after the layer agreed: a failed start leaves the object unheld, and there is
    // nothing for BackupUninit to undo.
    m_heldKind = kHoldBackup;
    return status;
}

int32_t CRequestLayerCatalog::BackupUninit() {
    std::unique_lock lock(m_handleLock);
    // Ends only a hold that BackupInit began; with no hold, or one of another kind, nothing is
    // touched.
    if (m_heldKind != kHoldBackup) return CDBR_NOT_HELD;
    // The status is kept for the caller, but the connection is unbound and the kind reset even
    // when the layer reports a failure; otherwise every later BackupInit would answer CDBR_BUSY.
    const int status = m_requests.BackupUninit(m_db.get(), 1);
    m_db->UnbindConnection();
    m_heldKind = CatalogHoldKind{};
    return status;
}

int32_t CRequestLayerCatalog::BackupCatalog(const std::wstring& path) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.BackupCatalog(db, path.c_str(), kBackupWholeCatalog, int64_t(0));
    });
}

int32_t CRequestLayerCatalog::BackupAddAssetBackupRecs(const std::vector<CDBBackupAssetRec>& records) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        // data() of an empty vector may or may not be null, so the empty case is passed explicitly
        // as null with a count of 0.
        return r.BackupAddAssetBackupRecs(db, records.empty() ? nullptr : records.data(), int(records.size()));
    });
}

// ---- long maintenance jobs ----

int32_t CRequestLayerCatalog::WaitForJob(const std::function<int(CMaintenanceCallback)>& post,
                                         const JobProgress& progress) {
    // Shared with the job's thread, which may post once more after a cancel.
    struct JobState {
        // Guards the other fields: the job's callback writes them while the waiter reads the
        // percentage and sets `cancel`.
        std::mutex lock;
        std::condition_variable changed;
        int percent = 0;
        bool done = false, cancel = false;
        int32_t code = CDBR_SUCCESS;
    };
    const auto runOnce = [&]() -> int32_t {
        // A new state for each attempt, shared with the callback: a retry never sees the `done` or
        // `cancel` of the attempt before it, and the state lives on for as long as the callback
        // does.
        auto state = std::make_shared<JobState>();
        const int posted =
            post([state](const CRequestStatus& status, const std::wstring&, CQueryPayload, int32_t, int done) {
                std::lock_guard lock(state->lock);
                // The optimisation counts its phases past 100.
                state->percent = std::clamp(status.Percent, 0, 100);
                // The end is recorded before the cancel is looked at, so a job that finishes in
                // the same call keeps its own code: a cancel that comes too late still yields the
                // job's real result.
                if (done) state->done = true, state->code = status.Code;
                // A job asked to cancel is not called again: for the waiter it ends here.
                if (state->cancel && !done) state->done = true, state->code = CDBS_CANCELLED;
                state->changed.notify_all();
                // A non-zero answer asks the job to stop.
                return state->cancel ? 1 : 0;
            });
        // 513 when the layer took the job; refused when its queue is full.
        if (posted != CDBR_SUCCESS) return posted == CDBR_REFUSED ? int32_t(CDBR_BUSY) : int32_t(posted);
        std::unique_lock lock(state->lock);
        while (!state->done) {
            // Wakes on a report, after 50 ms, or for no reason at all; the loop tests `done` again
            // each time. Progress is thus asked regularly even while the job is silent, often with
            // the same percentage.
            state->changed.wait_for(lock, std::chrono::milliseconds(50));
            const int percent = state->percent;
            // Progress runs without the lock, so a slow one does not hold up the job's callback.
            // The percentage is copied beforehand, and the lock is taken again before `cancel` is
            // written and `done` read.
            lock.unlock();
            const bool goOn = !progress || progress(percent);
            lock.lock();
            // Only a request: the loop goes on until the job's next callback turns it into
            // CDBS_CANCELLED or reports the end. If the job ended while progress ran, its own code
            // is returned.
            if (!goOn) state->cancel = true;
        }
        return state->code;
    };
    // The caller hears from the job at least once, before it starts: a job short enough to end
    // within the first wait would otherwise never show its progress nor take a cancel. A retry
    // while busy asks again before each attempt.
    if (progress && !progress(0)) return CDBS_CANCELLED;
    return RetryWhileBusy(runOnce, progress);
}

int32_t CRequestLayerCatalog::RetryWhileBusy(const std::function<int32_t()>& call, const JobProgress& progress) {
    // A job keeps the catalog's exclusive mode until its thread has ended, a moment after it
    // reported its end: work started right after an earlier job waits for that, boundedly.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int32_t code = call();
    while (code == CDBR_BUSY && std::chrono::steady_clock::now() < giveUp) {
        // Giving up here returns the last code, CDBR_BUSY, and not CDBS_CANCELLED.
        if (progress && !progress(0)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        code = call();
    }
    return code;
}

int32_t CRequestLayerCatalog::BackupCatalogFiles(const std::wstring& folder, const JobProgress& progress) {
    if (folder.empty()) return CDBS_INVALID_ARGUMENT;
    // A unit of its own set that keeps the catalog and its thumbnail tables, no picture files.
    CBackupInfo unit;
    unit.Value1 = CDBMaintenanceInterface::kBackupCatalogOnly | CDBMaintenanceInterface::kBackupThumbnailTables;
    unit.Location = folder;
    // The unit has to be recorded before the job is built: the layer writes the new UnitID into
    // `unit`, and the job's arguments need it. The catalog may still be busy with an earlier job,
    // hence the retry.
    const int32_t added = RetryWhileBusy(
        [&] { return Run([&](Requests& r, CLocalDatabase* db) { return r.AddBackupUnit(db, 0, &unit); }); }, progress);
    if (added != CDBR_SUCCESS) return added;
    CAsyncBackupCatalogArgs args;
    args.UnitID = unit.UnitID;
    args.Target = folder;
    return RunJob(std::move(args), [](Requests& r, auto& handle, auto a) { return r.AsyncBackupCatalog(handle, std::move(a)); },
                  progress);
}

int32_t CRequestLayerCatalog::GetBackupList(std::vector<CBackupInfo>& units) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetBackupList(db, &units); });
}

// `unit` is also a result: the layer writes the new unit's ID into it, which BackupCatalogFiles
// relies on.
int32_t CRequestLayerCatalog::AddBackupUnit(int64_t masterUnitID, CBackupInfo& unit) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddBackupUnit(db, masterUnitID, &unit); });
}

int32_t CRequestLayerCatalog::RemoveBackupUnit(int64_t unitID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.RemoveBackupUnit(db, unitID); });
}

int32_t CRequestLayerCatalog::GetBackupAssets(int64_t unitID, std::vector<CBackupAsset>& assets) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetBackupAssets(db, unitID, &assets); });
}

int32_t CRequestLayerCatalog::AddBackupAssetInfo(int64_t unitID, const std::vector<CBackupAsset>& assets) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddBackupAssetInfo(db, unitID, &assets); });
}

int32_t CRequestLayerCatalog::AddBackupSpanDiscID(int64_t unitID, int64_t spanID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddBackupSpanDiscID(db, unitID, spanID); });
}

int32_t CRequestLayerCatalog::GetBackupSize(CBackupInfo& unit, double& catalogBytes, double& thumbnailBytes,
                                            double& fileBytes, int32_t& fileCount) {
    int count = 0;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetBackupSize(db, &unit, &catalogBytes, &thumbnailBytes, &fileBytes, &count);
    });
    // Copied on failure as well, so `fileCount` becomes 0 when the layer wrote no count.
    fileCount = count;
    return status;
}

int32_t CRequestLayerCatalog::BackupUnitCatalog(int64_t unitID, const std::wstring& folder, bool skipThumbnails,
                                                const JobProgress& progress) {
    // The unit must already exist, with a positive ID: unlike BackupCatalogFiles, this method
    // records none itself.
    if (folder.empty() || unitID <= 0) return CDBS_INVALID_ARGUMENT;
    CAsyncBackupCatalogArgs args;
    args.UnitID = unitID;
    args.Target = folder;
    args.Flag = skipThumbnails ? 1 : 0;
    return RunJob(std::move(args), [](Requests& r, auto& handle, auto a) { return r.AsyncBackupCatalog(handle, std::move(a)); },
                  progress);
}

std::unique_ptr<ICatalog> CRequestLayerCatalog::OpenSeparateCatalog() {
    // The new object gets only the request manager and the path; a hold on this object is not
    // handed on to it.
    return std::make_unique<CRequestLayerCatalog>(m_requests, m_path);
}

std::unique_ptr<ICatalog> CRequestLayerCatalog::OpenOtherCatalog(const std::wstring& folder) {
    // An empty folder gives null, which callers must test for. Any other folder gives an object,
    // without a check here that a catalog is there.
    return folder.empty() ? nullptr : std::make_unique<CRequestLayerCatalog>(m_requests, folder);
}

int32_t CRequestLayerCatalog::OptimizeCatalog(int32_t options, const JobProgress& progress) {
    CAsyncOptimizeDBArgs args;
    args.Options = options;
    return RunJob(std::move(args), [](Requests& r, auto& handle, auto a) { return r.AsyncOptimizeDB(handle, std::move(a)); },
                  progress);
}

// ---- the maintenance wizard's jobs ----

int32_t CRequestLayerCatalog::WaitForReportedJob(
    const std::function<int(std::unique_ptr<CLocalDatabase>&, CMaintenanceCallback)>& post, const JobReport& report,
    const std::function<void(CQueryPayload&)>& final) {
    // Shared with the job's thread, which may outlive a waiter that gave up on a refused post.
    struct JobEnd {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        int32_t code = CDBR_SUCCESS;
    };
    // Owned jointly by this waiter and, through `finish`, by the callback, so whichever side ends
    // last releases it.
    auto end = std::make_shared<JobEnd>();
    const auto finish = [end](int32_t code) {
        std::lock_guard lock(end->lock);
        end->done = true;
        end->code = code;
        end->ended.notify_all();
    };
    // Report, final and finish are captured by value, so the callback has its own function objects
    // on the job's thread. Whatever those refer to in turn still belongs to the caller.
    const auto callback = [report, final, finish](const CRequestStatus& status, const std::wstring& text,
                                                  CQueryPayload payload, int32_t, int done) {
        // Kept within 0 to 100 for the report: a phase counted as 130 is shown as 100.
        const int percent = std::clamp(status.Percent, 0, 100);
        if (done) {
            // The order matters: `finish` releases the waiter, whose caller may then drop whatever
            // `final` and `report` refer to. Both must therefore have returned before it runs.
            if (final) final(payload);
            if (report) report(status.Code, percent, text);
            finish(status.Code);
            return 0;
        }
        if (!report || report(status.Code, percent, text)) return 0;
        // A job asked to cancel is not called again: for the waiter it ends here.
        finish(CDBS_CANCELLED);
        return 1;
    };
    // The job gets a handle of its own and not m_db. `post` receives the pointer by reference, so
    // the layer can take the handle over.
    std::unique_ptr<CLocalDatabase> handle = m_requests.CreateDatabase(m_path);
    {
        std::shared_lock lock(m_handleLock);
        // Under one of these two holds the job must work on the held connection, so its handle is
        // bound to the same one; a backup hold is not passed on. The shared lock covers only this
        // reading and is released before the job is posted.
        if (m_heldKind == kHoldFirst || m_heldKind == kHoldSecond) handle->BindConnection(m_db->GetBoundConnection());
    }
    const int posted = post(handle, callback);
    // Posted once, without the retry of WaitForJob: a full queue reaches the caller as CDBR_BUSY.
    if (posted != CDBR_SUCCESS) return posted == CDBR_REFUSED ? int32_t(CDBR_BUSY) : int32_t(posted);
    std::unique_lock lock(end->lock);
    // The job may end before this line is reached; the predicate sees `done` already set, so that
    // early notification is not missed.
    end->ended.wait(lock, [&] { return end->done; });
    return end->code;
}

int32_t CRequestLayerCatalog::ExportCatalog(const ExportJob& job, const JobReport& report) {
    if (job.target.empty()) return CDBS_INVALID_ARGUMENT;
    CAsyncExportCatalogArgs args;
    args.Value1 = job.mode;
    args.Value2 = job.selectionKind;
    args.Value3 = job.flags;
    args.Text1 = job.target;
    args.IDs = job.ids;
    args.Text2 = job.documents;
    args.Text3 = job.desktop;
    return WaitForReportedJob(
        [&](std::unique_ptr<CLocalDatabase>& handle, CMaintenanceCallback callback) {
            // `args` is moved out here, so this lambda is good for one call, which is all
            // WaitForReportedJob makes.
            args.Callback = std::move(callback);
            return m_requests.AsyncExportCatalog(handle, std::move(args));
        },
        report);
}

int32_t CRequestLayerCatalog::GetOrphanCheckRecords(const std::vector<int64_t>& rootIDs, const OrphanRecordsSink& sink,
                                                    const JobReport& report) {
    CAsyncGetOrphanAssetCheckRecMapArgs args;
    args.IDs = rootIDs;
    return WaitForReportedJob(
        [&](std::unique_ptr<CLocalDatabase>& handle, CMaintenanceCallback callback) {
            args.Callback = std::move(callback);
            return m_requests.AsyncGetOrphanAssetCheckRecMap(handle, std::move(args));
        },
        report, [&sink](CQueryPayload& payload) {
            // Get gives a pointer into the payload, tested for null because a job's end need not
            // bring records.
            const auto* records = payload.Get<CountedArray<CDBOrphanAssetCheckRec>>();
            // The sink is called once at most, on the job's thread, and not at all without
            // records. The pointer leads into the payload, so the sink must copy what it wants to
            // keep.
            if (sink && records && records->GetCount() > 0) sink(&(*records)[0], size_t(records->GetCount()));
        });
}

int32_t CRequestLayerCatalog::RemoveOrphans(const std::vector<int64_t>& folderEntryIDs,
                                            const std::vector<int64_t>& assetIDs) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.RemoveOrphans(db, folderEntryIDs.empty() ? nullptr : folderEntryIDs.data(), int(folderEntryIDs.size()),
                               assetIDs.empty() ? nullptr : assetIDs.data(), int(assetIDs.size()));
    });
}

int32_t CRequestLayerCatalog::OptimizeWordTable(const JobReport& report) {
    return WaitForReportedJob(
        [&](std::unique_ptr<CLocalDatabase>& handle, CMaintenanceCallback callback) {
            CAsyncOptimizeWordTableArgs args;
            args.Callback = std::move(callback);
            return m_requests.AsyncOptimizeWordTable(handle, std::move(args));
        },
        report);
}

// The same job as OptimizeCatalog, but the caller also hears each report's status and text, not
// just a percentage.
int32_t CRequestLayerCatalog::OptimizeCatalogReporting(int32_t options, const JobReport& report) {
    return WaitForReportedJob(
        [&](std::unique_ptr<CLocalDatabase>& handle, CMaintenanceCallback callback) {
            CAsyncOptimizeDBArgs args;
            args.Options = options;
            args.Callback = std::move(callback);
            return m_requests.AsyncOptimizeDB(handle, std::move(args));
        },
        report);
}

int32_t CRequestLayerCatalog::GetImportFolderRoots(int32_t kind, const std::wstring& source,
                                                   std::vector<CDBFolderRootRec>& roots) {
    // Emptied before the argument is tested, so every failing return leaves no roots.
    roots.clear();
    if (source.empty()) return CDBS_INVALID_ARGUMENT;
    CDBFolderRootList list;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetImportLocalFolderRootList(db, source.c_str(), kind, &list);
    });
    if (status == CDBR_SUCCESS) AppendRoots(list, roots);
    return status;
}

int32_t CRequestLayerCatalog::ImportCatalog(const CatalogImport& import, const JobProgress& progress) {
    if (import.source.empty()) return CDBS_INVALID_ARGUMENT;
    // The job writes the map of the roots it merged; ours stays the caller's.
    std::map<std::wstring, int64_t> roots = import.roots;
    CAsyncImportCatalogArgs args;
    args.Value1 = import.kind;
    args.Text1 = import.source;
    args.Value3 = import.option;
    args.Text2 = import.documents;
    args.Text3 = import.desktop;
    // A pointer to the local map, so this call must not return while the job runs; that is why
    // `shown` below always answers true.
    args.RootMap = &roots;
    // The job shares a constant copy, independent of the caller's map. With an empty map
    // ImageTypes is left unset.
    if (!import.imageTypes.empty())
        args.ImageTypes = std::make_shared<const std::map<std::wstring, int32_t>>(import.imageTypes);
    // Never cancelled: the job may still write the map after a cancel, and it merges on a copy
    // that it exchanges whole, so a stop halfway would keep nothing anyway.
    const JobProgress shown = [&](int percent) {
        // The caller's answer is dropped on purpose: returning false does not stop an import.
        if (progress) progress(percent);
        return true;
    };
    return RunJob(std::move(args), [](Requests& r, auto& handle, auto a) { return r.AsyncImportCatalog(handle, std::move(a)); },
                  shown);
}

int32_t CRequestLayerCatalog::RestoreCatalog(const std::wstring& folder, const JobProgress& progress) {
    if (folder.empty()) return CDBS_INVALID_ARGUMENT;
    CAsyncRestoreCatalogArgs args;
    args.BackupPath = folder;
    return RunJob(std::move(args), [](Requests& r, auto& handle, auto a) { return r.AsyncRestoreCatalog(handle, std::move(a)); },
                  progress);
}

int32_t CRequestLayerCatalog::GetRestoreAssets(const std::vector<int64_t>& unitIDs, std::vector<CBackupAsset>& assets) {
    CDBIDVector ids;
    for (int64_t id : unitIDs) ids.Add(id);
    assets.clear();
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetRestoreAssets(db, &ids, &assets); });
}

int32_t CRequestLayerCatalog::RebindSpecialFolder(const std::wstring& newPath, const std::wstring& oldPath) {
    // The layer takes the new path first, then the old. Both are plain strings, so swapping them
    // would compile without a warning.
    return Run([&](Requests& r, CLocalDatabase* db) { return r.RebindSpecialFolder(db, newPath.c_str(), oldPath.c_str()); });
}

int32_t CRequestLayerCatalog::ResetRipInfo(int32_t& count) {
    int reset = 0;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.ResetRipInfo(db, &reset); });
    count = reset;
    return status;
}

// ---- disc catalogs ----

int32_t CRequestLayerCatalog::ConvertDatabase(const std::wstring& target, int32_t kind, const CDBConverterIDs& ids,
                                              const std::wstring& source) {
    // Converted into the catalog at `target` (a new one the caller made), exclusive for the call.
    int converterIDs = 0;
    // Counts the IDs that are set; the layer gets this number and not the IDs themselves. {5, 0,
    // 7} gives 2.
    for (int64_t id : ids.IDs) converterIDs += id != 0;
    // One conversion for three cases, differing only in the handle: this catalog's through Run, a
    // held one's, or a temporary one's.
    const auto convert = [&](Requests& r, CLocalDatabase* db) {
        return r.ConvertDatabase(db, kind, source.c_str(), nullptr, converterIDs, nullptr);
    };
    if (!IsOther(target)) return Run(convert);
    {
        // Held by the caller: the conversion runs on the hold.
        std::lock_guard lock(m_othersLock);
        // The conversion runs with m_othersLock still taken, so code that takes the same lock
        // cannot remove the entry while its handle is in use. Other users of that lock wait until
        // the conversion ends.
        if (const auto held = m_others.find(target); held != m_others.end())
            return int32_t(convert(m_requests, held->second.db.get()));
    }
    // Nothing holds the target, so a handle is made for this one call and dropped on return.
    const std::unique_ptr<CLocalDatabase> other = m_requests.CreateDatabase(target);
    return int32_t(convert(m_requests, other.get()));
}

int32_t CRequestLayerCatalog::ImportCatalogFromCD(const std::wstring& folder, CDBFolderRootRec& root, int32_t flags) {
    // The disc's catalog merged into this one under the disc's name; the root record the merge
    // made is read back into the caller's.
    const std::wstring disc = root.SysPath.empty() ? root.Name : root.SysPath;
    // The disc is known by its system path or, without one, by its name; a root with neither is
    // refused before anything is merged.
    if (disc.empty()) return CDBS_INVALID_ARGUMENT;
    return Run([&](Requests& r, CLocalDatabase* db) {
        const int status = r.ImportCatalogFromCD(db, folder.c_str(), disc.c_str(), flags);
        if (status != CDBR_SUCCESS) return status;
        CDBFolderRootRec made;
        // A failed lookup leaves the caller's ID as it was and does not change the result, since
        // the merge itself has succeeded by then.
        if (r.GetNorrithFolderRootRec(db, root.Name.c_str(), &made) == CDBR_SUCCESS) root.ID = made.ID;
        return status;
    });
}

// ---- the conversion of older catalogs ----

int32_t CRequestLayerCatalog::ConvertOlderCatalog(const OlderCatalogConversion& conversion, const ConversionReport& report) {
    CAsyncConvertDatabaseArgs args;
    args.Value = conversion.kind;
    args.Text1 = conversion.source;
    args.Text2 = conversion.second;
    args.ConverterIDs = conversion.ids;
    args.HasConverterIDs = true;
    // Brings the conversion's report into the shape WaitForReportedJob expects, with null for the
    // list of files. It always answers true, so a conversion is not cancelled from its report.
    const JobReport text = [&report](int32_t status, int percent, const std::wstring& line) {
        if (report) report(status, percent, line, nullptr);
        return true;
    };
    return WaitForReportedJob(
        [&](std::unique_ptr<CLocalDatabase>& handle, CMaintenanceCallback callback) {
            // The conversion reports in a form of its own, with a list of files. This wrapper
            // hands lists to `report` directly and passes the rest to the common callback, which
            // alone can release the waiter.
            args.Callback = [callback, report](const CRequestStatus& status, std::vector<std::wstring> listFiles,
                                               const std::wstring& message, int done) {
                // The list comes alone; the job's end still reaches the waiter with its code.
                if (!listFiles.empty() && report) report(status.Code, std::clamp(status.Percent, 0, 100), std::wstring(), &listFiles);
                // A list in mid-job ends here. One that comes with the job's end goes on to the
                // callback, with an empty text, because otherwise the wait would never finish.
                if (!listFiles.empty() && !done) return 0;
                return callback(status, listFiles.empty() ? message : std::wstring(), CQueryPayload(), 0, done);
            };
            return m_requests.AsyncConvertDatabase(handle, std::move(args));
        },
        text);
}

int32_t CRequestLayerCatalog::GetConvertFolderRoots(int32_t kind, const std::wstring& source,
                                                    std::vector<CDBFolderRootRec>& roots) {
    // Works as GetImportFolderRoots does, but the layer's call takes the kind before the source
    // here.
    roots.clear();
    if (source.empty()) return CDBS_INVALID_ARGUMENT;
    CDBFolderRootList list;
    const int32_t status =
        Run([&](Requests& r, CLocalDatabase* db) { return r.GetConvertFolderRootList(db, kind, source.c_str(), &list); });
    if (status == CDBR_SUCCESS) AppendRoots(list, roots);
    return status;
}

int32_t CRequestLayerCatalog::MergeHeldCatalog(ICatalog& source, int32_t mode, const std::map<std::wstring, int64_t>& roots,
                                               const std::map<std::wstring, int32_t>& imageTypes,
                                               const JobReport& report) {
    // The source is read through the connection its object holds: without a hold there is none.
    auto* other = dynamic_cast<CRequestLayerCatalog*>(&source);
    // The cast gives null for any other implementation of ICatalog, whose connection cannot be
    // reached; merging a catalog into itself is refused too.
    if (!other || other == this) return CDBS_INVALID_ARGUMENT;
    CAsyncImportCatalogFromConnectionArgs args;
    {
        std::shared_lock lock(other->m_handleLock);
        // Only a hold of this kind will do. The lock covers just the reading of the connection, so
        // the caller must keep the source held until this method returns.
        if (other->m_heldKind != kHoldFirst) return CDBR_NOT_HELD;
        args.SourceConnection = other->m_db->GetBoundConnection();
    }
    args.SourcePath = other->m_path;
    // Only the low 16 bits of the mode reach the job: 0x10001 would arrive as 1.
    args.Flags = uint16_t(mode);
    // The job writes the map of the roots it merged; ours stays the caller's.
    std::map<std::wstring, int64_t> merged = roots;
    args.RootMap = &merged;
    // The job's arguments carry no image types, so the map is handed to the layer beforehand; if
    // that fails, no job is posted.
    const int32_t types = Run([&](Requests& r, CLocalDatabase* db) { return r.SetImageTypeMap(db, &imageTypes); });
    if (types != CDBR_SUCCESS) return types;
    return WaitForReportedJob(
        [&](std::unique_ptr<CLocalDatabase>& handle, CMaintenanceCallback callback) {
            args.Callback = std::move(callback);
            return m_requests.AsyncImportCatalogFromConnection(handle, std::move(args));
        },
        report);
}

int32_t CRequestLayerCatalog::GetRescanAssetIDs(std::vector<int64_t>& ids) {
    ids.clear();
    std::unique_ptr<CDBIDVector> found;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.GetReScanVector(db, &found); });
    // The layer makes the vector itself and may succeed without one; the caller then gets an empty
    // list.
    if (status == CDBR_SUCCESS && found)
        for (int i = 0; i < found->GetCount(); ++i) ids.push_back(found->GetAt(i));
    return status;
}

int32_t CRequestLayerCatalog::DeleteCatalog() {
    return Run([](Requests& r, CLocalDatabase* db) { return r.DeleteCatalog(db); });
}

// ---- searches ----

int32_t CRequestLayerCatalog::PostFullTextSearch(const std::wstring& catalog, int64_t value, const std::wstring& text,
                                                 const std::vector<int32_t>& values) {
    // The first of the values holds the word options; the search runs on a handle of its own.
    CAsyncFullTextSearchArgs args;
    args.SearchText = text;
    // Only the first value is used, and an empty list means no options, that is 0.
    args.WordFlags = values.empty() ? 0 : values.front();
    args.Value = value;
    // An empty name stands for this object's own catalog.
    std::unique_ptr<CLocalDatabase> handle = m_requests.CreateDatabase(catalog.empty() ? m_path : catalog);
    // The status tells whether the layer took the search, not what it found; no callback is set
    // here.
    return m_requests.AsyncFullTextSearch(handle, std::move(args));
}

int32_t CRequestLayerCatalog::GetAutoCategoryItems(int64_t fieldID, std::vector<std::wstring>& items) {
    // `items` goes straight to the layer and is not emptied here, so after a failure its content
    // is whatever the layer left.
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetAutoCategoryItems(db, fieldID, &items); });
}
