/*
 * Fills a new catalog from the dBase-style tables of an older one, with a converter for each range
 * of editions. A conversion is a list of steps run by RunSteps: services and version are checked
 * first, then tables are either copied as whole files or walked row by row, and a failing step
 * stops the rest unless its answer is ignored. The later converters build on the steps of the 8.0
 * one and replace those where the old layout differs. Order matters: assets go in before the field
 * sets, because field-set rows may update the asset they belong to. Progress is reported in lumps
 * of 5 for copied tables and singly for walked rows.
 */
#include "Converters/DBLaterConverters.h"

#include "SourceWalk.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBActivityTables.h"
#include "Catalog/tables/DBAssetTypeTables.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBDateInfoTable.h"
#include "Catalog/tables/DBFieldSetTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBJoinSyncDeviceAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBThumbTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Foundation/DevelopSettingsText.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace {

using Kind = CDBConverterBase::ColumnKind;

// Told to CSuppliedIDs, to say which table the old IDs are supplied for.
enum : int { kAssetTable = 0, kFolderTable = 3 };

// A run: its steps in order; the first answer other than 1013 of a step that counts ends it.
struct Step {
    std::function<int()> run;
    // With this set the step still runs in its place, but a failure in it does not keep the later
    // steps from running.
    bool answerIgnored = false;
};

// Answers success for an empty list. The steps run before the call returns, so the lambdas may
// capture the caller's locals by reference.
int RunSteps(std::initializer_list<Step> steps) {
    int result = CDBS_SUCCESS;
    for (const Step& step : steps) {
        if (result != CDBS_SUCCESS) break;
        const int answer = step.run();
        if (!step.answerIgnored) result = answer;
    }
    return result;
}

// The letters are the engine's field types: C is a fixed-width character field, M a memo kept
// outside the record. Text may move between the two, so they count as one kind.
bool IsText(int type) { return type == 'C' || type == 'M'; }
bool IsNumber(int type) { return type == 'N' || type == 'F' || type == 'I' || type == 'B'; }

// The old tables' field names are ours: those of a copied layout compare without case.
bool NameIs(FIELD4* field, const char* name) { return strcasecmp(f4name(field), name) == 0; }

// The old catalog's white balance (temperature in kelvin, tint) against the new scale: a row per
// old temperature, a column per old tint, each cell the new pair.
constexpr int kOldTemperatures[9] = {1500, 1920, 2500, 3000, 3500, 4000, 5000, 10000, 50000};
constexpr int kOldTints[7] = {-150, -100, -50, 0, 50, 100, 150};
struct WhiteBalance {
    int temperature, tint;
};
// Indexed as [row of kOldTemperatures][column of kOldTints], so the three tables must change
// together; MapWhiteBalance also has the last row (8) and last column (6) written out as numbers.
// Example: the old pair 5000 K, tint 0 is row 6, column 3, and becomes 7400 K, tint 15.
constexpr WhiteBalance kNewWhiteBalance[9][7] = {
    {{3980, -72}, {4130, -9}, {4500, -3}, {4800, 10}, {5000, 10}, {6000, 28}, {8700, 61}},
    {{4000, -79}, {4370, -56}, {4810, -6}, {5000, 0}, {5210, 12}, {5340, 53}, {5500, 119}},
    {{5440, -70}, {5500, -28}, {5520, -16}, {5500, 7}, {5500, 21}, {6900, 46}, {7390, 122}},
    {{5920, -74}, {6750, -54}, {7000, 9}, {7100, 10}, {7490, 43}, {7560, 54}, {7600, 132}},
    {{6500, -80}, {6600, -28}, {6750, -10}, {6800, 0}, {6900, 30}, {7060, 56}, {13500, 122}},
    {{7060, -104}, {7060, -23}, {7920, 14}, {9050, 27}, {9050, 38}, {9150, 86}, {10000, 125}},
    {{6460, -122}, {7220, -93}, {7310, -7}, {7400, 15}, {7600, 56}, {8500, 80}, {9000, 130}},
    {{9100, -84}, {11950, -41}, {12500, -19}, {13500, 28}, {18000, 70}, {18000, 101}, {18000, 140}},
    {{49923, 0}, {50000, -5}, {50000, 16}, {50000, 50}, {50000, 83}, {50000, 101}, {50000, 150}},
};

// Truncated towards zero, within the range of int: a far-off value read from outside data
// must not make the conversion undefined.
int TruncateToInt(double value) {
    // The test is written negated so that NaN, which fails every comparison, ends here too and
    // never reaches the cast. -3.7 becomes -3, and 1e12 becomes the largest int.
    if (!(value > double(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
    if (!(value < double(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return int(value);
}

}  // namespace

// ---- 8.0 ----

CDB80Converter::~CDB80Converter() = default;

// Null without a target connection. AssetTable passes that null on, and the callers that can run
// into it answer CDBS_TABLE_NOT_OPEN.
CDBTableManager* CDB80Converter::Tables() { return m_target ? m_target->GetTableManager() : nullptr; }

CDBAssetTable* CDB80Converter::AssetTable() { return Tables() ? Tables()->GetAssetTable() : nullptr; }

int CDB80Converter::CheckVersion() { return CheckConfigVersion(1, 2); }

// Counts the old counterpart of each field-set table of the new schema. The file name is the new
// table's alias plus ".dbf", so a sub-table that is absent or has no alias has nothing to look up
// and is passed over.
int CDB80Converter::CountFieldSetTables() {
    CDBAssetTable* assets = AssetTable();
    if (!assets) return CDBS_TABLE_NOT_OPEN;
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        CDBSubTableBase* table = assets->GetSubTable(spec.name);
        if (!table || !table->GetAlias()) continue;
        if (int r = CountTable((std::string(table->GetAlias()) + ".dbf").c_str()); r != CDBS_SUCCESS) return r;
    }
    return CDBS_SUCCESS;
}

// The total starts with fixed shares for the steps that report in lumps: the five tables of
// CopyTypeTables and the lookup list items, for example, report 5 each, 30 together. The tables
// counted below are those whose rows report one by one.
int CDB80Converter::CountRecords() {
    m_progressTotal = 30 + 10 + 30;
    int result = CDBS_SUCCESS;
    for (const char* name : {"CategoryRoot.dbf", "Folder.dbf", "Asset.dbf"}) {
        if (result != CDBS_SUCCESS) break;
        result = CountTable(name);
    }
    return result == CDBS_SUCCESS ? CountFieldSetTables() : result;
}

// Replaces the target table's files with the old ones and opens the table again. The alias is
// taken into a string of its own before Close, since both the copy and the reopening need the name
// afterwards.
int CDB80Converter::CopyTable(CDBTableBase* target, int missingAllowed) {
    if (!target || !target->GetAlias()) return CDBS_TABLE_NOT_OPEN;
    const std::string name = target->GetAlias();
    // The table must be closed before its files are replaced: an open handle would go on working
    // with the old file and its buffers.
    if (int r = target->Close(); r != CDBS_SUCCESS) return r;
    // Only into the new catalog: the core is the target connection, never the user's catalog.
    const std::wstring folder = win::Utf8ToWide(m_sourceFolder);
    int result = m_target->CopyTableFiles(folder.c_str(), name.c_str(), missingAllowed);
    // Reopened only after a good copy. After a failed one the table is not opened again here, and
    // the error goes back to the caller.
    if (result == CDBS_SUCCESS) result = target->OpenByName(name.c_str(), 0);
    return result;
}

// toUtf8 is for tables whose text is still in the old code page. The conversion works on the
// copied table in the new catalog, so the old files keep their text. The 5 units are reported on
// failure too.
int CDB80Converter::CopyStep(CDBTableBase* target, bool toUtf8) {
    int result = CopyTable(target, 0);
    if (toUtf8 && result == CDBS_SUCCESS) result = ConvertTableTextToUTF8(target);
    ReportProgress(5);
    return result;
}

int CDB80Converter::CopyThumbnailTables() {
    int result = CopyStep(Tables()->GetThumbTable(1), false);
    return result == CDBS_SUCCESS ? CopyStep(Tables()->GetThumbTable(2), false) : result;
}

// Folders are added row by row under their old IDs. RootID and ParentID hold old IDs as well, so
// the links between folders stay valid without any remapping.
int CDB80Converter::ConvertFolders() {
    CSuppliedIDs supplied(Folder(), kFolderTable);
    FIELD4 *id, *name, *root, *parent, *type, *exclude, *attributes;
    return WalkSource("Folder.dbf",
                      {{"FOLDER_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"FOLD_RT_ID", Kind::Number, &root},
                       {"PRNT_ID", Kind::Number, &parent}, {"FOLDR_TYPE", Kind::Number, &type},
                       {"IS_EXCLUDE", Kind::Number, &exclude}, {"ATTRS", Kind::Number, &attributes}},
                      [&] {
                          CDBFolderRec rec;
                          // A row lacking one of these numbers is left out, and success is
                          // answered so that one bad row does not fail the conversion. The exclude
                          // flag is no such condition: it is read as a three-state value further
                          // down.
                          if (!ReadNumber(id, &rec.ID) || !ReadNumber(root, &rec.RootID) ||
                              !ReadNumber(parent, &rec.ParentID) || !ReadInt32(type, &rec.FolderType) ||
                              !ReadInt32(attributes, &rec.Attributes))
                              return int(CDBS_SUCCESS);
                          rec.Name = ReadText(name);
                          rec.Excluded = TriState(ReadTriState(exclude));
                          Folder()->AddFolderDirect(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

int CDB80Converter::ConvertAssets() { return AddAssets(false); }

// Adds the old assets to the new table. With laterColumns the columns that 8.0 does not have are
// bound and read too; without it their pointers stay unset, so every use of them must stay behind
// the same flag.
int CDB80Converter::AddAssets(bool laterColumns) {
    CSourceTable table;
    if (int r = OpenSourceTable("Asset.dbf", table.Out()); r != CDBS_SUCCESS) return r;
    // Lives until the method returns, so it covers every add of the walk.
    CSuppliedIDs supplied(Asset(), kAssetTable);
    AssetColumns columns;
    FIELD4 *imageType, *audio, *profile, *attributes;
    FIELD4 *exifScan, *scanComplete, *rawDate, *tagged, *used, *rotated, *rpp;
    if (int r = columns.Bind(table.Get()); r != CDBS_SUCCESS) return r;
    if (int r = BindColumns(table.Get(), {{"IMAGE_TYPE", Kind::Number, &imageType}, {"HASASAUDIO", Kind::Number, &audio},
                                          {"HASEMCPROF", Kind::Number, &profile}, {"ATTRS", Kind::Number, &attributes}});
        r != CDBS_SUCCESS)
        return r;
    if (laterColumns)
        if (int r = BindColumns(table.Get(),
                                {{"HASEXIFSCN", Kind::Number, &exifScan}, {"LMTSCNCMPL", Kind::DateTime, &scanComplete},
                                 {"RAWDATE", Kind::DateTime, &rawDate}, {"TAGGED", Kind::Number, &tagged},
                                 {"RPPUSED", Kind::Number, &used}, {"ISTHMBROT", Kind::Number, &rotated},
                                 {"RPP", Kind::Text, &rpp}});
            r != CDBS_SUCCESS)
            return r;
    // Taken once before the walk, so all assets of a conversion get the same moment wherever Read
    // uses it.
    CDBTimestamp now;
    now.SetToNow();
    DATA4* data = table.Get();
    int last = CDBS_SUCCESS;
    int r = d4top(data);
    // d4top and d4skip answer 0 on a record, a positive code at the end of the file (at once for
    // an empty table) and a negative one on failure. Only the negative case is an error after the
    // loop.
    for (; r == 0; r = d4skip(data, 1)) {
        // Comes before the tests below, so deleted and unreadable rows move the progress on as
        // well.
        ReportProgress(1);
        CDBAssetRec rec;
        if (d4deleted(data) || !columns.Read(*this, &rec, now) || !ReadNumber(imageType, &rec.ImageType) ||
            !ReadInt32(attributes, &rec.Attributes))
            continue;
        rec.HasAudio = TriState(ReadTriState(audio));
        rec.HasEmbeddedProfile = TriState(ReadTriState(profile));
        SetStatesNotStored(&rec);
        if (laterColumns) {
            rec.HasExifScan = TriState(ReadTriState(exifScan));
            rec.LastScanComplete = ReadTimestamp(scanComplete);
            rec.RawDate = ReadTimestamp(rawDate);
            rec.Tagged = TriState(ReadTriState(tagged));
            rec.DevelopSettingsUsed = TriState(ReadTriState(used));
            rec.ThumbnailRotated = TriState(ReadTriState(rotated));
            rec.DevelopSettings = ReadText(rpp);
            // An asset without settings gets "unset" and not "no": the old row does not say that
            // the picture was never developed.
            rec.Developed = rec.DevelopSettings.empty() ? kDBUnset : kDBYes;
        }
        // Works from the filled record, so it has to come after the optional columns have been
        // read.
        rec.DatabaseUpdateOff = TriState(HasCatalogOnlyInfo(rec));
        last = Asset()->AddAssetDirect(&rec);
    }
    if (r < 0) return CDBS_ENGINE_ERROR;
    // The 8.0 step keeps no answer of its adds; the later one answers with the last.
    return laterColumns ? last : int(CDBS_SUCCESS);
}

// Sets the asset's HasExifScan to "no", which marks its metadata as still to be scanned. The asset
// is read from the new table first, so it must have been added by then.
int CDB80Converter::MarkForMetadataScan(int64_t assetId) {
    CDBAssetTable* assets = AssetTable();
    if (!assets) return CDBS_TABLE_NOT_OPEN;
    CDBAssetRec rec;
    if (int r = assets->GetAssetWithFieldValues(assetId, AssetMask1::HasExifScan, 0, CDBIDVector(), rec, 1);
        r != CDBS_SUCCESS)
        return r;
    rec.HasExifScan = kDBNo;
    // The masks name the fields that have changed. Both words are set outright, so nothing but the
    // scan flag is passed as changed.
    rec.ChangedMask[0] = AssetMask1::HasExifScan;
    rec.ChangedMask[1] = 0;
    return assets->UpdateRecord(rec, 0);
}

namespace {

// One value by position between the layouts of two field-set tables: text into text, numbers into
// numbers, equal fixed-width kinds raw; any other pair is a layout we do not know (1015). The
// engine's timestamps are its own.
int CopyByPosition(CDBConverterBase& converter, FIELD4* source, FIELD4* target) {
    // The pairs are tried from the most tolerant to the strictest: text and numbers may differ in
    // type and width, while the raw copy at the end asks for the same type and the same length.
    const int from = f4type(source), to = f4type(target);
    if (IsText(from) && IsText(to)) return converter.CopyFieldValue(source, target);
    if (IsNumber(from) && IsNumber(to)) {
        double value = 0;
        if (!CDBConverterBase::ReadDouble(source, &value)) return CDBS_SUCCESS;  // no number: left blank
        // An integer field takes an int, so the double is brought into range first. f4assignDouble
        // gives no answer, and the 0 after the comma stands in for one.
        const int r = to == 'I' ? f4assignInt(target, TruncateToInt(value)) : (f4assignDouble(target, value), 0);
        return r < 0 ? int(CDBS_ENGINE_ERROR) : int(CDBS_SUCCESS);
    }
    // Timestamps are passed over with success: the blanked new record keeps its field for the
    // engine to fill.
    if (from == '7' && to == '7') return CDBS_SUCCESS;
    if (from == to && f4len(source) == f4len(target) && (from == 'T' || from == 'L' || from == 'D')) {
        std::memcpy(f4ptr(target), f4ptr(source), size_t(f4len(source)));
        return CDBS_SUCCESS;
    }
    return CDBS_ENGINE_ERROR;
}

// Fields are numbered from 1 in this engine. Null if no field has the name.
FIELD4* FieldNamed(DATA4* data, const char* name) {
    for (int j = 1; j <= d4numFields(data); ++j)
        if (NameIs(d4fieldJ(data, j), name)) return d4fieldJ(data, j);
    return nullptr;
}

}  // namespace

// Walks the old table of the same name and appends its rows to target. check sees both layouts
// once before the first row; fill copies one row into a blanked record and answers CDBS_NOT_FOUND
// to drop just that row, while any other failure ends the walk. Unless markAlways is set, assets
// are marked for a new scan only when the old table has fewer fields.
int CDB80Converter::AppendFieldSetRows(CDBTableBase* target, bool markAlways, const RowCopy& check,
                                       const RowCopy& fill) {
    if (!target || !target->GetData() || !target->GetAlias()) return CDBS_TABLE_NOT_OPEN;
    CSourceTable source;
    // An old table that cannot be opened counts as having no rows, so a catalog that lacks one of
    // the field sets still converts.
    if (OpenSourceTable((std::string(target->GetAlias()) + ".dbf").c_str(), source.Out()) != CDBS_SUCCESS)
        return CDBS_SUCCESS;
    DATA4* from = source.Get();
    DATA4* to = target->GetData();
    FIELD4* newAsset = FieldNamed(to, "ASSET_ID");
    if (!newAsset || !IsNumber(f4type(newAsset))) return CDBS_ENGINE_ERROR;
    if (int r = check(from, to); r != CDBS_SUCCESS) return r;
    // With fewer old fields the new ones stay blank after the copy. Only a fresh scan of the files
    // can fill them, hence the mark. A table of the same width needs none.
    const bool mark = markAlways || d4numFields(from) < d4numFields(to);
    int result = CDBS_SUCCESS;
    int r = d4top(from);
    for (; r == 0 && result == CDBS_SUCCESS; r = d4skip(from, 1)) {
        ReportProgress(1);
        if (d4deleted(from)) continue;
        if (d4appendStart(to, 0) != 0) {
            result = CDBS_ENGINE_ERROR;
            break;
        }
        // fill may leave fields untouched (new columns, timestamps, numbers that cannot be read),
        // so the record has to start blank.
        d4blank(to);
        result = fill(from, to);
        if (result != CDBS_SUCCESS) {
            d4changed(to, 0);  // the started record is not appended
            if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;  // a row without an asset: passed over
            continue;
        }
        int64_t assetId = 0;
        result = target->MapCodeBaseResult(d4append(to));
        // Read back from the new record, which is still the current one after the append. A failed
        // mark ends the walk just as a failed append does.
        if (result == CDBS_SUCCESS && mark && ReadNumber(newAsset, &assetId)) result = MarkForMetadataScan(assetId);
    }
    if (r < 0 && result == CDBS_SUCCESS) result = CDBS_ENGINE_ERROR;
    return result;
}

// For layouts in which the new table has the old fields at the same places and new ones after
// them. Example: with 11 old fields before ASSET_ID and 14 fields in the new table, fields 1 to 11
// go by position, ASSET_ID goes to its new place, and the two remaining fields stay blank.
int CDB80Converter::ConvertFieldSetTable(CDBTableBase* target) {
    FIELD4* oldAsset = nullptr;
    auto check = [&](DATA4* from, DATA4* to) {
        // Kept for fill, which uses it for every row; AppendFieldSetRows runs check before the
        // first fill.
        oldAsset = FieldNamed(from, "ASSET_ID");
        return oldAsset && IsNumber(f4type(oldAsset)) && d4numFields(from) <= d4numFields(to) ? int(CDBS_SUCCESS)
                                                                                             : int(CDBS_ENGINE_ERROR);
    };
    // ASSET_ID by name, then the fields before it by position.
    auto fill = [&](DATA4* from, DATA4* to) {
        int64_t assetId = 0;
        // A row that names no asset belongs to nothing, and this answer makes AppendFieldSetRows
        // drop it without failing.
        if (!ReadNumber(oldAsset, &assetId)) return int(CDBS_NOT_FOUND);
        int result = CopyByPosition(*this, oldAsset, FieldNamed(to, "ASSET_ID"));
        // Stops at ASSET_ID itself, found by comparing pointers, which works because both come
        // from the same open table.
        for (int j = 1; result == CDBS_SUCCESS && j <= d4numFields(from) && d4fieldJ(from, j) != oldAsset; ++j)
            result = CopyByPosition(*this, d4fieldJ(from, j), d4fieldJ(to, j));
        return result;
    };
    return AppendFieldSetRows(target, false, check, fill);
}

// Calls convert for each field-set table of the schema, in schema order, up to the first failure.
// A table that the new catalog does not have is an error here, while CountFieldSetTables passes it
// over.
template <class Fn>
int CDB80Converter::ConvertFieldSetTables(Fn convert) {
    CDBAssetTable* assets = AssetTable();
    if (!assets) return CDBS_TABLE_NOT_OPEN;
    int result = CDBS_SUCCESS;
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        if (result != CDBS_SUCCESS) break;
        CDBSubTableBase* table = assets->GetSubTable(spec.name);
        result = table ? convert(table) : int(CDBS_TABLE_NOT_OPEN);
    }
    return result;
}

// Adds the links between assets and lookup list items, leaving out a row that lacks one of its
// three numbers. The field IDs are shifted on the way: 233 stays 233, 234 becomes 236.
int CDB80Converter::ConvertLookupValueItems() {
    FIELD4 *field, *item, *asset;
    return WalkSource("LookupValueItem.dbf",
                      {{"FLD_SET_ID", Kind::Number, &field}, {"LLITEM_ID", Kind::Number, &item},
                       {"ASSET_ID", Kind::Number, &asset}},
                      [&] {
                          CDBLookupValueItemRec rec;
                          if (!ReadNumber(field, &rec.FieldID) || !ReadNumber(item, &rec.ItemID) ||
                              !ReadNumber(asset, &rec.AssetID))
                              return int(CDBS_SUCCESS);
                          // Two fields came before them in the later editions.
                          if (rec.FieldID > 233) rec.FieldID += 2;
                          LookupList()->AddLookupValueItem(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// The frame around the steps of a conversion. Nothing is converted until services, version and
// count have all succeeded, so a catalog of the wrong edition is turned down before the first
// table is touched. PostFinal gets the result in either case, so each start is followed by an end.
int CDB80Converter::RunChecked(const std::function<int()>& steps) {
    PostStart();
    const int result = RunSteps({
        {[&] { return CheckServices(); }},
        {[&] { return CheckVersion(); }},
        {[&] { return CountRecords(); }},
        {steps},
    });
    PostFinal(result);
    return result;
}

int CDB80Converter::CopyTypeTables() {
    CDBTableManager* t = Tables();
    return RunSteps({
        {[&] { return CopyStep(t->GetAssetTypeTable(), true); }},
        {[&] { return CopyStep(t->GetFileTypeTable(), true); }},
        {[&] { return CopyStep(t->GetJoinAssetTypeFileTypeTable(), false); }},
        {[&] { return CopyStep(t->GetJoinFieldSetFileTypeTable(), false); }},
        {[&] { return CopyStep(t->GetLookupListTable(), true); }},
    });
}

// Roots come before the categories and folders that refer to them, and assets before the field
// sets, whose rows may mark their asset through MarkForMetadataScan.
int CDB80Converter::Convert() {
    // May be null at this point. The lambdas use it only when the steps run, which is after
    // CheckServices has succeeded.
    CDBTableManager* t = Tables();
    return RunChecked([&] {
        return RunSteps({
            {[&] { return CopyTypeTables(); }},
            {[&] { return CopyStep(t->GetLookupListItemTable(), true); }},
            {[&] { return ConvertCategoryRoots(); }},
            {[&] { return CopyStep(t->GetCategoryTable(), true); }},
            {[&] { return CopyStep(t->GetFolderRootTable(), true); }},
            {[&] { return ConvertFolders(); }},
            {[&] { return ConvertAssets(); }},
            {[&] { return ConvertFieldSetTables([&](CDBTableBase* table) { return ConvertFieldSetTable(table); }); }},
            {[&] { return CopyThumbnailTables(); }},
            {[&] { return CopyStep(t->GetSyncDeviceTable(), true); }},
            {[&] { return CopyStep(t->GetJoinSyncDeviceAssetTable(), true); }},
            {[&] { return CopyStep(t->GetJoinCategoryAssetTable(), false); }},
            {[&] { return ConvertLookupValueItems(); }},
        });
    });
}

// ---- Pro 1.x ----

CDBPro1XConverter::CDBPro1XConverter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                                     std::vector<std::wstring>* listFiles, int reencodeDevelopSettings,
                                     CQueryResultQueue* queue, const std::string& codePage)
    : CDB80Converter(target, sourcePath, ids, listFiles, queue, codePage),
      m_reencodeDevelopSettings(reencodeDevelopSettings) {}

CDBPro1XConverter::~CDBPro1XConverter() = default;

int CDBPro1XConverter::CheckVersion() { return CheckConfigVersion(1, 3); }

// Asset.dbf is counted only for the re-encoding, whose ReencodeAssetRPP reports one unit for each
// asset record.
int CDBPro1XConverter::CountRecords() {
    m_progressTotal = 45 + 5 + 30;
    int result = CountTable("Folder.dbf");
    // The re-encoding walks the assets once more.
    if (result == CDBS_SUCCESS && m_reencodeDevelopSettings) result = CountTable("Asset.dbf");
    return result == CDBS_SUCCESS ? CountFieldSetTables() : result;
}

int CDBPro1XConverter::ConvertAssets() { return AddAssets(true); }

void CDBPro1XConverter::MapWhiteBalance(int temperature, int tint, int* newTemperature, int* newTint) {
    // The nearest row by temperature (a tie takes the upper one); no interpolation between rows.
    int row = 0;
    // Looks at the eight gaps between neighbouring rows, so i + 1 stays inside the table. 3200
    // lies between 3000 and 3500 and is nearer the lower one: row 3. 3250 is a tie and takes row
    // 4. Below 1500 no gap fits and row 0 stays.
    for (int i = 0; i < 8; ++i)
        if (temperature >= kOldTemperatures[i] && kOldTemperatures[i + 1] > temperature)
            row = temperature - kOldTemperatures[i] < kOldTemperatures[i + 1] - temperature ? i : i + 1;
    // The loop above tests only gaps between rows, so the last temperature and everything over it
    // need a case of their own.
    if (temperature >= kOldTemperatures[8]) row = 8;
    // The column at or below the tint, and the share of the way to the next one.
    int column = 0;
    // The tints rise, so the last match is the highest column not above the tint: 25 gives column
    // 3, whose tint is 0.
    for (int j = 0; j < 7; ++j)
        if (kOldTints[j] <= tint) column = j;
    const WhiteBalance& c0 = kNewWhiteBalance[row][column];
    // An exact tint needs no blending, and the last column has no right-hand neighbour, so column
    // + 1 below is never past the table. A tint over 150 therefore gets the values of the last
    // column.
    if (tint == kOldTints[column] || column == 6) {
        *newTemperature = c0.temperature;
        *newTint = c0.tint;
        return;
    }
    const WhiteBalance& c1 = kNewWhiteBalance[row][column + 1];
    // Example: 3200 K, tint 25 is row 3, column 3, and f is 25 / 50 = 0.5. Between {7100, 10} and
    // {7490, 43} this gives tint 10 + 0.5 * 33 = 26.5, cut to 26, and temperature 7100 + 0.5 * 390
    // = 7295.
    const double f = std::fabs(double(tint - kOldTints[column])) / std::fabs(double(kOldTints[column + 1] - kOldTints[column]));
    // The steps are taken as distances, so a value never falls back between two cells.
    *newTint = TruncateToInt(c0.tint + f * std::abs(c1.tint - c0.tint));
    *newTemperature = TruncateToInt(c0.temperature + f * std::abs(c1.temperature - c0.temperature));
}

// Parses the settings, maps the white balance if there is one to map, and writes the text out
// again. out is filled even when nothing was mapped, with the text as the document writes it, so a
// caller has to compare it with the input to see a change.
void CDBPro1XConverter::ConvertRPPText(const std::wstring& settings, std::wstring* out) {
    if (!out) return;
    CDevelopSettingsText document(settings.c_str());
    int temperature = 0, tint = 0;
    // The multipliers of the picture itself, or no temperature: nothing to map.
    if (document.GetUseMultipliers() == 0 && document.GetWhiteBalance(temperature, tint)) {
        int newTemperature = 0, newTint = 0;
        MapWhiteBalance(temperature, tint, &newTemperature, &newTint);
        document.SetApplyWB(1);
        document.SetWhiteBalance(newTemperature, newTint);
        document.SetUseMultipliers(0);
    }
    *out = document.GetSettingsText();
}

// Maps the white balance in the settings of the assets already in the new catalog, so it must run
// after ConvertAssets. The first failing read or write ends it.
int CDBPro1XConverter::ReencodeAssetRPP(CDBAssetTable* assets) {
    if (!assets || !assets->GetData()) return CDBS_TABLE_NOT_OPEN;
    DATA4* data = assets->GetData();
    TAG4* idTag = assets->GetTag("ID_TAG");
    FIELD4* idField = assets->GetField("ASSET_ID");
    if (!idTag || !idField) return CDBS_ENGINE_ERROR;
    // The ids first, in tag order: the reads and writes below move the table's position.
    std::vector<int64_t> ids;
    size_t records = 0;
    d4tagSelect(data, idTag);
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        // Counts deleted records too, unlike ids; the difference is reported at the end. With 100
        // records of which 4 are deleted, 96 units come one by one and 4 at the end.
        ++records;
        int64_t id = 0;
        if (!d4deleted(data) && ReadNumber(idField, &id)) ids.push_back(id);
    }
    if (r < 0) return assets->MapCodeBaseResult(r);
    int result = CDBS_SUCCESS;
    for (size_t i = 0; i < ids.size() && result == CDBS_SUCCESS; ++i) {
        CDBAssetRec rec;
        result = assets->GetAssetWithFieldValues(ids[i], 0, AssetMask2::DevelopSettings, CDBIDVector(), rec, 1);
        if (result == CDBS_SUCCESS && !rec.DevelopSettings.empty()) {
            std::wstring converted;
            ConvertRPPText(rec.DevelopSettings, &converted);
            // Assets whose text comes out the same are not written.
            if (converted != rec.DevelopSettings) {
                rec.DevelopSettings = converted;
                // Only the settings are marked as changed. The record was read for that one field,
                // so its other members must not be taken for values to store.
                rec.ChangedMask[0] = 0;
                rec.ChangedMask[1] = AssetMask2::DevelopSettings;
                result = assets->UpdateRecord(rec, 0);
            }
        }
        ReportProgress(1);
    }
    // The deleted records count too.
    if (result == CDBS_SUCCESS) ReportProgress(records - ids.size());
    return result;
}

// This layout has later columns in the middle, so the plain copy by position would put values into
// the wrong fields. The old layout is not checked up front; fill finds a mismatch while copying.
// Every asset with a row here is marked for a new scan, whatever the field counts.
int CDBPro1XConverter::ConvertMakerNikonTable(CDBTableBase* target) {
    auto check = [](DATA4*, DATA4*) { return int(CDBS_SUCCESS); };
    // Old field i into new field i + the count of the later columns met so far.
    auto fill = [&](DATA4* from, DATA4* to) {
        int result = CDBS_SUCCESS;
        int shift = 0;
        for (int i = 1; result == CDBS_SUCCESS && i <= d4numFields(from); ++i) {
            // A loop and not a single test, because the two later columns may stand side by side.
            // Example: if the new field 5 is NMCOLORSPC, old fields 1 to 4 keep their places and
            // old field 5 goes to new field 6. The bound comes first so that no field past the
            // last is asked for.
            while (i + shift <= d4numFields(to) &&
                   (NameIs(d4fieldJ(to, i + shift), "NMCOLORSPC") || NameIs(d4fieldJ(to, i + shift), "NMLENSTYPE")))
                ++shift;
            // More old fields than the new layout holds: not a MakerNikon table we know.
            result = i + shift <= d4numFields(to) ? CopyByPosition(*this, d4fieldJ(from, i), d4fieldJ(to, i + shift))
                                                  : int(CDBS_ENGINE_ERROR);
        }
        return result;
    };
    return AppendFieldSetRows(target, true, check, fill);
}

// The alias picks the method: MakerNikon needs the shifted copy, and the other field sets go by
// position.
int CDBPro1XConverter::ConvertFieldSetTablesPro1X() {
    return ConvertFieldSetTables([&](CDBTableBase* table) {
        return strcasecmp(table->GetAlias(), "MakerNikon") == 0 ? ConvertMakerNikonTable(table)
                                                                 : ConvertFieldSetTable(table);
    });
}

int CDBPro1XConverter::ConvertRemainingTables() {
    CDBTableManager* t = Tables();
    return RunSteps({
        {[&] { return CopyThumbnailTables(); }},
        {[&] { return CopyStep(t->GetSyncDeviceTable(), true); }},
        {[&] { return CopyStep(t->GetJoinSyncDeviceAssetTable(), true); }},
        {[&] { return CopyStep(t->GetJoinCategoryAssetTable(), false); }},
        {[&] { return ConvertLookupValueItems(); }},
    });
}

// The lookup list items are converted row by row with their answer ignored, so a failure there
// does not stop the conversion. Their 5 units of progress are reported by a step of their own, as
// CopyStep is not involved.
int CDBPro1XConverter::ConvertListsAndCategoryRoots() {
    return RunSteps({
        {[&] { return CopyTypeTables(); }},
        {[&] { return ConvertLookupListItems(); }, true},
        {[&] { return ReportProgress(5), int(CDBS_SUCCESS); }},
        {[&] { return CopyStep(Tables()->GetCategoryRootTable(), true); }},
    });
}

// The re-encoding stands right after the assets because it works on the new asset table, and it is
// skipped with success when it was not asked for. A failure while converting the categories is
// passed over.
int CDBPro1XConverter::Convert() {
    CDBTableManager* t = Tables();
    return RunChecked([&] {
        return RunSteps({
            {[&] { return ConvertListsAndCategoryRoots(); }},
            // The roots were copied, so none is left out.
            {[&] { return ConvertCategories(); }, true},
            {[&] { return ReportProgress(5), int(CDBS_SUCCESS); }},
            {[&] { return CopyStep(t->GetFolderRootTable(), true); }},
            {[&] { return ConvertFolders(); }},
            {[&] { return ConvertAssets(); }},
            {[&] { return ReportProgress(5), int(CDBS_SUCCESS); }},
            {[&] { return m_reencodeDevelopSettings ? ReencodeAssetRPP(AssetTable()) : int(CDBS_SUCCESS); }},
            {[&] { return ConvertFieldSetTablesPro1X(); }},
            {[&] { return ConvertRemainingTables(); }},
        });
    });
}

// ---- 9.0 ----

CDB90Converter::~CDB90Converter() = default;

int CDB90Converter::CheckVersion() { return CheckConfigVersion(1, 4); }

// Only the date table and the field sets are counted; the folders are copied as a whole table in
// this edition.
int CDB90Converter::CountRecords() {
    m_progressTotal = 55 + 30;
    const int result = CountTable("DateInfo.dbf");
    return result == CDBS_SUCCESS ? CountFieldSetTables() : result;
}

// The old date is text such as "20050314", taken apart into 2005, 3 and 14. A row without an ID,
// or with a date that cannot be read, is left out and the walk goes on.
int CDB90Converter::ConvertDateInfo() {
    FIELD4 *id, *date, *description;
    return WalkSource("DateInfo.dbf",
                      {{"DATEINFOID", Kind::Number, &id}, {"DATEINFDTE", Kind::Text, &date},
                       {"DESC", Kind::Text, &description}},
                      [&] {
                          CDBDateInfoRec rec;
                          const std::string_view text = RawText(date);
                          // The length test makes the eight reads by index below valid. Characters
                          // after the eighth are not looked at.
                          if (!ReadNumber(id, &rec.ID) || text.size() < 8) return int(CDBS_SUCCESS);
                          // Four digits of year, two of month, two of day, at those places.
                          int parts[3] = {0, 0, 0};
                          const size_t widths[3] = {4, 2, 2};
                          size_t at = 0;
                          for (int k = 0; k < 3; ++k)
                              for (size_t n = 0; n < widths[k]; ++n, ++at) {
                                  // One character that is no digit drops the whole row, so no
                                  // half-read date gets into the catalog.
                                  if (text[at] < '0' || text[at] > '9') return int(CDBS_SUCCESS);
                                  parts[k] = parts[k] * 10 + (text[at] - '0');
                              }
                          SYSTEMTIME st{};
                          st.wYear = WORD(parts[0]);
                          st.wMonth = WORD(parts[1]);
                          st.wDay = WORD(parts[2]);
                          // The digits alone may still give a date that does not exist, such as
                          // month 13; a date that is refused here drops the row.
                          if (!rec.Date.SetSystemTime(st)) return int(CDBS_SUCCESS);
                          rec.Description = ReadText(description);
                          Thumbnail()->UpdateDateInfoByDate(&rec, 1);
                          return int(CDBS_SUCCESS);
                      });
}

// Folders are copied as a table here, and not rebuilt row by row as for the earlier editions. The
// answer of ConvertAssets is ignored, so the field sets follow even if it reports a failure.
int CDB90Converter::Convert() {
    CDBTableManager* t = Tables();
    return RunChecked([&] {
        return RunSteps({
            {[&] { return ConvertDateInfo(); }},
            {[&] { return ConvertListsAndCategoryRoots(); }},
            {[&] { return ConvertCategories(); }, true},
            {[&] { return CopyStep(t->GetFolderRootTable(), true); }},
            {[&] { return CopyStep(t->GetFolderTable(), true); }},
            {[&] { return ConvertAssets(); }, true},
            {[&] { return ReportProgress(5), int(CDBS_SUCCESS); }},
            {[&] { return ConvertFieldSetTablesPro1X(); }},
            {[&] { return ConvertRemainingTables(); }},
        });
    });
}

// ---- 10 and Pro 2.0, 11 and Pro 2.5 ----

CDB10Converter::~CDB10Converter() = default;

// Answers the kind of catalog found, or 0 if it is not the expected one, with the reason in code.
// Callers that want only the kind may pass null.
int CDB10Converter::DetectVersion(int* code) {
    int ignored = 0;
    if (!code) code = &ignored;
    // Any other minor version is another edition's catalog: no "newer" here.
    *code = CheckConfigVersion(1, ExpectedMinor());
    if (*code == CDBS_CATALOG_NEWER) {
        CSourceTable config;
        FIELD4* major = nullptr;
        int32_t stored = 0;
        // The order of these tests matters: d4top puts the table on its first record, BindColumns
        // sets major, and only then can the value be read. If any of them fails, the "newer"
        // answer stands.
        if (OpenSourceTable("Config.dbf", config.Out()) == CDBS_SUCCESS && d4top(config.Get()) == 0 &&
            BindColumns(config.Get(), {{"MAJOR_VER", Kind::Number, &major}}) == CDBS_SUCCESS &&
            ReadInt32(major, &stored) && stored == 1)
            *code = CDBS_CATALOG_OLDER;
    }
    // The kind is given only for an exact version match; a catalog found to be older or newer
    // gives 0.
    return *code == CDBS_SUCCESS ? DetectedKind() : 0;
}

int CDB10Converter::CountRecords() {
    m_progressTotal = 60 + 90;
    int result = CountTable("Folder.dbf");
    return result == CDBS_SUCCESS ? CountTable("Asset.dbf") : result;
}

// Copies nearly everything as whole tables, since these editions already have the new layout for
// them. With utf8 the text is taken as it is; without it the tables holding text are converted
// after the copy. The assets are still added by ConvertAssets.
int CDB10Converter::ConvertCopiedCatalog(bool utf8) {
    CDBTableManager* t = Tables();
    const bool convert = !utf8;
    auto fieldSetTable = [&](CDBTableBase* table) {
        if (!utf8) return CopyStep(table, true);
        // The text and the layout of these two are ours already: appended, not copied.
        for (const char* name : {"AssetIPTC", "ExifImage"})
            if (strcasecmp(table->GetAlias(), name) == 0) {
                const int r = AppendSourceTable(name, table);
                ReportProgress(5);
                return r;
            }
        return CopyStep(table, false);
    };
    // The category-to-asset links are copied exactly once: before the assets with utf8, near the
    // end without it. The step in the other place answers success and does nothing.
    return RunSteps({
        {[&] { return CopyStep(t->GetDateInfoTable(), convert); }},
        {[&] { return CopyStep(t->GetAssetTypeTable(), convert); }},
        {[&] { return CopyStep(t->GetFileTypeTable(), convert); }},
        {[&] { return CopyStep(t->GetJoinAssetTypeFileTypeTable(), false); }},
        {[&] { return CopyStep(t->GetJoinFieldSetFileTypeTable(), false); }},
        {[&] { return CopyStep(t->GetLookupListTable(), convert); }},
        {[&] { return CopyStep(t->GetLookupListItemTable(), convert); }},
        {[&] { return CopyStep(t->GetCategoryRootTable(), convert); }},
        {[&] { return CopyStep(t->GetCategoryTable(), convert); }},
        {[&] { return CopyStep(t->GetFolderRootTable(), convert); }},
        {[&] { return CopyStep(t->GetFolderTable(), convert); }},
        {[&] { return utf8 ? CopyStep(t->GetJoinCategoryAssetTable(), false) : int(CDBS_SUCCESS); }},
        {[&] { return ConvertAssets(); }},
        {[&] { return ConvertFieldSetTables(fieldSetTable); }},
        {[&] { return CopyThumbnailTables(); }},
        {[&] { return CopyStep(t->GetSyncDeviceTable(), convert); }},
        {[&] { return CopyStep(t->GetJoinSyncDeviceAssetTable(), convert); }},
        {[&] { return utf8 ? int(CDBS_SUCCESS) : CopyStep(t->GetJoinCategoryAssetTable(), false); }},
        {[&] { return CopyStep(t->GetLookupValueItemTable(), false); }},
    });
}

// Does not use RunChecked, because the version test here is DetectVersion, which leaves its answer
// in code. Each later call runs only while code is success, and PostFinal gets whatever code holds
// at the end.
int CDB10Converter::Convert() {
    PostStart();
    int code = CheckServices();
    if (code == CDBS_SUCCESS) DetectVersion(&code);
    if (code == CDBS_SUCCESS) code = CountRecords();
    if (code == CDBS_SUCCESS) code = ConvertCopiedCatalog(false);
    PostFinal(code);
    return code;
}

CDBPro25Converter::~CDBPro25Converter() = default;

// Like the conversion above, but with a fixed progress total in place of a count of the old
// tables, and with the text copied as it is.
int CDBPro25Converter::Convert() {
    PostStart();
    int code = CheckServices();
    if (code == CDBS_SUCCESS) DetectVersion(&code);
    m_progressTotal = 160;
    if (code == CDBS_SUCCESS) code = ConvertCopiedCatalog(true);
    PostFinal(code);
    return code;
}
