/*
 * Mirrors one catalog's categories as a tree of nodes, with m_byID leading from a category ID to
 * its node and m_icons from a root ID to an icon. Build fills it from the model's branches and
 * records the calling thread, which many methods assert they run on. Edits that persist go to
 * m_model first and change the nodes only once it reports success. Nodes come in through
 * AppendNode and go out through Forget and then DeleteNode, which keeps the ID map in step with
 * the tree.
 */
#include "BrowserTrees/CategoryTree.h"

#include <algorithm>
#include <cassert>
#include <cwctype>

#include "Foundation/ResourceModule.h"

namespace {

// Compares lower-cased characters, and if one text is the start of the other the shorter sorts
// first: "ART" equals "art", and "Art" comes before "Arts". towlower follows the process's C
// locale, so the order of non-ASCII letters does too.
int CompareNoCase(const std::wstring& a, const std::wstring& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wint_t x = std::towlower(wint_t(a[i])), y = std::towlower(wint_t(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Tests the record's Name rather than the GetName() text that GetNodeName returns. The node must
// carry a category, as the result is dereferenced unchecked.
bool SameName(const CTree::Node* node, const std::wstring& name) {
    return CompareNoCase(CCategoryTree::GetNodeCategory(node)->GetRecord().Name, name) == 0;
}

}  // namespace

CCategoryTree::CCategoryTree(CCategoryTreeNode* root, CDataManager* manager)
    : CTree(root), m_manager(manager), m_model(std::make_unique<CCategoryModel>(manager)),
      m_thread(std::this_thread::get_id()) {
    // AppendNode indexes only the nodes handed to it, so the root has to be entered here for
    // FindByID to know it.
    m_byID[GetNodeCategory(root)->GetID()] = root;
}

CCategoryTree::~CCategoryTree() = default;

CCategoryTree::CCategoryTreeNode* CCategoryTree::MakeRootNode() {
    CategoryValue value;
    value.name = kRootName;
    // Bit 0 is the one IsEditable tests: a node that has it set counts as not editable.
    value.attributes = 1;
    return new CCategoryTreeNode(std::make_unique<CCategory>(value));
}

std::unique_ptr<CCategoryTree> CCategoryTree::Build(CDataManager* manager) {
    auto tree = std::make_unique<CCategoryTree>(MakeRootNode(), manager);
    std::vector<CCategoryRootBranch> branches;
    // A failed read gives null and drops the half-made tree, while a catalog without categories
    // still gives a tree holding just its root.
    if (!tree->m_model->GetCategoryBranches(branches)) return nullptr;
    for (const CCategoryRootBranch& branch : branches) tree->AddBranch(*branch.tree, branch.rootValue);
    return tree;
}

bool CCategoryTree::OnOwnThread() const { return std::this_thread::get_id() == m_thread; }

std::wstring CCategoryTree::GetNodeName(const CTree::Node* node) {
    const CCategory* category = GetNodeCategory(node);
    return category ? category->GetName() : std::wstring();
}

bool CCategoryTree::IsEditable(const CTree::Node* node) {
    const CCategory* category = GetNodeCategory(node);
    // Only bit 0 counts: attributes 2 is editable, 3 is not. A node without a category is not
    // editable either.
    return category && (category->GetAttributes() & 1) == 0;
}

CCategoryTree::CCategoryTreeNode* CCategoryTree::MakeNode(const CDBCategoryRec& record) {
    return new CCategoryTreeNode(std::make_unique<CCategory>(record));
}

// A null parent means the top level, and a null node is ignored.
void CCategoryTree::AppendNode(CCategoryTreeNode* parent, CCategoryTreeNode* node) {
    assert(OnOwnThread());
    if (!node) return;
    AppendChild(parent ? parent : GetRoot(), node);
    // A node brought in with children brings their IDs too.
    std::vector<CCategoryTreeNode*> pending{node};
    while (!pending.empty()) {
        CCategoryTreeNode* next = pending.back();
        pending.pop_back();
        // If two nodes carry the same ID, the one added last owns the entry. Forget relies on this
        // when it compares pointers.
        m_byID[next->GetCategory()->GetID()] = next;
        for (CCategoryTreeNode* child = GetFirstChild(next); child; child = GetNextSibling(child)) pending.push_back(child);
    }
}

// Takes a whole branch out of m_byID. It reads categories and child links, so it must run while
// the branch is still intact, before DeleteNode.
void CCategoryTree::Forget(CTree::Node* node) {
    std::vector<CTree::Node*> pending{node};
    while (!pending.empty()) {
        CTree::Node* next = pending.back();
        pending.pop_back();
        const auto it = m_byID.find(GetNodeCategory(next)->GetID());
        // The entry may belong to another node with the same ID, and that one has to stay
        // findable.
        if (it != m_byID.end() && it->second == next) m_byID.erase(it);
        for (CTree::Node* child = next->GetFirstChild(); child; child = child->GetNextSibling()) pending.push_back(child);
    }
}

// Takes the node from the map, then climbs its parents to prove it lies under start, so the cost
// grows with depth and not with the size of the tree. A recursive search accepts start itself;
// otherwise only a direct child will do. A null start finds nothing, whereas FindChildByName takes
// null as the root.
CCategoryTree::CCategoryTreeNode* CCategoryTree::FindByID(const CTree::Node* start, int64_t id, bool recursive) const {
    assert(OnOwnThread());
    if (!start) return nullptr;
    const auto it = m_byID.find(id);
    if (it == m_byID.end()) return nullptr;
    CCategoryTreeNode* node = it->second;
    if (!recursive) return node->GetParent() == start ? node : nullptr;
    for (const CTree::Node* up = node; up; up = up->GetParent())
        if (up == start) return node;
    return nullptr;
}

CCategoryTree::CCategoryTreeNode* CCategoryTree::FindByName(const CTree::Node* start, const std::wstring& name,
                                                            bool recursive) const {
    assert(OnOwnThread());
    if (!start) return nullptr;
    // This way looks at children only, while the search below tests start itself first.
    if (!recursive) return FindChildByName(start, name);
    // Pre-order without recursion: a deep tree costs no stack.
    std::vector<const CTree::Node*> pending{start};
    while (!pending.empty()) {
        const CTree::Node* node = pending.back();
        pending.pop_back();
        if (SameName(node, name)) return Cast(const_cast<CTree::Node*>(node));
        // Pushed last to first so that the first child is popped next. With children A, B, C, the
        // branch of A is searched before B, and the first match in tree order wins.
        for (const CTree::Node* child = node->GetLastChild(); child; child = child->GetPrevSibling())
            pending.push_back(child);
    }
    return nullptr;
}

CCategoryTree::CCategoryTreeNode* CCategoryTree::FindChildByName(const CTree::Node* parent,
                                                                 const std::wstring& name) const {
    assert(OnOwnThread());
    for (CCategoryTreeNode* child = GetFirstChild(parent ? parent : GetRoot()); child; child = GetNextSibling(child))
        if (SameName(child, name)) return child;
    return nullptr;
}

// Looks at top categories only and wants every bit of the mask: mask 6 accepts attributes 7 but
// not 2. A mask of 0 accepts the first one.
CCategoryTree::CCategoryTreeNode* CCategoryTree::FindRootByAttributes(int32_t mask) const {
    for (CCategoryTreeNode* child = GetFirstChild(GetRoot()); child; child = GetNextSibling(child))
        if ((child->GetCategory()->GetAttributes() & mask) == mask) return child;
    return nullptr;
}

// The category is recognised by its resource name alone, ignoring case, among the top categories.
// Null comes back if it is absent and create is false, or if AddCategory fails.
CCategoryTree::CCategoryTreeNode* CCategoryTree::GetDefaultCategory(bool create) {
    const std::wstring name = LoadResourceString(nullptr, UINT(kDefaultCategoryNameID));
    if (CCategoryTreeNode* found = FindChildByName(nullptr, name)) return found;
    return create ? AddCategory(nullptr, name, kDefaultIcon) : nullptr;
}

// Compares parent IDs, so the default category counts as beside itself. Passing false keeps this
// question from creating a category.
bool CCategoryTree::IsBesideDefaultCategory(const CTree::Node* node) {
    const CCategory* category = GetNodeCategory(node);
    const CCategoryTreeNode* fallback = category ? GetDefaultCategory(false) : nullptr;
    return fallback && category->GetParentCategoryID() == fallback->GetCategory()->GetParentCategoryID();
}

CCategoryTree::CCategoryTreeNode* CCategoryTree::AddCategory(CCategoryTreeNode* parent, const std::wstring& name,
                                                             int32_t icon) {
    assert(OnOwnThread());
    // A null parent and the root node both mean a new top category, which the model sees as a null
    // record and the new node as ParentID 0.
    const CDBCategoryRec* parentRecord = parent && parent != GetRoot() ? &parent->GetCategory()->GetRecord() : nullptr;
    int64_t root = 0, id = 0;
    int32_t attributes = 0;
    // The node is made only after the catalog has handed out an ID, since m_byID is keyed by it.
    // An ID of 0 counts as failure.
    if (!m_model->AddCategory(parentRecord, name, icon, root, id, attributes) || id == 0) return nullptr;
    CDBCategoryRec record;
    record.Name = name;
    record.ID = id;
    record.RootID = root;
    record.ParentID = parentRecord ? parentRecord->ID : 0;
    record.Attributes = attributes;
    // A new category's tree value is the icon its own sub-categories are made with.
    record.IconID = parentRecord ? parentRecord->IconID : icon;
    // Only a top category starts a root of its own; a sub-category shares its parent's root and
    // the icon cached for that.
    if (!parentRecord) CacheRootIcon(root, icon);
    CCategoryTreeNode* node = MakeNode(record);
    AppendNode(parentRecord ? parent : nullptr, node);
    return node;
}

// With persist false only the nodes go and the catalog is not asked. With persist true a refusal
// by the model returns 0 and leaves the tree as it was.
int32_t CCategoryTree::DeleteCategory(CCategoryTreeNode* node, bool persist) {
    assert(OnOwnThread());
    if (!node || node == GetRoot()) return 0;
    const CCategory& category = *node->GetCategory();
    if (persist) {
        // A top category is deleted through its root ID, any other through its own ID.
        const int32_t done = IsTopCategory(node) ? m_model->DeleteCategoryRoot(category.GetRootCategoryID())
                                                 : m_model->DeleteCategory(category.GetID(), 1);
        if (!done) return 0;
    }
    Forget(node);
    DeleteNode(node);
    return 1;
}

int32_t CCategoryTree::RenameCategory(CCategoryTreeNode* node, const std::wstring& name) {
    assert(OnOwnThread());
    if (!node || node == GetRoot()) return 0;
    CCategory& category = *node->GetCategory();
    const bool top = IsTopCategory(node);
    // The ID passed depends on the top flag beside it: root ID for a top category, own ID
    // otherwise. The node takes the name only after the model accepts it, and m_byID needs no
    // update because the ID stays.
    if (!m_model->RenameCategory(top ? category.GetRootCategoryID() : category.GetID(), top, name)) return 0;
    category.SetName(name);
    return 1;
}

int32_t CCategoryTree::MoveCategory(CCategoryTreeNode* parent, CCategoryTreeNode* node) {
    assert(OnOwnThread());
    if (!node || node == GetRoot()) return 0;
    // From here on null is the one form of "top level", giving root 0 and parent ID 0 below.
    if (parent == GetRoot()) parent = nullptr;
    // Never below itself: the catalog's tree would lose the branch.
    for (const CTree::Node* up = parent; up; up = up->GetParent())
        if (up == node) return 0;
    CCategory& category = *node->GetCategory();
    // Read before the move, while the category still belongs to its old root.
    const int32_t icon = m_model->GetRootValue(category.GetRootCategoryID());
    int64_t root = parent ? parent->GetCategory()->GetRootCategoryID() : 0;
    const int64_t parentID = parent ? parent->GetCategory()->GetID() : 0;
    // root goes in as the target's root ID, or 0 for the top level, and is read again after the
    // call for the icon and the branch.
    if (!m_model->MoveCategory(category.GetID(), root, parentID, icon)) return 0;
    CacheRootIcon(root, icon);
    MoveNode(parent ? parent : GetRoot(), node);
    category.SetParentCategoryID(parentID);
    // Descendants carry the root ID too and find their icon by it, so changing the moved node
    // alone would leave them on the old root.
    SetBranchRootID(node, root);
    return 1;
}

int32_t CCategoryTree::CopyCategory(CCategoryTreeNode* parent, CCategoryTreeNode* node, CCategoryTreeNode*& copy) {
    assert(OnOwnThread());
    copy = nullptr;
    if (!node || node == GetRoot()) return 0;
    if (parent == GetRoot()) parent = nullptr;
    const CCategory& category = *node->GetCategory();
    // Only a copy to the top level needs an icon to start a root with; under a parent it joins the
    // parent's root.
    const int32_t icon = parent ? 0 : m_model->GetRootValue(category.GetRootCategoryID());
    int64_t root = parent ? parent->GetCategory()->GetRootCategoryID() : 0;
    int64_t copyID = 0;
    int32_t created = 0;
    CDBCategoryTree records;
    const int32_t done = m_model->CopyCategory(category.GetID(), root, parent ? parent->GetCategory()->GetID() : 0,
                                               icon, copyID, records, created);
    // Tested ahead of done, so a root reported as created has its icon cached even if the copy
    // then counts as failed.
    if (created) CacheRootIcon(root, icon);
    if (!done || copyID == 0) return 0;
    AddRecords(records);
    if (parent) copy = FindByID(parent, copyID, true);
    return 1;
}

int32_t CCategoryTree::MergeCategories(CCategoryTreeNode* node, CCategoryTreeNode* other) {
    if (!node || !other) return 0;
    return m_model->MergeCategories(node->GetCategory()->GetID(), other->GetCategory()->GetID());
}

// Any node of a branch will do, since its root ID selects the icon. With persist false only the
// cached icon changes.
int32_t CCategoryTree::SetRootIcon(CCategoryTreeNode* node, int32_t icon, bool persist) {
    if (!node) return 0;
    const int64_t root = node->GetCategory()->GetRootCategoryID();
    if (persist && !m_model->SetRootValue(root, icon)) return 0;
    CacheRootIcon(root, icon);
    return 1;
}

int32_t CCategoryTree::GetStoredRootIcon(CCategoryTreeNode* node) {
    return node ? m_model->GetRootValue(node->GetCategory()->GetRootCategoryID()) : 0;
}

// On a miss icon keeps the caller's value, and FillLevel counts on that for its item's initial
// icon.
bool CCategoryTree::LookupRootIcon(int64_t rootID, int32_t& icon) const {
    const auto it = m_icons.find(uint32_t(rootID));
    if (it == m_icons.end()) return false;
    icon = it->second;
    return true;
}

void CCategoryTree::SetBranchRootID(CCategoryTreeNode* node, int64_t rootID) {
    std::vector<CCategoryTreeNode*> pending{node};
    while (!pending.empty()) {
        CCategoryTreeNode* next = pending.back();
        pending.pop_back();
        next->GetCategory()->SetRootID(rootID);
        for (CCategoryTreeNode* child = GetFirstChild(next); child; child = GetNextSibling(child)) pending.push_back(child);
    }
}

// Numbers are added to the original name, not to the last try: if "New" and "New (2)" exist, the
// result is "New (3)". A free name stays unchanged. Only the children of parent count, compared
// without case.
void CCategoryTree::MakeUniqueName(const CTree::Node* parent, std::wstring& name) const {
    std::wstring candidate = name;
    for (int n = 2; FindChildByName(parent, candidate); ++n) candidate = name + L" (" + std::to_wstring(n) + L")";
    name = candidate;
}

void CCategoryTree::AddBranch(const CDBCategoryTree& records, int32_t icon) {
    // GetFirst and GetNext step through the list by its own position, so the list must not be
    // walked elsewhere during this loop.
    auto& list = const_cast<CDBCategoryTree&>(records);
    CDBCategoryRec* first = list.GetFirst();
    if (!first) return;
    CacheRootIcon(first->RootID, icon);
    AppendNode(nullptr, MakeNode(*first));
    for (CDBCategoryRec* record = list.GetNext(); record; record = list.GetNext()) {
        // Parents have to come before their children in the list: a record whose parent is not in
        // the tree yet gets null here and lands at the top level.
        CCategoryTreeNode* parent = FindByID(GetRoot(), record->ParentID, true);
        AppendNode(parent, MakeNode(*record));
    }
}

// Unlike AddBranch, this looks up a parent for the first record as well, because a copied branch
// may belong under an existing category. It caches no icon; CopyCategory sees to that.
void CCategoryTree::AddRecords(const CDBCategoryTree& records) {
    auto& list = const_cast<CDBCategoryTree&>(records);
    for (CDBCategoryRec* record = list.GetFirst(); record; record = list.GetNext())
        AppendNode(FindByID(GetRoot(), record->ParentID, true), MakeNode(*record));
}

int32_t CCategoryTree::AssignFiles(CCategoryTreeNode* node, const CDirRefTable& items) {
    return node ? m_model->AssignCategories(node->GetCategory()->GetID(), items, nullptr) : 0;
}

int32_t CCategoryTree::RemoveFilesFromCategory(CCategoryTreeNode* node, const CDirRefTable& items) {
    return node ? m_model->RemoveFromCategory(items, node->GetCategory()->GetID()) : 0;
}

std::vector<CategoryComboItem> CCategoryTree::FillComboLevel(const CTree::Node* node) const {
    std::vector<CategoryComboItem> out;
    // The starting node itself is not listed, only what lies below it.
    FillLevel(node ? node : GetRoot(), 0, out);
    return out;
}

// Writes each child followed at once by its own sub-levels, so the flat list reads as an indented
// tree: A holding B, then C, gives A at depth 0, B at 1, C at 0. The recursion goes as deep as the
// tree.
void CCategoryTree::FillLevel(const CTree::Node* node, int32_t depth, std::vector<CategoryComboItem>& out) const {
    // Equal names keep their tree order.
    std::vector<const CCategoryTreeNode*> sorted;
    for (const CCategoryTreeNode* child = GetFirstChild(node); child; child = GetNextSibling(child)) sorted.push_back(child);
    std::stable_sort(sorted.begin(), sorted.end(), [](const CCategoryTreeNode* a, const CCategoryTreeNode* b) {
        return CompareNoCase(a->GetCategory()->GetRecord().Name, b->GetCategory()->GetRecord().Name) < 0;
    });
    for (const CCategoryTreeNode* child : sorted) {
        const CCategory& category = *child->GetCategory();
        CategoryComboItem item;
        item.id = category.GetID();
        item.depth = depth;
        item.name = category.GetName();
        LookupRootIcon(category.GetRootCategoryID(), item.icon);
        out.push_back(std::move(item));
        FillLevel(child, depth + 1, out);
    }
}
