/*
 * Runs the large jobs on a catalog: packing and reindexing, conversion, export and import, orphan
 * clean-up, backup selection, and the copy and restore of the catalog folder. A job typically
 * checks its arguments, the access mode and its tables, does the work while result stays
 * CDBS_SUCCESS, and ends in Report. Jobs with a queue post progress and a final code, through a
 * CDBProgress that posts when it ends or through PostFinal. Converters come from a locked registry
 * and must be registered before a conversion. Backup sizes and backup file lists rest on the same
 * selection, GetBackupAssetIDs.
 */
#include "Catalog/connection/DBMaintenanceInterface.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBAssetTypeTables.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/tables/DBBackupTables.h"
#include "Catalog/tables/DBConfigTable.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Foundation/ResourceModule.h"
#include "Shell/FileOperations.h"
#include "CatalogFiles.h"
#include "InterfaceOps.h"
#include "Win/AtomicFile.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"
#include "Win/WidePath.h"

using ifops::Report;

namespace {

// A function-local static is built on first use, so a converter can register from a static
// initialiser in another unit, whatever the order of initialisation. Code that touches Factories()
// must hold this lock, as the map has no protection of its own.
std::mutex& FactoryLock() {
    static std::mutex lock;
    return lock;
}
std::map<int, CDBConverterFactory>& Factories() {
    static std::map<int, CDBConverterFactory> factories;
    return factories;
}
// Hands out a copy made under the lock, so the caller runs the factory after the lock is released.
// A factory that registered another converter while the lock was held would lock the same mutex
// twice. An unregistered kind gives an empty factory, which callers must test before the call.
CDBConverterFactory FactoryFor(int kind) {
    std::lock_guard guard(FactoryLock());
    auto it = Factories().find(kind);
    return it == Factories().end() ? CDBConverterFactory() : it->second;
}

// The final post of an operation: 513 for success, else the code; always 100 %.
void PostFinal(CQueryResultQueue* queue, int code) {
    if (queue) queue->PostResult(code == CDBS_SUCCESS ? 513 : code, 100);
}

// 1019: no converter is registered for the kind.
constexpr int kNoConverter = CDBS_PATH_NOT_FOUND;

}  // namespace

void CDBMaintenanceInterface::RegisterConverterFactory(int kind, CDBConverterFactory factory) {
    std::lock_guard guard(FactoryLock());
    // A second registration of a kind replaces the first, and an empty factory removes the kind. A
    // copy already taken by FactoryFor is not affected by either.
    if (factory) Factories()[kind] = std::move(factory);
    else Factories().erase(kind);
}

// ---- optimisation, upgrade, conversion ----

int CDBMaintenanceInterface::OptimizeDB(int flags, CQueryResultQueue* queue) {
    const char* label = "CDBMaintenanceInterface::OptimizeDB";
    CDBProgress progress(queue);  // posts the final result when it ends
    int result = CDBS_SUCCESS;
    // Memo compression is accepted only together with packing; kCompress alone is refused before
    // access is even checked. From here on a stage runs only while result is CDBS_SUCCESS, so the
    // first failure skips the rest and becomes the final code.
    if ((flags & kCompress) && !(flags & kPack)) result = CDBS_INVALID_ARGUMENT;
    else result = ifops::RequireExclusive(GetCore());
    CDBTableManager* tables = ifops::Tables(GetCore());
    if (result == CDBS_SUCCESS && !tables) result = CDBS_TABLE_NOT_OPEN;
    if (result == CDBS_SUCCESS && (flags & kPack)) result = tables->PackAll(1, &progress);
    if (result == CDBS_SUCCESS && (flags & kPack)) result = tables->RebuildThumbnailTables(3, &progress);
    if (result == CDBS_SUCCESS && (flags & kCompress)) result = tables->CompressMemosAll(2, &progress);
    if (result == CDBS_SUCCESS) {
        // A separate reindex runs only without packing. kPack with kReindex takes the other branch
        // and ends with the closing text, as do flags of 0, which touch no table and still finish
        // the progress.
        if ((flags & kReindex) && !(flags & kPack)) {
            result = tables->ReindexAll(4, &progress);
        } else {
            std::wstring text = L"4," + LoadResourceString(GetDefaultResourceModule(), IDS_DB_MAINTENANCE_DONE);
            progress.SetText(text.c_str());
            progress.Finish();
        }
    }
    // The progress object posts when it leaves scope, so a failure must be set on it before the
    // return. Otherwise the reader of the queue would be told of a success.
    if (result != CDBS_SUCCESS) progress.SetFinalCode(result);
    return Report(label, result);
}

int CDBMaintenanceInterface::OptimizeWordTable(CQueryResultQueue* queue) {
    const char* label = "CDBMaintenanceInterface::OptimizeWordTable";
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBFTSSearchWordTable* words = tables ? tables->GetFTSSearchWordTable() : nullptr;
    CDBJoinAssetFTSSearchWordTable* joins = tables ? tables->GetJoinAssetFTSSearchWordTable() : nullptr;
    int result = ifops::RefuseReadOnly(GetCore());
    if (result == CDBS_SUCCESS && (!words || !joins)) result = CDBS_TABLE_NOT_OPEN;
    CDBIDVector ids;
    if (result == CDBS_SUCCESS) result = words->GetAllWordIDs(ids);
    if (result != CDBS_SUCCESS || ids.GetCount() == 0) {
        // No CDBProgress exists yet at this point, so PostFinal makes the last post; creating the
        // progress earlier would post twice. An empty word table is a success and posts 513.
        PostFinal(queue, result);
        return Report(label, result);
    }
    CDBProgress progress(queue);
    const std::wstring text = LoadResourceString(GetDefaultResourceModule(), IDS_DB_OPTIMIZING_WORDS);
    // One step stands for ten words and must match the Step in the loop. With 25 words the range
    // is 25 / 10 = 2, and steps follow word 10 and word 20.
    progress.Start(nullptr, 0, ids.GetCount() / 10, 1, text.c_str(), 1);
    int failure = CDBS_SUCCESS;
    for (int i = 0; i < ids.GetCount(); ++i) {
        int used = 0;
        result = joins->IsWordUsed(ids.GetAt(i), &used);
        // A failed look-up ends the run: used cannot be relied on then, and a word that assets
        // still refer to might be deleted.
        if (result != CDBS_SUCCESS) break;
        // A word that cannot be deleted stays for the next run; the others still go.
        if (!used) result = words->DeleteByID(ids.GetAt(i));
        // The next IsWordUsed overwrites result, so a failed delete is remembered apart and
        // brought back after the loop. With several failures the last one is reported.
        if (result != CDBS_SUCCESS) failure = result;
        if ((i + 1) % 10 == 0) progress.Step(1);
    }
    if (result == CDBS_SUCCESS) result = failure;
    // The flush sits in the initialiser of the if and so runs whatever happened before, which
    // writes out the deletes already made. Its own code counts only when nothing failed earlier.
    if (int flushed = words->Flush(); result == CDBS_SUCCESS) result = flushed;
    if (result != CDBS_SUCCESS) progress.SetFinalCode(result);
    return Report(label, result);
}

int CDBMaintenanceInterface::UpgradeDatabase() {
    const char* label = "CDBMaintenanceInterface::UpgradeDatabase";
    if (!GetCore() || GetCore()->GetAccessMode() != CDBConnectionCore::kUpgrade)
        return Report(label, CDBS_NEEDS_UPGRADE_MODE);
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBConfigTable* config = tables ? tables->GetConfigTable() : nullptr;
    if (!config) return Report(label, CDBS_TABLE_NOT_OPEN);
    // The config table is opened here only if it was closed, and closed again only then, so the
    // caller finds it as it left it. Close comes before the error return, so a failed read does
    // not leave the table open.
    const bool wasOpen = config->IsOpen();
    int result = wasOpen ? CDBS_SUCCESS : config->Open(0);
    CDBConfigRec rec;
    if (result == CDBS_SUCCESS) result = config->GetRecord(rec);
    if (!wasOpen) config->Close();
    if (result != CDBS_SUCCESS) return Report(label, result);
    // Only 1.7.0 and older take the upgrade; the open of a catalog accepts every 1.7.x.
    if (rec.MajorVersion >= 2 || (rec.MajorVersion == 1 && rec.MinorVersion > 7) ||
        (rec.MajorVersion == 1 && rec.MinorVersion == 7 && rec.PatchVersion > 0))
        return Report(label, CDBS_CATALOG_NEWER);
    // A negative patch number is no version of ours: the record is broken.
    if (rec.MajorVersion == 1 && rec.MinorVersion == 7 && rec.PatchVersion < 0)
        return Report(label, GetCore()->RecordSystemError(EINVAL));
    // Versions such as 1.6.9 and 1.7.0 get this far and have their version file written. 1.7.1,
    // 1.8.0 and 2.0.0 were turned away above as newer, and a patch number of -1 under 1.7 as a
    // broken record.
    return Report(label, tables->WriteVersionFile(nullptr));
}

int CDBMaintenanceInterface::ConvertDatabase(const CDBConvertRequest& request) {
    const char* label = "CDBMaintenanceInterface::ConvertDatabase";
    // What a request must hold depends on its kind: 1 needs a source path, 2 needs both paths, and
    // 3 to 8 need a non-zero Option. Kinds 9 to 12 have no such test. A bad argument is posted to
    // the queue, whereas the refusal for lack of exclusive access is only returned.
    const int kind = request.Kind;
    int result = CDBS_SUCCESS;
    if ((kind == 1 && request.SourcePath.empty()) ||
        (kind == 2 && (request.SourcePath.empty() || request.SecondPath.empty())) ||
        (kind >= 3 && kind <= 8 && request.Option == 0))
        result = CDBS_INVALID_ARGUMENT;
    if (result != CDBS_SUCCESS) {
        PostFinal(request.Queue, result);
        return Report(label, result);
    }
    // Not exclusive: refused before anything is posted.
    if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    // Kinds 1 and 2 are not tested for a disc catalog, and CheckOff switches the test off for the
    // others. The result is set before the factory is judged, so a disc catalog is reported as
    // such even when no converter is registered.
    if (kind > 2 && !request.CheckOff && tables && tables->IsDiscCatalog(request.SourcePath.c_str()))
        result = CDBS_DISC_CATALOG;
    // A kind outside 1 to 12, such as 0 or 13, is not looked up and ends as kNoConverter, just
    // like a kind nobody registered.
    CDBConverterFactory factory = kind >= 1 && kind <= 12 ? FactoryFor(kind) : CDBConverterFactory();
    if (result == CDBS_SUCCESS && !factory) result = kNoConverter;
    if (result != CDBS_SUCCESS) {
        PostFinal(request.Queue, result);
        return Report(label, result);
    }
    // With a queue the maps are our own; without one the caller's are filled. The caller's
    // ids are the converter's input either way (the oldest format's converter reads its
    // field and list ids from them).
    CDBConverterIDs own = request.IDs ? *request.IDs : CDBConverterIDs();
    // The converter gets a pointer to the maps chosen here. Locals are destroyed in reverse order,
    // so own, declared before the converter, outlives it; moving the declaration below would break
    // that.
    CDBConverterIDs* ids = request.Queue || !request.IDs ? &own : request.IDs;
    std::unique_ptr<CDBConverter> converter =
        factory(GetCore(), win::WideToUtf8(request.SourcePath), request, ids);
    result = converter ? converter->Convert() : kNoConverter;
    // A converter that exists holds the queue through the request, so this method posts only when
    // the factory produced none.
    if (!converter) PostFinal(request.Queue, result);
    // A failed conversion leaves no id maps behind.
    if (result != CDBS_SUCCESS) *ids = CDBConverterIDs();
    // The converter is destroyed before the change is announced, so the work of its destructor is
    // over when NotifyChange runs.
    converter.reset();
    if (result == CDBS_SUCCESS && tables) tables->NotifyChange(0xFF, 1);
    return Report(label, result);
}

int CDBMaintenanceInterface::GetConvertLocalFolderRootList(int kind, const wchar_t* sourcePath,
                                                           CDBFolderRootList* out) {
    const char* label = "CDBMaintenanceInterface::GetConvertLocalFolderRootList";
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    // Exclusive access is asked for only when there is a source path. A null or empty path passes
    // and reaches the converter as an empty string.
    if (sourcePath && *sourcePath)
        if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    if (kind < 1 || kind > 12) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBConverterFactory factory = FactoryFor(kind);
    if (!factory) return Report(label, kNoConverter);
    CDBConvertRequest request;
    request.Kind = kind;
    request.SourcePath = sourcePath ? sourcePath : L"";
    // The factory wants id maps to work with; these are dropped when the call returns, so listing
    // the roots gives the caller no ids.
    CDBConverterIDs ids;
    std::unique_ptr<CDBConverter> converter = factory(GetCore(), win::WideToUtf8(request.SourcePath), request, &ids);
    return Report(label, converter ? converter->GetFolderRoots(out) : kNoConverter);
}

// ---- orphans and folder contents ----

int CDBMaintenanceInterface::GetOrphanAssetCheckRecMap(const int64_t* rootIds, int rootCount,
                                                       CDBOrphanAssetCheckRecMap* out, CQueryResultQueue* queue) {
    const char* label = "CDBMaintenanceInterface::GetOrphanAssetCheckRecMap";
    // Records go either into out or in batches to the queue. When both are given the queue wins
    // and out stays untouched.
    if (!rootIds || rootCount <= 0 || (!out && !queue)) {
        PostFinal(queue, CDBS_INVALID_ARGUMENT);
        return Report(label, CDBS_INVALID_ARGUMENT);
    }
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBFolderTable* folders = tables ? tables->GetFolderTable() : nullptr;
    CDBAssetTable* assets = tables ? tables->GetAssetTable() : nullptr;
    int result = folders && assets ? CDBS_SUCCESS : CDBS_TABLE_NOT_OPEN;

    // The folders below the roots (each root once; an unknown root has none), with the
    // number of their assets for the progress.
    struct Folder {
        int64_t id, rootId;
    };
    // The work takes two passes. The first collects the folders and counts their assets, so that
    // the second, which reads the assets, can measure its progress against a fixed total.
    std::vector<Folder> scope;
    int64_t total = 0;
    std::set<int64_t> seen;
    for (int i = 0; result == CDBS_SUCCESS && i < rootCount; ++i) {
        // A root id given twice is skipped the second time; otherwise its assets would be counted
        // and read again.
        if (!seen.insert(rootIds[i]).second) continue;
        int64_t top = 0;
        result = folders->GetRootFolderID(rootIds[i], top);
        // A root without a top folder adds nothing and is no error, so one stale id does not stop
        // the check of the other roots.
        if (result == CDBS_NOT_FOUND || (result == CDBS_SUCCESS && top == 0)) {
            result = CDBS_SUCCESS;
            continue;
        }
        CDBIDVector subtree;
        if (result == CDBS_SUCCESS) result = folders->GetSubtreeIDs(top, subtree);
        for (int k = 0; result == CDBS_SUCCESS && k < subtree.GetCount(); ++k) {
            int count = 0;
            result = assets->CountAssetsInFolder(subtree.GetAt(k), &count);
            total += count;
            scope.push_back({subtree.GetAt(k), rootIds[i]});
        }
    }

    auto batch = std::make_unique<CDBOrphanAssetCheckRecMap>();
    // batch owns the map for the queue, while target is a plain pointer to the map being filled. A
    // post moves the batch away, so target has to be set again together with the new batch.
    CDBOrphanAssetCheckRecMap* target = queue ? batch.get() : out;
    int64_t handled = 0;
    for (size_t f = 0; result == CDBS_SUCCESS && f < scope.size(); ++f) {
        std::wstring path;
        result = folders->GetFolderPath(scope[f].id, path);
        CollectionClass<CDBAssetRec> found;
        if (result == CDBS_SUCCESS) result = assets->GetAssetsInFolder(scope[f].id, 1, found);
        if (result != CDBS_SUCCESS) break;
        // The path gets one trailing backslash and loses a leading one: "\Photos\2009" becomes
        // "Photos\2009\". An asset named "a.jpg" then gives "Photos\2009\a.jpg", and an entry
        // named "\" stands for the folder itself and gets the path alone.
        if (path.empty() || path.back() != L'\\') path += L'\\';
        if (path.front() == L'\\') path.erase(0, 1);
        for (CDBAssetRec* a = found.GetFirst(); a; a = found.GetNext()) {
            auto rec = std::make_unique<CDBOrphanAssetCheckRec>();
            rec->AssetID = a->AssetID;
            rec->Path = a->Name == L"\\" ? path : path + a->Name;
            rec->FolderRootID = scope[f].rootId;
            rec->FileTypeOne = a->FileTypeID == 1 ? 1 : 0;
            // The map takes ownership only when Add accepts the record, and only then may the
            // unique_ptr let go. A refused record is freed here, though it still counts as
            // handled.
            if (target->Add(rec->AssetID, rec.get())) rec.release();
            ++handled;
            if (queue && target->GetCount() >= 50) {
                // Progress stops at 99 until the final post, which alone carries 100. With 120
                // assets in total, the first batch of 50 reports 100 * 50 / 120 = 41.
                int percent = int(std::min<int64_t>(99, total > 0 ? 100 * handled / total : 0));
                if (!queue->PostResult(CQueryPayload(std::move(batch)), 0, percent)) {
                    result = CDBS_CANCELLED;
                    break;
                }
                batch = std::make_unique<CDBOrphanAssetCheckRecMap>();
                target = batch.get();
            }
        }
    }
    if (queue) {
        // A failure hands nothing more over; the reader keeps what it already took.
        if (result == CDBS_SUCCESS) queue->PostResult(CQueryPayload(std::move(batch)), 513, 100);
        else queue->PostResult(result, 100);
    }
    return Report(label, result);
}

// Finds the folder that a folder entry in the asset table stands for: the child, by name, of the
// folder that holds the entry. An unknown id or an ordinary asset gives CDBS_SUCCESS with a folder
// id of 0, so callers must test both. The tables must be there; the callers see to that.
int CDBMaintenanceInterface::FolderOfEntry(int64_t entryId, int64_t* folderId) {
    *folderId = 0;
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBAssetTable* assets = tables->GetAssetTable();
    int result = assets->AssetExists(entryId);
    if (result == CDBS_NOT_FOUND) return CDBS_SUCCESS;
    if (result != CDBS_SUCCESS) return result;
    CDBAssetRec entry;
    // ReadAssetBasics takes no id: it reads the record that AssetExists has just found. Nothing
    // that moves the asset table may come between the two calls.
    assets->ReadAssetBasics(&entry);
    if (entry.FileTypeID != 1) return CDBS_SUCCESS;  // no sub-folder entry
    return tables->GetFolderTable()->FindChildByName(entry.FolderID, entry.Name.c_str(), *folderId);
}

int CDBMaintenanceInterface::RemoveOrphans(const int64_t* folderEntryIds, int folderEntryCount,
                                           const int64_t* assetIds, int assetCount) {
    const char* label = "CDBMaintenanceInterface::RemoveOrphans";
    if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBAssetInterface* assetsIf = GetCore()->GetAssetInterface();
    CDBFolderInterface* foldersIf = GetCore()->GetFolderInterface();
    if (!assetsIf || !foldersIf) return Report(label, CDBS_TABLE_NOT_OPEN);
    // An asset that is already gone is what the caller wanted, so CDBS_NOT_FOUND counts as
    // success. This lets a removal that stopped halfway be run again with the same ids.
    auto tolerant = [](int r) { return r == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : r; };
    int result = CDBS_SUCCESS;
    // Plain assets go first, then folders. For a folder the entry is deleted last, because
    // FolderOfEntry needs the entry's record to find the folder at all.
    for (int i = 0; result == CDBS_SUCCESS && assetIds && i < assetCount; ++i)
        result = tolerant(assetsIf->DeleteAsset(assetIds[i], 1));
    for (int i = 0; result == CDBS_SUCCESS && folderEntryIds && i < folderEntryCount; ++i) {
        int64_t folder = 0;
        result = FolderOfEntry(folderEntryIds[i], &folder);
        // This continue serves two cases: an entry without a folder is passed over, and a failure
        // leaves the loop, since the loop condition tests result before the next entry.
        if (result != CDBS_SUCCESS || folder == 0) continue;
        // A folder already gone keeps its entry: the next check lists it again.
        result = foldersIf->DeleteFolder(folder, 1);
        if (result == CDBS_NOT_FOUND) {
            result = CDBS_SUCCESS;
            continue;
        }
        if (result == CDBS_SUCCESS) result = tolerant(assetsIf->DeleteAsset(folderEntryIds[i], 1));
    }
    // The change is announced once, after all deletes have succeeded. A run that stops on an error
    // returns the code without this notice.
    if (result == CDBS_SUCCESS) ifops::Tables(GetCore())->NotifyChange(0x0F, 1);
    return Report(label, result);
}

int CDBMaintenanceInterface::RemoveFolderContents(const int64_t* folderEntryIds, int count) {
    const char* label = "CDBMaintenanceInterface::RemoveFolderContents";
    if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    if (!tables || !tables->GetAssetTable() || !tables->GetFolderTable()) return Report(label, CDBS_TABLE_NOT_OPEN);
    int result = CDBS_SUCCESS;
    for (int i = 0; result == CDBS_SUCCESS && folderEntryIds && i < count; ++i) {
        int64_t folder = 0;
        result = FolderOfEntry(folderEntryIds[i], &folder);
        if (result != CDBS_SUCCESS || folder == 0) continue;
        CDBIDVector tree;
        // The assets of the folder and of the folders below it are deleted, but no folder record
        // is. The entry that named the folder lies in its parent, outside this subtree, so it
        // stays as well.
        result = tables->GetFolderTable()->GetSubtreeIDs(folder, tree);
        if (result == CDBS_NOT_FOUND) {
            result = CDBS_SUCCESS;
            continue;
        }
        for (int k = 0; result == CDBS_SUCCESS && k < tree.GetCount(); ++k)
            result = tables->GetAssetTable()->DeleteAssetsInFolder(tree.GetAt(k), 1, 1);
    }
    if (result == CDBS_SUCCESS) result = tables->GetAssetTable()->Flush();
    if (result == CDBS_SUCCESS) tables->NotifyChange(0x0F, 1);
    return Report(label, result);
}

// ---- folder roots from paths ----

int CDBMaintenanceInterface::AddFolderRoot(const wchar_t* path, int64_t* newRootId) {
    const char* label = "CDBMaintenanceInterface::AddFolderRoot";
    if (!path || !*path || !newRootId) return Report(label, CDBS_INVALID_ARGUMENT);
    *newRootId = 0;
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBFolderInterface* foldersIf = GetCore()->GetFolderInterface();
    if (!tables || !tables->GetFolderTable() || !foldersIf) return Report(label, CDBS_TABLE_NOT_OPEN);
    std::wstring text = path;
    CDBFolderRootRec rec;
    VolumeInfo volume;
    // The kind of root follows from the form of the path: a server, a mounted volume, or else a
    // plain local path. A server path is cut at the backslash after the server name, so all shares
    // of a server come under one root.
    if (text.size() > 2 && text.compare(0, 2, L"\\\\") == 0) {
        // A server path: the root is the server, "\\server\share\dir" keeps "\\server".
        if (size_t third = text.find(L'\\', 2); third != std::wstring::npos) text.erase(third);
        rec.Name = rec.SysPath = text;
        rec.RootType = L"Remote";
    } else if (text.front() == L'/' && tables->GetFolderTable()->GetVolumeQuery().FindVolume(text, volume)) {
        // A root is the mount point of the volume (a network mount named by its source).
        rec = RootForVolume(volume);
    } else {
        while (text.size() > 1 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
        if (text.size() > 260) text.resize(260);
        rec.Name = rec.SysPath = text;
        rec.RootType = L"Local";
        rec.DiscID = L"00000000";
    }
    int64_t top = 0;
    int result = foldersIf->AddFolderRoot(&rec, &top);
    // The id is read from the record after the call, which fills it in; top only receives the top
    // folder and is not passed on. On failure the caller keeps the 0 set at the start.
    if (result == CDBS_SUCCESS) *newRootId = rec.ID;
    return Report(label, result);
}

// Splits a path into a root id and the rest below the root. The path must not be empty. With
// create set an unknown root is added; without it the caller gets CDBS_NOT_FOUND and an id of 0.
int CDBMaintenanceInterface::RootOfPath(const wchar_t* path, int create, int64_t* rootId, std::wstring* rest) {
    *rootId = 0;
    rest->clear();
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBFolderTable* folders = tables ? tables->GetFolderTable() : nullptr;
    CDBFolderRootTable* roots = tables ? tables->GetFolderRootTable() : nullptr;
    if (!folders || !roots) return CDBS_TABLE_NOT_OPEN;
    std::wstring text = path;
    if (text.front() == L'/') return folders->RootOfPosixPath(text, create, *rootId, *rest);
    // "D:\dir" and "\\server\share\dir": the root, then the part from its backslash on.
    size_t cut = text.compare(0, 2, L"\\\\") == 0 ? text.find(L'\\', 2) : text.find(L'\\');
    std::wstring root = text.substr(0, cut);
    *rest = cut == std::wstring::npos ? L"\\" : text.substr(cut);
    int result = roots->FindByName(root.c_str(), *rootId);
    if (result == CDBS_NOT_FOUND && create) result = AddFolderRoot(root.c_str(), rootId);
    return result;
}

// Looks a path up without creating anything. A path the catalog does not know is CDBS_SUCCESS with
// a folder id of 0, so callers can tell it from a real failure, which keeps its code.
int CDBMaintenanceInterface::FindCatalogFolder(const wchar_t* path, int64_t* folderId) {
    *folderId = 0;
    int64_t rootId = 0;
    std::wstring rest;
    int result = RootOfPath(path, 0, &rootId, &rest);
    if (result == CDBS_NOT_FOUND || result == CDBS_PATH_NOT_FOUND || rootId == 0) return CDBS_SUCCESS;
    if (result != CDBS_SUCCESS) return result;
    int created = 0;
    result = GetCore()->GetFolderInterface()->GetFolderID(rootId, rest.c_str(), 0, 0, &created, folderId);
    // The id is cleared again, as the call may have written to it before it gave up. Callers rely
    // on 0 to mean that there is no such folder.
    if (result == CDBS_NOT_FOUND || result == CDBS_BAD_FOLDER_PATH) {
        *folderId = 0;
        return CDBS_SUCCESS;
    }
    return result;
}

int CDBMaintenanceInterface::RebindSpecialFolder(const wchar_t* newPath, const wchar_t* oldPath) {
    const char* label = "CDBMaintenanceInterface::RebindSpecialFolder";
    if (!newPath || !*newPath || !oldPath || !*oldPath) return Report(label, CDBS_INVALID_ARGUMENT);
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    if (!GetCore()->GetFolderInterface()) return Report(label, CDBS_TABLE_NOT_OPEN);
    int64_t folderId = 0;
    // The old path is looked up before the new one, because the second look-up may create a root.
    // In this order an unknown old path leaves the catalog unchanged.
    int result = FindCatalogFolder(oldPath, &folderId);
    // A path the catalog does not know: nothing to move.
    if (result != CDBS_SUCCESS || folderId == 0) return Report(label, result);
    int64_t rootId = 0;
    std::wstring rest;
    result = RootOfPath(newPath, 1, &rootId, &rest);
    if (result == CDBS_SUCCESS) result = GetCore()->GetFolderInterface()->RebindFolder(folderId, rootId, rest.c_str());
    return Report(label, result);
}

int CDBMaintenanceInterface::ResetRipInfo(int* count) {
    const char* label = "CDBMaintenanceInterface::ResetRipInfo";
    if (!count) return Report(label, CDBS_INVALID_ARGUMENT);
    *count = 0;
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBAssetTable* assets = tables ? tables->GetAssetTable() : nullptr;
    if (!assets) return Report(label, CDBS_TABLE_NOT_OPEN);
    int result = assets->ResetRawProcessingState(count);
    // Flushed even when the reset failed, so that records already changed are written. The first
    // error is the one reported.
    if (int flushed = assets->Flush(); result == CDBS_SUCCESS) result = flushed;
    return Report(label, result);
}

// ---- export and import ----

int CDBMaintenanceInterface::ExportCatalog(const CDBExportRequest& request) {
    const char* label = "CDBMaintenanceInterface::ExportCatalog";
    CDBProgress progress(request.Queue);  // posts the final result when it ends
    CDBTableManager* tables = ifops::Tables(GetCore());
    // An export asks for exclusive access, while the imports below only refuse a read-only
    // catalog. An empty path is refused first. The progress already exists here, so each refusal
    // also reaches the queue through SetFinalCode.
    int result = request.Path.empty() ? int(CDBS_INVALID_ARGUMENT) : ifops::RequireExclusive(GetCore());
    if (result == CDBS_SUCCESS && !tables) result = CDBS_TABLE_NOT_OPEN;
    if (result == CDBS_SUCCESS) {
        const std::vector<int64_t>& ids = request.AssetIDs;
        // Kind 0 writes XML and wants the ids as a CDBIDVector; kind 1 writes a catalog and takes
        // a plain array with its length. Another kind is an invalid argument.
        if (request.Kind == 0) {
            CDBIDVector selection;
            for (int64_t id : ids) selection.Add(id);
            result = tables->ExportToXML(request.Scope, request.Flags, request.Path.c_str(), selection,
                                         request.MyDocuments.c_str(), request.Desktop.c_str(), &progress);
        } else if (request.Kind == 1) {
            result = tables->ExportCatalogTo(request.Scope, request.Path.c_str(), ids.data(), int(ids.size()),
                                             request.MyDocuments.c_str(), request.Desktop.c_str(), &progress);
        } else {
            result = CDBS_INVALID_ARGUMENT;
        }
    }
    if (result != CDBS_SUCCESS) progress.SetFinalCode(result);
    return Report(label, result);
}

int CDBMaintenanceInterface::ImportCatalog(const CDBImportRequest& request) {
    const char* label = "CDBMaintenanceInterface::ImportCatalog";
    CDBProgress progress(request.Queue);
    CDBTableManager* tables = ifops::Tables(GetCore());
    int result = ifops::RefuseReadOnly(GetCore());
    if (result == CDBS_SUCCESS && !tables) result = CDBS_TABLE_NOT_OPEN;
    if (result == CDBS_SUCCESS) {
        if (request.Kind == 0)
            result = tables->ImportFromXML(request.Path.c_str(), request.OptionA, request.OptionB,
                                           request.MyDocuments.c_str(), request.Desktop.c_str(), request.RootMap,
                                           &progress);
        else if (request.Kind == 1)
            result = tables->MergeFromCatalog(request.Path.c_str(), request.OptionA, request.MyDocuments.c_str(),
                                              request.Desktop.c_str(), request.RootMap, &progress, false);
        else
            result = CDBS_INVALID_ARGUMENT;
    }
    // The image type map is cleared whatever the outcome, so a map set with SetImageTypeMap for
    // this import does not carry over to a later one. A caller that imports twice has to set it
    // twice.
    if (CDBAssetInterface* assets = GetCore() ? GetCore()->GetAssetInterface() : nullptr) assets->ClearImageTypeMap();
    // A success here implies that tables is not null, since a null would have set
    // CDBS_TABLE_NOT_OPEN above. That is why the else branch uses it without a test.
    if (result != CDBS_SUCCESS) progress.SetFinalCode(result);
    else tables->NotifyChange(0xFF, 1);
    return Report(label, result);
}

int CDBMaintenanceInterface::ImportCatalogFromConnection(CDBConnectionCore* source, int option,
                                                         std::map<std::wstring, int64_t>* rootMap,
                                                         CQueryResultQueue* queue) {
    const char* label = "CDBMaintenanceInterface::ImportCatalogFromConnection";
    CDBProgress progress(queue);
    CDBTableManager* tables = ifops::Tables(GetCore());
    // The source is an open connection of the caller, and a null one is refused before access to
    // this catalog is checked. This method does not close it.
    int result = source ? ifops::RefuseReadOnly(GetCore()) : int(CDBS_INVALID_ARGUMENT);
    if (result == CDBS_SUCCESS && !tables) result = CDBS_TABLE_NOT_OPEN;
    if (result == CDBS_SUCCESS) result = tables->MergeFromConnection(source, option, rootMap, &progress);
    if (CDBAssetInterface* assets = GetCore() ? GetCore()->GetAssetInterface() : nullptr) assets->ClearImageTypeMap();
    // The caller shows the posted code: a failed merge posts its failure, never 513.
    if (result != CDBS_SUCCESS) progress.SetFinalCode(result);
    else tables->NotifyChange(0xFF, 1);
    return Report(label, result);
}

int CDBMaintenanceInterface::ImportCatalogFromCD(const wchar_t* sourcePath, const wchar_t* discPath, int option,
                                                 CQueryResultQueue* queue) {
    const char* label = "CDBMaintenanceInterface::ImportCatalogFromCD";
    CDBProgress progress(queue);
    CDBTableManager* tables = ifops::Tables(GetCore());
    int result = discPath && *discPath ? ifops::RefuseReadOnly(GetCore()) : int(CDBS_INVALID_ARGUMENT);
    if (result == CDBS_SUCCESS && !tables) result = CDBS_TABLE_NOT_OPEN;
    // This is the merge that ImportCatalog uses for kind 1, here with the last argument true and
    // without document paths or a root map.
    if (result == CDBS_SUCCESS)
        result = tables->MergeFromCatalog(sourcePath, option, nullptr, nullptr, nullptr, &progress, true);
    if (result != CDBS_SUCCESS) progress.SetFinalCode(result);
    else tables->NotifyChange(0xFF, 1);
    return Report(label, result);
}

int CDBMaintenanceInterface::GetImportLocalFolderRootList(int kind, const wchar_t* sourcePath,
                                                          CDBFolderRootList* out) {
    const char* label = "CDBMaintenanceInterface::GetImportLocalFolderRootList";
    CDBTableManager* tables = ifops::Tables(GetCore());
    if (!tables) return Report(label, CDBS_TABLE_NOT_OPEN);
    // Kind has the same meaning as in ImportCatalog: 0 reads the roots from XML, 1 from another
    // catalog. Roots listed for one kind must be imported with that kind.
    if (kind == 0) return Report(label, tables->ImportFolderRootsFromXML(sourcePath, out));
    if (kind == 1) return Report(label, CDBTableManager::GetFolderRootsOfCatalog(sourcePath, out));
    return Report(label, CDBS_INVALID_ARGUMENT);
}

// ---- backup units ----

int CDBMaintenanceInterface::BackupInit() {
    // The backup list has a fixed order of calls: BackupInit creates it, BackupAddAssetBackupRecs
    // fills it, the BackupCatalog that takes a mode copies from it, and BackupUninit closes it.
    // The second and third calls refuse to work while the list is not open.
    const char* label = "CDBMaintenanceInterface::BackupInit";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBBackupAssetTable* list = tables ? tables->GetBackupAssetTable() : nullptr;
    return Report(label, list ? list->Create() : CDBS_TABLE_NOT_OPEN);
}

int CDBMaintenanceInterface::BackupUninit() {
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBBackupAssetTable* list = tables ? tables->GetBackupAssetTable() : nullptr;
    return Report("CDBMaintenanceInterface::BackupUninit", list ? list->Close() : CDBS_TABLE_NOT_OPEN);
}

int CDBMaintenanceInterface::BackupAddAssetBackupRecs(const CDBBackupAssetRec* records, int count) {
    const char* label = "CDBMaintenanceInterface::BackupAddAssetBackupRecs";
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBBackupAssetTable* list = tables ? tables->GetBackupAssetTable() : nullptr;
    if (!list || !list->IsOpen()) return Report(label, CDBS_TABLE_NOT_OPEN);
    // The count must not be negative, because it is cast to unsigned below: -1 would turn into
    // 4294967295 records.
    if (!records || count < 0) return Report(label, CDBS_INVALID_ARGUMENT);
    return Report(label, list->AddBackupAssets(records, unsigned(count)));
}

int CDBMaintenanceInterface::GetBackupList(std::vector<CBackupInfo>* out) {
    CDBTableManager* tables = ifops::Tables(GetCore());
    return ifops::Read("CDBMaintenanceInterface::GetBackupList", tables ? tables->GetBackupUnitTable() : nullptr, out,
                       [](auto& t, auto& o) { return t.GetBackupList(o); });
}

int CDBMaintenanceInterface::AddBackupUnit(int64_t baseUnitId, CBackupInfo* info) {
    CDBTableManager* tables = ifops::Tables(GetCore());
    return ifops::Change("CDBMaintenanceInterface::AddBackupUnit", GetCore(),
                         tables ? tables->GetBackupUnitTable() : nullptr, info,
                         [&](auto& t, auto& i) { return t.AddBackupUnit(baseUnitId, i); });
}

int CDBMaintenanceInterface::RemoveBackupUnit(int64_t unitId) {
    const char* label = "CDBMaintenanceInterface::RemoveBackupUnit";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBBackupUnitTable* units = tables ? tables->GetBackupUnitTable() : nullptr;
    if (!units) return Report(label, CDBS_TABLE_NOT_OPEN);
    // The join table goes along with the call, since the records that tie assets to this unit are
    // kept there and not in the unit table.
    return Report(label, units->RemoveBackupUnit(unitId, tables->GetJoinBackupAssetTable()));
}

int CDBMaintenanceInterface::AddBackupAssetInfo(int64_t unitId, const std::vector<CBackupAsset>& assets) {
    const char* label = "CDBMaintenanceInterface::AddBackupAssetInfo";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBJoinBackupAssetTable* joins = tables ? tables->GetJoinBackupAssetTable() : nullptr;
    if (!joins) return Report(label, CDBS_TABLE_NOT_OPEN);
    int result = joins->AddBackupAssets(unitId, assets);
    // Records added before a failure are flushed as well, so part of the list may stay in the
    // catalog after an error. The first error is returned.
    if (int flushed = joins->Flush(); result == CDBS_SUCCESS) result = flushed;
    return Report(label, result);
}

int CDBMaintenanceInterface::AddBackupSpanDiscID(int64_t unitId, int64_t spanId) {
    const char* label = "CDBMaintenanceInterface::AddBackupSpanDiscID";
    if (int r = ifops::RefuseReadOnly(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBBackupUnitTable* units = tables ? tables->GetBackupUnitTable() : nullptr;
    return Report(label, units ? units->SetSpanID(unitId, spanId) : CDBS_TABLE_NOT_OPEN);
}

// Collects the assets that lie under roots of type "Norrith", in two steps: first all their
// folders, then one pass over the asset table. Ids are added to out, which is not emptied first.
int CDBMaintenanceInterface::GetNorrithAssetIDs(std::set<int64_t>* out) {
    const char* label = "CDBMaintenanceInterface::GetNorrithAssetIDs";
    CDBTableManager* tables = ifops::Tables(GetCore());
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    if (!tables || !tables->GetFolderRootTable() || !tables->GetFolderTable() || !tables->GetAssetTable())
        return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBFolderRootList roots;
    int result = tables->GetFolderRootTable()->GetRootList(&roots, 0);
    std::set<int64_t> folders;
    for (CDBFolderRootRec* root = roots.GetFirst(); result == CDBS_SUCCESS && root; root = roots.GetNext()) {
        if (!win::EqualsNoCase(root->RootType, L"Norrith")) continue;
        int64_t top = 0;
        CDBIDVector tree;
        result = tables->GetFolderTable()->GetRootFolderID(root->ID, top);
        // A root without a top folder holds no assets, so it is skipped and the search goes on.
        if (result == CDBS_NOT_FOUND) {
            result = CDBS_SUCCESS;
            continue;
        }
        if (result == CDBS_SUCCESS) result = tables->GetFolderTable()->GetSubtreeIDs(top, tree);
        for (int i = 0; i < tree.GetCount(); ++i) folders.insert(tree.GetAt(i));
    }
    // Without any such folder the pass over the whole asset table is spared, and out stays as it
    // was.
    if (result != CDBS_SUCCESS || folders.empty()) return Report(label, result);
    CDBAssetTable* assets = tables->GetAssetTable();
    DATA4* data = assets->GetData();
    // CodeBase returns 0 for as long as there is a record, so the loop ends at the end of the
    // table. Deleted records stay in a dbf until it is packed and must be skipped. The pass moves
    // the current record of the shared asset table.
    for (int r = d4top(data); r == 0; r = d4skip(data, 1))
        if (!d4deleted(data) && folders.count(assets->GetInt64Field("FOLDER_ID")))
            out->insert(assets->GetInt64Field("ASSET_ID"));
    return Report(label, CDBS_SUCCESS);
}

// ---- restore ----

namespace {

namespace fs = std::filesystem;

dev_t DeviceOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
}

}  // namespace

int CDBMaintenanceInterface::RestoreCatalog(const wchar_t* restoredFolder) {
    const char* label = "CDBMaintenanceInterface::RestoreCatalog";
    if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    if (!tables) return Report(label, CDBS_TABLE_NOT_OPEN);
    if (!restoredFolder || !*restoredFolder) return Report(label, CDBS_INVALID_ARGUMENT);
    std::error_code ec;
    fs::path catalog = fs::path(GetCore()->GetDBPathA()).lexically_normal();
    // A path that ends in a slash has an empty file name, and its parent_path is the catalog
    // itself. Without this step the parent computed below would be the catalog, and the staging
    // folder would land inside it.
    if (!catalog.has_filename()) catalog = catalog.parent_path();
    const fs::path restored = fs::path(win::WideToUtf8(restoredFolder));
    // The restored folder must hold a catalog, and not be the catalog or inside it.
    if (!fs::is_directory(restored, ec) || !fs::exists(restored / "Config.dbf", ec))
        return Report(label, CDBS_PATH_NOT_FOUND);
    // Links are resolved before the comparison, so a link that leads back into the catalog is
    // caught too. Otherwise the exchange would involve a folder lying inside the catalog it
    // replaces.
    const fs::path restoredReal = fs::canonical(restored, ec);
    if (ec || CDBTableManager::IsSameOrInside(catalog.string(), restoredReal.string()))
        return Report(label, CDBS_INVALID_ARGUMENT);

    // Beside the catalog under the first free name Temp, Temp1, Temp2, ..., taken by the one call
    // that makes it (a folder made for a copy, a rename that never replaces for a move), so that
    // restores running at the same time in one parent folder never stage into one name.
    const fs::path parent = catalog.parent_path();
    const auto candidate = [&](int n) { return parent / (n == 0 ? std::string("Temp") : "Temp" + std::to_string(n)); };
    // A restored folder on another file system is copied over first; on this one it is moved.
    const bool copied = DeviceOf(restoredReal) != DeviceOf(parent);
    fs::path staged;
    // The record is written before anything is staged, so that the next open finishes or undoes a
    // restore that a crash cut short at any point; it names the folder by inode, so a record left
    // naming a candidate that another restore took is never acted on.
    const auto recordFailure = [&] { return errno ? errno : EIO; };
    if (copied) {
        for (int n = 0; staged.empty(); ++n) {
            const fs::path name = candidate(n);
            // create_directory returns false without an error when the folder is already there,
            // and the loop tries the next name. With Temp and Temp1 taken, n = 2 gives Temp2.
            // Another error than file_exists ends the restore.
            if (fs::create_directory(name, ec)) staged = name;
            else if (ec && ec != std::errc::file_exists) return Report(label, GetCore()->RecordSystemError(ec.value()));
        }
        if (!catalogfiles::WriteRestoreRecord(catalog, staged, fs::path())) {
            // The error is taken at once, because the remove on the next line may change errno.
            // The new folder is still empty here, so a plain remove is enough.
            const int error = recordFailure();
            fs::remove(staged, ec);
            return Report(label, GetCore()->RecordSystemError(error));
        }
        if (!catalogfiles::CopyDurably(restoredReal, staged, ec)) {
            // The code is saved first, since remove_all reuses ec and would wipe the reason for
            // the failed copy. The record goes last, once there is nothing left that it could
            // describe.
            const int error = ec.value();
            fs::remove_all(staged, ec);
            catalogfiles::RemoveRestoreRecord(catalog);
            return Report(label, GetCore()->RecordSystemError(error));
        }
    } else {
        for (int n = 0; staged.empty(); ++n) {
            const fs::path name = candidate(n);
            // symlink_status does not follow links, so a dangling link also counts as a taken
            // name. A plain exists on the path would report that name as free.
            if (fs::exists(fs::symlink_status(name, ec))) continue;
            // The record is written again for each candidate, before the rename, and here it also
            // names where the folder came from, as the move takes it away from there.
            if (!catalogfiles::WriteRestoreRecord(catalog, name, restoredReal))
                return Report(label, GetCore()->RecordSystemError(recordFailure()));
            const int error = win::RenameNoReplace(restoredReal, name);
            // EEXIST means that the name was taken between the check above and the rename, so the
            // loop goes on to the next one. Another error leaves the restored folder where it was,
            // and only the record has to go.
            if (error == 0) staged = name;
            else if (error != EEXIST) {
                catalogfiles::RemoveRestoreRecord(catalog);
                return Report(label, GetCore()->RecordSystemError(error));
            }
        }
    }
    SyncFolder(parent);
    // Undoes the staging: a copy is deleted, while a moved folder is renamed back to where the
    // user had it. It may run only while staged holds the restored catalog, because after the
    // exchange that name holds the old one.
    auto unstage = [&] {
        std::error_code ignored;
        if (copied) fs::remove_all(staged, ignored);
        else ::rename(staged.c_str(), restoredReal.c_str());
        catalogfiles::RemoveRestoreRecord(catalog);
    };

    // The tables must be closed before the folders change places, or their open handles would go
    // on using the old files. Each way out from here on therefore opens the tables again.
    int result = tables->CloseAll();
    if (result != CDBS_SUCCESS) {
        unstage();
        tables->OpenAllTables(0);
        return Report(label, result);
    }
    // One step: at every moment the catalog path holds one whole catalog.
    if (int error = catalogfiles::ExchangeFolders(staged, catalog); error != 0) {
        unstage();
        // The tables are reopened before the system error is recorded, so the recorded error is
        // the one of the exchange. If the reopen fails too, its code is returned instead, because
        // the catalog is then not usable.
        int reopened = tables->OpenAllTables(0);
        result = GetCore()->RecordSystemError(error);
        return Report(label, reopened == CDBS_SUCCESS ? result : reopened);
    }
    SyncFolder(parent);
    result = tables->OpenAllTables(0);
    if (result != CDBS_SUCCESS) {
        // The restored catalog does not open: the old one goes back.
        tables->CloseAll();
        // Only when the exchange back succeeded does staged hold the restored catalog again. If it
        // failed, staged holds the old catalog, and unstage would delete it or move it away, so
        // nothing is touched and the record stays.
        if (catalogfiles::ExchangeFolders(staged, catalog) == 0) {
            SyncFolder(parent);
            unstage();
        }
        tables->OpenAllTables(0);
        return Report(label, result);
    }
    fs::remove_all(staged, ec);  // the old catalog, once the restored one is open
    SyncFolder(parent);
    // The record is removed after the old catalog is gone. A crash before this point leaves it in
    // place, and the next open can finish the work.
    catalogfiles::RemoveRestoreRecord(catalog);
    return Report(label, GetCore()->RenewWriterMark());
}

// ---- backup reads and catalog copies ----

namespace {

// Joins the two halves into one number, so that times can be compared and tested for 0. A high
// part of 1 with a low part of 5 gives 4294967296 + 5 = 4294967301.
uint64_t Ticks(const FILETIME& t) {
    return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// The full path of a folder from its root's path: "<root>\Photos\2009\" as the catalog
// writes paths, or, for a root that is a mount point, "<root>/Photos/2009/" with the
// names as they are on disc. Empty when the root's path is. Paths are kept per folder.
class CFolderPaths {
public:
    // The root paths are taken by value and moved in, so the caller decides what a root's path is:
    // its catalog name for a backup, its present mount point for a restore.
    CFolderPaths(CDBFolderTable* folders, std::map<int64_t, std::wstring> rootPaths)
        : m_folders(folders), m_rootPaths(std::move(rootPaths)) {}

    int Get(int64_t folderId, std::wstring* out) {
        // A folder is looked up in the tables once; later assets of the same folder are served
        // from the map. An empty path is kept as well, so a root without a path is not looked up
        // again. A failure is not kept.
        if (auto it = m_paths.find(folderId); it != m_paths.end()) {
            *out = it->second;
            return CDBS_SUCCESS;
        }
        CDBFolderRec folder;
        folder.ID = folderId;
        std::wstring below;
        int result = m_folders->GetRecord(folder);
        if (result == CDBS_SUCCESS) result = m_folders->GetFolderPath(folderId, below);
        if (result != CDBS_SUCCESS) return result;
        // The index operator adds an empty path for a root id that is not in the map, so such a
        // folder gets an empty path and no error. Callers must be ready for that.
        const std::wstring& root = m_rootPaths[folder.RootID];
        std::wstring path;
        if (root.empty()) {
            // a medium that is not there: no path
        } else if (root.front() == L'/') {
            path = root.back() == L'/' ? root : root + L'/';
            // The catalog separates names by backslashes, which become slashes here, and each name
            // is unescaped on its own. With the root "/Volumes/Card" and "Photos\2009\" below, the
            // path grows from "/Volumes/Card/" to "/Volumes/Card/Photos/" and
            // "/Volumes/Card/Photos/2009/". Empty pieces are skipped, so a leading backslash does
            // no harm.
            for (size_t start = 0; start < below.size();) {
                size_t end = below.find(L'\\', start);
                if (end == std::wstring::npos) end = below.size();
                if (end > start) path += CDBFolderTable::UnescapeName(below.substr(start, end - start)) + L'/';
                start = end + 1;
            }
        } else {
            path = root + L'\\' + below;
        }
        *out = m_paths[folderId] = path;
        return CDBS_SUCCESS;
    }

private:
    CDBFolderTable* m_folders;
    std::map<int64_t, std::wstring> m_rootPaths;
    std::map<int64_t, std::wstring> m_paths;
};

// One file of the catalog folder that a backup copies: the tables, their indexes and
// memos, and "ver.bin"; thumbnail tables apart from the thumbnail definitions.
struct CatalogFile {
    fs::path path;
    uintmax_t size = 0;
    bool thumbnail = false;
};

// Lists the folder itself, not its subfolders, and tells the kinds of files apart by extension
// without regard to case. A folder that cannot be opened gives false, while one without such files
// gives true and an empty list.
bool ListCatalogFiles(const fs::path& folder, std::vector<CatalogFile>& out) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::wstring name = win::WideOfPath(entry.path().filename());
        const std::wstring extension = win::WideOfPath(entry.path().extension());
        if (!win::EqualsNoCase(extension, L".cdx") && !win::EqualsNoCase(extension, L".dbf") &&
            !win::EqualsNoCase(extension, L".fpt") && !win::EqualsNoCase(extension, L".bin"))
            continue;
        auto startsWith = [&](const wchar_t* prefix) {
            const size_t n = std::wcslen(prefix);
            return name.size() >= n && win::EqualsNoCase(name.substr(0, n), prefix);
        };
        // "Thumb1.dbf" counts as a thumbnail table, but "ThumbDefn.dbf" does not: the definitions
        // belong to the catalog proper and are copied even when thumbnails are left out.
        out.push_back({entry.path(), entry.file_size(ec), startsWith(L"thumb") && !startsWith(L"thumbdefn")});
    }
    return !ec;
}

fs::path CatalogFolderOf(CDBConnectionCore* core) {
    fs::path catalog = fs::path(core->GetDBPathA()).lexically_normal();
    // With a trailing slash the file name is empty, and the parent is then the same folder without
    // the slash.
    return catalog.has_filename() ? catalog : catalog.parent_path();
}

}  // namespace

// Works out which folders a backup set covers: all roots of the wanted types, or the single folder
// named in the set. An empty set with CDBS_SUCCESS means that there is nothing to back up. The
// caller must have checked the tables.
int CDBMaintenanceInterface::BackupScope(CBackupInfo* info, std::set<int64_t>* folders) {
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBFolderTable* folderTable = tables->GetFolderTable();
    std::vector<int64_t> tops;
    const int flags = info->Value1;
    if (flags & (kBackupLocalRoots | kBackupLocalAndRemoteRoots)) {
        CDBFolderRootList roots;
        int result = tables->GetFolderRootTable()->GetRootList(&roots, 0);
        for (CDBFolderRootRec* root = roots.GetFirst(); result == CDBS_SUCCESS && root; root = roots.GetNext()) {
            // Local roots are wanted under either flag, remote ones only under
            // kBackupLocalAndRemoteRoots. Roots of another type are left out in both cases.
            const bool wanted = win::EqualsNoCase(root->RootType, L"Local") ||
                                ((flags & kBackupLocalAndRemoteRoots) && win::EqualsNoCase(root->RootType, L"Remote"));
            int64_t top = 0;
            if (wanted) result = folderTable->GetRootFolderID(root->ID, top);
            // A root that has no top folder yet is no error; top stays 0 and the root adds
            // nothing.
            if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;
            if (wanted && top > 0) tops.push_back(top);
        }
        if (result != CDBS_SUCCESS) return result;
    } else {
        // The set's folder: "D:\" is a root's top folder, "D:" alone is too short; a
        // mount point may be "/".
        const std::wstring& path = info->RootFolder;
        if (path.empty() || (path.front() != L'/' && path.size() < 3)) return CDBS_BACKUP_ITEM_MISSING;
        int64_t folder = 0;
        if (int result = FindCatalogFolder(path.c_str(), &folder); result != CDBS_SUCCESS) return result;
        // The folder id is handed back to the caller through the info record, and it is 0 when the
        // catalog does not know the path.
        info->Reserved = folder;
        if (folder > 0) tops.push_back(folder);
    }
    for (int64_t top : tops) {
        CDBIDVector tree;
        int result = folderTable->GetSubtreeIDs(top, tree);
        // A folder without a subtree is passed over. The results go into a set, so a folder
        // reached twice is kept once.
        if (result == CDBS_NOT_FOUND) continue;
        if (result != CDBS_SUCCESS) return result;
        for (int i = 0; i < tree.GetCount(); ++i) folders->insert(tree.GetAt(i));
    }
    return CDBS_SUCCESS;
}

// Turns the flags for images, media and archives into file type ids. Asset types are matched by
// name without regard to case, then each one gives its file types through the join table. If no
// file type comes out, the set selects nothing, and that is an error for the caller.
int CDBMaintenanceInterface::BackupFileTypes(int flags, std::set<int64_t>* fileTypes) {
    CDBTableManager* tables = ifops::Tables(GetCore());
    CollectionClass<CDBAssetTypeRec> types;
    int result = tables->GetAssetTypeTable()->GetList(types);
    const std::pair<int, const wchar_t*> kinds[] = {
        {kBackupImages, L"Image"}, {kBackupMedia, L"Media"}, {kBackupArchives, L"Archive"}};
    for (const auto& kind : kinds) {
        if (!(flags & kind.first)) continue;
        for (CDBAssetTypeRec* type = types.GetFirst(); result == CDBS_SUCCESS && type; type = types.GetNext()) {
            if (!win::EqualsNoCase(type->Name, kind.second)) continue;
            CollectionClass<CDBFileTypeRec> files;
            result = tables->GetJoinAssetTypeFileTypeTable()->GetFileTypesOfAssetType(type->ID, files);
            for (CDBFileTypeRec* file = files.GetFirst(); file; file = files.GetNext()) fileTypes->insert(file->ID);
        }
    }
    if (result != CDBS_SUCCESS) return result;
    return fileTypes->empty() ? CDBS_BACKUP_ITEM_MISSING : CDBS_SUCCESS;
}

int CDBMaintenanceInterface::GetBackupAssetIDs(CBackupInfo* info, const FILETIME& since, CDBIDVector* toBackUp,
                                               CDBIDVector* removed) {
    // Splits the work into assets to back up and assets that the set holds but that are no longer
    // in its scope. A since of 0 asks for a full unit and fills only the first list. Both lists
    // are added to, so the caller should pass them empty.
    const char* label = "CDBMaintenanceInterface::GetBackupAssetIDs";
    if (!info || !toBackUp || !removed) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBTableManager* tables = ifops::Tables(GetCore());
    if (!tables || !tables->GetFolderRootTable() || !tables->GetFolderTable() || !tables->GetAssetTable() ||
        !tables->GetAssetTypeTable() || !tables->GetJoinAssetTypeFileTypeTable() || !tables->GetBackupUnitTable() ||
        !tables->GetJoinBackupAssetTable())
        return Report(label, CDBS_TABLE_NOT_OPEN);
    std::set<int64_t> folders, fileTypes;
    int result = BackupScope(info, &folders);
    if (result != CDBS_SUCCESS || folders.empty()) return Report(label, result);
    if ((result = BackupFileTypes(info->Value1, &fileTypes)) != CDBS_SUCCESS) return Report(label, result);

    // The live assets of the folders and file types, in id order, with their file times.
    std::vector<std::pair<int64_t, uint64_t>> selected;
    CDBAssetTable* assets = tables->GetAssetTable();
    DATA4* data = assets->GetData();
    // The tag sets the order of the pass, and toBackUp takes over that order. It stays selected on
    // the shared asset table after this method.
    d4tagSelect(data, assets->GetTag("ID_ND_TAG"));
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        if (d4deleted(data) || !folders.count(assets->GetInt64Field("FOLDER_ID")) ||
            !fileTypes.count(assets->GetInt64Field("FILE_TP_ID")))
            continue;
        FILETIME modified{};
        assets->GetDateTimeField("FTMODIFIED", &modified);
        selected.emplace_back(assets->GetInt64Field("ASSET_ID"), Ticks(modified));
    }
    // d4top and d4skip give a positive code at the end of the table and a negative one for an
    // error. Without this test a pass that broke off would look like a shorter, complete
    // selection.
    if (r < 0) return Report(label, assets->MapCodeBaseResult(r));
    if (selected.empty() || Ticks(since) == 0) {
        for (const auto& asset : selected) toBackUp->Add(asset.first);
        return Report(label, CDBS_SUCCESS);
    }
    // An incremental unit: what the set holds now, newest unit first.
    CDBIDVector units;
    // An incremental unit is compared with what its set already holds, so it needs the set's first
    // unit, and at least one unit must be found. A since without these does not fit the catalog's
    // own records.
    if (info->RootID <= 0) return Report(label, CDBS_SYSTEM_ERROR);
    result = tables->GetBackupUnitTable()->GetUnitIDsOfRoot(info->RootID, &units);
    if (result == CDBS_SUCCESS && units.GetCount() == 0) result = CDBS_SYSTEM_ERROR;
    std::map<int64_t, int64_t> held;
    if (result == CDBS_SUCCESS) result = tables->GetJoinBackupAssetTable()->GetBackupAssetIDs(units, held);
    if (result != CDBS_SUCCESS) return Report(label, result);
    std::set<int64_t> inScope;
    for (const auto& asset : selected) {
        inScope.insert(asset.first);
        // With since at 100: an asset changed at 90 and already held is left out; one changed at
        // 120 goes in; one changed at 80 but not held goes in too, for example after a move into a
        // covered folder with its old file time.
        if (asset.second > Ticks(since) || !held.count(asset.first)) toBackUp->Add(asset.first);
    }
    for (const auto& entry : held)
        if (!inScope.count(entry.first)) removed->Add(entry.first);
    return Report(label, CDBS_SUCCESS);
}

int CDBMaintenanceInterface::GetBackupAssets(int64_t unitId, std::vector<CBackupAsset>* out) {
    const char* label = "CDBMaintenanceInterface::GetBackupAssets";
    if (!out) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBBackupUnitTable* units = tables ? tables->GetBackupUnitTable() : nullptr;
    if (!units || !units->GetData() || !tables->GetFolderRootTable()) return Report(label, CDBS_TABLE_NOT_OPEN);
    bool found = false;
    CBackupInfo info;
    // SeekByID places the unit table on the record that GetBackupInfo then reads, so the two calls
    // belong together.
    int result = units->SeekByID(unitId, &found, 1);
    if (result == CDBS_SUCCESS && !found) result = CDBS_NOT_FOUND;
    if (result == CDBS_SUCCESS) result = units->GetBackupInfo(info);
    if (result == CDBS_SUCCESS && (info.Value1 & kBackupCatalogOnly)) result = CDBS_BACKUP_ITEM_MISSING;
    FILETIME since{};
    // A unit that is not based on another has no previous date. since stays 0 then, and
    // GetBackupAssetIDs selects the full set.
    if (result == CDBS_SUCCESS && info.RootID > 0) result = units->GetPreviousBackupDate(&since, &info);
    CDBIDVector ids, removed;
    if (result == CDBS_SUCCESS) result = GetBackupAssetIDs(&info, since, &ids, &removed);
    if (result != CDBS_SUCCESS) return Report(label, result);

    CDBFolderRootList roots;
    if ((result = tables->GetFolderRootTable()->GetRootList(&roots, 0)) != CDBS_SUCCESS) return Report(label, result);
    std::map<int64_t, std::wstring> rootPaths;
    for (CDBFolderRootRec* root = roots.GetFirst(); root; root = roots.GetNext()) rootPaths[root->ID] = root->Name;
    CFolderPaths paths(tables->GetFolderTable(), std::move(rootPaths));
    CDBAssetTable* assets = tables->GetAssetTable();
    for (int i = 0; i < ids.GetCount(); ++i) {
        // AssetExists also places the table on the record that ReadAssetBasics reads next. An
        // asset that cannot be found is dropped from the list without an error.
        if (assets->AssetExists(ids.GetAt(i)) != CDBS_SUCCESS) continue;  // gone meanwhile
        CDBAssetRec asset;
        assets->ReadAssetBasics(&asset);
        CBackupAsset file;
        file.AssetID = asset.AssetID;
        if ((result = paths.Get(asset.FolderID, &file.SourcePath)) != CDBS_SUCCESS) return Report(label, result);
        file.SourcePath += asset.Name;
        out->push_back(file);
    }
    // Removed assets follow the files as entries with an id and an empty source path. That empty
    // path is how a reader tells them from files to copy.
    for (int i = 0; i < removed.GetCount(); ++i) {
        CBackupAsset gone;
        gone.AssetID = removed.GetAt(i);
        out->push_back(gone);
    }
    return Report(label, CDBS_SUCCESS);
}

// Scales the bytes of all thumbnail tables down to the part of the assets on catalogued discs,
// assuming one thumbnail per asset and definition. With 3 definitions, 100 such assets, 1200
// thumbnails and 8000000 bytes, the share is 8000000 * 300 / 1200 = 2000000. The bytes stay
// unchanged when there is nothing to scale by.
int CDBMaintenanceInterface::DiscThumbnailShare(double* bytes, std::set<int64_t>* discAssets) {
    std::set<int64_t> own;
    std::set<int64_t>& assets = discAssets ? *discAssets : own;
    int result = GetNorrithAssetIDs(&assets);
    const double expected = double(ifops::Tables(GetCore())->GetThumbDefinitions().GetCount()) * double(assets.size());
    int64_t total = 0;
    if (result == CDBS_SUCCESS && expected > 0 && GetCore()->GetThumbnailInterface())
        result = GetCore()->GetThumbnailInterface()->GetThumbnailCount(&total, 0);
    if (result == CDBS_SUCCESS && total > 0) *bytes = *bytes * expected / double(total);
    return result;
}

int CDBMaintenanceInterface::GetBackupSize(CBackupInfo* info, double* catalogBytes, double* thumbnailBytes,
                                           double* assetBytes, int* assetCount) {
    const char* label = "CDBMaintenanceInterface::GetBackupSize";
    if (!info || !catalogBytes || !thumbnailBytes || !assetBytes || !assetCount)
        return Report(label, CDBS_INVALID_ARGUMENT);
    *catalogBytes = *thumbnailBytes = *assetBytes = 0;
    *assetCount = 0;
    CDBTableManager* tables = ifops::Tables(GetCore());
    if (!tables || !tables->GetBackupUnitTable() || !tables->GetAssetTable()) return Report(label, CDBS_TABLE_NOT_OPEN);
    int result = CDBS_SUCCESS;
    // A set that backs up the catalog only has no assets to count, so its asset size and count
    // stay 0 and only the catalog files are measured.
    if (!(info->Value1 & kBackupCatalogOnly)) {
        FILETIME since{};
        if (info->RootID > 0) result = tables->GetBackupUnitTable()->GetPreviousBackupDate(&since, info);
        CDBIDVector ids, removed;
        if (result == CDBS_SUCCESS) result = GetBackupAssetIDs(info, since, &ids, &removed);
        // A CDBS_NOT_FOUND from the selection counts as no assets here, so the catalog sizes are
        // still worked out.
        if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;
        if (result != CDBS_SUCCESS) return Report(label, result);
        CDBAssetTable* assets = tables->GetAssetTable();
        for (int i = 0; i < ids.GetCount(); ++i) {
            if (assets->AssetExists(ids.GetAt(i)) != CDBS_SUCCESS) continue;
            if (FIELD4* size = assets->GetField("SIZE")) *assetBytes += f4double(size);
            ++*assetCount;
        }
    }
    // No catalog files to count: the caller tells the user ("Database not found").
    std::vector<CatalogFile> files;
    double catalogSum = 0, thumbnailSum = 0;
    const bool listed = ListCatalogFiles(CatalogFolderOf(GetCore()), files);
    // The conditional picks one of the two sums as the target of the addition, so each file counts
    // in exactly one of them.
    for (const CatalogFile& file : files) (file.thumbnail ? thumbnailSum : catalogSum) += double(file.size);
    if (!listed || catalogSum == 0 || thumbnailSum == 0) return Report(label, CDBS_PATH_NOT_FOUND);
    *catalogBytes = catalogSum;
    if (info->Value1 & kBackupThumbnailTables) *thumbnailBytes = thumbnailSum;
    if (info->Value1 & kBackupDiscThumbnails) {
        double share = thumbnailSum;
        // An unchanged share means that there was nothing to scale by, and the value set under the
        // flag above then stands. When both flags are set and there is a share, the share replaces
        // the full size.
        if (DiscThumbnailShare(&share, nullptr) == CDBS_SUCCESS && share != thumbnailSum) *thumbnailBytes = share;
    }
    return Report(label, CDBS_SUCCESS);
}

int CDBMaintenanceInterface::GetRestoreAssets(const CDBIDVector* unitIds, std::vector<CBackupAsset>* out) {
    const char* label = "CDBMaintenanceInterface::GetRestoreAssets";
    if (!unitIds || !out) return Report(label, CDBS_INVALID_ARGUMENT);
    CDBTableManager* tables = ifops::Tables(GetCore());
    if (!tables || !tables->GetJoinBackupAssetTable() || !tables->GetFolderRootTable() || !tables->GetFolderTable() ||
        !tables->GetAssetTable())
        return Report(label, CDBS_TABLE_NOT_OPEN);
    CDBIDVector units(*unitIds);
    std::vector<CBackupAsset> files;
    std::map<int64_t, int64_t> unitOf;
    // The join table gives the files to restore and, for each asset, the unit that holds its copy.
    // The target paths are worked out below from the catalog as it is now.
    int result = tables->GetJoinBackupAssetTable()->GetRestoreAssets(units, files, unitOf);
    CDBFolderRootList roots;
    if (result == CDBS_SUCCESS) result = tables->GetFolderRootTable()->GetRootList(&roots, 0);
    if (result != CDBS_SUCCESS) return Report(label, result);

    // A local or removable root goes back to where its volume is mounted now; a volume
    // that is not mounted gives its files no target.
    const std::vector<VolumeInfo> volumes = tables->GetFolderTable()->GetVolumeQuery().Volumes();
    std::map<int64_t, std::wstring> rootPaths;
    for (CDBFolderRootRec* root = roots.GetFirst(); root; root = roots.GetNext()) {
        if (root->RootType != L"Local" && root->RootType != L"Removable") {
            rootPaths[root->ID] = root->Name;
            continue;
        }
        // The reference creates the entry with an empty path, which stays empty if no volume
        // matches. CFolderPaths then gives an empty folder, and the file ends up without a target.
        std::wstring& path = rootPaths[root->ID];
        for (const VolumeInfo& volume : volumes) {
            wchar_t serial[16];
            // DiscID is compared as eight hex digits, so serial 0x0A1B2C3D has to keep its leading
            // zero and become "0A1B2C3D". A serial of 0 and the id "00000000" say nothing about a
            // volume and are shut out, or unrelated volumes would match each other.
            std::swprintf(serial, 16, L"%08X", unsigned(volume.serial));
            if (volume.serial != 0 && root->DiscID != L"00000000" && win::EqualsNoCase(root->DiscID, serial)) {
                path = volume.root;
                break;
            }
        }
    }
    CFolderPaths paths(tables->GetFolderTable(), std::move(rootPaths));
    CDBAssetTable* assets = tables->GetAssetTable();
    for (CBackupAsset& file : files) {
        if (assets->AssetExists(file.AssetID) != CDBS_SUCCESS) {
            // An id of 0 marks a file whose asset the catalog no longer has. The entry itself
            // stays in the list, without a target path.
            file.AssetID = 0;
            continue;
        }
        CDBAssetRec asset;
        if ((result = assets->ReadAssetFields(&asset, AssetMask1::FolderID | AssetMask1::Name |
                                                          AssetMask1::IsReadOnly | AssetMask1::IsHidden,
                                              0)) != CDBS_SUCCESS)
            return Report(label, result);
        std::wstring folder;
        if ((result = paths.Get(asset.FolderID, &folder)) != CDBS_SUCCESS) return Report(label, result);
        // As the restore worker reads it: the unit that holds the copy.
        file.AssetID = unitOf[asset.AssetID];
        // Bit 0x01 stands for read-only and 0x02 for hidden, so a file that is both gets 0x03.
        file.Flags = (asset.IsReadOnly == kDBYes ? 0x01 : 0) | (asset.IsHidden == kDBYes ? 0x02 : 0);
        file.TargetPath = folder.empty() ? std::wstring() : folder + asset.Name;
    }
    // The entries are handed over in one go at the end, so an error on the way leaves the caller's
    // list as it was.
    out->insert(out->end(), files.begin(), files.end());
    return Report(label, CDBS_SUCCESS);
}

int CDBMaintenanceInterface::BackupCatalog(const wchar_t* target, int mode, int64_t categoryRootId,
                                           CQueryResultQueue* queue) {
    const char* label = "CDBMaintenanceInterface::BackupCatalog";
    CDBProgress progress(queue);  // posts the final result when it ends
    CDBTableManager* tables = ifops::Tables(GetCore());
    // This form copies the assets of the backup list and needs bit 0x01 in mode together with a
    // target. Access and arguments are judged before the list, so a call on a read-only catalog is
    // refused as such even without a list.
    int result = (mode & 0x01) && target && *target ? ifops::RefuseReadOnly(GetCore()) : int(CDBS_INVALID_ARGUMENT);
    CDBBackupAssetTable* list = tables ? tables->GetBackupAssetTable() : nullptr;
    if (result == CDBS_SUCCESS && (!list || !list->IsOpen())) result = CDBS_TABLE_NOT_OPEN;
    // An empty backup list is refused before anything is written, so no target folder with an
    // empty catalog comes about.
    if (result == CDBS_SUCCESS && d4recCount(list->GetData()) <= 0) result = CDBS_BACKUP_ITEM_MISSING;
    // The copy writes "ver.bin" into the folder once it is complete.
    if (result == CDBS_SUCCESS) result = tables->CopyCatalogTo(target, mode & 0xFFFF, categoryRootId, &progress);
    if (result != CDBS_SUCCESS) progress.SetFinalCode(result);
    return Report(label, result);
}

int CDBMaintenanceInterface::BackupCatalog(int64_t unitId, const wchar_t* target, int skipThumbnails,
                                           CQueryResultQueue* queue) {
    const char* label = "CDBMaintenanceInterface::BackupCatalog";
    if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    CDBTableManager* tables = ifops::Tables(GetCore());
    CDBBackupUnitTable* units = tables ? tables->GetBackupUnitTable() : nullptr;
    // Failures found before the copy go both to the queue and to the caller, as no CDBProgress is
    // at work in this form. The refusal for lack of exclusive access above is only returned.
    auto fail = [&](int code) {
        PostFinal(queue, code);
        return Report(label, code);
    };
    if (!units || !units->GetData()) return fail(CDBS_TABLE_NOT_OPEN);
    if (!target || !*target) return fail(CDBS_INVALID_ARGUMENT);
    const fs::path catalog = CatalogFolderOf(GetCore());
    const fs::path targetPath(win::WideToUtf8(target));
    // Never into the catalog itself: the copies would replace the files they read.
    if (CDBTableManager::IsSameOrInside(catalog.string(), targetPath.string())) return fail(CDBS_INVALID_ARGUMENT);
    bool found = false;
    CBackupInfo info;
    int result = units->SeekByID(unitId, &found, 1);
    if (result == CDBS_SUCCESS && !found) result = CDBS_BACKUP_ITEM_MISSING;
    if (result == CDBS_SUCCESS) result = units->GetBackupInfo(info);
    if (result != CDBS_SUCCESS) return fail(result);

    const int flags = info.Value1;
    std::vector<CatalogFile> files, copies;
    if (!ListCatalogFiles(catalog, files)) return fail(GetCore()->RecordSystemError(EIO));
    // With 0x04 the thumbnail tables are written with the catalogued-disc records only.
    const bool discThumbnails = (flags & kBackupDiscThumbnails) && !skipThumbnails;
    // Three cases exclude each other: whole thumbnail tables are copied as files, disc thumbnails
    // are written record by record, or there are none. When both flags are set the disc thumbnails
    // win, and skipThumbnails overrides both.
    const bool wholeThumbnails = (flags & kBackupThumbnailTables) && !skipThumbnails && !discThumbnails;
    double catalogBytes = 0, thumbnailBytes = 0;
    for (const CatalogFile& file : files) {
        (file.thumbnail ? thumbnailBytes : catalogBytes) += double(file.size);
        if (!file.thumbnail || wholeThumbnails) copies.push_back(file);
    }
    if (copies.empty()) return Report(label, CDBS_BACKUP_ITEM_MISSING);

    std::error_code ec;
    fs::create_directories(targetPath, ec);
    if (ec) return fail(GetCore()->RecordSystemError(ec.value()));
    // Everything goes into a staging folder inside the target and moves in once complete.
    std::string staging = (targetPath / ".copy-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, hence the writable string, and creates the
    // folder under a name that nobody else has.
    if (!::mkdtemp(staging.data())) return fail(GetCore()->RecordSystemError(errno));
    // The disc thumbnails have to be written while the tables are open, so this comes before
    // CloseAll below. A thumbnail table that is not open is left out.
    if (discThumbnails) {
        std::set<int64_t> discAssets;
        result = DiscThumbnailShare(&thumbnailBytes, &discAssets);
        CDBIDVector ids;
        for (int64_t id : discAssets) ids.Add(id);
        CollectionClass<CDBThumbDefnRec>& definitions = tables->GetThumbDefinitions();
        for (CDBThumbDefnRec* d = definitions.GetFirst(); result == CDBS_SUCCESS && ids.GetCount() > 0 && d;
             d = definitions.GetNext())
            if (CDBThumbTable* thumbs = tables->GetThumbTable(d->ID); thumbs && thumbs->IsOpen())
                result = thumbs->CopyToForAssets(staging.c_str(), ids, nullptr);
    }
    const double total = catalogBytes + (skipThumbnails || (flags & kBackupNoThumbnailBytes) ? 0 : thumbnailBytes);
    // The disc thumbnails are finished by now, so their estimated bytes count as done from the
    // start. With 60 MB of catalog files and a share of 40 MB, progress begins at 40 of 100, and a
    // first file of 30 MB takes it to 70 percent.
    double done = discThumbnails && !(flags & kBackupNoThumbnailBytes) ? thumbnailBytes : 0;
    int percent = -1;
    bool cancelled = false;
    auto report = [&](size_t bytes) {
        done += double(bytes);
        const int now = total > 0 ? int(std::min(100.0, done * 100 / total)) : 100;
        // Posts only when the whole percentage grows, so a large file does not flood the queue. A
        // refused post means that the reader has given up; the false returned below then stops the
        // copy.
        if (now > percent && queue && !queue->PostResult(0, now)) cancelled = true;
        percent = std::max(percent, now);
        return !cancelled;
    };
    // Files are copied with the tables closed, so that no write falls between the copy of a table
    // and that of its index or memo file.
    if (result == CDBS_SUCCESS) result = tables->CloseAll();
    bool copied = result == CDBS_SUCCESS;
    for (size_t i = 0; copied && i < copies.size(); ++i) {
        uint64_t reported = 0;
        shell::CopyOptions options;
        options.progress = [&](uint64_t done, uint64_t) {
            // CopyFile reports the bytes of the current file so far, while report wants only the
            // new ones: calls with 4096 and 10240 yield steps of 4096 and 6144. The parameter done
            // hides the outer total of the same name, and reported starts at 0 for each file.
            const uint64_t step = done - reported;
            reported = done;
            return report(size_t(step));
        };
        copied = shell::CopyFile(copies[i].path, fs::path(staging) / copies[i].path.filename(), options) == 0;
    }
    // The tables are opened again whether the copy succeeded, failed or was cancelled. The outcome
    // is kept apart so that it does not hide the error of the copy.
    const int reopened = result == CDBS_SUCCESS ? tables->OpenAllTables(0) : int(CDBS_SUCCESS);
    if (result == CDBS_SUCCESS && !copied) result = cancelled ? int(CDBS_CANCELLED) : int(CDBS_SYSTEM_ERROR);
    if (result == CDBS_SUCCESS) result = reopened;
    // Files move into the target only after the copy is complete and the tables are open again.
    // Before this point a failure leaves nothing in the target but the staging folder, which is
    // removed below.
    if (result == CDBS_SUCCESS)
        if (int error = catalogfiles::MoveStagedFiles(staging, targetPath); error != 0)
            result = GetCore()->RecordSystemError(error);
    fs::remove_all(staging, ec);
    // A cancel reaches the two sides differently: the queue gets the final 513, while the caller
    // gets CDBS_CANCELLED and must go by that.
    if (result == CDBS_CANCELLED) {
        PostFinal(queue, CDBS_SUCCESS);
        return Report(label, result);
    }
    // If both the copy and the reopen failed, the code of the reopen is returned, because a
    // catalog that stays closed matters more to the caller. A plain success also passes through
    // here and posts 513.
    return fail(result == CDBS_SUCCESS || reopened == CDBS_SUCCESS ? result : reopened);
}

// ---- what the catalog does not provide ----

int CDBMaintenanceInterface::GetLastFullBackupInfo(CBackupInfo*, int) {
    // The backup calls from here to RestoreGenerateRestoreRecs answer CDBS_NOT_SUPPORTED and leave
    // their arguments untouched.
    return Report("CDBMaintenanceInterface::GetLastFullBackupInfo", CDBS_NOT_SUPPORTED);
}

int CDBMaintenanceInterface::GetLastIncrementalBackupInfo(CBackupInfo*, int) {
    return Report("CDBMaintenanceInterface::GetLastIncrementalBackupInfo", CDBS_NOT_SUPPORTED);
}

int CDBMaintenanceInterface::BackupGenerateBackupRecs(const wchar_t*, int64_t, int32_t, int32_t,
                                                      std::vector<CDBBackupAssetRec>*, CQueryResultQueue*) {
    // Nothing is posted to the queue, so a caller must look at the return value and not wait for a
    // final post.
    return Report("CDBMaintenanceInterface::BackupGenerateBackupRecs", CDBS_NOT_SUPPORTED);
}

int CDBMaintenanceInterface::RestoreGenerateRestoreRecs(const wchar_t*, void*, int, CQueryResultQueue*) {
    return Report("CDBMaintenanceInterface::RestoreGenerateRestoreRecs", CDBS_NOT_SUPPORTED);
}

// ---- catalogued discs, image types ----

int CDBMaintenanceInterface::ConvertNorrith(const wchar_t* discName, const wchar_t* volume,
                                            const std::map<std::wstring, int64_t>* folderMap,
                                            const wchar_t* catalogPath, CDBConverterIDs* ids,
                                            CQueryResultQueue* queue) {
    const char* label = "CDBMaintenanceInterface::ConvertNorrith";
    if (!discName || !*discName || !volume || !catalogPath || !*catalogPath) {
        PostFinal(queue, CDBS_INVALID_ARGUMENT);
        return Report(label, CDBS_INVALID_ARGUMENT);
    }
    if (int r = ifops::RequireExclusive(GetCore()); r != CDBS_SUCCESS) return Report(label, r);
    // Catalogued discs come from the oldest format: its converter does them.
    CDBConverterFactory factory = FactoryFor(1);
    CDBConvertRequest request;
    request.Kind = 1;
    request.SourcePath = catalogPath;
    request.IDs = ids;
    request.Queue = queue;
    // Stands in when the caller passes no maps, so the converter gets a valid pointer. It is
    // declared before the converter and so outlives it.
    CDBConverterIDs own;
    std::unique_ptr<CDBConverter> converter =
        factory ? factory(GetCore(), win::WideToUtf8(request.SourcePath), request, ids ? ids : &own) : nullptr;
    const int result = converter ? converter->ConvertNorrith(discName, volume, folderMap) : kNoConverter;
    // Posts only when there is no converter; one that exists has the queue through the request.
    // Unlike ConvertDatabase, the caller's maps are used even with a queue and are not emptied
    // after a failure.
    if (!converter) PostFinal(queue, result);
    converter.reset();
    if (result == CDBS_SUCCESS) ifops::Tables(GetCore())->NotifyChange(0xFF, 1);
    return Report(label, result);
}

int CDBMaintenanceInterface::SetImageTypeMap(const std::map<std::wstring, int32_t>* map) {
    // Has to be called before ImportCatalog or ImportCatalogFromConnection, which both clear the
    // map when they end. Without an asset interface the call does nothing and still reports
    // success.
    if (CDBAssetInterface* assets = GetCore() ? GetCore()->GetAssetInterface() : nullptr) assets->SetImageTypeMap(map);
    return Report("CDBMaintenanceInterface::SetImageTypeMap", CDBS_SUCCESS);
}
