// The view filter's back and forward stacks: what each step records and restores, the guard of
// a search request in preparation, and the cleaning of both stacks when folders or categories go.
#include <gtest/gtest.h>

#include "BrowserNavigation/NavigationUpdates.h"
#include "BrowserTrees/CategoryTree.h"
#include "ViewFilterTesting.h"

namespace ViewFilterHistoryTest_cpp {
namespace {

using namespace navtest;

namespace {

std::wstring FirstFolder(const CViewFilter& filter) {
    CDirRefTable folders;
    filter.GetFolders(folders, true);
    return folders.GetCount() ? folders.GetAt(0)->GetPath() : std::wstring();
}

// A category tree of the application with categories 1 to 3.
std::shared_ptr<CCategoryTree> ThreeCategories(CDataManager& data) {
    auto tree = std::make_shared<CCategoryTree>(CCategoryTree::MakeRootNode(), &data);
    for (int64_t id = 1; id <= 3; ++id) {
        CDBCategoryRec record;
        record.ID = id;
        record.Name = L"c" + std::to_wstring(id);
        tree->AppendNode(nullptr, new CCategoryTree::CCategoryTreeNode(std::make_unique<CCategory>(record)));
    }
    return tree;
}

std::vector<CCategory> Categories(std::initializer_list<int64_t> ids) {
    std::vector<CCategory> out;
    for (int64_t id : ids) {
        CCategory category;
        category.SetID(id);
        out.push_back(category);
    }
    return out;
}

}  // namespace

TEST(ViewFilterHistory, BackAndForwardStepThroughTheSelections) {
    Fixture f;
    TempFolder a(0), b(0), c(0);
    for (const TempFolder* folder : {&a, &b, &c}) f.filter.BrowseFolders(f.Table({f.Folder(folder->path)}), 0, 0);
    EXPECT_EQ(f.filter.BackStack().GetCount(), 2);
    EXPECT_FALSE(f.filter.CanGoForward());

    f.frame.kinds.clear();
    ASSERT_TRUE(f.filter.GoBack());
    EXPECT_EQ(FirstFolder(f.filter), b.path.wstring());
    EXPECT_EQ(f.filter.BackStack().GetCount(), 1);
    EXPECT_EQ(f.filter.ForwardStack().GetCount(), 1);
    EXPECT_NE(std::find(f.frame.kinds.begin(), f.frame.kinds.end(), kUpdateHistoryInvoked), f.frame.kinds.end());
    ASSERT_TRUE(f.filter.GoBack());
    EXPECT_EQ(FirstFolder(f.filter), a.path.wstring());
    EXPECT_FALSE(f.filter.CanGoBack());
    // Empty stacks: nothing happens, the frame is not asked.
    const int browses = f.frame.historyBrowses;
    EXPECT_FALSE(f.filter.GoBack());
    EXPECT_EQ(f.frame.historyBrowses, browses);
    EXPECT_EQ(FirstFolder(f.filter), a.path.wstring());

    ASSERT_TRUE(f.filter.GoForward());
    EXPECT_EQ(FirstFolder(f.filter), b.path.wstring());
    EXPECT_EQ(f.filter.BackStack().GetCount(), 1);
    EXPECT_EQ(f.filter.ForwardStack().GetCount(), 1);

    // A new browse after a step back: the way forward is gone.
    f.filter.BrowseFolders(f.Table({f.Folder(a.path)}), 0, 0);
    EXPECT_FALSE(f.filter.CanGoForward());
    EXPECT_FALSE(f.filter.GoForward());
    EXPECT_EQ(f.filter.BackStack().GetCount(), 2);
}

// While a search request is prepared the current state is not recorded going back; going
// forward always records it.
TEST(ViewFilterHistory, ARequestInPreparationIsNotRecorded) {
    Fixture f;
    TempFolder a(0), b(0);
    f.filter.BrowseFolders(f.Table({f.Folder(a.path)}), 0, 0);
    f.filter.BrowseFolders(f.Table({f.Folder(b.path)}), 0, 0);
    f.filter.RequestBusy().Set(1);
    ASSERT_TRUE(f.filter.GoBack());
    EXPECT_EQ(FirstFolder(f.filter), a.path.wstring());
    EXPECT_FALSE(f.filter.CanGoForward());
    f.filter.RequestBusy().Set(0);

    f.filter.BrowseFolders(f.Table({f.Folder(b.path)}), 0, 0);
    ASSERT_TRUE(f.filter.GoBack());
    f.filter.RequestBusy().Set(1);
    ASSERT_TRUE(f.filter.GoForward());
    EXPECT_EQ(FirstFolder(f.filter), b.path.wstring());
    EXPECT_EQ(f.filter.BackStack().GetCount(), 1);
    f.filter.RequestBusy().Set(0);
    EXPECT_TRUE(f.filter.CancelAndGoBack());
    EXPECT_EQ(FirstFolder(f.filter), a.path.wstring());
}

// A step back restores the mode word with the selection: a category view, the combined mode.
TEST(ViewFilterHistory, AStepRestoresTheModeAndEveryKind) {
    Fixture f;
    f.filter.SetCategoryTree(ThreeCategories(f.data));
    TempFolder a(0);
    f.filter.BrowseFolders(f.Table({f.Folder(a.path)}), 0, 0);
    const auto categories = Categories({1, 2, 3});
    const std::vector<int32_t> ratings{4};
    f.filter.BrowseCategories(&categories, kBrowseRatings, nullptr, &ratings, 0);
    f.filter.ToggleCombinedMode(true);
    EXPECT_TRUE(f.filter.IsCombined());
    const int updates = f.list.updates;
    ASSERT_TRUE(f.filter.GoBack());
    EXPECT_EQ(f.filter.GetMode(), kModeCategories);
    EXPECT_GT(f.list.updates, updates);  // the combined bit changed: the controller hears of it
    std::vector<CCategory> now;
    f.filter.GetCategories(now);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(f.filter.GetRatings(), ratings);
    EXPECT_EQ(f.filter.GetBrowsingType(), kBrowseRatings);
    ASSERT_TRUE(f.filter.GoBack());
    EXPECT_EQ(f.filter.GetMode(), kModeFolders);
    EXPECT_EQ(FirstFolder(f.filter), a.path.wstring());
}

// History keeps categories by id: one deleted since comes back without the deleted one.
TEST(ViewFilterHistory, ADeletedCategoryIsLeftOutOfTheStep) {
    Fixture f;
    const auto tree = ThreeCategories(f.data);
    f.filter.SetCategoryTree(tree);
    const auto categories = Categories({1, 2, 3});
    f.filter.BrowseCategories(&categories, 0, nullptr, nullptr, 0);
    const auto other = Categories({1});
    f.filter.BrowseCategories(&other, 0, nullptr, nullptr, 0);
    ASSERT_EQ(tree->DeleteCategory(tree->FindByID(tree->GetRoot(), 2, true), false), 1);
    ASSERT_TRUE(f.filter.GoBack());
    std::vector<CCategory> now;
    f.filter.GetCategories(now);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].GetID(), 1);
    EXPECT_EQ(now[1].GetID(), 3);
}

// Deleting any item cleans both stacks: an item loses the deleted folders and goes when none is
// left, also when it held categories or dates besides, and an item without folders always goes.
TEST(ViewFilterHistory, DeletionsCleanBothStacks) {
    Fixture f;
    f.filter.SetCategoryTree(ThreeCategories(f.data));
    TempFolder a(1), b(0);
    const DirEntryRefCountPtr gone = f.Folder(a.path), kept = f.Folder(b.path);
    f.filter.BrowseFolders(f.Table({gone}), 0, 0);
    // Categories on top of the folder (the combined mode keeps both).
    f.filter.ToggleCombinedMode(true);
    f.filter.BrowseFolders(f.Table({gone}), 0, 0);
    const auto categories = Categories({1});
    f.filter.BrowseCategories(&categories, 0, nullptr, nullptr, 0);
    f.filter.SetModeFlags(kModeCombined, false);
    f.filter.BrowseFolders(f.Table({kept}), 0, 0);
    const auto only = Categories({2});
    f.filter.BrowseCategories(&only, 0, nullptr, nullptr, 0);  // folders: `kept` still selected
    f.filter.BrowseFolders(f.Table({kept, gone}), 0, 0);
    const int before = f.filter.BackStack().GetCount();
    ASSERT_GE(before, 5);
    // A file of `gone` and the folder itself.
    CDirRefTable deleted = f.Table({gone});
    f.filter.RemoveDeletedFolders(deleted);
    for (int i = 0; i < f.filter.BackStack().GetCount(); ++i) {
        const CHistoryItem& item = *f.filter.BackStack().GetAt(i);
        ASSERT_GT(item.folders.GetCount(), 0);
        for (int j = 0; j < item.folders.GetCount(); ++j)
            EXPECT_EQ(item.folders.GetAt(j)->GetPath(), kept.GetPointer()->GetPath());
    }
    EXPECT_FALSE(f.filter.IsFolderSelected(gone));

    // A category browse with no folder at all goes at the first deletion of anything.
    Fixture g;
    g.filter.SetCategoryTree(ThreeCategories(g.data));
    g.filter.BrowseCategories(&categories, 0, nullptr, nullptr, 0);
    g.filter.BrowseCategories(&only, 0, nullptr, nullptr, 0);
    ASSERT_EQ(g.filter.BackStack().GetCount(), 1);
    TempFolder c(1);
    g.filter.RemoveDeletedFolders(g.Table({g.data.GetDirEntry((c.path / "p0.jpg").wstring())}));
    EXPECT_EQ(g.filter.BackStack().GetCount(), 0);
}

}  // namespace
}  // namespace ViewFilterHistoryTest_cpp
