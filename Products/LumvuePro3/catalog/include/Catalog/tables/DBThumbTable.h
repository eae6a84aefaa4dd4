// The thumbnails of one thumbnail definition ("Thumb<definition id>"): one live record
// per asset with the image bytes, their size and the parameters they were made with.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/tables/DBTableBase.h"

class CDBThumbnailRec;
class CDBIDVector;
class CDBProgress;

class CDBThumbTable : public CDBTableBase {
public:
    // `assets` (may be null: not checked) is the table an edited thumbnail's asset must be in.
    CDBThumbTable(CDBConnectionCore* core, CDBTableBase* assets) : CDBTableBase(core), m_assets(assets) {}

    // A thumbnail table is made and opened only for its definition.
    int Create() override { return CDBS_NOT_SUPPORTED; }
    int Open(int) override { return CDBS_NOT_SUPPORTED; }
    int OpenByName(const char* name, int flag) override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    // Merging another catalog's thumbnails (after its assets): the match is the live
    // thumbnail of the mapped asset; a thumbnail of an asset without counterpart is left out.
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    // Takes CRC, SIZE, WIDTH, HEIGHT and the bytes (not with flags bit 0).
    int MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;

    static std::string TableName(int64_t definitionId) { return "Thumb" + std::to_string(definitionId); }
    int CreateForDefinition(int64_t definitionId);
    int OpenForDefinition(int64_t definitionId, int flag);
    int64_t GetDefinitionID() const { return m_definitionId; }

    // 1018 when the table holds a record (deleted ones included), 1013 when it holds none.
    int HasRecords();
    // 1016 when the asset has a thumbnail; the test and the append are one step for
    // every thread and program. The record receives its id and stamp.
    int AddRecord(CDBThumbnailRec& rec);
    // Appends without the test.
    int AppendRecord(const CDBThumbnailRec& rec);
    // Rewrites the thumbnail of rec's id, guarded by its stamp (1031); 1057 when the
    // asset is gone.
    int EditRecord(CDBThumbnailRec& rec);
    // As EditRecord without the stamp; found by asset when rec's id is 0.
    int UpdateRecord(CDBThumbnailRec& rec);
    int GetRecordByAsset(int64_t assetId, CDBThumbnailRec& rec);
    // Fills each record by its asset id; a record without a thumbnail is emptied.
    int GetRecordBatch(CDBThumbnailRec* records, uint16_t count);
    // 1054 when SIZE disagrees with the stored bytes (a damaged record): at most the
    // stored bytes are copied.
    int ReadCurrentRecord(CDBThumbnailRec& rec);
    int ExistsForAsset(int64_t assetId, int* found);
    int IsThumbnailUsable(int64_t assetId, uint32_t boxWidth, uint32_t boxHeight, uint32_t imageWidth,
                          uint32_t imageHeight, int* exists, int* usable, int* embedded);
    int IsThumbnailUsableForTransform(int64_t assetId, uint32_t boxWidth, uint32_t boxHeight, uint32_t imageWidth,
                                      uint32_t imageHeight, int32_t transform, int* exists, int* usable,
                                      int* embedded);
    // Deletes the asset's thumbnails; 1017 when it has none.
    int DeleteByAsset(int64_t assetId);

    // A table of this name in `folder` holding the thumbnails of the listed assets (all
    // for an empty list).
    int CopyToForAssets(const char* folder, const CDBIDVector& assetIds, CDBProgress* progress);
    // The thumbnails of the assets in the backup-asset table, each under the asset's new
    // id, as `name` (the alias when empty) in `folder`; 1046 without that table.
    int CopyToForBackup(const char* folder, int ignored, const char* name, CDBProgress* progress);

    // Rewrites the table with the live thumbnails in the Asset table's folder order, so
    // that one folder's thumbnails lie together; every add is checked, and the new files
    // replace the old ones so that a crash at any point leaves one whole table (the next
    // open settles a rewrite that was cut short).
    int RebuildInAssetOrder(CDBProgress* progress);
    // Finishes or undoes an interrupted rewrite of the trio at `liveBase` (path without
    // extension) from the one at `tempBase`; 0 or the errno.
    static int SettleRebuild(const std::string& liveBase, const std::string& tempBase);

private:
    std::string FileBase(const std::string& name) const;
    int SeekAsset(int64_t assetId, bool* found);
    int WriteFields(const CDBThumbnailRec& rec);
    // Stands on the asset's live thumbnail (through the tag's own seek); the stored
    // width, height, transform and embedded flag.
    int StoredThumbnail(int64_t assetId, int* exists, uint32_t* width, uint32_t* height, int32_t* transform,
                        int* embedded);
    int Rewrite(CDBThumbnailRec& rec, bool checkStamp);

    CDBTableBase* m_assets;
    int64_t m_definitionId = 0;
};
