/*
 * Carries a 7.0 catalog into the target catalog: each step walks one source table, fills a record
 * from the bound columns and hands it to the target's interface or table. Most rows keep their old
 * ids through a CSuppliedIDs guard, which is why references between tables need no translation.
 * Convert runs the steps in an order where rows come before those that refer to them, and
 * thumbnails come last because they are found through the converted assets. Progress is measured
 * against the row total that CountRecords gathers first. Several steps and helpers are shared with
 * CDB6XConverter, and further methods only list the folder roots of a source.
 */
#include "Converters/DB70Converter.h"

#include "SourceWalk.h"

#include <strings.h>

#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBFileTypeInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBInterfaceBase.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBActivityTables.h"
#include "Catalog/tables/DBJoinSyncDeviceAssetTable.h"
#include "Foundation/ResourceModule.h"
#include "XBase/XBase.h"

namespace {

// The target tables' kinds for the supplied-id switch.
enum : int { kAssetTable = 0, kCategoryTable = 1, kCategoryRootTable = 2, kFolderTable = 3, kFolderRootTable = 4,
             kFileTypeTable = 5, kLookupListItemTable = 6, kAssetTypeTable = 7 };

using Kind = CDBConverterBase::ColumnKind;

// Trims the end only and leaves leading white in place. AssetColumns::Read uses it for the asset
// name.
std::wstring TrimWhite(std::wstring text) {
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r' || text.back() == L'\n'))
        text.pop_back();
    return text;
}

}  // namespace

// Maps the byte form of a three-way value: 1 is yes, 255 is no, and anything else, 0 included, is
// unset. HasCatalogOnlyInfo answers in the same form.
DBTriState CDB70Converter::TriState(uint8_t value) { return value == 1 ? kDBYes : (value == 255 ? kDBNo : kDBUnset); }

// Switches one table of the service to ids supplied by the caller for as long as the object lives.
// With a null service it does nothing, here and in the destructor.
CSuppliedIDs::CSuppliedIDs(CDBInterfaceBase* service, int tableKind) : m_service(service), m_kind(tableKind) {
    if (m_service) m_service->ResetAutoIncrement(m_kind);
}

// The same switch for a table that is written directly, as ConvertSyncDevices does.
CSuppliedIDs::CSuppliedIDs(CDBTableBase* table) : m_table(table) {
    if (m_table) m_table->ResetAutoIncrement();
}

// Gives the target its own numbering back on every way out of a step, early returns included. A
// guard must therefore be a named local that lives until the last row is added; a temporary would
// end at once.
CSuppliedIDs::~CSuppliedIDs() {
    if (m_service) m_service->RestoreAutoIncrement(m_kind);
    if (m_table) m_table->RestoreAutoIncrement();
}

CDB70Converter::CDB70Converter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                               std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                               const std::string& codePage)
    : CDBConverterBase(target, sourcePath, ids, listFiles, queue, codePage) {
    m_sourceFolder = sourcePath;
    // Gives the folder a closing slash, so "/data/cat" and "/data/cat/" both end as "/data/cat/".
    // The test for empty comes first because back() may not be called on an empty string.
    if (m_sourceFolder.empty() || m_sourceFolder.back() != '/') m_sourceFolder += '/';
}

CDB70Converter::~CDB70Converter() = default;

// Fetches the interface on first use and keeps the pointer, like the seven getters below. Without
// a target the result is null. The steps use these results untested, which is why CheckServices
// exists.
CDBCategoryInterface* CDB70Converter::Category() {
    if (!m_category && m_target) m_category = m_target->GetCategoryInterface();
    return m_category;
}
CDBFolderInterface* CDB70Converter::Folder() {
    if (!m_folder && m_target) m_folder = m_target->GetFolderInterface();
    return m_folder;
}
CDBLookupListInterface* CDB70Converter::LookupList() {
    if (!m_lookupList && m_target) m_lookupList = m_target->GetLookupListInterface();
    return m_lookupList;
}
CDBAssetInterface* CDB70Converter::Asset() {
    if (!m_asset && m_target) m_asset = m_target->GetAssetInterface();
    return m_asset;
}
CDBFileTypeInterface* CDB70Converter::FileType() {
    if (!m_fileType && m_target) m_fileType = m_target->GetFileTypeInterface();
    return m_fileType;
}
CDBQueryInterface* CDB70Converter::Query() {
    if (!m_query && m_target) m_query = m_target->GetQueryInterface();
    return m_query;
}
CDBThumbnailInterface* CDB70Converter::Thumbnail() {
    if (!m_thumbnail && m_target) m_thumbnail = m_target->GetThumbnailInterface();
    return m_thumbnail;
}
CDBFieldSetInterface* CDB70Converter::FieldSet() {
    if (!m_fieldSet && m_target) m_fieldSet = m_target->GetFieldSetInterface();
    return m_fieldSet;
}

// ---- the run ----

void CDB70Converter::PostStart() {
    // The queue is optional. Without one a conversion runs silently.
    if (!m_queue) return;
    const std::wstring text = LoadResourceString(GetDefaultResourceModule(), IDS_CONVERTING);
    m_queue->PostResult(CQueryPayload::Make<std::wstring>(text), 0, 0);
}

// Closes the run at 100 percent: 513 stands for success, and any other result is posted as its own
// code.
void CDB70Converter::PostFinal(int result) {
    if (m_queue) m_queue->PostResult(result == CDBS_SUCCESS ? 513 : result, 100);
}

// Asks for each service once, which also fills the cached pointers. The order protects the last
// test: with no target Category() is already null, so m_target isn't dereferenced.
int CDB70Converter::CheckServices() {
    if (!Category() || !Folder() || !LookupList() || !Asset() || !FileType() || !Query() || !Thumbnail() ||
        !FieldSet() || !m_target->GetTableManager())
        return CDBS_TABLE_NOT_OPEN;
    return CDBS_SUCCESS;
}

// Runs the steps and posts the outcome. The thumbnail step is wrapped in a lambda that drops its
// code.
int CDB70Converter::Convert() {
    using Step = int (CDB70Converter::*)();
    // The order carries dependencies. ConvertCategoryRoots empties both category tables, so the
    // categories follow it, and ConvertCategoryAssets looks each category up in the target, so it
    // follows them. ConvertFolderRoots gathers m_norrithRoots, which the thumbnails need at the
    // end.
    static constexpr Step steps[] = {
        &CDB70Converter::CheckVersion,           &CDB70Converter::CountRecords,
        &CDB70Converter::ConvertFolderRoots,     &CDB70Converter::ConvertFolders,
        &CDB70Converter::ConvertFileTypes,       &CDB70Converter::ConvertAssetTypes,
        &CDB70Converter::ConvertLookupListItems, &CDB70Converter::ConvertAssets,
        &CDB70Converter::ConvertFieldSetFileTypes, &CDB70Converter::ConvertAssetTypeFileTypes,
        &CDB70Converter::ConvertLookupValueItems, &CDB70Converter::ConvertCategoryRoots,
        &CDB70Converter::ConvertCategories,      &CDB70Converter::ConvertCategoryAssets,
        &CDB70Converter::ConvertSyncDevices,     &CDB70Converter::ConvertSyncDeviceAssets,
    };
    // The thumbnails come last; whether they could be carried does not decide the run.
    const int result = RunStepTable(steps, [this] { ConvertThumbnails(); });
    PostFinal(result);
    return result;
}

// Adds finished rows and posts the percentage only when it changes, so a large table doesn't flood
// the queue with equal messages.
void CDB70Converter::ReportProgress(uint64_t units) {
    // A total of 0 would mean a division by zero below, so there is no progress to report without
    // counted rows.
    if (!m_queue || m_progressTotal == 0) return;
    m_progressDone += units;
    // Adding 0.5 before cutting rounds to the nearest percent: 1 row of 300 gives 0, and 2 rows
    // give 0.67 + 0.5, cut to 1.
    int32_t percent = int32_t(std::trunc(double(m_progressDone) / double(m_progressTotal) * 100.0 + 0.5));
    // 100 is left to PostFinal. The cap also covers a count that runs past the total, as it does
    // at the end of ConvertThumbnails.
    percent = std::min(percent, 99);
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    m_queue->PostResult(0, percent);
}

// Adds the rows of one table to the total. A table that doesn't exist counts as empty, while one
// that exists but can't be opened or counted is an error.
int CDB70Converter::CountTable(const char* fileName) {
    CSourceTable table;
    const int r = OpenSourceTable(fileName, table.Out());
    if (r == CDBS_NOT_FOUND) return CDBS_SUCCESS;
    if (r != CDBS_SUCCESS) return r;
    const long count = d4recCount(table.Get());
    if (count < 0) return CDBS_ENGINE_ERROR;
    m_progressTotal += uint64_t(count);
    return CDBS_SUCCESS;
}

// Compares the first Config.dbf record with the wanted version, major number first. With 1 and 0
// wanted, a stored 0.9 is older, and 1.2 and 2.0 are newer. An unreadable number is an engine
// error and not a version.
int CDB70Converter::CheckConfigVersion(int32_t major, int32_t minor) {
    CSourceTable config;
    if (int r = OpenSourceTable("Config.dbf", config.Out()); r != CDBS_SUCCESS) return r;
    FIELD4 *majorField = nullptr, *minorField = nullptr;
    if (int r = BindColumns(config.Get(), {{"MAJOR_VER", Kind::Number, &majorField},
                                           {"MINOR_VER", Kind::Number, &minorField}});
        r != CDBS_SUCCESS)
        return r;
    if (d4recCount(config.Get()) <= 0 || d4top(config.Get()) != 0) return CDBS_ENGINE_ERROR;
    int32_t storedMajor = 0, storedMinor = 0;
    if (!ReadInt32(majorField, &storedMajor) || !ReadInt32(minorField, &storedMinor)) return CDBS_ENGINE_ERROR;
    // A stored major number of 0 or less is older whatever was asked for.
    if (storedMajor <= 0 || storedMajor < major) return CDBS_CATALOG_OLDER;
    if (storedMajor > major) return CDBS_CATALOG_NEWER;
    if (storedMinor < minor) return CDBS_CATALOG_OLDER;
    // Only an exact match of both numbers gets past this line.
    if (storedMinor > minor) return CDBS_CATALOG_NEWER;
    return CDBS_SUCCESS;
}

int CDB70Converter::CheckVersion() { return CheckConfigVersion(1, 0); }

// Sets the total for ReportProgress. It starts from 0, so a second call doesn't add to the first.
int CDB70Converter::CountRecords() {
    m_progressTotal = 0;
    int result = CountTable("Thumb1.dbf");
    // Taken while the total holds thumbnail rows alone. ConvertThumbnails uses it to move the
    // progress past its whole share.
    m_thumbnailRows = m_progressTotal;
    for (const char* name : {"FolderRoot.dbf", "Folder.dbf", "FileType.dbf", "AssetType.dbf", "Asset.dbf",
                             "JoinFieldSetFileType.dbf", "JoinAssetTypeFileType.dbf", "LookupListItem.dbf",
                             "LookupValueItem.dbf", "CategoryRoot.dbf", "Category.dbf", "JoinCategoryAsset.dbf",
                             "SyncDevice.dbf", "JoinSyncDeviceAsset.dbf"}) {
        // The first failure ends the count and is what the method returns.
        if (result != CDBS_SUCCESS) break;
        result = CountTable(name);
    }
    return result;
}

// ---- the steps ----

int CDB70Converter::ConvertFolderRoots() {
    // The old root ids must survive, since the folder rows refer to them. The same goes for the
    // guards in the steps below.
    CSuppliedIDs supplied(Folder(), kFolderRootTable);
    FIELD4 *id, *name, *disc, *type, *sysPath;
    return WalkSource("FolderRoot.dbf",
                      {{"FOLD_RT_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"DISC_ID", Kind::Text, &disc},
                       {"ROOT_TYPE", Kind::Text, &type}, {"SYS_PATH", Kind::Text, &sysPath}},
                      [&] {
                          CDBFolderRootRec rec;
                          if (!ReadNumber(id, &rec.ID)) return int(CDBS_SUCCESS);
                          rec.Name = ReadText(name);
                          rec.DiscID = ReadText(disc);
                          rec.RootType = ReadText(type);
                          rec.SysPath = ReadText(sysPath);
                          // Remembered for ConvertThumbnails, which visits the folders of these
                          // roots only.
                          if (rec.RootType == L"Norrith") m_norrithRoots.push_back(rec.ID);
                          // The code of the add isn't handed to the walk, so one refused root
                          // doesn't end the step.
                          Folder()->AddFolderRootDirect(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// The rows hold their parent id in PRNT_ID, so one walk is enough here. The 6.x step has to work
// the parents out first.
int CDB70Converter::ConvertFolders() {
    CSuppliedIDs supplied(Folder(), kFolderTable);
    FIELD4 *id, *name, *root, *parent, *type, *exclude;
    return WalkSource("Folder.dbf",
                      {{"FOLDER_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"FOLD_RT_ID", Kind::Number, &root},
                       {"PRNT_ID", Kind::Number, &parent}, {"FOLDR_TYPE", Kind::Number, &type},
                       {"IS_EXCLUDE", Kind::Number, &exclude}},
                      [&] {
                          CDBFolderRec rec;
                          if (!ReadNumber(id, &rec.ID) || !ReadNumber(root, &rec.RootID) ||
                              !ReadNumber(parent, &rec.ParentID) || !ReadInt32(type, &rec.FolderType))
                              return int(CDBS_SUCCESS);
                          rec.Name = ReadText(name);
                          // An empty flag stays unset instead of becoming no.
                          rec.Excluded = TriState(ReadTriState(exclude));
                          Folder()->AddFolderDirect(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Replaces the target's file types with those of the source. The old ones go first, so that an id
// from the source can't meet one already in use. CDB6XConverter runs this step as well.
int CDB70Converter::ConvertFileTypes() {
    FileType()->DeleteAllFileTypes();
    CSuppliedIDs supplied(FileType(), kFileTypeTable);
    FIELD4 *id, *name, *extensions;
    return WalkSource("FileType.dbf",
                      {{"FILE_TP_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name},
                       {"EXT_LIST", Kind::Text, &extensions}},
                      [&] {
                          CDBFileTypeRec rec;
                          if (!ReadNumber(id, &rec.ID)) return int(CDBS_SUCCESS);
                          rec.Name = ReadText(name);
                          rec.ExtensionList = ReadText(extensions);
                          FileType()->AddFileType(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Replaces the asset types in the same way. They are reached through the file type interface, but
// their ids have a table kind of their own.
int CDB70Converter::ConvertAssetTypes() {
    FileType()->DeleteAllAssetTypes();
    CSuppliedIDs supplied(FileType(), kAssetTypeTable);
    FIELD4 *id, *name, *description;
    return WalkSource("AssetType.dbf",
                      {{"ASST_TP_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"DESCR", Kind::Text, &description}},
                      [&] {
                          CDBAssetTypeRec rec;
                          if (!ReadNumber(id, &rec.ID)) return int(CDBS_SUCCESS);
                          rec.Name = ReadText(name);
                          rec.Description = ReadText(description);
                          FileType()->AddAssetType(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Replaces the list items one to one. Keywords are neither normalised nor merged here, unlike in
// the 6.x step.
int CDB70Converter::ConvertLookupListItems() {
    LookupList()->DeleteAllLookupListItemsItems();
    CSuppliedIDs supplied(LookupList(), kLookupListItemTable);
    FIELD4 *id, *list, *key, *value;
    return WalkSource("LookupListItem.dbf",
                      {{"LLITEM_ID", Kind::Number, &id}, {"LUL_ID", Kind::Number, &list}, {"KEY", Kind::Text, &key},
                       {"VALUE", Kind::Text, &value}},
                      [&] {
                          CDBLookupListItemRec rec;
                          if (!ReadNumber(id, &rec.ID) || !ReadNumber(list, &rec.ListID)) return int(CDBS_SUCCESS);
                          // The key is stored as UTF-8 bytes and the value as wide text, hence the
                          // two readers.
                          rec.Key = ReadTextUtf8(key);
                          rec.Value = ReadText(value);
                          LookupList()->AddLookupListItemRec(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Fills out with the image type item of each asset, taken from the lookup values whose field is
// kOldImageTypeField. Both asset steps call it before their own walk, because the target keeps the
// image type in the asset record itself.
int CDB70Converter::ReadImageTypes(std::unordered_map<int64_t, int64_t>* out) {
    // Read in one walk rather than through the old index, which an old catalog may lack.
    CSourceTable values;
    if (int r = OpenSourceTable("LookupValueItem.dbf", values.Out()); r != CDBS_SUCCESS) return r;
    FIELD4 *field, *item, *asset;
    if (int r = BindColumns(values.Get(), {{"FLD_SET_ID", Kind::Number, &field},
                                           {"LLITEM_ID", Kind::Number, &item},
                                           {"ASSET_ID", Kind::Number, &asset}});
        r != CDBS_SUCCESS)
        return r;
    int r = d4top(values.Get());
    for (; r == 0; r = d4skip(values.Get(), 1)) {
        int64_t fieldId = 0, itemId = 0, assetId = 0;
        if (d4deleted(values.Get()) || !ReadNumber(field, &fieldId) || fieldId != kOldImageTypeField ||
            !ReadNumber(item, &itemId) || !ReadNumber(asset, &assetId))
            continue;
        // The first row of an asset wins; emplace ignores later ones.
        out->emplace(assetId, itemId);
    }
    // The end of the table is a positive code, so only a negative one is a failure.
    return r < 0 ? int(CDBS_ENGINE_ERROR) : int(CDBS_SUCCESS);
}

// Writes the assets with their old ids. AssetColumns does the binding and reading, and this loop
// adds what the asset row itself doesn't hold.
int CDB70Converter::ConvertAssets() {
    std::unordered_map<int64_t, int64_t> imageTypes;
    if (int r = ReadImageTypes(&imageTypes); r != CDBS_SUCCESS) return r;

    // A 7.0 catalog without the SIZE column is not one this converter reads: 1015 from the binding.
    CSuppliedIDs supplied(Asset(), kAssetTable);
    AssetColumns columns;
    CDBTimestamp now;
    // One time for the whole run, used for assets without a modification date.
    now.SetToNow();
    CSourceTable table;
    if (int r = OpenSourceTable("Asset.dbf", table.Out()); r != CDBS_SUCCESS) return r;
    if (int r = columns.Bind(table.Get()); r != CDBS_SUCCESS) return r;
    DATA4* data = table.Get();
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        // Counted before the row is judged, since deleted and unreadable rows are part of the
        // total too.
        ReportProgress(1);
        CDBAssetRec rec;
        if (d4deleted(data) || !columns.Read(*this, &rec, now)) continue;
        if (auto it = imageTypes.find(rec.AssetID); it != imageTypes.end()) rec.ImageType = it->second;
        // Must come before HasCatalogOnlyInfo, which reads Tagged. That call also needs the texts,
        // dates and rating that Read has filled in.
        SetStatesNotStored(&rec);
        rec.DatabaseUpdateOff = TriState(HasCatalogOnlyInfo(rec));
        rec.ChangedMask[0] = 0x87FFFFFF;
        rec.ChangedMask[1] = 0x1EF;
        Asset()->AddAsset(&rec);
    }
    return r < 0 ? int(CDBS_ENGINE_ERROR) : int(CDBS_SUCCESS);
}

// Sets the states for which no column is read. Three get a definite no, namely Tagged,
// DevelopSettingsUsed and ThumbnailRotated; the other five stay unset, which leaves the question
// open.
void CDB70Converter::SetStatesNotStored(CDBAssetRec* rec) {
    rec->HasExifScan = kDBUnset;
    rec->Tagged = kDBNo;
    rec->ImageEdited = kDBUnset;
    rec->Developed = kDBUnset;
    rec->DevelopSettingsUsed = kDBNo;
    rec->ThumbnailRotated = kDBNo;
    rec->HasDatabaseScan = kDBUnset;
    rec->Online = kDBUnset;
}

// Looks up all columns in one go, none of them optional, so one missing column fails the step. The
// pointers belong to the table given here and show its current record, so Read is only valid while
// that table is open and positioned on a row.
int CDB70Converter::AssetColumns::Bind(DATA4* table) {
    return BindColumns(table, {{"NAME", Kind::Text, &name},          {"FOLDER_ID", Kind::Number, &folder},
                               {"FILE_TP_ID", Kind::Number, &fileType}, {"ASSET_ID", Kind::Number, &id},
                               {"CRC", Kind::Number, &crc},          {"SORT_ORDER", Kind::Number, &sortOrder},
                               {"WIDTH", Kind::Number, &width},      {"HEIGHT", Kind::Number, &height},
                               {"BPP", Kind::Number, &bpp},          {"NUM_PAGES", Kind::Number, &pages},
                               {"RATING", Kind::Number, &rating},    {"SIZE", Kind::Number, &size},
                               {"FTCREATED", Kind::DateTime, &created}, {"FTACCESSED", Kind::DateTime, &accessed},
                               {"VYKDATE", Kind::DateTime, &catalogDate}, {"EXIFDATE", Kind::DateTime, &exifDate},
                               {"FTMODIFIED", Kind::DateTime, &modified}, {"ISREADONLY", Kind::Number, &readOnly},
                               {"ISHIDDEN", Kind::Number, &hidden},  {"CAPTION", Kind::Text, &caption},
                               {"NOTES", Kind::Text, &notes},        {"AUTHOR", Kind::Text, &author}});
}

// Fills the record from the current row. On false some numbers may already be stored, so the
// caller has to discard the record. The numbers are read first, which saves the text conversion
// for rows that are dropped.
bool CDB70Converter::AssetColumns::Read(CDBConverterBase& converter, CDBAssetRec* rec, const CDBTimestamp& now) const {
    if (!ReadNumber(id, &rec->AssetID) || !ReadNumber(folder, &rec->FolderID) ||
        !ReadNumber(fileType, &rec->FileTypeID) || !ReadInt32(crc, &rec->CRC) ||
        !ReadInt32(sortOrder, &rec->SortOrder) || !ReadInt32(width, &rec->Width) ||
        !ReadInt32(height, &rec->Height) || !ReadInt32(bpp, &rec->BitsPerPixel) ||
        !ReadInt32(pages, &rec->PageCount) || !ReadInt32(rating, &rec->Rating) || !ReadDouble(size, &rec->FileSize))
        return false;
    rec->Name = TrimWhite(converter.ReadText(name));
    rec->FileCreated = ReadTimestamp(created);
    rec->FileAccessed = ReadTimestamp(accessed);
    rec->CatalogDate = ReadTimestamp(catalogDate);
    rec->ExifDate = ReadTimestamp(exifDate);
    // Starts zeroed, so a field without a date is seen as year 0, and now replaces the empty
    // timestamp below.
    SYSTEMTIME st{};
    ReadDateTimeField(modified, &st);
    rec->FileModified = ReadTimestamp(modified);
    if (st.wYear == 0) rec->FileModified = now;
    rec->IsReadOnly = TriState(ReadTriState(readOnly));
    rec->IsHidden = TriState(ReadTriState(hidden));
    rec->Caption = converter.ReadText(caption);
    rec->Notes = converter.ReadText(notes);
    rec->Author = converter.ReadText(author);
    return true;
}

// Replaces the joins between field sets and file types. A row is just a pair of ids with none of
// its own, so no CSuppliedIDs guard is needed.
int CDB70Converter::ConvertFieldSetFileTypes() {
    FieldSet()->DeleteFSDefnFTJoinRecs();
    FIELD4 *set, *type;
    int last = CDBS_SUCCESS;
    int result = WalkSource("JoinFieldSetFileType.dbf",
                            {{"FSD_ID", Kind::Number, &set}, {"FILE_TP_ID", Kind::Number, &type}}, [&] {
                                int64_t setId = 0, typeId = 0;
                                if (!ReadNumber(set, &setId) || !ReadNumber(type, &typeId)) return int(CDBS_SUCCESS);
                                // A refused pair doesn't stop the walk. If the walk itself
                                // succeeds, the step returns the code of the last add.
                                last = FieldSet()->AddFieldSetDefnToFileTypeDirect(setId, typeId);
                                return int(CDBS_SUCCESS);
                            });
    return result == CDBS_SUCCESS ? last : result;
}

// Replaces the joins between file types and asset types in the same manner. Both sides must keep
// their old ids for the pairs to fit, which the guards in ConvertFileTypes and ConvertAssetTypes
// see to.
int CDB70Converter::ConvertAssetTypeFileTypes() {
    FileType()->DeleteAllAssetTypeJoins();
    FIELD4 *type, *assetType;
    int last = CDBS_SUCCESS;
    int result = WalkSource("JoinAssetTypeFileType.dbf",
                            {{"FILE_TP_ID", Kind::Number, &type}, {"ASST_TP_ID", Kind::Number, &assetType}}, [&] {
                                int64_t typeId = 0, assetTypeId = 0;
                                if (!ReadNumber(type, &typeId) || !ReadNumber(assetType, &assetTypeId))
                                    return int(CDBS_SUCCESS);
                                last = FileType()->AddFileTypeToAssetTypeDirect(typeId, assetTypeId);
                                return int(CDBS_SUCCESS);
                            });
    return result == CDBS_SUCCESS ? last : result;
}

// Translates the field of a lookup value and passes the item id through unchanged. Only the
// keywords field gets another id, found in the target by its name from the resources. On failure
// *newFieldId still holds the old id, so the caller must look at the result.
int CDB70Converter::MapLookupValueField(int64_t oldFieldId, int64_t* newFieldId, int64_t oldItemId,
                                        int64_t* newItemId) {
    *newItemId = oldItemId;
    *newFieldId = oldFieldId;
    if (oldFieldId != kOldKeywordsField) return CDBS_SUCCESS;
    const std::wstring name = LoadResourceString(GetDefaultResourceModule(), IDS_KEYWORDS_FIELD);
    // An empty name can't identify a field, so it counts as not found without asking the target.
    if (name.empty()) return CDBS_NOT_FOUND;
    CDBFieldSetFieldRec field;
    const int result = FieldSet()->GetFieldSetFieldInfo(name, &field);
    if (result == CDBS_SUCCESS) *newFieldId = field.ID;
    return result;
}

// Null for both arguments: no keyword was merged and no asset was skipped on this path.
int CDB70Converter::ConvertLookupValueItems() { return AddLookupValues(nullptr, nullptr); }

// Adds the links between assets and list items. merged maps a dropped keyword id to the kept one,
// and skippedAssets names assets that weren't carried over; null switches either off.
int CDB70Converter::AddLookupValues(const std::map<int64_t, int64_t>* merged, const CDBIDSet* skippedAssets) {
    FIELD4 *field, *item, *asset;
    // The keyword field's id is looked up once; a catalog without it drops those rows.
    int64_t keywordsField = 0;
    // -1 means not asked yet, 0 not found and 1 found. The first keyword row goes through
    // MapLookupValueField and sets this, and later ones take the stored answer.
    int keywordsFound = -1;
    return WalkSource("LookupValueItem.dbf",
                      {{"FLD_SET_ID", Kind::Number, &field}, {"LLITEM_ID", Kind::Number, &item},
                       {"ASSET_ID", Kind::Number, &asset}},
                      [&] {
                          CDBLookupValueItemRec rec;
                          int64_t oldField = 0, oldItem = 0;
                          if (!ReadNumber(field, &oldField) || !ReadNumber(item, &oldItem) ||
                              !ReadNumber(asset, &rec.AssetID))
                              return int(CDBS_SUCCESS);
                          if (skippedAssets && skippedAssets->Contains(rec.AssetID)) return int(CDBS_SUCCESS);
                          // Only keyword rows are redirected, since merged holds ids of keyword
                          // items alone. With 40 mapped to 12, a row for item 40 is stored for
                          // item 12.
                          if (oldField == kOldKeywordsField && merged)
                              if (auto kept = merged->find(oldItem); kept != merged->end()) oldItem = kept->second;
                          if (oldField == kOldKeywordsField && keywordsFound >= 0) {
                              if (!keywordsFound) return int(CDBS_SUCCESS);
                              rec.FieldID = keywordsField;
                              rec.ItemID = oldItem;
                          } else {
                              // Rows of other fields come this way each time, but
                              // MapLookupValueField returns for them before any lookup.
                              const int mapped = MapLookupValueField(oldField, &rec.FieldID, oldItem, &rec.ItemID);
                              if (oldField == kOldKeywordsField) {
                                  keywordsFound = mapped == CDBS_SUCCESS;
                                  keywordsField = rec.FieldID;
                              }
                              // Drops the first keyword row too if the field wasn't found. The
                              // stored 0 drops the rest.
                              if (mapped != CDBS_SUCCESS) return int(CDBS_SUCCESS);
                          }
                          LookupList()->AddLookupValueItem(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Replaces the roots and also empties the categories, which ConvertCategories then fills. The root
// that starts with the resource prefix isn't written.
int CDB70Converter::ConvertCategoryRoots() {
    Category()->DeleteAllCatRoots();
    Category()->DeleteAllCategories();
    CSuppliedIDs supplied(Category(), kCategoryRootTable);
    // compare takes at most this many characters of the name, so it tests for a beginning: with
    // the prefix "Tmp", "Tmp 1" matches, while the shorter "Tm" doesn't.
    const std::wstring skipped = LoadResourceString(GetDefaultResourceModule(), IDS_SKIPPED_ROOT_PREFIX);
    FIELD4 *id, *name, *icon;
    return WalkSource("CategoryRoot.dbf",
                      {{"CAT_ROOTID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"ICON_ID", Kind::Number, &icon}},
                      [&] {
                          CDBCategoryRootRec rec;
                          if (!ReadNumber(id, &rec.ID) || !ReadInt32(icon, &rec.IconID)) return int(CDBS_SUCCESS);
                          rec.Name = ReadText(name);
                          // An empty text would match every root: only a real prefix skips one.
                          if (!skipped.empty() && rec.Name.compare(0, skipped.size(), skipped) == 0) {
                              // ConvertCategories reads this id to leave out the categories of the
                              // root.
                              m_skippedCategoryRoot = rec.ID;
                              return int(CDBS_SUCCESS);
                          }
                          // The stored icon number is moved by a fixed offset. The 6.x step takes
                          // its icons from the category rows and adds none.
                          rec.IconID += kCategoryIconOffset;
                          Category()->AddCategoryRootDirect(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Writes the categories with the parent ids from the table. It deletes nothing itself, as
// ConvertCategoryRoots has already emptied the table.
int CDB70Converter::ConvertCategories() {
    CSuppliedIDs supplied(Category(), kCategoryTable);
    FIELD4 *id, *name, *root, *attributes, *parent;
    return WalkSource("Category.dbf",
                      {{"CAT_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"CAT_ROOTID", Kind::Number, &root},
                       {"ATTRIBS", Kind::Number, &attributes}, {"PRNT_ID", Kind::Number, &parent}},
                      [&] {
                          CDBCategoryRec rec;
                          if (!ReadNumber(id, &rec.ID) || !ReadNumber(root, &rec.RootID) ||
                              !ReadInt32(attributes, &rec.Attributes) || !ReadNumber(parent, &rec.ParentID))
                              return int(CDBS_SUCCESS);
                          // The test against 0 keeps the comparison from matching while no root
                          // has been skipped.
                          if (rec.RootID == m_skippedCategoryRoot && m_skippedCategoryRoot != 0) return int(CDBS_SUCCESS);
                          rec.Name = ReadText(name);
                          Category()->AddCategory(rec.ParentID, 0, &rec);
                          return int(CDBS_SUCCESS);
                      });
}

// On this path no asset was skipped, so there is no set to test against.
int CDB70Converter::ConvertCategoryAssets() { return AddCategoryJoins(nullptr); }

// Adds the links between categories and assets, without those whose asset is in skippedAssets or
// whose category isn't in the target.
int CDB70Converter::AddCategoryJoins(const CDBIDSet* skippedAssets) {
    FIELD4 *category, *asset, *sortOrder;
    return WalkSource("JoinCategoryAsset.dbf",
                      {{"CAT_ID", Kind::Number, &category}, {"ASSET_ID", Kind::Number, &asset},
                       {"SORT_ORDER", Kind::Number, &sortOrder}},
                      [&] {
                          CDBJoinCategoryAssetRec rec;
                          if (!ReadNumber(category, &rec.CategoryID) || !ReadNumber(asset, &rec.AssetID) ||
                              !ReadInt32(sortOrder, &rec.SortOrder))
                              return int(CDBS_SUCCESS);
                          if (skippedAssets && skippedAssets->Contains(rec.AssetID)) return int(CDBS_SUCCESS);
                          CDBCategoryRec found;
                          // Asks the target and not the source. This drops the links of categories
                          // left out with the skipped root, and the comparison of ids makes sure
                          // that the record found is the one asked for.
                          if (Category()->GetCategoryInfo(rec.CategoryID, &found) == CDBS_SUCCESS &&
                              found.ID == rec.CategoryID)
                              Category()->AddCategoryJoinRecord(&rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Writes the devices straight to their table from the table manager, so the guard takes the table
// and not a service with a kind.
int CDB70Converter::ConvertSyncDevices() {
    CDBSyncDeviceTable* devices = m_target->GetTableManager()->GetSyncDeviceTable();
    if (!devices) return CDBS_TABLE_NOT_OPEN;
    CSuppliedIDs supplied(devices);
    FIELD4 *id, *ident, *name, *push, *pull, *lastSync, *rules, *rulesSize;
    return WalkSource("SyncDevice.dbf",
                      {{"SYNCDEV_ID", Kind::Number, &id}, {"DEV_IDENT", Kind::Text, &ident}, {"NAME", Kind::Text, &name},
                       {"IS_PUSH", Kind::Number, &push}, {"IS_PULL", Kind::Number, &pull},
                       {"LSYNC_INFO", Kind::Text, &lastSync}, {"SYNC_RULES", Kind::Text, &rules},
                       {"SYNC_RSIZE", Kind::Number, &rulesSize}},
                      [&] {
                          CDBSyncDeviceRec rec;
                          int64_t size = 0;
                          if (!ReadNumber(id, &rec.ID) || !ReadNumber(rulesSize, &size)) return int(CDBS_SUCCESS);
                          rec.DeviceIdent = ReadText(ident);
                          // A device identified as "0" isn't carried over.
                          if (rec.DeviceIdent == L"0") return int(CDBS_SUCCESS);
                          rec.Name = ReadText(name);
                          rec.IsPush = TriState(ReadTriState(push));
                          rec.IsPull = TriState(ReadTriState(pull));
                          rec.LastSyncInfo = ReadText(lastSync);
                          // Never more bytes than the memo holds, whatever the size column says.
                          const char* bytes = f4type(rules) == 'M' ? f4memoPtr(rules) : f4ptr(rules);
                          // A memo and a plain character field keep their length in different
                          // places, so the field type picks the call, as it does for the pointer
                          // above.
                          const size_t held = f4type(rules) == 'M' ? f4memoLen(rules) : size_t(f4len(rules));
                          // size is tested before the cast, since a negative number would become
                          // huge as unsigned. If the size column says 500 and the memo holds 120
                          // bytes, 120 are copied.
                          if (bytes && size > 0) rec.SetData(bytes, uint32_t(std::min<uint64_t>(uint64_t(size), held)));
                          devices->AddRecord(rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Writes which asset lies where on which device. A row is tied to both by id, and the guards of
// the earlier steps have kept those ids the same.
int CDB70Converter::ConvertSyncDeviceAssets() {
    CDBJoinSyncDeviceAssetTable* joins = m_target->GetTableManager()->GetJoinSyncDeviceAssetTable();
    if (!joins) return CDBS_TABLE_NOT_OPEN;
    FIELD4 *device, *asset, *deleted, *path, *date;
    return WalkSource("JoinSyncDeviceAsset.dbf",
                      {{"SYNCDEV_ID", Kind::Number, &device}, {"ASSET_ID", Kind::Number, &asset},
                       {"IS_DELETED", Kind::Number, &deleted}, {"DEVFILEPTH", Kind::Text, &path},
                       {"DEVFILEDTE", Kind::DateTime, &date}},
                      [&] {
                          CDBJoinSyncDeviceAssetRec rec;
                          if (!ReadNumber(device, &rec.SyncDeviceID) || !ReadNumber(asset, &rec.AssetID))
                              return int(CDBS_SUCCESS);
                          rec.IsDeleted = TriState(ReadTriState(deleted));
                          rec.DeviceFilePath = ReadText(path);
                          rec.DeviceFileDate = ReadTimestamp(date);
                          joins->AddRecord(rec);
                          return int(CDBS_SUCCESS);
                      });
}

// Copies the stored thumbnails of assets under the roots in m_norrithRoots. The folders come from
// the source and the assets from the target, which works because folder and asset ids are the same
// in both. The assets must therefore be converted before this runs.
int CDB70Converter::ConvertThumbnails(const char* fileName) {
    const uint64_t doneAtStart = m_progressDone;
    // The folders of the catalogued discs' roots, and the first live thumbnail row of each
    // asset: one walk of each table instead of the old catalog's indexes.
    std::map<int64_t, std::vector<int64_t>> foldersOfRoot;
    {
        CSourceTable folders;
        if (int r = OpenSourceTable("Folder.dbf", folders.Out()); r != CDBS_SUCCESS) return r;
        FIELD4 *id, *root;
        if (int r = BindColumns(folders.Get(), {{"FOLDER_ID", Kind::Number, &id}, {"FOLD_RT_ID", Kind::Number, &root}});
            r != CDBS_SUCCESS)
            return r;
        for (int r = d4top(folders.Get()); r == 0; r = d4skip(folders.Get(), 1)) {
            int64_t folderId = 0, rootId = 0;
            if (!d4deleted(folders.Get()) && ReadNumber(id, &folderId) && ReadNumber(root, &rootId))
                foldersOfRoot[rootId].push_back(folderId);
        }
    }
    CSourceTable thumbs;
    if (int r = OpenSourceTable(fileName, thumbs.Out()); r != CDBS_SUCCESS) return r;
    FIELD4 *asset, *crc, *width, *height, *size, *image;
    if (int r = BindColumns(thumbs.Get(), {{"ASSET_ID", Kind::Number, &asset}, {"CRC", Kind::Number, &crc},
                                           {"WIDTH", Kind::Number, &width}, {"HEIGHT", Kind::Number, &height},
                                           {"SIZE", Kind::Number, &size}, {"THUMBNAIL", Kind::Text, &image}});
        r != CDBS_SUCCESS)
        return r;
    // Maps an asset to the record number of its thumbnail, so the table can be visited in asset
    // order without an index. If an asset has several rows, emplace keeps the first.
    std::unordered_map<int64_t, long> rowOfAsset;
    for (int r = d4top(thumbs.Get()); r == 0; r = d4skip(thumbs.Get(), 1)) {
        int64_t assetId = 0;
        if (!d4deleted(thumbs.Get()) && ReadNumber(asset, &assetId)) rowOfAsset.emplace(assetId, d4recNo(thumbs.Get()));
    }
    for (int64_t rootId : m_norrithRoots) {
        auto folders = foldersOfRoot.find(rootId);
        // A root without folders has nothing to copy.
        if (folders == foldersOfRoot.end()) continue;
        for (int64_t folderId : folders->second) {
            CollectionClass<CDBAssetRec> assets;
            if (Query()->GetAssetListByFolder(folderId, 1, assets) != CDBS_SUCCESS) continue;
            for (CDBAssetRec* a = assets.GetFirst(); a; a = assets.GetNext()) {
                auto row = rowOfAsset.find(a->AssetID);
                // d4go makes the row current, and the bound field pointers then read from it. An
                // asset without a thumbnail row is passed over.
                if (row == rowOfAsset.end() || d4go(thumbs.Get(), row->second) != 0) continue;
                CDBThumbnailRec rec;
                int64_t bytes = 0;
                if (!ReadInt32(crc, &rec.CRC) || !ReadInt32(width, &rec.Width) || !ReadInt32(height, &rec.Height) ||
                    !ReadNumber(size, &bytes))
                    continue;
                rec.AssetID = a->AssetID;
                rec.ThumbDefnID = 1;
                rec.Quality = -1;
                rec.ColorTransform = 0;
                rec.IsEmbedded = kDBYes;
                const char* data = f4type(image) == 'M' ? f4memoPtr(image) : f4ptr(image);
                const size_t held = f4type(image) == 'M' ? f4memoLen(image) : size_t(f4len(image));
                // The same limit as for the sync rules: no more bytes than the field holds, and
                // none for a size of 0 or less.
                if (data && bytes > 0) rec.SetData(data, uint32_t(std::min<uint64_t>(uint64_t(bytes), held)));
                ReportProgress(1);
                Thumbnail()->AddThumbnailDirect(&rec);
                // Each image is stored twice, under definitions 1 and 2, with the same data.
                rec.ThumbDefnID = 2;
                // Back to 0 so that the second add starts without an id, whatever the first left
                // in the record.
                rec.ID = 0;
                Thumbnail()->AddThumbnailDirect(&rec);
            }
        }
    }
    // Only some rows were visited, so the count is set as if all were done. If 2000 rows were done
    // at the start, 500 are thumbnails and 40 were copied, it goes from 2040 to 2500.
    m_progressDone = doneAtStart + m_thumbnailRows;
    // Posts the new state. The extra unit takes the count past the total, and the cap at 99
    // absorbs it.
    ReportProgress(1);
    return CDBS_SUCCESS;
}

// ---- helpers of the steps ----

int CDB70Converter::IsAssetCategorized(const CDBAssetRec& asset) {
    // A failed lookup counts as not categorised, and any other answer is reduced to 0 or 1.
    int categorized = 0;
    if (Category()->IsAssetCategorized(&asset.AssetID, &categorized, 1) != CDBS_SUCCESS) return 0;
    return categorized ? 1 : 0;
}

// Tells whether the asset carries information that would be lost with the catalog. It returns 1 or
// 255, the form TriState turns into yes or no. The record must be complete when this is called.
uint8_t CDB70Converter::HasCatalogOnlyInfo(const CDBAssetRec& asset) {
    if (IsAssetCategorized(asset)) return 1;
    if (!asset.Caption.empty() || !asset.Author.empty()) return 1;
    // A catalog date counts only if it says something new. If it equals the modification date or
    // the Exif date, it was available from there anyway, and an empty one doesn't count.
    if (!asset.CatalogDate.IsEmpty() && asset.CatalogDate != asset.FileModified && asset.CatalogDate != asset.ExifDate)
        return 1;
    if (!asset.Notes.empty() || asset.Rating != 0 || asset.Tagged == kDBYes) return 1;
    return 255;
}

// Adds the local roots of the source to out after checking the version. The type must be exactly
// "Local" here, while GetLocalFolderRoots ignores letter case and blanks around it.
int CDB70Converter::GetFolderRoots(CDBFolderRootList* out) {
    if (!out) return CDBS_INVALID_ARGUMENT;
    if (int r = CheckVersion(); r != CDBS_SUCCESS) return r;
    FIELD4 *id, *name, *disc, *type, *sysPath;
    return WalkSource("FolderRoot.dbf",
                      {{"FOLD_RT_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"DISC_ID", Kind::Text, &disc},
                       {"ROOT_TYPE", Kind::Text, &type}, {"SYS_PATH", Kind::Text, &sysPath}},
                      [&] {
                          // Held by a unique_ptr so that the early returns free it.
                          auto rec = std::make_unique<CDBFolderRootRec>();
                          if (!ReadNumber(id, &rec->ID)) return int(CDBS_SUCCESS);
                          rec->RootType = ReadText(type);
                          if (rec->RootType != L"Local") return int(CDBS_SUCCESS);
                          rec->Name = ReadText(name);
                          rec->DiscID = ReadText(disc);
                          rec->SysPath = ReadText(sysPath);
                          const int64_t key = rec->ID;
                          // The first record with an id stays, also one that was in out before the
                          // call. Only a record that is added is released to the list; a duplicate
                          // is freed here.
                          if (!out->Find(key)) out->Add(key, rec.release());
                          return int(CDBS_SUCCESS);
                      });
}

// Fills the vector with new records that belong to the caller. It makes no version check, and
// VOL_NAME is optional.
int CDB70Converter::GetLocalFolderRoots(std::vector<CDBFolderRootRec*>* out) {
    if (!out) return CDBS_INVALID_ARGUMENT;
    // Deletes what the vector holds on entry, so its entries must come from new and may not be
    // used elsewhere.
    for (CDBFolderRootRec* rec : *out) delete rec;
    out->clear();
    FIELD4 *id, *disc, *sysPath, *name, *type, *volume;
    return WalkSource("FolderRoot.dbf",
                      {{"FOLD_RT_ID", Kind::Number, &id}, {"DISC_ID", Kind::Text, &disc},
                       {"SYS_PATH", Kind::Text, &sysPath}, {"NAME", Kind::Text, &name},
                       {"ROOT_TYPE", Kind::Text, &type}, {"VOL_NAME", Kind::Text, &volume, true}},
                      [&] {
                          // The raw bytes are enough to judge the type, so no text is converted
                          // for rows of other kinds.
                          std::string_view rootType = RawText(type);
                          while (!rootType.empty() && rootType.front() == ' ') rootType.remove_prefix(1);
                          while (!rootType.empty() && rootType.back() == ' ') rootType.remove_suffix(1);
                          auto rec = std::make_unique<CDBFolderRootRec>();
                          // The size is tested first, as the view has no terminator. "local" and "
                          // LOCAL " both pass, and "Localized" doesn't.
                          if (rootType.size() != 5 || strncasecmp(rootType.data(), "Local", 5) != 0 ||
                              !ReadNumber(id, &rec->ID))
                              return int(CDBS_SUCCESS);
                          rec->DiscID = ReadText(disc);
                          rec->SysPath = ReadText(sysPath);
                          rec->Name = ReadText(name);
                          rec->RootType = ReadText(type);
                          rec->VolumeLabel = ReadText(volume);
                          out->push_back(rec.release());
                          return int(CDBS_SUCCESS);
                      });
}

// Offers the result of GetLocalFolderRoots as a list keyed by id. What out already holds stays and
// wins over a root with the same id.
int CDB70Converter::ListLocalFolderRoots(CDBFolderRootList* out) {
    if (!out) return CDBS_INVALID_ARGUMENT;
    std::vector<CDBFolderRootRec*> roots;
    const int result = GetLocalFolderRoots(&roots);
    // Each record ends in exactly one place: the list takes it over, or it is deleted here. After
    // a failure this frees the roots read so far, and out stays as it was.
    for (CDBFolderRootRec* rec : roots) {
        if (result == CDBS_SUCCESS && !out->Find(rec->ID))
            out->Add(rec->ID, rec);
        else
            delete rec;
    }
    return result;
}
