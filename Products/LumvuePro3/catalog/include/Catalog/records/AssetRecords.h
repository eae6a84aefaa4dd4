// The in-memory form of one Asset row, with two masks per direction so that a producer
// can hand over a partly filled record: `PresentMask` says which members hold values,
// `ChangedMask` which ones must be written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Catalog/records/DBTime.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/RecordTypes.h"

// The bits of the two mask words, one per column.
namespace AssetMask1 {
inline constexpr uint32_t FileTypeID = 0x1, FolderID = 0x2, Name = 0x4, CRC = 0x8, SortOrder = 0x10,
                          IsReadOnly = 0x20, IsHidden = 0x40, HasAudio = 0x80, HasEmbeddedProfile = 0x100,
                          Attributes = 0x200, FileModified = 0x400, FileCreated = 0x800, FileAccessed = 0x1000,
                          CatalogDate = 0x2000, ExifDate = 0x4000, LastScanComplete = 0x8000, FileSize = 0x10000,
                          Width = 0x20000, Height = 0x40000, BitsPerPixel = 0x80000, PageCount = 0x100000,
                          ImageType = 0x200000, Caption = 0x400000, Author = 0x800000, Notes = 0x1000000,
                          Rating = 0x2000000, HasExifScan = 0x4000000, IsCategorised = 0x8000000,
                          HasMetadata = 0x10000000, FullPath = 0x40000000, RecordCreated = 0x80000000;
}
namespace AssetMask2 {
inline constexpr uint32_t Tagged = 0x1, RawDate = 0x2, DevelopSettings = 0x4, DevelopSettingsUsed = 0x8,
                          ThumbnailRotated = 0x10, DatabaseUpdateOff = 0x20, HasDatabaseScan = 0x40,
                          ImageEdited = 0x80, Developed = 0x100, Online = 0x200, ReservedBool1 = 0x2000000,
                          ReservedBool2 = 0x4000000, ReservedBool3 = 0x8000000, ReservedMemo = 0x10000000,
                          ReservedInt1 = 0x20000000, ReservedInt2 = 0x40000000, ReservedInt3 = 0x80000000;
}

// Update status bits set per record by the catalog's bulk update.
inline constexpr uint16_t kAssetUpdateMissing = 2;     // no such row, adding was not asked for
inline constexpr uint16_t kAssetUpdateNotAdded = 4;    // missing and lacks folder, file type or name
inline constexpr uint16_t kAssetUpdateAdded = 8;       // missing and added

// The keywords field: its client id and data type, by which each catalog finds its
// own field id (the display text differs with the language the catalog was made in).
inline constexpr int32_t kKeywordsFieldClientID = 22;
inline constexpr int32_t kKeywordsFieldDataType = kDBFieldMultiStringList;

class CDBAssetRec {
public:
    CDBAssetRec() = default;
    CDBAssetRec(const CDBAssetRec&) = delete;
    CDBAssetRec& operator=(const CDBAssetRec&) = delete;
    virtual ~CDBAssetRec() = default;

    // TAGGED as read from its column: 1 is tagged, every other value is "no".
    void SetTaggedFromColumn(int value) { Tagged = value == 1 ? kDBYes : kDBNo; }
    // After a read of the columns named by the two request words: marks them present,
    // except the full path, which is no column.
    void MarkRead(uint32_t word1, uint32_t word2) {
        PresentMask[0] |= word1 & ~AssetMask1::FullPath;
        PresentMask[1] |= word2;
    }
    // The metadata test of a read: a caption, author or notes text, or else a value in
    // the keywords field, whose id the reading catalog passes (0: it has none).
    int32_t ComputeHasMetadata(int64_t keywordsFieldID) const;

    int64_t AssetID = 0;
    int64_t FileTypeID = 0;
    int64_t FolderID = 0;
    int64_t FolderRootID = 0;  // from the asset's folder
    int64_t ImageType = 0;
    std::wstring Name;
    int32_t CRC = 0;
    int32_t SortOrder = -1;
    DBTriState IsReadOnly = kDBUnset;
    DBTriState IsHidden = kDBUnset;
    DBTriState HasAudio = kDBUnset;
    DBTriState HasEmbeddedProfile = kDBUnset;
    DBTriState HasExifScan = kDBUnset;
    DBTriState Tagged = kDBNo;
    DBTriState ImageEdited = kDBUnset;
    DBTriState Developed = kDBUnset;
    DBTriState DevelopSettingsUsed = kDBNo;
    DBTriState ThumbnailRotated = kDBNo;
    DBTriState ReservedBool1 = kDBUnset;
    DBTriState ReservedBool2 = kDBUnset;
    DBTriState ReservedBool3 = kDBUnset;
    std::wstring ReservedMemo;
    int32_t ReservedInt1 = 0;
    int32_t ReservedInt2 = 0;
    int32_t ReservedInt3 = 0;
    int32_t Attributes = 0;
    CDBTimestamp FileModified;
    CDBTimestamp FileCreated;
    CDBTimestamp FileAccessed;
    CDBTimestamp CatalogDate;
    CDBTimestamp ExifDate;
    CDBTimestamp LastScanComplete;
    CDBTimestamp RecordCreated;
    CDBTimestamp RawDate;
    double FileSize = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    int32_t PageCount = 0;
    std::wstring Caption;
    std::wstring Author;
    std::wstring Notes;
    std::wstring DevelopSettings;
    int32_t Rating = 0;
    std::unique_ptr<CDBFieldValueRecMap> FieldValues;
    CDBTimestamp Timestamp;
    int32_t IsCategorised = 0;
    int32_t HasMetadata = 0;
    std::wstring FullPath;
    int32_t Removable = 0;  // filled with the folder path: the asset's root is removable
    uint32_t PresentMask[2] = {0, 0};
    uint32_t ChangedMask[2] = {0, 0};
    uint16_t UpdateStatus = 0;
    DBTriState DatabaseUpdateOff = kDBUnset;
    DBTriState HasDatabaseScan = kDBUnset;
    DBTriState Online = kDBUnset;
};

// Whether one of the values counts as filled in (stops at the first that does).
bool HasFieldValueContent(const CDBFieldValueRecMap* values);

// The asset record with up to eleven further columns that the caller of the basic-info
// query names: position 1 a number, 2 and 3 date-times, 4 a text, 5 to 11 integers.
class CDBAssetBasicRec : public CDBAssetRec {
public:
    static constexpr int kExtraCount = 11;

    int64_t Extra1 = 0;
    CDBTimestamp Extra2;
    CDBTimestamp Extra3;
    int32_t Categorised = 0;
    int32_t HasFieldValues = 0;
    std::wstring Extra4;
    int32_t Extra5to11[7] = {};
};
