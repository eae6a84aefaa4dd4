// The streamed searches and the long maintenance jobs: each starts a query on the
// asynchronous query manager and hands every result the query posts to the caller's
// callback, on the worker that runs the request, until the final result or a cancel.
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/requests/AsyncQueryManager.h"
#include "Catalog/requests/LocalProtocols.h"

struct CLocalProtocols::JobSpec {
    int32_t PayloadKind = 0;
    // Maintenance jobs take exclusive mode when the handle holds none; searches do not.
    bool TakesExclusive = true;
    bool NeedsExclusiveMode = true;  // refuse (1033) a connection not in access mode 2
    // A search runs on the worker that took the request, handing each result to the report
    // as it is made; a maintenance job runs on a database thread of its own, since its
    // report may call back into the layer while the job holds the catalog.
    bool RunsOnWorker = false;
    std::function<int(CDBConnection* connection, CQueryResultQueue* queue)> Work;
    // One result: the status (513 while running), the payload, the done flag; 1 cancels.
    std::function<int(const CRequestStatus& status, CQueryPayload payload, int done)> Report;
};

namespace {

// The texts of a search as the catalog takes them: an empty text stands for none.
std::vector<const wchar_t*> TextPointers(const std::vector<std::wstring>& texts) {
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& text : texts) pointers.push_back(text.empty() ? nullptr : text.c_str());
    return pointers;
}

template <class T>
const T* DataOrNull(const std::vector<T>& items) {
    return items.empty() ? nullptr : items.data();
}

// The two read masks that travel in one 64-bit value: word 1 low, word 2 high.
uint32_t Mask1(int64_t masks) {
    return uint32_t(uint64_t(masks));
}
uint32_t Mask2(int64_t masks) {
    return uint32_t(uint64_t(masks) >> 32);
}

// A job of the maintenance interface: the work runs the method on the job's connection.
template <class Method>
std::function<int(CDBConnection*, CQueryResultQueue*)> Maintenance(Method method) {
    return [method](CDBConnection* connection, CQueryResultQueue* queue) {
        CDBMaintenanceInterface* service = connection->GetMaintenanceInterface();
        return service ? int(method(service, queue)) : int(CDBR_NO_HANDLE);
    };
}

// The report of a maintenance job: the last progress text, no result, no count.
std::function<int(const CRequestStatus&, CQueryPayload, int)> TextReport(const CMaintenanceCallback& callback) {
    auto text = std::make_shared<std::wstring>();
    return [callback, text](const CRequestStatus& status, CQueryPayload payload, int done) {
        if (const std::wstring* posted = payload.Get<std::wstring>()) *text = *posted;
        return callback ? callback(status, *text, CQueryPayload(), 0, done) : 0;
    };
}

}  // namespace

int CLocalProtocols::RunJob(CAssetDatabase* db, const JobSpec& spec) {
    const DeliveryAtEnd delivery(*this);
    auto fail = [&](int code) {
        spec.Report({ToRequestCode(code), 0, 0, 100}, CQueryPayload(), 1);
        return code;
    };
    if (!db) return fail(CDBR_NO_HANDLE);
    if (!m_queries) return fail(CDBR_WRONG_MODE);
    const std::wstring path = db->GetPath();
    const CPoolHold* bound = BoundHold(db);
    CPoolHold taken;
    if (!bound && spec.TakesExclusive) {
        const int result = m_pool.ObtainExclusiveConnection(path, &taken);
        if (result != CDBR_SUCCESS) return fail(result);
        bound = &taken;
    }
    CDBConnection* connection = nullptr;
    int result = m_pool.ObtainConnection(path, &connection, bound);
    if ((result == CDBS_SUCCESS || result == CDBR_SUCCESS) && spec.NeedsExclusiveMode &&
        connection->GetAccessMode() != CDBConnectionCore::kExclusive)
        result = CDBS_NEEDS_EXCLUSIVE;
    bool cancelled = false;
    const auto report = [&](int32_t code, int32_t percent, CQueryPayload payload) {
        const int answer = spec.Report({code == 0 ? int(CDBR_SUCCESS) : ToRequestCode(code), 0, 0, percent},
                                       std::move(payload), code != 0);
        cancelled = code == 0 && answer == 1;
        return answer;
    };
    CQueryID query = 0;
    int final = 0;
    if ((result == CDBS_SUCCESS || result == CDBR_SUCCESS) && spec.RunsOnWorker)
        result = m_queries->RunHere(connection, taken, spec.PayloadKind, spec.Work, taken ? 1 : 0, report, &final);
    else if (result == CDBS_SUCCESS || result == CDBR_SUCCESS)
        result = m_queries->StartQuery(&query, connection, taken, spec.PayloadKind, spec.Work, taken ? 1 : 0);
    if (result != CDBR_SUCCESS) {
        // Nothing started: the connection and the exclusive mode go back here.
        Finish(connection, result);
        if (taken) m_pool.ReleaseExclusiveConnection(path, taken);
        return fail(result);
    }
    if (query) final = m_queries->Drain(query, report);
    // A queue closed before its final result (a time-out, the layer stopping) still ends the requester.
    if (final == 0 && !cancelled) return fail(CDBR_WRONG_MODE);
    return ToRequestCode(final);
}

// ---- streamed searches ----

void CLocalProtocols::AsyncGetAssetList(CAssetDatabase* db, CAsyncGetAssetListArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 0;
    spec.TakesExclusive = spec.NeedsExclusiveMode = false;
    spec.RunsOnWorker = true;
    // The work may outlive this request by one post after a cancel: it owns its criteria.
    auto criteria = std::make_shared<CAsyncGetAssetListArgs>(std::move(args));
    spec.Work = [criteria](CDBConnection* connection, CQueryResultQueue* queue) {
        const CAsyncGetAssetListArgs& args = *criteria;
        CDBQueryInterface* service = connection->GetQueryInterface();
        if (!service) return int(CDBR_NO_HANDLE);
        const std::vector<const wchar_t*> words = TextPointers(args.Strings);
        return service->GetAssetList(
            args.SearchText.empty() ? nullptr : args.SearchText.c_str(), DataOrNull(args.FolderIDs), int(args.FolderIDs.size()), DataOrNull(args.CategoryIDs),
            int(args.CategoryIDs.size()), DataOrNull(args.DateRanges), int(args.DateRanges.size()), args.Value8,
            DataOrNull(args.Phrases), int(args.Phrases.size()), DataOrNull(args.Activities), int(args.Activities.size()),
            DataOrNull(words), int(words.size()), DataOrNull(args.StringIDs), int(args.StringIDs.size()),
            args.StringOption1, uint32_t(args.SearchFlags), DataOrNull(args.FurtherIDs), int(args.FurtherIDs.size()),
            Mask1(args.Value23), Mask2(args.Value23), nullptr, queue);
    };
    spec.Report = [criteria](const CRequestStatus& status, CQueryPayload payload, int done) {
        return criteria->Callback ? criteria->Callback(status, std::move(payload), done) : 0;
    };
    RunJob(db, spec);
}

void CLocalProtocols::AsyncFullTextSearch(CAssetDatabase* db, CAsyncFullTextSearchArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 1;
    spec.TakesExclusive = spec.NeedsExclusiveMode = false;
    spec.RunsOnWorker = true;
    auto criteria = std::make_shared<CAsyncFullTextSearchArgs>(std::move(args));
    spec.Work = [criteria](CDBConnection* connection, CQueryResultQueue* queue) {
        const CAsyncFullTextSearchArgs& args = *criteria;
        CDBQueryInterface* service = connection->GetQueryInterface();
        if (!service) return int(CDBR_NO_HANDLE);
        return service->FullTextSearch(args.SearchText.c_str(), uint32_t(args.WordFlags), DataOrNull(args.AssetIDs),
                                       int(args.AssetIDs.size()), Mask1(args.Value), Mask2(args.Value), nullptr, queue);
    };
    spec.Report = [criteria](const CRequestStatus& status, CQueryPayload payload, int done) {
        return criteria->Callback ? criteria->Callback(status, std::move(payload), done) : 0;
    };
    RunJob(db, spec);
}

// ---- long maintenance jobs ----

void CLocalProtocols::AsyncGetOrphanAssetCheckRecMap(CAssetDatabase* db, CAsyncGetOrphanAssetCheckRecMapArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 2;
    spec.NeedsExclusiveMode = false;
    auto ids = std::make_shared<std::vector<int64_t>>(args.IDs);
    spec.Work = Maintenance([ids](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        return s->GetOrphanAssetCheckRecMap(DataOrNull(*ids), int(ids->size()), nullptr, queue);
    });
    // The batches are gathered and handed over whole, as one counted array, at the end.
    auto gathered = std::make_shared<std::vector<std::unique_ptr<CDBOrphanAssetCheckRecMap>>>();
    spec.Report = [&args, gathered](const CRequestStatus& status, CQueryPayload payload, int done) {
        if (auto batch = payload.Release<CDBOrphanAssetCheckRecMap>()) gathered->push_back(std::move(batch));
        if (!done) return args.Callback ? args.Callback(status, std::wstring(), CQueryPayload(), 0, 0) : 0;
        CRequestStatus final = status;
        auto records = std::make_unique<CountedArray<CDBOrphanAssetCheckRec>>();
        if (status.Code == CDBR_SUCCESS) {
            int32_t count = 0;
            for (auto& batch : *gathered) count += batch->GetCount();
            if (records->Allocate(count)) {
                int32_t i = 0;
                for (auto& batch : *gathered)
                    for (CDBOrphanAssetCheckRec* r = batch->GetFirst(); r; r = batch->GetNext()) {
                        CDBOrphanAssetCheckRec& to = (*records)[i++];
                        to.AssetID = r->AssetID;
                        to.Path = r->Path;
                        to.FolderRootID = r->FolderRootID;
                        to.FileTypeOne = r->FileTypeOne;
                    }
            } else {
                final.Code = CDBR_NO_MEMORY_RESULTS;
            }
        }
        gathered->clear();
        const int32_t count = records->GetCount();
        return args.Callback ? args.Callback(final, std::wstring(), CQueryPayload(std::move(records)), count, 1) : 0;
    };
    RunJob(db, spec);
}

void CLocalProtocols::AsyncRestoreGenerateRestoreRecs(CAssetDatabase* db, CAsyncRestoreGenerateRestoreRecsArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 3;
    // The catalog posts nothing for it: the final result is the method's code.
    const std::wstring path = args.BackupPath;
    void* result = args.Result;
    spec.Work = Maintenance([path, result](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        return s->RestoreGenerateRestoreRecs(path.c_str(), result, 0, queue);
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}

void CLocalProtocols::AsyncOptimizeDB(CAssetDatabase* db, CAsyncOptimizeDBArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 4;
    const int32_t options = args.Options;
    spec.Work = Maintenance([options](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        return s->OptimizeDB(options, queue);
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}

void CLocalProtocols::AsyncExportCatalog(CAssetDatabase* db, CAsyncExportCatalogArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 5;
    // The work may outlive this request by one post after a cancel: it owns its record.
    const CDBExportRequest request = ExportRequestOf(args.Value1, args.Value2, args.Value3, args.Text1.c_str(),
                                                     DataOrNull(args.IDs), int(args.IDs.size()), args.Text2.c_str(),
                                                     args.Text3.c_str(), nullptr);
    spec.Work = Maintenance([request](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        CDBExportRequest posted = request;
        posted.Queue = queue;
        return s->ExportCatalog(posted);
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}

void CLocalProtocols::AsyncImportCatalog(CAssetDatabase* db, CAsyncImportCatalogArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 6;
    const CDBImportRequest request = ImportRequestOf(args.Value1, args.Text1.c_str(), args.Value2, args.Value3,
                                                     args.Text2.c_str(), args.Text3.c_str(), args.RootMap, nullptr);
    // The job's connection takes the map; the import clears it when it ends.
    spec.Work = Maintenance([request, types = args.ImageTypes](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        CDBImportRequest posted = request;
        posted.Queue = queue;
        if (types) s->SetImageTypeMap(types.get());
        return s->ImportCatalog(posted);
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}

void CLocalProtocols::AsyncBackupCatalog(CAssetDatabase* db, CAsyncBackupCatalogArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 7;
    const int64_t unitId = args.UnitID;
    const std::wstring target = args.Target;
    const int32_t skipThumbnails = args.Flag;
    spec.Work = Maintenance([unitId, target, skipThumbnails](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        return s->BackupCatalog(unitId, target.c_str(), skipThumbnails, queue);
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}

void CLocalProtocols::AsyncRestoreCatalog(CAssetDatabase* db, CAsyncRestoreCatalogArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 8;
    const std::wstring path = args.BackupPath;
    spec.Work = Maintenance([path](CDBMaintenanceInterface* s, CQueryResultQueue*) {
        return s->RestoreCatalog(path.c_str());
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}

void CLocalProtocols::AsyncConvertDatabase(CAssetDatabase* db, CAsyncConvertDatabaseArgs& args) {
    if (!args.HasConverterIDs) {
        if (args.Callback) args.Callback({CDBR_NO_CONVERTER_IDS, 0, 0, 100}, {}, std::wstring(), 1);
        return;
    }
    JobSpec spec;
    spec.PayloadKind = 9;
    CDBConvertRequest request;
    request.Kind = args.Value;
    request.SourcePath = args.Text1;
    request.SecondPath = args.Text2;
    // The converters read their field and list ids from the caller's record, which the job keeps.
    auto ids = std::make_shared<CDBConverterIDs>(args.ConverterIDs);
    request.Option = 1;
    spec.Work = Maintenance([request, ids](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        CDBConvertRequest posted = request;
        posted.IDs = ids.get();
        posted.Queue = queue;
        return s->ConvertDatabase(posted);
    });
    auto message = std::make_shared<std::wstring>();
    spec.Report = [callback = args.Callback, message](const CRequestStatus& status, CQueryPayload payload, int done) {
        // A converter hands its list files over as a list of paths; other reports carry text.
        std::vector<std::wstring> listFiles;
        if (const auto* files = payload.Get<std::vector<std::wstring>>()) listFiles = *files;
        else if (const std::wstring* text = payload.Get<std::wstring>()) *message = *text;
        return callback ? callback(status, std::move(listFiles), *message, done) : 0;
    };
    RunJob(db, spec);
}

void CLocalProtocols::AsyncImportCatalogFromConnection(CAssetDatabase* db,
                                                       CAsyncImportCatalogFromConnectionArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 10;
    // The target is held exclusive for the job: a source that is the target itself would wait
    // for that hold for ever, so it is not obtained and the merge answers 1030 for it.
    const bool hasSource = args.SourceConnection && db &&
                           CConnectionPool::NormalisePath(args.SourcePath) != CConnectionPool::NormalisePath(db->GetPath());
    const std::wstring sourcePath = args.SourcePath;
    const CPoolHold sourceHold = args.SourceConnection;
    const int option = args.Flags;
    std::map<std::wstring, int64_t>* rootMap = args.RootMap;
    spec.Work = Maintenance([this, hasSource, sourcePath, sourceHold, option, rootMap](CDBMaintenanceInterface* s,
                                                                                       CQueryResultQueue* queue) {
        // The source is read through the caller's own connection to it, obtained through its
        // hold on this job's thread; none given leaves the merge without a source.
        CDBConnection* source = nullptr;
        const int obtained = hasSource ? m_pool.ObtainConnection(sourcePath, &source, &sourceHold) : int(CDBR_SUCCESS);
        const bool usable = source && (obtained == CDBS_SUCCESS || obtained == CDBR_SUCCESS);
        // A hold that has ended gives no source: its code is the job's final result.
        if (hasSource && !usable) return Finish(source, obtained);
        const int result = s->ImportCatalogFromConnection(usable ? &source->GetCore() : nullptr, option, rootMap, queue);
        Finish(source, obtained == CDBS_ENGINE_ERROR ? obtained : result);
        return result;
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}

void CLocalProtocols::AsyncBackupGenerateBackupRecs(CAssetDatabase* db, CAsyncBackupGenerateBackupRecsArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 11;
    // The catalog posts nothing for it: the final result is the method's code.
    const std::wstring folder = args.Text;
    const int64_t value1 = args.Value1;
    const int32_t value2 = args.Value2;
    spec.Work = Maintenance([folder, value1, value2](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        return s->BackupGenerateBackupRecs(folder.c_str(), value1, value2, 0, nullptr, queue);
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}

void CLocalProtocols::AsyncConvertNorrith(CAssetDatabase* db, CAsyncConvertNorrithArgs& args) {
    if (!args.HasConverterIDs) {
        if (args.Callback) args.Callback({CDBR_NO_CONVERTER_IDS, 0, 0, 100}, CQueryPayload(), 1);
        return;
    }
    JobSpec spec;
    spec.PayloadKind = 11;
    const std::wstring disc = args.Text1, volume = args.Text2, catalogPath = args.Text3;
    const CDBConverterIDs ids = args.ConverterIDs;
    spec.Work = Maintenance([disc, volume, catalogPath, ids](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        CDBConverterIDs own = ids;
        return s->ConvertNorrith(disc.c_str(), volume.c_str(), nullptr, catalogPath.c_str(), &own, queue);
    });
    spec.Report = [&args](const CRequestStatus& status, CQueryPayload payload, int done) {
        return args.Callback ? args.Callback(status, std::move(payload), done) : 0;
    };
    RunJob(db, spec);
}

void CLocalProtocols::AsyncOptimizeWordTable(CAssetDatabase* db, CAsyncOptimizeWordTableArgs& args) {
    JobSpec spec;
    spec.PayloadKind = 6;
    spec.Work = Maintenance([](CDBMaintenanceInterface* s, CQueryResultQueue* queue) {
        return s->OptimizeWordTable(queue);
    });
    spec.Report = TextReport(args.Callback);
    RunJob(db, spec);
}
