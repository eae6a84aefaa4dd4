// The category trees: a category root is one named tree with an icon, and owns one top
// category (parent 0, named as the root) under which its categories hang. Paths are the
// names from the top category down joined with "\". Walks end a loop in the records
// with 1054; a move into the own subtree is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Catalog/tables/DBTableBase.h"
#include "Foundation/CollectionClass.h"

class CDBCategoryRec;
class CDBCategoryRootRec;
class CDBCategoryTree;
class CDBIDVector;
class CDBJoinCategoryAssetTable;
class CXMLCategory;
class CXMLVykDatabase;
class IProgress;

class CDBCategoryRootTable : public CDBTableBase {
public:
    using CDBTableBase::CDBTableBase;

    int Create() override { return CreateTable("CategoryRoot", 0); }
    int Open(int flag) override { return OpenByName("CategoryRoot", flag); }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    // Merging another catalog's roots: by name without regard to case; unless flags bit 1,
    // only roots with a categorized asset below them.
    int ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) override;
    int IsImportWanted(CDBTableBase* source, int* wanted) override;
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override;
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int flags) override;
    int MergeImportedRecord(CDBTableBase*, int64_t, int) override { return CDBS_SUCCESS; }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;

    int AddRecord(CDBCategoryRootRec& rec);
    int EditRecord(CDBCategoryRootRec& rec);
    int GetRecord(CDBCategoryRootRec& rec);
    // The name compares exactly; 1017 when none matches.
    int FindByName(const wchar_t* name, CDBCategoryRootRec& rec);
    int GetCategoryRootList(CollectionClass<CDBCategoryRootRec>* out);
    // A copy into the folder without the given root (all with root 0 or mode bit 0x01 clear).
    int CopyToExcludingRoot(const char* folder, int mode, int64_t rootId, const char* name, CDBProgress* progress);

private:
    void ReadRootRecord(CDBCategoryRootRec& rec);
    int m_importFlags = 0;
};

class CDBCategoryTable : public CDBTableBase {
public:
    CDBCategoryTable(CDBConnectionCore* core, CDBCategoryRootTable* roots) : CDBTableBase(core), m_roots(roots) {}
    // The joins that deleting a category removes with it.
    void SetJoinTable(CDBJoinCategoryAssetTable* joins) { m_joins = joins; }

    int Create() override { return CreateTable("Category", 0); }
    int Open(int flag) override { return OpenByName("Category", flag); }
    // Deletes the category, its descendants and their joins.
    int DeleteByID(int64_t id) override;
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyFieldName, int* createFlags, const char* alias) override;
    int CreateTable(const char* path, int flags) override;
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override;
    // Merging another catalog's categories after its roots: the trees of the mapped roots,
    // each category found by name under its mapped parent or added; unless flags bit 1,
    // only categories with a joined asset in their subtree.
    int ImportFrom(CDBTableBase* source, int flags, CDBProgress* progress) override;

    // A copy into the folder without the categories of the given root (all with root 0 or
    // mode bit 0x01 clear).
    int CopyToExcludingRoot(const char* folder, int mode, int64_t rootId, const char* name, CDBProgress* progress);

    int AddRecord(int64_t parentId, CDBCategoryRec& rec);
    // Writes the name and attributes; 1031 for a stale stamp.
    int EditRecord(CDBCategoryRec& rec);
    int GetRecord(CDBCategoryRec& rec);
    void ReadCurrentRecord(CDBCategoryRec& rec);
    int GetRootCategory(int64_t rootId, CDBCategoryRec& rec);
    int GetChildren(int64_t parentId, CollectionClass<CDBCategoryRec>& out);
    int HasChildren(int64_t categoryId, int& has);
    // Without regard to case; id 0 when none matches.
    int FindChildByName(int64_t parentId, const wchar_t* name, int64_t& id);
    int LookupChildByName(int64_t parentId, const wchar_t* name, int& found, int64_t& id);
    int GetSubtreeIDs(int64_t categoryId, CDBIDVector& ids);
    int GetCategoryTree(int64_t categoryId, CDBCategoryTree& tree);
    int IsSubtreeCategorized(int64_t categoryId, int& categorized);
    // "Top\Child\Leaf", appended to `path`.
    int GetCategoryPath(int64_t categoryId, std::wstring& path);
    int FindOrCreateCategoryByPath(const wchar_t* path, int create, int32_t iconId, int& created, int64_t& id);
    // 1030 for a new parent inside the moved tree.
    int MoveCategoryTree(int64_t categoryId, int64_t newRootId, int64_t newParentId);
    // The top categories (those without attribute bit 4) with their roots' icons and
    // every category below them, names only.
    int ExportCategoriesToXML(CXMLVykDatabase& xml);
    // Top categories matched by name (roots made for new ones), children by name under
    // their parent; unless flags bit 0, a match takes the new name and attributes.
    int ImportCategoriesFromXML(IProgress* progress, const CXMLVykDatabase& xml, int flags);

private:
    int ExportChildCategoriesToXML(CXMLCategory& element, int64_t parentId, int depth);
    int ImportChildCategoriesFromXML(const CXMLCategory& element, int flags, int64_t parentId, int64_t rootId);
    int ChildIDs(int64_t parentId, std::vector<int64_t>& ids);
    // The top category of a root; id 0 when it has none.
    int FindTopOfRoot(int64_t rootId, int64_t& id);
    int Walk(int64_t categoryId, std::vector<int64_t>& ids);
    // Adds the child unless one of that name exists, both under the append lock.
    int GetOrAddChild(int64_t parentId, int64_t rootId, const std::wstring& name, int& created, int64_t& id);

    CDBCategoryRootTable* m_roots;
    CDBJoinCategoryAssetTable* m_joins = nullptr;
};
