// The categories of a picture as an XML document: each assigned category with all its
// ancestors, nested as in the category tree, read through the asset store.
//   <Categories><Category Assigned="1">Trips<Category Assigned="1">Alps</Category></Category></Categories>
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CDataManager;
struct CategoryEntry;

struct CategoryNode {
    std::wstring name;
    int32_t assigned = 0;  // 1 assigned, 0 only an ancestor of an assigned one
    std::vector<std::unique_ptr<CategoryNode>> children;
};

class CategoryTreeXml {
public:
    // Deeper chains of parents than this come only from a damaged catalog.
    static constexpr int kMaxDepth = 256;

    explicit CategoryTreeXml(CDataManager* manager) : m_manager(manager) {}

    // Adds each entry's category as assigned; 0 at the first that cannot be added.
    int32_t AddCategories(const CategoryEntry* entries, int32_t count);
    // The node of the category, with its ancestors added first; null when a record cannot be
    // read or the parents form a cycle or run deeper than kMaxDepth.
    CategoryNode* AddCategory(int64_t id, int32_t assigned);
    // 1 with the document (empty when nothing was added), 0 when it cannot be built.
    int32_t WriteXml(std::wstring& text) const;

private:
    CDataManager* m_manager;
    std::unique_ptr<CategoryNode> m_root;
    std::unordered_map<int64_t, CategoryNode*> m_nodes;
};
