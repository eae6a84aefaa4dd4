// The progress object over a result queue, and the two temporary tables.
#include <signal.h>
#include <sys/wait.h>

#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/Queues.h"
#include "Catalog/tables/DBBackupAssetTable.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/DBTempIDTable.h"
#include "CatalogTestUtil.h"

namespace ProgressAndTempTablesTest_cpp {
namespace {

using namespace cattest;

namespace {

struct Posted {
    std::wstring text;
    int32_t code, percent;
    bool operator==(const Posted&) const = default;
};

// Takes what waits in the queue (it holds two at most, so tests take as they go).
std::vector<Posted> Take(CQueryResultQueue& queue, int count) {
    std::vector<Posted> out;
    for (int i = 0; i < count; ++i) {
        CQueryPayload payload;
        Posted p{};
        if (!queue.GetNext(&payload, &p.code, &p.percent)) break;
        if (auto* text = payload.Get<std::wstring>()) p.text = *text;
        out.push_back(p);
    }
    return out;
}

TEST(DBProgressTest, PostsChangesAndItsFinalCode) {
    CQueryResultQueue queue(0);
    {
        CDBProgress progress(&queue);
        progress.Start(L"title", 0, 1, 1, L"first", 1);
        EXPECT_EQ(Take(queue, 1), (std::vector<Posted>{{L"first", 0, 0}}));
        EXPECT_EQ(progress.SetText(L"first"), 1);  // the same text posts nothing
        EXPECT_EQ(progress.Step(1), 1);
        EXPECT_EQ(Take(queue, 1), (std::vector<Posted>{{L"first", 0, 100}}));
        EXPECT_EQ(progress.SetText(L""), 1);
        EXPECT_EQ(progress.SetText(nullptr), 1);  // null counts as empty: nothing new
        EXPECT_EQ(Take(queue, 1), (std::vector<Posted>{{L"", 0, 100}}));
        progress.Start(nullptr, 10, 10, 1, L"empty range", 0);
        EXPECT_EQ(progress.GetPercent(), 0);
        Take(queue, 1);
        progress.Start(nullptr, 0, 200, 3, nullptr, 0);
        progress.StepWithText(L"x", 5);
        EXPECT_EQ(Take(queue, 2), (std::vector<Posted>{{L"", 0, 0}, {L"x", 0, 7}}));
        progress.SetFinalCode(1059);
    }
    EXPECT_EQ(Take(queue, 1), (std::vector<Posted>{{L"x", 1059, 100}}));

    CDBProgress alone(nullptr);
    EXPECT_EQ(alone.SetText(L"a"), 1);
    EXPECT_EQ(alone.Step(1), 1);
    EXPECT_EQ(alone.Finish(), 1);
    EXPECT_EQ(alone.IsCancelled(), 0);
}

class TempTableTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // The runtime folder holds the private temporary folder.
        tmp = root / "run";
        fs::create_directories(tmp);
        fs::permissions(tmp, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
        Connect();
        master = std::make_unique<CTestTable>(core.get(), "Master");
        ASSERT_EQ(master->Create(), CDBS_SUCCESS);
        ASSERT_EQ(master->Open(0), CDBS_SUCCESS);
        for (int i = 1; i <= 20; ++i) master->Add(std::to_wstring(i).c_str());
    }
    void TearDown() override {
        master.reset();
        ::unsetenv("XDG_RUNTIME_DIR");
        CatalogTest::TearDown();
    }
    // The master ids that a relation through the id table visits.
    std::vector<int64_t> Visit(CDBTempIDTable& ids) {
        std::vector<int64_t> visited;
        RELATE4* r = relate4init(master->GetData());
        RELATE4* slave = relate4createSlave(r, ids.GetData(), "TEST_ID", ids.GetTag("TEMPID_TAG"));
        relate4errorAction(slave, relate4skipRec);
        for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1))
            if (!d4deleted(master->GetData())) visited.push_back(master->GetInt64Field("TEST_ID"));
        relate4free(r, 0);
        return visited;
    }
    size_t FilesIn(const fs::path& dir) const {
        size_t n = 0;
        for (auto& e : fs::recursive_directory_iterator(dir)) n += !e.is_directory();
        return n;
    }

    fs::path tmp;
    std::unique_ptr<CTestTable> master;
};

TEST_F(TempTableTest, IdsEnterRelationsOnceEach) {
    CDBTempIDTable ids(core.get());
    EXPECT_EQ(ids.Open(0), CDBS_NOT_SUPPORTED);
    ASSERT_EQ(ids.Create(), CDBS_SUCCESS);
    EXPECT_EQ(Visit(ids), std::vector<int64_t>{});  // an empty slave lets nothing through

    CDBIDVector empty;
    EXPECT_EQ(ids.AddIDs(empty), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(ids.GetData()), 0);

    const int64_t list[] = {5, 3, 5, 17, 3};
    EXPECT_EQ(ids.AddIDList(list, 5), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(ids.GetData()), 3);
    EXPECT_EQ(Visit(ids), (std::vector<int64_t>{3, 5, 17}));

    // A removed id keeps its key (found) until the table is emptied; added again it counts.
    EXPECT_EQ(ids.RemoveID(5), CDBS_SUCCESS);
    int found = 0;
    EXPECT_EQ(ids.FindID(5, &found, 0), CDBS_SUCCESS);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ids.RemoveID(5), CDBS_SUCCESS);
    EXPECT_EQ(ids.RemoveID(6), CDBS_NOT_FOUND);
    // The deleted entry stays in the unfiltered tag, so relations still meet it.
    EXPECT_EQ(Visit(ids), (std::vector<int64_t>{3, 5, 17}));
    CDBIDVector again;
    again.Add(5);
    again.Add(9);
    EXPECT_EQ(ids.AddIDs(again), CDBS_SUCCESS);
    EXPECT_EQ(Visit(ids), (std::vector<int64_t>{3, 5, 9, 17}));
    d4tagSelect(ids.GetData(), nullptr);
    int live = 0;
    for (int r = d4top(ids.GetData()); r == 0; r = d4skip(ids.GetData(), 1)) live += !d4deleted(ids.GetData());
    EXPECT_EQ(live, 4);  // the removed id is listed again, not only found

    EXPECT_EQ(ids.RemoveAll(), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(ids.GetData()), 0);
    EXPECT_EQ(ids.FindID(3, &found, 0), CDBS_SUCCESS);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(ids.AddIDs(again), CDBS_SUCCESS);
    EXPECT_EQ(Visit(ids), (std::vector<int64_t>{5, 9}));
}

TEST_F(TempTableTest, BackupAssetsAreListedOnce) {
    CDBBackupAssetTable table(core.get());
    EXPECT_EQ(table.Open(0), CDBS_NOT_SUPPORTED);
    ASSERT_EQ(table.Create(), CDBS_SUCCESS);
    CDBBackupAssetRec recs[3];
    for (int i = 0; i < 3; ++i) {
        recs[i].AssetID = i == 2 ? 7 : 7 + i;
        recs[i].SourcePath = L"/photos/p" + std::to_wstring(i) + L".jpg";
        recs[i].BackupPath = L"/backup/BKID_1/BKUP_" + std::to_wstring(i);
        recs[i].FolderID = 40 + i;
        recs[i].FolderRootID = 2;
        recs[i].NewAssetID = 100 + i;
    }
    EXPECT_EQ(table.AddBackupAssets(recs, 3), CDBS_SUCCESS);
    EXPECT_EQ(table.AddBackupAssets(recs + 1, 1), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(table.GetData()), 2);
    int found = 0;
    EXPECT_EQ(table.FindBackupAsset(8, &found), CDBS_SUCCESS);
    EXPECT_EQ(found, 1);
    d4go(table.GetData(), 2);
    EXPECT_EQ(table.GetStringField("SOURCE_LOC"), L"/photos/p1.jpg");
    EXPECT_EQ(table.GetInt64Field("NWASSET_ID"), 101);
    // Creating again starts an empty table.
    ASSERT_EQ(table.Create(), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(table.GetData()), 0);
}

TEST_F(TempTableTest, NoFileRemainsAfterTheObjectOrItsProcessDies) {
    {
        CDBTempIDTable ids(core.get());
        ASSERT_EQ(ids.Create(), CDBS_SUCCESS);
        CDBBackupAssetTable backup(core.get());
        ASSERT_EQ(backup.Create(), CDBS_SUCCESS);
        const int64_t list[] = {1, 2, 3};
        ids.AddIDList(list, 3);
        EXPECT_EQ(FilesIn(tmp), 0u);
    }
    EXPECT_EQ(FilesIn(tmp), 0u);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    if (child == 0) {
        CDBTempIDTable ids(core.get());
        int ok = ids.Create() == CDBS_SUCCESS;
        std::vector<int64_t> many(5000);
        for (int i = 0; i < 5000; ++i) many[i] = i + 1;
        ok = ok && ids.AddIDList(many.data(), 5000) == CDBS_SUCCESS;
        char c = ok ? '1' : '0';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(FilesIn(tmp), 0u);
    EXPECT_EQ(FilesIn(folder), 3u);  // the master's own trio only
}

}  // namespace
}  // namespace
}  // namespace ProgressAndTempTablesTest_cpp
