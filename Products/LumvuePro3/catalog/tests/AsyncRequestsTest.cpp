// The asynchronous query manager and the asynchronous request manager: idle time-outs,
// cancels, queries that end their requester, the bounded queue of long requests, and
// ownership of the handle.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <latch>
#include <semaphore>

#include "Catalog/requests/RequestLayer.h"
#include "FakeConnection.h"
#include "FakeProtocols.h"

namespace AsyncRequestsTest_cpp {
namespace {
namespace {

using fake::WaitUntil;

// Drives the request layer over fake connections, moving its clock by hand so that time-outs fall
// on a chosen tick. The work runs on other threads, and the tests meet it through atomics,
// semaphores and WaitUntil before they check codes, counts and the pool. A full result queue holds
// an Export in place, and a semaphore holds a GatedProtocols operation, which fixes the state
// before a cancel, a stop or a refused post. The later tests stop a whole layer and check that
// callbacks and connections are all accounted for.
struct QueryFixture : ::testing::Test {
    fake::World world;
    // Declared after world because its connection factory uses world; members are destroyed in
    // reverse order, so the layer goes first.
    RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(0)}};
    CAsyncQueryManager& queries = layer.Queries();
    const std::wstring path = L"/catalogs/query";

    void SetUp() override {
        // The fake world is given the normalised path, while the tests ask the pool for the plain
        // one.
        world.AddCatalog(CConnectionPool::NormalisePath(path));
        ASSERT_EQ(layer.Start(nullptr), 1);
    }
    void TearDown() override { layer.Stop(); }

    // Starts a query on a pooled connection; the manager gives the connection back.
    CQueryID Start(CQueryWork work) {
        // The connection is handed to StartQuery and not returned here; ConnectionBack is how a
        // test sees that it came home.
        CDBConnection* connection = nullptr;
        EXPECT_EQ(layer.Pool().ObtainConnection(path, &connection), CDBR_SUCCESS);
        CQueryID id = 0;
        EXPECT_EQ(queries.StartQuery(&id, connection, CPoolHold(), 1, std::move(work), 0), CDBR_SUCCESS);
        return id;
    }
    bool ConnectionBack() {
        // It has to wait, as the connection is given back on another thread, possibly after the
        // work has set its own flags.
        return WaitUntil([&] { return layer.Pool().GetCounts().InUse == 0; });
    }
};

// An export that posts progress until its queue refuses a post.
struct Export {
    // Counts accepted posts only. With nobody polling it stays at 2, while the third post waits
    // for room.
    std::atomic<int> Posts{0};
    std::atomic<bool> Stopped{false};
    // The work captures this, so the Export must outlive its query. The tests therefore see
    // Stopped set before their job goes out of scope.
    CQueryWork Work() {
        return [this](CDBConnection*, CQueryResultQueue* queue) {
            // The bound only keeps a broken cancel from running for ever; the percentage cycles
            // through 0 to 99.
            for (int i = 0; i < 1000000; ++i) {
                if (!CAsyncQueryManager::PostQueryResult(queue, 0, i % 100)) break;
                ++Posts;
            }
            Stopped = true;
            return CDBR_SUCCESS;
        };
    }
};

TEST_F(QueryFixture, AQueryNobodyPollsIsClosedAfterSixtyTicks) {
    Export job;
    const CQueryID id = Start(job.Work());
    ASSERT_TRUE(WaitUntil([&] { return job.Posts == 2; }));  // the queue is full
    // One tick short of the limit the query must still be open; the single tick after it closes
    // the queue, and the waiting post is refused.
    layer.Clock().Advance(CAsyncQueryManager::kIdleTicks - 1);
    EXPECT_FALSE(job.Stopped);
    layer.Clock().Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return job.Stopped.load(); }));
    EXPECT_TRUE(ConnectionBack());
    // The time-out ends the query, not the connection, which the pool keeps for reuse.
    EXPECT_EQ(layer.Pool().GetCounts().Idle, 1);
    // A poll after the time-out answers 0 at once, before and after the record goes.
    int32_t code = 0, percent = 0;
    EXPECT_EQ(queries.GetNextResult(id, &code, &percent, nullptr), 0);
    // The record goes at the first tick after its thread has ended, which can be just after
    // the connection came back.
    EXPECT_TRUE(WaitUntil([&] {
        // Each try moves the clock on, since one fixed tick could fall before the thread has ended
        // and remove nothing.
        layer.Clock().Advance(1);
        return queries.GetQueryCount() == 0;
    }));
    EXPECT_EQ(queries.GetNextResult(id, &code, &percent, nullptr), 0);
}

TEST_F(QueryFixture, CancelQueryMidExportStopsTheWork) {
    Export job;
    const CQueryID id = Start(job.Work());
    // Starts at -1 so that the 0 checked below must have been written by the poll.
    int32_t code = -1, percent = 0;
    // Five results are more than the queue holds, so the job must be posting again as the polls
    // make room.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(queries.GetNextResult(id, &code, &percent, nullptr), 1);
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(queries.CancelQuery(id), 1);
    ASSERT_TRUE(WaitUntil([&] { return job.Stopped.load(); }));
    EXPECT_TRUE(ConnectionBack());
    EXPECT_EQ(queries.GetNextResult(id, &code, &percent, nullptr), 0);
    // An id that belongs to no query is answered with 0 instead of 1.
    EXPECT_EQ(queries.CancelQuery(999999), 0);
}

TEST_F(QueryFixture, AWorkThatPostsNoFinalResultStillEndsItsRequester) {
    const struct {
        // Returned is what the work gives back, Final what the requester must hear. A return of 0
        // is no final code, so it reaches the requester as CDBR_WRONG_MODE.
        int Returned, Final;
    } cases[] = {{CDBS_NOT_SUPPORTED, CDBS_NOT_SUPPORTED}, {0, CDBR_WRONG_MODE}, {CDBR_SUCCESS, CDBR_SUCCESS}};
    for (const auto& c : cases) {
        // Capturing c by reference is fine because Drain below does not return before the final
        // result of this query.
        const CQueryID id = Start([&](CDBConnection*, CQueryResultQueue*) { return c.Returned; });
        std::vector<int> codes;
        const int final = queries.Drain(id, [&](int32_t code, int32_t, CQueryPayload) {
            codes.push_back(code);
            return 0;
        });
        EXPECT_EQ(final, c.Final);
        // The one code received is the final one, so Drain passes the final result to the callback
        // as well as returning it.
        EXPECT_EQ(codes, std::vector<int>{c.Final});
    }
    // A work that posts its own final result gets no second one.
    const CQueryID id = Start([](CDBConnection*, CQueryResultQueue* queue) {
        CAsyncQueryManager::PostQueryResult(queue, 0, 50, CQueryPayload::Make<int>(7));
        CAsyncQueryManager::PostQueryResult(queue, CDBR_SUCCESS, 100);
        // Differs on purpose from the success posted above: if the return value were also
        // delivered, Drain would not end with CDBR_SUCCESS.
        return CDBS_NOT_FOUND;
    });
    int payloads = 0;
    EXPECT_EQ(queries.Drain(id,
                            [&](int32_t, int32_t, CQueryPayload payload) {
                                // The pointer is tested first because the final result carries no
                                // payload; only the 50 percent result adds 1.
                                payloads += payload.Get<int>() && *payload.Get<int>() == 7;
                                return 0;
                            }),
              CDBR_SUCCESS);
    EXPECT_EQ(payloads, 1);
    EXPECT_TRUE(ConnectionBack());
}

TEST_F(QueryFixture, ASlowCallbackDoesNotCancelItsJob) {
    Export job;
    const CQueryID id = Start(job.Work());
    int results = 0;
    queries.Drain(id, [&](int32_t, int32_t, CQueryPayload) {
        // Twice the idle limit passes inside the first callback, with no poll in between. The
        // query has to survive that and deliver results 2 and 3.
        if (++results == 1) layer.Clock().Advance(CAsyncQueryManager::kIdleTicks * 2);  // a long callback
        // A non-zero return cancels the query, so the count stops at exactly 3.
        return results == 3 ? 1 : 0;
    });
    EXPECT_EQ(results, 3);  // the job ran on past the slow callback until the caller cancelled
    ASSERT_TRUE(WaitUntil([&] { return job.Stopped.load(); }));
}

TEST_F(QueryFixture, StartQueryRefusesAndPollsAfterStopAnswerZero) {
    // A non-zero start value shows that a refused StartQuery resets the id to 0.
    CQueryID id = 7;
    fake::Connection unconnected(world);
    EXPECT_EQ(queries.StartQuery(&id, &unconnected, CPoolHold(), 1, [](CDBConnection*, CQueryResultQueue*) { return 0; }, 0),
              CDBR_WRONG_MODE);
    EXPECT_EQ(id, 0u);
    Export job;
    id = Start(job.Work());
    // With the queue full, the work is waiting inside a post when Stop is called, so Stop has to
    // wake it.
    ASSERT_TRUE(WaitUntil([&] { return job.Posts == 2; }));
    queries.Stop();
    // Checked without waiting: Stop returns only after the work has ended.
    EXPECT_TRUE(job.Stopped);
    EXPECT_TRUE(ConnectionBack());
    int32_t code = 0, percent = 0;
    EXPECT_EQ(queries.GetNextResult(id, &code, &percent, nullptr), 0);
}

// Long operations of a test protocol: each waits until the test lets it go.
class GatedProtocols : public CProtocols {
public:
    void AsyncOptimizeDB(CAssetDatabase*, CAsyncOptimizeDBArgs& args) override {
        // Counted before the wait, so Started tells how many workers are held at the gate.
        ++Started;
        Gate.acquire();
        args.Callback({CDBR_SUCCESS, 0, 0, 100}, L"", CQueryPayload(), 0, 1);
    }
    void AsyncExportCatalog(CAssetDatabase*, CAsyncExportCatalogArgs& args) override {
        // Written before the callback raises the test's atomic counter, so a test that has seen
        // that count can read Seen without a lock. For the export below it becomes "export
        // target|3|three".
        Seen = args.Text1 + L"|" + std::to_wstring(args.IDs.size()) + L"|" + args.Text3;
        // The last argument is the done flag, 1 on the closing call; the tests add it up to count
        // ended requests.
        args.Callback({CDBR_SUCCESS, 0, 0, 100}, L"", CQueryPayload(), 0, 1);
    }
    std::counting_semaphore<64> Gate{0};
    std::atomic<int> Started{0};
    std::wstring Seen;
};

struct CountedDatabase : CLocalDatabase {
    CountedDatabase(CProtocols& protocols, std::atomic<int>& deleted)
        : CLocalDatabase(protocols, L"/catalogs/async"), m_deleted(deleted) {}
    // Deletion is counted here because the manager takes over the handle, and the test has no
    // pointer left to look at.
    ~CountedDatabase() override { ++m_deleted; }
    std::atomic<int>& m_deleted;
};

TEST(AsyncRequestManager, PostsAnswerAtOnceOwnTheirArgumentsAndDeleteTheHandle) {
    GatedProtocols protocols;
    CAsyncDatabaseRequestManager manager(4);
    std::atomic<int> deleted{0}, ended{0};
    std::unique_ptr<CAssetDatabase> none;
    // The empty handle is reported even though the manager is not started, so that check comes
    // before the state check.
    EXPECT_EQ(manager.Post(none, CAsyncOptimizeDBArgs{}), CDBR_NO_HANDLE);

    auto db = std::make_unique<CountedDatabase>(protocols, deleted);
    // Post takes a reference to a base-class pointer, which a unique_ptr of the derived type could
    // not bind to.
    std::unique_ptr<CAssetDatabase> handle(db.release());
    EXPECT_EQ(manager.Post(handle, CAsyncOptimizeDBArgs{}), CDBR_REFUSED);  // not started
    EXPECT_TRUE(handle);
    ASSERT_EQ(manager.Start(), 1);
    EXPECT_EQ(manager.GetState(), 1);

    auto onEnd = [&](const CRequestStatus& status, const std::wstring&, CQueryPayload, int32_t, int done) {
        ended += done;
        return 0;
    };
    // Three long posts, two workers: every post answers at once.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CAssetDatabase> h(new CountedDatabase(protocols, deleted));
        EXPECT_EQ(manager.Post(h, CAsyncOptimizeDBArgs{onEnd, 0}), CDBR_SUCCESS);
        EXPECT_FALSE(h);  // the handle moved in
    }
    // Both workers are now held and the third post is queued, which makes the count of free places
    // below exact.
    ASSERT_TRUE(WaitUntil([&] { return protocols.Started == 2; }));
    // The poster frees its own texts and arrays right after the post.
    {
        std::wstring text = L"export target";
        std::vector<int64_t> ids = {1, 2, 3};
        CAsyncExportCatalogArgs args{onEnd, 1, 2, 3, text, ids, L"two", L"three"};
        std::unique_ptr<CAssetDatabase> h(new CountedDatabase(protocols, deleted));
        EXPECT_EQ(manager.Post(h, std::move(args)), CDBR_SUCCESS);
        // Spoils the poster's own data while the export is still queued; Seen is compared later
        // with the old values.
        text.assign(100, L'x');
        ids.clear();
    }
    // The queue holds at most four besides the two running: then posts are refused and
    // keep their handle.
    int accepted = 4;
    // accepted starts at 4: three optimisations and the export. Two of them run and two wait, so a
    // queue of four takes two more, and the next post is refused at 6.
    std::unique_ptr<CAssetDatabase> h;
    for (;;) {
        h.reset(new CountedDatabase(protocols, deleted));
        if (manager.Post(h, CAsyncOptimizeDBArgs{onEnd, 0}) != CDBR_SUCCESS) break;
        ++accepted;
    }
    EXPECT_EQ(accepted, 6);
    EXPECT_TRUE(h);
    // The gate is still shut, so no operation has finished and no accepted handle may be gone.
    EXPECT_EQ(deleted, 0);

    // Five optimisations pass the gate and the export does not use it, so 8 permits are more than
    // enough.
    protocols.Gate.release(8);
    ASSERT_TRUE(WaitUntil([&] { return ended == 6; }));
    EXPECT_EQ(protocols.Seen, L"export target|3|three");
    // Waited for separately, as a handle can be deleted after its callback has returned. The
    // refused h and the first handle still live and are not among the 6.
    ASSERT_TRUE(WaitUntil([&] { return deleted == 6; }));  // every accepted handle deleted after its operation

    manager.Suspend();
    EXPECT_EQ(manager.GetState(), 0);
    // A suspended manager refuses like one not started, and the caller keeps the handle again.
    EXPECT_EQ(manager.Post(handle, CAsyncOptimizeDBArgs{onEnd, 0}), CDBR_REFUSED);
    EXPECT_TRUE(handle);
    manager.Stop();
}

TEST(AsyncRequestManager, StopEndsQueuedRequestsThroughTheirCallbacks) {
    GatedProtocols protocols;
    CAsyncDatabaseRequestManager manager(8);
    ASSERT_EQ(manager.Start(), 1);
    std::atomic<int> refused{0}, succeeded{0};
    // Adds done to one of two counters by status, so each request is counted once, under the way
    // it ended.
    auto onEnd = [&](const CRequestStatus& status, const std::wstring&, CQueryPayload, int32_t, int done) {
        (status.Code == CDBR_SHUTTING_DOWN ? refused : succeeded) += done;
        return 0;
    };
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<CAssetDatabase> h(new CLocalDatabase(protocols, L"/x"));
        ASSERT_EQ(manager.Post(h, CAsyncOptimizeDBArgs{onEnd, 0}), CDBR_SUCCESS);
    }
    ASSERT_TRUE(WaitUntil([&] { return protocols.Started == 2; }));
    // Stop waits for the two operations at the gate, so calling it on this thread would block
    // before the gate could be opened.
    std::thread stopper([&] { manager.Stop(); });
    // The three queued requests hear of the shut-down while the two running ones are still held.
    // Opening the gate earlier could let a worker take a queued one.
    ASSERT_TRUE(WaitUntil([&] { return refused == 3; }));
    protocols.Gate.release(2);
    stopper.join();
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(refused, 3);
    EXPECT_STREQ(GetAsyncMessageName(106), L"CAsyncDatabaseRequestManager::MESSAGE_ASYNCOPTIMIZEDB");
    // A number without a message gets the fallback name, not a null pointer.
    EXPECT_STREQ(GetAsyncMessageName(99), L"CAsyncDatabaseRequestManager::UNKNOWN");
}

TEST(RequestLayerStop, StopsRunningAndQueuedLongRequestsAndGivesEveryConnectionBack) {
    fake::World world;
    RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(0), 8}};
    fake::StreamingProtocols streaming(layer.Pool(), layer.Clock(), layer.Queries());
    ASSERT_EQ(layer.Start(nullptr), 1);
    world.AddCatalog(CConnectionPool::NormalisePath(L"/catalogs/stop"));
    std::atomic<int> ended{0}, shutDown{0};
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<CAssetDatabase> handle(new CLocalDatabase(streaming, L"/catalogs/stop"));
        CAsyncOptimizeDBArgs args{[&](const CRequestStatus& status, const std::wstring&, CQueryPayload, int32_t,
                                      int done) {
                                      ended += done;
                                      shutDown += status.Code == CDBR_SHUTTING_DOWN;
                                      return 0;
                                  },
                                  1 << 30};  // streams until stopped
        ASSERT_EQ(layer.Requests().AsyncOptimizeDB(handle, std::move(args)), CDBR_SUCCESS);
    }
    // Two requests run as queries and three are queued; stopping before this point would make the
    // counts below depend on timing.
    ASSERT_TRUE(WaitUntil([&] { return layer.Queries().GetQueryCount() == 2; }));
    layer.Stop();
    EXPECT_EQ(ended, 5);     // every request heard its end exactly once
    // Only 3 of the 5 end with the shut-down code, so the two that ran ended with a different one.
    EXPECT_EQ(shutDown, 3);  // the queued ones never ran
    EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
    EXPECT_EQ(world.Live, 0);
}

// The exit's first stage: a long request that runs finishes, a new one is refused.
TEST(RequestLayerStop, IntakeStopsBeforeTheShutDown) {
    fake::World world;
    RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(0)}};
    GatedProtocols protocols;
    ASSERT_EQ(layer.Start(nullptr), 1);
    // late counts callbacks of the refused request and must stay 0, as the refusal is told by the
    // return code alone.
    std::atomic<int> ended{0}, code{0}, late{0};
    std::unique_ptr<CAssetDatabase> running(new CLocalDatabase(protocols, L"/catalogs/intake"));
    ASSERT_EQ(layer.Requests().AsyncOptimizeDB(running, CAsyncOptimizeDBArgs{[&](const CRequestStatus& status,
                                                                               const std::wstring&, CQueryPayload,
                                                                               int32_t, int done) {
                                                                   code = status.Code;
                                                                   ended += done;
                                                                   return 0;
                                                               },
                                                               0}),
              CDBR_SUCCESS);
    // The request must be running, not queued, when the intake stops, as it is the running case
    // that is tested.
    ASSERT_TRUE(WaitUntil([&] { return protocols.Started == 1; }));
    layer.StopIntake();
    std::unique_ptr<CAssetDatabase> refused(new CLocalDatabase(protocols, L"/catalogs/intake"));
    EXPECT_EQ(layer.Requests().AsyncOptimizeDB(refused, CAsyncOptimizeDBArgs{[&](const CRequestStatus&,
                                                                               const std::wstring&, CQueryPayload,
                                                                               int32_t, int) { return ++late, 0; },
                                                               0}),
              CDBR_REFUSED);
    layer.StopIntake();  // twice is harmless
    protocols.Gate.release();
    ASSERT_TRUE(WaitUntil([&] { return ended == 1; }));
    // The operation finished normally although the intake was stopped while it was held.
    EXPECT_EQ(code, CDBR_SUCCESS);
    layer.Stop();
    // A second Stop must return without doing harm, as with StopIntake.
    layer.Stop();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(protocols.Started, 1);
}

// A query that ends by itself while the layer stops: its connection comes back once, and the
// pool closes it (run under ThreadSanitizer too).
TEST(RequestLayerStop, AQueryFinishingDuringStopGivesItsConnectionBack) {
    fake::World world;
    RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(0)}};
    const std::wstring path = L"/catalogs/finishing";
    world.AddCatalog(CConnectionPool::NormalisePath(path));
    ASSERT_EQ(layer.Start(nullptr), 1);
    CDBConnection* connection = nullptr;
    ASSERT_EQ(layer.Pool().ObtainConnection(path, &connection), CDBR_SUCCESS);
    // Keeps the query from ending before the stopper thread exists.
    std::binary_semaphore go{0};
    std::atomic<bool> ran{false};
    CQueryID id = 0;
    ASSERT_EQ(layer.Queries().StartQuery(&id, connection, CPoolHold(), 1,
                                         [&](CDBConnection*, CQueryResultQueue*) {
                                             go.acquire();
                                             ran = true;
                                             return int(CDBR_SUCCESS);
                                         },
                                         0),
              CDBR_SUCCESS);
    std::thread stopper([&] { layer.Stop(); });
    // Released while Stop may be at any point, so the query's own end and the shut-down can meet
    // in either order; the checks below must hold for both.
    go.release();
    stopper.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
    EXPECT_EQ(world.Live, 0);
}

int ThreadCount() {
    int count = 0;
    // On Linux this directory has one entry for each thread of the process.
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A request manager that does not start leaves the pool and the query manager unstarted.
TEST(RequestLayerStop, ARefusingRequestManagerStartsNothingElse) {
    fake::World world;
    RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(0)}};
    layer.Requests().StopAsyncRequests();  // its service can no longer start
    // Taken after StopAsyncRequests, so that threads ended by that call do not disturb the
    // comparison.
    const int threads = ThreadCount();
    EXPECT_EQ(layer.Start(nullptr), 0);
    EXPECT_EQ(ThreadCount(), threads);
    CDBConnection* connection = nullptr;
    // The catalog is added so that the failure comes from the unstarted pool and not from an
    // unknown path.
    world.AddCatalog(CConnectionPool::NormalisePath(L"/catalogs/none"));
    EXPECT_NE(layer.Pool().ObtainConnection(L"/catalogs/none", &connection), CDBR_SUCCESS);
    EXPECT_EQ(connection, nullptr);
    layer.StopIntake();
    layer.Stop();
}

// A query's released hold: an optimisation's connection goes back to the pool as a free one,
// an exclusive one is closed.
TEST(RequestLayerStop, AReleasedHoldKeepsOnlyAnOptimisingConnection) {
    for (const bool optimising : {true, false}) {
        SCOPED_TRACE(optimising ? "optimisation" : "exclusive");
        fake::World world;
        RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(0)}};
        const std::wstring path = L"/catalogs/held";
        world.AddCatalog(CConnectionPool::NormalisePath(path));
        ASSERT_EQ(layer.Start(nullptr), 1);
        CPoolHold hold;
        ASSERT_EQ(optimising ? layer.Pool().ObtainOptimizationConnection(path, 1, &hold)
                             : layer.Pool().ObtainExclusiveConnection(path, &hold),
                  CDBR_SUCCESS);
        CDBConnection* connection = nullptr;
        // The catalog is held, so the hold is passed along to obtain a connection under it.
        ASSERT_EQ(layer.Pool().ObtainConnection(path, &connection, &hold), CDBR_SUCCESS);
        CQueryID id = 0;
        // Here the hold goes in with a last argument of 1, where the other tests pass an empty
        // hold and 0. The test makes no release call itself, yet Held must fall to 0.
        ASSERT_EQ(layer.Queries().StartQuery(&id, connection, hold, 1,
                                             [](CDBConnection*, CQueryResultQueue*) { return int(CDBR_SUCCESS); }, 1),
                  CDBR_SUCCESS);
        // Both counts are awaited, since hold and connection are given back on the query's thread
        // and Idle is final only after that.
        ASSERT_TRUE(WaitUntil([&] { return layer.Pool().GetCounts().Held == 0 && layer.Pool().GetCounts().InUse == 0; }));
        EXPECT_EQ(layer.Pool().GetCounts().Idle, optimising ? 1 : 0);
        // No mode may remain on the path, whichever kind of hold was taken.
        EXPECT_EQ(layer.Pool().GetModes(path), 0);
        layer.Stop();
    }
}

}  // namespace
}  // namespace
}  // namespace AsyncRequestsTest_cpp
