/*
 * Keeps the records of the roots that folder trees hang from: it lays out their table, reads,
 * writes and searches them, and carries them through export and merge. Reads go through ReadRoot
 * and writes through AssignFields, which stores the record's display path in DB_RT_PATH so that
 * FindByRootPath can search it. For a merge, ImportRoots parks its arguments in members for the
 * length of one ImportFrom call, and IsImportWanted, FindImportMatch and AddImportedRecord take
 * them from there.
 */
#include "Catalog/tables/DBFolderRootTable.h"

#include <unordered_set>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBFolderTable.h"
#include "RecordOps.h"
#include "Win/CaseFold.h"
#include "Win/CaseMapping.h"
#include "XBase/XBase.h"

int CDBFolderRootTable::GetIndexInfo(TAG4INFOS*, std::string* keyFieldName, int* createFlags, const char*) {
    *keyFieldName = "FOLD_RT_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBFolderRootTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"NAME", 'C', 1040},
                                    {"DISC_ID", 'C', 255},
                                    {"ROOT_TYPE", 'C', 255},
                                    {"SYS_PATH", 'C', 1040},
                                    {"DB_RT_PATH", 'C', 600},
                                    {"VOL_NAME", 'C', 64},
                                    {"FS_TYPE", 'C', 32}});
}

int CDBFolderRootTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "FOLD_RT_ID", newId);
}

// The comparison ignores case, and a kind outside this list, the empty one included, counts as
// fixed.
bool CDBFolderRootTable::IsRemovableKind(const std::wstring& kind) {
    return win::EqualsNoCase(kind, L"Removable") || win::EqualsNoCase(kind, L"Norrith") ||
           win::EqualsNoCase(kind, L"CD/DVD");
}

namespace {

// The current record of a folder-root table, this catalog's or another's.
void ReadRoot(CDBTableBase& t, CDBFolderRootRec& rec) {
    // DB_RT_PATH is not read into the record, because AssignFields derives it again from
    // GetDisplayPath on every write.
    rec.ID = t.GetInt64Field("FOLD_RT_ID");
    t.GetStringField("NAME", rec.Name);
    t.GetStringField("DISC_ID", rec.DiscID);
    t.GetStringField("ROOT_TYPE", rec.RootType);
    t.GetStringField("SYS_PATH", rec.SysPath);
    t.GetStringField("VOL_NAME", rec.VolumeLabel);
    t.GetStringField("FS_TYPE", rec.FileSystemType);
    rec.Timestamp = recordops::ReadStamp(t);
}

}  // namespace

void CDBFolderRootTable::ReadRootRecord(CDBFolderRootRec& rec) { ReadRoot(*this, rec); }

// Each write runs only if those before it succeeded, so r holds the first failure. The key is not
// among the fields: AddRecord reads it back after the append and AddRecordDirect sets it itself.
int CDBFolderRootTable::AssignFields(const CDBFolderRootRec& rec) {
    int r = SetStringField("NAME", rec.Name.c_str());
    if (r == CDBS_SUCCESS) r = SetStringField("DISC_ID", rec.DiscID.c_str());
    if (r == CDBS_SUCCESS) r = SetStringField("ROOT_TYPE", rec.RootType.c_str());
    if (r == CDBS_SUCCESS) r = SetStringField("SYS_PATH", rec.SysPath.c_str());
    if (r == CDBS_SUCCESS) r = SetStringField("DB_RT_PATH", rec.GetDisplayPath().c_str());
    if (r == CDBS_SUCCESS) r = SetStringField("VOL_NAME", rec.VolumeLabel.c_str());
    if (r == CDBS_SUCCESS) r = SetStringField("FS_TYPE", rec.FileSystemType.c_str());
    return r;
}

int CDBFolderRootTable::AddRecord(CDBFolderRootRec& rec) {
    int result = recordops::Append(*this, [&] { return AssignFields(rec); });
    // The appended record is still the current one here, so its key and stamp can be read straight
    // from the table. After a failure rec stays as the caller passed it.
    if (result == CDBS_SUCCESS) {
        rec.ID = GetInt64Field("FOLD_RT_ID");
        rec.Timestamp = recordops::ReadStamp(*this);
    }
    return result;
}

// Keeps the ID that rec brings along instead of taking a new one, so references to that root stay
// valid.
int CDBFolderRootTable::AddRecordDirect(const CDBFolderRootRec& rec) {
    return recordops::Append(*this, [&] {
        int r = AssignFields(rec);
        return r == CDBS_SUCCESS ? recordops::SetOwnKey(*this, "FOLD_RT_ID", rec.ID) : r;
    });
}

int CDBFolderRootTable::EditRecord(CDBFolderRootRec& rec) {
    return recordops::EditByID(*this, rec.ID, rec.Timestamp, [&] { return AssignFields(rec); });
}

int CDBFolderRootTable::GetRecord(CDBFolderRootRec& rec) {
    int result = recordops::GoToID(*this, rec.ID);
    if (result == CDBS_SUCCESS) ReadRootRecord(rec);
    return result;
}

// The value is upper-cased to match the UPPER() around the field, which makes the search ignore
// case. The field name goes into the expression unquoted, so it has to be a real column. When
// there is no match, id is 0.
int CDBFolderRootTable::FindByUpperField(const char* field, const wchar_t* value, int64_t& id) {
    id = 0;
    if (!value) return CDBS_INVALID_ARGUMENT;
    bool found = false;
    std::string filter = std::string("UPPER(") + field +
                         ") = " + recordops::PaddedLiteral(*this, field, win::SimpleUpperWide(value));
    // A failed query counts as no match.
    if (recordops::FindFirst(*this, filter, &found) != CDBS_SUCCESS || !found) return CDBS_NOT_FOUND;
    id = GetInt64Field("FOLD_RT_ID");
    return CDBS_SUCCESS;
}

int CDBFolderRootTable::FindByName(const wchar_t* name, int64_t& id) { return FindByUpperField("NAME", name, id); }

int CDBFolderRootTable::FindByRootPath(const wchar_t* dbRootPath, int64_t& id) {
    return FindByUpperField("DB_RT_PATH", dbRootPath, id);
}

int CDBFolderRootTable::FindDiscRootByName(const wchar_t* name, CDBFolderRootRec& rec) {
    if (!name) return CDBS_INVALID_ARGUMENT;
    bool found = false;
    std::string filter = "(UPPER(NAME) = " + recordops::PaddedLiteral(*this, "NAME", win::SimpleUpperWide(name)) +
                         ") .AND. (ROOT_TYPE = " + recordops::PaddedLiteral(*this, "ROOT_TYPE", L"Norrith") + ")";
    if (recordops::FindFirst(*this, filter, &found) != CDBS_SUCCESS || !found) return CDBS_NOT_FOUND;
    ReadRootRecord(rec);
    return CDBS_SUCCESS;
}

int CDBFolderRootTable::GetRootList(CDBFolderRootList* list, int removableOnly) {
    if (!list) return CDBS_INVALID_ARGUMENT;
    // The last function is the filter: with removableOnly 0 it lets every root through, otherwise
    // the ROOT_TYPE of the current record decides.
    return recordops::ListInto<CDBFolderRootRec>(
        *this, *list, [&](CDBFolderRootRec& rec) { ReadRootRecord(rec); },
        [&] { return !removableOnly || IsRemovableKind(GetStringField("ROOT_TYPE")); });
}

// A disc root is recognised by disc ID and type, any other root by its database root path; null
// arguments count as empty text. Finding nothing is a success with found 0.
int CDBFolderRootTable::FindRoot(const wchar_t* dbRootPath, const wchar_t* name, const wchar_t* discId,
                                 const wchar_t* rootType, int& found, int& nameClash, int64_t& id) {
    found = nameClash = 0;
    id = 0;
    const std::wstring kind = rootType ? rootType : L"";
    const std::wstring path = dbRootPath ? dbRootPath : L"", rootName = name ? name : L"",
                       disc = discId ? discId : L"";
    const bool isDisc = win::EqualsNoCase(kind, L"Norrith");
    int result = recordops::ForEachLive(*this, [&] {
        bool match;
        if (isDisc) {
            // An empty disc ID must not match, or it would pick the first disc root whose DISC_ID
            // is blank.
            match = !disc.empty() && win::EqualsNoCase(GetStringField("DISC_ID"), disc) &&
                    win::EqualsNoCase(GetStringField("ROOT_TYPE"), kind);
            // A root with the same name but another disc is remembered while the walk goes on. If
            // the right disc turns up later, found and nameClash are both 1.
            if (!match && win::EqualsNoCase(GetStringField("NAME"), rootName)) nameClash = 1;
        } else {
            match = win::EqualsNoCase(GetStringField("DB_RT_PATH"), path);
        }
        if (!match) return int(CDBS_SUCCESS);
        found = 1;
        id = GetInt64Field("FOLD_RT_ID");
        return int(CDBS_CANCELLED);  // ends the walk on the match
    });
    // CDBS_CANCELLED is the signal of the walk's own callback that it has a match, so it is turned
    // back into success.
    return result == CDBS_CANCELLED ? int(CDBS_SUCCESS) : result;
}

// An ID that cannot be found gives false, just as a root of another type does.
bool CDBFolderRootTable::IsLocalRoot(int64_t id) {
    return recordops::GoToID(*this, id) == CDBS_SUCCESS && GetStringField("ROOT_TYPE") == L"Local";
}

int CDBFolderRootTable::AddRootWithFolder(CDBFolderTable* folders, CDBFolderRootRec* rec, int64_t* rootFolderId) {
    if (!folders || !rec || !rootFolderId) return CDBS_INVALID_ARGUMENT;
    // The root goes in first because its folder needs the new rec->ID as FOLD_RT_ID.
    int result = AddRecord(*rec);
    if (result == CDBS_SUCCESS) result = folders->AddRootFolder(rec->ID, *rootFolderId);
    return result;
}

int CDBFolderRootTable::ExportRoots(const char* folder, const CDBIDVector& ids, CDBProgress* progress) {
    if (!GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    // The chosen roots are gathered in a temporary table, which is then copied to the target
    // folder under this table's alias. It is closed on failure too.
    CDBFolderRootTable copy(GetCore());
    int result = copy.CreateTable(nullptr, recordops::kPartialCopyFlags);
    std::unordered_set<int64_t> taken;
    for (int i = 0; result == CDBS_SUCCESS && i < ids.GetCount(); ++i) {
        const int64_t id = ids.GetAt(i);
        // An ID listed twice is copied once, so the export holds no duplicate key.
        if (!taken.insert(id).second) continue;
        result = recordops::GoToID(*this, id);
        if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;  // a root that is gone is left out
        else if (result == CDBS_SUCCESS) result = CopyCurrentRecordTo(&copy);
    }
    if (result == CDBS_SUCCESS) result = copy.CopyTo(folder, GetAlias(), progress, 0);
    copy.Close();
    return result;
}

int CDBFolderRootTable::ImportRoots(CDBFolderRootTable* source, CDBFolderTable* sourceFolders, int flags,
                                    const CDBFolderRootRec* rootOverride,
                                    const std::map<std::wstring, int64_t>* pathMap, CDBProgress* progress) {
    if (!source || !sourceFolders) return CDBS_INVALID_ARGUMENT;
    // A merge maps its folders afresh: what an earlier merge mapped must not place this
    // merge's assets.
    if (m_folders) m_folders->GetIDMap().clear();
    m_importFolders = sourceFolders;
    m_importOverride = rootOverride;
    m_importPaths = pathMap;
    int result = ImportFrom(source, flags, progress);
    // These pointers belong to the caller, so they are cleared whether or not the import
    // succeeded; a later import must not read them.
    m_importFolders = nullptr;
    m_importOverride = nullptr;
    m_importPaths = nullptr;
    return result;
}

int CDBFolderRootTable::IsImportWanted(CDBTableBase* source, int* wanted) {
    *wanted = 1;
    // Without a source folder table, as in an import not started by ImportRoots, every root is
    // wanted.
    if (!m_importFolders) return CDBS_SUCCESS;
    // A root without folders in its catalog is not taken over.
    int64_t rootFolder = 0;
    int result = m_importFolders->GetRootFolderID(source->GetInt64Field("FOLD_RT_ID"), rootFolder);
    *wanted = result == CDBS_SUCCESS;
    // Having no root folder is an answer, not an error; other failures are passed on.
    return result == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : result;
}

int CDBFolderRootTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("FOLD_RT_ID");
    std::wstring path = source->GetStringField("DB_RT_PATH");
    if (path.empty() && m_importOverride) path = m_importOverride->GetDisplayPath();
    // A root without a database root path matches none: blank paths name no one root.
    if (path.empty()) return CDBS_SUCCESS;
    // The caller's path map goes before the search, so it can send a root to a chosen local one
    // even where the table holds the same path.
    if (m_importPaths)
        if (auto it = m_importPaths->find(path); it != m_importPaths->end()) {
            *found = 1;
            *existingId = it->second;
            return CDBS_SUCCESS;
        }
    int64_t id = 0;
    if (FindByRootPath(path.c_str(), id) == CDBS_SUCCESS) {
        *found = 1;
        *existingId = id;
    }
    return CDBS_SUCCESS;
}

int CDBFolderRootTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    CDBFolderRootRec rec;
    // rec is a copy, so the ID and timestamp that AddRecord fills in do not reach the caller's
    // override.
    if (m_importOverride) rec = *m_importOverride;
    else ReadRoot(*source, rec);
    int result = AddRecord(rec);
    if (result == CDBS_SUCCESS) *newId = rec.ID;
    return result;
}
