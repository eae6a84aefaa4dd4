/*
 * Applies XML category fragments to one asset of a fake catalog and checks which categories the
 * asset has afterwards. A fragment reaches the tree directly through ApplyCategoriesXml or as a
 * task that the tree cache posts and the test runs later. An accepted fragment replaces the whole
 * assignment and adds the categories it lacks; a refused one answers 0. The tests script refusals
 * into the fake catalog by request name, and these stay in force until they are scripted back to
 * 0. The fixture puts the asset into Trips/Alps first, so that both a replaced and a kept
 * assignment can be seen.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BrowserTrees/CategoryTreeCache.h"
#include "CategoryTestSupport.h"
#include "Data/CategoryTreeXml.h"
#include "Data/MetadataValue.h"
#include "Win/TextCodec.h"

namespace CategoryFragmentTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Opens all the elements before closing any, so each level lies inside the one before: Deep(2) is
// L0 with L1 in it. Every level has a name of its own and is marked as assigned.
std::string Deep(int levels) {
    std::string text = kHead + "<Categories>";
    for (int i = 0; i < levels; ++i) text += "<Category Assigned=\"1\">L" + std::to_string(i);
    for (int i = 0; i < levels; ++i) text += "</Category>";
    return text + "</Categories>";
}

// What libxml2 makes of a fragment: the tests' fragments are well-formed XML by an outside reader.
bool WellFormed(const std::string& text) {
    // The process id keeps test processes that run at the same time from using one file.
    const fs::path file = fs::temp_directory_path() / ("lumvue-fragment-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << text;
    // Needs xmllint on the path: if the shell cannot find it, the status is not 0 and the text
    // counts as malformed.
    const int status = std::system(("xmllint --noout --nonet '" + file.string() + "' 2>/dev/null").c_str());
    fs::remove(file);
    return status == 0;
}

class FragmentTest : public CategoryTest {
protected:
    // The base class goes first, as the records below are added to the catalog it provides.
    void SetUp() override {
        CategoryTest::SetUp();
        m_trips = AddBranch(L"Trips", 17219);
        // Alps gets the root of its parent, which keeps it in the Trips branch.
        m_alps = m_catalog.AddCategoryRecord(m_trips, L"Alps", RootOf(m_trips));
        m_asset = m_catalog.AddAssetRecord(L"/c", L"a.jpg", {m_alps});
    }
    int64_t m_trips = 0, m_alps = 0, m_asset = 0;
};

// `result` is what ApplyCategoriesXml must return. `assigned` holds bare names without their
// parents, and it is the full set, so a leftover category fails the case as well.
struct FragmentCase {
    const char* what;
    std::string body;  // inside <Categories>
    int32_t result;
    std::set<std::wstring> assigned;
};

TEST_F(FragmentTest, FragmentsReplaceTheAssignmentByTheCategoriesTheyName) {
    // Naming a category and assigning it are separate: a parent may be there just to locate its
    // child. A fragment that assigns nothing still succeeds with 1 and takes Alps away, as with
    // Assigned="2" or an empty list. Text after a sub-element, like "more", does not change the
    // name.
    const FragmentCase cases[] = {
        {"a new branch and a new sub-category",
         "<Category Assigned=\"0\">People<Category Assigned=\"1\">Anna</Category></Category>", 1, {L"Anna"}},
        {"existing categories, matched without case",
         "<category Assigned=\"1\">TRIPS<CATEGORY Assigned=\"1\">alps</CATEGORY></category>", 1, {L"Trips", L"Alps"}},
        {"Assigned other than 1 does not assign", "<Category Assigned=\"2\">Trips</Category>", 1, {}},
        {"no Assigned attribute", "<Category>Trips<Category Assigned=\"1\">Alps</Category></Category>", 1, {L"Alps"}},
        {"an element without text and its sub-elements are skipped",
         "<Category Assigned=\"1\"><Category Assigned=\"1\">Lost</Category></Category>"
         "<Category Assigned=\"1\">Trips</Category>",
         1, {L"Trips"}},
        {"only the first text names", "<Category Assigned=\"1\">Trips<Category Assigned=\"0\">Alps</Category>more</Category>",
         1, {L"Trips"}},
        {"character references in a name", "<Category Assigned=\"1\">Fish &amp; Chips&#x21;</Category>", 1,
         {L"Fish & Chips!"}},
        {"an empty list uncategorizes", "", 1, {}},
    };
    for (const FragmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the assignments but not the categories, so what the cases create stays in the
        // tree for the checks after the loop.
        m_catalog.categoryAssets.clear();
        m_catalog.categoryAssets[m_alps] = {m_asset};
        const std::string text = kHead + "<Categories>" + c.body + "</Categories>";
        // Makes sure that a surprising result comes from the tree's own rules and not from a slip
        // in the test's XML.
        ASSERT_TRUE(WellFormed(text));
        EXPECT_EQ(Tree().ApplyCategoriesXml(Item(m_asset), text), c.result);
        EXPECT_EQ(AssignedNames(m_asset), c.assigned);
    }
    // People came as a new branch with the default icon, Anna below it; nothing named "Lost".
    CCategoryTree& tree = Tree();
    auto* people = tree.FindChildByName(nullptr, L"People");
    ASSERT_NE(people, nullptr);
    int32_t icon = 0;
    EXPECT_TRUE(tree.LookupRootIcon(people->GetCategory()->GetRootCategoryID(), icon));
    EXPECT_EQ(icon, 17213);
    EXPECT_EQ(ChildNames(people), std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(tree.FindByName(tree.GetRoot(), L"Lost", true), nullptr);
}

// Whatever cannot be read or applied leaves the file with the categories it had.
TEST_F(FragmentTest, FragmentsThatCannotBeReadOrAppliedKeepTheOldAssignment) {
    // A real file with readable text: if the external entity were resolved, "Leaked" would turn up
    // as a category name, which is looked for at the end.
    const fs::path secret = fs::temp_directory_path() / ("lumvue-secret-" + std::to_string(::getpid()));
    std::ofstream(secret) << "Leaked";
    // The UTF-16 text is given with its length of 4, because a plain C string would end at the
    // first zero byte. The name in the "too long" case has 10300 characters.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "<Categories><Category Assigned=\"1\">Trips</Categories>"},
        {"no Categories element", kHead + "<Other><Category Assigned=\"1\">Trips</Category></Other>"},
        {"nesting past the limit", Deep(40)},
        {"an external entity", kHead + "<!DOCTYPE Categories [<!ENTITY x SYSTEM \"file://" + secret.string() +
                                   "\">]><Categories><Category Assigned=\"1\">&x;</Category></Categories>"},
        {"an internal subset", kHead + "<!doctype Categories [<!ENTITY a \"aaaa\">]>"
                                       "<Categories><Category Assigned=\"1\">&a;</Category></Categories>"},
        {"too long", kHead + "<Categories><Category Assigned=\"1\">" + std::string(10300, 'x') +
                         "</Category></Categories>"},
        {"UTF-16", std::string("<\0C\0", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Tree().ApplyCategoriesXml(Item(m_asset), c.text), 0);
        // The loop needs no reset: every refused fragment must leave Alps in place for the next
        // case.
        EXPECT_EQ(AssignedNames(m_asset), std::set<std::wstring>{L"Alps"});
    }
    EXPECT_TRUE(WellFormed(Deep(40))) << "the deep one is well-formed; only its depth is refused";
    EXPECT_TRUE(WellFormed(Deep(CCategoryTree::kMaxFragmentDepth)));
    // The limit itself is still accepted. This replaces Alps by the L0, L1... categories, so it
    // has to come after the loop that expects Alps.
    EXPECT_EQ(Tree().ApplyCategoriesXml(Item(m_asset), Deep(CCategoryTree::kMaxFragmentDepth)), 1);
    // Searched in the whole tree, since a refused fragment could keep the old assignment and yet
    // leave a new category behind.
    EXPECT_EQ(Tree().FindByName(Tree().GetRoot(), L"Leaked", true), nullptr);
    EXPECT_EQ(Tree().FindByName(Tree().GetRoot(), L"aaaa", true), nullptr);
    fs::remove(secret);
}

TEST_F(FragmentTest, ARefusedCategoryHalfwayKeepsTheOldAssignment) {
    // The refusal comes late on purpose: the first element already names Trips as assigned, and
    // the fragment then fails at Rome. The asset must still have Alps alone, so Trips is not
    // assigned ahead of the failure.
    m_catalog.Script("AddCategory", 1025);  // Trips is there; its new sub-category is refused
    const std::string text = kHead +
                             "<Categories><Category Assigned=\"1\">Trips</Category>"
                             "<Category Assigned=\"0\">Trips<Category Assigned=\"1\">Rome</Category></Category>"
                             "</Categories>";
    ASSERT_TRUE(WellFormed(text));
    EXPECT_EQ(Tree().ApplyCategoriesXml(Item(m_asset), text), 0);
    EXPECT_EQ(AssignedNames(m_asset), std::set<std::wstring>{L"Alps"});

    // A refused assignment is no success (the fake refuses putting the old one back as well).
    m_catalog.Script("AddCategory", 0);
    m_catalog.Script("AddAssetsToCategory", 1025);
    // Just the answer is checked here. With the adding refused both ways the asset may have lost
    // Alps, which is why the assignment is put back by hand below.
    EXPECT_EQ(Tree().ApplyCategoriesXml(Item(m_asset), text), 0);
    m_catalog.Script("AddAssetsToCategory", 0);
    m_catalog.categoryAssets.clear();
    m_catalog.categoryAssets[m_alps] = {m_asset};
    // Now the step that clears the old assignment is refused. Alps must stay as it was, with
    // neither Trips nor Rome added beside it.
    m_catalog.Script("UncategorizeAssets", 1025);
    EXPECT_EQ(Tree().ApplyCategoriesXml(Item(m_asset), text), 0);
    EXPECT_EQ(AssignedNames(m_asset), std::set<std::wstring>{L"Alps"});
}

TEST_F(FragmentTest, ItemsOutsideTheCatalogAreLeftAlone) {
    const std::string text = kHead + "<Categories><Category Assigned=\"1\">Trips</Category></Categories>";
    EXPECT_EQ(Tree().ApplyCategoriesXml(DirEntryRefCountPtr(), text), 0);
    EXPECT_EQ(Tree().ApplyCategoriesXml(Item(0), text), 0);
    // A result of 0 alone would not show that the old assignment was left in peace; the count
    // proves that no request to clear it was sent.
    EXPECT_EQ(m_catalog.Count("UncategorizeAssets"), 0);
}

// What the data layer's writer makes of one catalog's assignment reads back in another.
TEST_F(FragmentTest, FragmentsOfTheWriterReadBackToTheSameAssignment) {
    // Three levels deep and, with Family, in two branches, so the written fragment has to carry
    // parents as well as the assigned categories.
    const int64_t zermatt = m_catalog.AddCategoryRecord(m_alps, L"Zermatt", RootOf(m_trips));
    const int64_t family = AddBranch(L"Family", 17213);
    m_catalog.categoryAssets[zermatt] = {m_asset};
    m_catalog.categoryAssets[family] = {m_asset};
    CategoryTreeXml writer(m_manager.get());
    // The writer gets ids alone and has to find names and parents through the manager. Alps is not
    // listed, so it must appear in the fragment as an unassigned parent.
    const CategoryEntry entries[] = {{zermatt, 1}, {family, 1}};
    ASSERT_EQ(writer.AddCategories(entries, 2), 1);
    std::wstring written;
    ASSERT_EQ(writer.WriteXml(written), 1);
    const std::string text = win::WideToUtf8(written);
    ASSERT_TRUE(WellFormed(text)) << text;

    // A second catalog has ids of its own, so the categories can be matched by name and position
    // but not by id.
    FakeCatalog other;
    CDataManager manager(&other);
    manager.OpenDatabase();
    const int64_t asset = other.AddAssetRecord(L"/d", L"b.jpg");
    auto tree = CCategoryTree::Build(&manager);
    ASSERT_EQ(tree->ApplyCategoriesXml(Item(asset), text), 1);
    std::set<std::wstring> names;
    // The fake keeps the assets by category, so the names of one asset are gathered by going
    // through all the categories.
    for (const auto& [category, assets] : other.categoryAssets)
        if (assets.contains(asset)) names.insert(other.categories.at(category).Name);
    EXPECT_EQ(names, (std::set<std::wstring>{L"Zermatt", L"Family"}));
    // Alps is not among the assigned names, yet it must have been made below Trips to hold
    // Zermatt.
    auto* alps = tree->FindByName(tree->GetRoot(), L"Alps", true);
    ASSERT_NE(alps, nullptr);
    EXPECT_EQ(CCategoryTree::GetNodeName(CCategoryTree::GetParent(alps)), L"Trips");
}

// The hook runs on a scanner thread: it only posts; the tree changes when the post runs.
TEST_F(FragmentTest, TheCacheSharesOneTreePerCatalogAndTheHookOnlyPosts) {
    // Collects the tasks so that the test decides when each one runs. It is declared before the
    // cache, whose callback refers to it.
    std::vector<std::function<void()>> posted;
    CCategoryTreeCache cache([&](std::function<void()> task) { posted.push_back(std::move(task)); });
    // The item carries its manager, as PostFragment is given no catalog to look up the tree by.
    const DirEntryRefCountPtr item(new AssetItem(L"a.jpg", m_asset, m_manager.get()));
    const std::string text = kHead + "<Categories><Category Assigned=\"1\">Trips</Category></Categories>";
    // With false, Get returns a tree that is already there or null; with true, it builds one.
    EXPECT_EQ(cache.Get(m_manager.get(), false), nullptr);
    EXPECT_EQ(cache.PostFragment(item, text), 0) << "no tree is built for the hook";
    EXPECT_TRUE(posted.empty());

    std::shared_ptr<CCategoryTree> tree = cache.Get(m_manager.get(), true);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(cache.Get(m_manager.get(), false), tree);
    // 1 means that the fragment was posted, not that it was applied.
    EXPECT_EQ(cache.PostFragment(item, text), 1);
    EXPECT_EQ(AssignedNames(m_asset), std::set<std::wstring>{L"Alps"}) << "nothing before the post runs";
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(AssignedNames(m_asset), std::set<std::wstring>{L"Trips"});

    // The catalog closes: holders keep a whole tree, a late post reaches nothing.
    EXPECT_EQ(cache.PostFragment(item, kHead + "<Categories/>"), 1);
    // Drops the cache's share of the tree; the local pointer still holds it, so it can be used on
    // the next lines.
    cache.Remove(m_manager.get());
    EXPECT_EQ(cache.Get(m_manager.get(), false), nullptr);
    EXPECT_NE(tree->FindChildByName(nullptr, L"Trips"), nullptr);
    // The exchange hands out the last strong pointer as a temporary that dies with this statement.
    // The tree is then gone only if the waiting task does not keep it alive either.
    const std::weak_ptr<CCategoryTree> gone = std::exchange(tree, nullptr);
    EXPECT_TRUE(gone.expired());
    // Had the late task been applied, its empty list would have taken Trips from the asset.
    posted[1]();
    EXPECT_EQ(AssignedNames(m_asset), std::set<std::wstring>{L"Trips"});
}

}  // namespace
}  // namespace
}  // namespace CategoryFragmentTest_cpp
