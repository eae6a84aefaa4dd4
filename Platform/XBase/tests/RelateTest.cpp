/*
 * Checks joined walks over a master and a slave table, against known rows for small data and
 * against a second walk for random data. A shared fixture makes the tables anew for each test,
 * which links them on ASSET_ID and steps with relate4top and relate4skip until a return code other
 * than 0. A relation hands back no rows: it positions the tables, and the helpers read their
 * current records. The last test uses no relation and takes one temporary table through appends,
 * edits, seeks, a zap and a refill.
 */
#include "TestUtil.h"

#include <random>
#include <vector>

namespace RelateTest_cpp {
namespace {

using namespace xbtest;

namespace {

class RelateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FIELD4INFO a[] = {{"NAME", 'C', 10, 0, 0}, {"FOLDER_ID", 'B', 8, 0, 0}, {"ASSET_ID", 'B', 8, 0, r4autoIncrement}, {nullptr, 0, 0, 0, 0}};
        TAG4INFO at[] = {{"ID_TAG", "ASSET_ID", nullptr, r4unique, 0}, {"FOLD_TAG", "FOLDER_ID", nullptr, 0, 0},
                         {"NAME_TAG", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        asset = d4create(c, F("Asset").c_str(), a, at);
        FIELD4INFO j[] = {{"ASSET_ID", 'B', 8, 0, 0}, {"CAT_ID", 'B', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
        TAG4INFO jt[] = {{"ASS_ID_TAG", "ASSET_ID", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        join = d4create(c, F("Join").c_str(), j, jt);
        // Must come after the two named tables and before the unnamed one. It stays set, so a test
        // can create further temporary tables with a null name.
        code4createTemp(c, 1);
        FIELD4INFO t[] = {{"TEMPID", 'B', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
        TAG4INFO tt[] = {{"TEMPID_TAG", "TEMPID", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        temp = d4create(c, nullptr, t, tt);
        ASSERT_TRUE(asset && join && temp);
        // The names descend while the records ascend, so record order (c1, b2, a3) and name order
        // (a3, b2, c1) can be told apart. ASSET_ID comes out as 1, 2, 3.
        for (const char* n : {"c1", "b2", "a3"}) AddAsset(n, 1);
        // Asset 1 gets two join rows, asset 2 none and asset 3 one, which covers each kind of
        // match. Inside this loop `asset` is the number from the pair and hides the table member.
        for (auto [asset, cat] : std::vector<std::pair<int, int>>{{1, 10}, {1, 11}, {3, 30}}) {
            d4appendStart(join, 0);
            f4assignDouble(d4field(join, "ASSET_ID"), asset);
            f4assignDouble(d4field(join, "CAT_ID"), cat);
            ASSERT_EQ(d4append(join), 0);
        }
    }
    void TearDown() override {
        d4close(temp);
        d4close(join);
        d4close(asset);
        EngineTest::TearDown();
    }
    // ASSET_ID is left unassigned because the field numbers itself; the join rows and the
    // temporary ids count on that numbering. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    void AddAsset(const char* name, int folder) {
        d4appendStart(asset, 0);
        d4blank(asset);
        f4assign(d4field(asset, "NAME"), name);
        f4assignDouble(d4field(asset, "FOLDER_ID"), folder);
        ASSERT_EQ(d4append(asset), 0);
    }
    void FillTemp(const std::vector<int>& ids) {
        // The upper bound only has to exceed the record count, so the whole table is emptied.
        ASSERT_EQ(d4zap(temp, 1, 1000000000), 0);
        for (int id : ids) {
            d4appendStart(temp, 0);
            f4assignDouble(d4field(temp, "TEMPID"), id);
            ASSERT_EQ(d4append(temp), 0);
        }
    }
    // A master without a match under relate4blank shows category 0, as in "b2:0".
    std::string Row() {
        return Trim(f4str(d4field(asset, "NAME"))) + ":" + std::to_string(f4long(d4field(join, "CAT_ID")));
    }
    std::vector<std::string> Walk(RELATE4* r) {
        std::vector<std::string> out;
        // Any nonzero code ends the walk, an error as well as the end of the set, so a failure
        // shows up as a list that is too short.
        for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) out.push_back(Row());
        return out;
    }
    DATA4 *asset = nullptr, *join = nullptr, *temp = nullptr;
};

TEST_F(RelateTest, TypesAndErrorActions) {
    using V = std::vector<std::string>;
    // For c1, exact yields only the first join row (10) while scan yields 10 and 11. For b2, which
    // has no join row, skipRec drops the master and blank keeps it.
    struct Case {
        int type, action;
        V rows;
    } cases[] = {
        {relate4exact, relate4skipRec, V{"c1:10", "a3:30"}},
        {relate4exact, relate4blank, V{"c1:10", "b2:0", "a3:30"}},
        {relate4scan, relate4skipRec, V{"c1:10", "c1:11", "a3:30"}},
        {relate4scan, relate4blank, V{"c1:10", "c1:11", "b2:0", "a3:30"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + "/" + std::to_string(k.action));
        RELATE4* r = relate4init(asset);
        RELATE4* s = relate4createSlave(r, join, "ASSET_ID", d4tag(join, "ASS_ID_TAG"));
        ASSERT_NE(s, nullptr);
        relate4type(s, k.type);
        relate4errorAction(s, k.action);
        EXPECT_EQ(relate4count(r), static_cast<long>(k.rows.size()));
        EXPECT_EQ(Walk(r), k.rows);
        // The 0 leaves the tables open, which the next case needs.
        relate4free(r, 0);
    }
}

TEST_F(RelateTest, QuerySortSkipMasterAndBackwardWalk) {
    RELATE4* r = relate4init(asset);
    RELATE4* s = relate4createSlave(r, join, "ASSET_ID", d4tag(join, "ASS_ID_TAG"));
    relate4type(s, relate4scan);
    relate4errorAction(s, relate4blank);
    // The query tests the joined row, not the master alone: c1:10 goes but c1:11 stays, and b2
    // passes because its blank category is 0.
    ASSERT_EQ(relate4querySet(r, "Join->CAT_ID <> 10 .AND. .NOT. DELETED()"), 0);
    EXPECT_EQ(Walk(r), (std::vector<std::string>{"c1:11", "b2:0", "a3:30"}));
    ASSERT_EQ(relate4sortSet(r, "NAME"), 0);
    EXPECT_EQ(Walk(r), (std::vector<std::string>{"a3:30", "b2:0", "c1:11"}));
    relate4querySet(r, nullptr);
    relate4sortSet(r, nullptr);
    // Needed for the backward relate4skip below.
    relate4skipEnable(r, 1);
    ASSERT_EQ(relate4top(r), 0);
    // Moves by master, so from c1:10 it passes over c1:11 and lands on b2.
    ASSERT_EQ(relate4skipMaster(r, 1), 0);
    EXPECT_EQ(Row(), "b2:0");
    ASSERT_EQ(relate4bottom(r), 0);
    std::vector<std::string> back;
    int rc = 0;
    for (; rc == 0; rc = relate4skip(r, -1)) back.push_back(Row());
    EXPECT_EQ(rc, r4bof);
    EXPECT_EQ(back, (std::vector<std::string>{"a3:30", "b2:0", "c1:11", "c1:10"}));
    // An operator with no right operand is refused when the query is set, not at the next walk.
    EXPECT_EQ(relate4querySet(r, "NAME +"), e4expr);
    relate4free(r, 0);
}

TEST_F(RelateTest, ReusableAfterTheSlaveIsRefilledAndSurvivesDeletes) {
    RELATE4* r = relate4init(asset);
    RELATE4* s = relate4createSlave(r, temp, "ASSET_ID", d4tag(temp, "TEMPID_TAG"));
    relate4errorAction(s, relate4skipRec);
    FillTemp({1, 3});
    EXPECT_EQ(relate4count(r), 2);
    FillTemp({2});
    // The same relation is started again after its slave was emptied and refilled, and must find
    // only the new id, 2.
    ASSERT_EQ(relate4top(r), 0);
    EXPECT_EQ(Trim(f4str(d4field(asset, "NAME"))), "b2");
    EXPECT_EQ(relate4skip(r, 1), r4eof);
    // The walker deletes every master it visits; the walk still sees each once.
    FillTemp({1, 2, 3});
    d4tagSelect(asset, d4tag(asset, "ID_TAG"));
    int seen = 0;
    for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) {
        ++seen;
        d4delete(asset);
    }
    EXPECT_EQ(seen, 3);
    relate4free(r, 0);
}

TEST_F(RelateTest, OptimizedAndPlainScansAgreeOnRandomData) {
    std::mt19937 rng(11);
    for (int i = 0; i < 400; ++i) AddAsset(("n" + std::to_string(rng() % 1000)).c_str(), static_cast<int>(rng() % 7));
    for (int round = 0; round < 6; ++round) {
        std::vector<int> ids;
        // Ids run from 0 to 419 while assets number 1 to 403, so some may match nothing and some
        // may repeat.
        for (int i = 0; i < 40; ++i) ids.push_back(static_cast<int>(rng() % 420));
        FillTemp(ids);
        const char* queries[] = {nullptr, "FOLDER_ID = 3", "FOLDER_ID = 3 .AND. NAME >= \"n5\"", "NAME = \"n1\" .OR. FOLDER_ID = 2"};
        for (const char* q : queries) {
            // A null tag walks in record order.
            for (TAG4* order : {static_cast<TAG4*>(nullptr), d4tag(asset, "NAME_TAG")}) {
                SCOPED_TRACE(std::string(q ? q : "(none)") + (order ? " by name" : ""));
                d4tagSelect(asset, order);
                std::vector<long> walks[2];
                for (int opt = 0; opt < 2; ++opt) {
                    RELATE4* r = relate4init(asset);
                    relate4optimizeSet(r, opt);
                    // Even rounds keep only masters whose id is in the temporary table; odd rounds
                    // walk the master alone.
                    if (round % 2 == 0) {
                        RELATE4* s = relate4createSlave(r, temp, "ASSET_ID", d4tag(temp, "TEMPID_TAG"));
                        relate4errorAction(s, relate4skipRec);
                    }
                    relate4querySet(r, q);
                    for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) walks[opt].push_back(d4recNo(asset));
                    relate4free(r, 0);
                }
                // Compares order as well as content, since the walks are lists of record numbers.
                EXPECT_EQ(walks[0], walks[1]);
            }
        }
    }
}

// A temporary table of 1.5 MiB of records: every record reads back, by number and by seek
// (whose leaves are walked in place when first met), with edits of records near its start and
// its end, and a zap and a refill leave only the new ones.
TEST_F(RelateTest, ATemporaryTablesRecordsReadBackThroughEditsAndARefill) {
    FIELD4INFO f[] = {{"ID", 'B', 8, 0, 0}, {"PAD", 'C', 1000, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"ID_TAG", "ID", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* wide = d4create(c, nullptr, f, t);
    ASSERT_NE(wide, nullptr);
    auto append = [&](long first, long last) {
        for (long i = first; i <= last; ++i) {
            d4appendStart(wide, 0);
            // Three times the record number, so a seek that confused key and record would land
            // wrongly: record 700 has key 2100.
            f4assignDouble(d4field(wide, "ID"), double(i * 3));
            f4assign(d4field(wide, "PAD"), ("pad" + std::to_string(i)).c_str());
            ASSERT_EQ(d4append(wide), 0) << i;
        }
    };
    append(1, 1500);
    for (long r : {10L, 1490L}) {
        ASSERT_EQ(d4go(wide, r), 0);
        f4assign(d4field(wide, "PAD"), ("edited" + std::to_string(r)).c_str());
    }
    // Moving to another record writes the pending edit of 1490, as going to 1490 did for record
    // 10.
    ASSERT_EQ(d4go(wide, 1), 0);
    ASSERT_EQ(d4recCount(wide), 1500);
    auto pad = [&](long r) { return r == 10 || r == 1490 ? "edited" + std::to_string(r) : "pad" + std::to_string(r); };
    for (long r = 1; r <= 1500; ++r) {
        ASSERT_EQ(d4go(wide, r), 0);
        ASSERT_EQ(f4long(d4field(wide, "ID")), r * 3);
        ASSERT_EQ(Trim(f4str(d4field(wide, "PAD"))), pad(r));
    }
    d4tagSelect(wide, d4tag(wide, "ID_TAG"));
    for (long r : {1L, 10L, 700L, 1100L, 1490L, 1500L}) {
        ASSERT_EQ(d4seekDouble(wide, double(r * 3)), 0) << r;
        EXPECT_EQ(d4recNo(wide), r);
        EXPECT_EQ(Trim(f4str(d4field(wide, "PAD"))), pad(r));
    }
    ASSERT_EQ(d4zap(wide, 1, 1000000000), 0);
    append(5001, 5010);
    ASSERT_EQ(d4recCount(wide), 10);
    std::vector<long> ids;
    // ID_TAG is still selected, so this walks the index, where a key left from before the zap
    // would show up.
    for (int rc = d4top(wide); rc == 0; rc = d4skip(wide, 1)) ids.push_back(f4long(d4field(wide, "ID")));
    EXPECT_EQ(ids, (std::vector<long>{15003, 15006, 15009, 15012, 15015, 15018, 15021, 15024, 15027, 15030}));
    EXPECT_EQ(d4close(wide), 0);
}

}  // namespace
}  // namespace
}  // namespace RelateTest_cpp
