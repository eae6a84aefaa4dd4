/*
 * Checks how folder objects find, create and cache their catalog records, and how sort order,
 * custom sort and exclusion pass through them. A data manager with a fixed root ID sits on an
 * in-memory catalog, and both count the questions they get, so a test can tell a cached answer
 * from a fresh one. Folder items come from real temporary directories. The catalog is declared
 * before the manager that points to it, so it is destroyed after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/FileFolder.h"
#include "Win/TextCodec.h"

namespace VirtualFolderTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Folder records in memory, found by root, parent and name.
struct FolderCatalog : CNullCatalog {
    int32_t GetFolderInfo(int64_t root, int64_t parent, const std::wstring& name, bool create, bool excluded,
                          CDBFolderRec& record) override {
        // Counted before the lookup, so failed lookups count too; zero proves that the folder
        // never came here.
        ++asks;
        auto key = std::make_tuple(root, parent, name);
        auto it = folders.find(key);
        if (it == folders.end()) {
            // A lookup without create leaves the map as it was.
            if (!create) return kCatalogNoDatabase;
            CDBFolderRec added;
            added.ID = nextID++, added.RootID = root, added.ParentID = parent, added.Name = name;
            // A new record that is not excluded is marked unset rather than kDBNo; only
            // SetFolderExclusionState writes an explicit no.
            added.Excluded = excluded ? kDBYes : kDBUnset;
            it = folders.emplace(key, added).first;
        }
        // The caller gets a copy. Changes to it reach the map only through EditFolder.
        record = it->second;
        return kCatalogCreated;
    }
    // The map is keyed by root, parent and name, so an ID needs a scan. The pointer stays good
    // while other folders are added, because std::map does not move its elements.
    CDBFolderRec* ByID(int64_t id) {
        for (auto& [key, record] : folders)
            if (record.ID == id) return &record;
        return nullptr;
    }
    int32_t GetFolderInfoByID(int64_t id, CDBFolderRec& record) override {
        CDBFolderRec* found = ByID(id);
        if (!found) return kCatalogNoDatabase;
        record = *found;
        return kCatalogCreated;
    }
    int32_t EditFolder(const CDBFolderRec& record) override {
        CDBFolderRec* found = ByID(record.ID);
        if (!found) return kCatalogNoDatabase;
        *found = record;
        return kCatalogCreated;
    }
    int32_t SetFolderExclusionState(int64_t id, bool excluded) override {
        CDBFolderRec* found = ByID(id);
        if (!found) return kCatalogNoDatabase;
        found->Excluded = excluded ? kDBYes : kDBNo;
        return kCatalogCreated;
    }
    std::map<std::tuple<int64_t, int64_t, std::wstring>, CDBFolderRec> folders;
    // Well away from the root ID 9, so a folder ID and a root ID cannot be mistaken for each other
    // in a check.
    int64_t nextID = 100;
    int asks = 0;
};

// A data manager whose folder factory knows one root once `known` is set.
struct RootManager : CDataManager {
    explicit RootManager(ICatalog* catalog) : CDataManager(catalog) {}
    // The conditional covers the whole `known || create`: 9 when the root is known or may be made,
    // otherwise 0, which stands for no root. Creating does not set `known`, so a later call
    // without create still gets 0.
    int64_t GetRootID(const std::wstring& base, const std::wstring&, FolderKind, bool create, bool*) override {
        ++rootAsks;
        lastBase = base;
        return known || create ? 9 : 0;
    }
    // Keeps only the last notice, as the path followed by " on" or " off".
    void OnExclusionChanged(const std::wstring&, const std::wstring& path, bool excluded) override {
        changed = path + (excluded ? L" on" : L" off");
    }
    bool known = false;
    int rootAsks = 0;
    std::wstring lastBase, changed;
};

// A temporary directory holding a/b, removed with its contents when the test ends.
struct Tree {
    Tree() {
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // pointer to a literal.
        char templ[] = "/tmp/lumvue-vf-XXXXXX";
        root = mkdtemp(templ);
        fs::create_directories(root / "a" / "b");
    }
    ~Tree() { fs::remove_all(root); }
    std::wstring Path(const char* rest = "") const { return win::Utf8ToWide((root / rest).string()); }
    fs::path root;
};

// The number of folders from the volume's root down to `path`, both included.
size_t Depth(const CVirtualFolder& folder) {
    const std::wstring base = folder.GetBasePath();
    size_t depth = 1;
    // Cuts one name per turn. The max keeps the slash of a top folder: in "/tmp" the last slash is
    // at 0, so one character stays and p becomes "/". With base "/", "/tmp/x" goes to "/tmp" and
    // then "/", which gives 3. The loop ends only when p meets the base, so the base must be the
    // folder itself or one of its ancestors.
    for (std::wstring p = folder.GetPath(); p != base; p = p.substr(0, std::max<size_t>(p.rfind(L'/'), 1))) ++depth;
    return depth;
}

}  // namespace

TEST(CVirtualFolder, CatalogRecordsFromTheVolumeRootDown) {
    Tree tree;
    FolderCatalog catalog;
    RootManager manager(&catalog);
    DirEntryRefCountPtr item = manager.GetDirEntry(tree.Path("a/b"));
    ASSERT_TRUE(item);
    std::shared_ptr<CFileFolder> folder = item->EnsureFolder();
    EXPECT_EQ(folder->GetKind(), FolderKindFile);

    int64_t id = -1;
    // The call reports 1 even though there is no ID to give; a caller has to look at the ID, which
    // is set to 0.
    EXPECT_EQ(folder->EnsureCatalogFolder(false, &id), 1);  // no root record yet
    EXPECT_EQ(id, 0);
    EXPECT_EQ(catalog.asks, 0);

    EXPECT_EQ(folder->EnsureCatalogFolder(true, &id), 1);
    EXPECT_GT(id, 0);
    // One record for each level from the volume's base down to b, the base included.
    EXPECT_EQ(catalog.folders.size(), Depth(*folder));
    // The topmost record has parent 0 and a fixed name in place of a path component.
    EXPECT_EQ(catalog.folders.count({9, 0, CVirtualFolder::kRootFolderName}), 1u);
    EXPECT_EQ(catalog.ByID(id)->Name, L"b");
    EXPECT_EQ(manager.lastBase, folder->GetBasePath());

    // Taken after the records exist, so any further question to the catalog or the manager would
    // show as a difference.
    const int asks = catalog.asks, rootAsks = manager.rootAsks;
    EXPECT_EQ(folder->EnsureCatalogFolder(true, &id), 1);  // known now: nothing asked again
    EXPECT_EQ(catalog.asks, asks);
    EXPECT_EQ(manager.rootAsks, rootAsks);
    EXPECT_EQ(folder->GetCatalogFolderID(), id);
}

TEST(CVirtualFolder, SortOrderAndCustomSort) {
    Tree tree;
    FolderCatalog catalog;
    RootManager manager(&catalog);
    std::shared_ptr<CFileFolder> folder = manager.GetDirEntry(tree.Path("a"))->EnsureFolder();
    int32_t order = 7, reverse = 1;
    // Without a record the outputs are left untouched, so the 7 set above survives.
    EXPECT_EQ(folder->GetSortOrder(&order, &reverse), 0);  // no record: the caller's order stands
    EXPECT_EQ(order, 7);
    // Setting an order does not create the record; it fails with 0 until EnsureCatalogFolder has
    // made one.
    EXPECT_EQ(folder->SetSortOrder(5, 1), 0);

    int64_t id = 0;
    ASSERT_EQ(folder->EnsureCatalogFolder(true, &id), 1);
    // -1 means no order to the caller and is stored as 0.
    EXPECT_EQ(folder->SetSortOrder(-1, 0), 1);
    EXPECT_EQ(catalog.ByID(id)->Sort, 0);
    EXPECT_EQ(folder->SetSortOrder(1, 1), 1);
    // Unlike the case without a record, the outputs are now overwritten, with -1 and 0, although
    // the result is again 0.
    EXPECT_EQ(folder->GetSortOrder(&order, &reverse), 0);  // 0 and 1 read as no order
    EXPECT_EQ(order, -1);
    EXPECT_EQ(reverse, 0);
    EXPECT_EQ(folder->SetSortOrder(12, 1), 1);
    EXPECT_EQ(folder->GetSortOrder(&order, &reverse), 1);
    EXPECT_EQ(order, 12);
    EXPECT_EQ(reverse, 1);

    EXPECT_FALSE(folder->HasCustomSort());
    EXPECT_EQ(folder->SetCustomSort(true), 1);
    EXPECT_TRUE(folder->HasCustomSort());
    // The custom sort mark is the lowest bit of FolderType, so the check masks the other bits out.
    EXPECT_EQ(catalog.ByID(id)->FolderType & 1, 1);
}

TEST(CVirtualFolder, ExclusionFollowsTheParent) {
    Tree tree;
    FolderCatalog catalog;
    RootManager manager(&catalog);
    // The root must resolve without create here, because the exclusion queries are not meant to
    // make records.
    manager.known = true;
    std::shared_ptr<CFileFolder> parent = manager.GetDirEntry(tree.Path("a"))->EnsureFolder();
    std::shared_ptr<CFileFolder> child = manager.GetDirEntry(tree.Path("a/b"))->EnsureFolder();
    EXPECT_FALSE(child->IsExcluded(true));  // unknown reads as not excluded, nothing asked
    EXPECT_EQ(catalog.asks, 0);
    // The answer "not excluded" was only a default and must not be cached, or the real lookup
    // below would never happen.
    EXPECT_EQ(child->GetExcludedCache(), CVirtualFolder::kExclusionUnknown);

    int64_t id = 0;
    ASSERT_EQ(parent->EnsureCatalogFolder(true, &id), 1);
    EXPECT_EQ(parent->SetExcluded(true), 1);
    EXPECT_EQ(manager.changed, tree.Path("a") + L" on");
    EXPECT_EQ(catalog.ByID(id)->Excluded, kDBYes);
    EXPECT_TRUE(child->IsExcluded(false));  // the child has no record: the parent answers
    // The answer taken from the parent is now kept in the child.
    EXPECT_EQ(child->GetExcludedCache(), CVirtualFolder::kExcluded);
    // This changes only the cached state: the parent is still excluded in the catalog, yet the
    // child now answers no.
    EXPECT_EQ(child->SetExcludedCache(false), CVirtualFolder::kNotExcluded);
    EXPECT_FALSE(child->IsExcluded(false));
}

TEST(CVirtualFolder, VolumeRootKeepsItsCatalogName) {
    FolderCatalog catalog;
    RootManager manager(&catalog);
    // Built directly instead of through an item; the last argument is what differs from the
    // ordinary folder below.
    CFileFolder root(manager, L"/", true);
    EXPECT_TRUE(root.IsVolumeRoot());
    // Succeeds with an empty catalog, since a volume root has no record to rename here.
    EXPECT_EQ(root.RenameInCatalog(L"/elsewhere"), 1);
    CFileFolder below(manager, L"/usr");
    EXPECT_EQ(below.RenameInCatalog(L"/usr2"), 0);  // no record: the catalog refuses
}

// The item reads and writes its folder record's sort and custom-sort mark; a folder kept out of
// the catalog has neither and writes nothing.
TEST(CVirtualFolder, ItemsSortAndTypeFlagInTheFolderRecord) {
    Tree tree;
    FolderCatalog catalog;
    RootManager manager(&catalog);
    manager.known = true;
    const DirEntryRefCountPtr item = manager.GetDirEntry(tree.Path("a"));
    int32_t sort = 0;
    bool descending = false;
    EXPECT_FALSE(item->HasFolderTypeFlag(false));  // no record yet, none made by asking
    EXPECT_EQ(catalog.folders.size(), 0u);
    // Setting a sort through the item makes the missing record itself, whereas SetSortOrder on the
    // folder would fail.
    ASSERT_TRUE(item->SetFolderSort(12, true, false));
    const int64_t id = item->GetFolder()->GetCatalogFolderID();
    ASSERT_NE(catalog.ByID(id), nullptr);
    EXPECT_EQ(catalog.ByID(id)->Sort, 12);
    EXPECT_EQ(catalog.ByID(id)->SortReversed, 1);
    EXPECT_TRUE(item->GetFolderSort(sort, descending, false));
    EXPECT_EQ(sort, 12);
    EXPECT_TRUE(descending);
    ASSERT_TRUE(item->SetFolderSort(1, true, false));  // a stored 1 is no order
    // A failed read still resets both outputs, so the 12 and true from before do not linger.
    EXPECT_FALSE(item->GetFolderSort(sort, descending, false));
    EXPECT_EQ(sort, -1);
    EXPECT_FALSE(descending);
    ASSERT_TRUE(item->SetFolderSort(-1, false, false));
    EXPECT_EQ(catalog.ByID(id)->Sort, 0);

    EXPECT_TRUE(item->SetFolderTypeFlag(true));
    EXPECT_TRUE(item->HasFolderTypeFlag(false));
    EXPECT_EQ(catalog.ByID(id)->FolderType & 1, 1);
    EXPECT_TRUE(item->SetFolderTypeFlag(false));
    EXPECT_FALSE(item->HasFolderTypeFlag(false));

    // Excluding a keeps a/b out of the catalog as well; the calls on `below` rest on that
    // inherited state.
    ASSERT_EQ(item->GetFolder()->SetExcluded(true), 1);
    const DirEntryRefCountPtr below = manager.GetDirEntry(tree.Path("a/b"));
    // Counted after the exclusion, so the last check shows that the refused writes added no
    // record.
    const size_t records = catalog.folders.size();
    EXPECT_FALSE(below->SetFolderSort(5, false, false));
    EXPECT_FALSE(below->SetFolderTypeFlag(true));
    EXPECT_FALSE(below->GetFolderSort(sort, descending, false));
    EXPECT_EQ(catalog.folders.size(), records);
}

// A folder item that moves answers from its new place: its exclusion and catalog folder are those of
// the folder it moved into, not the answers kept for its old path.
TEST(CVirtualFolder, AMovedFolderForgetsItsKeptAnswers) {
    Tree tree;
    fs::create_directories(tree.root / "c");
    FolderCatalog catalog;
    RootManager manager(&catalog);
    manager.known = true;
    ASSERT_EQ(manager.GetDirEntry(tree.Path("a"))->GetFolder()->EnsureCatalogFolder(true, nullptr), 1);
    ASSERT_EQ(manager.GetDirEntry(tree.Path("a"))->GetFolder()->SetExcluded(true), 1);
    const DirEntryRefCountPtr moving = manager.GetDirEntry(tree.Path("a/b"));
    // Fills the cache with "excluded" from the old parent, so that there is a stale answer for the
    // move to drop.
    EXPECT_TRUE(moving->GetFolder()->IsExcluded(false));
    EXPECT_FALSE(moving->SetFolderSort(7, false, false));

    // Moved on disk, and re-keyed as the data manager does after a rename or a drive change.
    fs::rename(tree.root / "a" / "b", tree.root / "c" / "b");
    // The result counts the items re-keyed: only a/b lies at or below the old path.
    ASSERT_EQ(manager.RenameCachedItems(tree.Path("a/b"), tree.Path("c/b"), false), 1);
    ASSERT_EQ(moving->GetPath(), tree.Path("c/b"));
    EXPECT_FALSE(moving->GetFolder()->IsExcluded(false));
    EXPECT_EQ(moving->GetFolder()->GetPath(), tree.Path("c/b"));
    // The same call was refused at the old place. It now makes the records for c and b, which the
    // checks below follow from child to parent.
    ASSERT_TRUE(moving->SetFolderSort(7, false, false));
    const CDBFolderRec* record = catalog.ByID(moving->GetFolder()->GetCatalogFolderID());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name, L"b");
    EXPECT_EQ(catalog.ByID(record->ParentID)->Name, L"c");
}

}  // namespace
}  // namespace VirtualFolderTest_cpp
