// The in-memory tree of one catalog's categories, which the category displays, the view filter
// and the category dialogs read and through which every category change goes. A change is
// written to the catalog first, through the category model, and reaches the tree only once the
// catalog took it: a refused change leaves the tree as it was and answers 0.
//
// The root is a placeholder ("DummyRootCategory", ID 0); each of its children is the top
// category of one branch (a root record of the catalog). An ID-to-node map follows every edit,
// so that building and looking up stay linear in the number of categories.
//
// No lock: the tree belongs to the user-interface thread (the thread that made it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Data/Category.h"
#include "Data/CategoryModel.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Data/Tree.h"

class CDataManager;

// What a combo box of categories shows for one entry, in listing order.
struct CategoryComboItem {
    int64_t id = 0;
    int32_t icon = -1;  // the branch's icon, -1 when the icon map has none
    int32_t depth = 0;  // 0 for top categories
    std::wstring name;
};

class CCategoryTree : public CTree {
public:
    class CCategoryTreeNode : public CTree::Node {
    public:
        explicit CCategoryTreeNode(std::unique_ptr<CCategory> category) : m_category(std::move(category)) {}
        CCategory* GetCategory() const { return m_category.get(); }

    private:
        std::unique_ptr<CCategory> m_category;  // never null
    };
    using TreeNode = CCategoryTreeNode;

    static constexpr int32_t kDefaultIcon = 17213;
    static constexpr int32_t kDefaultCategoryNameID = 17086;
    static constexpr const wchar_t* kRootName = L"DummyRootCategory";
    // The embedded fragment is read into a buffer of this size; its nesting has a limit.
    static constexpr size_t kMaxFragmentBytes = 10240;
    static constexpr int kMaxFragmentDepth = 32;

    // The tree owns `root`; the category model is the data manager's (made here, it keeps no
    // state).
    CCategoryTree(CCategoryTreeNode* root, CDataManager* manager);
    ~CCategoryTree() override;

    // A new root over the placeholder category.
    static CCategoryTreeNode* MakeRootNode();
    // The tree of the data manager's catalog, with the four default roots made first for a
    // catalog without any; null when the branches cannot be read.
    static std::unique_ptr<CCategoryTree> Build(CDataManager* manager);

    CCategoryTreeNode* GetRoot() const { return static_cast<CCategoryTreeNode*>(CTree::GetRoot()); }
    CDataManager* GetDataManager() const { return m_manager; }
    static CCategoryTreeNode* GetFirstChild(const CTree::Node* node) { return Cast(node->GetFirstChild()); }
    static CCategoryTreeNode* GetNextSibling(const CTree::Node* node) { return Cast(node->GetNextSibling()); }
    static CCategoryTreeNode* GetParent(const CTree::Node* node) { return Cast(node->GetParent()); }
    static CCategoryTreeNode* GetLastChild(const CTree::Node* node) { return Cast(node->GetLastChild()); }
    static CCategoryTreeNode* GetPrevSibling(const CTree::Node* node) { return Cast(node->GetPrevSibling()); }
    static CCategory* GetNodeCategory(const CTree::Node* node) {
        return node ? static_cast<const CCategoryTreeNode*>(node)->GetCategory() : nullptr;
    }
    static std::wstring GetNodeName(const CTree::Node* node);
    // False when bit 0 of the category's attributes is set.
    static bool IsEditable(const CTree::Node* node);
    bool IsTopCategory(const CTree::Node* node) const { return node && node->GetParent() == CTree::GetRoot(); }
    size_t GetCount() const { return m_byID.size(); }

    // Look-ups; names compare without case. Recursive: the start node itself, then its subtree
    // in pre-order; else only its direct children.
    CCategoryTreeNode* FindByID(const CTree::Node* start, int64_t id, bool recursive) const;
    CCategoryTreeNode* FindByName(const CTree::Node* start, const std::wstring& name, bool recursive) const;
    // Among the direct children of `parent` (the root when null).
    CCategoryTreeNode* FindChildByName(const CTree::Node* parent, const std::wstring& name) const;
    CCategoryTreeNode* FindRootByAttributes(int32_t mask) const;
    // The top category named by string 17086; made (icon 17213) when missing and asked for.
    CCategoryTreeNode* GetDefaultCategory(bool create);
    // The node's category has the same parent as the top category named by string 17086 (not
    // made when missing): a new category there is proposed as a category (1247), not as a
    // sub-category (1250).
    bool IsBesideDefaultCategory(const CTree::Node* node);

    // Changes: catalog first, then the tree; each answers 1 when done, 0 when refused.
    // A new category as the parent's last child (null: a new branch with `icon`); null when
    // the catalog refused it.
    CCategoryTreeNode* AddCategory(CCategoryTreeNode* parent, const std::wstring& name, int32_t icon);
    // A top category takes its branch's root record with it. Without `persist` only the tree.
    int32_t DeleteCategory(CCategoryTreeNode* node, bool persist);
    int32_t RenameCategory(CCategoryTreeNode* node, const std::wstring& name);
    // To the top (null parent): a new branch keeping the old branch's icon.
    int32_t MoveCategory(CCategoryTreeNode* parent, CCategoryTreeNode* node);
    // `copy` gets the copy's node, null for a copy to the top.
    int32_t CopyCategory(CCategoryTreeNode* parent, CCategoryTreeNode* node, CCategoryTreeNode*& copy);
    // The catalog only; the caller rebuilds what it shows.
    int32_t MergeCategories(CCategoryTreeNode* node, CCategoryTreeNode* other);
    int32_t SetRootIcon(CCategoryTreeNode* node, int32_t icon, bool persist);
    int32_t GetStoredRootIcon(CCategoryTreeNode* node);
    void CacheRootIcon(int64_t rootID, int32_t icon) { m_icons[uint32_t(rootID)] = icon; }
    bool LookupRootIcon(int64_t rootID, int32_t& icon) const;
    static void SetBranchRootID(CCategoryTreeNode* node, int64_t rootID);
    // Links the node as the parent's last child (the root when null); no catalog change.
    void AppendNode(CCategoryTreeNode* parent, CCategoryTreeNode* node);
    // "Trip" -> "Trip (2)", "Trip (3)", ... until no child of `parent` has the name.
    void MakeUniqueName(const CTree::Node* parent, std::wstring& name) const;

    // Building: the branch's first record is its top category (the icon goes to the map under
    // its root ID); records come parents first, and one without a known parent goes to the root.
    void AddBranch(const CDBCategoryTree& records, int32_t icon);
    void AddRecords(const CDBCategoryTree& records);

    // File assignment (the tree does not change).
    int32_t AssignFiles(CCategoryTreeNode* node, const CDirRefTable& items);
    int32_t RemoveFilesFromCategory(CCategoryTreeNode* node, const CDirRefTable& items);
    // Replaces the item's categories by those the fragment names (UTF-8 XML of the embedded
    // catalog data), making missing categories on the way. 1 when applied; 0 for an item
    // outside the catalog and for a fragment that cannot be read or applied, which leave the
    // item's assignment as it was.
    int32_t ApplyCategoriesXml(const DirEntryRefCountPtr& item, const std::string& text);

    // Every category below the root: pre-order, each level sorted by name (stable).
    std::vector<CategoryComboItem> FillComboLevel(const CTree::Node* node = nullptr) const;

private:
    static CCategoryTreeNode* Cast(CTree::Node* node) { return static_cast<CCategoryTreeNode*>(node); }
    CCategoryTreeNode* MakeNode(const CDBCategoryRec& record);
    void Forget(CTree::Node* node);
    void FillLevel(const CTree::Node* node, int32_t depth, std::vector<CategoryComboItem>& out) const;
    bool OnOwnThread() const;

    std::unordered_map<uint32_t, int32_t> m_icons;  // branch root ID (low 32 bits) -> icon
    std::unordered_map<int64_t, CCategoryTreeNode*> m_byID;
    CDataManager* m_manager;
    std::unique_ptr<CCategoryModel> m_model;
    std::thread::id m_thread;
};
