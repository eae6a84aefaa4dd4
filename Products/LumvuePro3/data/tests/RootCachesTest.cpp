#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Data/FileFolder.h"
#include "Data/FolderFactory.h"
#include "Data/PrivateFolderRoot.h"
#include "TestVolumes.h"
#include "Win/TextCodec.h"

namespace RootCachesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A temporary tree: photos/2008/a.jpg, photosets/b.jpg, and a path that holds the tree's own
// photos path in its middle (nest/<tree>/photos/z.jpg).
struct PhotoTree {
    PhotoTree() {
        char templ[] = "/tmp/lumvue-rc-XXXXXX";
        root = mkdtemp(templ);
        fs::create_directories(root / "photos/2008");
        fs::create_directories(root / "photosets");
        std::ofstream(root / "photos/2008/a.jpg") << "a";
        std::ofstream(root / "photosets/b.jpg") << "b";
        nested = root / ("nest" + root.string()) / "photos/z.jpg";
        fs::create_directories(nested.parent_path());
        std::ofstream(nested) << "z";
    }
    fs::path nested;
    ~PhotoTree() { fs::remove_all(root); }
    std::wstring Path(const char* relative = "") const {
        return win::Utf8ToWide((*relative ? root / relative : root).string());
    }
    fs::path root;
};

// A second item of a path that has one, as the factory makes one per parent.
DirEntryRefCountPtr AddSecondItem(CDataManager& manager, const std::wstring& path) {
    std::lock_guard lock(DirEntryHandleLock());
    DirEntryRefCountPtr item(new CDirEntry(path, FindData{path.substr(path.rfind(L'/') + 1)}, &manager));
    manager.GetFolderFactory().FindItemCache(path)->Add(path, item);
    return item;
}

int ListCount(CDataManager& manager, const std::wstring& path) {
    std::lock_guard lock(DirEntryHandleLock());
    CRootItemCache* cache = manager.GetFolderFactory().FindItemCache(path);
    CRootItemList* list = cache ? cache->Find(path) : nullptr;
    return list ? list->GetCount() : 0;
}

}  // namespace

// Two items of one path share one asset; the asset passes from the first to the second when the
// first goes, and the path goes with its last item.
TEST(CRootItemCache, ItemsOfAPathShareTheAssetAndHandItOn) {
    PhotoTree tree;
    CDataManager manager;
    const std::wstring path = tree.Path("photosets/b.jpg");
    DirEntryRefCountPtr first = manager.GetDirEntry(path);
    DirEntryRefCountPtr second = AddSecondItem(manager, path);
    ASSERT_NE(first, second);
    ASSERT_NE(first->GetAsset(), nullptr);
    EXPECT_EQ(first->GetAsset(), second->GetAsset());
    EXPECT_EQ(manager.GetCachedCount(), 2u);

    CRootItemCache& cache = *manager.GetFolderFactory().FindItemCache(path);
    std::lock_guard lock(DirEntryHandleLock());
    EXPECT_EQ(cache.Find(path)->GetOwnerID(), first->GetUniqueID());
    EXPECT_EQ(cache.ReleaseItem(path, first->GetUniqueID()), first);
    ASSERT_NE(cache.Find(path), nullptr);
    EXPECT_EQ(cache.Find(path)->GetOwnerID(), second->GetUniqueID());
    EXPECT_EQ(cache.Find(path)->GetFirst(), second);
    EXPECT_TRUE(cache.ReleaseItem(path, first->GetUniqueID()).IsNull());  // gone already
    EXPECT_EQ(cache.ReleaseItem(path, second->GetUniqueID()), second);
    EXPECT_EQ(cache.Find(path), nullptr);
    EXPECT_EQ(cache.Find(L""), nullptr);
}

// A listing hands out the item the cache keeps for a path; a file changed since that item was
// made gives it the listing's new size and time, and an unchanged one keeps its item as it was.
TEST(CRootItemCache, AListingGivesAKeptItemTheFactsOfItsChangedFile) {
    PhotoTree tree;
    CDataManager manager;
    const fs::path changed = tree.root / "photosets/b.jpg", same = tree.root / "photosets/c.jpg";
    std::ofstream(same) << "c";
    const auto list = [&] {
        CDirRefTable items;
        manager.GetDirEntry(tree.Path("photosets"))->GetFolder()->ListItems(items, false, false, nullptr);
        return items;
    };
    const CDirRefTable first = list();
    ASSERT_EQ(first.GetCount(), 2);
    std::ofstream(changed, std::ios::app) << "more";
    const struct timespec later[2] = {{1780315200, 0}, {1780315200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, changed.c_str(), later, 0), 0);
    const CDirRefTable second = list();
    ASSERT_EQ(second.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const DirEntryRefCountPtr& item = second.GetAt(i);
        EXPECT_TRUE(item == first.GetAt(0).GetPointer() || item == first.GetAt(1).GetPointer()) << "the kept item";
        if (item->GetPath() == win::Utf8ToWide(changed.string())) {
            EXPECT_EQ(item->GetFileSize(), 5u);
            EXPECT_EQ(item->GetModifiedTime(), 1780315200);
        } else {
            EXPECT_EQ(item->GetFileSize(), 1u);
        }
    }
}

// ForgetUnused lets go of the items only the cache holds, one by one: a held item keeps its path.
TEST(CRootItemCache, ForgetUnusedKeepsHeldItemsOfAPath) {
    PhotoTree tree;
    CDataManager manager;
    const std::wstring path = tree.Path("photosets/b.jpg");
    DirEntryRefCountPtr held = manager.GetDirEntry(path);
    AddSecondItem(manager, path);
    EXPECT_EQ(ListCount(manager, path), 2);
    EXPECT_GE(manager.ForgetUnused(), 1);
    EXPECT_EQ(ListCount(manager, path), 1);
    EXPECT_EQ(manager.FindCachedDirEntry(path), held);
    manager.RemoveDirEntry(held, false, false);
    EXPECT_EQ(ListCount(manager, path), 0);
}

// Renaming a folder moves its tree and nothing that only starts with its name or holds its path
// further in; renaming to an empty path takes the tree out and reports it.
TEST(CRootItemCache, RenameMovesTheTreeAndAnEmptyNameRemovesIt) {
    PhotoTree tree;
    CDataManager manager;
    DirEntryRefCountPtr photos = manager.GetDirEntry(tree.Path("photos"));
    DirEntryRefCountPtr year = manager.GetDirEntry(tree.Path("photos/2008"));
    DirEntryRefCountPtr a = manager.GetDirEntry(tree.Path("photos/2008/a.jpg"));
    DirEntryRefCountPtr b = manager.GetDirEntry(tree.Path("photosets/b.jpg"));
    const std::wstring nested = win::Utf8ToWide(tree.nested.string());
    DirEntryRefCountPtr z = manager.GetDirEntry(nested);
    ASSERT_FALSE(z.IsNull());
    const std::shared_ptr<CAsset> oldAsset = a->GetAsset();

    fs::rename(tree.root / "photos", tree.root / "pictures");
    EXPECT_EQ(manager.RenameCachedItems(tree.Path("photos"), tree.Path("pictures"), false), 3);
    EXPECT_EQ(a->GetPath(), tree.Path("pictures/2008/a.jpg"));
    EXPECT_EQ(manager.FindCachedDirEntry(tree.Path("pictures/2008/a.jpg")), a);
    EXPECT_TRUE(manager.FindCachedDirEntry(tree.Path("photos/2008/a.jpg")).IsNull());
    EXPECT_EQ(b->GetPath(), tree.Path("photosets/b.jpg"));
    EXPECT_EQ(manager.FindCachedDirEntry(tree.Path("photosets/b.jpg")), b);
    // The asset moves with its items.
    ASSERT_NE(a->GetAsset(), nullptr);
    EXPECT_EQ(a->GetAsset(), oldAsset);
    EXPECT_EQ(a->GetAsset()->GetPath(), tree.Path("pictures/2008/a.jpg"));

    std::vector<DirEntryRefCountPtr> out;
    EXPECT_EQ(manager.GetFolderFactory().RenameEntry(tree.Path("pictures"), L"", out), 0);
    ASSERT_EQ(out.size(), 3u);
    for (const DirEntryRefCountPtr& item : {photos, year, a}) {
        EXPECT_NE(std::find(out.begin(), out.end(), item), out.end()) << win::WideToUtf8(item->GetPath());
        EXPECT_TRUE(manager.FindCachedDirEntry(item->GetPath()).IsNull());
    }
    EXPECT_EQ(manager.FindCachedDirEntry(tree.Path("photosets/b.jpg")), b);
    EXPECT_EQ(z->GetPath(), nested);
    EXPECT_EQ(manager.FindCachedDirEntry(nested), z);
}

// A folder that becomes excluded makes the assets at and below it forget their catalog identity
// (included again, they have nothing left); a sibling that only starts with its name keeps its own.
TEST(CRootItemCache, ExclusionResetsTheCatalogIdentityBelow) {
    PhotoTree tree;
    CDataManager manager;
    IdentifiedVolume volume(manager);
    DirEntryRefCountPtr a = manager.GetDirEntry(tree.Path("photos/2008/a.jpg"));
    DirEntryRefCountPtr b = manager.GetDirEntry(tree.Path("photosets/b.jpg"));
    for (const DirEntryRefCountPtr& item : {a, b}) {
        ASSERT_TRUE(item->GetAsset()->SetRating(4, 2));
        int32_t stored = 0;
        ASSERT_TRUE(item->GetAsset()->GetRating(stored, 3) && stored == 4);
    }
    const std::shared_ptr<CVirtualFolder> photos = manager.MakeFolderObject(tree.Path("photos"));
    manager.OnExclusionChanged(photos->GetBasePath(), tree.Path("photos"), true);
    manager.OnExclusionChanged(photos->GetBasePath(), tree.Path("photos"), false);  // what is left shows again
    int32_t rating = -1;
    a->GetAsset()->GetRating(rating, 3);
    EXPECT_EQ(rating, 0);
    ASSERT_TRUE(b->GetAsset()->GetRating(rating, 3));
    EXPECT_EQ(rating, 4);
}

// A mount point that appears after its paths were cached takes their items over: the same
// items are found, now kept by the new root, and nothing is counted twice.
TEST(CFolderFactory, ANewMountPointTakesItsCachedItems) {
    PhotoTree tree;
    CDataManager manager;
    DeviceTree dev;
    std::vector<MountEntry> mounts = {Mount(L"/", L"ext4", dev.Device("vda1", "5d1e0c2a-7b3f-4a9e-8c6d-2f4b1a0e9d83"), 1)};
    manager.GetFolderFactory().SetMountSource([&] { return mounts; }, dev.Sources());
    DirEntryRefCountPtr a = manager.GetDirEntry(tree.Path("photos/2008/a.jpg"));
    DirEntryRefCountPtr b = manager.GetDirEntry(tree.Path("photosets/b.jpg"));
    const size_t count = manager.GetCachedCount();
    CRootItemCache* top = manager.GetFolderFactory().FindItemCache(tree.Path("photos/2008/a.jpg"));

    mounts.push_back(Mount(tree.Path("photos"), L"ext4", dev.Device("sdb1", "ABCD-1234"), 17));
    manager.GetFolderFactory().SetMountSource([&] { return mounts; }, dev.Sources());
    CRootItemCache* own = manager.GetFolderFactory().FindItemCache(tree.Path("photos/2008/a.jpg"));
    EXPECT_NE(own, top);
    EXPECT_EQ(manager.GetFolderFactory().FindItemCache(tree.Path("photosets/b.jpg")), top);
    EXPECT_EQ(manager.GetDirEntry(tree.Path("photos/2008/a.jpg")), a);
    EXPECT_EQ(manager.GetDirEntry(tree.Path("photosets/b.jpg")), b);
    EXPECT_EQ(manager.GetCachedCount(), count);
    {
        std::lock_guard lock(DirEntryHandleLock());
        EXPECT_NE(own->Find(tree.Path("photos/2008/a.jpg")), nullptr);
        EXPECT_EQ(top->Find(tree.Path("photos/2008/a.jpg")), nullptr);
    }
    // A listing of the folder that holds the mount point keeps the point's item in its own root.
    CDirRefTable listed;
    CFileFolder(manager, tree.Path()).EnumerateItems(listed, false);
    std::lock_guard lock(DirEntryHandleLock());
    EXPECT_NE(own->Find(tree.Path("photos")), nullptr);
    EXPECT_EQ(top->Find(tree.Path("photos")), nullptr);
    EXPECT_NE(top->Find(tree.Path("photosets")), nullptr);
}

// One component handle per path while anyone holds it; when the last outside copy goes the
// entry cache lets go of it.
TEST(CRootEntryCache, OneHandlePerPathWhileHeld) {
    PhotoTree tree;
    CDataManager manager;
    CFolderFactory& factory = manager.GetFolderFactory();
    const std::wstring path = tree.Path("photosets/b.jpg");
    CIDirEntryRefCountPtr first = factory.GetInterfaceEntry(path);
    ASSERT_FALSE(first.IsNull());
    CRootInfo* root = factory.FindRootInfo(L"/");
    ASSERT_NE(root, nullptr);
    const auto records = [&] {
        std::lock_guard lock(DirEntryHandleLock());
        return root->GetEntryCache().GetCount();
    };
    CIDirEntryRefCountPtr again = factory.GetInterfaceEntry(path);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.GetItem(), manager.FindCachedDirEntry(path));
    EXPECT_EQ(records(), 1u);
    first.Release();
    EXPECT_EQ(records(), 1u);
    again.Release();
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(manager.ForgetUnused(), 1);  // the entry cache held the item too
    EXPECT_TRUE(factory.GetInterfaceEntry(tree.Path("photos/none.jpg")).IsNull());
    // A handle that outlives the factory's cache tells nobody.
    CIDirEntryRefCountPtr kept = factory.GetInterfaceEntry(path);
    {
        std::lock_guard lock(DirEntryHandleLock());
        root->GetEntryCache().Clear();
    }
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(kept->GetPath(), path);
}

// The folder kind by the item and its parent.
TEST(CRootFolderCache, FolderKindByItemAndParent) {
    struct Case {
        int32_t itemKind, parentKind;
        bool parentIsArchive, archive, validPidl;
        FolderKind expected;
    } cases[] = {
        {4, FolderKindFile, false, false, true, FolderKindRoot},
        {0, -1, true, true, true, FolderKindFile},  // no parent
        {0, FolderKindFile, true, false, true, FolderKindArchive},
        {0, FolderKindFile, false, true, true, FolderKindArchive},
        {0, FolderKindFile, false, false, true, FolderKindFile},
        {0, FolderKindFile, false, false, false, FolderKindNull},
        {0, FolderKindNull, false, false, true, FolderKindNull},
        {0, FolderKindOffline, false, false, true, FolderKindNorrith},
        {0, FolderKindNorrith, false, false, true, FolderKindNorrith},
        {5, FolderKindRoot, false, false, true, FolderKindOffline},
        {8, FolderKindRoot, false, false, true, FolderKindPrivateRoot},
        {0, FolderKindRoot, false, false, true, FolderKindFile},
        {13, FolderKindRoot, false, false, true, FolderKindFile},
        {0, FolderKindOnline, false, false, true, FolderKindOnline},
        {0, FolderKindPrivateRoot, false, false, true, FolderKindFile},
    };
    for (const Case& c : cases) {
        FolderRequest request;
        request.itemKind = c.itemKind, request.parentKind = c.parentKind;
        request.parentIsArchive = c.parentIsArchive, request.archive = c.archive, request.validPidl = c.validPidl;
        EXPECT_EQ(ChooseFolderKind(request), c.expected) << c.itemKind << " below " << c.parentKind;
    }
}

// One folder object per path; a private archive's item gets a view, another object over the
// path's archive folder; the root folder's items get the offline-media folder or the one private
// folder root by their kind.
TEST(CFolderFactory, FolderObjectsBySlotAndKind) {
    PhotoTree tree;
    CDataManager manager;
    CFolderFactory& factory = manager.GetFolderFactory();
    const std::wstring base = L"/";
    const std::wstring folderPath = tree.Path("photos");
    const std::shared_ptr<CVirtualFolder> folder = factory.GetFolderObject(base, folderPath, FolderRequest{});
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetKind(), FolderKindFile);
    EXPECT_EQ(factory.GetFolderObject(base, folderPath, FolderRequest{}), folder);
    EXPECT_EQ(manager.MakeFolderObject(folderPath), folder);

    const std::wstring zip = tree.Path("photos/album.zip");
    FolderRequest view;
    view.archiveView = true;
    const std::shared_ptr<CVirtualFolder> archiveView = factory.GetFolderObject(base, zip, view);
    ASSERT_NE(archiveView, nullptr);
    EXPECT_EQ(archiveView->GetKind(), FolderKindPrivateArchive);
    FolderRequest inside;
    inside.parentKind = FolderKindPrivateArchive;  // an item inside the archive asks the view too
    EXPECT_EQ(factory.GetFolderObject(base, zip, inside), archiveView);
    FolderRequest plain;
    plain.archive = true;
    const std::shared_ptr<CVirtualFolder> archive = factory.GetFolderObject(base, zip, plain);
    ASSERT_NE(archive, nullptr);
    EXPECT_NE(archive, archiveView);
    EXPECT_EQ(archive->GetKind(), FolderKindArchive);

    FolderRequest offline;
    offline.parentKind = FolderKindRoot, offline.itemKind = 5;
    const std::shared_ptr<CVirtualFolder> media = factory.GetFolderObject(base, tree.Path("media"), offline);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetKind(), FolderKindOffline);
    EXPECT_EQ(factory.GetFolderObject(base, tree.Path("media"), offline), media);
    FolderRequest privateRoot = offline;
    privateRoot.itemKind = 8;
    EXPECT_EQ(factory.GetFolderObject(base, tree.Path("private"), privateRoot),
              factory.GetSpecialEntry(CFolderFactory::kPrivateRootEntry)->GetFolder());
    FolderRequest other = offline;
    other.itemKind = 0;
    EXPECT_EQ(factory.GetFolderObject(base, tree.Path("other"), other)->GetKind(), FolderKindFile);
}

// Threads copy and release items and component handles of paths in two roots while the factory
// looks items up, forgets them and moves them between roots as the mount table changes.
TEST(CFolderFactory, ConcurrentLookUpsReleasesAndRootChanges) {
    PhotoTree tree;
    CDataManager manager;
    DeviceTree dev;
    const std::vector<MountEntry> one = {Mount(L"/", L"ext4", dev.Device("vda1", "5d1e0c2a-7b3f-4a9e-8c6d-2f4b1a0e9d83"), 1)};
    std::vector<MountEntry> two = one;
    two.push_back(Mount(tree.Path("photos"), L"ext4", dev.Device("sdb1", "ABCD-1234"), 17));
    CFolderFactory& factory = manager.GetFolderFactory();
    factory.SetMountSource([&] { return one; }, dev.Sources());
    const std::wstring folders[] = {tree.Path("photos/2008"), tree.Path("photosets")};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1500; ++i) {
                const std::wstring& folder = folders[(t + i) % 2];
                DirEntryRefCountPtr item = manager.GetDirEntryForFindData(folder, FindData{L"f" + std::to_wstring(i % 7)});
                DirEntryRefCountPtr copy(item), other;
                other = copy;
                EXPECT_EQ(other->GetName(), L"f" + std::to_wstring(i % 7));
                if (i % 50 == 0) {
                    CIDirEntryRefCountPtr entry = factory.GetInterfaceEntry(folder);
                    CIDirEntryRefCountPtr entryCopy(entry);
                }
            }
        });
    }
    std::thread forgetter([&] {
        while (!stop) manager.ForgetUnused();
    });
    std::thread mounter([&] {
        for (int i = 0; !stop; ++i) {
            const bool withSecond = i % 2 == 0;
            factory.SetMountSource([&, withSecond] { return withSecond ? two : one; }, dev.Sources());
        }
    });
    for (auto& thread : threads) thread.join();
    stop = true;
    forgetter.join();
    mounter.join();
    manager.ForgetUnused();
    EXPECT_EQ(manager.GetCachedCount(), 0u);
}

}  // namespace
}  // namespace RootCachesTest_cpp
