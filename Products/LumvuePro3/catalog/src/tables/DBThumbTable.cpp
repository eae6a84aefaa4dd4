/*
 * Stores thumbnails by asset, with the picture bytes in a memo field; the definition they belong
 * to is remembered by the object, not by the rows. Lookups by asset use a tag that leaves out
 * deleted rows, and the reads that follow rely on the row the seek left current. Rewriting a row
 * means locking it, filling its fields, writing and unlocking. Rows can also be copied out, merged
 * in from another table, or rewritten in asset order through temporary files that replace the live
 * ones.
 */
#include "Catalog/tables/DBThumbTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>
#include <memory>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "RecordOps.h"
#include "Win/AtomicFile.h"
#include "XBase/XBase.h"

// A table opened by bare name has no known definition, so its records carry a ThumbDefnID of 0.
// OpenForDefinition calls the base method directly and sets the id itself.
int CDBThumbTable::OpenByName(const char* name, int flag) {
    int result = CDBTableBase::OpenByName(name, flag);
    m_definitionId = 0;
    return result;
}

int CDBThumbTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    if (tags) {
        tag4infoAdd(tags, "ASS_ID_TAG", "ASSET_ID", nullptr, 0, 0);
        // Rows marked deleted drop out of this tag but stay in the one above, so SeekAsset uses
        // this one to avoid landing on a deleted thumbnail.
        tag4infoAdd(tags, "AID_ND_TAG", "ASSET_ID", ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "THUMB_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBThumbTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"ASSET_ID", 'B', 8},
                                    {"THUMBNAIL", 'X', 0},
                                    {"CRC", 'I', 10},
                                    {"SIZE", 'I', 10},
                                    {"WIDTH", 'I', 10},
                                    {"HEIGHT", 'I', 10},
                                    {"QUALITY", 'I', 10},
                                    {"CLR_TRFM", 'I', 10},
                                    {"IS_EMBED", 'I', 4}});
}

int CDBThumbTable::CreateForDefinition(int64_t definitionId) {
    m_definitionId = definitionId;
    return CreateTable(TableName(definitionId).c_str(), 0);
}

int CDBThumbTable::OpenForDefinition(int64_t definitionId, int flag) {
    // A rewrite that a crash interrupted is finished or undone first.
    const std::string name = TableName(definitionId);
    // The Temp prefix has to be the one RebuildInAssetOrder uses, or its leftovers would not be
    // recognised. This runs before the open because it may rename the files about to be opened.
    if (int error = SettleRebuild(FileBase(name), FileBase("Temp" + name)); error != 0)
        return GetCore()->RecordSystemError(error);
    int result = CDBTableBase::OpenByName(TableName(definitionId).c_str(), flag);
    m_definitionId = definitionId;
    return result;
}

// Answers through the status code: CDBS_IN_USE when there is a row, CDBS_SUCCESS when there is
// none. The tag has no filter, so a row that is only marked deleted counts as well.
int CDBThumbTable::HasRecords() {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("ASS_ID_TAG"));
    int r = d4top(data);
    if (r < 0) return MapCodeBaseResult(r);
    return r == 0 ? int(CDBS_IN_USE) : int(CDBS_SUCCESS);
}

int CDBThumbTable::SeekAsset(int64_t assetId, bool* found) {
    *found = false;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("AID_ND_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(assetId);
    // Only negative results are errors. A positive one means the seek missed and the table may
    // stand on another row, so callers must test found before reading fields.
    if (r < 0) return MapCodeBaseResult(r);
    *found = r == 0;
    return CDBS_SUCCESS;
}

int CDBThumbTable::ExistsForAsset(int64_t assetId, int* found) {
    *found = 0;
    bool hit = false;
    int result = SeekAsset(assetId, &hit);
    *found = hit ? 1 : 0;
    return result;
}

int CDBThumbTable::WriteFields(const CDBThumbnailRec& rec) {
    int result = CDBS_SUCCESS;
    // SIZE is taken from the same record as the bytes because ReadCurrentRecord compares it with
    // the memo length and reports damage when they differ. The first failure stops the later
    // writes, which can leave the row buffer half filled for the caller to deal with.
    for (auto [name, value] : {std::pair{"CRC", rec.CRC}, {"SIZE", int32_t(rec.GetDataSize())}, {"WIDTH", rec.Width},
                               {"HEIGHT", rec.Height}, {"QUALITY", rec.Quality}, {"CLR_TRFM", rec.ColorTransform}})
        if (result == CDBS_SUCCESS) result = recordops::SetInt32(*this, name, value);
    if (result == CDBS_SUCCESS) result = SetIntField("IS_EMBED", rec.IsEmbedded);
    FIELD4* memo = GetMemoField("THUMBNAIL");
    if (result == CDBS_SUCCESS && !memo) result = MissingField("THUMBNAIL", true);
    if (result == CDBS_SUCCESS)
        result = MapCodeBaseResult(
            f4memoAssignN(memo, reinterpret_cast<const char*>(rec.GetData()), rec.GetDataSize()));
    return result;
}

int CDBThumbTable::AppendRecord(const CDBThumbnailRec& rec) {
    return recordops::Append(*this, [&] {
        int r = SetInt64Field("ASSET_ID", rec.AssetID);
        return r == CDBS_SUCCESS ? WriteFields(rec) : r;
    });
}

int CDBThumbTable::AddRecord(CDBThumbnailRec& rec) {
    // The append lock makes the test and the append one step for every thread and program.
    int result = recordops::AppendUnique(
        *this,
        [&] {
            int found = 0;
            int r = ExistsForAsset(rec.AssetID, &found);
            return r == CDBS_SUCCESS && found ? int(CDBS_ALREADY_EXISTS) : r;
        },
        [&] {
            int r = SetInt64Field("ASSET_ID", rec.AssetID);
            return r == CDBS_SUCCESS ? WriteFields(rec) : r;
        });
    if (result != CDBS_SUCCESS) return result;
    // The appended row is still current, so its key and stamp are read back; a later EditRecord
    // needs both.
    rec.ID = GetInt64Field("THUMB_ID");
    rec.ThumbDefnID = m_definitionId;
    rec.Timestamp = recordops::ReadStamp(*this);
    return CDBS_SUCCESS;
}

int CDBThumbTable::Rewrite(CDBThumbnailRec& rec, bool checkStamp) {
    int result;
    // EditRecord always goes by ID, even when that is 0; UpdateRecord falls back to the asset when
    // it has no ID.
    if (rec.ID != 0 || checkStamp) {
        result = recordops::GoToID(*this, rec.ID);
    } else {
        bool found = false;
        result = SeekAsset(rec.AssetID, &found);
        if (result == CDBS_SUCCESS && !found) result = CDBS_NOT_FOUND;
    }
    if (result != CDBS_SUCCESS) return result;
    // The stored asset wins over rec.AssetID, which is overwritten on success, so a rewrite can't
    // move a thumbnail to another asset.
    const int64_t assetId = GetInt64Field("ASSET_ID");
    const long recordNumber = d4recNo(GetData());
    if (m_assets)
        if ((result = m_assets->CheckIDExists(assetId)) != CDBS_SUCCESS) return result;
    // The asset check moved the other table only.
    if ((result = LockRecord(recordNumber)) != CDBS_SUCCESS) return result;
    // The stamp is compared only once the row is locked, so that no other writer can change the
    // row between the test and the write.
    if (checkStamp && recordops::ReadStamp(*this) != rec.Timestamp) return UnlockTable(CDBS_RECORD_CHANGED);
    result = WriteFields(rec);
    // On failure the changed flag is cleared, so that a half-filled buffer is not written out when
    // the table moves to another row.
    if (result == CDBS_SUCCESS) result = WriteRecord();
    else d4changed(GetData(), 0);
    if (result == CDBS_SUCCESS) {
        rec.ID = GetInt64Field("THUMB_ID");
        rec.AssetID = assetId;
        rec.Timestamp = recordops::ReadStamp(*this);
    }
    return UnlockTable(result);
}

int CDBThumbTable::EditRecord(CDBThumbnailRec& rec) { return Rewrite(rec, true); }
int CDBThumbTable::UpdateRecord(CDBThumbnailRec& rec) { return Rewrite(rec, false); }

int CDBThumbTable::ReadCurrentRecord(CDBThumbnailRec& rec) {
    rec.ID = GetInt64Field("THUMB_ID");
    rec.ThumbDefnID = m_definitionId;
    rec.AssetID = GetInt64Field("ASSET_ID");
    rec.Width = GetIntField("WIDTH");
    rec.Height = GetIntField("HEIGHT");
    rec.CRC = GetIntField("CRC");
    rec.Quality = GetIntField("QUALITY");
    rec.ColorTransform = GetIntField("CLR_TRFM");
    rec.IsEmbedded = DBTriState(GetIntField("IS_EMBED") & 0xff);
    rec.Timestamp = recordops::ReadStamp(*this);
    FIELD4* memo = GetMemoField("THUMBNAIL");
    if (!memo) return MissingField("THUMBNAIL", false);
    const char* bytes = f4memoPtr(memo);
    // With SIZE 5000 and 4096 stored bytes, 4096 are copied; with SIZE 3000, 3000 are; a negative
    // SIZE copies none. Each of these cases returns CDBS_TABLE_DAMAGED although the other fields
    // of rec are already filled.
    const uint32_t stored = bytes ? f4memoLen(memo) : 0;
    const int64_t size = GetIntField("SIZE");
    // SIZE comes from the file: never copy past the stored bytes.
    rec.SetData(bytes, std::min<uint32_t>(stored, size < 0 ? 0 : uint32_t(size)));
    return size == int64_t(stored) ? int(CDBS_SUCCESS) : int(CDBS_TABLE_DAMAGED);
}

int CDBThumbTable::GetRecordByAsset(int64_t assetId, CDBThumbnailRec& rec) {
    bool found = false;
    int result = SeekAsset(assetId, &found);
    if (result == CDBS_SUCCESS && !found) result = CDBS_NOT_FOUND;
    return result == CDBS_SUCCESS ? ReadCurrentRecord(rec) : result;
}

// The caller sets AssetID in every element beforehand. A missing thumbnail only frees the data of
// its element, while any other failure, a damaged row included, ends the batch with the later
// elements unread.
int CDBThumbTable::GetRecordBatch(CDBThumbnailRec* records, uint16_t count) {
    if (!records && count) return CDBS_INVALID_ARGUMENT;
    for (uint16_t i = 0; i < count; ++i) {
        int result = GetRecordByAsset(records[i].AssetID, records[i]);
        if (result == CDBS_NOT_FOUND) records[i].FreeData();
        else if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// Reads the row that ExistsForAsset left current. Without a thumbnail the size and transform
// outputs are not written, so callers must look at exists first. Only the value 1 of IS_EMBED
// counts as embedded.
int CDBThumbTable::StoredThumbnail(int64_t assetId, int* exists, uint32_t* width, uint32_t* height,
                                   int32_t* transform, int* embedded) {
    *exists = 0;
    int result = ExistsForAsset(assetId, exists);
    if (result != CDBS_SUCCESS || !*exists) return result;
    *width = uint32_t(GetIntField("WIDTH"));
    *height = uint32_t(GetIntField("HEIGHT"));
    *transform = GetIntField("CLR_TRFM");
    *embedded = (GetIntField("IS_EMBED") & 0xff) == 1 ? 1 : 0;
    return CDBS_SUCCESS;
}

// For a 256 by 256 box and a 4000 by 3000 image, a 160 by 120 thumbnail is too small, but 256 by
// 192 will do since its width fills the box. If the image is only 200 by 150, a thumbnail of any
// size passes, because the box is not smaller than the image.
int CDBThumbTable::IsThumbnailUsable(int64_t assetId, uint32_t boxWidth, uint32_t boxHeight, uint32_t imageWidth,
                                     uint32_t imageHeight, int* exists, int* usable, int* embedded) {
    *usable = 0;
    *embedded = 0;
    uint32_t w = 0, h = 0;
    int32_t transform = 0;
    int result = StoredThumbnail(assetId, exists, &w, &h, &transform, embedded);
    if (result != CDBS_SUCCESS || !*exists) return result;
    // Too small only when it is smaller than the box both ways while the image is larger.
    const bool tooSmall = w < boxWidth && boxWidth < imageWidth && h < boxHeight && boxHeight < imageHeight;
    *usable = tooSmall ? 0 : 1;
    return CDBS_SUCCESS;
}

int CDBThumbTable::IsThumbnailUsableForTransform(int64_t assetId, uint32_t boxWidth, uint32_t boxHeight,
                                                 uint32_t imageWidth, uint32_t imageHeight, int32_t transform,
                                                 int* exists, int* usable, int* embedded) {
    *usable = 0;
    *embedded = 0;
    uint32_t w = 0, h = 0;
    int32_t stored = 0;
    int result = StoredThumbnail(assetId, exists, &w, &h, &stored, embedded);
    if (result != CDBS_SUCCESS || !*exists) return result;
    // One side must equal the box exactly, unless the box has a zero side or the thumbnail is the
    // whole image and fits inside. For a 256 by 256 box and a 4000 by 3000 image, 256 by 192 fits
    // and 300 by 225 does not; a 100 by 80 image fits as 100 by 80.
    bool fits = boxWidth == 0 || boxHeight == 0 ||
                (w == imageWidth && h == imageHeight && w <= boxWidth && h <= boxHeight) || w == boxWidth ||
                h == boxHeight;
    *usable = fits && stored == transform ? 1 : 0;
    return CDBS_SUCCESS;
}

int CDBThumbTable::DeleteByAsset(int64_t assetId) {
    std::vector<int64_t> ids;
    // The ids are gathered first because each deletion takes a row out of the very tag that lists
    // them. If one deletion fails, the earlier ones stand.
    int result = recordops::ChildIDs(*this, "AID_ND_TAG", "THUMB_ID", assetId, ids);
    if (result == CDBS_SUCCESS && ids.empty()) return CDBS_NOT_FOUND;
    for (size_t i = 0; result == CDBS_SUCCESS && i < ids.size(); ++i) result = recordops::DeleteRecordByID(*this, ids[i]);
    return result;
}

// ---- copies and imports ----

int CDBThumbTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "THUMB_ID", newId);
}

int CDBThumbTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("THUMB_ID");
    const int64_t asset = recordops::MappedID(m_assets, source->GetInt64Field("ASSET_ID"));
    // A thumbnail of no asset here would be an orphan.
    if (asset <= 0) return CDBS_NO_COUNTERPART;
    bool hit = false;
    int result = SeekAsset(asset, &hit);
    if (result == CDBS_SUCCESS && hit) {
        *found = 1;
        *existingId = GetInt64Field("THUMB_ID");
    }
    return result;
}

int CDBThumbTable::MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags) {
    // Bit 0 of flags leaves the existing thumbnail as it is and still reports success.
    if (flags & 1) return CDBS_SUCCESS;
    int result = recordops::GoToID(*this, existingId);
    if (result == CDBS_SUCCESS) result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    for (const char* name : {"CRC", "SIZE", "WIDTH", "HEIGHT"})
        if (result == CDBS_SUCCESS) result = recordops::SetInt32(*this, name, source->GetIntField(name));
    FIELD4* from = source->GetMemoField("THUMBNAIL");
    FIELD4* to = GetMemoField("THUMBNAIL");
    if (result == CDBS_SUCCESS && (!from || !to)) result = MissingField("THUMBNAIL", true);
    if (result == CDBS_SUCCESS) result = MapCodeBaseResult(f4memoAssignN(to, f4memoPtr(from), f4memoLen(from)));
    if (result == CDBS_SUCCESS) result = WriteRecord();
    else d4changed(GetData(), 0);
    return UnlockTable(result);
}

int CDBThumbTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    const int64_t asset = recordops::MappedID(m_assets, source->GetInt64Field("ASSET_ID"));
    if (asset <= 0) return CDBS_NO_COUNTERPART;
    int result = AppendRecordCopy(source, newId);
    // The copied row still carries the asset id of the source, so it is locked and given the id of
    // the matching asset here.
    if (result == CDBS_SUCCESS) result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    result = SetInt64Field("ASSET_ID", asset);
    if (result == CDBS_SUCCESS) result = WriteRecord();
    return UnlockTable(result);
}

int CDBThumbTable::CopyToForAssets(const char* folder, const CDBIDVector& assetIds, CDBProgress* progress) {
    CDBThumbTable copy(GetCore(), nullptr);
    return recordops::CopyForAssets(*this, copy, folder, assetIds, progress);
}

int CDBThumbTable::CopyToForBackup(const char* folder, int, const char* name, CDBProgress* progress) {
    CDBTableManager* manager = GetCore() ? GetCore()->GetTableManager() : nullptr;
    CDBBackupAssetTable* backupAssets = manager ? manager->GetBackupAssetTable() : nullptr;
    if (!backupAssets || !backupAssets->GetData()) return CDBS_TABLE_NOT_OPEN;
    if (!GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    CDBThumbTable copy(GetCore(), nullptr);
    int result = copy.CreateTable(nullptr, kKeyNotAutoIncrement);
    if (result != CDBS_SUCCESS) return result;
    // Runs on the row just copied and relies on CopyRelated leaving backupAssets on the asset that
    // row belongs to. Without it the copy would keep the present asset ids instead of those in
    // NWASSET_ID.
    auto renumber = [&] {
        int r = copy.LockRecord(d4recNo(copy.GetData()));
        if (r == CDBS_SUCCESS) r = copy.SetInt64Field("ASSET_ID", backupAssets->GetInt64Field("NWASSET_ID"));
        if (r == CDBS_SUCCESS) r = copy.WriteRecord();
        return copy.UnlockTable(r);
    };
    result = recordops::CopyRelated(*this, copy, {{backupAssets, "ASSET_ID", "ASS_ID_TAG"}}, [] { return true; },
                                    renumber);
    if (result == CDBS_SUCCESS) result = copy.CopyTo(folder, name && *name ? name : GetAlias(), progress, 0);
    copy.Close();
    return result;
}

// ---- the rewrite in asset order ----
//
// The new trio is built under "Temp<alias>" and made durable; then the live files become
// "<file>.bak", the new ones take the live names, and the ".bak" files go last. A crash
// leaves one of these states, which the next open (or rebuild) settles: with every new
// file still under its temporary name the swap had not begun and the ".bak" files go
// back; once one was renamed the swap is finished.

namespace {

constexpr const char* kTrio[] = {"dbf", "cdx", "fpt"};

bool SyncPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return synced;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

int CDBThumbTable::SettleRebuild(const std::string& liveBase, const std::string& tempBase) {
    // Both facts are gathered before anything is renamed, since the renames below would change the
    // answers. With all three backups present and only the temporary dbf gone, allTemp is false,
    // so the temporary cdx and fpt move into place and the backups are removed.
    bool anyBackup = false, allTemp = true;
    for (const char* ext : kTrio) {
        anyBackup |= Exists(liveBase + "." + ext + ".bak");
        allTemp &= Exists(tempBase + "." + ext);
    }
    const std::string folder = std::filesystem::path(liveBase).parent_path().string();
    for (const char* ext : kTrio) {
        const std::string live = liveBase + "." + ext, backup = live + ".bak", temp = tempBase + "." + ext;
        if (anyBackup && allTemp) {
            // The swap had not begun: the old files go back.
            if (Exists(backup) && ::rename(backup.c_str(), live.c_str()) != 0) return errno;
            ::unlink(temp.c_str());
        } else if (anyBackup) {
            // The swap had begun: it is finished.
            if (Exists(temp) && ::rename(temp.c_str(), live.c_str()) != 0) return errno;
            ::unlink(backup.c_str());
        } else {
            ::unlink(temp.c_str());  // an unfinished build
        }
    }
    SyncFolder(folder);
    return 0;
}

// The path ends in .dbf, so dropping four characters turns folder/Name.dbf into folder/Name, to
// which each extension of the trio is added.
std::string CDBThumbTable::FileBase(const std::string& name) const {
    const std::string path = BuildTablePath(name.c_str(), "dbf");
    return path.substr(0, path.size() - 4);
}

// Copies the thumbnails into a new table in the order their assets have in F_ID_TAG, then swaps
// its files with the live ones. Thumbnails whose asset is not listed are left out. The old
// THUMB_ID is not passed on, as AddRecord writes only the asset and the thumbnail fields.
int CDBThumbTable::RebuildInAssetOrder(CDBProgress* progress) {
    DATA4* data = GetData();
    if (!data || !m_assets || !m_assets->GetData()) return CDBS_TABLE_NOT_OPEN;
    if (int r = RefuseReadOnly(); r != CDBS_SUCCESS) return r;
    const std::string alias = GetAlias(), tempName = "Temp" + alias;
    const std::string base = FileBase(alias), tempBase = FileBase(tempName);
    if (int error = SettleRebuild(base, tempBase); error != 0) return GetCore()->RecordSystemError(error);

    // The assets in folder order, read before this table moves.
    std::vector<int64_t> assets;
    DATA4* assetData = m_assets->GetData();
    d4tagSelect(assetData, m_assets->GetTag("F_ID_TAG"));
    for (int r = d4top(assetData); r == 0; r = d4skip(assetData, 1))
        if (!d4deleted(assetData)) assets.push_back(m_assets->GetInt64Field("ASSET_ID"));

    CDBThumbTable temp(GetCore(), nullptr);
    int result = temp.CreateTable(tempName.c_str(), 0);
    if (result == CDBS_SUCCESS) result = temp.Close();
    if (result == CDBS_SUCCESS) result = temp.OpenByName(tempName.c_str(), 0);
    for (size_t i = 0; result == CDBS_SUCCESS && i < assets.size(); ++i) {
        CDBThumbnailRec rec;
        // A damaged thumbnail ends the rewrite with the live files untouched; only an asset
        // without a thumbnail is passed over.
        int found = GetRecordByAsset(assets[i], rec);
        if (found == CDBS_NOT_FOUND) continue;
        // Every add is checked: a full disc must not drop thumbnails without a word.
        result = found == CDBS_SUCCESS ? temp.AddRecord(rec) : found;
        if (progress && result == CDBS_SUCCESS && !progress->Step(1)) result = CDBS_CANCELLED;
    }
    auto step = [&] { return !progress || progress->Step(1); };
    if (result == CDBS_SUCCESS) result = step() ? temp.Reindex(0, nullptr) : int(CDBS_CANCELLED);
    if (result == CDBS_SUCCESS) result = temp.Flush();
    if (temp.IsOpen()) temp.Close();
    // The new files must be on disc before the live ones are touched, because the swap ends by
    // removing the old copies.
    for (const char* ext : kTrio)
        if (result == CDBS_SUCCESS && Exists(tempBase + "." + ext) && !SyncPath(tempBase + "." + ext))
            result = GetCore()->RecordSystemError(errno);
    if (result != CDBS_SUCCESS) {
        for (const char* ext : kTrio) ::unlink((tempBase + "." + ext).c_str());
        return result;
    }

    // From here on a request to cancel is ignored, as the swap has to run to its end.
    step();
    const int64_t definition = m_definitionId;
    if ((result = Close()) != CDBS_SUCCESS) {
        for (const char* ext : kTrio) ::unlink((tempBase + "." + ext).c_str());
        return result;
    }
    const std::string folder = std::filesystem::path(base).parent_path().string();
    int error = 0;
    for (const char* ext : kTrio) {
        const std::string live = base + "." + ext;
        if (!error && Exists(live) && ::rename(live.c_str(), (live + ".bak").c_str()) != 0) error = errno;
    }
    // The backup names must be durable before a new file takes a live name, so that a crash can't
    // keep the later rename and lose the earlier one.
    SyncFolder(folder);
    for (const char* ext : kTrio)
        if (!error && ::rename((tempBase + "." + ext).c_str(), (base + "." + ext).c_str()) != 0) error = errno;
    SyncFolder(folder);
    // Whatever happened, the files end in one whole state: the new trio, or the old one back.
    if (int settled = SettleRebuild(base, tempBase); !error) error = settled;
    // The table is opened again whichever trio won, and an earlier rename error still takes
    // precedence over the result of this open.
    result = OpenForDefinition(definition, 0);
    return error ? GetCore()->RecordSystemError(error) : result;
}
