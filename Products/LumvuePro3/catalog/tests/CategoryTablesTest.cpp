// The category trees and their asset joins: roots and top categories, paths, moves,
// copies of names, deletions with their joins, loops in the records, pair rules and two
// programs creating the same category paths.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "SmallTablesTestUtil.h"
#include "Win/TextCodec.h"

namespace CategoryTablesTest_cpp {
namespace {
namespace {

using namespace cattest;

// Four tables wired together over one core: the categories work on the roots, and the joins on the
// categories and assets. The core is only borrowed and must outlive this object. A test may hold
// two of these over different cores, as the merge test does.
struct CategoryCatalog {
    explicit CategoryCatalog(CDBConnectionCore* core)
        : roots(core), categories(core, &roots), assets(core, "Asset"), joins(core, &categories, &assets) {
        // The joins take a pointer to the categories when they are constructed, so the link back
        // can only be set once both exist.
        categories.SetJoinTable(&joins);
        // EXPECT is used because gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        for (CDBTableBase* t : std::initializer_list<CDBTableBase*>{&roots, &categories, &assets, &joins}) {
            EXPECT_EQ(t->Create(), CDBS_SUCCESS);
            EXPECT_EQ(t->Open(0), CDBS_SUCCESS);
        }
    }
    // Returns the id at the end of the path, creating missing levels unless `create` is 0.
    // `created` is written only when the caller passes it. A failed lookup is recorded as a test
    // failure but does not stop the caller.
    int64_t Path(const wchar_t* path, int create = 1, int* created = nullptr) {
        int made = 0;
        int64_t id = 0;
        // The 3 is the icon id for what gets created; RootsPathsAndEdits reads it back from the
        // root record.
        EXPECT_EQ(categories.FindOrCreateCategoryByPath(path, create, 3, made, id), CDBS_SUCCESS)
            << win::WideToUtf8(path);
        if (created) *created = made;
        return id;
    }
    std::wstring PathOf(int64_t id) {
        std::wstring path;
        EXPECT_EQ(categories.GetCategoryPath(id, path), CDBS_SUCCESS);
        return path;
    }
    // Reads by id: the record goes in with only its ID set and comes back filled. If the read
    // fails, the test is marked failed and the caller still gets a record.
    CDBCategoryRec Get(int64_t id) {
        CDBCategoryRec r;
        r.ID = id;
        EXPECT_EQ(categories.GetRecord(r), CDBS_SUCCESS);
        return r;
    }
    // Hands back the status unchecked, so that tests can also expect refusals such as a duplicate
    // pair or an unknown id.
    int Join(int64_t category, int64_t asset) {
        CDBJoinCategoryAssetRec r;
        r.CategoryID = category;
        r.AssetID = asset;
        return joins.AddRecord(r);
    }
    // The lookup succeeds whether or not the pair is joined; the answer is in `found`, and a pair
    // whose join was removed counts as not joined.
    bool Joined(int64_t category, int64_t asset) {
        int found = 0;
        EXPECT_EQ(joins.DoesJoinExist(category, asset, found), CDBS_SUCCESS);
        return found;
    }
    // Members are built in this order and destroyed in reverse. The joins must stay last, and the
    // roots ahead of the categories, because the later tables are given pointers to the earlier
    // ones.
    CDBCategoryRootTable roots;
    CDBCategoryTable categories;
    CTestTable assets;
    CDBJoinCategoryAssetTable joins;
};

class CategoryTablesTest : public SmallTablesTest {};

TEST_F(CategoryTablesTest, RootsPathsAndEdits) {
    CategoryCatalog c(core.get());
    CDBCategoryRootRec bare;
    bare.Name = L"Bare";
    ASSERT_EQ(c.roots.AddRecord(bare), CDBS_SUCCESS);
    CDBCategoryRec top;
    // A root added through the root table alone gets no top category; compare Places below, whose
    // top category is made along with its path.
    EXPECT_EQ(c.categories.GetRootCategory(bare.ID, top), CDBS_NOT_FOUND);

    int created = 0;
    // 77 is a marker: a failed lookup must leave the caller's id as it was.
    int64_t id = 77;
    EXPECT_EQ(c.categories.FindOrCreateCategoryByPath(L"Places\\Europe", 0, 0, created, id), CDBS_NOT_FOUND);
    EXPECT_EQ(id, 77);
    // Places, Europe and Paris are all new here, yet `created` is 1: it is a flag, not a count of
    // the levels made.
    int64_t paris = c.Path(L"Places\\Europe\\Paris", 1, &created);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(c.Path(L"Places\\Europe\\Paris", 1, &created), paris);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(c.categories.FindOrCreateCategoryByPath(L"places\\Europe", 0, 0, created, id), CDBS_NOT_FOUND);
    EXPECT_EQ(c.Path(L"Places\\EUROPE\\paris", 0), paris);  // root names are exact, categories not
    // Without creation, a missing middle level is skipped and the search goes on from the last
    // level found, so this gives Europe's id. A missing root, as in the lower-case lookup above,
    // ends in not found.
    EXPECT_EQ(c.Path(L"Places\\Missing\\Europe", 0), c.Path(L"Places\\Europe", 0));  // missing passed over
    EXPECT_EQ(c.PathOf(paris), L"Places\\Europe\\Paris");
    CDBCategoryRootRec places;
    ASSERT_EQ(c.roots.FindByName(L"Places", places), CDBS_SUCCESS);
    EXPECT_EQ(places.IconID, 3);
    // The top category stands for the root itself, so its path is the bare root name.
    ASSERT_EQ(c.categories.GetRootCategory(places.ID, top), CDBS_SUCCESS);
    EXPECT_EQ(c.PathOf(top.ID), L"Places");

    // Names with quotes are found; a stale edit writes nothing.
    int64_t quoted = c.Path(L"Say \"cheese\"\\a");
    CDBCategoryRootRec q;
    EXPECT_EQ(c.roots.FindByName(L"Say \"cheese\"", q), CDBS_SUCCESS);
    // Both copies hold the record as first read. Writing `r` makes `stale` out of date, so its
    // edit must be refused and the name stays "b".
    CDBCategoryRec r = c.Get(quoted), stale = r;
    r.Name = L"b";
    ASSERT_EQ(c.categories.EditRecord(r), CDBS_SUCCESS);
    stale.Name = L"c";
    EXPECT_EQ(c.categories.EditRecord(stale), CDBS_RECORD_CHANGED);
    EXPECT_EQ(c.Get(quoted).Name, L"b");
}

TEST_F(CategoryTablesTest, MovesDeletionsAndLoops) {
    CategoryCatalog c(core.get());
    int64_t europe = c.Path(L"Places\\Europe");
    int64_t paris = c.Path(L"Places\\Europe\\Paris");
    int64_t louvre = c.Path(L"Places\\Europe\\Paris\\Louvre");
    int64_t people = c.Path(L"People");
    CDBCategoryRootRec peopleRoot;
    ASSERT_EQ(c.roots.FindByName(L"People", peopleRoot), CDBS_SUCCESS);
    int64_t placesRoot = c.Get(europe).RootID;

    // Louvre lies below Europe, so this move would close a loop and cut the branch off from its
    // root. The next call tries the shortest such loop, a category under itself.
    EXPECT_EQ(c.categories.MoveCategoryTree(europe, placesRoot, louvre), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(c.categories.MoveCategoryTree(paris, placesRoot, paris), CDBS_INVALID_ARGUMENT);
    ASSERT_EQ(c.categories.MoveCategoryTree(paris, peopleRoot.ID, people), CDBS_SUCCESS);
    // Only the moved category gets a new parent. Louvre still hangs under Paris, but its RootID
    // has to follow to the People root, as it must for the whole moved branch.
    EXPECT_EQ(c.Get(paris).ParentID, people);
    EXPECT_EQ(c.Get(louvre).ParentID, paris);
    EXPECT_EQ(c.Get(louvre).RootID, peopleRoot.ID);
    EXPECT_EQ(c.PathOf(louvre), L"People\\Paris\\Louvre");

    // Deleting a category takes its descendants and their joins.
    int64_t a1 = c.assets.Add(L"a1"), a2 = c.assets.Add(L"a2");
    ASSERT_EQ(c.Join(louvre, a1), CDBS_SUCCESS);
    ASSERT_EQ(c.Join(europe, a2), CDBS_SUCCESS);
    int categorized = 0;
    // People has no join of its own; the 1 comes from Louvre, two levels down through Paris.
    ASSERT_EQ(c.categories.IsSubtreeCategorized(people, categorized), CDBS_SUCCESS);
    EXPECT_EQ(categorized, 1);
    // Paris now lies under People, so Louvre and its join go with it, while Europe, its former
    // parent, keeps its join with a2.
    ASSERT_EQ(c.categories.DeleteByID(paris), CDBS_SUCCESS);
    CDBCategoryRec gone;
    gone.ID = louvre;
    EXPECT_EQ(c.categories.GetRecord(gone), CDBS_NOT_FOUND);
    EXPECT_FALSE(c.Joined(louvre, a1));
    EXPECT_TRUE(c.Joined(europe, a2));

    // A loop made by hand ends the walks.
    int64_t x = c.Path(L"Loop\\x"), y = c.Path(L"Loop\\x\\y");
    bool found = false;
    // The seek comes first because the lock takes the number of the current record. The parent is
    // then written straight into the field, since MoveCategoryTree refuses to make a loop: y
    // already has parent x, and now x gets parent y.
    ASSERT_EQ(c.categories.SeekByID(x, &found, 1), CDBS_SUCCESS);
    ASSERT_EQ(c.categories.LockRecord(d4recNo(c.categories.GetData())), CDBS_SUCCESS);
    ASSERT_EQ(c.categories.SetInt64Field("PRNT_ID", y), CDBS_SUCCESS);
    ASSERT_EQ(c.categories.WriteRecord(), CDBS_SUCCESS);
    c.categories.UnlockTable(CDBS_SUCCESS);
    std::wstring path;
    // The climb from y goes y, x, y and would never reach a top. The calls after it walk downwards
    // through the same loop and must give back empty results, not the part collected before the
    // loop was noticed.
    EXPECT_EQ(c.categories.GetCategoryPath(y, path), CDBS_TABLE_DAMAGED);
    CDBCategoryTree tree;
    EXPECT_EQ(c.categories.GetCategoryTree(x, tree), CDBS_TABLE_DAMAGED);
    EXPECT_EQ(tree.GetCount(), 0);
    CDBIDVector ids;
    EXPECT_EQ(c.categories.GetSubtreeIDs(y, ids), CDBS_TABLE_DAMAGED);
    EXPECT_EQ(ids.GetCount(), 0);
    EXPECT_NE(Log().find("Category: the parent chain"), std::string::npos);
}

TEST_F(CategoryTablesTest, JoinPairs) {
    CategoryCatalog c(core.get());
    int64_t cat = c.Path(L"Tags\\Red"), other = c.Path(L"Tags\\Blue");
    std::vector<int64_t> assets;
    for (int i = 0; i < 4; ++i) assets.push_back(c.assets.Add((L"a" + std::to_wstring(i)).c_str()));
    ASSERT_EQ(c.Join(cat, assets[0]), CDBS_SUCCESS);
    EXPECT_EQ(c.Join(cat, assets[0]), CDBS_ALREADY_EXISTS);
    // 999 is an id that neither table has given out. Both sides of a pair are checked, so the next
    // line fails in the same way for the category.
    EXPECT_EQ(c.Join(cat, 999), CDBS_ID_NOT_FOUND);
    EXPECT_EQ(c.Join(999, assets[0]), CDBS_ID_NOT_FOUND);

    // Asset 0 is already joined, so passing three assets adds two rows and does not fail on the
    // known pair.
    int64_t before = d4recCount(c.joins.GetData());
    ASSERT_EQ(c.joins.AddAssetsToCategory(cat, assets.data(), 3), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(c.joins.GetData()), before + 2);  // only the new ones
    ASSERT_EQ(c.joins.AddAssetsToCategory(other, assets.data(), 2), CDBS_SUCCESS);

    ASSERT_EQ(c.joins.SetSortOrder(cat, assets[1], 7), CDBS_SUCCESS);
    int32_t order = 0;
    ASSERT_EQ(c.joins.GetSortOrder(cat, assets[1], order), CDBS_SUCCESS);
    EXPECT_EQ(order, 7);
    // Asset 3 was never joined to this category, so there is no order to read; the call reports
    // that instead of giving a default of 0.
    EXPECT_EQ(c.joins.GetSortOrder(cat, assets[3], order), CDBS_NOT_FOUND);

    int64_t remove[] = {assets[1], assets[3]};  // assets[3] was never joined
    // A pair that does not exist does not make the whole call fail; the join of asset 1 is still
    // removed.
    ASSERT_EQ(c.joins.RemoveAssetsFromCategory(cat, remove, 2), CDBS_SUCCESS);
    EXPECT_FALSE(c.Joined(cat, assets[1]));
    int found = 0;
    int64_t joinId = 0;
    // Removing a join leaves its row behind marked as deleted, and that row can still be found
    // with its id. Asset 2 below has a live join, which this search must not report.
    ASSERT_EQ(c.joins.FindDeletedJoin(cat, assets[1], found, joinId), CDBS_SUCCESS);
    EXPECT_EQ(found, 1);
    EXPECT_GT(joinId, 0);
    ASSERT_EQ(c.joins.FindDeletedJoin(cat, assets[2], found, joinId), CDBS_SUCCESS);
    EXPECT_EQ(found, 0);

    // Asset 0 is in both Red and Blue and must leave both. Afterwards Red still has asset 2 and
    // Blue still has asset 1.
    int64_t uncategorize[] = {assets[0]};
    ASSERT_EQ(c.joins.UncategorizeAssets(uncategorize, 1), CDBS_SUCCESS);
    EXPECT_FALSE(c.Joined(cat, assets[0]));
    EXPECT_FALSE(c.Joined(other, assets[0]));
    EXPECT_TRUE(c.Joined(other, assets[1]));
    EXPECT_TRUE(c.Joined(cat, assets[2]));
    // Tags is the parent of Red and Blue but has no joins itself. The joins of its children are
    // not counted, so nothing is found to delete.
    EXPECT_EQ(c.joins.DeleteByCategory(c.Path(L"Tags")), CDBS_NOT_FOUND);
    // Keys hold ten digits: larger ids are refused, never matched against another pair.
    EXPECT_EQ(c.joins.DoesJoinExist(cat, int64_t(10000000000), found), CDBS_INVALID_ARGUMENT);
}

// The joins of a category or an asset, and the deletion of an asset's joins.
TEST_F(CategoryTablesTest, JoinQueries) {
    CategoryCatalog c(core.get());
    int64_t red = c.Path(L"Tags\\Red"), blue = c.Path(L"Tags\\Blue");
    std::vector<int64_t> assets;
    for (int i = 0; i < 3; ++i) assets.push_back(c.assets.Add((L"a" + std::to_wstring(i)).c_str()));
    // After this setup Red holds assets 0 and 2, the latter with order 5, and Blue holds asset 0.
    // Asset 1 has lost its only join.
    ASSERT_EQ(c.joins.AddAssetsToCategory(red, assets.data(), 3), CDBS_SUCCESS);
    ASSERT_EQ(c.joins.AddAssetsToCategory(blue, assets.data(), 1), CDBS_SUCCESS);
    ASSERT_EQ(c.joins.SetSortOrder(red, assets[2], 5), CDBS_SUCCESS);
    int64_t gone[] = {assets[1]};
    ASSERT_EQ(c.joins.RemoveAssetsFromCategory(red, gone, 1), CDBS_SUCCESS);

    CollectionClass<CDBJoinCategoryAssetRec> ofRed, ofFirst;
    ASSERT_EQ(c.joins.GetJoinsOfCategory(red, ofRed), CDBS_SUCCESS);
    ASSERT_EQ(ofRed.GetCount(), 2);  // the removed pair is no join
    std::map<int64_t, int32_t> orders;
    for (auto* j = ofRed.GetFirst(); j; j = ofRed.GetNext()) {
        EXPECT_EQ(j->CategoryID, red);
        EXPECT_GT(j->ID, 0);
        orders[j->AssetID] = j->SortOrder;
    }
    // Asset 0 was never given an order and reads as 0; asset 2 keeps its 5.
    EXPECT_EQ(orders, (std::map<int64_t, int32_t>{{assets[0], 0}, {assets[2], 5}}));
    ASSERT_EQ(c.joins.GetJoinsOfAsset(assets[0], ofFirst), CDBS_SUCCESS);
    std::set<int64_t> categories;
    for (auto* j = ofFirst.GetFirst(); j; j = ofFirst.GetNext()) categories.insert(j->CategoryID);
    EXPECT_EQ(categories, (std::set<int64_t>{red, blue}));
    // Asked again into the same collection: nothing twice.
    ASSERT_EQ(c.joins.GetJoinsOfAsset(assets[0], ofFirst), CDBS_SUCCESS);
    // The two are Red and Blue; a call that appended to the old contents would give 4.
    EXPECT_EQ(ofFirst.GetCount(), 2);

    CDBIDVector ids;
    ASSERT_EQ(c.joins.GetAssetIDsOfCategory(red, ids), CDBS_SUCCESS);
    std::set<int64_t> ofRedIds;
    // Gathered into a set, so the check does not depend on the order in which the ids come back.
    for (int i = 0; i < ids.GetCount(); ++i) ofRedIds.insert(ids.GetAt(i));
    EXPECT_EQ(ofRedIds, (std::set<int64_t>{assets[0], assets[2]}));

    // Asset 1 has only a removed join, and 999 is no asset at all: both answer 0 with success. The
    // flag starts at -1, so a call that left it unwritten would fail the check.
    struct Case {
        int64_t asset;
        int categorized;
    } cases[] = {{assets[0], 1}, {assets[1], 0}, {assets[2], 1}, {999, 0}};
    for (const Case& k : cases) {
        int flag = -1;
        ASSERT_EQ(c.joins.IsAssetCategorized(k.asset, flag), CDBS_SUCCESS);
        EXPECT_EQ(flag, k.categorized) << k.asset;
    }

    ASSERT_EQ(c.joins.DeleteByAsset(assets[0]), CDBS_SUCCESS);
    EXPECT_FALSE(c.Joined(red, assets[0]));
    EXPECT_FALSE(c.Joined(blue, assets[0]));
    EXPECT_TRUE(c.Joined(red, assets[2]));
    // The first call removed the joins in both categories, so a second finds nothing left.
    EXPECT_EQ(c.joins.DeleteByAsset(assets[0]), CDBS_NOT_FOUND);
}

// Partial copies of the joins, read back by an outside reader: those of chosen assets, and
// those of a backup's assets under their backup ids without one category root.
TEST_F(CategoryTablesTest, JoinCopies) {
    if (!ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread is missing";
    CategoryCatalog c(core.get());
    int64_t red = c.Path(L"Tags\\Red"), place = c.Path(L"Places\\Home");
    std::vector<int64_t> assets;
    for (int i = 0; i < 3; ++i) assets.push_back(c.assets.Add((L"a" + std::to_wstring(i)).c_str()));
    ASSERT_EQ(c.joins.AddAssetsToCategory(red, assets.data(), 3), CDBS_SUCCESS);
    ASSERT_EQ(c.joins.AddAssetsToCategory(place, assets.data(), 2), CDBS_SUCCESS);
    int64_t gone[] = {assets[1]};
    ASSERT_EQ(c.joins.RemoveAssetsFromCategory(red, gone, 1), CDBS_SUCCESS);
    // "CAT_ID:ASSET_ID" of every row, sorted.
    auto rows = [&](const fs::path& dbf) {
        int status = 0;
        // Python prints the sorted list in its own notation, for example ['2:1', '2:3'], and
        // `pairs` builds that same text. dbfread passes over rows marked as deleted, so only live
        // joins appear. Error output is merged in so that a failure shows its cause.
        std::string out = RunCommand("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nprint(sorted("
                                     "'%d:%d' % (r['CAT_ID'], r['ASSET_ID']) for r in DBF(sys.argv[1], ignore_missing_memofile=True)))\" " +
                                         dbf.string() + " 2>&1",
                                     status);
        EXPECT_EQ(status, 0) << out;
        return out;
    };
    auto pairs = [](std::vector<std::pair<int64_t, int64_t>> list) {
        std::vector<std::string> texts;
        for (auto& [cat, asset] : list) texts.push_back("'" + std::to_string(cat) + ":" + std::to_string(asset) + "'");
        // Sorted as text, as Python sorts its strings: "10:1" comes before "2:1". Sorting by
        // number would break the comparison once ids reach two digits.
        std::sort(texts.begin(), texts.end());
        std::string out = "[";
        for (size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + texts[i];
        return out + "]\n";
    };

    // Both copies are written under the same file name, so each needs a folder of its own.
    fs::path chosen = root / "chosen", all = root / "all";
    fs::create_directories(chosen);
    fs::create_directories(all);
    CDBIDVector ids;
    ids.Add(assets[1]);
    // Asset 1 was removed from Red, so only its join with Places\Home is copied.
    ASSERT_EQ(c.joins.CopyToForAssets(chosen.c_str(), ids, nullptr), CDBS_SUCCESS);
    EXPECT_EQ(rows(chosen / "JoinCategoryAsset.dbf"), pairs({{place, assets[1]}}));
    // An empty id list means all assets, not none. The removed pair of Red and asset 1 is still
    // left out.
    ASSERT_EQ(c.joins.CopyToForAssets(all.c_str(), CDBIDVector(), nullptr), CDBS_SUCCESS);
    EXPECT_EQ(rows(all / "JoinCategoryAsset.dbf"),
              pairs({{red, assets[0]}, {red, assets[2]}, {place, assets[0]}, {place, assets[1]}}));

    fs::path backup = root / "backup";
    fs::create_directories(backup);
    // A backup copy needs the table that lists the backup's assets, and none has been set yet.
    EXPECT_EQ(c.joins.CopyToForBackup(backup.c_str(), 0, "", nullptr), CDBS_TABLE_NOT_OPEN);
    CDBBackupAssetTable listed(core.get());
    ASSERT_EQ(listed.Create(), CDBS_SUCCESS);
    CDBBackupAssetRec b[2];
    // Assets 0 and 2 are in the backup under the new ids 500 and 502; asset 1 is not listed, so
    // its joins must be dropped.
    b[0].AssetID = assets[0];
    b[0].NewAssetID = 500;
    b[1].AssetID = assets[2];
    b[1].NewAssetID = 502;
    ASSERT_EQ(listed.AddBackupAssets(b, 2), CDBS_SUCCESS);
    c.joins.SetBackupAssetTable(&listed);
    int64_t placesRoot = c.Get(place).RootID;
    // Root 0 leaves no category root out. Of the four live joins, the one between Places\Home and
    // asset 1 drops out, and the rest carry the new asset ids.
    ASSERT_EQ(c.joins.CopyToForBackup(backup.c_str(), 0, "Joins", nullptr), CDBS_SUCCESS);
    EXPECT_EQ(rows(backup / "Joins.dbf"), pairs({{red, 500}, {red, 502}, {place, 500}}));
    // Now the Places root is left out, so the pair of Places\Home and 500 goes too. The argument
    // is the id of the root record, not of its top category.
    ASSERT_EQ(c.joins.CopyToForBackup(backup.c_str(), placesRoot, "", nullptr), CDBS_SUCCESS);
    EXPECT_EQ(rows(backup / "JoinCategoryAsset.dbf"), pairs({{red, 500}, {red, 502}}));
    // `listed` is destroyed before `c`, so the joins must not keep a pointer to it.
    c.joins.SetBackupAssetTable(nullptr);
}

// A merge of another catalog's joins: a pair the target holds (live or deleted) is merged,
// a new pair added, and a join of a left-out asset maps to -1.
TEST_F(CategoryTablesTest, JoinMergeImport) {
    CategoryCatalog c(core.get());
    int64_t red = c.Path(L"Tags\\Red"), blue = c.Path(L"Tags\\Blue");
    std::vector<int64_t> a;
    for (int i = 0; i < 3; ++i) a.push_back(c.assets.Add((L"a" + std::to_wstring(i)).c_str()));
    ASSERT_EQ(c.joins.AddAssetsToCategory(red, a.data(), 3), CDBS_SUCCESS);
    ASSERT_EQ(c.joins.AddAssetsToCategory(blue, a.data(), 1), CDBS_SUCCESS);
    ASSERT_EQ(c.joins.SetSortOrder(red, a[0], 3), CDBS_SUCCESS);
    ASSERT_EQ(c.joins.SetSortOrder(blue, a[0], 4), CDBS_SUCCESS);

    // Declared ahead of `t`, so that this core outlives the tables that use it.
    CDBConnectionCore second;
    ASSERT_EQ(second.SetPath((root / "other").wstring().c_str(), 1), CDBS_SUCCESS);
    ASSERT_EQ(second.CreateContext(CDBConnectionCore::kShared), CDBS_SUCCESS);
    CategoryCatalog t(&second);
    // Blue is created before Red here, the reverse of the source. Ids are given out in sequence,
    // so the same names get different ids, and an import that ignored the id maps would mix up the
    // two categories.
    int64_t tBlue = t.Path(L"Tags\\Blue"), tRed = t.Path(L"Tags\\Red");
    int64_t b0 = t.assets.Add(L"b0"), b1 = t.assets.Add(L"b1");
    ASSERT_EQ(t.Join(tRed, b0), CDBS_SUCCESS);
    ASSERT_EQ(t.Join(tBlue, b0), CDBS_SUCCESS);
    int64_t gone[] = {b0};
    ASSERT_EQ(t.joins.RemoveAssetsFromCategory(tBlue, gone, 1), CDBS_SUCCESS);
    // The maps lead from source ids to target ids and must be filled before the import reads them.
    // Asset 2 maps to -1, which marks it as left out.
    t.categories.GetIDMap() = {{red, tRed}, {blue, tBlue}};
    t.assets.GetIDMap() = {{a[0], b0}, {a[1], b1}, {a[2], -1}};

    ASSERT_EQ(t.joins.ImportFrom(&c.joins, 0, nullptr), CDBS_SUCCESS);
    // The target already had two rows, one live and one deleted, and d4recCount counts both. Of
    // the four source joins, (red, a0) and (blue, a0) reuse those rows, (red, a1) is appended and
    // (red, a2) is skipped: 2 + 1 = 3.
    EXPECT_EQ(d4recCount(t.joins.GetData()), 3);  // only (red, b1) is new
    int32_t order = 0;
    ASSERT_EQ(t.joins.GetSortOrder(tRed, b0, order), CDBS_SUCCESS);
    // The existing join had no order set; the merge takes over the source's 3.
    EXPECT_EQ(order, 3);
    ASSERT_EQ(t.joins.GetSortOrder(tBlue, b0, order), CDBS_SUCCESS);  // undeleted
    EXPECT_EQ(order, 4);
    EXPECT_TRUE(t.Joined(tRed, b1));
    CollectionClass<CDBJoinCategoryAssetRec> left;
    ASSERT_EQ(c.joins.GetJoinsOfAsset(a[2], left), CDBS_SUCCESS);
    ASSERT_EQ(left.GetCount(), 1);
    EXPECT_EQ(t.joins.GetIDMap()[left.GetFirst()->ID], -1);
}

// Two programs create the same category paths at once: each exists once.
TEST_F(CategoryTablesTest, TwoProgramsCreateEachCategoryOnce) {
    std::wstring wide = folder.wstring();
    // The fixture's connection is closed before the fork, so the children do not inherit it; each
    // opens its own connection afterwards.
    core.reset();
    ASSERT_EQ(CDBConnection().CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS);
    std::vector<pid_t> pids;
    for (int child = 0; child < 2; ++child) {
        pid_t pid = ::fork();
        if (pid == 0) {
            CDBConnection c;
            if (c.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) ::_exit(1);
            CDBCategoryTable* categories = c.GetCore().GetTableManager()->GetCategoryTable();
            for (int i = 0; i < 50; ++i) {
                // One child counts up and the other down over the same 50 paths, so both meet
                // existing and missing levels. For k = 10 the path is R1\c3\d10, from 10 % 3 = 1
                // and 10 % 7 = 3.
                int k = child ? 49 - i : i;
                std::wstring path = L"R" + std::to_wstring(k % 3) + L"\\c" + std::to_wstring(k % 7) + L"\\d" +
                                    std::to_wstring(k);
                int created = 0;
                int64_t id = 0;
                // The other program may hold the append lock past the engine's tries (a sanitizer
                // build is slow): a locked answer is tried again, as a caller would.
                int result = CDBS_LOCKED;
                // Only a locked answer is repeated; any other result ends the loop. With 2 ms
                // before each retry, the pauses add up to about one second at most.
                for (int tries = 0; tries < 500 && result == CDBS_LOCKED; ++tries) {
                    if (tries) ::usleep(2000);
                    result = categories->FindOrCreateCategoryByPath(path.c_str(), 1, 0, created, id);
                }
                if (result != CDBS_SUCCESS) {
                    // The children leave with _exit, so they do not run the test program's own
                    // exit handlers. Status 1 means the connection failed, 2 that a path failed.
                    std::fprintf(stderr, "path %d: %d\n", k, result);
                    ::_exit(2);
                }
            }
            ::_exit(0);
        }
        pids.push_back(pid);
    }
    // Both children must have finished before the tables are read back, or the counts could be
    // taken too early.
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    CDBConnection c;
    ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* m = c.GetCore().GetTableManager();
    CDBCategoryTable* categories = m->GetCategoryTable();
    std::vector<int64_t> ids;
    DATA4* data = categories->GetData();
    d4recCount(data);
    // The ids are collected first, because looking up a path in the same table could move the
    // record this loop stands on.
    for (int r = d4top(data); r == 0; r = d4skip(data, 1))
        if (!d4deleted(data)) ids.push_back(categories->GetInt64Field("CAT_ID"));
    // A multiset keeps repeated paths, so a category created twice shows up both in the total and
    // in the count for its path.
    std::multiset<std::wstring> paths;
    for (int64_t id : ids) {
        std::wstring path;
        ASSERT_EQ(categories->GetCategoryPath(id, path), CDBS_SUCCESS);
        paths.insert(path);
    }
    // 3 tops, the (root, c) pairs that occur, and 50 leaves.
    std::set<std::wstring> pairs;
    // 3 and 7 share no factor, so k = 0 to 20 already gives all 21 pairs, and the expected total
    // is 3 + 21 + 50 = 74.
    for (int k = 0; k < 50; ++k) pairs.insert(std::to_wstring(k % 3) + L"/" + std::to_wstring(k % 7));
    EXPECT_EQ(paths.size(), 3 + pairs.size() + 50);
    for (const std::wstring& p : paths) EXPECT_EQ(paths.count(p), 1u) << win::WideToUtf8(p);
    CollectionClass<CDBCategoryRootRec> roots;
    ASSERT_EQ(m->GetCategoryRootTable()->GetCategoryRootList(&roots), CDBS_SUCCESS);
    EXPECT_EQ(roots.GetCount(), 3);
    // The indexes are checked as well, since two processes have been adding keys to them; i4check
    // returns 0 for a sound index.
    for (CDBTableBase* t : std::initializer_list<CDBTableBase*>{categories, m->GetCategoryRootTable()}) {
        INDEX4* index = d4index(t->GetData(), nullptr);
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(i4check(index), 0);
    }
}

// dbfread reads the three tables as the catalog wrote them.
TEST_F(CategoryTablesTest, OutsideReadersReadTheTables) {
    if (!ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread is missing";
    {
        CategoryCatalog c(core.get());
        // The name has a non-ASCII letter and quotes. The reader below decodes strictly as UTF-8,
        // so text stored in another encoding would make it fail.
        int64_t cat = c.Path(L"Lugares\\Año \"1\"");
        ASSERT_EQ(c.Join(cat, c.assets.Add(L"a")), CDBS_SUCCESS);
        for (CDBTableBase* t : std::initializer_list<CDBTableBase*>{&c.roots, &c.categories, &c.joins}) {
            INDEX4* index = d4index(t->GetData(), nullptr);
            ASSERT_NE(index, nullptr);
            EXPECT_EQ(i4check(index), 0);
            // The tables are closed before the outside program opens their files.
            EXPECT_EQ(t->Close(), CDBS_SUCCESS);
        }
    }
    int status = 0;
    // Prints one line per row: file, name, parent id and category id, with -1 for a column the
    // table does not have.
    std::string out = RunCommand(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfor name in sys.argv[1:]:\n"
        "  for r in DBF(name, encoding='utf-8', char_decode_errors='strict', ignore_missing_memofile=True):\n"
        "    print(name.split('/')[-1], r.get('NAME','').strip(), int(r.get('PRNT_ID', -1)), int(r.get('CAT_ID', -1)))\" " +
            File("CategoryRoot.dbf") + " " + File("Category.dbf") + " " + File("JoinCategoryAsset.dbf") + " 2>&1",
        status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("CategoryRoot.dbf Lugares -1 -1"), std::string::npos) << out;
    // The top category repeats the root's name, with parent 0 and id 1; the category below it has
    // parent 1 and id 2.
    EXPECT_NE(out.find("Category.dbf Lugares 0 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Category.dbf Año \"1\" 1 2"), std::string::npos) << out;
    // The join table has no name column, hence the two spaces in a row; its category id 2 is the
    // one created above.
    EXPECT_NE(out.find("JoinCategoryAsset.dbf  -1 2"), std::string::npos) << out;
    std::string dump;
    // Without this tool only the index check is passed over; the checks above have already run.
    if (ToolAvailable("which index_dump")) {
        EXPECT_TRUE(IndexDumpFindsTag(File("JoinCategoryAsset.cdx"), "CAJ_TAG", false, dump)) << dump;
    }
}

}  // namespace
}  // namespace
}  // namespace CategoryTablesTest_cpp
