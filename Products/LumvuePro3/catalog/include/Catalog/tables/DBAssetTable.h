// The Asset table: one record per file of the catalog. Its create sequence makes the
// catalog's asset schema self-describing: every column, the thirteen sub-tables' columns
// included, gets a field definition joined to its field set and, for the lookup kinds,
// bound to a lookup list. Custom columns are added to and removed from the open Asset
// table or a sub-table through the engine's structure changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBFieldSetFieldRec;
class CDBFieldSetFieldTable;
class CDBJoinFieldDefnTable;
class CDBFieldSetDefnTable;
class CDBFieldSetTableTable;
class CDBLookupListTable;
class CDBLookupListItemTable;
class CDBLookupValueItemTable;
class CDBJoinAssetFTSSearchWordTable;
class CDBSubTableBase;
namespace assetschema {
struct FieldSpec;
}

class CDBAssetTable : public CDBTableBase {
public:
    // The schema tables the create sequence fills and the sub-tables read.
    struct Schema {
        CDBFieldSetFieldTable* fields = nullptr;
        CDBJoinFieldDefnTable* joins = nullptr;
        CDBFieldSetDefnTable* fieldSets = nullptr;
        CDBFieldSetTableTable* subTables = nullptr;
        CDBLookupListTable* lists = nullptr;
        CDBLookupListItemTable* items = nullptr;
        CDBLookupValueItemTable* lookupValues = nullptr;
        CDBJoinAssetFTSSearchWordTable* wordJoins = nullptr;
    };

    CDBAssetTable(CDBConnectionCore* core, const Schema& schema);
    ~CDBAssetTable() override;

    int Create() override { return CreateAssetTable("Asset", kSmallMemoBlocks | kMemoOption); }
    int Open(int flag) override { return OpenByName("Asset", flag); }
    int Close() override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    // The Asset tags without the id tags, custom indexed columns after them.
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override { return CreateAssetTable(path, flags); }
    int CreateTable(const char* keyField, FIELD4INFOS* fields, TAG4INFOS* tags, const char* path, int flags) {
        return CreateFromDefinition(keyField, fields, tags, path, flags);
    }

    // The create sequence; the first failing step ends it with its status.
    int CreateAssetTable(const char* path, int flags);
    // An empty file trio at `path` with the open table's fields and tags, ASSET_ID
    // numbered and TS stamped by the engine.
    int CreateStructureCopy(const char* path, int closeAfter);

    // Stores the definition (a generated column name unless `columnName`), appends its
    // engine column(s) and, when indexed, its tag, and joins it to the field set (0: none).
    int DefineField(FIELD4INFOS* fields, TAG4INFOS* tags, int64_t fieldSetId, CDBFieldSetFieldRec& definition,
                    bool generateName);
    // Adds the definitions' columns (and tags of the indexed ones) to the open table.
    // The table is rebuilt by the engine; on failure it stays as it was.
    int AddColumns(CDBTableBase* table, CollectionClass<CDBFieldSetFieldRec>* definitions);
    // Removes the definitions' columns (a rational's three) and the tags on them.
    int RemoveColumns(CDBTableBase* table, CollectionClass<CDBFieldSetFieldRec>* definitions);
    // A custom field: its definition (joined to the field set unless 0) and its column in
    // the table of its FieldSetTableID; a failed column leaves no definition behind.
    int AddCustomField(CDBFieldSetFieldRec& definition, int64_t fieldSetId);
    // Removes the field's column, then its definition; a failed removal keeps both.
    int RemoveCustomField(int64_t fieldId);

    // The open sub-table of a registered name or id (opened on first use); null when
    // there is none.
    CDBSubTableBase* GetSubTable(const std::string& name);
    CDBSubTableBase* GetSubTableByID(int64_t subTableId);

    // The words of a text for the full-text index: runs of letters and digits, each once.
    static std::vector<std::wstring> CreateFTSWordList(const std::wstring& text);

private:
    int OpenSchemaTables();
    int RegisterSubTables();
    int CreateFieldSets(std::vector<int64_t>& ids);
    int FindOrCreateList(const assetschema::FieldSpec& spec, const std::wstring& displayText, int64_t* listId);
    int DefineSpec(FIELD4INFOS* fields, TAG4INFOS* tags, const std::vector<int64_t>& fieldSetIds,
                   const assetschema::FieldSpec& spec, int64_t subTableId);
    int CreateSubTables(const std::vector<int64_t>& fieldSetIds);
    CDBTableBase* TableOfDefinition(const CDBFieldSetFieldRec& definition);

    Schema m_schema;
    std::map<std::string, std::unique_ptr<CDBSubTableBase>> m_subTableObjects;
};
