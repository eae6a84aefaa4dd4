/*
 * Keeps thumbnail definitions, file types and lookup lists in database tables and converts their
 * rows to records and back. The writing methods pass their field assignments as a lambda to the
 * recordops helpers, and after an add they read the new ID and stamp back from the current row.
 * The readers also work on the current row, so a search or move has to come first. During an
 * import, FindImportMatch decides whether a source row already exists here, and AppendRecordCopy
 * copies one over. To save a query per row, file types are matched through an extension map built
 * on first use, and lookup lists through a name map that lives only while ImportFrom runs.
 */
#include "Catalog/tables/DBTypeTables.h"

#include <algorithm>

#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Foundation/PathStrings.h"
#include "Foundation/ResourceModule.h"
#include "RecordOps.h"
#include "Win/CaseMapping.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace {

// The engine's UPPER, so that names compared in queries and in memory agree.
std::wstring Upper(const std::wstring& text) { return win::SimpleUpperWide(text); }

// Shared answer of the GetIndexInfo methods: it names the ID field as key and sets no create
// flags. Their TAG4INFOS argument is not used.
int NameOnlyKey(std::string* keyFieldName, int* createFlags, const char* key) {
    *keyFieldName = key;
    *createFlags = 0;
    return CDBS_SUCCESS;
}

}  // namespace

// ---- thumbnail definitions ----

int CDBThumbDefnTable::GetIndexInfo(TAG4INFOS*, std::string* keyFieldName, int* createFlags, const char*) {
    return NameOnlyKey(keyFieldName, createFlags, "THM_DEF_ID");
}

int CDBThumbDefnTable::CreateTable(const char* path, int flags) {
    // These columns are also named in AssignThumbDefn and GetRecordList, so a change of layout has
    // to be made in all three places.
    return recordops::CreateLayout(
        *this, path, flags, {{"WIDTH", 'I', 10}, {"HEIGHT", 'I', 10}, {"QUALITY", 'I', 10}, {"DIB_TYPE", 'I', 10}});
}

// Adds a 240 x 240 and then a 120 x 120 definition, both with quality 70 and the record's default
// image type. It does not look for existing rows, and if the second add fails the first row is not
// taken back here.
int CDBThumbDefnTable::AddDefaultRecords() {
    for (int size : {240, 120}) {
        CDBThumbDefnRec record;
        record.Width = record.Height = size;
        record.Quality = 70;
        if (int result = AddRecord(record); result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

int CDBThumbDefnTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "THM_DEF_ID", newId);
}

namespace {

// Writes the data fields for both AddRecord and EditRecord. The first failing field stops the
// chain and its code is returned. ID and stamp are left out because callers read them back or pass
// them separately.
int AssignThumbDefn(CDBTableBase& t, const CDBThumbDefnRec& r) {
    int result = recordops::SetInt32(t, "WIDTH", r.Width);
    if (result == CDBS_SUCCESS) result = recordops::SetInt32(t, "HEIGHT", r.Height);
    if (result == CDBS_SUCCESS) result = recordops::SetInt32(t, "QUALITY", r.Quality);
    if (result == CDBS_SUCCESS) result = recordops::SetInt32(t, "DIB_TYPE", r.ImageType);
    return result;
}

}  // namespace

int CDBThumbDefnTable::AddRecord(CDBThumbDefnRec& record) {
    int result = recordops::Append(*this, [&] { return AssignThumbDefn(*this, record); });
    if (result == CDBS_SUCCESS) {
        // Relies on Append leaving the table on the new row. The ID and stamp given to the caller
        // are what a later EditRecord needs.
        record.ID = GetInt64Field("THM_DEF_ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

int CDBThumbDefnTable::EditRecord(CDBThumbDefnRec& record) {
    return recordops::EditByID(*this, record.ID, record.Timestamp, [&] { return AssignThumbDefn(*this, record); });
}

int CDBThumbDefnTable::GetRecordList(CollectionClass<CDBThumbDefnRec>& out) {
    return recordops::ListInto<CDBThumbDefnRec>(*this, out, [&](CDBThumbDefnRec& r) {
        r.ID = GetInt64Field("THM_DEF_ID");
        r.Width = int32_t(f4long(GetField("WIDTH")));
        r.Height = int32_t(f4long(GetField("HEIGHT")));
        r.Quality = int32_t(f4long(GetField("QUALITY")));
        r.ImageType = int32_t(f4long(GetField("DIB_TYPE")));
        r.Timestamp = recordops::ReadStamp(*this);
    });
}

// ---- file types ----

int CDBFileTypeTable::GetIndexInfo(TAG4INFOS*, std::string* keyFieldName, int* createFlags, const char*) {
    return NameOnlyKey(keyFieldName, createFlags, "FILE_TP_ID");
}

int CDBFileTypeTable::CreateTable(const char* path, int flags) {
    // EXT_LIST holds comma-separated extensions, which BuildExtensionMap and FindImportMatch split
    // apart again.
    return recordops::CreateLayout(*this, path, flags, {{"NAME", 'C', 40}, {"EXT_LIST", 'C', 200}});
}

// Reads whatever row the table stands on, so callers position it first, by a search or through
// ListInto.
void CDBFileTypeTable::Fill(CDBFileTypeRec& record) {
    record.ID = GetInt64Field("FILE_TP_ID");
    GetStringField("NAME", record.Name);
    GetStringField("EXT_LIST", record.ExtensionList);
    record.Timestamp = recordops::ReadStamp(*this);
}

int CDBFileTypeTable::AddRecord(CDBFileTypeRec& record) {
    int result = recordops::Append(*this, [&] {
        int r = SetStringField("NAME", record.Name.c_str());
        if (r == CDBS_SUCCESS) r = SetStringField("EXT_LIST", record.ExtensionList.c_str());
        // Without an autoincrement field in the data file nothing else here supplies the ID, so
        // the caller's record.ID is stored. With one, record.ID is ignored on input and
        // overwritten below.
        if (r == CDBS_SUCCESS && !d4autoIncrementField(GetData())) r = SetInt64Field("FILE_TP_ID", record.ID);
        return r;
    });
    if (result == CDBS_SUCCESS) {
        record.ID = GetInt64Field("FILE_TP_ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

int CDBFileTypeTable::EditRecord(CDBFileTypeRec& record) {
    return recordops::EditByID(*this, record.ID, record.Timestamp, [&] {
        int r = SetStringField("NAME", record.Name.c_str());
        return r == CDBS_SUCCESS ? SetStringField("EXT_LIST", record.ExtensionList.c_str()) : r;
    });
}

// Lists the file types whose extension text contains the filter, ignoring case. A null or empty
// filter selects them all. The match runs over the whole EXT_LIST text rather than over single
// entries.
int CDBFileTypeTable::GetRecordList(const wchar_t* extensionFilter, CollectionClass<CDBFileTypeRec>& out) {
    std::wstring pattern;
    if (extensionFilter && *extensionFilter) {
        // The filter is wrapped in stars, and a star the caller already gave is folded into the
        // added one: "jpg" gives "*JPG*", while "*jpg" first gives "**JPG*" and then also "*JPG*".
        pattern = Upper(L"*" + std::wstring(extensionFilter) + L"*");
        if (pattern.compare(0, 2, L"**") == 0) pattern.erase(0, 1);
        if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, L"**") == 0) pattern.pop_back();
    }
    return recordops::ListInto<CDBFileTypeRec>(
        *this, out, [&](CDBFileTypeRec& r) { Fill(r); },
        [&] {
            // An empty pattern accepts a row before its list is read, so types without extensions
            // appear only in the unfiltered result.
            if (pattern.empty()) return true;
            std::wstring list = Upper(GetStringField("EXT_LIST"));
            return !list.empty() && WildcardMatchEx(list.c_str(), pattern.c_str());
        });
}

int CDBFileTypeTable::GetRecordByName(const wchar_t* name, CDBFileTypeRec& record) {
    bool found = false;
    // Both sides are upper-cased, so the name matches in any case. The literal is built for the
    // NAME field's width, and a null name is searched as an empty one.
    int result = recordops::FindFirst(
        *this, "UPPER(NAME) = " + recordops::PaddedLiteral(*this, "NAME", Upper(name ? name : L"")), &found);
    if (result != CDBS_SUCCESS) return result;
    // The record is left untouched when no row matches.
    if (!found) return CDBS_NOT_FOUND;
    Fill(record);
    return CDBS_SUCCESS;
}

// Rebuilds the map from upper-case extension to file type ID by walking the table, which moves its
// current row. If two types list the same extension, the one read later wins.
int CDBFileTypeTable::BuildExtensionMap() {
    m_extensions.clear();
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        std::wstring list = Upper(GetStringField("EXT_LIST"));
        int64_t id = GetInt64Field("FILE_TP_ID");
        // For "JPG,JPEG" the first comma is at 3, giving "JPG"; start becomes 4, no further comma
        // is found, so the size 8 ends "JPEG"; start becomes 9 and the loop stops. Empty entries
        // are skipped.
        for (size_t start = 0; start <= list.size();) {
            size_t comma = std::min(list.find(L',', start), list.size());
            if (comma > start) m_extensions[list.substr(start, comma - start)] = id;
            start = comma + 1;
        }
    }
    // The loop ends on any nonzero code, and a negative one is an error rather than the end of the
    // table. The built flag then stays unset, so the next import match tries again.
    if (r < 0) return MapCodeBaseResult(r);
    m_extensionsBuilt = true;
    return CDBS_SUCCESS;
}

// Matches a source row by extension, or by name if it has no extensions. "No match" is reported as
// success with *found at 0, and *existingId is then not written.
int CDBFileTypeTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    if (!m_extensionsBuilt)
        if (int result = BuildExtensionMap(); result != CDBS_SUCCESS) return result;
    *sourceId = source->GetInt64Field("FILE_TP_ID");
    std::wstring list = Upper(source->GetStringField("EXT_LIST"));
    // Without extensions the map cannot help, so the name is compared instead, ignoring case as in
    // GetRecordByName.
    if (list.empty()) {
        bool match = false;
        int result = recordops::FindFirst(
            *this, "UPPER(NAME) = " + recordops::PaddedLiteral(*this, "NAME", Upper(source->GetStringField("NAME"))),
            &match);
        if (result != CDBS_SUCCESS || !match) return result;
        *found = 1;
        *existingId = GetInt64Field("FILE_TP_ID");
        return CDBS_SUCCESS;
    }
    // The first extension already known here decides: a source list "ABC,JPG" matches the type
    // that owns JPG if ABC is unknown, whatever the two types are called.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = std::min(list.find(L',', start), list.size());
        auto it = m_extensions.find(list.substr(start, comma - start));
        if (comma > start && it != m_extensions.end() && it->second != 0) {
            *found = 1;
            *existingId = it->second;
            return CDBS_SUCCESS;
        }
        start = comma + 1;
    }
    return CDBS_SUCCESS;
}

int CDBFileTypeTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "FILE_TP_ID", newId);
}

// ---- lookup lists ----

int CDBLookupListTable::GetIndexInfo(TAG4INFOS*, std::string* keyFieldName, int* createFlags, const char*) {
    return NameOnlyKey(keyFieldName, createFlags, "LUL_ID");
}

int CDBLookupListTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"NAME", 'C', 255},
                                    {"KEY_NAME", 'C', 255},
                                    {"VALUE_NAME", 'C', 255},
                                    {"IS_KEY_HD", 'I', 4},
                                    {"IS_KEY_AT", 'I', 4}});
}

// Fills the record from the current row; the two key flags are stored as integers and come back as
// tri-state values.
void CDBLookupListTable::Fill(CDBLookupListRec& record) {
    record.ID = GetInt64Field("LUL_ID");
    GetStringField("NAME", record.Name);
    GetStringField("KEY_NAME", record.KeyName);
    GetStringField("VALUE_NAME", record.ValueName);
    record.IsKeyHidden = DBTriState(GetIntField("IS_KEY_HD"));
    record.IsKeyAutomatic = DBTriState(GetIntField("IS_KEY_AT"));
    record.Timestamp = recordops::ReadStamp(*this);
}

namespace {

int AssignLookupList(CDBTableBase& t, const CDBLookupListRec& r) {
    int result = t.SetStringField("NAME", r.Name.c_str());
    if (result == CDBS_SUCCESS) result = t.SetStringField("KEY_NAME", r.KeyName.c_str());
    if (result == CDBS_SUCCESS) result = t.SetStringField("VALUE_NAME", r.ValueName.c_str());
    if (result == CDBS_SUCCESS) result = t.SetIntField("IS_KEY_HD", r.IsKeyHidden);
    if (result == CDBS_SUCCESS) result = t.SetIntField("IS_KEY_AT", r.IsKeyAutomatic);
    return result;
}

}  // namespace

int CDBLookupListTable::AddRecord(CDBLookupListRec& record) {
    int result = recordops::Append(*this, [&] { return AssignLookupList(*this, record); });
    if (result == CDBS_SUCCESS) {
        record.ID = GetInt64Field("LUL_ID");
        record.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

int CDBLookupListTable::EditRecord(CDBLookupListRec& record) {
    return recordops::EditByID(*this, record.ID, record.Timestamp, [&] { return AssignLookupList(*this, record); });
}

// On failure the record keeps its old content, since Fill runs only once the row has been reached.
int CDBLookupListTable::GetRecord(int64_t id, CDBLookupListRec& record) {
    int result = recordops::GoToID(*this, id);
    if (result == CDBS_SUCCESS) Fill(record);
    return result;
}

int CDBLookupListTable::GetRecordList(CollectionClass<CDBLookupListRec>& out) {
    return recordops::ListInto<CDBLookupListRec>(*this, out, [&](CDBLookupListRec& r) { Fill(r); });
}

int CDBLookupListTable::GetRecordByName(const wchar_t* name, CDBLookupListRec& record) {
    bool found = false;
    // NAME is compared without UPPER here, so unlike file types the spelling has to agree in case.
    int result =
        recordops::FindFirst(*this, "NAME = " + recordops::PaddedLiteral(*this, "NAME", name ? name : L""), &found);
    if (result != CDBS_SUCCESS) return result;
    if (!found) return CDBS_NOT_FOUND;
    Fill(record);
    return CDBS_SUCCESS;
}

// Creates a list whose column titles derive from its name: "Rating" gets "RatingKey" and
// "RatingValue". The table is opened if needed, and *id is written only on success. An existing
// list of that name is not looked for.
int CDBLookupListTable::CreateStandardList(const wchar_t* name, int8_t keyHidden, int8_t keyAutomatic, int64_t* id) {
    if (!IsOpen())
        if (int result = Open(0); result != CDBS_SUCCESS) return result;
    CDBLookupListRec record;
    record.Name = name ? name : L"";
    record.KeyName = record.Name + L"Key";
    record.ValueName = record.Name + L"Value";
    record.IsKeyHidden = keyHidden;
    record.IsKeyAutomatic = keyAutomatic;
    int result = AddRecord(record);
    if (result == CDBS_SUCCESS && id) *id = record.ID;
    return result;
}

int CDBLookupListTable::CreateImageTypeList(int64_t* id) { return CreateStandardList(L"ImageType", kDBNo, kDBNo, id); }
int CDBLookupListTable::CreateMediaTypeList(int64_t* id) { return CreateStandardList(L"MediaType", kDBNo, kDBNo, id); }
int CDBLookupListTable::CreateKeywordList(int64_t* id) { return CreateStandardList(L"Keyword", kDBYes, kDBYes, id); }
// Lists made here have a hidden key; any nonzero keyAutomatic makes the key automatic as well.
int CDBLookupListTable::CreateList(const wchar_t* name, int64_t* id, int keyAutomatic) {
    return CreateStandardList(name, kDBYes, keyAutomatic ? kDBYes : kDBNo, id);
}

int CDBLookupListTable::CreateRatingList(int64_t* id, const ItemAdder& addItem) {
    int64_t listId = 0;
    int result = CreateStandardList(L"Rating", kDBYes, kDBNo, &listId);
    if (result != CDBS_SUCCESS) return result;
    // The ID is handed out before the items are added, so the caller knows the list even if an
    // item fails below.
    if (id) *id = listId;
    if (!addItem) return CDBS_INVALID_ARGUMENT;
    const char* keys[] = {"0", "1", "2", "3", "4", "5"};
    for (unsigned i = 0; i < 6; ++i) {
        // The six texts are addressed by offset, so the string resources from IDS_DB_RATING_0 on
        // must stay consecutive and in key order.
        std::wstring text = LoadResourceString(GetDefaultResourceModule(), IDS_DB_RATING_0 + i);
        if (int added = addItem(listId, keys[i], text, false); added != CDBS_SUCCESS) return added;
    }
    return CDBS_SUCCESS;
}

int CDBLookupListTable::ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) {
    // While m_merging is set, FindImportMatch uses the name map instead of one query per row.
    // Flags and map are cleared afterwards whatever the result, so no later call sees outdated
    // names.
    m_merging = true;
    m_namesBuilt = false;
    int result = CDBTableBase::ImportFrom(source, flags, progress);
    m_merging = m_namesBuilt = false;
    m_names.clear();
    return result;
}

int CDBLookupListTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("LUL_ID");
    if (m_merging) {
        // The map is built at the first row of the import. emplace keeps the first ID if a name
        // occurs twice in the table.
        if (!m_namesBuilt) {
            m_names.clear();
            int result = recordops::ForEachLive(*this, [&] {
                m_names.emplace(GetStringField("NAME"), GetInt64Field("LUL_ID"));
                return int(CDBS_SUCCESS);
            });
            if (result != CDBS_SUCCESS) return result;
            m_namesBuilt = true;
        }
        // The stored name as the query would compare it: cut to the field, blanks dropped.
        std::wstring name = win::Utf8ToWide(win::TruncateUtf8(win::WideToUtf8(source->GetStringField("NAME")), 255));
        while (!name.empty() && name.back() == L' ') name.pop_back();
        auto it = m_names.find(name);
        if (it != m_names.end()) {
            *found = 1;
            *existingId = it->second;
        }
        return CDBS_SUCCESS;
    }
    // Outside ImportFrom the name is searched by query, with the same case-sensitive comparison.
    bool match = false;
    int result = recordops::FindFirst(
        *this, "NAME = " + recordops::PaddedLiteral(*this, "NAME", source->GetStringField("NAME")), &match);
    if (result != CDBS_SUCCESS || !match) return result;
    *found = 1;
    *existingId = GetInt64Field("LUL_ID");
    return CDBS_SUCCESS;
}

// Overwrites an existing list with the source row's settings. NAME is not copied, because it is
// what matched the two rows.
int CDBLookupListTable::MergeImportedRecord(CDBTableBase* source, int64_t existingId, int) {
    int result = recordops::GoToID(*this, existingId);
    if (result != CDBS_SUCCESS) return result;
    // The row is locked before any field changes. Once the lock is held, every path leaves through
    // UnlockTable, which also receives the result so far.
    result = LockRecord(d4recNo(GetData()));
    if (result != CDBS_SUCCESS) return result;
    for (const char* name : {"KEY_NAME", "VALUE_NAME", "IS_KEY_HD", "IS_KEY_AT"}) {
        FIELD4* to = GetField(name);
        FIELD4* from = source->GetField(name);
        // After a failure the remaining fields are passed over, and WriteRecord below is not
        // reached.
        if (result == CDBS_SUCCESS) result = to && from ? MapCodeBaseResult(f4assignField(to, from)) : MissingField(name, true);
    }
    if (result == CDBS_SUCCESS) result = WriteRecord();
    return UnlockTable(result);
}

int CDBLookupListTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    int64_t id = 0;
    int result = recordops::CopyRecord(*this, source, "LUL_ID", &id);
    // The new list joins the name map, so a later source row with the same name merges into it
    // instead of being added twice.
    if (result == CDBS_SUCCESS && m_namesBuilt) m_names.emplace(GetStringField("NAME"), id);
    if (newId) *newId = id;
    return result;
}
