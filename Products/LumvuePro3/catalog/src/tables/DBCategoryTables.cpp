/*
 * Keeps categories as trees: a category root names a tree, and the category with that CAT_ROOTID
 * and a PRNT_ID of 0 is its top. Lookups go through tags or Walk, which gathers a subtree's ids
 * before the records are read, moved or deleted, because each of these steps changes the current
 * record. Paths separated by backslashes are resolved from the root's name downwards, and missing
 * parts can be created under the append lock. A merge takes the roots first, since the import of
 * the categories starts from the root table's id map.
 */
#include "Catalog/tables/DBCategoryTables.h"

#include <cinttypes>
#include <cstdio>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "RecordOps.h"
#include "Win/CaseFold.h"
#include "Win/CaseMapping.h"
#include "XBase/XBase.h"

// ---- CategoryRoot -------------------------------------------------------------------

int CDBCategoryRootTable::GetIndexInfo(TAG4INFOS*, std::string* keyFieldName, int* createFlags, const char*) {
    *keyFieldName = "CAT_ROOTID";
    *createFlags = 0;
    // No tag is added besides the key, so names are found with an expression and not with a seek.
    return CDBS_SUCCESS;
}

int CDBCategoryRootTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags, {{"NAME", 'C', 255}, {"ICON_ID", 'I', 10}});
}

int CDBCategoryRootTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "CAT_ROOTID", newId);
}

// Reads the current record. The caller has to position the table first.
void CDBCategoryRootTable::ReadRootRecord(CDBCategoryRootRec& rec) {
    rec.ID = GetInt64Field("CAT_ROOTID");
    GetStringField("NAME", rec.Name);
    rec.IconID = GetIntField("ICON_ID");
    rec.Timestamp = recordops::ReadStamp(*this);
}

int CDBCategoryRootTable::AddRecord(CDBCategoryRootRec& rec) {
    int result = recordops::Append(*this, [&] {
        int r = recordops::SetOwnKey(*this, "CAT_ROOTID", rec.ID);
        if (r == CDBS_SUCCESS) r = SetStringField("NAME", rec.Name.c_str());
        return r == CDBS_SUCCESS ? recordops::SetInt32(*this, "ICON_ID", rec.IconID) : r;
    });
    // Read back from the appended record, so that the caller gets the id, name and stamp as they
    // are stored.
    if (result == CDBS_SUCCESS) ReadRootRecord(rec);
    return result;
}

int CDBCategoryRootTable::EditRecord(CDBCategoryRootRec& rec) {
    return recordops::EditByID(*this, rec.ID, rec.Timestamp, [&] {
        int r = SetStringField("NAME", rec.Name.c_str());
        return r == CDBS_SUCCESS ? recordops::SetInt32(*this, "ICON_ID", rec.IconID) : r;
    });
}

// Takes rec.ID as the key and fills in the rest. If the root is not found, rec is unchanged.
int CDBCategoryRootTable::GetRecord(CDBCategoryRootRec& rec) {
    int result = recordops::GoToID(*this, rec.ID);
    if (result == CDBS_SUCCESS) ReadRootRecord(rec);
    return result;
}

// Neither side is upper-cased here, unlike in FindImportMatch. rec is filled only on a match.
int CDBCategoryRootTable::FindByName(const wchar_t* name, CDBCategoryRootRec& rec) {
    if (!name) return CDBS_INVALID_ARGUMENT;
    bool found = false;
    int result = recordops::FindFirst(*this, "NAME = " + recordops::PaddedLiteral(*this, "NAME", name), &found);
    if (result != CDBS_SUCCESS) return result;
    // A result of its own, which FindOrCreateCategoryByPath uses to tell a missing root from a
    // failure.
    if (!found) return CDBS_NOT_FOUND;
    ReadRootRecord(rec);
    return CDBS_SUCCESS;
}

int CDBCategoryRootTable::GetCategoryRootList(CollectionClass<CDBCategoryRootRec>* out) {
    if (!out) return CDBS_INVALID_ARGUMENT;
    return recordops::ListInto<CDBCategoryRootRec>(*this, *out, [&](CDBCategoryRootRec& r) { ReadRootRecord(r); });
}

// ---- Category -----------------------------------------------------------------------

namespace {

// Builds the key that CR_PR_TAG holds: both ids with leading zeros to ten digits. Root 12 with
// parent 0 gives "00000000120000000000". It has to stay in step with the tag expression in
// GetIndexInfo.
std::string RootParentKey(int64_t rootId, int64_t parentId) {
    // A 64-bit number takes at most 20 characters with its sign, so two of them and the closing
    // zero need 41.
    char key[48];
    std::snprintf(key, sizeof key, "%010" PRId64 "%010" PRId64, rootId, parentId);
    return key;
}

}  // namespace

int CDBCategoryTable::GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char*) {
    // PRID_TAG and CR_PR_TAG leave out deleted categories, so the searches for children and for a
    // root's top meet live ones only. CR_ID_TAG has no such filter.
    if (tags) {
        tag4infoAdd(tags, "CR_ID_TAG", "CAT_ROOTID", nullptr, 0, 0);
        tag4infoAdd(tags, "PRID_TAG", "PRNT_ID", ".NOT. DELETED()", 0, 0);
        tag4infoAdd(tags, "CR_PR_TAG", "STRZERO(CAT_ROOTID, 10) + STRZERO(PRNT_ID, 10)", ".NOT. DELETED()", 0, 0);
    }
    *keyFieldName = "CAT_ID";
    *createFlags = 0;
    return CDBS_SUCCESS;
}

int CDBCategoryTable::CreateTable(const char* path, int flags) {
    return recordops::CreateLayout(*this, path, flags,
                                   {{"NAME", 'C', 255},
                                    {"CAT_ROOTID", 'B', 8},
                                    {"PRNT_ID", 'B', 8},
                                    {"ATTRIBS", 'I', 10},
                                    {"IS_EXCLUDE", 'I', 4}});
}

int CDBCategoryTable::AppendRecordCopy(CDBTableBase* source, int64_t* newId) {
    return recordops::CopyRecord(*this, source, "CAT_ID", newId);
}

// Reads the current record. IS_EXCLUDE is not carried over into rec.
void CDBCategoryTable::ReadCurrentRecord(CDBCategoryRec& rec) {
    rec.ID = GetInt64Field("CAT_ID");
    GetStringField("NAME", rec.Name);
    rec.RootID = GetInt64Field("CAT_ROOTID");
    rec.ParentID = GetInt64Field("PRNT_ID");
    rec.Attributes = GetIntField("ATTRIBS");
    rec.Timestamp = recordops::ReadStamp(*this);
}

// The parent comes from the parameter; rec.ParentID is not looked at on the way in and holds the
// stored parent after a success.
int CDBCategoryTable::AddRecord(int64_t parentId, CDBCategoryRec& rec) {
    int result = recordops::Append(*this, [&] {
        int r = recordops::SetOwnKey(*this, "CAT_ID", rec.ID);
        if (r == CDBS_SUCCESS) r = SetStringField("NAME", rec.Name.c_str());
        if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "ATTRIBS", rec.Attributes);
        if (r == CDBS_SUCCESS) r = SetInt64Field("CAT_ROOTID", rec.RootID);
        if (r == CDBS_SUCCESS) r = SetInt64Field("PRNT_ID", parentId);
        return r;
    });
    if (result == CDBS_SUCCESS) ReadCurrentRecord(rec);
    return result;
}

// Changes only the name and the attributes. A new parent or root goes through MoveCategoryTree,
// which also takes care of the categories below.
int CDBCategoryTable::EditRecord(CDBCategoryRec& rec) {
    return recordops::EditByID(*this, rec.ID, rec.Timestamp, [&] {
        int r = SetStringField("NAME", rec.Name.c_str());
        return r == CDBS_SUCCESS ? recordops::SetInt32(*this, "ATTRIBS", rec.Attributes) : r;
    });
}

int CDBCategoryTable::GetRecord(CDBCategoryRec& rec) {
    int result = recordops::GoToID(*this, rec.ID);
    if (result == CDBS_SUCCESS) ReadCurrentRecord(rec);
    return result;
}

// Finds the top category of a root, the one with parent 0. It leaves that record current.
int CDBCategoryTable::GetRootCategory(int64_t rootId, CDBCategoryRec& rec) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("CR_PR_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekString(RootParentKey(rootId, 0));
    if (r < 0) return MapCodeBaseResult(r);
    // A positive seek result means that the key is absent, which callers treat differently from an
    // error.
    if (r != 0) return CDBS_NOT_FOUND;
    ReadCurrentRecord(rec);
    return CDBS_SUCCESS;
}

int CDBCategoryTable::ChildIDs(int64_t parentId, std::vector<int64_t>& ids) {
    return recordops::ChildIDs(*this, "PRID_TAG", "CAT_ID", parentId, ids);
}

int CDBCategoryTable::GetChildren(int64_t parentId, CollectionClass<CDBCategoryRec>& out) {
    // The ids are gathered first because GetRecord moves the current record, which would upset a
    // walk through the tag.
    std::vector<int64_t> ids;
    int result = ChildIDs(parentId, ids);
    for (size_t i = 0; result == CDBS_SUCCESS && i < ids.size(); ++i) {
        auto rec = std::make_unique<CDBCategoryRec>();
        rec->ID = ids[i];
        result = GetRecord(*rec);
        // out owns the record once Add accepts it. A refused one is freed at the end of the turn,
        // and the loop goes on.
        if (result == CDBS_SUCCESS && out.Add(rec->ID, rec.get())) rec.release();
    }
    return result;
}

int CDBCategoryTable::HasChildren(int64_t categoryId, int& has) {
    std::vector<int64_t> ids;
    int result = ChildIDs(categoryId, ids);
    // Set after a failure too, so the result has to be checked before has is used.
    has = !ids.empty();
    return result;
}

// Compares without regard to case and takes the first match in tag order. A missing child is a
// success with id 0, so callers test id as well as the result.
int CDBCategoryTable::FindChildByName(int64_t parentId, const wchar_t* name, int64_t& id) {
    id = 0;
    if (!name) return CDBS_INVALID_ARGUMENT;
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    TAG4* tag = GetTag("PRID_TAG");
    if (!tag) return CDBS_TAG_NOT_FOUND;
    d4tagSelect(data, tag);
    int r = SeekDouble(parentId);
    // The children are gone through one by one, since no tag combines the parent with the name.
    for (; r == 0; r = SeekNextDouble(parentId)) {
        if (win::EqualsNoCase(GetStringField("NAME"), name)) {
            id = GetInt64Field("CAT_ID");
            return CDBS_SUCCESS;
        }
    }
    return r < 0 ? MapCodeBaseResult(r) : CDBS_SUCCESS;
}

int CDBCategoryTable::LookupChildByName(int64_t parentId, const wchar_t* name, int& found, int64_t& id) {
    int result = FindChildByName(parentId, name, id);
    // id is reset at the start of the search, so a value other than 0 means a hit.
    found = id != 0;
    return result;
}

// Collects the category and everything below it. MoveCategoryTree relies on categoryId being
// first, and ImportFrom on a parent coming before its children.
int CDBCategoryTable::Walk(int64_t categoryId, std::vector<int64_t>& ids) {
    return recordops::WalkTree(
        *this, categoryId, [&](int64_t id, std::vector<int64_t>& below) { return ChildIDs(id, below); }, ids);
}

int CDBCategoryTable::GetSubtreeIDs(int64_t categoryId, CDBIDVector& ids) {
    std::vector<int64_t> walk;
    return recordops::CopyWalk(Walk(categoryId, walk), walk, ids);
}

int CDBCategoryTable::GetCategoryTree(int64_t categoryId, CDBCategoryTree& tree) {
    std::vector<int64_t> walk;
    const int result = Walk(categoryId, walk);
    return recordops::ReadWalk<CDBCategoryRec>(result, walk, tree, [&](CDBCategoryRec& rec) { return GetRecord(rec); });
}

int CDBCategoryTable::IsSubtreeCategorized(int64_t categoryId, int& categorized) {
    categorized = 0;
    // Without the join table the question can't be answered, which is not the same as "no".
    if (!m_joins) return CDBS_TABLE_UNAVAILABLE;
    std::vector<int64_t> walk;
    int result = Walk(categoryId, walk);
    // Stops at the first category that has assets.
    for (size_t i = 0; result == CDBS_SUCCESS && !categorized && i < walk.size(); ++i)
        result = m_joins->CategoryHasJoins(walk[i], categorized);
    return result;
}

// Goes from the category up to its top and puts each name in front: "Rome", then "Italy\Rome",
// then "Places\Italy\Rome". A category on the way whose name is a single backslash is left out.
int CDBCategoryTable::GetCategoryPath(int64_t categoryId, std::wstring& path) {
    std::wstring text;
    int result = recordops::WalkUp(*this, categoryId, "PRNT_ID", [&] {
        std::wstring name = GetStringField("NAME");
        if (text.empty()) text = name;
        else if (name != L"\\") text = name + L'\\' + text;
        return int(CDBS_SUCCESS);
    });
    // Added to what path already holds, and only if the whole way up could be read.
    if (result == CDBS_SUCCESS) path += text;
    return result;
}

// Returns the child of that name or adds it. created is set to 1 after an addition and otherwise
// left alone, so a caller can pass the same variable through several calls and learn whether any
// of them added something.
int CDBCategoryTable::GetOrAddChild(int64_t parentId, int64_t rootId, const std::wstring& name, int& created,
                                    int64_t& id) {
    int64_t existing = 0;
    CDBCategoryRec rec;
    rec.RootID = rootId;
    rec.Name = name;
    // The search belongs to the append, as its first function. A search made by the caller
    // beforehand would leave time for another program to add the same child.
    int result = recordops::AppendUnique(
        *this,
        [&] {
            // A root's top category is found by the root, other categories by name.
            CDBCategoryRec top;
            int r = parentId ? FindChildByName(parentId, name.c_str(), existing) : GetRootCategory(rootId, top);
            if (!parentId && r == CDBS_SUCCESS) existing = top.ID;
            // FindChildByName reports a missing child as success with id 0. A missing top category
            // is brought to the same form, so that the append goes on.
            if (!parentId && r == CDBS_NOT_FOUND) r = CDBS_SUCCESS;
            return r == CDBS_SUCCESS && existing ? int(CDBS_ALREADY_EXISTS) : r;
        },
        [&] {
            int r = SetStringField("NAME", name.c_str());
            if (r == CDBS_SUCCESS) r = recordops::SetInt32(*this, "ATTRIBS", 0);
            if (r == CDBS_SUCCESS) r = SetInt64Field("CAT_ROOTID", rootId);
            if (r == CDBS_SUCCESS) r = SetInt64Field("PRNT_ID", parentId);
            return r;
        });
    // An existing category is what the caller asked for, so this result becomes a success.
    if (result == CDBS_ALREADY_EXISTS) {
        id = existing;
        return CDBS_SUCCESS;
    }
    if (result == CDBS_SUCCESS) {
        id = GetInt64Field("CAT_ID");
        created = 1;
    }
    return result;
}

// Resolves a path such as "Places\Italy\Rome": the first part names the root and its top category,
// each later part a child of the one before. With create set, missing parts are added; iconId is
// used only for a new root.
int CDBCategoryTable::FindOrCreateCategoryByPath(const wchar_t* path, int create, int32_t iconId, int& created,
                                                 int64_t& id) {
    created = 0;
    if (!path || !m_roots) return CDBS_INVALID_ARGUMENT;
    std::vector<std::wstring> parts;
    std::wstring text = path;
    // Splits at each backslash and keeps empty parts: "Places\Italy\" gives "Places", "Italy" and
    // "". There is always at least one part, so front() is valid.
    for (size_t start = 0;;) {
        size_t end = text.find(L'\\', start);
        parts.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    // True for an empty path and for one that starts with a backslash, as neither names a root.
    if (parts.front().empty()) return CDBS_INVALID_ARGUMENT;
    CDBCategoryRootRec root;
    int result = m_roots->FindByName(parts.front().c_str(), root);
    int64_t current = 0;
    if (result == CDBS_SUCCESS) {
        CDBCategoryRec top;
        result = GetRootCategory(root.ID, top);
        // Another program may have added the root and not yet its top category.
        if (result == CDBS_NOT_FOUND && create) result = GetOrAddChild(0, root.ID, parts.front(), created, top.ID);
        if (result != CDBS_SUCCESS) return result;
        current = top.ID;
    } else if (result == CDBS_NOT_FOUND && create) {
        // Two programs may add the same root: the root table's append lock covers both steps.
        result = m_roots->LockAppend();
        if (result != CDBS_SUCCESS) return result;
        // Looked up again under the lock, because another program may have added the root since
        // the first search.
        result = m_roots->FindByName(parts.front().c_str(), root);
        if (result == CDBS_NOT_FOUND) {
            root.Name = parts.front();
            root.IconID = iconId;
            result = m_roots->AddRecord(root);  // releases the lock
        } else {
            // The root has turned up or the search failed. The lock is released in both cases, and
            // the result is passed through.
            result = m_roots->UnlockTable(result);
        }
        if (result != CDBS_SUCCESS) return result;
        // A parent of 0 asks for the root's top category, which gets the root's name. If another
        // program has added it meanwhile, that one is used.
        if ((result = GetOrAddChild(0, root.ID, parts.front(), created, current)) != CDBS_SUCCESS) return result;
    } else {
        // Reached if the root is missing and create is not set, or if the search failed.
        return result;
    }
    id = current;
    for (size_t i = 1; i < parts.size(); ++i) {
        // Doubled and trailing backslashes leave empty parts, which name no category.
        if (parts[i].empty()) continue;
        int64_t child = 0;
        if (create) {
            result = GetOrAddChild(current, root.ID, parts[i], created, child);
            if (result != CDBS_SUCCESS) return result;
        } else {
            if ((result = FindChildByName(current, parts[i].c_str(), child)) != CDBS_SUCCESS) return result;
            // current stays where it is, so the next part is sought under the same parent. For
            // "Places\Spain\Rome" without "Spain", "Rome" is looked for directly below "Places",
            // and id ends at the last category found.
            if (!child) continue;  // a missing component is passed over
        }
        current = id = child;
    }
    return CDBS_SUCCESS;
}

// Puts the category under a new parent and gives its whole subtree the new root.
int CDBCategoryTable::MoveCategoryTree(int64_t categoryId, int64_t newRootId, int64_t newParentId) {
    std::vector<int64_t> ids;
    int result = Walk(categoryId, ids);
    if (result != CDBS_SUCCESS) return result;
    // A category can't go below itself or one of its descendants: the subtree would form a ring
    // that no top category leads to.
    for (int64_t id : ids)
        if (id == newParentId) return CDBS_INVALID_ARGUMENT;
    if ((result = recordops::GoToID(*this, categoryId)) != CDBS_SUCCESS) return result;
    // Within the same root the descendants are right already, so the list is cut to its first id,
    // the category itself.
    if (GetInt64Field("CAT_ROOTID") == newRootId) ids.resize(1);
    for (int64_t id : ids) {
        if ((result = recordops::GoToID(*this, id)) != CDBS_SUCCESS) return result;
        if ((result = LockRecord(d4recNo(GetData()))) != CDBS_SUCCESS) return result;
        result = SetInt64Field("CAT_ROOTID", newRootId);
        // Just the moved category changes its parent; those below keep theirs and so move along
        // with it.
        if (result == CDBS_SUCCESS && id == categoryId) result = SetInt64Field("PRNT_ID", newParentId);
        // If a field could not be set, the change mark is cleared instead, so that the library
        // does not write the half-edited record when it moves on.
        if (result == CDBS_SUCCESS) result = WriteRecord();
        else d4changed(GetData(), 0);
        // Each record is locked, written and unlocked by itself before the next one is visited.
        if ((result = UnlockTable(result)) != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// Deletes the category with everything below it, and the asset joins of each one if a join table
// is set. The ids are all collected before the first delete, because a subtree can't be followed
// through deleted parents.
int CDBCategoryTable::DeleteByID(int64_t id) {
    std::vector<int64_t> ids;
    int result = Walk(id, ids);
    for (size_t i = 0; result == CDBS_SUCCESS && i < ids.size(); ++i) {
        result = recordops::DeleteRecordByID(*this, ids[i]);
        // A category without joins is no failure.
        if (result == CDBS_SUCCESS && m_joins)
            if (int r = m_joins->DeleteByCategory(ids[i]); r != CDBS_NOT_FOUND) result = r;
    }
    return result;
}

// ---- merges of another catalog's categories ----

namespace {

// The category table of the catalog that a source table belongs to.
CDBCategoryTable* SourceCategories(CDBTableBase* source) {
    // Gives null if the source, its core or its table manager is missing, so callers have just one
    // case to test.
    CDBTableManager* manager = source && source->GetCore() ? source->GetCore()->GetTableManager() : nullptr;
    return manager ? manager->GetCategoryTable() : nullptr;
}

}  // namespace

int CDBCategoryRootTable::ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) {
    // Kept in a member because IsImportWanted has no flags parameter. It is set before the base
    // class starts the import.
    m_importFlags = flags;
    return CDBTableBase::ImportFrom(source, flags, progress);
}

int CDBCategoryRootTable::IsImportWanted(CDBTableBase* source, int* wanted) {
    *wanted = 1;
    // This flag takes over every root, whether or not it has assets.
    if (m_importFlags & 2) return CDBS_SUCCESS;
    // Only a root with a categorized asset somewhere below its top category.
    CDBCategoryTable* categories = SourceCategories(source);
    if (!categories) return CDBS_TABLE_UNAVAILABLE;
    CDBCategoryRec top;
    // source stands on the root in question. Its categories are looked up in the source's own
    // catalog, not in this one.
    int result = categories->GetRootCategory(source->GetInt64Field("CAT_ROOTID"), top);
    int categorized = 0;
    if (result == CDBS_SUCCESS) result = categories->IsSubtreeCategorized(top.ID, categorized);
    *wanted = categorized;
    // A root without a top category has nothing to bring along: wanted is 0 then, and the import
    // goes on.
    return result == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : result;
}

int CDBCategoryRootTable::FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) {
    *found = 0;
    *sourceId = source->GetInt64Field("CAT_ROOTID");
    // Both sides are upper-cased, so roots that differ only in case are merged into one.
    const std::wstring name = win::SimpleUpperWide(source->GetStringField("NAME"));
    bool match = false;
    int result = recordops::FindFirst(*this, "UPPER(NAME) = " + recordops::PaddedLiteral(*this, "NAME", name), &match);
    if (result != CDBS_SUCCESS || !match) return result;
    *found = 1;
    *existingId = GetInt64Field("CAT_ROOTID");
    return CDBS_SUCCESS;
}

int CDBCategoryRootTable::AddImportedRecord(CDBTableBase* source, int64_t* newId, int) {
    return AppendRecordCopy(source, newId);
}

// Goes through the trees root by root instead of through the table record by record. Existing
// categories are kept as they are and only entered in the id map; missing ones are added.
int CDBCategoryTable::ImportFrom(CDBTableBase* sourceTable, int flags, CDBProgress* progress) {
    // Gives null for a table of another class, which is then refused like one that is not open.
    auto* source = dynamic_cast<CDBCategoryTable*>(sourceTable);
    if (!source || !source->IsOpen() || !m_roots) return CDBS_TABLE_NOT_OPEN;
    ReportImportProgress(progress);
    std::map<int64_t, int64_t>& map = GetIDMap();
    map.clear();
    // Pairs each source root with its root here. The roots must have been imported before, or
    // there is nothing to go through.
    for (const auto& [sourceRoot, targetRoot] : m_roots->GetIDMap()) {
        if (targetRoot <= 0) continue;
        CDBCategoryRec top;
        int result = source->GetRootCategory(sourceRoot, top);
        if (result == CDBS_NOT_FOUND) continue;
        CDBIDVector tree;
        if (result == CDBS_SUCCESS) result = source->GetSubtreeIDs(top.ID, tree);
        for (int i = 0; result == CDBS_SUCCESS && i < tree.GetCount(); ++i) {
            CDBCategoryRec rec;
            rec.ID = tree.GetAt(i);
            result = source->GetRecord(rec);
            int categorized = 1;
            // Without the flag a category is taken over only if it or one below it has assets.
            if (result == CDBS_SUCCESS && !(flags & 2)) result = source->IsSubtreeCategorized(rec.ID, categorized);
            if (result != CDBS_SUCCESS) break;
            if (!categorized) continue;
            auto parent = map.find(rec.ParentID);
            // Three cases: a top category has parent 0 here too, a parent in the map gives its id
            // here, and any other gives -1. With 3 mapped to 40, a child of 3 goes below 40;
            // without an entry for 3 the child is skipped.
            const int64_t targetParent = rec.ParentID == 0 ? 0 : parent == map.end() ? -1 : parent->second;
            if (targetParent < 0) continue;  // below a category that was not taken over
            int64_t existing = 0;
            // A top category is matched by its root whatever its name, the others by name below
            // the parent they map to.
            result = targetParent == 0 ? FindTopOfRoot(targetRoot, existing)
                                       : FindChildByName(targetParent, rec.Name.c_str(), existing);
            if (result == CDBS_SUCCESS && !existing) {
                CDBCategoryRec added;
                added.Name = rec.Name;
                added.RootID = targetRoot;
                added.Attributes = rec.Attributes;
                result = AddRecord(targetParent, added);
                // AddRecord reads the new record back, so added.ID is the id given here.
                existing = added.ID;
            }
            // An entry above 0 stays; only a missing or empty one is set. The children later in
            // the list find their parent through it.
            if (result == CDBS_SUCCESS && (!map.count(rec.ID) || map[rec.ID] <= 0)) map[rec.ID] = existing;
        }
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

// Turns a missing top category into success with id 0, the form in which FindChildByName reports a
// missing child, so that ImportFrom can treat both alike.
int CDBCategoryTable::FindTopOfRoot(int64_t rootId, int64_t& id) {
    id = 0;
    CDBCategoryRec top;
    int result = GetRootCategory(rootId, top);
    if (result == CDBS_SUCCESS) id = top.ID;
    return result == CDBS_NOT_FOUND ? int(CDBS_SUCCESS) : result;
}

// ---- backup copies ----

int CDBCategoryRootTable::CopyToExcludingRoot(const char* folder, int mode, int64_t rootId, const char* name,
                                              CDBProgress* progress) {
    // A second table object of the same class and core serves as the target, so this one stays the
    // source.
    CDBCategoryRootTable copy(GetCore());
    return recordops::CopyExcludingRoot(*this, copy, folder, mode, rootId, name, progress);
}

int CDBCategoryTable::CopyToExcludingRoot(const char* folder, int mode, int64_t rootId, const char* name,
                                          CDBProgress* progress) {
    // As for the roots, the target is an object of its own, and recordops does the copying for
    // both classes.
    CDBCategoryTable copy(GetCore(), nullptr);
    return recordops::CopyExcludingRoot(*this, copy, folder, mode, rootId, name, progress);
}
