// Field sets: named groups of user-definable fields. Narrow texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/records/DBTime.h"
#include "Catalog/records/RecordTypes.h"
#include "Foundation/CollectionClass.h"

class CDBFieldSetDefnRec {
public:
    virtual ~CDBFieldSetDefnRec() = default;

    int64_t ID = 0;  // FSD_ID
    CDBTimestamp Timestamp;
    std::string Name;
    int32_t ClientID = 0;  // the client's number, which orders the sets
};

// One field: its id keys every value of the field.
class CDBFieldSetFieldRec {
public:
    CDBFieldSetFieldRec() = default;
    CDBFieldSetFieldRec(const CDBFieldSetFieldRec&) = default;
    CDBFieldSetFieldRec& operator=(const CDBFieldSetFieldRec&) = default;
    virtual ~CDBFieldSetFieldRec() = default;

    int64_t ID = 0;  // FLD_SET_ID
    int64_t LookupListID = 0;
    int64_t RelatedID = 0;
    int64_t FieldSetTableID = 0;  // 0: a column of the asset table itself
    std::string ColumnName;
    std::wstring DisplayName;
    CDBTimestamp Timestamp;
    int32_t DataType = 0;  // a DBFieldType
    int32_t ClientID = 0;
    int32_t Size = 0;
    int32_t Decimals = 0;
    int32_t Attributes = 0;
    DBTriState IsIndexed = kDBNo;
    DBTriState IsFullText = kDBNo;
};

class CDBFieldSetTableRec {
public:
    virtual ~CDBFieldSetTableRec() = default;

    int64_t ID = 0;  // FS_TABL_ID
    CDBTimestamp Timestamp;
    std::string Name;
};

class CDBJoinFieldDefnRec {
public:
    virtual ~CDBJoinFieldDefnRec() = default;

    int64_t ID = 0;
    int64_t FieldID = 0;
    int64_t FieldSetID = 0;
};
static_assert(sizeof(CDBJoinFieldDefnRec) == sizeof(void*) + 24);

class CDBLookupListRec {
public:
    virtual ~CDBLookupListRec() = default;

    int64_t ID = 0;  // LUL_ID
    CDBTimestamp Timestamp;
    std::wstring Name;
    std::wstring KeyName;
    std::wstring ValueName;
    DBTriState IsKeyHidden = kDBNo;
    DBTriState IsKeyAutomatic = kDBNo;  // 1 for a multi-value list
};

// One chosen lookup-list item of an asset's field.
class CDBLookupValueItemRec {
public:
    virtual ~CDBLookupValueItemRec() = default;

    int64_t ID = 0;  // LV_ITEM_ID
    int64_t FieldID = 0;
    int64_t AssetID = 0;
    int64_t ItemID = 0;  // LLITEM_ID
    CDBTimestamp Timestamp;
};
static_assert(sizeof(CDBLookupValueItemRec) == sizeof(void*) + 40);

// A text-keyed collection that does not own its records.
template <class T>
class FieldSetFieldCollectionClass : public CollectionClassBase<std::wstring, T> {
public:
    FieldSetFieldCollectionClass() : CollectionClassBase<std::wstring, T>(false) {}
};

// The field table's cache: fields by display name, owned by an id-keyed collection.
class CDBFieldSetFieldRecStrMap : public FieldSetFieldCollectionClass<CDBFieldSetFieldRec> {
public:
    // Adds under the name and under the field id; false, storing nothing and leaving
    // the record the caller's, when either is taken.
    bool Add(std::wstring name, CDBFieldSetFieldRec* record) override;
    CDBFieldSetFieldRec* Find(int64_t fieldID) const { return m_byID.Find(fieldID); }
    using FieldSetFieldCollectionClass::Find;
    void RemoveAll() {
        m_byID.RemoveAll();
        FieldSetFieldCollectionClass::RemoveAll();
    }
    ~CDBFieldSetFieldRecStrMap() override { RemoveAll(); }

private:
    CollectionClass<CDBFieldSetFieldRec> m_byID;
};

// The id of the catalog's keywords field (client id 22, a multi-string list); 0 when the
// fields hold none.
int64_t FindKeywordsFieldID(CollectionClass<CDBFieldSetFieldRec>& fields);
