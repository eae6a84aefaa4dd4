// Thumbnail sizes, stored thumbnails, file types and asset types.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/records/DBTime.h"
#include "Catalog/records/RecordTypes.h"

class CDBThumbDefnRec {
public:
    virtual ~CDBThumbDefnRec() = default;

    int64_t ID = 0;  // THM_DEF_ID
    CDBTimestamp Timestamp;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Quality = 0;
    int32_t ImageType = 0;  // DIB_TYPE
};
static_assert(sizeof(CDBThumbDefnRec) == sizeof(void*) + 32);

// One stored thumbnail of one asset at one size.
class CDBThumbnailRec {
public:
    virtual ~CDBThumbnailRec() = default;

    const uint8_t* GetData() const { return Data.Data(); }
    uint32_t GetDataSize() const { return Data.Size(); }
    void SetData(const void* data, uint32_t size) { Data.Set(data, size); }
    void FreeData() { Data.Free(); }

    int64_t ID = 0;  // THUMB_ID
    int64_t ThumbDefnID = 0;  // whose thumbnail table the row came from
    int64_t AssetID = 0;
    CDBTimestamp Timestamp;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Quality = 0;
    int32_t CRC = 0;
    int32_t ColorTransform = 0;
    DBTriState IsEmbedded = kDBUnset;
    CDBByteBlock Data;  // the THUMBNAIL memo, SIZE bytes
};

class CDBFileTypeRec {
public:
    virtual ~CDBFileTypeRec() = default;

    int64_t ID = 0;  // FILE_TP_ID
    std::wstring Name;
    std::wstring ExtensionList;
    CDBTimestamp Timestamp;
};

class CDBAssetTypeRec {
public:
    virtual ~CDBAssetTypeRec() = default;

    int64_t ID = 0;  // ASST_TP_ID
    std::wstring Name;
    std::wstring Description;
    CDBTimestamp Timestamp;
};
