// The service for work on the catalog as a whole: optimisation runs, the schema upgrade,
// the conversion frame of older catalogs, orphan checks, the removal of folder contents,
// folder roots made from paths and the backup units.
//
// Converters live in a higher library: it registers a factory per catalog kind at
// start-up; a kind without one answers 1019.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Catalog/records/DBStatus.h"
#include "Win/WinTypes.h"

class CQueryResultQueue;
class CDBConverterIDs;
class CDBIDVector;
class CDBFolderRootList;
class CDBOrphanAssetCheckRecMap;
class CDBBackupAssetRec;
class CBackupInfo;
class CBackupAsset;

// One conversion of an older catalog, as the request layer hands it over.
struct CDBConvertRequest {
    int Kind = 0;  // 1 to 12
    std::wstring SourcePath;
    std::wstring SecondPath;  // kind 2 only
    int Option = 0;
    CDBConverterIDs* IDs = nullptr;  // used when no queue is given
    CQueryResultQueue* Queue = nullptr;
    int CheckOff = 0;  // skip the disc-catalog check
};

// An export of the catalog: kind 0 an XML catalog file (flags 1 categories, 2 keywords,
// 4 assets), kind 1 a catalog copy in a folder; the scope and ids choose the assets (none:
// all, for the copy).
struct CDBExportRequest {
    int Kind = 0;
    int Scope = 0;
    int Flags = 0;
    std::wstring Path;
    std::vector<int64_t> AssetIDs;
    std::wstring MyDocuments, Desktop;
    CQueryResultQueue* Queue = nullptr;
};

// An import: kind 0 an XML catalog file, kind 1 the catalog in a folder (merged).
struct CDBImportRequest {
    int Kind = 0;
    std::wstring Path;
    int OptionA = 0, OptionB = 0;
    std::wstring MyDocuments, Desktop;
    std::map<std::wstring, int64_t>* RootMap = nullptr;  // database root path -> root id
    CQueryResultQueue* Queue = nullptr;
};

// What a registered converter does for the maintenance interface.
class CDBConverter {
public:
    virtual ~CDBConverter() = default;
    // Converts the source catalog into the connection's catalog; posts its own progress.
    virtual int Convert() = 0;
    // The folder roots the source catalog stores.
    virtual int GetFolderRoots(CDBFolderRootList* out) = 0;
    // Converts one catalogued disc of the source catalog (kind 1 converters only).
    virtual int ConvertNorrith(const std::wstring& /*discName*/, const std::wstring& /*volume*/,
                               const std::map<std::wstring, int64_t>* /*folderMap*/) {
        return CDBS_NOT_SUPPORTED;
    }
};

// Builds the converter of one kind over the core, the source in the narrow code page,
// the request and the id maps to work with.
using CDBConverterFactory = std::function<std::unique_ptr<CDBConverter>(
    CDBConnectionCore* core, const std::string& sourcePath, const CDBConvertRequest& request, CDBConverterIDs* ids)>;

class CDBMaintenanceInterface : public CDBInterfaceBase {
public:
    using CDBInterfaceBase::CDBInterfaceBase;

    // Optimisation flags.
    enum : int { kReindex = 0x01, kPack = 0x02, kCompress = 0x04 };
    // Backup flags (CBackupInfo::Value1).
    enum : int {
        kBackupNoThumbnailBytes = 0x01,  // thumbnail files left out of the catalog copy's byte total
        kBackupThumbnailTables = 0x02,
        kBackupDiscThumbnails = 0x04,  // only the thumbnails of catalogued-disc assets
        kBackupCatalogOnly = 0x08,
        kBackupArchives = 0x10,
        kBackupMedia = 0x20,
        kBackupImages = 0x40,
        kBackupLocalRoots = 0x80,
        kBackupLocalAndRemoteRoots = 0x100,
        kBackupOneFolder = 0x200,  // the folder in CBackupInfo::RootFolder
        kBackupToDiscs = 0x400,    // written by the recorder rather than into a folder
    };

    // Registers (or, with an empty factory, removes) the converter of a kind.
    static void RegisterConverterFactory(int kind, CDBConverterFactory factory);

    // 0x02 packs every table, then 0x04 compresses the memos (0x04 needs 0x02: 1030);
    // 0x01 alone rebuilds the indexes. Exclusive mode only (1033).
    int OptimizeDB(int flags, CQueryResultQueue* queue);
    // Deletes the full-text words no asset uses.
    int OptimizeWordTable(CQueryResultQueue* queue);
    // Rewrites the version file of a 1.7.0 or older catalog; upgrade mode only (1034),
    // newer versions 1023.
    int UpgradeDatabase();
    int ConvertDatabase(const CDBConvertRequest& request);
    // One catalogued disc of an older catalog, through the kind 1 converter (1019 without
    // one); the disc name, volume text and catalog path are needed (1030), exclusive mode too.
    int ConvertNorrith(const wchar_t* discName, const wchar_t* volume, const std::map<std::wstring, int64_t>* folderMap,
                       const wchar_t* catalogPath, CDBConverterIDs* ids, CQueryResultQueue* queue);
    // Hands the map to the asset interface; always 1013.
    int SetImageTypeMap(const std::map<std::wstring, int32_t>* map);
    int GetConvertLocalFolderRootList(int kind, const wchar_t* sourcePath, CDBFolderRootList* out);

    // Exclusive mode only (1033); the final result is posted.
    int ExportCatalog(const CDBExportRequest& request);
    // Not on a read-only connection (1060). On success every view is told (0xFF).
    int ImportCatalog(const CDBImportRequest& request);
    // Merges another open connection's catalog; the final result posted is the real one.
    int ImportCatalogFromConnection(CDBConnectionCore* source, int option, std::map<std::wstring, int64_t>* rootMap,
                                    CQueryResultQueue* queue);
    // Merges the catalog of a disc (disc catalogs accepted); no disc path: 1030.
    int ImportCatalogFromCD(const wchar_t* sourcePath, const wchar_t* discPath, int option, CQueryResultQueue* queue);
    // The local roots an import would bring: of an XML catalog (kind 0) or a catalog folder (1).
    int GetImportLocalFolderRootList(int kind, const wchar_t* sourcePath, CDBFolderRootList* out);

    // The check records of every asset below the roots; with a queue handed over in
    // batches of 50 (code 0), the last with 513.
    int GetOrphanAssetCheckRecMap(const int64_t* rootIds, int rootCount, CDBOrphanAssetCheckRecMap* out,
                                  CQueryResultQueue* queue);
    // Deletes the assets, and the sub-folder entries with the folder trees they stand for.
    int RemoveOrphans(const int64_t* folderEntryIds, int folderEntryCount, const int64_t* assetIds, int assetCount);
    // Deletes the assets (not the sub-folder entries) of the folder trees the entries stand for.
    int RemoveFolderContents(const int64_t* folderEntryIds, int count);
    // The root of the volume that holds the path ("\\server\..." names a network root).
    int AddFolderRoot(const wchar_t* path, int64_t* newRootId);
    // Moves the catalog folder of the old path to the new path; 1013 when the old path
    // is not catalogued.
    int RebindSpecialFolder(const wchar_t* newPath, const wchar_t* oldPath);
    int ResetRipInfo(int* count);

    // The temporary list of the assets of the backup being made.
    int BackupInit();
    int BackupUninit();
    int BackupAddAssetBackupRecs(const CDBBackupAssetRec* records, int count);
    // Backup units: one per backup run, in sets under a backup root.
    int GetBackupList(std::vector<CBackupInfo>* out);
    // Joins the set of `baseUnitId` (> 0; 1017 when it is gone), else starts a new set.
    int AddBackupUnit(int64_t baseUnitId, CBackupInfo* info);
    int RemoveBackupUnit(int64_t unitId);
    int AddBackupAssetInfo(int64_t unitId, const std::vector<CBackupAsset>& assets);
    int AddBackupSpanDiscID(int64_t unitId, int64_t spanId);
    // The backup a unit info describes (CBackupInfo: Value1 the flags above, kept by the unit;
    // RootFolder, the set's folder, the folder to back up unless 0x80 or 0x100; Reserved the
    // catalog folder found for it): the live assets in
    // scope of the selected asset types. With `since` (an incremental unit) only the assets
    // modified after it or not held by the set yet; the held ones no longer in scope go to
    // `removed`.
    int GetBackupAssetIDs(CBackupInfo* info, const FILETIME& since, CDBIDVector* toBackUp, CDBIDVector* removed);
    // The files of a unit (1017 when it is gone; catalog only: 1047): each asset's full path,
    // then the removed assets with empty paths.
    int GetBackupAssets(int64_t unitId, std::vector<CBackupAsset>* out);
    // Bytes of the catalog files, of the thumbnail files the backup takes, and of the assets,
    // and the number of assets. No catalog files: 1019 (the wizard shows the text).
    int GetBackupSize(CBackupInfo* info, double* catalogBytes, double* thumbnailBytes, double* assetBytes,
                      int* assetCount);
    // The files to restore from the units, each with the path it goes back to on the volumes
    // mounted now (empty when its volume is not mounted; id 0 when the asset is gone).
    int GetRestoreAssets(const CDBIDVector* unitIds, std::vector<CBackupAsset>* out);
    // The catalog copy of a backup, with the assets of the BackupAsset list renumbered (mode
    // bit 0x01 needed; the list open, 1046, and not empty, 1047); the joins and categories of
    // the category root are left out. The final result is posted.
    int BackupCatalog(const wchar_t* target, int mode, int64_t categoryRootId, CQueryResultQueue* queue);
    // The catalog files of a unit's backup into the target (exclusive mode, 1033, nothing
    // posted; 1047 for a missing unit or nothing to copy); the thumbnail tables with the
    // unit's flag 0x02, or only the catalogued-disc thumbnails with 0x04. Written whole or
    // not at all; the final result is posted.
    int BackupCatalog(int64_t unitId, const wchar_t* target, int skipThumbnails, CQueryResultQueue* queue);
    // Not provided by the catalog: 1042, nothing posted.
    int GetLastFullBackupInfo(CBackupInfo* info, int value);
    int GetLastIncrementalBackupInfo(CBackupInfo* info, int value);
    int BackupGenerateBackupRecs(const wchar_t* folder, int64_t value1, int32_t value2, int32_t value3,
                                 std::vector<CDBBackupAssetRec>* out, CQueryResultQueue* queue);
    int RestoreGenerateRestoreRecs(const wchar_t* backupPath, void* result, int value, CQueryResultQueue* queue);
    // The live assets (sub-folder entries among them) below every catalogued disc root.
    int GetNorrithAssetIDs(std::set<int64_t>* out);
    // Puts the restored catalog folder in place of the catalog (exclusive mode, 1033). The
    // two folders are exchanged in one step, so that the catalog path always holds a whole
    // catalog; a folder on another file system is first copied beside the catalog. The old
    // catalog is deleted only once the restored one opened; any failure puts it back.
    int RestoreCatalog(const wchar_t* restoredFolder);

private:
    // The folder catalogued for a path; 0 when there is none.
    int FindCatalogFolder(const wchar_t* path, int64_t* folderId);
    // The root (found or added) and the path below it of a path.
    int RootOfPath(const wchar_t* path, int create, int64_t* rootId, std::wstring* rest);
    // The folder a sub-folder entry stands for; 0 when the entry or the folder is gone.
    int FolderOfEntry(int64_t entryId, int64_t* folderId);
    // The folders a backup covers (see GetBackupAssetIDs).
    int BackupScope(CBackupInfo* info, std::set<int64_t>* folders);
    // The file types of the asset types the backup flags select; 1047 for none.
    int BackupFileTypes(int flags, std::set<int64_t>* fileTypes);
    // The catalogued-disc share of the thumbnail bytes; `bytes` unchanged when unknown.
    int DiscThumbnailShare(double* bytes, std::set<int64_t>* discAssets);
};
