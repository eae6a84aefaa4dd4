/*
 * Checks which catalog requests CCategoryModel makes for its calls, and what it returns and marks
 * on the items afterwards. The model works on a fake catalog whose log, last ID list and read
 * counter show what arrived, so a test can prove that a call was turned down before the catalog
 * was asked. The items carry a fixed asset ID and remember the mark the model gives them. The fake
 * keeps its state from call to call, so a test clears the log before it checks that a later call
 * sends nothing.
 */
#include <gtest/gtest.h>

#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/NorrithFolders.h"
#include "Data/VirtualFolder.h"
#include "Foundation/ResourceModule.h"

namespace CategoryModelTest_cpp {
namespace {
namespace {

// An in-memory catalog of category roots and trees that records the requests it answers.
struct FakeCategories : ICategoryCatalog {
    // The answer for a request that was carried out; the lookups below answer 512 for an ID they
    // do not hold.
    static constexpr int32_t kDone = 513;
    int32_t GetCategoryRootList(std::vector<CDBCategoryRootRec>& out) override {
        ++rootReads;
        out = roots;
        return kDone;
    }
    // One request uses up two IDs, the root's first and then its top category's: on a new catalog
    // the first root gets 1 and its top 2, the next root 3 and 4. The log keeps the IconID, by
    // which the tests recognise the default roots.
    int32_t AddCategoryRoot(CDBCategoryRootRec& root, int64_t& top, bool announce) override {
        root.ID = nextID++;
        top = nextID++;
        roots.push_back(root);
        tops[root.ID] = top;
        CDBCategoryRec category;
        category.ID = top, category.RootID = root.ID, category.Name = root.Name;
        categories[top] = category;
        log.push_back("root " + std::to_string(root.IconID) + (announce ? " announced" : ""));
        return kDone;
    }
    int32_t GetCategoryIDByRootID(int64_t root, int64_t& category) override {
        // Asked before indexing, because operator[] on a map would add the missing root with
        // category 0.
        if (!tops.count(root)) return 512;
        category = tops[root];
        return kDone;
    }
    int32_t GetCategoryTree(int64_t, int64_t category, int32_t, CDBCategoryTree& tree) override {
        if (!categories.count(category)) return 512;
        // The tree receives the asked category alone, without children, which is why a branch's
        // count is 1.
        tree.Add(category, new CDBCategoryRec(categories[category]));
        return kDone;
    }
    int32_t GetCategoryInfo(int64_t id, CDBCategoryRec& out) override {
        if (!categories.count(id)) return 512;
        out = categories[id];
        return kDone;
    }
    // An unknown ID changes no root but is still logged and answered as done, so an empty log
    // means that the model never sent the edit.
    int32_t EditCategoryRoot(const CDBCategoryRootRec& root, bool) override {
        for (CDBCategoryRootRec& r : roots)
            if (r.ID == root.ID) r = root;
        log.push_back("edit root");
        return kDone;
    }
    // Only logs the move; the maps stay as they were, so tops still gives the values the test
    // compares with.
    int32_t MoveCategoryTree(int64_t category, int64_t root, int64_t, int64_t top) override {
        log.push_back("move " + std::to_string(category) + " to " + std::to_string(root) + " top " + std::to_string(top));
        return kDone;
    }
    int32_t GetAssetIDList(std::vector<CDBQueryAssetNameRec>& names) override {
        // Fills the IDs into the caller's list in place, 0 for a name the catalog does not hold.
        for (CDBQueryAssetNameRec& name : names) name.AssetID = catalogued.count(name.Name) ? catalogued[name.Name] : 0;
        return kDone;
    }
    int32_t AddAssetsToCategory(int64_t category, const std::vector<int64_t>& ids, bool) override {
        sent = ids;
        log.push_back("assign " + std::to_string(category));
        return kDone;
    }
    int32_t UncategorizeAssets(const std::vector<int64_t>& ids, bool) override {
        sent = ids;
        log.push_back("uncategorize");
        return kDone;
    }
    int32_t GetCategoryStatusEntries(int64_t, const std::vector<int64_t>& ids, std::vector<CategoryStatusEntry>& out) override {
        sent = ids;
        log.push_back("status");
        // Appends without clearing what the list held. The made-up entry is derived from the asset
        // ID, so asset 41 gives {410, 2} and an entry can be traced to its item.
        for (int64_t id : ids) out.push_back({id * 10, 2});
        return kDone;
    }
    int32_t AnnounceCategory(int64_t category) override {
        log.push_back("announce " + std::to_string(category));
        return kDone;
    }

    std::vector<CDBCategoryRootRec> roots;
    std::map<int64_t, int64_t> tops;
    std::map<int64_t, CDBCategoryRec> categories;
    std::map<std::wstring, int64_t> catalogued;  // by name
    // The ID list of the latest request that carried one. Three kinds of request share it and each
    // replaces it, so read it before the next call.
    std::vector<int64_t> sent;
    std::vector<std::string> log;
    int rootReads = 0;
    // Starts at 1, so no root or category ever gets 0, the value the move test passes for "no
    // root".
    int64_t nextID = 1;
};

// An item that knows its asset (0: not yet) and keeps its categorised mark.
struct CatalogItem : CDirEntry {
    CatalogItem(const wchar_t* name, int64_t asset) : CDirEntry(std::wstring(L"/p/") + name, FindData{name}), asset(asset) {}
    int64_t GetAssetID(bool) override { return asset; }
    void SetCategorised(bool on) override { categorised = on ? 1 : 0; }
    int64_t asset;
    // -1 until the model sets a mark, which keeps "never touched" apart from 0, "mark removed".
    int categorised = -1;
};

// Wraps the raw items in counted pointers, in the order given. Tests that read an item afterwards
// keep its table in a variable, so that the item is still held.
CDirRefTable Items(std::initializer_list<CatalogItem*> items) {
    CDirRefTable table;
    for (CatalogItem* item : items) table.Add(DirEntryRefCountPtr(item));
    return table;
}

}  // namespace

TEST(CCategoryModel, BranchesOfAnEmptyCatalogAreTheDefaultRoots) {
    FakeCategories catalog;
    CCategoryModel model(catalog, nullptr);
    std::vector<CCategoryRootBranch> branches;
    EXPECT_EQ(model.GetCategoryBranches(branches), 1);
    ASSERT_EQ(branches.size(), 4u);
    EXPECT_EQ(catalog.log, (std::vector<std::string>{"root 17213 announced", "root 17214 announced",
                                                      "root 17215 announced", "root 17216 announced"}));
    EXPECT_EQ(branches[2].rootValue, 17215);
    EXPECT_EQ(branches[0].tree->GetCount(), 1);
    // The one call reads the root list twice; another read would fail here.
    EXPECT_EQ(catalog.rootReads, 2);

    EXPECT_EQ(model.GetRootValue(catalog.roots[1].ID), 17214);
    EXPECT_EQ(model.GetRootValue(999), 0);
    catalog.log.clear();
    EXPECT_EQ(model.RenameCategory(999, true, L"x"), 0);  // a root that is not listed: nothing changes
    EXPECT_TRUE(catalog.log.empty());

    // Moving a category to no root makes it the top of a new one.
    int64_t root = 0;
    // The four default roots took the IDs 1 to 8, so this is category 2. The new root gets 9 and
    // its top 10, and the log ends with "move 2 to 9 top 10".
    const int64_t category = catalog.tops[catalog.roots[0].ID];
    EXPECT_EQ(model.MoveCategory(category, root, 0, 7), 1);
    EXPECT_EQ(root, catalog.roots.back().ID);
    EXPECT_EQ(catalog.log.back(), "move " + std::to_string(category) + " to " + std::to_string(root) + " top " +
                                      std::to_string(catalog.tops[root]));
}

TEST(CCategoryModel, AssignFindsUncataloguedItemsByName) {
    FakeCategories catalog;
    catalog.catalogued[L"b.jpg"] = 22;
    CCategoryModel model(catalog, nullptr);
    auto* a = new CatalogItem(L"a.jpg", 11);
    auto* b = new CatalogItem(L"b.jpg", 0);
    auto* c = new CatalogItem(L"c.jpg", 33);
    auto* unknown = new CatalogItem(L"new.jpg", 0);
    const CDirRefTable items = Items({a, b, unknown, c});
    EXPECT_EQ(model.AssignCategories(5, items, nullptr), 1);
    // 22 comes from the lookup by name, yet stands between the two IDs that were known from the
    // start.
    EXPECT_EQ(catalog.sent, (std::vector<int64_t>{11, 22, 33})) << "table order; an unknown file is left out";
    EXPECT_EQ(a->categorised, 1);
    EXPECT_EQ(b->categorised, 1);
    EXPECT_EQ(unknown->categorised, -1);

    // A quit requested before the first item sends nothing.
    catalog.sent.clear();
    catalog.log.clear();
    CThreadStore::CQuitThread quit;
    quit.SetQuitRequested(1);
    EXPECT_EQ(model.AssignCategories(5, items, &quit), 0);
    EXPECT_TRUE(catalog.log.empty());
}

TEST(CCategoryModel, UncategorizeOnlyCataloguedItems) {
    FakeCategories catalog;
    CCategoryModel model(catalog, nullptr);
    auto* first = new CatalogItem(L"a.jpg", 0);
    auto* second = new CatalogItem(L"b.jpg", 42);
    CDirRefTable items = Items({first, second});
    // An empty pointer in the table must be passed over like an item without an asset ID.
    items.Add(DirEntryRefCountPtr());
    EXPECT_EQ(model.Uncategorize(items, false), 1);
    EXPECT_EQ(catalog.sent, std::vector<int64_t>{42});
    EXPECT_EQ(first->categorised, -1);
    EXPECT_EQ(second->categorised, 0);
    catalog.log.clear();
    // With no ID left to send, the answer is 0 and the catalog is not asked.
    EXPECT_EQ(model.Uncategorize(Items({new CatalogItem(L"c.jpg", 0)}), false), 0);
    EXPECT_TRUE(catalog.log.empty());
}

namespace {

// A folder that allows every change of its items, or none.
struct Holder : CVirtualFolder {
    Holder(CDataManager& manager, bool changeable) : CVirtualFolder(manager, FolderKindFile, L"/p"), changeable(changeable) {}
    void GetCapabilities(CDirEntry&, ItemCapabilities& out) override {
        // The three change flags move together while copying stays allowed, so two holders differ
        // only in whether their items may be changed.
        out.canDelete = out.canRename = out.canMove = changeable;
        out.canCopy = out.isFileSystem = true;
    }
    bool changeable;
};

}  // namespace

// The selection's category status asks only for catalogued items that may be changed where
// they lie: an item of a folder that allows no change, and an item of a catalogued disc, are left out.
TEST(CCategoryModel, ItemsCategoryStatusLeavesOutReadOnlyLocations) {
    FakeCategories catalog;
    CDataManager manager;
    CCategoryModel model(catalog, nullptr);
    const auto open = std::make_shared<Holder>(manager, true), locked = std::make_shared<Holder>(manager, false);
    auto* free = new CatalogItem(L"a.jpg", 41);  // no folder holds it: not read-only
    auto* changeable = new CatalogItem(L"b.jpg", 42);
    auto* readOnly = new CatalogItem(L"c.jpg", 43);
    auto* onDisc = new CatalogItem(L"d.jpg", 44);
    changeable->SetParentFolder(open);
    readOnly->SetParentFolder(locked);
    const DirEntryRefCountPtr disc = MakeNorrithEntry(manager, L"Summer", true);
    ASSERT_TRUE(disc);
    onDisc->SetParentFolder(disc->GetFolder());
    // These four checks establish the premise; the list sent below follows from them.
    EXPECT_FALSE(free->IsReadOnlyLocation(0, true));
    EXPECT_FALSE(changeable->IsReadOnlyLocation(0, true));
    EXPECT_TRUE(readOnly->IsReadOnlyLocation(0, true));
    EXPECT_TRUE(onDisc->IsReadOnlyLocation(0, true));

    std::vector<CategoryStatusEntry> entries;
    EXPECT_EQ(model.GetItemsCategoryStatus(Items({free, changeable, readOnly, onDisc}), entries), 1);
    // 43 and 44 are missing although both items have asset IDs, so it is their location that keeps
    // them out.
    EXPECT_EQ(catalog.sent, (std::vector<int64_t>{41, 42}));
    EXPECT_EQ(entries, (std::vector<CategoryStatusEntry>{{410, 2}, {420, 2}}));
    // Only read-only items: nothing is asked, nothing answered.
    catalog.log.clear();
    auto* alone = new CatalogItem(L"e.jpg", 45);
    alone->SetParentFolder(locked);
    // The list still holds the two entries from the call before, so finding it empty shows that it
    // is cleared even when the answer is 0.
    EXPECT_EQ(model.GetItemsCategoryStatus(Items({alone}), entries), 0);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(catalog.log.empty());
}

TEST(CCategoryModel, WithoutACatalogNothingIsDone) {
    // The cast selects the constructor that takes a data manager.
    CCategoryModel model(static_cast<CDataManager*>(nullptr));
    std::vector<CCategoryRootBranch> branches;
    EXPECT_EQ(model.GetCategoryBranches(branches), 0);
    // The item has an asset ID, so the 0 comes from the absent catalog and not from an empty
    // selection.
    EXPECT_EQ(model.Uncategorize(Items({new CatalogItem(L"a.jpg", 4)}), false), 0);
}

}  // namespace
}  // namespace CategoryModelTest_cpp
