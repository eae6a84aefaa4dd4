// The application's category trees: one per catalog (data manager), built on first request and
// shared as counted handles, so that a tree stays whole for every holder after the cache let go
// of it. Look-ups run on the user-interface thread; the fragment hook runs on the scanner's
// threads and only posts its work to the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "BrowserTrees/CategoryTree.h"

class CCategoryTreeCache {
public:
    // Runs a task on the user-interface thread later (the application's event loop).
    using Poster = std::function<void(std::function<void()>)>;

    explicit CCategoryTreeCache(Poster post = {}) : m_post(std::move(post)) {}

    // The tree of the manager's catalog; with `build` made when there is none yet. Null without
    // a manager, without a tree when not building, and when the catalog's branches cannot be read.
    std::shared_ptr<CCategoryTree> Get(CDataManager* manager, bool build);
    // The manager closes: its tree leaves the cache (holders keep theirs).
    void Remove(CDataManager* manager);
    void Clear();

    // The embedded-categories hook: posts the item and a copy of the fragment to the tree of
    // the item's catalog. 1 once posted, 0 when that catalog has no tree (none is built here).
    int32_t PostFragment(const DirEntryRefCountPtr& item, const std::string& text);

private:
    std::mutex m_lock;  // the map: the hook reads it from other threads
    std::map<CDataManager*, std::shared_ptr<CCategoryTree>> m_trees;
    Poster m_post;
};
