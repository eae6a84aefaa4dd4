// Asset types (images, media...) and the file types that belong to each.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBAssetTypeRec;
class CDBFileTypeRec;
class CDBFileTypeTable;
class CDBIDVector;

class CDBAssetTypeTable : public CDBTableBase {
public:
    explicit CDBAssetTypeTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable("AssetType", 0); }
    int Open(int flag) override { return OpenByName("AssetType", flag); }
    // A merged asset type matches by its name without case and takes the source's description.
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int MergeImportedRecord(CDBTableBase* source, int64_t existingId, int flags) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override {
        return AppendRecordCopy(source, newId);
    }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;

    // Writes the record's own id when the table's numbering is off (a converter).
    int AddRecord(CDBAssetTypeRec& record);
    int EditRecord(CDBAssetTypeRec& record);
    int GetList(CollectionClass<CDBAssetTypeRec>& out);

private:
    void Fill(CDBAssetTypeRec& record);
};

class CDBJoinAssetTypeFileTypeTable : public CDBTableBase {
public:
    CDBJoinAssetTypeFileTypeTable(CDBConnectionCore* core, CDBTableBase* assetTypes, CDBFileTypeTable* fileTypes)
        : CDBTableBase(core), m_assetTypes(assetTypes), m_fileTypes(fileTypes) {}

    int Create() override { return CreateTable("JoinAssetTypeFileType", 0); }
    int Open(int flag) override { return OpenByName("JoinAssetTypeFileType", flag); }
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int MergeImportedRecord(CDBTableBase*, int64_t, int) override { return CDBS_SUCCESS; }
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;

    // 1016 for a live pair, 1057 when either type does not exist.
    int AddRecord(int64_t fileTypeId, int64_t assetTypeId, int64_t* joinId);
    // The append alone, without checks.
    int AddRecordDirect(int64_t fileTypeId, int64_t assetTypeId);
    int FindJoin(int64_t fileTypeId, int64_t assetTypeId, int* found);
    int GetJoinIDsOfFileType(int64_t fileTypeId, CDBIDVector& out);
    int GetJoinIDsOfAssetType(int64_t assetTypeId, CDBIDVector& out);
    // The file types of the asset type, each under its id.
    int GetFileTypesOfAssetType(int64_t assetTypeId, CollectionClass<CDBFileTypeRec>& out);
    // Sets `found` when the file type belongs to any of the asset types.
    int HasAnyAssetType(int64_t fileTypeId, const int64_t* assetTypeIds, int count, int* found);

private:
    CDBTableBase* m_assetTypes;
    CDBFileTypeTable* m_fileTypes;
};
