// The asset table's record side: reading an Asset row into a CDBAssetRec, the name and
// folder look-ups, and adding, editing, updating and deleting assets with what names them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/tables/AssetSchema.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFTSTables.h"
#include "Catalog/tables/DBFieldDefnTables.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBSubTableBase.h"
#include "Catalog/tables/DBThumbTable.h"
#include "FieldValueIO.h"
#include "RecordOps.h"
#include "Win/AtomicFile.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Rec = CDBAssetRec;
using Member = std::variant<int64_t Rec::*, std::wstring Rec::*, int32_t Rec::*, DBTriState Rec::*,
                            CDBTimestamp Rec::*, double Rec::*>;

enum class Kind : uint8_t { Id, Text, Memo, Int, Flag, Tagged, Date, Double };

// One Asset column: its mask word and bit, how it is stored, the record member, the
// date-change kind it reports and the full-text code its words are joined under.
struct Column {
    const char* name;
    int word;
    uint32_t bit;
    Kind kind;
    Member member;
    uint32_t dateKind = 0;
    int64_t ftsCode = 0;
};

// In the order every write follows. Full-text codes are fixed (15 caption, 17 author,
// 18 notes) whatever ids the definitions of those columns have.
const std::array<Column, CDBAssetTable::kColumnCount>& Columns() {
    using namespace AssetMask1;
    namespace M2 = AssetMask2;
    static const std::array<Column, CDBAssetTable::kColumnCount> columns = {{
        {"FOLDER_ID", 0, FolderID, Kind::Id, &Rec::FolderID},
        {"FILE_TP_ID", 0, FileTypeID, Kind::Id, &Rec::FileTypeID},
        {"NAME", 0, Name, Kind::Text, &Rec::Name},
        {"CRC", 0, CRC, Kind::Int, &Rec::CRC},
        {"SORT_ORDER", 0, SortOrder, Kind::Int, &Rec::SortOrder},
        {"ISREADONLY", 0, IsReadOnly, Kind::Flag, &Rec::IsReadOnly},
        {"ISHIDDEN", 0, IsHidden, Kind::Flag, &Rec::IsHidden},
        {"HASASAUDIO", 0, HasAudio, Kind::Flag, &Rec::HasAudio},
        {"HASEMCPROF", 0, HasEmbeddedProfile, Kind::Flag, &Rec::HasEmbeddedProfile},
        {"HASEXIFSCN", 0, HasExifScan, Kind::Flag, &Rec::HasExifScan},
        {"ATTRS", 0, Attributes, Kind::Int, &Rec::Attributes},
        {"FTMODIFIED", 0, FileModified, Kind::Date, &Rec::FileModified, 2},
        {"FTCREATED", 0, FileCreated, Kind::Date, &Rec::FileCreated, 1},
        {"FTACCESSED", 0, FileAccessed, Kind::Date, &Rec::FileAccessed},
        {"VYKDATE", 0, CatalogDate, Kind::Date, &Rec::CatalogDate, 4},
        {"EXIFDATE", 0, ExifDate, Kind::Date, &Rec::ExifDate, 8},
        {"LMTSCNCMPL", 0, LastScanComplete, Kind::Date, &Rec::LastScanComplete},
        {"SIZE", 0, FileSize, Kind::Double, &Rec::FileSize},
        {"WIDTH", 0, Width, Kind::Int, &Rec::Width},
        {"HEIGHT", 0, Height, Kind::Int, &Rec::Height},
        {"BPP", 0, BitsPerPixel, Kind::Int, &Rec::BitsPerPixel},
        {"NUM_PAGES", 0, PageCount, Kind::Int, &Rec::PageCount},
        {"IMAGE_TYPE", 0, ImageType, Kind::Id, &Rec::ImageType},
        {"CAPTION", 0, Caption, Kind::Memo, &Rec::Caption, 0, 15},
        {"AUTHOR", 0, Author, Kind::Memo, &Rec::Author, 0, 17},
        {"NOTES", 0, Notes, Kind::Memo, &Rec::Notes, 0, 18},
        {"RATING", 0, Rating, Kind::Int, &Rec::Rating},
        {"TAGGED", 1, M2::Tagged, Kind::Tagged, &Rec::Tagged},
        {"RAWDATE", 1, M2::RawDate, Kind::Date, &Rec::RawDate},
        {"RPP", 1, M2::DevelopSettings, Kind::Memo, &Rec::DevelopSettings},
        {"RPPUSED", 1, M2::DevelopSettingsUsed, Kind::Flag, &Rec::DevelopSettingsUsed},
        {"ISTHMBROT", 1, M2::ThumbnailRotated, Kind::Flag, &Rec::ThumbnailRotated},
        {"VYKDBUPOFF", 1, M2::DatabaseUpdateOff, Kind::Flag, &Rec::DatabaseUpdateOff},
        {"HASVYKDBSC", 1, M2::HasDatabaseScan, Kind::Flag, &Rec::HasDatabaseScan},
        {"IMGEDITED", 1, M2::ImageEdited, Kind::Flag, &Rec::ImageEdited},
        {"DEVELOPED", 1, M2::Developed, Kind::Flag, &Rec::Developed},
        {"VYKONLINE", 1, M2::Online, Kind::Flag, &Rec::Online},
        {"RSVDBOOL1", 1, M2::ReservedBool1, Kind::Flag, &Rec::ReservedBool1},
        {"RSVDBOOL2", 1, M2::ReservedBool2, Kind::Flag, &Rec::ReservedBool2},
        {"RSVDBOOL3", 1, M2::ReservedBool3, Kind::Flag, &Rec::ReservedBool3},
        {"RSVDMEMO1", 1, M2::ReservedMemo, Kind::Memo, &Rec::ReservedMemo},
        {"RSVDINT1", 1, M2::ReservedInt1, Kind::Int, &Rec::ReservedInt1},
        {"RSVDINT2", 1, M2::ReservedInt2, Kind::Int, &Rec::ReservedInt2},
        {"RSVDINT3", 1, M2::ReservedInt3, Kind::Int, &Rec::ReservedInt3},
    }};
    return columns;
}

// The rows each write covers, one bit per entry of Columns().
constexpr uint64_t Rows(int first, int last) { return ((uint64_t(1) << (last + 1)) - 1) & ~((uint64_t(1) << first) - 1); }
constexpr uint64_t kAddRows = Rows(0, 43);
constexpr uint64_t kEditRows = Rows(0, 26) | Rows(32, 36);
constexpr uint64_t kUpdateRows = Rows(1, 43);
constexpr int64_t kFolderEntryType = 1;  // a record that stands for a sub-folder

bool Marked(const CDBAssetRec& rec, const Column& c) { return (rec.ChangedMask[c.word] & c.bit) != 0; }

// `field` is the column's, found before (null: the table has none, which reads as 0 or empty
// text, logged, and leaves a double as it was; a memo is found by its name).
void ReadColumn(CDBTableBase& t, CDBAssetRec& rec, const Column& c, FIELD4* field) {
    if (!field && c.kind != Kind::Double && c.kind != Kind::Memo) t.MissingField(c.name, false);
    auto number = [&] { return field ? f4int(field) : 0; };
    switch (c.kind) {
    case Kind::Id: rec.*std::get<int64_t Rec::*>(c.member) = field ? CDBTableBase::Int64Of(field) : 0; break;
    case Kind::Text: {
        std::wstring& text = rec.*std::get<std::wstring Rec::*>(c.member);
        field ? CDBTableBase::StringOf(field, text) : text.clear();
        break;
    }
    case Kind::Memo: t.GetMemoString(c.name, rec.*std::get<std::wstring Rec::*>(c.member)); break;
    case Kind::Int: rec.*std::get<int32_t Rec::*>(c.member) = number(); break;
    case Kind::Flag: rec.*std::get<DBTriState Rec::*>(c.member) = DBTriState(number() & 0xff); break;
    case Kind::Tagged: rec.SetTaggedFromColumn(number()); break;
    case Kind::Date: {
        FILETIME when{};
        if (field) t.ReadDateTime(&when, field);
        rec.*std::get<CDBTimestamp Rec::*>(c.member) = CDBTimestamp(when);
        break;
    }
    case Kind::Double:
        if (field) rec.*std::get<double Rec::*>(c.member) = f4double(field);
        break;
    }
}

int WriteColumn(CDBTableBase& t, const CDBAssetRec& rec, const Column& c) {
    switch (c.kind) {
    case Kind::Id: return t.SetInt64Field(c.name, rec.*std::get<int64_t Rec::*>(c.member));
    case Kind::Text: return t.SetStringField(c.name, (rec.*std::get<std::wstring Rec::*>(c.member)).c_str());
    case Kind::Memo: return t.SetMemoString(c.name, (rec.*std::get<std::wstring Rec::*>(c.member)).c_str());
    case Kind::Int: return recordops::SetInt32(t, c.name, rec.*std::get<int32_t Rec::*>(c.member));
    case Kind::Flag: return t.SetIntField(c.name, rec.*std::get<DBTriState Rec::*>(c.member));
    case Kind::Tagged: return recordops::SetInt32(t, c.name, rec.Tagged == kDBYes ? 1 : 0);
    case Kind::Date: {
        int r = recordops::SetDateTime(t, c.name, rec.*std::get<CDBTimestamp Rec::*>(c.member));
        // A date the column cannot hold leaves it blank rather than failing the write.
        if (r == CDBS_BAD_DATE) r = recordops::SetDateTime(t, c.name, CDBTimestamp());
        return r;
    }
    case Kind::Double: {
        FIELD4* f = t.GetField(c.name);
        if (!f) return t.SetInt64Field(c.name, 0);  // the base answers the missing field
        f4assignDouble(f, rec.*std::get<double Rec::*>(c.member));
        return CDBS_SUCCESS;
    }
    }
    return CDBS_INVALID_ARGUMENT;
}

// The search key of a name on NAME_TAG ("LEFT(UPPER(NAME), 240)"): the engine's own
// upper-casing, cut or padded to the 240 bytes of the key.
std::string NameKey(const std::wstring& name) {
    std::string key = win::SimpleUpperUtf8(win::WideToUtf8(name));
    key.resize(240, ' ');
    return key;
}

const std::wstring& TextOfCode(const CDBAssetRec& rec, int64_t code) {
    return code == 15 ? rec.Caption : code == 17 ? rec.Author : rec.Notes;
}

}  // namespace

// ---- reads ----

CDBTableManager* CDBAssetTable::Manager() const { return GetCore() ? GetCore()->GetTableManager() : nullptr; }

void CDBAssetTable::Notify(int mask, int value) {
    if (CDBTableManager* manager = Manager()) manager->NotifyChange(mask, value);
}

void CDBAssetTable::ReadAssetBasics(CDBAssetRec* asset) {
    asset->AssetID = GetInt64Field("ASSET_ID");
    asset->FolderID = GetInt64Field("FOLDER_ID");
    asset->FileTypeID = GetInt64Field("FILE_TP_ID");
    GetStringField("NAME", asset->Name);
    asset->SortOrder = GetIntField("SORT_ORDER");
    asset->Timestamp = recordops::ReadStamp(*this);
}

int64_t CDBAssetTable::KeywordsFieldID() {
    // Looked up in this catalog each time: the id differs between catalogs.
    CDBFieldSetFieldRec keywords;
    if (!m_schema.fields || m_schema.fields->GetFieldByClientID(assetschema::kKeywordsClientID, keywords) != CDBS_SUCCESS)
        return 0;
    return keywords.ID;
}

int CDBAssetTable::ReadAssetFields(CDBAssetRec* asset, uint32_t mask1, uint32_t mask2) {
    if (!asset) return CDBS_INVALID_ARGUMENT;
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    const ColumnFields& fields = FieldsToRead();
    asset->AssetID = fields.id ? Int64Of(fields.id) : GetInt64Field("ASSET_ID");
    if (fields.stamp) {
        FILETIME stamp;
        ReadDateTime(&stamp, fields.stamp);
        asset->Timestamp = CDBTimestamp(stamp);
    } else {
        asset->Timestamp = recordops::ReadStamp(*this);
    }
    const uint32_t masks[2] = {mask1, mask2};
    for (size_t i = 0; i < kColumnCount; ++i)
        if (const Column& c = Columns()[i]; masks[c.word] & c.bit) ReadColumn(*this, *asset, c, fields.columns[i]);
    if (mask1 & AssetMask1::RecordCreated) {
        FILETIME when{};
        GetDateTimeField("RECCREDATE", &when);
        asset->RecordCreated = CDBTimestamp(when);
    }
    if (mask1 & AssetMask1::IsCategorised)
        if (int r = IsCategorised(asset->AssetID, &asset->IsCategorised); r != CDBS_SUCCESS) return r;
    if (mask1 & AssetMask1::HasMetadata) {
        std::wstring caption, author, notes;
        GetMemoString("CAPTION", caption);
        GetMemoString("AUTHOR", author);
        GetMemoString("NOTES", notes);
        bool has = !caption.empty() || !author.empty() || !notes.empty();
        if (!has && m_schema.lookupValues) {
            int r = m_schema.lookupValues->HasValue(asset->AssetID, KeywordsFieldID(), &has);
            if (r != CDBS_SUCCESS) return r;
        }
        asset->HasMetadata = has ? 1 : 0;
    }
    asset->MarkRead(mask1, mask2);
    return CDBS_SUCCESS;
}

std::vector<FIELD4*> CDBAssetTable::MemoFieldsRead(uint32_t mask1, uint32_t mask2) {
    std::vector<FIELD4*> fields;
    auto add = [&](const char* name) {
        FIELD4* f = GetData() ? d4field(GetData(), name) : nullptr;
        if (f && std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);
    };
    const uint32_t masks[2] = {mask1, mask2};
    for (const Column& c : Columns())
        if (c.kind == Kind::Memo && (masks[c.word] & c.bit)) add(c.name);
    if (mask1 & AssetMask1::HasMetadata)
        for (const char* name : {"CAPTION", "AUTHOR", "NOTES"}) add(name);
    return fields;
}

const CDBAssetTable::ColumnFields& CDBAssetTable::FieldsToRead() {
    if (m_columnFields.generation == FieldsGeneration()) return m_columnFields;
    m_columnFields.generation = FieldsGeneration();
    m_columnFields.id = GetField("ASSET_ID");
    m_columnFields.stamp = GetField("TS");
    for (size_t i = 0; i < kColumnCount; ++i)
        m_columnFields.columns[i] = Columns()[i].kind == Kind::Memo ? nullptr : GetField(Columns()[i].name);
    return m_columnFields;
}

int CDBAssetTable::IsCategorised(int64_t assetId, int32_t* categorised) {
    *categorised = 0;
    CDBTableBase* joins = m_schema.categoryJoins;
    if (!joins || !joins->GetData()) return CDBS_SUCCESS;
    TAG4* tag = joins->GetTag("ASS_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(joins->GetData(), tag);
    int r = joins->SeekDouble(assetId);
    if (r < 0) return MapCodeBaseResult(r);
    *categorised = r == 0 ? 1 : 0;
    return CDBS_SUCCESS;
}

int CDBAssetTable::ReadAssetBasicInfo(CDBAssetBasicRec* basic, const std::vector<std::string>& columns,
                                      const std::vector<CDBFieldSetFieldRec>* definitions, int withCategories) {
    if (!basic) return CDBS_INVALID_ARGUMENT;
    ReadAssetBasics(basic);
    if (columns.empty()) return CDBS_SUCCESS;
    if (columns.size() != size_t(CDBAssetBasicRec::kExtraCount)) return CDBS_INVALID_ARGUMENT;
    auto named = [&](size_t i) { return columns[i].empty() ? nullptr : columns[i].c_str(); };
    if (const char* c = named(0))
        if (FIELD4* f = GetField(c)) basic->Extra1 = int64_t(f4double(f) + 0.5);
    for (auto [i, stamp] : {std::pair{size_t(1), &basic->Extra2}, {size_t(2), &basic->Extra3}})
        if (const char* c = named(i)) {
            FILETIME when{};
            GetDateTimeField(c, &when);
            *stamp = CDBTimestamp(when);
        }
    if (const char* c = named(3)) GetMemoString(c, basic->Extra4);
    for (size_t i = 4; i < 11; ++i)
        if (const char* c = named(i)) basic->Extra5to11[i - 4] = GetIntField(c);
    if (withCategories)
        if (int r = IsCategorised(basic->AssetID, &basic->Categorised); r != CDBS_SUCCESS) return r;
    basic->HasFieldValues = 0;
    for (size_t i = 0; definitions && i < definitions->size() && !basic->HasFieldValues; ++i) {
        const CDBFieldSetFieldRec& d = (*definitions)[i];
        const char* column = d.ColumnName.c_str();
        bool has = false;
        switch (d.DataType) {
        case kDBFieldInteger:
        case kDBFieldID:
        case kDBFieldDouble:
        case kDBFieldSingleLookupList:
            if (FIELD4* f = GetField(column)) has = std::fabs(f4double(f)) > 0.000005;
            break;
        case kDBFieldDateTime: {
            FILETIME when{};
            GetDateTimeField(column, &when);
            has = !CDBTimestamp(when).IsEmpty();
            break;
        }
        case kDBFieldString: {
            std::wstring text = GetStringField(column);
            has = !text.empty() && text[0] != L' ';
            break;
        }
        case kDBFieldMemo: {
            std::wstring text;
            GetMemoString(column, text);
            has = !text.empty();
            break;
        }
        case kDBFieldMultiLookupList:
        case kDBFieldMultiStringList:
            if (m_schema.lookupValues)
                if (int r = m_schema.lookupValues->HasValue(basic->AssetID, d.ID, &has); r != CDBS_SUCCESS) return r;
            break;
        default: break;
        }
        basic->HasFieldValues = has ? 1 : 0;
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::GetAssetBasicInfo(int64_t assetId, const std::vector<std::string>& columns, int withCategories,
                                     CDBAssetBasicRec& basic) {
    int result = AssetExists(assetId);
    return result == CDBS_SUCCESS ? ReadAssetBasicInfo(&basic, columns, nullptr, withCategories) : result;
}

// ---- look-ups ----

int CDBAssetTable::AssetExists(int64_t assetId) { return recordops::GoToID(*this, assetId); }

int CDBAssetTable::FindAssetByName(int64_t folderId, const wchar_t* name, int64_t* assetId) {
    if (!name || !assetId) return CDBS_INVALID_ARGUMENT;
    *assetId = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("NAME_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    const std::wstring wanted(name);
    const std::string key = NameKey(wanted);
    int r = SeekString(key);
    for (; r == 0; r = SeekNextString(key)) {
        if (d4deleted(data) || GetInt64Field("FOLDER_ID") != folderId) continue;
        if (CDBFolderTable::SameName(GetStringField("NAME"), wanted)) {
            *assetId = GetInt64Field("ASSET_ID");
            return CDBS_SUCCESS;
        }
    }
    return r < 0 ? MapCodeBaseResult(r) : int(CDBS_NOT_FOUND);
}

int CDBAssetTable::GetAssetsInFolder(int64_t folderId, int includeFolderEntries, CollectionClass<CDBAssetRec>& out) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("F_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    // The folder's records from the tag's keys, then read in record order (the tag's own
    // order for equal keys) without a seek per asset.
    if (int r = WritePendingRecord(); r != CDBS_SUCCESS) return r;
    std::vector<long> records;
    const double folder = double(folderId);
    if (int r = TagRecordsInRange(tag, &folder, false, &folder, false, records); r < 0) return MapCodeBaseResult(r);
    std::sort(records.begin(), records.end());
    const ReadSpan span(*this, records);
    if (span.Failed()) return MapCodeBaseResult(span.Failed());
    for (long record : records) {
        const int r = d4go(data, record);
        if (r < 0) return MapCodeBaseResult(r);
        if (r != r4success || d4deleted(data)) continue;
        if (!includeFolderEntries && GetInt64Field("FILE_TP_ID") == kFolderEntryType) continue;
        auto asset = std::make_unique<CDBAssetRec>();
        ReadAssetBasics(asset.get());
        int64_t id = asset->AssetID;
        out.Add(id, asset.release());
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::CountAssetsInFolder(int64_t folderId, int* count) {
    if (!count) return CDBS_INVALID_ARGUMENT;
    *count = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("F_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(folderId);
    for (; r == 0; r = SeekNextDouble(folderId))
        if (!d4deleted(data)) ++*count;
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBAssetTable::GetAssetsOfFileType(int64_t fileTypeId, CollectionClass<CDBAssetRec>& out) {
    std::vector<int64_t> ids;
    int result = recordops::ChildIDs(*this, "FTYPID_TAG", "ASSET_ID", fileTypeId, ids);
    for (size_t i = 0; result == CDBS_SUCCESS && i < ids.size(); ++i) {
        if (recordops::GoToID(*this, ids[i]) != CDBS_SUCCESS) continue;  // deleted
        auto asset = std::make_unique<CDBAssetRec>();
        ReadAssetBasics(asset.get());
        out.Add(ids[i], asset.release());
    }
    return result;
}

int CDBAssetTable::GetAssetsInCategory(int64_t categoryId, CollectionClass<CDBAssetRec>& out) {
    CDBTableBase* joins = m_schema.categoryJoins;
    if (!joins || !joins->GetData()) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = joins->GetTag("CAT_ID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(joins->GetData(), tag);
    std::vector<std::pair<int32_t, int64_t>> members;  // sort order, asset
    int r = joins->SeekDouble(categoryId);
    for (; r == 0; r = joins->SeekNextDouble(categoryId))
        members.emplace_back(joins->GetIntField("SORT_ORDER"), joins->GetInt64Field("ASSET_ID"));
    if (r < 0) return MapCodeBaseResult(r);
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, id] : members) {
        if (recordops::GoToID(*this, id) != CDBS_SUCCESS) continue;
        auto asset = std::make_unique<CDBAssetRec>();
        ReadAssetBasics(asset.get());
        out.Add(id, asset.release());
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::CollectLocalAssetsByName(const wchar_t* word, CDBIDVector& ids) {
    ids.RemoveAll();
    if (!word) return CDBS_INVALID_ARGUMENT;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("NAME_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    // A key shorter than the tag's matches every name that begins with it.
    std::string prefix = win::SimpleUpperUtf8(win::WideToUtf8(word));
    if (prefix.size() > 240) prefix.resize(240);
    // The records of the keys that begin with it from one walk of the tag (a seek to each next
    // match decoded a leaf page each time), then each one read.
    if (int r = WritePendingRecord(); r != CDBS_SUCCESS) return r;
    std::vector<long> records;
    int r = TagRecordsWithPrefix(tag, prefix, records);
    if (r < 0) return MapCodeBaseResult(r);
    for (long record : records) {
        if ((r = d4go(data, record)) < 0) return MapCodeBaseResult(r);
        if (!d4deleted(data) && GetIntField("VYKONLINE") != 1) ids.Add(GetInt64Field("ASSET_ID"));
    }
    return CDBS_SUCCESS;
}

// ---- writes ----

int CDBAssetTable::WriteMarkedColumns(const CDBAssetRec& rec, uint64_t rows, uint32_t* dateKinds,
                                      std::vector<int64_t>* codes, bool unmarkedToo) {
    const auto& columns = Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        if (!(rows & (uint64_t(1) << i)) || !(unmarkedToo || Marked(rec, c))) continue;
        if (int r = WriteColumn(*this, rec, c); r != CDBS_SUCCESS) return r;
        if (dateKinds) *dateKinds |= c.dateKind;
        if (codes && c.ftsCode) codes->push_back(c.ftsCode);
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::AddFullTextWords(const CDBAssetRec& rec, const std::vector<int64_t>& codes) {
    if (!m_schema.wordJoins) return CDBS_SUCCESS;
    for (int64_t code : codes) {
        const std::wstring& text = TextOfCode(rec, code);
        if (text.empty()) continue;
        int r = m_schema.wordJoins->AddJoinRecsByAssetID(rec.AssetID, CreateFTSWordList(text), code);
        if (r != CDBS_SUCCESS) return r;
    }
    return CDBS_SUCCESS;
}

namespace {

namespace fs = std::filesystem;

constexpr const char* kIntentPrefix = ".asset-intent-";

std::string IntentFolder(DATA4* data) { return fs::path(d4fileName(data)).parent_path().string(); }

// One add's or delete's intent, written into a file beside the tables while it runs. Each
// level of nesting (a failed add's delete runs inside the add) has a file of its own, made
// at its first use and kept open with the table: an intent is one write and its end one
// truncation, with no file made or removed per asset. An empty file holds no intent. Not
// synced: a killed process leaves its writes to the system, and the tables themselves are
// made durable at flushes, not per asset.
class IntentScope {
public:
    IntentScope(CDBAssetTable::IntentFiles& files, const std::string& folder, const std::string& text)
        : files_(files), level_(files.depth) {
        if (level_ >= files.kept.size()) {
            static std::atomic<unsigned> sequence{0};
            CDBAssetTable::KeptIntent kept;
            kept.path = folder + "/" + kIntentPrefix + std::to_string(::getpid()) + "-" + std::to_string(++sequence);
            kept.fd = ::open(kept.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (kept.fd < 0) return;
            files.kept.push_back(std::move(kept));
        }
        const int fd = files.kept[level_].fd;
        ok_ = ::pwrite(fd, text.data(), text.size(), 0) == ssize_t(text.size());
        if (!ok_) {
            (void)::ftruncate(fd, 0);
            return;
        }
        ++files.depth;
    }
    ~IntentScope() {
        if (!ok_) return;
        --files_.depth;
        (void)::ftruncate(files_.kept[level_].fd, 0);
    }
    // Adds a line to the intent (the id an add was given).
    bool Extend(const std::string& text, size_t offset) {
        return ok_ && ::pwrite(files_.kept[level_].fd, text.data(), text.size(), off_t(offset)) == ssize_t(text.size());
    }
    IntentScope(const IntentScope&) = delete;
    IntentScope& operator=(const IntentScope&) = delete;
    bool ok() const { return ok_; }

private:
    CDBAssetTable::IntentFiles& files_;
    size_t level_;
    bool ok_ = false;
};

}  // namespace

CDBAssetTable::IntentFiles::~IntentFiles() { Close(); }

void CDBAssetTable::IntentFiles::Close() {
    for (const KeptIntent& k : kept) {
        ::close(k.fd);
        ::unlink(k.path.c_str());
    }
    kept.clear();
    depth = 0;
}

namespace {

// Runs `change` with `table` held for it (CDBTableBase::Hold); without the table, as it is.
template <class Change>
int HeldFor(CDBTableBase* table, Change change) {
    if (!table || !table->IsOpen()) return change();
    if (int r = table->Hold(); r != CDBS_SUCCESS) return r;
    return table->EndHold(change());
}

}  // namespace

int CDBAssetTable::SettleIntents(int* settled) {
    if (settled) *settled = 0;
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    const fs::path folder = IntentFolder(GetData());
    std::error_code ec;
    std::vector<fs::path> intents;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(kIntentPrefix, 0) == 0) intents.push_back(entry.path());
    for (const fs::path& path : intents) {
        std::ifstream in(path);
        std::string kind;
        in >> kind;
        if (kind.empty()) {
            // A kept intent file between two changes: nothing was under way.
            fs::remove(path, ec);
            continue;
        }
        int result = CDBS_SUCCESS;
        if (kind == "D") {
            // A delete goes on to its end.
            int64_t id = 0;
            in >> id;
            if (id > 0 && recordops::GoToID(*this, id) == CDBS_SUCCESS) result = RemoveAsset(id);
        } else if (kind == "A") {
            // An add is undone: the asset of that folder and name, made at the intent's time.
            // An add publishes its Asset row last; one that died before has only rows of other
            // tables, which name the id of its second line.
            int64_t folderId = 0, given = 0;
            std::string created, name;
            in >> folderId >> created;
            in.get();
            std::getline(in, name);
            in >> given;
            int64_t id = 0;
            if (FindAssetByName(folderId, win::Utf8ToWide(name).c_str(), &id) == CDBS_SUCCESS && id > 0 &&
                recordops::GoToID(*this, id) == CDBS_SUCCESS) {
                FIELD4* made = GetField("RECCREDATE");
                if (made && created == f4dateTime(made)) result = RemoveAsset(id);
            } else if (given > 0 && recordops::GoToID(*this, given) == CDBS_NOT_FOUND) {
                result = RemoveRowsNaming(given);
            }
        }
        if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;
        if (result != CDBS_SUCCESS) return result;
        fs::remove(path, ec);
        if (settled) ++*settled;
        std::wstring text = L"An unfinished ";
        text += kind == "D" ? L"delete of an asset was finished" : L"add of an asset was undone";
        text += L" after a crash (" + win::Utf8ToWide(path.filename().string()) + L").";
        CDBConnectionCore::WriteErrorLog(CDBS_SUCCESS, CDBConnectionCore::kWarning, text.c_str());
    }
    // The settling's own intents leave no file behind: the open that settles is no adder.
    if (m_intents.depth == 0) m_intents.Close();
    return CDBS_SUCCESS;
}

int CDBAssetTable::AddRecord(CDBAssetRec& rec) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    if (m_schema.folders)
        if (int r = m_schema.folders->CheckIDExists(rec.FolderID); r != CDBS_SUCCESS) return r;
    if (m_schema.fileTypes)
        if (int r = m_schema.fileTypes->CheckIDExists(rec.FileTypeID); r != CDBS_SUCCESS) return r;
    // A record that names its folder, type and name always writes them.
    if (rec.FolderID > 0 && rec.FileTypeID > 0 && !rec.Name.empty())
        rec.ChangedMask[0] |= AssetMask1::FolderID | AssetMask1::FileTypeID | AssetMask1::Name;
    const bool numbered = d4autoIncrementField(data) != nullptr;
    CDBTimestamp created;
    created.SetToNow();
    uint32_t dateKinds = 0;
    CDBIDVector multiValueIDs;
    // In a batch that has the tables locked nothing of the add is published before the
    // batch ends, and a crash before that leaves none of it: there is no half-made asset for
    // an intent to undo, and its two system calls an asset are spared.
    std::optional<IntentScope> intent;
    size_t intentSize = 0;
    if (!InLockedBatch()) {
        std::string createdText;
        FILETIME when = created.GetFileTime();
        if (int r = FormatTimestamp(&when, createdText); r != CDBS_SUCCESS) return r;
        const std::string text =
            "A " + std::to_string(rec.FolderID) + " " + createdText + " " + win::WideToUtf8(rec.Name) + "\n";
        intentSize = text.size();
        intent.emplace(m_intents, IntentFolder(data), text);
        if (!intent->ok()) return GetCore()->RecordSystemError();
    }
    // The whole table is held for the add (a locked batch holds it already): the engine
    // keeps the new row's count and keys until the hold ends, and the hold ends after the
    // value and word rows are written, so that a reader of any process finds the asset
    // only with them.
    if (int r = Hold(); r != CDBS_SUCCESS) return r;
    int result = recordops::AppendUnique(
        *this,
        [&] {
            int64_t existing = 0;
            int r = FindAssetByName(rec.FolderID, rec.Name.c_str(), &existing);
            return r == CDBS_SUCCESS ? int(CDBS_ALREADY_EXISTS) : r == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : r;
        },
        [&] {
            int r = numbered ? int(CDBS_SUCCESS) : SetInt64Field("ASSET_ID", rec.AssetID);
            if (r == CDBS_SUCCESS) r = recordops::SetDateTime(*this, "RECCREDATE", created);
            if (r == CDBS_SUCCESS) r = WriteMarkedColumns(rec, kAddRows, &dateKinds, nullptr);
            if (r == CDBS_SUCCESS && rec.FieldValues)
                r = WriteValues(*rec.FieldValues, multiValueIDs, rec.AssetID, true, false);
            return r;
        },
        true);
    if (result != CDBS_SUCCESS) return EndHold(result);
    rec.AssetID = GetInt64Field("ASSET_ID");
    if (intent) {
        // Rows of the other tables are published before the Asset row: the next number is
        // written now, so that no add takes this id again should this one die before its
        // end, and the intent names the id, whose rows the settling then removes.
        if (numbered) result = MapCodeBaseResult(d4autoIncrementNextSet(data, rec.AssetID + 1));
        if (result == CDBS_SUCCESS && !intent->Extend(std::to_string(rec.AssetID) + "\n", intentSize))
            result = GetCore()->RecordSystemError();
        if (result != CDBS_SUCCESS) {
            RemoveAsset(rec.AssetID);
            return EndHold(result);
        }
    }
    rec.Timestamp = recordops::ReadStamp(*this);
    rec.RecordCreated = created;
    // An id the engine gave just now, in a batch that publishes the asset only at its end:
    // the word rows added below are the only ones that can name it.
    struct NewAssetRows {
        CDBJoinAssetFTSSearchWordTable* joins;
        ~NewAssetRows() {
            if (joins) joins->EndNewAsset();
        }
    } newRows{numbered && InLockedBatch() ? m_schema.wordJoins : nullptr};
    if (newRows.joins) newRows.joins->BeginNewAsset(rec.AssetID);
    // What needs the new id follows the append, still under the append lock: another
    // writer's name check waits for the whole asset (or for its removal after a failure)
    // and never takes up an asset that is about to go. The value and word join rows are
    // written under holds of their tables, so that their keys go out once per tag. Every
    // adder holds the append lock first, and a delete holds one table at a time, so no two
    // writers wait for each other's holds.
    if (rec.FieldValues) result = WriteValues(*rec.FieldValues, multiValueIDs, rec.AssetID, false, true);
    if (result == CDBS_SUCCESS)
        result = HeldFor(m_schema.lookupValues, [&] {
            return HeldFor(m_schema.wordJoins, [&] {
                int r = multiValueIDs.GetCount() > 0 ? AddMultiValues(rec.AssetID, multiValueIDs, rec.FieldValues.get())
                                                     : int(CDBS_SUCCESS);
                return r == CDBS_SUCCESS ? AddFullTextWords(rec, {15, 17, 18}) : r;
            });
        });
    if (result != CDBS_SUCCESS) {
        // Rows half-made would name an asset the caller was told failed.
        RemoveAsset(rec.AssetID);
        return EndHold(UnlockTable(result));
    }
    if ((result = EndHold(UnlockTable(result))) != CDBS_SUCCESS) return result;
    rec.ChangedMask[0] = rec.ChangedMask[1] = 0;
    if (dateKinds) Notify(int(dateKinds), 1);
    return CDBS_SUCCESS;
}

int CDBAssetTable::AppendAsset(CDBAssetRec* asset) {
    if (!asset) return CDBS_INVALID_ARGUMENT;
    asset->RecordCreated.SetToNow();
    int result = recordops::Append(*this, [&] {
        int r = recordops::SetOwnKey(*this, "ASSET_ID", asset->AssetID);
        if (r == CDBS_SUCCESS) r = recordops::SetDateTime(*this, "RECCREDATE", asset->RecordCreated);
        // Every column up to DEVELOPED; the online flag and the reserved ones stay blank.
        if (r == CDBS_SUCCESS) r = WriteMarkedColumns(*asset, Rows(0, 35), nullptr, nullptr, true);
        return r;
    });
    if (result == CDBS_SUCCESS) asset->AssetID = GetInt64Field("ASSET_ID");
    return result;
}

int CDBAssetTable::EditRecord(CDBAssetRec& rec) {
    int result = recordops::GoToID(*this, rec.AssetID);
    if (result != CDBS_SUCCESS) return result;
    if (m_schema.folders && Marked(rec, Columns()[0]))
        if ((result = m_schema.folders->CheckIDExists(rec.FolderID)) != CDBS_SUCCESS) return result;
    if (m_schema.fileTypes && Marked(rec, Columns()[1]))
        if ((result = m_schema.fileTypes->CheckIDExists(rec.FileTypeID)) != CDBS_SUCCESS) return result;
    // The checks above moved the other tables only: the table still stands on the asset, which
    // is not sought again (its lock reads the record once more).
    uint32_t dateKinds = 0;
    std::vector<int64_t> codes;
    CDBTimestamp stamp = rec.Timestamp;
    CDBIDVector multiValueIDs;
    result = recordops::EditPositioned(*this, stamp, [&] {
        int r = WriteMarkedColumns(rec, kEditRows, &dateKinds, &codes);
        if (r == CDBS_SUCCESS && rec.FieldValues) r = WriteFieldValues(*rec.FieldValues, multiValueIDs, rec.AssetID);
        return r;
    });
    if (result != CDBS_SUCCESS) return result;
    rec.Timestamp = stamp;
    rec.FolderID = GetInt64Field("FOLDER_ID");
    if ((result = ReplaceMultiValues(rec.AssetID, multiValueIDs, rec.FieldValues.get())) != CDBS_SUCCESS)
        return result;
    rec.ChangedMask[0] = rec.ChangedMask[1] = 0;
    if (!codes.empty() && m_schema.wordJoins) {
        m_schema.wordJoins->RemoveJoinRecsByAssetID(rec.AssetID, codes);
        if ((result = AddFullTextWords(rec, codes)) != CDBS_SUCCESS) return result;
    }
    if (dateKinds) Notify(int(dateKinds), 1);
    return CDBS_SUCCESS;
}

int CDBAssetTable::ClearMetadata(int64_t assetId) {
    int result = DeleteSubTableRecords(assetId);
    if (result == CDBS_SUCCESS && m_schema.lookupValues) {
        result = m_schema.lookupValues->DeleteAssetValuesExceptField(assetId);
        if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;
    }
    return result;
}

int CDBAssetTable::UpdateRecord(CDBAssetRec& rec, int reset) {
    int result = CDBS_SUCCESS;
    if (rec.AssetID != 0) {
        result = recordops::GoToID(*this, rec.AssetID);
    } else {
        // The name's look-up leaves the table on its own tag: the id's seek below puts it where
        // an update by id stands.
        int64_t found = 0;
        result = FindAssetByName(rec.FolderID, rec.Name.c_str(), &found);
        rec.AssetID = found;
        if (result == CDBS_SUCCESS) result = recordops::GoToID(*this, rec.AssetID);
    }
    if (result != CDBS_SUCCESS) return result;
    // Every check and the record lock come before the metadata is cleared, so that a
    // refused update changes nothing. The file type's check reads another table: this one
    // stays on the asset, whose record the lock reads again.
    if (m_schema.fileTypes && Marked(rec, Columns()[1]))
        if ((result = m_schema.fileTypes->CheckIDExists(rec.FileTypeID)) != CDBS_SUCCESS) return result;
    if ((result = LockRecord(d4recNo(GetData()))) != CDBS_SUCCESS) return result;
    if (reset) {
        result = ClearMetadata(rec.AssetID);
        if (result == CDBS_SUCCESS) result = recordops::SetDateTime(*this, "EXIFDATE", CDBTimestamp());
    }
    uint32_t dateKinds = 0;
    std::vector<int64_t> codes;
    CDBIDVector multiValueIDs;
    if (result == CDBS_SUCCESS) result = WriteMarkedColumns(rec, kUpdateRows, &dateKinds, &codes);
    if (result == CDBS_SUCCESS && rec.FieldValues)
        result = WriteFieldValues(*rec.FieldValues, multiValueIDs, rec.AssetID);
    if (result == CDBS_SUCCESS) result = WriteRecord();
    else d4changed(GetData(), 0);
    result = UnlockTable(result);
    if (result == CDBS_SUCCESS) result = ReplaceMultiValues(rec.AssetID, multiValueIDs, rec.FieldValues.get());
    if (result != CDBS_SUCCESS) return result;
    rec.ChangedMask[0] = rec.ChangedMask[1] = 0;
    if (!codes.empty() && m_schema.wordJoins) {
        m_schema.wordJoins->RemoveJoinRecsByAssetID(rec.AssetID, codes);
        if ((result = AddFullTextWords(rec, codes)) != CDBS_SUCCESS) return result;
    }
    if (dateKinds) Notify(int(dateKinds), 1);
    return CDBS_SUCCESS;
}

int CDBAssetTable::DeleteSubTableRecords(int64_t assetId) {
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables()) {
        CDBSubTableBase* table = GetSubTable(spec.name);
        if (!table) return CDBS_TABLE_UNAVAILABLE;
        int r = table->DeleteByID(assetId);
        if (r != CDBS_SUCCESS && r != CDBS_NOT_FOUND) return r;
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::DeleteAsset(int64_t assetId, int notifyFlag) {
    int result = RemoveAsset(assetId);
    if (result == CDBS_SUCCESS) Notify(CDBUpdateNotif::kEverything, notifyFlag);
    return result;
}

int CDBAssetTable::RemoveAsset(int64_t assetId) {
    // Everything that names the asset goes first and the Asset record last, so that an
    // interrupted delete leaves a live asset to delete again, never orphan rows; the intent
    // has the next open after a crash delete it again.
    int result = recordops::GoToID(*this, assetId);
    if (result != CDBS_SUCCESS) return result;
    IntentScope intent(m_intents, IntentFolder(GetData()), "D " + std::to_string(assetId) + "\n");
    if (!intent.ok()) return GetCore()->RecordSystemError();
    result = RemoveRowsNaming(assetId);
    if (result == CDBS_SUCCESS) result = DeleteByID(assetId);
    return result;
}

int CDBAssetTable::RemoveRowsNaming(int64_t assetId) {
    int result = DeleteSubTableRecords(assetId);
    auto tolerate = [&](int r) { result = (r == CDBS_NOT_FOUND) ? int(CDBS_SUCCESS) : r; };
    // Each table's rows of the asset go in one hold of that table: their keys are written
    // once per tag. The holds come one after another, so none waits while holding.
    if (result == CDBS_SUCCESS && m_schema.lookupValues)
        tolerate(HeldFor(m_schema.lookupValues, [&] { return m_schema.lookupValues->DeleteAssetValues(assetId); }));
    if (result == CDBS_SUCCESS && m_schema.wordJoins)
        tolerate(HeldFor(m_schema.wordJoins, [&] { return m_schema.wordJoins->RemoveJoinRecsByAssetID(assetId, {}); }));
    if (result == CDBS_SUCCESS && m_schema.categoryJoins)
        tolerate(HeldFor(m_schema.categoryJoins, [&] { return m_schema.categoryJoins->UncategorizeAssets(&assetId, 1); }));
    for (CDBThumbTable* thumbs : m_thumbTables)
        if (result == CDBS_SUCCESS && thumbs->IsOpen()) tolerate(thumbs->DeleteByAsset(assetId));
    return result;
}

int CDBAssetTable::DeleteAssetsInFolder(int64_t folderId, int keepFolderEntries, int) {
    if (!GetData()) return CDBS_TABLE_NOT_OPEN;
    // The ids first: deleting moves the table, so the walk never runs over its own changes.
    // Every asset goes with everything that names it, links or not: rows left behind
    // would name an asset that no longer exists.
    CollectionClass<CDBAssetRec> assets;
    int result = GetAssetsInFolder(folderId, !keepFolderEntries, assets);
    for (CDBAssetRec* a = assets.GetFirst(); a && result == CDBS_SUCCESS; a = assets.GetNext())
        result = RemoveAsset(a->AssetID);
    if (assets.GetCount() > 0) Notify(CDBUpdateNotif::kEverything, 1);
    return result;
}

// ---- typed field values ----

int CDBAssetTable::WriteValues(CDBFieldValueRecMap& values, CDBIDVector& multiValueIDs, int64_t assetId,
                               bool assetColumns, bool subTables) {
    if (!m_schema.fields) return CDBS_INVALID_ARGUMENT;
    for (CDBFieldValueBase* value : values.Values()) {
        if (!value->IsModified()) continue;
        CDBFieldSetFieldRec definition;
        if (int r = m_schema.fields->GetFieldByID(value->GetKey(), definition); r != CDBS_SUCCESS) return r;
        if (definition.FieldSetTableID != 0) {
            if (!subTables) continue;
            CDBSubTableBase* table = GetSubTableByID(definition.FieldSetTableID);
            if (!table) return CDBS_TABLE_UNAVAILABLE;
            // A value the sub-table refuses fails the write rather than vanish.
            if (int r = table->WriteValue(assetId, *value, &multiValueIDs, definition); r != CDBS_SUCCESS) return r;
            continue;
        }
        if (!assetColumns) continue;
        const int32_t type = value->GetType();
        if (type > kDBFieldMultiStringList) continue;
        int r = fieldvalueio::StoreValue(*this, *value, &multiValueIDs, definition.ColumnName.c_str());
        if (type != kDBFieldMultiLookupList && type != kDBFieldMultiStringList && r == CDBS_SUCCESS)
            value->ClearModified();
        value->SetStorageState(1);
        if (r != CDBS_SUCCESS) return r;
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::WriteFieldValues(CDBFieldValueRecMap& values, CDBIDVector& multiValueIDs, int64_t assetId) {
    return WriteValues(values, multiValueIDs, assetId, true, true);
}

int CDBAssetTable::ReadFieldValues(CDBFieldValueRecMap& values, const CDBIDVector& definitionIDs, int64_t assetId) {
    if (!m_schema.fields) return CDBS_INVALID_ARGUMENT;
    int result = CDBS_SUCCESS;
    for (int i = 0; i < definitionIDs.GetCount(); ++i) {
        CDBFieldValueBase* value = values.Find(definitionIDs.GetAt(i));
        if (!value) continue;
        CDBFieldSetFieldRec definition;
        if (int r = m_schema.fields->GetFieldByID(value->GetKey(), definition); r != CDBS_SUCCESS) return r;
        if (definition.FieldSetTableID != 0) {
            CDBSubTableBase* table = GetSubTableByID(definition.FieldSetTableID);
            if (!table) return CDBS_TABLE_UNAVAILABLE;
            if (int r = table->ReadValue(assetId, *value, definition); r != CDBS_SUCCESS) result = r;
            continue;
        }
        int r = fieldvalueio::LoadValue(*this, m_schema.lookupValues, assetId, *value, definition);
        value->ClearModified();
        value->SetStorageState(1);
        if (r != CDBS_SUCCESS) result = r;  // the walk goes on; the first values stay read
    }
    return result;
}

int CDBAssetTable::GetAssetWithFieldValues(int64_t assetId, uint32_t mask1, uint32_t mask2,
                                           const CDBIDVector& definitionIDs, CDBAssetRec& rec, int seekFirst) {
    if (seekFirst)
        if (int r = AssetExists(assetId); r != CDBS_SUCCESS) return r;
    int result = ReadAssetFields(&rec, mask1, mask2);
    if (result != CDBS_SUCCESS || definitionIDs.GetCount() == 0) return result;
    if (!rec.FieldValues) {
        rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        for (int i = 0; i < definitionIDs.GetCount(); ++i) {
            CDBFieldSetFieldRec definition;
            if (int r = m_schema.fields->GetFieldByID(definitionIDs.GetAt(i), definition); r != CDBS_SUCCESS) return r;
            if (auto value = CreateFieldValue(definition.DataType, definition.ID)) rec.FieldValues->Add(std::move(value));
        }
    }
    // Reading a sub-table moves no record of this table, but a value read may; stand on
    // the asset again so that the caller's current record is the asset.
    result = ReadFieldValues(*rec.FieldValues, definitionIDs, rec.AssetID);
    if (int r = AssetExists(rec.AssetID); result == CDBS_SUCCESS) result = r;
    return result;
}

int CDBAssetTable::AddItemWords(int64_t assetId, int64_t fieldId, const CDBIDVector& itemIds) {
    if (!m_schema.wordJoins || !m_schema.items) return CDBS_INVALID_ARGUMENT;
    for (int i = 0; i < itemIds.GetCount(); ++i) {
        CDBLookupListItemRec item;
        if (m_schema.items->GetItem(itemIds.GetAt(i), item) != CDBS_SUCCESS) continue;
        if (int r = m_schema.wordJoins->AddJoinRecsByAssetID(assetId, CreateFTSWordList(item.Value), fieldId);
            r != CDBS_SUCCESS)
            return r;
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::AddMultiValues(int64_t assetId, const CDBIDVector& definitionIDs, CDBFieldValueRecMap* values) {
    if (!values || !m_schema.fields || !m_schema.lookupValues) return definitionIDs.GetCount() ? CDBS_INVALID_ARGUMENT : CDBS_SUCCESS;
    int result = CDBS_SUCCESS;
    for (int i = 0; i < definitionIDs.GetCount() && result == CDBS_SUCCESS; ++i) {
        CDBFieldValueBase* value = values->Find(definitionIDs.GetAt(i));
        CDBFieldSetFieldRec definition;
        if (!value || (result = m_schema.fields->GetFieldByID(definitionIDs.GetAt(i), definition)) != CDBS_SUCCESS)
            continue;
        const int32_t type = value->GetType();
        if (type != kDBFieldMultiLookupList && type != kDBFieldMultiStringList) continue;
        CDBIDVector items;
        static_cast<CDBFieldValueMultiListBase*>(value)->GetIDs(items);
        // The items of a full-text list are read for their words: that read is their check too.
        const bool words = type == kDBFieldMultiStringList && definition.IsFullText == kDBYes;
        if (words && (!m_schema.wordJoins || !m_schema.items)) result = CDBS_INVALID_ARGUMENT;
        std::vector<std::wstring> itemValues;
        for (int k = 0; k < items.GetCount() && result == CDBS_SUCCESS; ++k) {
            if (items.GetAt(k) == 0) continue;
            CDBLookupValueItemRec row;
            row.AssetID = assetId;
            row.FieldID = definition.ID;
            row.ItemID = items.GetAt(k);
            if (words) {
                CDBLookupListItemRec item;
                result = m_schema.items->GetItem(row.ItemID, item);
                if (result == CDBS_NOT_FOUND) result = CDBS_ID_NOT_FOUND;
                if (result != CDBS_SUCCESS) break;
                itemValues.push_back(std::move(item.Value));
            }
            result = m_schema.lookupValues->AddRecordOfNewAsset(row, words);
        }
        for (size_t k = 0; k < itemValues.size() && result == CDBS_SUCCESS; ++k)
            result = m_schema.wordJoins->AddJoinRecsByAssetID(assetId, CreateFTSWordList(itemValues[k]), definition.ID);
        if (result == CDBS_SUCCESS) value->ClearModified();
    }
    if (result != CDBS_SUCCESS) m_schema.lookupValues->DeleteAssetValues(assetId);
    return result;
}

int CDBAssetTable::ReplaceMultiValues(int64_t assetId, const CDBIDVector& definitionIDs, CDBFieldValueRecMap* values) {
    if (!values || definitionIDs.GetCount() == 0) return CDBS_SUCCESS;
    if (!m_schema.fields || !m_schema.lookupValues) return CDBS_INVALID_ARGUMENT;
    for (int i = 0; i < definitionIDs.GetCount(); ++i) {
        CDBFieldValueBase* value = values->Find(definitionIDs.GetAt(i));
        if (!value || !value->IsModified()) continue;
        const int32_t type = value->GetType();
        if (type != kDBFieldMultiLookupList && type != kDBFieldMultiStringList) continue;
        CDBFieldSetFieldRec definition;
        if (int r = m_schema.fields->GetFieldByID(definitionIDs.GetAt(i), definition); r != CDBS_SUCCESS) return r;
        CDBIDVector items;
        static_cast<CDBFieldValueMultiListBase*>(value)->GetIDs(items);
        int r = items.GetCount() ? m_schema.lookupValues->SetItems(assetId, definition.ID, items)
                                 : m_schema.lookupValues->DeleteAssetFieldValues(assetId, definition.ID);
        if (r == CDBS_NOT_FOUND) r = CDBS_SUCCESS;
        if (r == CDBS_SUCCESS && type == kDBFieldMultiStringList && definition.IsFullText == kDBYes &&
            m_schema.wordJoins) {
            r = m_schema.wordJoins->RemoveJoinRecsByAssetID(assetId, {definition.ID});
            if (r == CDBS_NOT_FOUND) r = CDBS_SUCCESS;
            if (r == CDBS_SUCCESS) r = AddItemWords(assetId, definition.ID, items);
        }
        if (r != CDBS_SUCCESS) return r;
        value->ClearModified();
    }
    return CDBS_SUCCESS;
}

// ---- queries ----

int CDBAssetTable::OpenSubTables() {
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables())
        if (!GetSubTable(spec.name)) return CDBS_TABLE_UNAVAILABLE;
    return CDBS_SUCCESS;
}

int CDBAssetTable::GetRatingStatusList(const int64_t* assetIds, int count, std::map<int, int>& summary) {
    summary.clear();
    if (!assetIds && count > 0) return CDBS_INVALID_ARGUMENT;
    int counters[6] = {};
    for (int i = 0; i < count; ++i) {
        if (int r = recordops::GoToID(*this, assetIds[i]); r != CDBS_SUCCESS) return r;
        const int rating = GetIntField("RATING");
        if (rating >= 0 && rating <= 5) ++counters[rating];
    }
    for (int rating = 0; rating <= 5; ++rating) {
        if (counters[rating] == 0) continue;
        if (counters[rating] == count) {
            summary[rating] = 2;
            break;
        }
        summary[rating] = 1;
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::GetDistinctFieldValues(const CDBFieldSetFieldRec& definition, std::vector<std::wstring>& values) {
    values.clear();
    if (definition.DataType != kDBFieldString && definition.DataType != kDBFieldMemo) return CDBS_INVALID_ARGUMENT;
    CDBTableBase* table = TableOfDefinition(definition);
    if (!table) return CDBS_TABLE_UNAVAILABLE;
    DATA4* data = table->GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    const char* column = definition.ColumnName.c_str();
    std::vector<std::pair<std::wstring, std::wstring>> found;  // upper-cased, as stored
    d4tagSelect(data, nullptr);
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        if (d4deleted(data)) continue;
        std::wstring text;
        if (definition.DataType == kDBFieldMemo) table->GetMemoString(column, text);
        else table->GetStringField(column, text);
        if (text.empty() || text[0] == L' ') continue;
        found.emplace_back(win::SimpleUpperWide(text), std::move(text));
    }
    if (r < 0) return MapCodeBaseResult(r);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < found.size(); ++i)
        if (i == 0 || found[i].first != found[i - 1].first) values.push_back(found[i].second);
    return CDBS_SUCCESS;
}

int CDBAssetTable::HasSubTableRecord(int64_t assetId, int64_t subTableId) {
    CDBSubTableBase* table = GetSubTableByID(subTableId);
    bool found = false;
    if (!table || table->SeekByID(assetId, &found, 0) != CDBS_SUCCESS) return 0;
    return found ? 1 : 0;
}

int CDBAssetTable::UpdateFileAndImageTypes(CollectionClass<CDBUpdateFileAndImageTypeRec>& changes) {
    for (CDBUpdateFileAndImageTypeRec* change = changes.GetFirst(); change; change = changes.GetNext()) {
        // The ids first: a changed FILE_TP_ID moves the record within the tag walked.
        std::vector<int64_t> ids;
        int result = recordops::ChildIDs(*this, "FTYPID_TAG", "ASSET_ID", change->OldFileTypeID, ids);
        for (size_t i = 0; result == CDBS_SUCCESS && i < ids.size(); ++i) {
            result = recordops::GoToID(*this, ids[i]);
            if (result == CDBS_SUCCESS) result = LockRecord(d4recNo(GetData()));
            if (result != CDBS_SUCCESS) break;
            result = SetInt64Field("IMAGE_TYPE", change->ImageTypeItemID);
            if (result == CDBS_SUCCESS && change->NewFileTypeID != change->OldFileTypeID)
                result = SetInt64Field("FILE_TP_ID", change->NewFileTypeID);
            if (result == CDBS_SUCCESS) result = WriteRecord();
            else d4changed(GetData(), 0);
            result = UnlockTable(result);
        }
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// ---- cross-table rules ----

namespace {

// The live values of a table's column, read in record order.
int LiveValues(CDBTableBase& table, const char* column, std::unordered_set<int64_t>& out) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    FIELD4* field = table.GetField(column);
    if (!field) return table.MissingField(column, false);
    d4tagSelect(data, nullptr);
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1))
        if (!d4deleted(data)) out.insert(int64_t(f4double(field)));
    return r < 0 ? table.MapCodeBaseResult(r) : CDBS_SUCCESS;
}

// The record numbers of live rows whose `column` holds no value of `live`.
int Orphans(CDBTableBase& table, const char* column, const std::unordered_set<int64_t>& live,
            std::vector<long>& out) {
    DATA4* data = table.GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    FIELD4* field = table.GetField(column);
    if (!field) return table.MissingField(column, false);
    d4tagSelect(data, nullptr);
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1))
        if (!d4deleted(data) && !live.count(int64_t(f4double(field)))) out.push_back(d4recNo(data));
    return r < 0 ? table.MapCodeBaseResult(r) : CDBS_SUCCESS;
}

void ReportOrphans(CDBTableBase& table, const char* rule, size_t count) {
    std::wstring text = L"Table " + win::Utf8ToWide(table.GetAlias()) + L": " + std::to_wstring(count) + L" " +
                        win::Utf8ToWide(rule) + L".";
    CDBConnectionCore::WriteErrorLog(CDBS_REFERENCE_MISSING, CDBConnectionCore::kWarning, text.c_str());
}

int DeleteRecords(CDBTableBase& table, const std::vector<long>& records) {
    DATA4* data = table.GetData();
    for (long record : records) {
        int r = table.MapCodeBaseResult(d4go(data, record));
        if (r == CDBS_SUCCESS) r = table.LockRecord(record);
        if (r != CDBS_SUCCESS) return r;
        r = table.MapCodeBaseResult(d4delete(data));
        if (r == CDBS_SUCCESS) r = table.WriteRecord();
        if ((r = table.UnlockTable(r)) != CDBS_SUCCESS) return r;
    }
    return CDBS_SUCCESS;
}

}  // namespace

int CDBAssetTable::CheckCrossTableRules(int remove, int* orphans) {
    if (!orphans) return CDBS_INVALID_ARGUMENT;
    *orphans = 0;
    // Assets first: one that names a dead folder or file type goes with everything that
    // names it, so the walks below see its rows as orphans only when it stays.
    std::unordered_set<int64_t> folders, types;
    int result = CDBS_SUCCESS;
    if (m_schema.folders) result = LiveValues(*m_schema.folders, "FOLDER_ID", folders);
    if (result == CDBS_SUCCESS && m_schema.fileTypes) result = LiveValues(*m_schema.fileTypes, "FILE_TP_ID", types);
    if (result != CDBS_SUCCESS) return result;
    std::vector<int64_t> badAssets;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, nullptr);
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        if (d4deleted(data)) continue;
        bool folderOk = !m_schema.folders || folders.count(GetInt64Field("FOLDER_ID"));
        bool typeOk = !m_schema.fileTypes || types.count(GetInt64Field("FILE_TP_ID"));
        if (!folderOk || !typeOk) badAssets.push_back(GetInt64Field("ASSET_ID"));
    }
    if (r < 0) return MapCodeBaseResult(r);
    if (!badAssets.empty()) ReportOrphans(*this, "assets naming no live folder or file type", badAssets.size());
    *orphans += int(badAssets.size());
    for (size_t i = 0; remove && i < badAssets.size() && result == CDBS_SUCCESS; ++i)
        result = RemoveAsset(badAssets[i]);
    if (result != CDBS_SUCCESS) return result;

    int rows = 0;
    result = OrphanRows(remove, &rows);
    *orphans += rows;
    return result;
}

int CDBAssetTable::OrphanRows(int remove, int* orphans) {
    *orphans = 0;
    std::unordered_set<int64_t> assets;
    int result = LiveValues(*this, "ASSET_ID", assets);
    if (result != CDBS_SUCCESS) return result;
    std::vector<CDBTableBase*> naming;
    for (const assetschema::SubTableSpec& spec : assetschema::SubTables())
        if (CDBSubTableBase* table = GetSubTable(spec.name)) naming.push_back(table);
    for (CDBTableBase* table : std::initializer_list<CDBTableBase*>{m_schema.lookupValues, m_schema.categoryJoins,
                                                                    m_schema.wordJoins})
        if (table && table->IsOpen()) naming.push_back(table);
    for (CDBThumbTable* thumbs : m_thumbTables)
        if (thumbs->IsOpen()) naming.push_back(thumbs);
    for (CDBTableBase* table : naming) {
        std::vector<long> rows;
        if ((result = Orphans(*table, "ASSET_ID", assets, rows)) != CDBS_SUCCESS) return result;
        if (rows.empty()) continue;
        ReportOrphans(*table, "rows naming no live asset", rows.size());
        *orphans += int(rows.size());
        if (!remove) continue;
        result = DeleteRecords(*table, rows);
        // An index damaged on disk in pages that a walk of the records never reads passes
        // the open, and the engine's change of those pages refuses the delete: the rows
        // would stay, and the index with them. The index is rebuilt from the records and the
        // removal goes on; a second refusal is the answer.
        if (result == CDBS_ENGINE_ERROR && GetCore()->GetLastEngineError() == e4index)
            if ((result = RebuildRefusedIndex(*table)) == CDBS_SUCCESS) result = DeleteRecords(*table, rows);
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

int CDBAssetTable::RebuildRefusedIndex(CDBTableBase& table) {
    DATA4* data = table.GetData();
    // The refused delete is still the buffer's change: dropped, so that no later move
    // writes it through the old pages.
    d4changed(data, 0);
    std::wstring text = L"Table " + win::Utf8ToWide(table.GetAlias()) +
                        L": its index refused the removal of rows naming no live asset; the index is rebuilt.";
    CDBConnectionCore::WriteErrorLog(CDBS_TABLE_DAMAGED, CDBConnectionCore::kWarning, text.c_str());
    // The open's own road: the files are rebuilt by path (with the table base's copy of the
    // damaged ones) while the table is closed, then it opens again under the same name.
    const std::string dataFile = d4fileName(data);
    table.Close();
    int result = table.FixDBFIndex(dataFile.c_str());
    if (result == CDBS_SUCCESS) result = table.OpenByName(dataFile.substr(0, dataFile.size() - 4).c_str(), 0);
    return result;
}

namespace {

// The number of assets a repair's mark records: 0 without a mark or a number in it.
long LostAssetsMarked(const fs::path& mark) {
    std::ifstream in(mark);
    long lost = 0;
    return in >> lost && lost > 0 ? lost : 0;
}

}  // namespace

int CDBAssetTable::BeforeRecordsLost(const char* dataFilePath, long lost) {
    // Durable before the count is cut: once the records are gone, nothing else tells which
    // rows of other tables they leave.
    const fs::path mark = fs::path(dataFilePath).parent_path() / kLostAssetsMark;
    std::error_code ec;
    if (!WriteFileAtomically(mark, std::to_string(LostAssetsMarked(mark) + lost) + "\n", ec))
        return GetCore()->RecordSystemError(ec.value());
    return CDBS_SUCCESS;
}

int CDBAssetTable::RemoveRowsOfLostAssets() {
    if (!GetData() || GetCore()->GetAccessMode() == CDBConnectionCore::kReadOnly) return CDBS_SUCCESS;
    const fs::path mark = fs::path(IntentFolder(GetData())) / kLostAssetsMark;
    // The mark counts this open's repair too; an older one is a removal left unfinished. A
    // mark whose number does not read still tells that rows are left.
    std::error_code ec;
    const bool marked = fs::exists(mark, ec);
    const long lost = std::max(LostAssetsMarked(mark), RecordsLostInRepair());
    if (lost == 0 && !marked) return CDBS_SUCCESS;
    // Under the append lock no add is under way, so every row naming no live asset is one
    // that a lost record left.
    int rows = 0;
    int result = LockAppend();
    if (result == CDBS_SUCCESS) result = UnlockTable(OrphanRows(1, &rows));
    if (result == CDBS_SUCCESS) fs::remove(mark, ec);
    std::wstring text = L"The repair of table " + win::Utf8ToWide(GetAlias()) + L" lost " +
                        (lost ? std::to_wstring(lost) : std::wstring(L"an unknown number of")) + L" assets; ";
    text += result == CDBS_SUCCESS ? std::to_wstring(rows) + L" rows of other tables naming them were removed."
                                   : L"the rows naming them are removed at the next open.";
    CDBConnectionCore::WriteErrorLog(result, CDBConnectionCore::kWarning, text.c_str());
    ForgetRecordsLostInRepair();
    return result;
}
