// The catalog's service for file types, asset types and the joins between them.
#pragma once

#include <cstdint>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"

class CDBFileTypeRec;
class CDBAssetTypeRec;

class CDBFileTypeInterface : public CDBInterfaceBase {
public:
    using CDBInterfaceBase::CDBInterfaceBase;

    int GetFileTypeList(CollectionClass<CDBFileTypeRec>* out, const wchar_t* extensionFilter);
    int AddFileType(CDBFileTypeRec* record);
    int EditFileType(CDBFileTypeRec* record);
    // 1018 while assets use the file type or field sets are offered for it.
    int DeleteFileType(int64_t fileTypeId);
    int GetAssetTypeList(CollectionClass<CDBAssetTypeRec>* out);
    int AddAssetType(CDBAssetTypeRec* record);
    int EditAssetType(CDBAssetTypeRec* record);
    // Deletes the asset type with its joins; the file types stay.
    int DeleteAssetType(int64_t assetTypeId);
    // 1017 when either type is missing; an existing join is success.
    int AddFileTypeToAssetType(int64_t fileTypeId, int64_t assetTypeId);
    // Deletes the live join of the pair (1017 when there is none).
    int RemoveFileTypeFromAssetType(int64_t fileTypeId, int64_t assetTypeId);
    int GetFileTypeListForAssetType(int64_t assetTypeId, CollectionClass<CDBFileTypeRec>* out);
    int AddFileTypeToAssetTypeDirect(int64_t fileTypeId, int64_t assetTypeId);
    // The converters' emptying of a new catalog's tables.
    int DeleteAllFileTypes();
    int DeleteAllAssetTypes();
    int DeleteAllAssetTypeJoins();
};
