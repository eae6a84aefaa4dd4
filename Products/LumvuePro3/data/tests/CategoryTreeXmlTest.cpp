/*
 * Checks how categories from a catalog are gathered into one tree and written as XML. The fixture
 * fills a fake catalog with two roots, Trips and People, and two places below Trips, then puts a
 * data manager over it. Tests add categories to a tree or ask a metadata value for its names and
 * XML, and some alter the catalog's records in place to get a missing category or a broken chain
 * of parents.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "Data/CategoryTreeXml.h"
#include "Data/DataManager.h"
#include "Data/MetadataValue.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace CategoryTreeXmlTest_cpp {
namespace {
namespace {

// xmllint's verdict on the text as a UTF-8 file.
bool WellFormed(const std::wstring& text) {
    const std::string path = ::testing::TempDir() + "category-tree.xml";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // xmllint opens it.
    std::ofstream(path, std::ios::binary) << win::WideToUtf8(text);
    const int status = std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str());
    std::remove(path.c_str());
    return status == 0;
}

struct Tree : ::testing::Test {
    // The catalog comes before the manager, which takes its address, and before the ids, whose
    // initialisers add the records in this order, parents first.
    FakeCatalog catalog;
    CDataManager manager{&catalog};
    int64_t trips = catalog.AddCategoryRecord(0, L"Trips");
    int64_t alps = catalog.AddCategoryRecord(trips, L"Alps & Lakes");
    int64_t zermatt = catalog.AddCategoryRecord(alps, L"Zermatt");
    int64_t chamonix = catalog.AddCategoryRecord(alps, L"Chamonix");
    int64_t people = catalog.AddCategoryRecord(0, L"People");
};

}  // namespace

TEST_F(Tree, NothingGivesEmptyText) {
    CategoryTreeXml tree(&manager);
    std::wstring text = L"old";
    EXPECT_EQ(tree.WriteXml(text), 1);
    EXPECT_TRUE(text.empty());
}

TEST_F(Tree, AncestorsNestedOnceWithTheirFlags) {
    CategoryTreeXml tree(&manager);
    const CategoryEntry entries[] = {{zermatt, 0}, {trips, 0}, {chamonix, 0}, {people, 0}};
    ASSERT_EQ(tree.AddCategories(entries, 4), 1);  // the entries' own flags are not looked at
    std::wstring text;
    ASSERT_EQ(tree.WriteXml(text), 1);
    // The writer's defaults: no indenting, so no line ends either.
    EXPECT_EQ(text,
              L"<Categories><Category Assigned=\"1\">Trips<Category Assigned=\"0\">Alps &amp; Lakes"
              L"<Category Assigned=\"1\">Zermatt</Category><Category Assigned=\"1\">Chamonix</Category>"
              L"</Category></Category><Category Assigned=\"1\">People</Category></Categories>");
    EXPECT_TRUE(WellFormed(text));
    EXPECT_EQ(tree.AddCategory(alps, 0), tree.AddCategory(alps, 0));  // one node per category
}

TEST_F(Tree, DamagedCatalogsGiveNothing) {
    CategoryTreeXml tree(&manager);
    const CategoryEntry unreadable[] = {{zermatt, 1}, {999, 1}, {people, 1}};
    EXPECT_EQ(tree.AddCategories(unreadable, 3), 0);
    EXPECT_NE(tree.AddCategory(zermatt, 0), nullptr);  // the ones before stay

    // Parents that run in a circle, or deeper than any sane tree.
    const int64_t a = catalog.AddCategoryRecord(0, L"a"), b = catalog.AddCategoryRecord(a, L"b");
    // Now b's parent is a and a's parent is b, so a walk up from b meets no root.
    catalog.categories[a].ParentID = b;
    EXPECT_EQ(tree.AddCategory(b, 1), nullptr);
    int64_t deep = catalog.AddCategoryRecord(0, L"d0");
    // With d0 this makes kMaxDepth + 1 levels, one too many; the parent of the last one is at
    // level kMaxDepth and is still accepted.
    for (int i = 1; i <= CategoryTreeXml::kMaxDepth; ++i) deep = catalog.AddCategoryRecord(deep, L"d");
    EXPECT_EQ(tree.AddCategory(deep, 1), nullptr);
    EXPECT_NE(tree.AddCategory(catalog.categories[deep].ParentID, 1), nullptr);  // one level less fits
}

TEST_F(Tree, CategoryValueNamesAndXml) {
    const MetadataField field(23, 0, 0, 0, false, false, 0, true, 0, 0);
    catalog.categories.erase(people);  // gone from the catalog
    const MetadataValue value(&field, {{people, 1}, {zermatt, 1}, {chamonix, 1}}, &manager);
    std::wstring text;
    EXPECT_TRUE(value.GetText(text));
    EXPECT_EQ(text, L"Zermatt, Chamonix");  // no separator for the missing first one
    // The names skip the missing category, but the XML is refused as a whole and the text from the
    // call before is cleared.
    EXPECT_FALSE(value.GetCategoryXml(text));
    EXPECT_TRUE(text.empty());

    const MetadataValue present(&field, {{zermatt, 1}}, &manager);
    ASSERT_TRUE(present.GetCategoryXml(text));
    EXPECT_NE(text.find(L"<Category Assigned=\"1\">Zermatt</Category>"), std::wstring::npos);
    EXPECT_EQ(text.find(L"<?xml"), std::wstring::npos);
    // Counted after the first XML was made, so a second build of the tree would show as further
    // catalog reads.
    const int reads = catalog.Count("GetCategoryInfo");
    ASSERT_TRUE(present.GetCategoryXml(text));
    EXPECT_EQ(catalog.Count("GetCategoryInfo"), reads);  // the tree is kept

    const MetadataField caption(22, 0, 0, 0, false, false, 0, true, 0, 0);
    EXPECT_FALSE(MetadataValue(&caption, std::wstring(L"x")).GetCategoryXml(text));
}

}  // namespace
}  // namespace CategoryTreeXmlTest_cpp
