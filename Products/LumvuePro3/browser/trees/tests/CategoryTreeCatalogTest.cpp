// The category tree over a real catalog, read back through the request layer.
#include <gtest/gtest.h>

#include <set>

#include "BrowserTrees/CategoryTree.h"
#include "CategoryTestSupport.h"
#include "RealCatalog.h"

namespace CategoryTreeCatalogTest_cpp {
namespace {
namespace {

// Goes to the catalog itself, not to the tree: first the asset's category IDs, then a record for
// each ID. The set drops order and folds equal names into one. The checks inside are EXPECT
// because ASSERT returns without a value and so cannot be used in a function that returns one.
std::set<std::wstring> CategoriesOf(RealCatalog& real, int64_t asset) {
    std::vector<int64_t> ids;
    EXPECT_EQ(real.catalog->GetAssetCategories(asset, ids), 513);
    std::set<std::wstring> names;
    for (int64_t id : ids) {
        CDBCategoryRec record;
        EXPECT_EQ(real.catalog->GetCategoryInfo(id, record), 513);
        names.insert(record.Name);
    }
    return names;
}

std::vector<std::wstring> ChildNames(const CTree::Node* node) {
    std::vector<std::wstring> names;
    for (auto* child = CCategoryTree::GetFirstChild(node); child; child = CCategoryTree::GetNextSibling(child))
        names.push_back(CCategoryTree::GetNodeName(child));
    return names;
}

TEST(CategoryTreeCatalog, ChangesReachTheCatalogAndAFreshTreeReadsThemBack) {
    RealCatalog real;
    auto tree = CCategoryTree::Build(real.manager.get());
    ASSERT_NE(tree, nullptr);
    std::vector<CDBCategoryRootRec> roots;
    ASSERT_EQ(real.catalog->GetCategoryRootList(roots), 513);
    ASSERT_EQ(roots.size(), 4u) << "the four default roots";
    EXPECT_EQ(roots[0].Name, L"People");
    EXPECT_EQ(roots[0].IconID, 17213);

    // The lower-case text finds People because the lookup ignores case, and a null parent stands
    // for the top level.
    auto* people = tree->FindChildByName(nullptr, L"people");
    ASSERT_NE(people, nullptr);
    auto* anna = tree->AddCategory(people, L"Anna", 0);
    ASSERT_NE(anna, nullptr);
    auto* trips = tree->AddCategory(nullptr, L"Trips", 17219);
    ASSERT_NE(trips, nullptr);
    auto* alps = tree->AddCategory(trips, L"Alps", 0);
    auto* zermatt = tree->AddCategory(alps, L"Zermatt", 0);
    ASSERT_NE(zermatt, nullptr);
    // Alps takes Zermatt along and becomes a branch of its own. This has to come before the copy,
    // which names Alps as its source, and it leaves Trips without children for the last check.
    ASSERT_EQ(tree->MoveCategory(nullptr, alps), 1);
    ASSERT_EQ(tree->RenameCategory(anna, L"Anne"), 1);
    ASSERT_EQ(tree->DeleteCategory(tree->FindChildByName(nullptr, L"Events"), true), 1);
    ASSERT_EQ(tree->RenameCategory(tree->FindChildByName(nullptr, L"Other"), L"Misc"), 1);
    CCategoryTree::CCategoryTreeNode* copy = nullptr;
    // Looking the target up as Misc, not Other, relies on the rename one step earlier having
    // reached the tree's own nodes. The last argument receives the top node of the copy.
    ASSERT_EQ(tree->CopyCategory(tree->FindChildByName(nullptr, L"Misc"), alps, copy), 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ChildNames(copy), std::vector<std::wstring>{L"Zermatt"});

    // A second tree built over the same manager has nodes of its own, so what it finds must have
    // come from the stored records. The first tree stays alive because its Zermatt node is still
    // asked for its ID below.
    auto again = CCategoryTree::Build(real.manager.get());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->FindChildByName(again->FindChildByName(nullptr, L"People"), L"Anne"), nullptr);
    EXPECT_EQ(again->FindChildByName(nullptr, L"Events"), nullptr);
    auto* misc = again->FindChildByName(nullptr, L"Misc");
    ASSERT_NE(misc, nullptr) << "a top category's rename";
    auto* copied = again->FindChildByName(misc, L"Alps");
    ASSERT_NE(copied, nullptr) << "the copy";
    EXPECT_NE(again->FindChildByName(copied, L"Zermatt"), nullptr);
    auto* moved = again->FindChildByName(nullptr, L"Alps");
    ASSERT_NE(moved, nullptr) << "a branch of its own";
    int32_t icon = 0;
    ASSERT_TRUE(again->LookupRootIcon(moved->GetCategory()->GetRootCategoryID(), icon));
    EXPECT_EQ(icon, 17219) << "the old branch's icon";
    // Nodes cannot be compared across the two trees, so the category ID links them. The search
    // starts at the moved branch, which keeps the copy below Misc out of it.
    auto* below = again->FindByID(moved, zermatt->GetCategory()->GetID(), true);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->GetCategory()->GetRootCategoryID(), moved->GetCategory()->GetRootCategoryID());
    EXPECT_TRUE(again->FindChildByName(nullptr, L"Trips")->GetFirstChild() == nullptr);
}

TEST(CategoryTreeCatalog, AFragmentReplacesTheAssignmentInTheCatalog) {
    RealCatalog real;
    auto tree = CCategoryTree::Build(real.manager.get());
    ASSERT_NE(tree, nullptr);
    const int64_t asset = real.Asset(L"a.jpg");
    ASSERT_NE(asset, 0);
    auto* places = tree->FindChildByName(nullptr, L"Places");
    CDirRefTable items;
    items.Add(DirEntryRefCountPtr(new AssetItem(L"a.jpg", asset)));
    // Gives the asset a category that the fragment does not mention, so that the later result can
    // tell replacing from adding.
    ASSERT_EQ(tree->AssignFiles(places, items), 1);
    EXPECT_EQ(CategoriesOf(real, asset), std::set<std::wstring>{L"Places"});

    // People is marked 0 and serves only as the path to Anna, so the asset must not end up in it.
    // Anna and Trips are not among the default roots, so applying the fragment also has to create
    // them.
    const std::string fragment =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Categories><Category Assigned=\"0\">People"
        "<Category Assigned=\"1\">Anna</Category></Category><Category Assigned=\"1\">Trips</Category></Categories>";
    ASSERT_EQ(tree->ApplyCategoriesXml(items.GetAt(0), fragment), 1);
    EXPECT_EQ(CategoriesOf(real, asset), (std::set<std::wstring>{L"Anna", L"Trips"}));
    // The elements are left unclosed. Such a fragment is refused as a whole with 0, and the
    // assignment made before it stays.
    EXPECT_EQ(tree->ApplyCategoriesXml(items.GetAt(0), "<Categories><Category>"), 0);
    EXPECT_EQ(CategoriesOf(real, asset), (std::set<std::wstring>{L"Anna", L"Trips"}));
}

}  // namespace
}  // namespace
}  // namespace CategoryTreeCatalogTest_cpp
