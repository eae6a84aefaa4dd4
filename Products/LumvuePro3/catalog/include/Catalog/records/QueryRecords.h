// Records that describe searches and their date statistics, and the small request
// records that the data layer hands to the catalog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Catalog/records/DBTime.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/RecordTypes.h"
#include "Foundation/CollectionClass.h"

// The separator of the values of one search condition.
inline constexpr wchar_t kQueryValueSeparator = L'\x0004';

// One condition of a search on a catalog field.
class CDBQueryPhraseRec {
public:
    CDBQueryPhraseRec() = default;
    CDBQueryPhraseRec(std::string_view fieldName, int32_t kind, std::wstring_view values, const CDBTimestamp* from,
                      const CDBTimestamp* to) {
        Set(fieldName, kind, values, from, to);
    }
    virtual ~CDBQueryPhraseRec() = default;

    virtual void Copy(const CDBQueryPhraseRec& other);
    // A null bound is 0; the field name is stored without surrounding white space.
    virtual void Set(std::string_view fieldName, int32_t kind, std::wstring_view values, const CDBTimestamp* from,
                     const CDBTimestamp* to);

    void SetFieldName(std::string_view fieldName);
    void AppendValue(std::wstring_view value);
    // 1 plus the number of separators (1 for empty values).
    int GetValueCount() const;
    // The n-th non-empty value, counted from 1; empty when there are fewer.
    std::wstring GetValue(int n) const;
    void UppercaseValues();
    void UpperCaseValues() { UppercaseValues(); }  // the catalog's name for it

    std::string FieldName;  // UTF-8
    int32_t Kind = 0;       // 1 equal ... 7 within a range; 8 and 9: decimal identifiers
    std::wstring Values;
    CDBTimestamp From;
    CDBTimestamp To;
};

// The conditions of one search, keyed by position.
class CDBQueryPhraseRecArray : public CollectionClassBase<uint32_t, CDBQueryPhraseRec> {
public:
    CDBQueryPhraseRecArray() : CollectionClassBase(true) {}
};

struct CDBDateRangeRec {
    CDBTimestamp Start;
    CDBTimestamp End;
};
static_assert(sizeof(CDBDateRangeRec) == 16);

// Date ranges keyed 1, 2, ... in the order they were added.
class CDBDateRangeArray : public CollectionClassBase<uint32_t, CDBDateRangeRec> {
public:
    CDBDateRangeArray() : CollectionClassBase(true) {}
    // Adds a copy of each range under the keys 1..count; false when a key is taken.
    bool AddArray(const CDBDateRangeRec* ranges, int count);
};

// The assets of one calendar period.
class CDBDateCountRec {
public:
    virtual ~CDBDateCountRec() = default;

    CDBTimestamp Date;
    CDBIDVector AssetIDs;
};

// One activity criterion of a search: an activity dated within one calendar month.
class CDBActivityQueryRec {
public:
    virtual ~CDBActivityQueryRec() = default;
    virtual void Copy(const CDBActivityQueryRec& other) {
        Year = other.Year;
        Month = other.Month;
        ActivityID = other.ActivityID;
    }
    // The first days of the month and of the next; false for a month outside 1..12.
    bool GetRange(CDBTimestamp* from, CDBTimestamp* to) const;

    int32_t Year = 0;
    int32_t Month = 0;
    int64_t ActivityID = 0;
};
static_assert(sizeof(CDBActivityQueryRec) == sizeof(void*) + 16);

// The stored description of one day with its chosen picture; the thumbnail part is
// filled when the date-information table reads with a thumbnail requested.
class CDBDateInfoRec {
public:
    virtual ~CDBDateInfoRec() = default;

    void SetData(const void* data, uint32_t size) { ThumbData.Set(data, size); }
    const uint8_t* GetData() const { return ThumbData.Data(); }
    uint32_t GetDataSize() const { return ThumbData.Size(); }

    int64_t ID = 0;
    CDBDate Date;
    std::wstring Description;
    int64_t AssetID = 0;
    CDBTimestamp Timestamp;
    bool NeedsThumbnail = false;
    int32_t Changed = 1;
    int64_t ThumbAssetID = 0;
    int32_t LargeThumbnail = 0;
    int32_t ThumbWidth = 0;
    int32_t ThumbHeight = 0;
    CDBByteBlock ThumbData;  // its length is ThumbDataSize
};

// One file of the data layer's asset look-up by folder and name.
class CDBQueryAssetNameRec {
public:
    virtual ~CDBQueryAssetNameRec() = default;

    int64_t FolderID = 0;
    std::wstring Name;
    int64_t AssetID = 0;  // filled by the catalog
    int64_t FileTypeID = 0;
    int32_t Reserved = 0;
};

// One instruction of the file-type and image-type update.
class CDBUpdateFileAndImageTypeRec {
public:
    virtual ~CDBUpdateFileAndImageTypeRec() = default;

    int64_t OldFileTypeID = 0;
    int64_t NewFileTypeID = 0;
    int64_t ImageTypeItemID = 0;  // lookup-list item of the image type
};
static_assert(sizeof(CDBUpdateFileAndImageTypeRec) == sizeof(void*) + 24);
