/*
 * Keeps two caches keyed by path: one maps a path to the list of items there and the asset they
 * share, the other maps it to a single record of an entry and its item. A list stores its first
 * item inline and allocates the extra part only for an asset or further items. The item cache also
 * keeps a running total, m_items, which has to change with each list or item that comes or goes.
 * Several removing methods pass references to the caller, so the items can outlive their place in
 * the map.
 */
#include "Data/RootCaches.h"

#include <algorithm>

#include "Data/DirEntry.h"

// An empty path matches any key. Otherwise the match has to end at a slash: "/a/b" is below "/a"
// but "/ab" is not, and a path that itself ends in a slash, such as "/", needs no further one.
bool IsPathAtOrBelow(const std::wstring& key, const std::wstring& path) {
    return path.empty() || key == path ||
           (key.size() > path.size() && key.compare(0, path.size(), path) == 0 &&
            (path.back() == L'/' || key[path.size()] == L'/'));
}

CRootItemList::CRootItemList(DirEntryRefCountPtr item, std::shared_ptr<CAsset> asset) : m_first(std::move(item)) {
    SetAsset(std::move(asset));
}

CRootItemList::Extra& CRootItemList::GetExtra() {
    if (!m_extra) m_extra = std::make_unique<Extra>();
    return *m_extra;
}

void CRootItemList::SetAsset(std::shared_ptr<CAsset> asset) {
    // A null asset is stored only if the extra part already exists, so a list with one item and no
    // asset allocates nothing.
    if (asset || m_extra) GetExtra().asset = std::move(asset);
}

// The stored ownerID counts only from two items on; a single item is the owner itself, and an
// empty list answers 0.
int32_t CRootItemList::GetOwnerID() const {
    if (m_first.IsNull()) return 0;
    return GetCount() >= 2 ? m_extra->ownerID : m_first->GetUniqueID();
}

void CRootItemList::Add(DirEntryRefCountPtr item) {
    if (m_first.IsNull()) {
        m_first = std::move(item);
        return;
    }
    Extra& extra = GetExtra();
    // The first item was the sole owner until now, so its ID is recorded as the second item
    // arrives.
    if (extra.more.empty()) extra.ownerID = m_first->GetUniqueID();
    extra.more.push_back(std::move(item));
}

DirEntryRefCountPtr CRootItemList::RemoveAt(int index) {
    const int count = GetCount();
    if (index < 0 || index >= count) return {};
    // The asset passes to the first item left (the second when the first goes); a single
    // item left owns it anyway.
    if (count >= 3) m_extra->ownerID = GetAt(index == 0 ? 1 : 0)->GetUniqueID();
    DirEntryRefCountPtr taken;
    if (index == 0) {
        taken = std::move(m_first);
        if (count >= 2) {
            m_first = std::move(m_extra->more.front());
            m_extra->more.erase(m_extra->more.begin());
        }
    } else {
        // Item 0 lives in m_first, so item n is at more[n - 1].
        taken = std::move(m_extra->more[size_t(index - 1)]);
        m_extra->more.erase(m_extra->more.begin() + (index - 1));
    }
    return taken;
}

CRootItemList* CRootItemCache::Find(const std::wstring& path) {
    if (path.empty()) return nullptr;
    auto it = m_lists.find(path);
    return it == m_lists.end() ? nullptr : &it->second;
}

CRootItemList& CRootItemCache::Add(const std::wstring& path, DirEntryRefCountPtr item, std::shared_ptr<CAsset> asset) {
    ++m_items;
    // item and asset are passed as copies, so both are still usable below if the path already has
    // a list. An asset that is already there is kept.
    auto [it, added] = m_lists.try_emplace(path, item, asset);
    if (!added) {
        it->second.Add(std::move(item));
        if (!it->second.GetAsset()) it->second.SetAsset(std::move(asset));
    }
    return it->second;
}

void CRootItemCache::Reserve(size_t more) {
    const size_t needed = m_lists.size() + more;
    // Asks for at least twice the current lists, so that repeated small calls don't rehash each
    // time. With 1000 lists, 1000 buckets and a load factor of 1, Reserve(10) makes room for 2000,
    // not 1010.
    if (double(needed) > double(m_lists.bucket_count()) * m_lists.max_load_factor())
        m_lists.reserve(std::max(needed, 2 * m_lists.size()));
}

// Keeps m_items right but may leave the list empty; the callers erase it then.
DirEntryRefCountPtr CRootItemCache::Take(Map::iterator it, int index) {
    DirEntryRefCountPtr taken = it->second.RemoveAt(index);
    if (taken) --m_items;
    return taken;
}

DirEntryRefCountPtr CRootItemCache::ReleaseItem(const std::wstring& path, int32_t itemID) {
    auto it = m_lists.find(path);
    if (it == m_lists.end()) return {};
    for (int i = it->second.GetCount() - 1; i >= 0; --i) {
        if (it->second.GetAt(i)->GetUniqueID() != itemID) continue;
        DirEntryRefCountPtr taken = Take(it, i);
        if (it->second.GetCount() == 0) m_lists.erase(it);  // lists never stay empty
        return taken;
    }
    return {};
}

void CRootItemCache::GetAssetsBelow(const std::wstring& path, std::vector<std::shared_ptr<CAsset>>& out) const {
    for (const auto& [key, list] : m_lists)
        if (list.GetAsset() && IsPathAtOrBelow(key, path)) out.push_back(list.GetAsset());
}

void CRootItemCache::RemoveTree(const std::wstring& path, std::vector<DirEntryRefCountPtr>& out) {
    auto own = m_lists.find(path);
    if (own == m_lists.end()) return;
    // Read before takeOut erases the list it comes from.
    const bool folder = own->second.GetFirst()->IsFolder();
    const auto takeOut = [&](Map::iterator it) {
        out.push_back(it->second.GetFirst());
        m_items -= size_t(it->second.GetCount());
        return m_lists.erase(it);
    };
    takeOut(own);
    if (!folder) return;
    for (auto it = m_lists.begin(); it != m_lists.end();)
        it = IsPathAtOrBelow(it->first, path) ? takeOut(it) : std::next(it);
}

// Moves the lists at and below oldPath and returns the number of items, not lists. They are all
// taken out before any goes back, so a rename from "/a" to "/a/b" can't meet its own new keys
// during the walk.
int CRootItemCache::Rename(const std::wstring& oldPath, const std::wstring& newPath,
                           std::vector<DirEntryRefCountPtr>& out) {
    if (newPath.empty()) {
        RemoveTree(oldPath, out);
        return 0;
    }
    std::vector<std::pair<std::wstring, CRootItemList>> moved;
    TakeTree(oldPath, moved);
    int count = 0;
    for (auto& [key, list] : moved) {
        // From "/a" to "/b", the key "/a/x" keeps its tail "/x" and becomes "/b/x".
        key = newPath + key.substr(oldPath.size());
        for (int i = 0; i < list.GetCount(); ++i) {
            list.GetAt(i)->SetPath(key);
            out.push_back(list.GetAt(i));
            ++count;
        }
    }
    for (auto& [key, list] : moved) AddList(std::move(key), std::move(list));
    return count;
}

void CRootItemCache::TakeTree(const std::wstring& path, std::vector<std::pair<std::wstring, CRootItemList>>& out) {
    for (auto it = m_lists.begin(); it != m_lists.end();) {
        if (!IsPathAtOrBelow(it->first, path)) {
            ++it;
            continue;
        }
        // The iterator steps on before extract invalidates the old position. The node lets the key
        // be moved out instead of copied.
        auto node = m_lists.extract(it++);
        m_items -= size_t(node.mapped().GetCount());
        out.emplace_back(std::move(node.key()), std::move(node.mapped()));
    }
}

void CRootItemCache::AddList(std::wstring path, CRootItemList list) {
    // Counted before the move below, which may empty the list.
    m_items += size_t(list.GetCount());
    // try_emplace leaves its arguments alone if the key exists, so list can still be merged into
    // the one already there, behind its items.
    auto [it, added] = m_lists.try_emplace(std::move(path), std::move(list));
    if (added) return;
    for (int i = 0; i < list.GetCount(); ++i) it->second.Add(list.GetAt(i));
    if (!it->second.GetAsset()) it->second.SetAsset(list.GetAsset());
}

void CRootItemCache::Clear(std::vector<DirEntryRefCountPtr>* out) {
    if (out)
        for (auto& [key, list] : m_lists)
            for (int i = 0; i < list.GetCount(); ++i) out->push_back(list.GetAt(i));
    m_lists.clear();
    m_items = 0;
}

int CRootItemCache::ForgetUnused(std::vector<DirEntryRefCountPtr>& out) {
    int forgotten = 0;
    for (auto it = m_lists.begin(); it != m_lists.end();) {
        // Goes from the back, so that a removal doesn't shift the indexes still to be visited. A
        // count of 1 means that the list holds the last reference.
        for (int i = it->second.GetCount() - 1; i >= 0; --i) {
            if (it->second.GetAt(i).GetNode()->count.load() != 1) continue;
            out.push_back(Take(it, i));
            ++forgotten;
        }
        it = it->second.GetCount() == 0 ? m_lists.erase(it) : std::next(it);
    }
    return forgotten;
}

CRootEntryCache::Record* CRootEntryCache::Find(const std::wstring& path) {
    if (path.empty()) return nullptr;
    auto it = m_records.find(path);
    return it == m_records.end() ? nullptr : &it->second;
}

CRootEntryCache::Record& CRootEntryCache::Add(const std::wstring& path, CIDirEntryRefCountPtr entry,
                                              DirEntryRefCountPtr item) {
    Record& record = m_records[path];
    record.entry = std::move(entry);
    record.item = std::move(item);
    return record;
}

void CRootEntryCache::Remove(const std::wstring& path, const CIDirEntryRefCountPtr::Node* node) {
    auto it = m_records.find(path);
    // With a node given, the record goes only if it still holds that node, so an entry that has
    // since been replaced can't remove its successor. A null node removes whatever is there.
    if (it == m_records.end() || (node && it->second.entry.GetNode() != node)) return;
    Record gone = std::move(it->second);  // its release may come back here: the key goes first
    m_records.erase(it);
}

std::vector<std::pair<std::wstring, CRootEntryCache::Record>> CRootEntryCache::TakeAll() {
    std::vector<std::pair<std::wstring, Record>> all;
    all.reserve(m_records.size());
    for (auto& [path, record] : m_records) all.emplace_back(path, std::move(record));
    m_records.clear();
    return all;
}

void CRootEntryCache::Clear() {
    std::unordered_map<std::wstring, Record> gone;
    // The swap empties the member map first, so anything that comes back to the cache during the
    // release finds no records.
    gone.swap(m_records);
    for (auto& [path, record] : gone) record.entry.DetachOwner();
}
