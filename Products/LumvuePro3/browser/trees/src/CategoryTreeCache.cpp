/*
 * Keeps one shared tree per catalog manager under m_lock, building it on request, and hands
 * category text to a tree through m_post.
 */
#include "BrowserTrees/CategoryTreeCache.h"

#include "Data/DirEntry.h"

std::shared_ptr<CCategoryTree> CCategoryTreeCache::Get(CDataManager* manager, bool build) {
    if (!manager) return nullptr;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_trees.find(manager);
        if (it != m_trees.end()) return it->second;
    }
    if (!build) return nullptr;
    // Built outside the lock: the hook must not wait for the catalog.
    std::shared_ptr<CCategoryTree> tree = CCategoryTree::Build(manager);
    if (!tree) return nullptr;
    std::lock_guard lock(m_lock);
    // Two threads may have built at the same time. emplace keeps the entry stored first, so both
    // return that tree and the later build is dropped.
    return m_trees.emplace(manager, std::move(tree)).first->second;
}

void CCategoryTreeCache::Remove(CDataManager* manager) {
    std::shared_ptr<CCategoryTree> leaving;  // released outside the lock
    std::lock_guard lock(m_lock);
    const auto it = m_trees.find(manager);
    if (it == m_trees.end()) return;
    leaving = std::move(it->second);
    m_trees.erase(it);
}

void CCategoryTreeCache::Clear() {
    // Declared before the lock and so destroyed after it is released, which keeps tree destructors
    // out of the locked section.
    std::map<CDataManager*, std::shared_ptr<CCategoryTree>> leaving;
    std::lock_guard lock(m_lock);
    leaving.swap(m_trees);
}

// A return of 1 means the text was queued, not that it was applied. The weak pointer keeps a
// waiting call from prolonging the tree's life.
int32_t CCategoryTreeCache::PostFragment(const DirEntryRefCountPtr& item, const std::string& text) {
    if (!item || !m_post) return 0;
    CDataManager* manager = item->GetCatalogManager();
    std::weak_ptr<CCategoryTree> tree;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_trees.find(manager);
        if (it == m_trees.end()) return 0;
        tree = it->second;
    }
    m_post([tree, item, text] {
        // A tree gone meanwhile (its catalog closed) takes nothing.
        if (const std::shared_ptr<CCategoryTree> alive = tree.lock()) alive->ApplyCategoriesXml(item, text);
    });
    return 1;
}
