// Reads of field definitions by id or display name, and the empty typed values that an
// asset's reads and writes start from (one per field, of the field's data type).
#pragma once

#include <cstdint>
#include <string>

class CDBFieldSetFieldRec;
class CDBFieldSetFieldTable;
class CDBFieldValueRecMap;
class CDBIDVector;
class CDBJoinFieldDefnTable;

class CDBFieldInfo {
public:
    CDBFieldInfo(CDBFieldSetFieldTable* fields, CDBJoinFieldDefnTable* joins) : m_fields(fields), m_joins(joins) {}

    // 1030 without a record.
    int GetFieldSetFieldInfo(int64_t fieldId, CDBFieldSetFieldRec* record);
    int GetFieldSetFieldInfo(const std::wstring& displayName, CDBFieldSetFieldRec* record);

    // An empty value of the field's type for each id the map lacks (memos included);
    // 1030 without a map or ids, the first failing read ends the walk.
    int InitFields(CDBFieldValueRecMap* map, const int64_t* fieldIds, int count);
    // The same over a vector; an empty vector does nothing.
    int InitFields(CDBFieldValueRecMap* map, const CDBIDVector* fieldIds);
    // The fields of a set (every definition for set 0) that live in a sub-table or in
    // lookup value items: their ids are appended to `ids` and the map gets an empty value
    // for each it lacks (memos only `withMemo`).
    int InitFields(CDBFieldValueRecMap* map, CDBIDVector* ids, int64_t fieldSetId, int withMemo);

    // Adds the empty value of a type to the map under the field id; memo kinds only
    // `withMemo`, unknown types nothing.
    static int CreateFieldValue(int32_t dataType, int64_t fieldId, CDBFieldValueRecMap& map, int withMemo);

private:
    CDBFieldSetFieldTable* m_fields;
    CDBJoinFieldDefnTable* m_joins;
};
