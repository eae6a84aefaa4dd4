/*
 * Runs the category tree against the in-memory catalog and compares three things after a change:
 * the nodes, the lookups by ID, name and icon, and the stored records. The tests that need
 * particular branches write them into the catalog before the first call of Tree(), since that call
 * builds the tree and later calls return the same one. With nothing added first, the tree starts
 * with the four default roots. Return values of 1 and 0 tell a change that was made from one that
 * was refused.
 */
#include "CategoryTestSupport.h"

namespace CategoryTreeTest_cpp {
namespace {
namespace {

using Node = CCategoryTree::CCategoryTreeNode;

TEST_F(CategoryTest, AnEmptyCatalogGetsTheFourDefaultRootsAndTheRootPlaceholderHasIDZero) {
    CCategoryTree& tree = Tree();
    EXPECT_EQ(ChildNames(tree.GetRoot()), (std::vector<std::wstring>{L"People", L"Places", L"Events", L"Other"}));
    // ID 0 belongs to the root placeholder alone, so the search returns its own starting node
    // here, and the loop below checks that no default root has that ID.
    EXPECT_EQ(tree.FindByID(tree.GetRoot(), 0, true), tree.GetRoot());
    EXPECT_EQ(CCategoryTree::GetNodeName(tree.GetRoot()), L"DummyRootCategory");
    EXPECT_FALSE(CCategoryTree::IsEditable(tree.GetRoot()));
    // The icons run on in the order of the roots: People 17213, Places 17214, Events 17215, Other
    // 17216. A changed order of the roots would fail here as well as in the name check.
    int32_t icon = 0, expected = 17213;
    for (auto* top = CCategoryTree::GetFirstChild(tree.GetRoot()); top; top = CCategoryTree::GetNextSibling(top)) {
        EXPECT_NE(top->GetCategory()->GetID(), 0);
        ASSERT_TRUE(tree.LookupRootIcon(top->GetCategory()->GetRootCategoryID(), icon));
        EXPECT_EQ(icon, expected++);
    }
    EXPECT_EQ(tree.GetDefaultCategory(false), CCategoryTree::GetFirstChild(tree.GetRoot()));
}

TEST_F(CategoryTest, BranchesAreBuiltParentsFirstAndLookedUpByIDAndNameWithoutCase) {
    const int64_t trips = AddBranch(L"Trips", 17219);
    const int64_t alps = m_catalog.AddCategoryRecord(trips, L"Alps", RootOf(trips));
    const int64_t zermatt = m_catalog.AddCategoryRecord(alps, L"Zermatt", RootOf(trips));
    CCategoryTree& tree = Tree();
    Node* top = tree.FindByID(tree.GetRoot(), trips, false);
    ASSERT_NE(top, nullptr);
    Node* below = tree.FindByID(tree.GetRoot(), zermatt, true);
    ASSERT_NE(below, nullptr);
    // The last argument of FindByID chooses the depth: false looks at direct children only, true
    // at the whole subtree below the start. Zermatt is two levels below Trips, so from the root
    // only the deep search finds it.
    EXPECT_EQ(CCategoryTree::GetParent(below), tree.FindByID(top, alps, false));
    EXPECT_EQ(tree.FindByID(tree.GetRoot(), zermatt, false), nullptr) << "not a direct child";
    EXPECT_EQ(tree.FindByID(tree.FindByID(top, alps, true), trips, true), nullptr) << "outside the start's subtree";
    EXPECT_EQ(tree.FindByName(tree.GetRoot(), L"zERMATT", true), below);
    EXPECT_EQ(tree.FindChildByName(nullptr, L"trips"), top);
    // Alps exists, but below Trips; this lookup stays on one level, unlike FindByName with true.
    EXPECT_EQ(tree.FindChildByName(nullptr, L"Alps"), nullptr);
    int32_t icon = 0;
    EXPECT_TRUE(tree.LookupRootIcon(RootOf(trips), icon));
    EXPECT_EQ(icon, 17219);
    EXPECT_EQ(tree.GetDefaultCategory(false), nullptr) << "no default roots beside an existing one";
}

TEST_F(CategoryTest, UniqueNamesCountUpFromTwoIgnoringCase) {
    CCategoryTree& tree = Tree();
    Node* people = tree.FindChildByName(nullptr, L"People");
    // Both names are taken on purpose in different case: Trip blocks the plain name, and trip (2)
    // blocks the first number that would be tried.
    ASSERT_NE(tree.AddCategory(people, L"Trip", 0), nullptr);
    ASSERT_NE(tree.AddCategory(people, L"trip (2)", 0), nullptr);
    struct Case {
        const wchar_t* given;
        // A number is added only on a clash, and the given spelling is kept: TRIP meets Trip and
        // trip (2), so it becomes TRIP (3), while Walk is free and stays. A number already in the
        // name is not counted on but treated as text, so Trip (2) becomes Trip (2) (2).
        const wchar_t* made;
    } cases[] = {{L"Trip", L"Trip (3)"}, {L"TRIP", L"TRIP (3)"}, {L"Walk", L"Walk"}, {L"Trip (2)", L"Trip (2) (2)"}};
    for (const Case& c : cases) {
        std::wstring name = c.given;
        tree.MakeUniqueName(people, name);
        EXPECT_EQ(name, c.made) << c.given;
    }
}

TEST_F(CategoryTest, DeletingATopCategoryTakesItsBranchWhileASubCategoryLeavesIt) {
    const int64_t trips = AddBranch(L"Trips", 17219);
    const int64_t alps = m_catalog.AddCategoryRecord(trips, L"Alps", RootOf(trips));
    const int64_t rome = m_catalog.AddCategoryRecord(trips, L"Rome", RootOf(trips));
    const int64_t other = AddBranch(L"Family", 17213);
    CCategoryTree& tree = Tree();
    ASSERT_EQ(tree.DeleteCategory(tree.FindByID(tree.GetRoot(), alps, true), true), 1);
    EXPECT_FALSE(m_catalog.categories.contains(alps));
    EXPECT_EQ(tree.FindByID(tree.GetRoot(), alps, true), nullptr);
    EXPECT_EQ(ChildNames(tree.FindByID(tree.GetRoot(), trips, false)), std::vector<std::wstring>{L"Rome"});
    // Both root records remain, because Alps was only a part of the Trips branch.
    EXPECT_EQ(m_catalog.categoryRoots.size(), 2u);

    // For a top category the root record goes too, together with Rome, which was never named in
    // the call. Only the Family branch is left.
    ASSERT_EQ(tree.DeleteCategory(tree.FindByID(tree.GetRoot(), trips, false), true), 1);
    EXPECT_FALSE(m_catalog.categories.contains(trips));
    EXPECT_FALSE(m_catalog.categories.contains(rome));
    ASSERT_EQ(m_catalog.categoryRoots.size(), 1u);
    EXPECT_EQ(m_catalog.categoryRoots[0].ID, RootOf(other));
    EXPECT_EQ(ChildNames(tree.GetRoot()), std::vector<std::wstring>{L"Family"});
    EXPECT_EQ(tree.FindByID(tree.GetRoot(), rome, true), nullptr) << "the ID map forgot the whole branch";
}

TEST_F(CategoryTest, AMoveToTheTopMakesABranchThatKeepsTheIconAndGivesItsRootIDToEverythingBelow) {
    const int64_t trips = AddBranch(L"Trips", 17219);
    const int64_t alps = m_catalog.AddCategoryRecord(trips, L"Alps", RootOf(trips));
    const int64_t zermatt = m_catalog.AddCategoryRecord(alps, L"Zermatt", RootOf(trips));
    CCategoryTree& tree = Tree();
    Node* node = tree.FindByID(tree.GetRoot(), alps, true);
    // A null target means the top level. The node object itself is moved, not replaced, so the
    // pointer taken before the call is still used afterwards.
    ASSERT_EQ(tree.MoveCategory(nullptr, node), 1);
    EXPECT_EQ(CCategoryTree::GetParent(node), tree.GetRoot());
    const int64_t root = node->GetCategory()->GetRootCategoryID();
    EXPECT_NE(root, RootOf(trips));
    // Zermatt was not named in the move, yet its root ID must change with that of Alps. Icons are
    // looked up by root ID, so a stale one would still lead to the Trips branch.
    EXPECT_EQ(tree.FindByID(tree.GetRoot(), zermatt, true)->GetCategory()->GetRootCategoryID(), root);
    EXPECT_EQ(RootOf(zermatt), root) << "the catalog agrees";
    int32_t icon = 0;
    EXPECT_TRUE(tree.LookupRootIcon(root, icon));
    EXPECT_EQ(icon, 17219);
    EXPECT_EQ(tree.GetStoredRootIcon(node), 17219);

    // And back below Trips: the old branch's root ID again.
    ASSERT_EQ(tree.MoveCategory(tree.FindByID(tree.GetRoot(), trips, false), node), 1);
    EXPECT_EQ(tree.FindByID(tree.GetRoot(), zermatt, true)->GetCategory()->GetRootCategoryID(), RootOf(trips));
    // Zermatt lies below Alps, so this move would close a loop and cut both off from the root. It
    // is refused with 0.
    EXPECT_EQ(tree.MoveCategory(tree.FindByID(tree.GetRoot(), zermatt, true), node), 0) << "never below itself";
}

TEST_F(CategoryTest, ACopyAddsTheCopiedSubtreeAndFindsItsTop) {
    const int64_t trips = AddBranch(L"Trips", 17219);
    const int64_t alps = m_catalog.AddCategoryRecord(trips, L"Alps", RootOf(trips));
    m_catalog.AddCategoryRecord(alps, L"Zermatt", RootOf(trips));
    const int64_t family = AddBranch(L"Family", 17213);
    CCategoryTree& tree = Tree();
    Node* copy = nullptr;
    // The target comes first and the source second, as in MoveCategory. The copy must have an ID
    // of its own, while Zermatt comes along below it.
    ASSERT_EQ(tree.CopyCategory(tree.FindByID(tree.GetRoot(), family, false), tree.FindByID(tree.GetRoot(), alps, true),
                                copy),
              1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetCategory()->GetID(), alps);
    EXPECT_EQ(ChildNames(copy), std::vector<std::wstring>{L"Zermatt"});
    EXPECT_EQ(CCategoryTree::GetNodeName(CCategoryTree::GetParent(copy)), L"Family");
}

TEST_F(CategoryTest, TheComboListingIsPreOrderSortedByNamePerLevel) {
    const int64_t top = AddBranch(L"Trips", 17219);
    // The records go in out of order, b before A and Trips before Family, so the expected listing
    // can only come from sorting. Each category is followed by its own children before its next
    // sibling, which puts z between A and a.
    m_catalog.AddCategoryRecord(top, L"b", RootOf(top));
    const int64_t a = m_catalog.AddCategoryRecord(top, L"A", RootOf(top));
    m_catalog.AddCategoryRecord(a, L"z", RootOf(top));
    m_catalog.AddCategoryRecord(top, L"a", RootOf(top));  // same name without case: tree order
    AddBranch(L"Family", 17213);
    std::vector<std::pair<std::wstring, int32_t>> listed;
    for (const CategoryComboItem& item : Tree().FillComboLevel())
        listed.emplace_back(item.name, item.depth);
    EXPECT_EQ(listed, (std::vector<std::pair<std::wstring, int32_t>>{
                          {L"Family", 0}, {L"Trips", 0}, {L"A", 1}, {L"z", 2}, {L"a", 1}, {L"b", 1}}));
    // Family sorts before Trips, so index 1 is Trips and carries that branch's icon.
    EXPECT_EQ(Tree().FillComboLevel()[1].icon, 17219);
}

// Every change the catalog refuses leaves the tree as it was, and no node but the root has ID 0.
TEST_F(CategoryTest, RefusedChangesLeaveTreeAndCatalogAsTheyWere) {
    const int64_t trips = AddBranch(L"Trips", 17219);
    const int64_t alps = m_catalog.AddCategoryRecord(trips, L"Alps", RootOf(trips));
    CCategoryTree& tree = Tree();
    Node* top = tree.FindByID(tree.GetRoot(), trips, false);
    Node* node = tree.FindByID(tree.GetRoot(), alps, true);
    const size_t count = tree.GetCount();

    // From here the fake catalog answers these calls with 1025, which the tree has to treat as a
    // refusal.
    m_catalog.Script("AddCategory", 1025);
    m_catalog.Script("AddCategoryRoot", 1025);
    EXPECT_EQ(tree.AddCategory(top, L"Rome", 0), nullptr);
    EXPECT_EQ(tree.AddCategory(nullptr, L"Work", 17214), nullptr);
    EXPECT_EQ(tree.GetCount(), count);
    EXPECT_EQ(ChildNames(top), std::vector<std::wstring>{L"Alps"});
    // With true the call may need a new root, and adding one is still refused, so it has to return
    // null.
    EXPECT_EQ(tree.GetDefaultCategory(true), nullptr);

    m_catalog.Script("EditCategory", 1025);
    EXPECT_EQ(tree.RenameCategory(node, L"Dolomites"), 0);
    EXPECT_EQ(CCategoryTree::GetNodeName(node), L"Alps");
    EXPECT_EQ(m_catalog.categories.at(alps).Name, L"Alps");

    m_catalog.Script("DeleteCategory", 1025);
    EXPECT_EQ(tree.DeleteCategory(node, true), 0);
    // The same pointer must still be found and is used again below, so a refused delete may not
    // have released the node.
    EXPECT_EQ(tree.FindByID(top, alps, false), node);

    m_catalog.Script("MoveCategoryTree", 1025);
    EXPECT_EQ(tree.MoveCategory(nullptr, node), 0);
    EXPECT_EQ(CCategoryTree::GetParent(node), top);
    EXPECT_EQ(node->GetCategory()->GetRootCategoryID(), RootOf(trips));

    // Scripting 0 lifts the refusal. The same rename now goes through, which shows that the
    // refused attempts left the node usable.
    m_catalog.Script("EditCategory", 0);
    EXPECT_EQ(tree.RenameCategory(node, L"Dolomites"), 1);
    EXPECT_EQ(m_catalog.categories.at(alps).Name, L"Dolomites");
    EXPECT_EQ(CCategoryTree::GetNodeName(node), L"Dolomites");
}

TEST_F(CategoryTest, AddedCategoriesTakeTheCatalogsIDsAndNewBranchesTheirIcon) {
    CCategoryTree& tree = Tree();
    Node* work = tree.AddCategory(nullptr, L"Work", 17220);
    ASSERT_NE(work, nullptr);
    // The four default roots are already there, and a new branch goes behind them.
    EXPECT_EQ(CCategoryTree::GetLastChild(tree.GetRoot()), work);
    const int64_t id = work->GetCategory()->GetID();
    EXPECT_EQ(m_catalog.categories.at(id).Name, L"Work");
    int32_t icon = 0;
    EXPECT_TRUE(tree.LookupRootIcon(RootOf(id), icon));
    EXPECT_EQ(icon, 17220);
    Node* sub = tree.AddCategory(work, L"Office", 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(m_catalog.categories.at(sub->GetCategory()->GetID()).ParentID, id);
    EXPECT_EQ(sub->GetCategory()->GetRootCategoryID(), RootOf(id));
    EXPECT_EQ(tree.FindByID(tree.GetRoot(), sub->GetCategory()->GetID(), true), sub);
    // The icon belongs to the whole branch: it is set through Office and read back through Work.
    EXPECT_EQ(tree.SetRootIcon(sub, 17221, true), 1);
    EXPECT_EQ(tree.GetStoredRootIcon(work), 17221);
}

TEST_F(CategoryTest, FilesAreAssignedAndRemovedThroughTheModel) {
    const int64_t trips = AddBranch(L"Trips", 17219);
    const int64_t asset = m_catalog.AddAssetRecord(L"/c", L"a.jpg");
    CCategoryTree& tree = Tree();
    CDirRefTable items;
    items.Add(Item(asset));
    Node* node = tree.FindByID(tree.GetRoot(), trips, false);
    EXPECT_EQ(tree.AssignFiles(node, items), 1);
    EXPECT_EQ(AssignedNames(asset), std::set<std::wstring>{L"Trips"});
    // Removing takes away the assignment that AssignFiles made. The result is read from the
    // catalog's own table, not from the tree.
    EXPECT_EQ(tree.RemoveFilesFromCategory(node, items), 1);
    EXPECT_TRUE(AssignedNames(asset).empty());
}

}  // namespace
}  // namespace
}  // namespace CategoryTreeTest_cpp
