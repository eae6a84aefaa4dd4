// The asset sub-tables: one row per asset (keyed by its ASSET_ID, never numbered by the
// engine), one column per field definition of the sub-table. The base reads and writes
// one typed value in an asset's row, names the tags of indexed fields for an index
// rebuild and copies the rows of chosen assets into a new table file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Catalog/tables/DBTableBase.h"

class CDBFieldSetFieldRec;
class CDBFieldSetFieldTable;
class CDBFieldSetTableTable;
class CDBFieldValueBase;
class CDBIDVector;
class CDBJoinAssetFTSSearchWordTable;
class CDBLookupValueItemTable;

class CDBSubTableBase : public CDBTableBase {
public:
    // The tables a sub-table reads beside its own; any may be null where unused.
    struct Related {
        CDBFieldSetFieldTable* fields = nullptr;
        CDBFieldSetTableTable* subTables = nullptr;
        CDBJoinAssetFTSSearchWordTable* wordJoins = nullptr;
        CDBLookupValueItemTable* lookupValues = nullptr;
    };

    CDBSubTableBase(CDBConnectionCore* core, std::string name) : CDBTableBase(core), m_name(std::move(name)) {}
    CDBSubTableBase(CDBConnectionCore* core, std::string name, const Related& related)
        : CDBTableBase(core), m_name(std::move(name)), m_related(related) {}

    const std::string& GetName() const { return m_name; }
    void SetRelated(const Related& related) { m_related = related; }

    // A sub-table is made only from its column definitions.
    int Create() override { return CDBS_NOT_SUPPORTED; }
    int Open(int flag) override { return m_name.empty() ? CDBS_NOT_SUPPORTED : OpenByName(m_name.c_str(), flag); }
    int CreateTable(const char*, int) override { return CDBS_NOT_SUPPORTED; }
    // "ASSET_ID", the tags of the sub-table's indexed fields, and flags 2 and 64.
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    // Creates the table's files from collected columns and tags (flags 2 and 64 added).
    int CreateTable(const char* keyField, FIELD4INFOS* fields, TAG4INFOS* tags, const char* name, int flags);
    // Writes the rows of the listed assets (every row for an empty list) into a table of
    // this name in the folder; with a map each row takes its asset's mapped id (0 when
    // the asset is not in it).
    int CopyAssetsToFolder(const char* folder, const CDBIDVector& assetIds, const std::map<int64_t, int64_t>* idMap,
                           CDBProgress* progress) {
        return CopyAssetRows(*this, folder, GetAlias() ? GetAlias() : m_name.c_str(), assetIds, idMap, progress);
    }
    // The same for any table keyed by ASSET_ID (the Asset table itself among them): the
    // rows keep their ids and stamps.
    static int CopyAssetRows(CDBTableBase& source, const char* folder, const char* name, const CDBIDVector& assetIds,
                             const std::map<int64_t, int64_t>* idMap, CDBProgress* progress);
    // An engine temporary table with the columns and tags of `source`, ids kept as given.
    static int CreateRowCopy(CDBTableBase& source, CDBSubTableBase& copy);
    // Appends the current row of `source` to the target, under a new asset id unless it is 0.
    static int CopyRow(CDBTableBase& source, CDBTableBase& target, int64_t newAssetId);
    int CopyRecordTo(CDBSubTableBase* target, int64_t newAssetId) { return CopyRow(*this, *target, newAssetId); }

    // A row holding only the asset id.
    int AddAssetRow(int64_t assetId);
    // Stores the value in the asset's row (made when missing); multi-choice kinds only
    // add the field's id to `multiIds`. A full-text memo replaces the asset's words of
    // the field.
    int WriteValue(int64_t assetId, CDBFieldValueBase& value, CDBIDVector* multiIds, const CDBFieldSetFieldRec& field);
    // Reads the value from the asset's row; no row: 1013 with storage state 2 and the
    // value unchanged.
    int ReadValue(int64_t assetId, CDBFieldValueBase& value, const CDBFieldSetFieldRec& field);

private:
    int SeekAsset(int64_t assetId, bool* found);

    std::string m_name;
    Related m_related;
};

// The thirteen sub-tables, each under its table name.
#define LUMVUE_SUB_TABLE(Class, Name)                                                   \
    class Class : public CDBSubTableBase {                                               \
    public:                                                                              \
        explicit Class(CDBConnectionCore* core) : CDBSubTableBase(core, Name) {}         \
        Class(CDBConnectionCore* core, const Related& related)                           \
            : CDBSubTableBase(core, Name, related) {}                                    \
    }
LUMVUE_SUB_TABLE(CDBAssetExifTable, "AssetExif");
LUMVUE_SUB_TABLE(CDBExifImageTable, "ExifImage");
LUMVUE_SUB_TABLE(CDBExifGPSTable, "ExifGPS");
LUMVUE_SUB_TABLE(CDBAssetMediaTable, "AssetMedia");
LUMVUE_SUB_TABLE(CDBMakerCanonTable, "MakerCanon");
LUMVUE_SUB_TABLE(CDBMakerCasioTable, "MakerCasio");
LUMVUE_SUB_TABLE(CDBMakerOlympusTable, "MakerOlympus");
LUMVUE_SUB_TABLE(CDBMakerNikonTable, "MakerNikon");
LUMVUE_SUB_TABLE(CDBMakerFujiTable, "MakerFuji");
LUMVUE_SUB_TABLE(CDBMakerMinoltaTable, "MakerMinolta");
LUMVUE_SUB_TABLE(CDBMakerPentaxTable, "MakerPentax");
LUMVUE_SUB_TABLE(CDBMakerEpsonTable, "MakerEpson");
LUMVUE_SUB_TABLE(CDBAssetIPTCTable, "AssetIPTC");
#undef LUMVUE_SUB_TABLE

// The sub-table object of a registered name; null for an unknown name.
std::unique_ptr<CDBSubTableBase> MakeSubTable(CDBConnectionCore* core, const std::string& name,
                                              const CDBSubTableBase::Related& related);
