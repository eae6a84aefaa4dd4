// Writers killed at random points (SIGKILL, 20 seeds each): the catalog they leave opens
// (or, after an interrupted creation, counts as none and can be created) and every table
// passes the engine's own index check.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/tables/DBFTSTables.h"
#include "CatalogTestUtil.h"

namespace CrashTest_cpp {
namespace {

using namespace cattest;

namespace {

// The seed fixes the length of the delay and not the instruction the kill lands on, so a failure
// reported for one seed may take several runs to show again.
constexpr int kSeeds = 20;

class CrashTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // CreateCatalog and Connect take the path as wide text, while the fs calls in the tests
        // keep using folder itself.
        wide = folder.wstring();
    }
    // Starts `body` in a child process (it loops or ends by itself) and kills it after a
    // delay drawn from the seed.
    template <class Fn>
    void KillDuring(unsigned seed, int maxMillis, Fn body, int children = 1) {
        std::vector<pid_t> pids;
        for (int i = 0; i < children; ++i) {
            // The child works on a copy of the test's memory, so a body may read captured
            // variables, but nothing it changes reaches the parent. What the two share is the
            // catalog on disk.
            pid_t pid = ::fork();
            if (pid == 0) {
                // A body that returns runs into _exit, which skips atexit handlers and static
                // destructors, so the child never goes on to run the test's own checks.
                body(i);
                ::_exit(0);
            }
            pids.push_back(pid);
        }
        std::mt19937 random(seed);
        // The delay is counted in microseconds: a maxMillis of 900 gives 0 to 899999. It starts
        // after the last fork, so a short one can hit a child that is still connecting. maxMillis
        // must be above 0, since it is the divisor.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (unsigned(maxMillis) * 1000u)));
        for (pid_t pid : pids) ::kill(pid, SIGKILL);
        // Waiting returns once the child has ended, so its files and locks are released before the
        // caller opens the catalog.
        for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    }
    // Every open table's index passes the engine's check.
    void ExpectTablesCheck(CDBConnection& c) {
        CDBTableManager* m = c.GetCore().GetTableManager();
        for (int kind = 0; kind < CDBTableManager::kTableCount; ++kind) {
            CDBTableBase* table = m->GetTable(CDBTableManager::Table(kind));
            // Tables that are absent or not open are passed over, so this covers what the
            // connection has opened and doesn't prove that every table is there.
            if (!table || !table->IsOpen()) continue;
            INDEX4* index = d4index(table->GetData(), nullptr);
            // A fatal assertion leaves this helper alone: the remaining tables go unchecked, but
            // the calling test carries on.
            ASSERT_NE(index, nullptr) << CDBTableManager::TableName(CDBTableManager::Table(kind));
            EXPECT_EQ(i4check(index), 0) << CDBTableManager::TableName(CDBTableManager::Table(kind));
        }
    }
    // The live words, each once.
    std::multiset<std::wstring> Words(CDBConnection& c) {
        // A multiset keeps a doubled word visible as a count of 2, and its sorting makes two
        // results comparable whatever order the records are read in.
        std::multiset<std::wstring> out;
        CDBFTSSearchWordTable* words = c.GetCore().GetTableManager()->GetFTSSearchWordTable();
        DATA4* data = words->GetData();
        // d4top and d4skip return 0 while they stand on a record, so an empty table ends the loop
        // at once.
        for (int r = d4top(data); r == 0; r = d4skip(data, 1))
            if (!d4deleted(data)) out.insert(words->GetStringField("FTSWORD"));
        return out;
    }
    // The connection is gone when this returns, so children forked later don't inherit an open
    // one.
    void MakeCatalog() {
        CDBConnection c;
        ASSERT_EQ(c.CreateCatalog(wide.c_str(), 0, 0), CDBS_SUCCESS);
    }

    std::wstring wide;
};

TEST_F(CrashTest, CreationKilledLeavesNoCatalogOrAWholeOne) {
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        std::error_code ec;
        // Each seed starts from nothing. The error code overload keeps a folder that is already
        // absent from throwing.
        fs::remove_all(folder, ec);
        KillDuring(seed, 900, [&](int) {
            CDBConnection c;
            c.CreateCatalog(wide.c_str(), 0, 0);
            ::pause();  // a finished creation waits for its end
        });
        CDBConnection c;
        // Two outcomes pass. Path not found means the kill came before there was a catalog, and
        // then creation must succeed on top of whatever was left behind. Any other result must be
        // a successful open.
        int opened = c.Connect(wide.c_str(), CDBConnectionCore::kShared);
        if (opened == CDBS_PATH_NOT_FOUND) {
            ASSERT_EQ(c.CreateCatalog(wide.c_str(), 1, 0), CDBS_SUCCESS);
        } else {
            ASSERT_EQ(opened, CDBS_SUCCESS);
        }
        ExpectTablesCheck(c);
    }
}

TEST_F(CrashTest, WordStreamsFromTwoProgramsKeepWordsUnique) {
    MakeCatalog();
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        KillDuring(
            seed, 400,
            [&](int child) {
                CDBConnection c;
                if (c.Connect(wide.c_str(), CDBConnectionCore::kShared) != CDBS_SUCCESS) ::_exit(1);
                CDBJoinAssetFTSSearchWordTable* joins = c.GetCore().GetTableManager()->GetJoinAssetFTSSearchWordTable();
                for (int64_t asset = 1;; ++asset) {
                    std::vector<std::wstring> words;
                    // Both writers draw from the same 40 words, w0 to w39, so they compete to add
                    // the same ones. For asset 1, child 0 offers w7 to w12 and child 1 offers w8
                    // to w13, five of them shared.
                    for (int w = 0; w < 6; ++w) words.push_back(L"w" + std::to_wstring((asset * 7 + w + child) % 40));
                    // Child 1 numbers its assets from 1001. The catalog is kept between seeds, so
                    // later rounds offer joins that earlier ones already stored, which is what the
                    // duplicate check below relies on.
                    joins->AddJoinRecsByAssetID(asset + 1000 * child, words, 15);
                }
            },
            2);
        CDBConnection c;
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        ExpectTablesCheck(c);
        std::multiset<std::wstring> words = Words(c);
        for (const std::wstring& word : words)
            EXPECT_EQ(words.count(word), 1u) << std::string(word.begin(), word.end());
        // Nor a join twice.
        CDBTableBase* joins = c.GetCore().GetTableManager()->GetJoinAssetFTSSearchWordTable();
        std::set<std::tuple<int64_t, int64_t, int64_t>> keys;
        DATA4* data = joins->GetData();
        for (int r = d4top(data); r == 0; r = d4skip(data, 1)) {
            if (d4deleted(data)) continue;
            // insert reports false in second when the same asset, word and field set were already
            // met in a live record.
            EXPECT_TRUE(keys.insert({joins->GetInt64Field("ASSET_ID"), joins->GetInt64Field("FTSWORD_ID"),
                                     joins->GetInt64Field("FLD_SET_ID")})
                            .second);
        }
    }
}

TEST_F(CrashTest, MaintenanceKilledKeepsEveryRecord) {
    MakeCatalog();
    std::multiset<std::wstring> before;
    {
        // This block ends the exclusive connection before the first child asks for its own.
        CDBConnection c;
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
        CDBTableManager* m = c.GetCore().GetTableManager();
        // 300 assets offer 317 different words: a1 to a300, one per asset, and b0 to b16, shared
        // by many.
        for (int64_t asset = 1; asset <= 300; ++asset)
            ASSERT_EQ(m->GetJoinAssetFTSSearchWordTable()->AddJoinRecsByAssetID(
                          asset, {L"a" + std::to_wstring(asset), L"b" + std::to_wstring(asset % 17)}, 15),
                      CDBS_SUCCESS);
        CDBIDVector ids;
        m->GetFTSSearchWordTable()->GetAllWordIDs(ids);
        // Asset 1 gives up its joins first, so the word deleted next isn't left with a join from
        // that asset.
        m->GetJoinAssetFTSSearchWordTable()->RemoveJoinRecsByAssetID(1, {});
        ASSERT_EQ(m->GetFTSSearchWordTable()->DeleteByID(ids.GetAt(0)), CDBS_SUCCESS);  // "a1": to pack away
        before = Words(c);
    }
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        KillDuring(seed, 1500, [&](int) {
            CDBConnection c;
            if (c.Connect(wide.c_str(), CDBConnectionCore::kExclusive) != CDBS_SUCCESS) ::_exit(1);
            CDBTableManager* m = c.GetCore().GetTableManager();
            for (;;) {
                m->ReindexAll(2, nullptr);
                m->PackAll(3, nullptr);
            }
        });
        CDBConnection c;
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kExclusive), CDBS_SUCCESS);
        ExpectTablesCheck(c);
        // The comparison is with the state before the first kill, so a loss at any seed keeps
        // failing afterwards. A missing word, a doubled one or the deleted one coming back would
        // all break equality.
        EXPECT_TRUE(Words(c) == before);
    }
}

TEST_F(CrashTest, RepairKilledCompletesAtTheNextOpen) {
    MakeCatalog();
    {
        CDBConnection c;
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        for (int64_t asset = 1; asset <= 200; ++asset)
            ASSERT_EQ(c.GetCore().GetTableManager()->GetJoinAssetFTSSearchWordTable()->AddJoinRecsByAssetID(
                          asset, {L"w" + std::to_wstring(asset)}, 15),
                      CDBS_SUCCESS);
    }
    // The sound index is kept in memory so that every seed can cut the same bytes, whatever index
    // the previous repair wrote.
    const std::string index = ReadFile(folder / "FTSWordTable.cdx");
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        std::error_code ec;
        // Removed for each seed, so that finding the folder below proves a repair in this round.
        fs::remove_all(folder / "Damaged", ec);
        {
            // The inner block closes the stream, which puts the cut file on disk before the child
            // is forked.
            std::ofstream cut(folder / "FTSWordTable.cdx", std::ios::binary | std::ios::trunc);
            cut.write(index.data(), 700);  // cut inside the first tag's header page
        }
        KillDuring(seed, 300, [&](int) {
            CDBConnection c;
            c.Connect(wide.c_str(), CDBConnectionCore::kShared);
            ::pause();
        });
        CDBConnection c;
        // This open may find the cut index untouched, a repair stopped halfway or a finished one,
        // and must succeed on all three.
        ASSERT_EQ(c.Connect(wide.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        ExpectTablesCheck(c);
        EXPECT_TRUE(fs::exists(folder / "Damaged"));
        // Each of the 200 assets brought a word of its own, so 200 live entries mean that none was
        // lost or doubled.
        EXPECT_EQ(Words(c).size(), 200u);
    }
}

}  // namespace
}  // namespace
}  // namespace CrashTest_cpp
