/*
 * Stores each root's folders as a tree of records linked by PRNT_ID, and turns paths into folder
 * IDs and back. Under every root stands one folder named "\" with parent 0; path look-ups start
 * there and go down one name at a time, creating missing folders on request. Walk lists a subtree
 * with parents before children, and moving, deleting and merging build on that order. Most methods
 * move the table's current record, so a field has to be read before the next look-up. A merge
 * relies on the root table's ID map being filled before ImportFolders runs.
 */
#include "Catalog/tables/DBFolderTable.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/VolumeQuery.h"
#include "RecordOps.h"
#include "Win/CaseFold.h"
#include "Win/CaseMapping.h"
#include "Win/IniFile.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"
#include "Win/WidePath.h"

namespace {

// Has to give the same text as the expression of FR_PR_TAG: root 7 with parent 0 becomes
// "00000000070000000000". The buffer holds two 64-bit numbers of at most 20 characters each and
// the terminator.
std::string RootParentKey(int64_t rootId, int64_t parentId) {
    char key[48];
    std::snprintf(key, sizeof key, "%010" PRId64 "%010" PRId64, rootId, parentId);
    return key;
}

// Null and all-blank text both give an empty string. For " ab " first is 1 and the last kept
// character is at 2, so two characters are taken.
std::wstring Trim(const wchar_t* text) {
    std::wstring s = text ? text : L"";
    size_t first = s.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    return s.substr(first, s.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace

// Tells the root table about this folder table, so that ImportRoots can clear its ID map. A
// temporary table built with null roots leaves that link alone.
CDBFolderTable::CDBFolderTable(CDBConnectionCore* core, CDBFolderRootTable* roots)
    : CDBTableBase(core), m_roots(roots) {
    if (roots) roots->SetFolderTable(this);
}

int CDBFolderTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    if (tags) {
        // The filter keeps deleted folders out of this tag, and out of PRID_TAG and FR_PR_TAG, so
        // look-ups by name, parent or root do not meet them. FR_IT_TAG has no such filter.
        tag4infoAdd(tags, "NAME_TAG", "LEFT(UPPER(NAME), 240)", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "FR_IT_TAG", "FOLD_RT_ID", nullptr, 0, 0);
        tag4infoAdd(tags, "PRID_TAG", "PRNT_ID", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "FR_PR_TAG", "STRZERO(FOLD_RT_ID, 10) + STRZERO(PRNT_ID, 10)", ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "FOLDER_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBFolderTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"NAME", 'C', 780},
                                    {"FOLD_RT_ID", 'B', 8},
                                    {"PRNT_ID", 'B', 8},
                                    {"FOLDR_TYPE", 'I', 10},
                                    {"IS_EXCLUDE", 'I', 4},
                                    {"LASTSCANDT", '7', 8},
                                    {"LAST_PLUS", '7', 8},
                                    {"ATTRS", 'I', 10},
                                    {"SORT", 'I', 10},
                                    {"ISSORTREV", 'I', 4},
                                    {"GROUPSET", 'I', 10},
                                    {"ISGROUPREV", 'I', 4},
                                    {"GROUPRES", 'I', 10}});
}

int CDBFolderTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "FOLDER_ID", newId);
}

namespace {

// The characters that joined paths escape: the separator, and "<", which opens the
// root-qualified forms at the start of a path.
struct Escape {
    wchar_t ch;
    const wchar_t* code;
};
constexpr Escape kEscapes[] = {{L'\\', L"5C"}, {L'<', L"3C"}, {L'%', L"25"}};

// Looks at the two characters after position percent, in either case of the hex digits. At the end
// of the text fewer remain, nothing matches and the result is null.
const Escape* EscapeAt(const std::wstring& text, size_t percent) {
    for (const Escape& e : kEscapes)
        if (win::EqualsNoCase(text.substr(percent + 1, 2), e.code)) return &e;
    return nullptr;
}

}  // namespace

// The name "a%5Cb" already looks like an escape, so it becomes "a%255Cb", and UnescapeName turns
// that back into "a%5Cb". In "100%" no code follows, so it stays as it is.
std::wstring CDBFolderTable::EscapeName(const std::wstring& name) {
    std::wstring out;
    for (size_t i = 0; i < name.size(); ++i) {
        // A "%" stays as it is unless reading back would take it for an escape.
        if (name[i] == L'\\' || name[i] == L'<' || (name[i] == L'%' && EscapeAt(name, i)))
            out += name[i] == L'\\' ? L"%5C" : name[i] == L'<' ? L"%3C" : L"%25";
        else
            out += name[i];
    }
    return out;
}

std::wstring CDBFolderTable::UnescapeName(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        const Escape* e = text[i] == L'%' ? EscapeAt(text, i) : nullptr;
        out += e ? e->ch : text[i];
        // Steps over the two code characters, so an unescaped "%" is not combined with the text
        // behind it: "%255C" gives "%5C" and not "\".
        if (e) i += 2;
    }
    return out;
}

// "\" and "<" are allowed, since EscapeName makes them fit for a path. "/" and the null character
// are refused, as are the two relative names.
bool CDBFolderTable::IsValidName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find(L'\0') == std::wstring::npos;
}

bool CDBFolderTable::SameName(const std::wstring& a, const std::wstring& b) {
#ifdef _WIN32
    return win::EqualsNoCase(a, b);
#else
    return a == b;  // path names are exact on Linux
#endif
}

// Reads whichever record is current, so the caller must have positioned the table first.
int CDBFolderTable::ReadRecord(CDBFolderRec& rec) {
    rec.ID = GetInt64Field("FOLDER_ID");
    rec.RootID = GetInt64Field("FOLD_RT_ID");
    rec.ParentID = GetInt64Field("PRNT_ID");
    GetStringField("NAME", rec.Name);
    rec.FolderType = GetIntField("FOLDR_TYPE");
    rec.Sort = GetIntField("SORT");
    // The cast to a signed byte brings the tri-state back as it was written: -1 stays -1, even
    // where the field gives 255.
    rec.SortReversed = DBTriState(int8_t(GetIntField("ISSORTREV")));
    rec.Excluded = DBTriState(int8_t(GetIntField("IS_EXCLUDE")));
    rec.Attributes = GetIntField("ATTRS");
    FILETIME when;
    GetDateTimeField("LASTSCANDT", &when);
    rec.LastScan.Set(when);
    GetDateTimeField("LAST_PLUS", &when);
    rec.LastPlus.Set(when);
    rec.GroupSet = GetIntField("GROUPSET");
    rec.GroupReversed = DBTriState(int8_t(GetIntField("ISGROUPREV")));
    rec.GroupRes = GetIntField("GROUPRES");
    rec.Timestamp = recordops::ReadStamp(*this);
    return CDBS_SUCCESS;
}

int CDBFolderTable::GetRecord(CDBFolderRec& rec) {
    int result = recordops::GoToID(*this, rec.ID);
    return result == CDBS_SUCCESS ? ReadRecord(rec) : result;
}

namespace {

// The view settings and name that both an append and an edit write.
int AssignSettings(CDBTableBase& t, const CDBFolderRec& rec) {
    using recordops::SetInt32;
    // The first failure stops the later writes and is returned. Root and parent are left out on
    // purpose of the split: appends set them separately, and for an existing folder MoveFolderTree
    // does.
    int r = t.SetStringField("NAME", rec.Name.c_str());
    if (r == CDBS_SUCCESS) r = SetInt32(t, "FOLDR_TYPE", rec.FolderType);
    if (r == CDBS_SUCCESS) r = SetInt32(t, "IS_EXCLUDE", int8_t(rec.Excluded));
    if (r == CDBS_SUCCESS) r = SetInt32(t, "ISSORTREV", int8_t(rec.SortReversed));
    if (r == CDBS_SUCCESS) r = SetInt32(t, "ATTRS", rec.Attributes);
    if (r == CDBS_SUCCESS) r = SetInt32(t, "SORT", rec.Sort);
    if (r == CDBS_SUCCESS) r = SetInt32(t, "GROUPSET", rec.GroupSet);
    if (r == CDBS_SUCCESS) r = SetInt32(t, "ISGROUPREV", int8_t(rec.GroupReversed));
    if (r == CDBS_SUCCESS) r = SetInt32(t, "GROUPRES", rec.GroupRes);
    if (r == CDBS_SUCCESS) r = recordops::SetDateTime(t, "LASTSCANDT", rec.LastScan);
    if (r == CDBS_SUCCESS) r = recordops::SetDateTime(t, "LAST_PLUS", rec.LastPlus);
    return r;
}

}  // namespace

// rec.ParentID decides whether the name is checked, so it should be the parent the folder was read
// with. The parent itself is not written here.
int CDBFolderTable::EditRecord(CDBFolderRec& rec) {
    // The root folder keeps its name "\"; any other name must be one.
    if (rec.ParentID != 0 && !IsValidName(rec.Name)) return CDBS_BAD_FOLDER_PATH;
    return recordops::EditByID(*this, rec.ID, rec.Timestamp, [&] { return AssignSettings(*this, rec); });
}

int CDBFolderTable::GetRootFolderID(int64_t rootId, int64_t& folderId) {
    folderId = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("FR_PR_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    // The root folder is the one whose parent is 0. A negative seek result is an error, 0 a hit,
    // and anything else means that there is no such key.
    int r = SeekString(RootParentKey(rootId, 0));
    if (r < 0) return MapCodeBaseResult(r);
    if (r != 0) return CDBS_NOT_FOUND;
    folderId = GetInt64Field("FOLDER_ID");
    return CDBS_SUCCESS;
}

int CDBFolderTable::ChildIDs(int64_t parentId, std::vector<int64_t>& ids) {
    return recordops::ChildIDs(*this, "PRID_TAG", "FOLDER_ID", parentId, ids);
}

// A missing child is not an error: the result is success with folderId 0, unlike GetRootFolderID,
// which returns CDBS_NOT_FOUND. Callers have to test both values.
int CDBFolderTable::FindChildUnlocked(int64_t parentId, const std::wstring& name, int64_t& folderId) {
    folderId = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("PRID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
#ifndef _WIN32
    // Exact names compare as stored bytes: no text is decoded for the other children.
    FIELD4* field = GetField("NAME");
    if (!field) return CDBS_INVALID_ARGUMENT;
    const std::string wanted = win::WideToUtf8(name);
    auto matches = [&] {
        // The stored name fills the whole field with trailing blanks. For "ab" the field must
        // start with "ab" and hold only blanks after it, so "abc" does not match.
        std::string_view stored(f4ptr(field), size_t(f4len(field)));
        if (stored.size() < wanted.size() || stored.compare(0, wanted.size(), wanted) != 0) return false;
        return stored.find_first_not_of(' ', wanted.size()) == std::string_view::npos;  // padding only
    };
#else
    auto matches = [&] { return SameName(GetStringField("NAME"), name); };
#endif
    // The children's records from one walk of the parent's keys (a seek per child decoded a
    // leaf page each time), read in the tag's order until the name matches.
    if (int r = WritePendingRecord(); r != CDBS_SUCCESS) return r;
    std::vector<std::pair<int64_t, long>> children;
    if (int r = TagRecordsOfKeys(tag, {parentId}, children); r < 0) return MapCodeBaseResult(r);
    for (const auto& [parent, record] : children) {
        if (int r = d4go(data, record); r < 0) return MapCodeBaseResult(r);
        if (matches()) {
            folderId = GetInt64Field("FOLDER_ID");
            return CDBS_SUCCESS;
        }
    }
    return CDBS_SUCCESS;
}

int CDBFolderTable::FindChildByName(int64_t parentId, const wchar_t* name, int64_t& folderId) {
    folderId = 0;
    if (!name) return CDBS_INVALID_ARGUMENT;
    return FindChildUnlocked(parentId, name, folderId);
}

int CDBFolderTable::HasChildren(int64_t parentId, int& has) {
    has = 0;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    d4tagSelect(data, GetTag("PRID_TAG"));
    int r = SeekDouble(parentId);
    // The seek is for the exact parent ID, so only a result of 0 proves a child; a larger one is
    // no error and leaves has at 0.
    has = r == 0;
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBFolderTable::GetChildren(int64_t parentId, CollectionClass<CDBFolderRec>& out) {
    std::vector<int64_t> ids;
    int result = ChildIDs(parentId, ids);
    for (size_t i = 0; result == CDBS_SUCCESS && i < ids.size(); ++i) {
        auto rec = std::make_unique<CDBFolderRec>();
        rec->ID = ids[i];
        result = GetRecord(*rec);
        // The list takes over the record only if Add accepts it; otherwise the unique_ptr keeps it
        // and frees it.
        if (result == CDBS_SUCCESS && out.Add(rec->ID, rec.get())) rec.release();
    }
    return result;
}

// Lists the folder itself first and then everything below it, each parent before its children. ids
// is filled at the very end, so after any failure it is empty.
int CDBFolderTable::Walk(int64_t folderId, std::vector<int64_t>& ids) {
    ids.clear();
    int result = recordops::GoToID(*this, folderId);
    if (result != CDBS_SUCCESS) return result;
    if ((result = WritePendingRecord()) != CDBS_SUCCESS) return result;
    DATA4* data = GetData();
    TAG4* tag = GetTag("PRID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    // The children of a whole level from the parent tag's keys at once (a seek per child
    // decoded a leaf page each time), then the order of a walk down one branch at a time.
    std::unordered_map<int64_t, std::vector<int64_t>> children;
    // A child met a second time means that the parent links form a loop. Without this check the
    // level loop would not come to an end.
    std::unordered_set<int64_t> seen{folderId};
    std::vector<int64_t> level{folderId};
    while (!level.empty()) {
        std::vector<std::pair<int64_t, long>> found;
        if (int r = TagRecordsOfKeys(tag, level, found); r < 0) return MapCodeBaseResult(r);
        level.clear();
        for (const auto& [parent, record] : found) {
            if (int r = d4go(data, record); r < 0) return MapCodeBaseResult(r);
            const int64_t child = GetInt64Field("FOLDER_ID");
            if (!seen.insert(child).second) return recordops::ReportLoop(*this, child);
            children[parent].push_back(child);
            level.push_back(child);
        }
    }
    // Children go onto the stack in reverse so that the first one is popped first. If 1 has
    // children 2 and 3, and 2 has child 4, the result is 1, 2, 4, 3.
    std::vector<int64_t> stack{folderId};
    while (!stack.empty()) {
        const int64_t id = stack.back();
        stack.pop_back();
        ids.push_back(id);
        if (auto it = children.find(id); it != children.end())
            stack.insert(stack.end(), it->second.rbegin(), it->second.rend());
    }
    return CDBS_SUCCESS;
}

int CDBFolderTable::GetSubtreeIDs(int64_t folderId, CDBIDVector& ids) {
    std::vector<int64_t> walk;
    return recordops::CopyWalk(Walk(folderId, walk), walk, ids);
}

int CDBFolderTable::GetFolderTree(int64_t folderId, CDBFolderTree& tree) {
    std::vector<int64_t> walk;
    const int result = Walk(folderId, walk);
    return recordops::ReadWalk<CDBFolderRec>(result, walk, tree, [&](CDBFolderRec& rec) { return GetRecord(rec); });
}

int CDBFolderTable::GetParentFolder(int64_t folderId, CDBFolderRec& parent) {
    int result = recordops::GoToID(*this, folderId);
    if (result != CDBS_SUCCESS) return result;
    parent.ID = GetInt64Field("PRNT_ID");
    // A root folder has no parent: the call then succeeds with parent.ID 0 and the other fields of
    // parent untouched.
    return parent.ID == 0 ? CDBS_SUCCESS : GetRecord(parent);
}

// Climbs from the folder to its root and puts each name in front: "Trips" below "2020" gives
// "Trips\" and then "2020\Trips\". The top folder "\" adds nothing, so its own path is empty. The
// path has no root part and ends with "\" otherwise.
int CDBFolderTable::GetFolderPath(int64_t folderId, std::wstring& path) {
    path.clear();
    std::wstring text;
    int result = recordops::WalkUp(*this, folderId, "PRNT_ID", [&] {
        std::wstring name = GetStringField("NAME");
        if (name != L"\\") text = EscapeName(name) + L'\\' + text;
        return int(CDBS_SUCCESS);
    });
    if (result == CDBS_SUCCESS) path = std::move(text);
    return result;
}

bool CDBFolderTable::IsFolderExcluded(int64_t folderId) {
    // Only the value 1 counts as excluded; unset, -1 and a folder that cannot be read all give
    // false.
    return recordops::GoToID(*this, folderId) == CDBS_SUCCESS && int8_t(GetIntField("IS_EXCLUDE")) == 1;
}

int CDBFolderTable::FindFoldersByName(const wchar_t* name, CDBIDVector& ids) {
    if (!name) return CDBS_INVALID_ARGUMENT;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("NAME_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    // The key as the tag builds it: the upper-cased name, cut and padded to 240 bytes.
    std::string key = win::SimpleUpperUtf8(win::WideToUtf8(name));
    key.resize(240, ' ');
    int r = SeekString(key);
    // The key is a coarse match, as it ignores case and ends at 240 bytes, so each hit is compared
    // by its full name. On Linux "Photos" and "PHOTOS" share a key but are different folders. Hits
    // are added to what ids already holds.
    for (; r == 0; r = SeekNextString(key))
        if (SameName(GetStringField("NAME"), name)) ids.Add(GetInt64Field("FOLDER_ID"));
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBFolderTable::CollectExcludedFolderPaths(int64_t folderId, std::vector<std::wstring>& paths) {
    std::vector<int64_t> excluded, walk;
    int result = recordops::WalkTree(
        *this, folderId,
        [&](int64_t id, std::vector<int64_t>& below) {
            // An excluded folder reports no children, which stops the descent there. The result
            // names the topmost excluded folders and not the ones inside them.
            if (!IsFolderExcluded(id)) return ChildIDs(id, below);
            excluded.push_back(id);
            return int(CDBS_SUCCESS);
        },
        walk);
    std::vector<std::wstring> found;
    for (size_t i = 0; result == CDBS_SUCCESS && i < excluded.size(); ++i) {
        std::wstring path;
        result = GetFolderPath(excluded[i], path);
        found.push_back(std::move(path));
    }
    // The caller's list grows only when every path could be built, so a failure leaves it as it
    // was.
    if (result == CDBS_SUCCESS) paths.insert(paths.end(), found.begin(), found.end());
    return result;
}

bool CDBFolderTable::IsFolderOnLocalRoot(int64_t folderId) {
    return m_roots && recordops::GoToID(*this, folderId) == CDBS_SUCCESS &&
           m_roots->IsLocalRoot(GetInt64Field("FOLD_RT_ID"));
}

// Each root may have one top folder. If there is one already, the result is CDBS_ALREADY_EXISTS
// and folderId stays 0.
int CDBFolderTable::AddRootFolder(int64_t rootId, int64_t& folderId) {
    folderId = 0;
    CDBFolderRec rec;
    rec.Name = L"\\";
    rec.Excluded = DBTriState(-1);
    rec.SortReversed = rec.GroupReversed = kDBUnset;
    int result = recordops::AppendUnique(
        *this,
        [&] {
            int64_t existing = 0;
            int r = GetRootFolderID(rootId, existing);
            // The answer is turned round for the append: not finding a root folder is what lets it
            // go ahead.
            return r == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : r == CDBS_SUCCESS ? int(CDBS_ALREADY_EXISTS) : r;
        },
        [&] {
            int r = AssignSettings(*this, rec);
            if (r == CDBS_SUCCESS) r = SetInt64Field("FOLD_RT_ID", rootId);
            if (r == CDBS_SUCCESS) r = SetInt64Field("PRNT_ID", 0);
            return r;
        });
    if (result == CDBS_SUCCESS) folderId = GetInt64Field("FOLDER_ID");
    return result;
}

// Takes ID, root and parent from rec as they are, with no check of the name or for a sibling of
// the same name.
int CDBFolderTable::AddRecordDirect(const CDBFolderRec& rec) {
    return recordops::Append(*this, [&] {
        int r = AssignSettings(*this, rec);
        if (r == CDBS_SUCCESS) r = SetInt64Field("FOLD_RT_ID", rec.RootID);
        if (r == CDBS_SUCCESS) r = SetInt64Field("PRNT_ID", rec.ParentID);
        // Replaces the value that AssignSettings wrote just before, so ATTRS ends as 0 whatever
        // rec holds.
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "ATTRS", 0);
        if (r == CDBS_SUCCESS) r = recordops::SetOwnKey(*this, "FOLDER_ID", rec.ID);
        return r;
    });
}

namespace {

constexpr int64_t kFolderEntryType = 1;

// Adds the asset record that stands for a folder within its parent. The mask names the three
// fields that are filled in here.
int AddFolderEntry(CDBAssetTable* assets, int64_t parentId, const std::wstring& name, int64_t* assetId) {
    CDBAssetRec entry;
    entry.FolderID = parentId;
    entry.FileTypeID = kFolderEntryType;
    entry.Name = name;
    entry.ChangedMask[0] = AssetMask1::FolderID | AssetMask1::FileTypeID | AssetMask1::Name;
    int result = assets->AddRecord(entry);
    *assetId = entry.AssetID;
    return result;
}

}  // namespace

// Shared by every way of adding a child. On CDBS_ALREADY_EXISTS rec.ID becomes the ID of the
// folder that is there, which GetOrCreateChildFolder uses and AddChildFolderWithAsset puts back.
int CDBFolderTable::AppendChild(int64_t parentId, CDBFolderRec& rec, CDBAssetTable* assets, bool looked) {
    int64_t existing = 0;
    int64_t entry = 0;
    // With `assets` the folder's entry in its parent goes in first (one left by an earlier
    // run stands for it as well) and goes again with a failed append, all under the append
    // lock: another writer finds the folder only once it is complete and never takes up a
    // folder that is about to be removed.
    int result = recordops::AppendUniqueAfter(
        *this,
        [&] {
            // The caller sets looked when it has searched while holding the table locked, so
            // nobody can have added the name since.
            if (looked) return int(CDBS_SUCCESS);
            int r = FindChildUnlocked(parentId, rec.Name, existing);
            return r == CDBS_SUCCESS && existing ? int(CDBS_ALREADY_EXISTS) : r;
        },
        [&] {
            if (!assets) return int(CDBS_SUCCESS);
            int64_t made = 0;
            int r = AddFolderEntry(assets, parentId, rec.Name, &made);
            // entry is set only for an asset made in this call. One that was there before leaves
            // it 0, so the undo step below does not delete it.
            if (r == CDBS_SUCCESS) entry = made;
            return r == CDBS_ALREADY_EXISTS ? int(CDBS_SUCCESS) : r;
        },
        [&] {
            int r = AssignSettings(*this, rec);
            if (r == CDBS_SUCCESS) r = SetInt64Field("FOLD_RT_ID", rec.RootID);
            if (r == CDBS_SUCCESS) r = SetInt64Field("PRNT_ID", parentId);
            return r;
        },
        [&] {
            if (entry) assets->DeleteAsset(entry, 1);
        });
    if (result == CDBS_SUCCESS) {
        rec.ParentID = parentId;
        rec.ID = GetInt64Field("FOLDER_ID");
        rec.Timestamp = recordops::ReadStamp(*this);
    } else if (result == CDBS_ALREADY_EXISTS) {
        rec.ID = existing;
    }
    return result;
}

int CDBFolderTable::AddChildFolder(int64_t parentId, CDBFolderRec& rec) {
    return AddChildFolderWithAsset(nullptr, parentId, rec);
}

int CDBFolderTable::AddChildFolderWithAsset(CDBAssetTable* assets, int64_t parentId, CDBFolderRec& rec) {
    if (parentId <= 0 || rec.RootID <= 0) return CDBS_INVALID_ARGUMENT;
    if (!IsValidName(rec.Name)) return CDBS_BAD_FOLDER_PATH;
    int64_t id = rec.ID;
    int result = AppendChild(parentId, rec, assets);
    // AppendChild has put the other folder's ID into rec; a caller of a plain add gets its own
    // value back together with the error.
    if (result == CDBS_ALREADY_EXISTS) rec.ID = id;
    return result;
}

// Returns the child of that name or, with create set, adds it. excluded matters only for a folder
// made here; one that exists keeps its own setting.
int CDBFolderTable::GetOrCreateChildFolder(int64_t rootId, int64_t parentId, const wchar_t* name, int create,
                                           int excluded, int& created, int64_t& folderId, CDBAssetTable* assets) {
    created = 0;
    folderId = 0;
    if (!name) return CDBS_INVALID_ARGUMENT;
    if (!IsValidName(name)) return CDBS_BAD_FOLDER_PATH;
    int result = FindChildUnlocked(parentId, name, folderId);
    // Leaves on an error as well as on a hit; what remains is success with folderId 0, the child
    // that does not exist yet.
    if (result != CDBS_SUCCESS || folderId) return result;
    if (!create) return CDBS_NOT_FOUND;
    CDBFolderRec rec;
    rec.RootID = rootId;
    rec.Name = name;
    // A folder below an excluded folder is excluded too.
    rec.Excluded = DBTriState(excluded || IsFolderExcluded(parentId) ? 1 : -1);
    if (parentId <= 0 || rootId <= 0) return CDBS_INVALID_ARGUMENT;
    // The look-up repeats under the append lock, as another program may have added it,
    // unless a batch held the table locked all along.
    result = AppendChild(parentId, rec, assets, HoldsBatchLock());
    // Another writer was faster: its folder is as good as a new one, so the call succeeds with
    // created still 0.
    if (result == CDBS_ALREADY_EXISTS) {
        folderId = rec.ID;
        return CDBS_SUCCESS;
    }
    if (result == CDBS_SUCCESS) {
        folderId = rec.ID;
        created = 1;
    }
    return result;
}

// Goes down from the root folder of rootId, one component at a time. A path with no components,
// such as "\", gives the root folder itself. created tells about the last component only.
int CDBFolderTable::GetOrCreateFolderPath(int64_t rootId, const wchar_t* path, int create, int excluded,
                                          int& created, int64_t& folderId, CDBAssetTable* assets) {
    created = 0;
    folderId = 0;
    if (!path) return CDBS_INVALID_ARGUMENT;
    // With a qualified path the text is cut so that it starts at ">": "<spec>:\Photos" leaves
    // ">:\Photos", whose parts are ">:" and "Photos". The first one is dropped further down, as is
    // "C:" in "C:\Photos".
    std::wstring text = path;
    bool share = text.rfind(L"\\\\", 0) == 0;
    // Only a path that opens with "<" is root-qualified; names never hold a bare "<".
    if (size_t gt = text.find(L'>'); !text.empty() && text.front() == L'<' && gt != std::wstring::npos)
        text = text.substr(gt);
    std::vector<std::wstring> parts;
    for (size_t start = 0;;) {
        size_t end = text.find(L'\\', start);
        std::wstring part = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // Empty pieces are left out, so leading, trailing and doubled separators do not matter.
        if (!part.empty()) parts.push_back(part);
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    // The first component names the root only in the drive, "<spec>:" and share forms;
    // a colon inside a folder name further down is an ordinary character.
    if (!parts.empty()) {
        const std::wstring& first = parts.front();
        bool driveLike = first.front() == L'>' || (first.size() == 2 && first[1] == L':');
        if (share || driveLike) parts.erase(parts.begin());
    }
    for (std::wstring& part : parts) {
        // Names are unescaped after the split, so "AC%5CDC" stays one folder named "AC\DC". All
        // parts are checked before the first one is looked up, so a bad name creates no folders.
        part = UnescapeName(part);
        if (!IsValidName(part)) return CDBS_BAD_FOLDER_PATH;
    }
    int64_t parent = 0;
    int result = GetRootFolderID(rootId, parent);
    if (result != CDBS_SUCCESS) return result;
    for (const std::wstring& part : parts) {
        int64_t id = 0;
        int made = 0;
        result = GetOrCreateChildFolder(rootId, parent, part.c_str(), create, excluded, made, id, assets);
        if (result != CDBS_SUCCESS) {
            created = 0;
            return result;
        }
        // Once the path passes through an excluded folder, whatever is created below it is
        // excluded as well.
        if (!excluded && IsFolderExcluded(id)) excluded = 1;
        created = made;
        parent = id;
    }
    folderId = parent;
    return CDBS_SUCCESS;
}

// Finds the root from the start of the path and leaves the rest to GetOrCreateFolderPath. Only the
// "/" form can add a missing root; the "<...>" and drive forms return the failed root look-up even
// with create set.
int CDBFolderTable::FindOrCreateFolderByFullPath(const wchar_t* fullPath, int create, int excluded, int& created,
                                                 int64_t& folderId, CDBAssetTable* assets) {
    created = 0;
    folderId = 0;
    if (!fullPath || !*fullPath) return CDBS_INVALID_ARGUMENT;
    if (!m_roots) return CDBS_TABLE_UNAVAILABLE;
    std::wstring path = fullPath;
    // The closing separator follows the style of the path. It makes "C:" into "C:\", and "<X>"
    // into "<X>\", which the test for ">\" needs.
    if (path.back() != L'\\' && path.back() != L'/') path += path.front() == L'/' ? L'/' : L'\\';
    int64_t rootId = 0;
    std::wstring rest;
    int result;
    if (size_t gt = path.find(L">\\"); path.front() == L'<' && gt != std::wstring::npos) {
        result = m_roots->FindByRootPath(path.substr(1, gt - 1).c_str(), rootId);
        // For "<X>\A\" gt is 2: the root path is the one character "X" and the rest, from position
        // 3, is "\A\".
        rest = path.substr(gt + 1);
    } else if (path.front() == L'/') {
        result = RootOfPosixPath(path, create, rootId, rest);
    } else if (path.size() >= 2 && path[1] == L':') {
        result = m_roots->FindByName(path.substr(0, 2).c_str(), rootId);
        rest = path.substr(2);
    } else {
        return CDBS_BAD_FOLDER_PATH;
    }
    if (result != CDBS_SUCCESS) return result;
    return GetOrCreateFolderPath(rootId, rest.c_str(), create, excluded, created, folderId, assets);
}

const CVolumeQuery& CDBFolderTable::GetVolumeQuery() const {
    // Tables without a query of their own share this one object, which is built on first use.
    static const CVolumeQuery system;
    return m_volumes ? *m_volumes : system;
}

// Finds the volume that holds the path and then its root, first by display path and then by name.
// With create set, an unknown volume gets a new root along with its top folder.
int CDBFolderTable::RootOfPosixPath(const std::wstring& path, int create, int64_t& rootId, std::wstring& rest) {
    VolumeInfo volume;
    if (!GetVolumeQuery().FindVolume(path, volume)) return CDBS_PATH_NOT_FOUND;
    CDBFolderRootRec rec = RootForVolume(volume);
    std::wstring key = rec.GetDisplayPath();
    // A blank display path names no particular root, so it goes straight on to the search by name.
    int result = key.empty() ? int(CDBS_NOT_FOUND) : m_roots->FindByRootPath(key.c_str(), rootId);
    if (result == CDBS_NOT_FOUND) result = m_roots->FindByName(rec.Name.c_str(), rootId);
    if (result == CDBS_NOT_FOUND && create) {
        int64_t rootFolder = 0;
        result = m_roots->AddRootWithFolder(this, &rec, &rootFolder);
        rootId = rec.ID;
    }
    if (result != CDBS_SUCCESS) return result;
    // The rest below the mount point, each component escaped and joined with "\".
    rest.clear();
    // For a volume at "/mnt/usb" the path "/mnt/usb/a/b/" leaves "a/b/", and rest becomes "\a\b\".
    // The mount point "/" is itself the separator, so one character is cut there. The min keeps
    // substr in range when the path is no longer than the mount point.
    std::wstring below = volume.root == L"/" ? path.substr(1) : path.substr(std::min(path.size(), volume.root.size() + 1));
    for (size_t start = 0; start < below.size();) {
        size_t end = below.find(L'/', start);
        if (end == std::wstring::npos) end = below.size();
        if (end > start) rest += L'\\' + EscapeName(below.substr(start, end - start));
        start = end + 1;
    }
    rest += L'\\';
    return CDBS_SUCCESS;
}

// Takes the last ":\" as the end of the root part: "<D:,1234,Local>:\Photos\a.jpg" leaves
// "\Photos\". The root part is not looked up, as the caller gives rootId, and missing folders are
// created.
int CDBFolderTable::GetOrCreateFolderFromLocation(const wchar_t* location, int64_t rootId, int excluded,
                                                  int64_t& folderId) {
    folderId = 0;
    std::wstring text = Trim(location);
    size_t mark = text.rfind(L":\\");
    if (mark == std::wstring::npos) return CDBS_BAD_FOLDER_PATH;
    // The file name after the last "\" is no folder.
    std::wstring rest = text.substr(mark + 1);
    rest.erase(rest.rfind(L'\\') + 1);
    int created = 0;
    return GetOrCreateFolderPath(rootId, rest.c_str(), 1, excluded, created, folderId);
}

// Reads "<name,disc ID,type>": "<D:,1234,Local>" gives name and system path "D:", disc ID "1234"
// and type "Local". The name must not be empty, the other two may be, and items after the third
// are ignored.
int CDBFolderTable::AddRootFromSpec(const wchar_t* spec, int64_t& rootId) {
    rootId = 0;
    if (!m_roots) return CDBS_TABLE_UNAVAILABLE;
    std::wstring text = Trim(spec);
    if (text.size() < 2 || text.front() != L'<' || text.back() != L'>') return CDBS_BAD_FOLDER_PATH;
    std::vector<std::wstring> items;
    std::wstring inner = text.substr(1, text.size() - 2);
    for (size_t start = 0;;) {
        size_t comma = inner.find(L',', start);
        items.push_back(inner.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    if (items.size() < 3 || items[0].empty()) return CDBS_BAD_FOLDER_PATH;
    CDBFolderRootRec rec;
    rec.Name = rec.SysPath = items[0];
    rec.DiscID = items[1];
    rec.RootType = items[2];
    int64_t rootFolder = 0;
    int result = m_roots->AddRootWithFolder(this, &rec, &rootFolder);
    if (result == CDBS_SUCCESS) rootId = rec.ID;
    return result;
}

// Gives the folder a new parent and, when the root changes, every folder below it the new root.
// The links inside the tree stay as they are, so only the moved folder gets another PRNT_ID.
int CDBFolderTable::MoveFolderTree(int64_t folderId, int64_t newRootId, int64_t newParentId) {
    int result = recordops::GoToID(*this, folderId);
    if (result != CDBS_SUCCESS) return result;
    std::vector<int64_t> ids;
    if ((result = Walk(folderId, ids)) != CDBS_SUCCESS) return result;
    // A new parent inside the moved tree would cut it off into a loop.
    for (int64_t id : ids)
        if (id == newParentId) return CDBS_INVALID_ARGUMENT;
    // The walk has moved the current record, so the folder is looked up again before its root is
    // read.
    if ((result = recordops::GoToID(*this, folderId)) != CDBS_SUCCESS) return result;
    // Within one root the folders below already have the right FOLD_RT_ID. The moved folder is
    // first in the list, so cutting it to one entry leaves just that one.
    if (GetInt64Field("FOLD_RT_ID") == newRootId) ids.resize(1);
    for (int64_t id : ids) {
        if ((result = recordops::GoToID(*this, id)) != CDBS_SUCCESS) return result;
        result = LockRecord(d4recNo(GetData()));
        if (result != CDBS_SUCCESS) return result;
        result = SetInt64Field("FOLD_RT_ID", newRootId);
        // If either field could not be set, the change flag is cleared below, so that the
        // half-changed record is not written by a later move or flush.
        if (result == CDBS_SUCCESS && id == folderId) result = SetInt64Field("PRNT_ID", newParentId);
        if (result == CDBS_SUCCESS) result = WriteRecord();
        else d4changed(GetData(), 0);
        if ((result = UnlockTable(result)) != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// A folder with children is refused with CDBS_IN_USE unless deleteWithChildren is set.
int CDBFolderTable::DeleteFolderTree(int64_t folderId, int deleteWithChildren) {
    int result = recordops::GoToID(*this, folderId);
    if (result != CDBS_SUCCESS) return result;
    int has = 0;
    if ((result = HasChildren(folderId, has)) != CDBS_SUCCESS) return result;
    if (has && !deleteWithChildren) return CDBS_IN_USE;
    // The list is complete before the first deletion, because the walk itself starts from the
    // folder's own record.
    std::vector<int64_t> ids;
    if ((result = Walk(folderId, ids)) != CDBS_SUCCESS) return result;
    for (int64_t id : ids)
        if ((result = recordops::DeleteRecordByID(*this, id)) != CDBS_SUCCESS) return result;
    return CDBS_SUCCESS;
}

// Removes the assets first, then the folder's entry in its parent, and the folder records last.
// When a step fails, the folders are still there and the call can be repeated.
int CDBFolderTable::DeleteFolderTreeWithAssets(CDBAssetTable* assets, int64_t folderId, int deleteWithChildren) {
    if (!assets) return DeleteFolderTree(folderId, deleteWithChildren);
    int result = recordops::GoToID(*this, folderId);
    if (result != CDBS_SUCCESS) return result;
    // Parent and name are read now, while the folder is the current record; HasChildren and Walk
    // move away from it.
    const int64_t parent = GetInt64Field("PRNT_ID");
    const std::wstring name = GetStringField("NAME");
    int has = 0;
    if ((result = HasChildren(folderId, has)) != CDBS_SUCCESS) return result;
    if (has && !deleteWithChildren) return CDBS_IN_USE;
    std::vector<int64_t> ids;
    if ((result = Walk(folderId, ids)) != CDBS_SUCCESS) return result;
    for (int64_t id : ids)
        if ((result = assets->DeleteAssetsInFolder(id, 0, 1)) != CDBS_SUCCESS) return result;
    // A root folder has no parent and so no entry to remove. For the others a missing entry is
    // fine, as folders can be added without one.
    if (parent != 0) {
        int64_t entry = 0;
        result = assets->FindAssetByName(parent, name.c_str(), &entry);
        if (result == CDBS_SUCCESS) result = assets->DeleteAsset(entry, 1);
        if (result != CDBS_SUCCESS && result != CDBS_NOT_FOUND) return result;
    }
    return DeleteFolderTree(folderId, deleteWithChildren);
}

int CDBFolderTable::ExportFolders(const char* folder, const CDBIDVector& ids, CDBProgress* progress) {
    if (!m_roots) return CDBS_TABLE_UNAVAILABLE;
    if (!GetData() || !folder) return CDBS_TABLE_NOT_OPEN;
    // Holds the requested folders and all their ancestors, so that no exported folder lacks its
    // parent. Two folders below "2020" bring it in once, as the set drops repeats.
    std::set<int64_t> chosen;
    int result = CDBS_SUCCESS;
    for (int i = 0; result == CDBS_SUCCESS && i < ids.GetCount(); ++i)
        result = recordops::WalkUp(*this, ids.GetAt(i), "PRNT_ID", [&] {
            chosen.insert(GetInt64Field("FOLDER_ID"));
            return int(CDBS_SUCCESS);
        });
    if (result != CDBS_SUCCESS) return result;
    // Built with null roots so that this table for the export does not take the place of the real
    // one in the root table.
    CDBFolderTable copy(GetCore(), nullptr);
    result = copy.CreateTable(nullptr, recordops::kPartialCopyFlags);
    CDBIDVector rootIds;
    std::set<int64_t> roots;
    for (auto it = chosen.begin(); result == CDBS_SUCCESS && it != chosen.end(); ++it) {
        result = recordops::GoToID(*this, *it);
        if (result != CDBS_SUCCESS) break;
        // Notes the root of every copied folder once, so that the root export covers exactly the
        // roots in use.
        if (roots.insert(GetInt64Field("FOLD_RT_ID")).second) rootIds.Add(GetInt64Field("FOLD_RT_ID"));
        result = CopyCurrentRecordTo(&copy);
    }
    if (result == CDBS_SUCCESS) result = copy.CopyTo(folder, GetAlias(), progress, 0);
    copy.Close();
    return result == CDBS_SUCCESS ? m_roots->ExportRoots(folder, rootIds, progress) : result;
}

// ---- the folder side of a catalog merge ----

int CDBFolderTable::ImportFolders(CDBFolderTable* source, int /*flags*/, const wchar_t* myDocuments,
                                  const wchar_t* desktop, CDBProgress* progress) {
    if (!source || !source->IsOpen() || !m_roots) return CDBS_TABLE_NOT_OPEN;
    ReportImportProgress(progress);  // a refusal here does not stop the merge
    GetIDMap().clear();
    CDBAssetTable* assets = GetCore() && GetCore()->GetTableManager() ? GetCore()->GetTableManager()->GetAssetTable()
                                                                      : nullptr;
    // This computer's documents and desktop folders, and the exporting user's in the source.
    auto own = [&](const wchar_t* path, int64_t& id) {
        int created = 0;
        // A null or empty path leaves the ID at 0, which switches off the redirection of that
        // folder below.
        return path && *path ? FindOrCreateFolderByFullPath(path, 1, 0, created, id, assets) : int(CDBS_SUCCESS);
    };
    int64_t docs = 0, desk = 0, sourceDocs = 0, sourceDesk = 0;
    int result = own(myDocuments, docs);
    if (result == CDBS_SUCCESS) result = own(desktop, desk);
    if (result != CDBS_SUCCESS) return result;
    const std::wstring ini = win::WideOfPath(std::filesystem::path(source->GetCore()->GetDBPathA()) / "ExportInfo.ini");
    auto theirs = [&](const wchar_t* key, int64_t& id) {
        wchar_t value[261] = {};
        GetPrivateProfileStringW(L"ExportInfo", key, L"", value, 261, ini.c_str());
        int created = 0;
        // The search runs with create 0, so it adds nothing to the source catalog.
        if (*value) source->FindOrCreateFolderByFullPath(value, 0, 0, created, id);  // not found: no such folder
    };
    theirs(L"MyDocuments", sourceDocs);
    theirs(L"Desktop", sourceDesk);

    std::map<int64_t, int64_t>& map = GetIDMap();
    for (const auto& [sourceRoot, newRoot] : m_roots->GetIDMap()) {
        // A root that was not mapped to a local one has no place for its folders.
        if (newRoot <= 0) continue;
        int64_t sourceTop = 0;
        CDBIDVector tree;
        result = source->GetRootFolderID(sourceRoot, sourceTop);
        if (result == CDBS_NOT_FOUND) continue;
        if (result == CDBS_SUCCESS) result = source->GetSubtreeIDs(sourceTop, tree);
        // The subtree lists parents before children, so a folder's parent is already in the map
        // when its turn comes.
        for (int i = 0; result == CDBS_SUCCESS && i < tree.GetCount(); ++i) {
            CDBFolderRec folder;
            folder.ID = tree.GetAt(i);
            result = source->GetRecord(folder);
            if (result != CDBS_SUCCESS) break;
            auto parent = map.find(folder.ParentID);
            // 0 stands for the top folder, or for a parent with no mapping; both are then matched
            // to the new root's own top folder.
            const int64_t mappedParent = folder.ParentID != 0 && parent != map.end() ? parent->second : 0;
            int64_t candidate = 0;
            if (mappedParent > 0) result = FindChildByName(mappedParent, folder.Name.c_str(), candidate);
            else result = GetRootFolderID(newRoot, candidate);
            // The two look-ups report a miss differently, one by success with 0 and the other by
            // CDBS_NOT_FOUND. From here on candidate 0 means missing in both cases.
            if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS, candidate = 0;
            // The other user's documents folder becomes this user's, whatever the names are. If
            // source folder 12 maps to local 40 this way, a child of 12 is then looked for below
            // 40.
            if (folder.ID == sourceDocs && docs) candidate = docs;
            if (folder.ID == sourceDesk && desk) candidate = desk;
            if (result == CDBS_SUCCESS && !candidate) {
                // Only name and root are carried over; the source folder's other settings are not
                // copied.
                CDBFolderRec added;
                added.Name = folder.Name;
                added.RootID = newRoot;
                if (mappedParent > 0) {
                    result = AddChildFolder(mappedParent, added);
                    candidate = added.ID;
                } else {
                    result = AddRootFolder(newRoot, candidate);
                }
            }
            if (result == CDBS_SUCCESS && (!map.count(folder.ID) || map[folder.ID] <= 0)) map[folder.ID] = candidate;
        }
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// ---- the folders of a backup ----

int CDBFolderTable::BuildFoldersFromBackupLocations(const char* folder, int mode, CDBTableBase* backupAssets,
                                                    CDBProgress* progress) {
    if (!backupAssets || !backupAssets->IsOpen()) return CDBS_TABLE_UNAVAILABLE;
    CDBFolderRootTable roots(GetCore());
    CDBFolderTable folders(GetCore(), &roots);
    int result = roots.CreateTable(nullptr, 0);
    if (result == CDBS_SUCCESS) result = folders.CreateTable(nullptr, 0);
    // Assets often share a directory, so each root text and each directory text is resolved once
    // and its ID reused.
    std::map<std::wstring, int64_t> rootIds, folderIds;
    DATA4* data = backupAssets->GetData();
    d4tagSelect(data, backupAssets->GetTag("ASS_ID_TAG"));
    for (int r = d4top(data); result == CDBS_SUCCESS && r == 0; r = d4skip(data, 1)) {
        if (d4deleted(data)) continue;
        const std::wstring location = backupAssets->GetStringField("TARGET_LOC");
        const size_t mark = location.rfind(L":\\");
        if (mark == std::wstring::npos) {
            // Leaves by break and not by return, so that both temporary tables are still closed at
            // the end.
            result = CDBS_BAD_FOLDER_PATH;
            break;
        }
        const std::wstring spec = location.substr(0, mark);
        auto root = rootIds.find(spec);
        if (root == rootIds.end()) {
            int64_t id = 0;
            folders.AddRootFromSpec(spec.c_str(), id);  // a malformed spec gives root 0
            root = rootIds.emplace(spec, id).first;
        }
        // The directory text keeps its root part, as in "<D:,1234,Local>:\Photos\", so folders of
        // the same name on two roots have different keys.
        const std::wstring directory = location.substr(0, location.rfind(L'\\') + 1);
        auto found = folderIds.find(directory);
        if (found == folderIds.end()) {
            int64_t id = 0;
            result = folders.GetOrCreateFolderFromLocation(directory.c_str(), root->second, 0, id);
            if (result != CDBS_SUCCESS) break;
            found = folderIds.emplace(directory, id).first;
        }
        result = backupAssets->SetInt64Field("FOLD_RT_ID", root->second);
        if (result == CDBS_SUCCESS) result = backupAssets->SetInt64Field("FOLDER_ID", found->second);
        if (result == CDBS_SUCCESS) result = backupAssets->WriteRecord();
    }
    // The tables are copied out only if every asset was resolved and written.
    if (result == CDBS_SUCCESS) result = roots.CopyToFolder(folder, mode, "FolderRoot", progress, 0);
    if (result == CDBS_SUCCESS) result = folders.CopyToFolder(folder, mode, "Folder", progress, 0);
    folders.Close();
    roots.Close();
    return result;
}
