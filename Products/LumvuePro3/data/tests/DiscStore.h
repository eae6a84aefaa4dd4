// An in-memory catalog of folder roots, folders and assets, enough for cataloguing discs;
// shared by the cataloguing tests and benchmarks.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"

// IDs for roots, folders and assets come from one counter, so a number is not reused across the
// three kinds, and the ordered maps walk in the order of creation. A folder with ParentID 0 is the
// top folder of its root. Nothing here takes a lock, so one thread at a time may use a store.
class DiscStore : public CNullCatalog {
public:
    struct Asset {
        int64_t folder = 0;
        std::wstring name, caption;
        int32_t width = 0, height = 0;
        double size = 0;
        bool hasExifScan = false;
    };
    std::vector<CDBFolderRootRec> roots;
    std::map<int64_t, CDBFolderRec> folders;
    std::map<int64_t, Asset> assets;
    int lookUps = 0;  // asset look-ups by folder and name
    std::vector<std::wstring> importedFrom;
    std::set<int64_t> thumbnails;  // assets with a thumbnail

    // The comma operator makes the assignment first and then yields the status, an idiom used
    // throughout this class. The caller's list is replaced here, whereas GetChildList and
    // GetAssetList append.
    int32_t GetFolderRootList(std::vector<CDBFolderRootRec>& out) override { return out = roots, kCatalogCreated; }
    // The ID is written to the caller's record before the copy is stored, so both carry the same
    // one.
    int32_t AddFolderRoot(CDBFolderRootRec& root) override {
        root.ID = ++m_lastID;
        roots.push_back(root);
        return kCatalogCreated;
    }
    // Reports success for an unknown root too, having erased nothing.
    int32_t DeleteFolderRoot(int64_t rootID) override {
        std::erase_if(roots, [&](const CDBFolderRootRec& r) { return r.ID == rootID; });
        // The map is edited while it is walked: erase returns the next position, and DropAssets
        // runs before it, while the iterator can still be read. Folders are matched by RootID, so
        // nested ones need no recursion.
        for (auto it = folders.begin(); it != folders.end();)
            it = it->second.RootID == rootID ? (DropAssets(it->first), folders.erase(it)) : std::next(it);
        return kCatalogCreated;
    }
    int32_t GetNorrithVersion(const std::wstring&, int32_t& kind) override {
        return kind = CAssetStore::kPresentCatalogKind, kCatalogCreated;
    }
    // Adds just the root: no folders or assets come with the import.
    int32_t ImportCatalogFromCD(const std::wstring& folder, CDBFolderRootRec& root, int32_t) override {
        importedFrom.push_back(folder);
        return AddFolderRoot(root);
    }
    // A folder is identified by root, parent and exact name, compared with case. If it is absent,
    // the result is 1017 unless create is set.
    int32_t GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create, bool,
                          CDBFolderRec& record) override {
        for (const auto& [id, f] : folders)
            if (f.RootID == rootID && f.ParentID == parentID && f.Name == name) return record = f, kCatalogCreated;
        if (!create) return 1017;
        // The subscript inserts an empty record under the new ID; the next statement can then read
        // the same number from m_lastID.
        CDBFolderRec& added = folders[++m_lastID];
        added.ID = m_lastID, added.RootID = rootID, added.ParentID = parentID, added.Name = name;
        return record = added, kCatalogCreated;
    }
    int32_t GetFolderInfoByID(int64_t id, CDBFolderRec& record) override {
        auto it = folders.find(id);
        return it == folders.end() ? 1017 : (record = it->second, kCatalogCreated);
    }
    // The count check comes first because operator[] would otherwise insert a folder for an
    // unknown ID.
    int32_t EditFolder(const CDBFolderRec& record) override {
        return folders.count(record.ID) ? (folders[record.ID] = record, kCatalogCreated) : 1017;
    }
    int32_t GetChildList(int64_t id, std::vector<CDBFolderRec>& out) override {
        for (const auto& [key, f] : folders)
            if (f.ParentID == id) out.push_back(f);
        return kCatalogCreated;
    }
    // Works depth first, so subfolders and their assets go before the folder itself.
    int32_t DeleteFolder(int64_t id) override {
        // The children are copied out first, since the recursive calls erase from the map that
        // GetChildList walks.
        std::vector<CDBFolderRec> children;
        GetChildList(id, children);
        for (const auto& child : children) DeleteFolder(child.ID);
        DropAssets(id);
        return folders.erase(id) ? kCatalogCreated : 1017;
    }
    // Takes folder and name only; size, caption and the rest wait for EditAsset. A repeated name
    // gets a second ID, and GetAssetID then finds the lower one.
    int32_t AddAsset(CDBAssetRec& record, int64_t& id) override {
        id = ++m_lastID;
        Asset& added = assets[id];
        added.folder = record.FolderID;
        added.name = record.Name;
        return kCatalogCreated;
    }
    int32_t GetAssetID(int64_t folder, const std::wstring& name, int32_t, int64_t& id) override {
        // Counted before the search, so misses are included.
        ++lookUps;
        for (const auto& [key, a] : assets)
            if (a.folder == folder && a.name == name) return id = key, kCatalogCreated;
        return 1017;
    }
    int32_t EditAsset(CDBAssetRec& record) override {
        auto it = assets.find(record.AssetID);
        if (it == assets.end()) return 1017;
        // Only fields whose bit is set are copied. With just Width set, an old caption survives
        // whatever the record's Caption holds.
        const uint32_t changed = record.ChangedMask[0];
        if (changed & AssetMask1::Width) it->second.width = record.Width;
        if (changed & AssetMask1::Height) it->second.height = record.Height;
        if (changed & AssetMask1::Caption) it->second.caption = record.Caption;
        if (changed & AssetMask1::FileSize) it->second.size = record.FileSize;
        if (changed & AssetMask1::HasExifScan) it->second.hasExifScan = record.HasExifScan == kDBYes;
        return kCatalogCreated;
    }
    int32_t DeleteAsset(int64_t id) override { return assets.erase(id) ? kCatalogCreated : 1017; }
    int32_t GetAssetList(const AssetQuery& query, AssetRecordList& out) override {
        for (const auto& [id, a] : assets) {
            // Only the first folder of the query is used; a query without folders succeeds with no
            // records.
            if (query.folderIDs.empty() || a.folder != query.folderIDs[0]) continue;
            auto record = std::make_unique<CDBAssetRec>();
            record->AssetID = id;
            record->Name = a.name;
            out.push_back(std::move(record));
        }
        return kCatalogCreated;
    }
    int32_t SetThumbnailInfo(CDBThumbnailRec& record) override {
        return thumbnails.insert(record.AssetID), kCatalogCreated;
    }

    // The catalog's folder paths ("\" and "\a\b") below a root, with the folder flag.
    std::map<std::wstring, int32_t> FolderPaths(int64_t rootID) const {
        std::map<std::wstring, int32_t> out;
        for (const auto& [id, f] : folders)
            if (f.RootID == rootID) out[PathOf(id)] = f.Attributes;
        return out;
    }
    // Every asset's virtual folder path and name.
    std::vector<std::wstring> AssetPaths() const {
        // An asset x.jpg in folder b below a gives "\a\b|x.jpg". Sorting makes the result
        // independent of the order in which assets were added.
        std::vector<std::wstring> out;
        for (const auto& [id, a] : assets) out.push_back(PathOf(a.folder) + L"|" + a.name);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Searches across folders and returns the match with the lowest ID. The pointer stays valid
    // until that asset is erased, as map elements do not move.
    const Asset* FindAsset(const std::wstring& name) const {
        for (const auto& [id, a] : assets)
            if (a.name == name) return &a;
        return nullptr;
    }

private:
    std::wstring PathOf(int64_t id) const {
        // Throws std::out_of_range for an unknown folder, so an asset must not outlive its folder
        // if AssetPaths is to work.
        const CDBFolderRec& f = folders.at(id);
        if (f.ParentID == 0) return L"\\";
        const std::wstring parent = PathOf(f.ParentID);
        // The top's "\" is dropped before joining, which avoids a doubled separator: a below the
        // top gives "\a", then b below it "\a\b".
        return (parent == L"\\" ? L"" : parent) + L"\\" + f.Name;
    }
    void DropAssets(int64_t folder) {
        std::erase_if(assets, [&](const auto& a) { return a.second.folder == folder; });
    }
    // Incremented before use, so the first ID given out is 101.
    int64_t m_lastID = 100;
};

