// The item and entry caches of one root. Keys are full paths, exact as every path key here.
// Neither cache has a lock of its own: the folder factory calls them under the handle lock
// (DirEntryHandleLock), which also serialises the releases of item handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/IDirEntryRefCountPtr.h"

class CAsset;

// Whether `key` is `path` or lies below it; every key lies below an empty path.
bool IsPathAtOrBelow(const std::wstring& key, const std::wstring& path);

// The items made for one path and the asset they share. Nearly every path has one item, kept
// inline so that a listing allocates nothing per file for its list.
class CRootItemList {
public:
    CRootItemList() = default;
    CRootItemList(DirEntryRefCountPtr item, std::shared_ptr<CAsset> asset);
    CRootItemList(CRootItemList&&) noexcept = default;
    CRootItemList& operator=(CRootItemList&&) noexcept = default;

    int GetCount() const { return m_first.IsNull() ? 0 : 1 + (m_extra ? int(m_extra->more.size()) : 0); }
    const DirEntryRefCountPtr& GetAt(int index) const {
        return index == 0 ? m_first : m_extra->more[size_t(index - 1)];
    }
    const DirEntryRefCountPtr& GetFirst() const { return m_first; }
    void Add(DirEntryRefCountPtr item);
    // Takes the item out, keeping the order of the others.
    DirEntryRefCountPtr RemoveAt(int index);

    // The asset the items share; null until one of them makes it.
    std::shared_ptr<CAsset> GetAsset() const { return m_extra ? m_extra->asset : nullptr; }
    void SetAsset(std::shared_ptr<CAsset> asset);
    // The unique ID of the item that owns the asset (a single item owns it).
    int32_t GetOwnerID() const;

private:
    // What a list of one item without an asset needs not: a listing makes thousands of those.
    struct Extra {
        std::vector<DirEntryRefCountPtr> more;  // the second item on
        std::shared_ptr<CAsset> asset;
        int32_t ownerID = 0;  // with two items or more
    };
    Extra& GetExtra();

    DirEntryRefCountPtr m_first;
    std::unique_ptr<Extra> m_extra;
};

// The items made for the paths of one root.
class CRootItemCache {
public:
    // The list of the path; null for an empty path and one without items.
    CRootItemList* Find(const std::wstring& path);
    // A new list of the item and the asset; a path that has one gets the item added to it.
    CRootItemList& Add(const std::wstring& path, DirEntryRefCountPtr item, std::shared_ptr<CAsset> asset = nullptr);
    // The first item of the path, else the one `make` gives, added: one look-up for both.
    template <class Make>
    const DirEntryRefCountPtr& FindOrAdd(const std::wstring& path, Make make) {
        auto [it, added] = m_lists.try_emplace(path);
        if (added) {
            it->second.Add(make());
            ++m_items;
        }
        return it->second.GetFirst();
    }
    // Takes the item of that unique ID out of the path's list and answers it (the caller lets
    // go of it outside the lock); the asset passes to another item of the list, and a path
    // left without items goes.
    DirEntryRefCountPtr ReleaseItem(const std::wstring& path, int32_t itemID);
    // The assets of the path and of the paths below it (all for an empty path), for them to
    // forget their catalog identity outside the lock (an asset's lock comes before it).
    void GetAssetsBelow(const std::wstring& path, std::vector<std::shared_ptr<CAsset>>& out) const;
    // Takes out the path's list and, for a folder, the lists below it; their first items go to
    // `out`.
    void RemoveTree(const std::wstring& path, std::vector<DirEntryRefCountPtr>& out);
    // The path and those below it move to `newPath`, each with its asset (which follows its
    // items): every item takes its new path and goes to `out`. An empty new path removes the tree
    // into `out` instead. Answers how many items moved.
    int Rename(const std::wstring& oldPath, const std::wstring& newPath, std::vector<DirEntryRefCountPtr>& out);
    // Takes the lists of the path and those below it out (for another root's cache), keys kept.
    void TakeTree(const std::wstring& path, std::vector<std::pair<std::wstring, CRootItemList>>& out);
    // Puts a list back, merging with the path's own.
    void AddList(std::wstring path, CRootItemList list);
    // Forgets every item; with `out` their handles are handed there.
    void Clear(std::vector<DirEntryRefCountPtr>* out);
    // Releases the items that only this cache holds into `out`; answers how many.
    int ForgetUnused(std::vector<DirEntryRefCountPtr>& out);
    // Every item, for a walk that must not change the cache.
    template <class Visit>
    void ForEach(Visit visit) const {
        for (const auto& [path, list] : m_lists)
            for (int i = 0; i < list.GetCount(); ++i) visit(path, list.GetAt(i));
    }
    size_t GetItemCount() const { return m_items; }
    size_t GetPathCount() const { return m_lists.size(); }
    // Room for `more` paths, growing by at least doubling so that a listing rehashes at most once.
    void Reserve(size_t more);

private:
    using Map = std::unordered_map<std::wstring, CRootItemList>;
    // Takes the item at `index` out of the list, handing its asset on; the caller erases a list
    // left empty.
    DirEntryRefCountPtr Take(Map::iterator it, int index);

    Map m_lists;
    size_t m_items = 0;
};

// The component handles handed out for the paths of one root.
class CRootEntryCache {
public:
    struct Record {
        CIDirEntryRefCountPtr entry;
        DirEntryRefCountPtr item;
    };
    // The record of the path, or null; null for an empty path.
    Record* Find(const std::wstring& path);
    // A new record that takes over the handle and holds a copy of the item.
    Record& Add(const std::wstring& path, CIDirEntryRefCountPtr entry, DirEntryRefCountPtr item);
    // Forgets the path's record, or with `node` only a record that still holds that handle (a
    // newer one stays). The handle is let go of after the record left the map.
    void Remove(const std::wstring& path, const CIDirEntryRefCountPtr::Node* node = nullptr);
    // Every record, taken out (for another root's cache), and put back.
    std::vector<std::pair<std::wstring, Record>> TakeAll();
    void Put(std::wstring path, Record record) { m_records.insert_or_assign(std::move(path), std::move(record)); }
    void Clear();
    size_t GetCount() const { return m_records.size(); }

private:
    std::unordered_map<std::wstring, Record> m_records;
};
