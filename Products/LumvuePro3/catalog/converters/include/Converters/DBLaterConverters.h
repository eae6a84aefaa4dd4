// The converters of the editions 8.0 to Pro 2.5, a chain below the 7.0 converter. From 8.0 on
// the old tables keep a layout close to ours, so most are copied whole into the new catalog
// (and their text turned into UTF-8 where the edition wrote the legacy code page); the assets,
// some lookup, folder and category tables and the field-set tables are added record by record.
// Copied tables are outside data like every source table: our engine checks them when the new
// catalog opens them again, and a step that reads one binds its columns by name and type.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Converters/DB70Converter.h"

class CDBAssetTable;
class CDBFolderRootRec;
class CDBTableManager;
class CDevelopSettingsText;

class CDB80Converter : public CDB70Converter {
public:
    static constexpr int kKind = 5;

    using CDB70Converter::CDB70Converter;
    ~CDB80Converter() override;

    int Convert() override;
    int CheckVersion() override;
    int CountRecords() override;
    int GetFolderRoots(CDBFolderRootList* out) override { return ListLocalFolderRoots(out); }

    // Closes the target table, copies the old files of its name over it, and opens it again:
    // 1017 when the old data file is missing.
    int CopyTable(CDBTableBase* target, int missingAllowed = 0);
    // CopyTable, then the text into UTF-8 when the copy succeeded; 5 progress units either way.
    int CopyStep(CDBTableBase* target, bool toUtf8);
    // An old field-set table into the new one of its name, field by field up to ASSET_ID;
    // assets of an older, shorter layout are marked for a new metadata scan. A missing or
    // unreadable old table is passed over (1013).
    int ConvertFieldSetTable(CDBTableBase* target);

protected:
    int ConvertFolders();
    int ConvertAssets();
    // The asset step of 8.0, or with the columns of Pro 1.x on (the tri-states, dates and
    // develop settings), of the later editions.
    int AddAssets(bool laterColumns);
    // The value rows, with the field ids above 233 moved up by two.
    int ConvertLookupValueItems();
    // Appends each live row of the old field-set table of the target's name, its values put into
    // the started record by `fill` (1017: the row is passed over); `check` answers 1015 for an
    // old layout the step does not know. The asset of each row appended is marked for a scan
    // always, or when the old table has fewer fields. A missing old table is passed over.
    using RowCopy = std::function<int(DATA4* from, DATA4* to)>;
    int AppendFieldSetRows(CDBTableBase* target, bool markAlways, const RowCopy& check, const RowCopy& fill);
    // HASEXIFSCN 255 on the asset: its metadata is read again.
    int MarkForMetadataScan(int64_t assetId);
    // Each of the Asset table's field-set tables through `convert`, while the answer is 1013.
    template <class Fn>
    int ConvertFieldSetTables(Fn convert);
    // The counts of the old field-set tables (a missing one counts 0).
    int CountFieldSetTables();
    int CopyThumbnailTables();
    // A run of 8.0, Pro 1.x or 9.0: the start report, the services, version and count, the
    // steps, the final post.
    int RunChecked(const std::function<int()>& steps);
    // The copies that every run of 8.0, Pro 1.x and 9.0 begins with: the asset and file types,
    // their joins and the lookup lists.
    int CopyTypeTables();
    CDBAssetTable* AssetTable();
    CDBTableManager* Tables();
};

class CDBPro1XConverter : public CDB80Converter {
public:
    static constexpr int kKind = 6, kKindPro1X = 7;

    CDBPro1XConverter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                      std::vector<std::wstring>* listFiles, int reencodeDevelopSettings, CQueryResultQueue* queue,
                      const std::string& codePage = CLegacyText::kDefaultCodePage);
    ~CDBPro1XConverter() override;

    int Convert() override;
    int CheckVersion() override;
    int CountRecords() override;
    // The develop settings of every asset of the new catalog with their white balance in the
    // new scale; a record is written only when its text changes.
    virtual int ReencodeAssetRPP(CDBAssetTable* assets);
    // The text with its white balance re-encoded through the table of the old pairs.
    virtual void ConvertRPPText(const std::wstring& settings, std::wstring* out);
    // The old MakerNikon rows: the new layout's NMCOLORSPC and NMLENSTYPE stay empty.
    int ConvertMakerNikonTable(CDBTableBase* target);

    // The new white balance of an old temperature and tint.
    static void MapWhiteBalance(int temperature, int tint, int* newTemperature, int* newTint);

protected:
    int ConvertAssets();
    // The field-set tables of Pro 1.x and 9.0: MakerNikon by its own step, the others by position.
    int ConvertFieldSetTablesPro1X();
    // The type copies, the old lookup items added and the category roots copied.
    int ConvertListsAndCategoryRoots();
    // The tail of the Pro 1.x and 9.0 runs: thumbnails, devices, category joins, value rows.
    int ConvertRemainingTables();

    int32_t m_reencodeDevelopSettings;
};

class CDB90Converter : public CDBPro1XConverter {
public:
    static constexpr int kKind = 8;

    CDB90Converter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                   std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                   const std::string& codePage = CLegacyText::kDefaultCodePage)
        : CDBPro1XConverter(target, sourcePath, ids, listFiles, 0, queue, codePage) {}
    ~CDB90Converter() override;

    int Convert() override;
    int CheckVersion() override;
    int CountRecords() override;
    // DateInfo.dbf, its DATEINFDTE text ("YYYYMMDD") a date.
    virtual int ConvertDateInfo();
};

class CDB10Converter : public CDB90Converter {
public:
    static constexpr int kKind = 10, kKindPro20 = 9;

    using CDB90Converter::CDB90Converter;
    ~CDB10Converter() override;

    int Convert() override;
    int CountRecords() override;
    // Config.dbf against this converter's edition: `code` 1013 and the conversion kind, or the
    // refusal and kind 0.
    virtual int DetectVersion(int* code);

protected:
    // The run of 10 and Pro 2.5; `utf8` says whether the old text is UTF-8 already.
    int ConvertCopiedCatalog(bool utf8);
    virtual int ExpectedMinor() const { return 5; }
    virtual int DetectedKind() const { return kKindPro20; }
};

class CDBPro25Converter : public CDB10Converter {
public:
    static constexpr int kKind = 12, kKind11 = 11;

    using CDB10Converter::CDB10Converter;
    ~CDBPro25Converter() override;

    int Convert() override;

protected:
    int ExpectedMinor() const override { return 6; }
    int DetectedKind() const override { return kKind11; }
};
