// The catalog's service for the custom-field model: field sets, field definitions, the
// joins between them, the field sets offered per file type, and the structure changes
// of the asset table that adding or deleting definitions makes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"

class CDBFieldSetDefnRec;
class CDBFieldSetFieldRec;
class CDBIDVector;

class CDBFieldSetInterface : public CDBInterfaceBase {
public:
    // A definition with its optional related one (a date-and-time field owns its related
    // field); the first word is not used.
    struct FieldPair {
        intptr_t unused = 0;
        CDBFieldSetFieldRec* main = nullptr;
        CDBFieldSetFieldRec* related = nullptr;
    };
    // The widest text columns: indexed, and unindexed.
    static constexpr int32_t kMaxIndexedTextSize = 120, kMaxTextSize = 127;

    using CDBInterfaceBase::CDBInterfaceBase;

    int GetFieldSetDefnList(CollectionClass<CDBFieldSetDefnRec>* out);
    int GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>* out);
    int AddFieldSetDefn(CDBFieldSetDefnRec* record);
    int EditFieldSetDefn(CDBFieldSetDefnRec* record);
    // Without force, 1018 while file types or fields are joined to the set; the field
    // definitions stay either way.
    int DeleteFieldSetDefn(int64_t fieldSetId, int force);
    // The set's definitions; set 0 lists every definition.
    int GetFieldSetFieldList(int64_t fieldSetId, CollectionClass<CDBFieldSetFieldRec>* out);
    int GetFieldSetFieldIDsOrderByClientID(std::map<int32_t, std::pair<int64_t, int32_t>>* clients,
                                           std::vector<std::pair<int32_t, int64_t>>* lookupLists);
    int GetFieldSetFieldInfo(int64_t fieldId, CDBFieldSetFieldRec* record);
    int GetFieldSetFieldInfo(const std::wstring& displayName, CDBFieldSetFieldRec* record);
    int UpdateClientID(CDBFieldSetFieldRec* record, int32_t clientId);
    int AddFieldSetDefnToFileType(int64_t fieldSetId, int64_t fileTypeId, int64_t* joinId);
    int AddFieldSetDefnToFileTypeDirect(int64_t fieldSetId, int64_t fileTypeId);
    int RemoveFieldSetDefnFromFileType(int64_t joinId);
    int GetFieldSetDefnListForFileType(int64_t fileTypeId, CDBIDVector* fieldSetIds);
    // The file type's offers; a failure recalls those deleted so far.
    int RemoveAllFieldSetDefnForFileType(int64_t fileTypeId);
    int DeleteFSDefnFTJoinRecs();
    int AddFieldToFieldDefn(int64_t fieldId, int64_t fieldSetId, int64_t* joinId);
    int RemoveFieldFromDefn(int64_t joinId);
    // Exclusive mode only (1033). Adds the definitions and pairs, then their columns; a
    // text wider than allowed is refused with 1045 before anything is added, and any
    // failure leaves no definition and no column behind.
    int AddFieldSetFields(CDBFieldSetFieldRec* definitions, int count, FieldPair* pairs, int pairCount);
    // Exclusive mode only (1033). Deletes the fields with their joins, values and columns;
    // any failure leaves everything as it was.
    int DeleteFieldSetFields(const int64_t* fieldIds, int count);
};
