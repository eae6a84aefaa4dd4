// The lookup-item criteria tables of a search: unique pairs, any and all modes, rows that
// name no item, and no file left behind.
#include "Catalog/records/IDContainers.h"
#include "Catalog/tables/DBTempLVITable.h"
#include "SmallTablesTestUtil.h"
#include "Win/TempFolder.h"

namespace TempLVITableTest_cpp {
namespace {
namespace {

using namespace cattest;

class TempLVITableTest : public SmallTablesTest {
protected:
    void SetUp() override {
        SmallTablesTest::SetUp();
        // The runtime folder holds the private temporary folder.
        tmp = root / "run";
        fs::create_directories(tmp);
        fs::permissions(tmp, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
    }
    void TearDown() override {
        map.RemoveAll();
        ::unsetenv("XDG_RUNTIME_DIR");
        SmallTablesTest::TearDown();
    }
    CDBTempLVITable* Criteria(int32_t mode, std::vector<int64_t> items) {
        auto* t = new CDBTempLVITable(core.get());
        EXPECT_EQ(t->Create(), CDBS_SUCCESS);
        t->Mode = mode;
        EXPECT_EQ(t->AddPairs(22, items.data(), int(items.size())), CDBS_SUCCESS);
        EXPECT_TRUE(map.Add(t));
        return t;
    }
    // Positions the table on the pair's row, or past its end when it has none.
    static void Position(CDBTempLVITable* t, int64_t item) {
        d4tagSelect(t->GetData(), t->GetTag("FSFLLVITAG"));
        if (d4seek(t->GetData(), CDBTempLVITable::PairKey(22, item).c_str()) != 0) {
            d4bottom(t->GetData());
            d4skip(t->GetData(), 1);
        }
    }
    fs::path tmp;
    CDBTempLVITableMap map;
};

TEST_F(TempLVITableTest, PairsStayUniqueAndModesDecide) {
    EXPECT_TRUE(map.AllMatched());  // no criteria: every asset

    CDBTempLVITable* any = Criteria(0, {5, 6});
    CDBTempLVITable* all = Criteria(CDBTempLVITable::kMatchAll, {7, 8, 9});
    ASSERT_EQ(any->AddPair(22, 5), CDBS_SUCCESS);
    CDBIDVector again;
    again.Add(6);
    again.Add(5);
    ASSERT_EQ(any->AddPairs(22, again), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(any->GetData()), 2);
    int found = 0;
    ASSERT_EQ(any->HasPair(22, 6, &found), CDBS_SUCCESS);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(any->HasPair(2, 26, &found), CDBS_SUCCESS);  // same digits, other pair
    EXPECT_EQ(found, 0);
    EXPECT_EQ(any->Open(0), CDBS_NOT_SUPPORTED);

    // The asset holds item 5 and two of the three chosen for all mode.
    map.ResetCounts();
    for (int64_t held : {5, 7, 8}) {
        Position(any, held);
        Position(all, held);
        map.CountMatches();
    }
    EXPECT_EQ(any->MatchCount, 1);
    EXPECT_EQ(all->MatchCount, 2);
    EXPECT_FALSE(map.AllMatched());
    Position(all, 9);
    Position(any, 1);  // no row: does not count
    map.CountMatches();
    EXPECT_EQ(any->MatchCount, 1);
    EXPECT_TRUE(map.AllMatched());
    map.ResetCounts();
    EXPECT_FALSE(map.AllMatched());

    // A row that names no item never counts.
    CDBTempLVITable* zero = Criteria(0, {0});
    Position(zero, 0);
    map.CountMatches();
    EXPECT_EQ(zero->MatchCount, 0);
    EXPECT_FALSE(map.AllMatched());

    map.RemoveAll();
    // The temporary tables lived in our own folder below it, and left it empty.
    const fs::path ours = win::UserTempFolder();
    EXPECT_EQ(ours, tmp / "lumvue/tmp");
    for (const auto& entry : fs::recursive_directory_iterator(tmp)) EXPECT_TRUE(entry.is_directory()) << entry.path();
    EXPECT_TRUE(fs::is_empty(ours));
}

}  // namespace
}  // namespace
}  // namespace TempLVITableTest_cpp
