// The connection pool against the stand-in connection: the limit and the waiter queue,
// reuse across catalogs, exclusive and optimisation holds with their time-out, path keys
// and shut-down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "Catalog/requests/ConnectionPool.h"
#include "Catalog/requests/RequestCodes.h"
#include "Catalog/requests/TickClock.h"
#include "FakeConnection.h"

namespace ConnectionPoolTest_cpp {
namespace {
namespace {

using fake::WaitUntil;

// Gives each test a pool of ten connections over a simulated world. The order of the members
// matters: the pool's factory refers to `world`, so the world must be built before the pool and
// destroyed after it.
struct PoolFixture : ::testing::Test {
    fake::World world;
    // A manual clock moves only when a test calls Advance, so the time-out of a hold can be
    // reached exactly and without sleeping.
    CTickClock clock = CTickClock::Manual();
    CConnectionPool pool{fake::Factory(world), clock};
    const std::wstring a = L"/catalogs/a", b = L"/catalogs/b";

    void SetUp() override { ASSERT_EQ(pool.Start(10), CDBR_SUCCESS); }
    // Some tests have shut the pool down already, so Shutdown must bear a second call. The limit
    // keeps a connection left in use by a failed test from stalling the run.
    void TearDown() override { pool.Shutdown(std::chrono::milliseconds(100)); }

    // The default expectation suits a world to which no catalog was added. Even with
    // CDBS_PATH_NOT_FOUND a connection is handed out; it counts as in use and has to be released
    // like any other.
    CDBConnection* Obtain(const std::wstring& path, int expect = CDBS_PATH_NOT_FOUND) {
        CDBConnection* connection = nullptr;
        EXPECT_EQ(pool.ObtainConnection(path, &connection), expect);
        return connection;
    }
};

TEST_F(PoolFixture, TheEleventhUserWaitsAndReceivesThatVeryConnection) {
    // The world must know the catalog under the same key that the pool gives its connections,
    // hence the normalised path.
    world.AddCatalog(CConnectionPool::NormalisePath(a));
    std::vector<CDBConnection*> held;
    for (int i = 0; i < 10; ++i) held.push_back(Obtain(a, CDBR_SUCCESS));
    // Runs on its own thread because the call blocks until a connection comes free.
    auto eleventh = std::async(std::launch::async, [&] {
        CDBConnection* connection = nullptr;
        const int result = pool.ObtainConnection(a, &connection);
        return std::make_pair(result, connection);
    });
    // The release below must meet a caller who is already queued; without this wait the connection
    // could simply go idle and be picked up from there.
    ASSERT_TRUE(WaitUntil([&] { return pool.GetCounts().Waiters == 1; }));
    pool.ReleaseConnection(held[3]);
    const auto [result, connection] = eleventh.get();
    EXPECT_EQ(result, CDBR_SUCCESS);
    EXPECT_EQ(connection, held[3]);
    // Still ten: the released connection was passed on and no new one was opened.
    EXPECT_EQ(world.Created, 10);
    held[3] = connection;
    for (CDBConnection* c : held) pool.ReleaseConnection(c);
    EXPECT_EQ(pool.GetCounts().Idle, 10);
}

TEST_F(PoolFixture, AtTheLimitAnIdleConnectionOfAnotherCatalogMakesRoom) {
    world.AddCatalog(CConnectionPool::NormalisePath(a));
    world.AddCatalog(CConnectionPool::NormalisePath(b));
    std::vector<CDBConnection*> held;
    for (int i = 0; i < 10; ++i) held.push_back(Obtain(a, CDBR_SUCCESS));
    pool.ReleaseConnection(held.back());
    held.pop_back();
    // An idle connection of the same catalog is reused, not reopened.
    CDBConnection* again = Obtain(a, CDBR_SUCCESS);
    EXPECT_EQ(world.Created, 10);
    pool.ReleaseConnection(again);
    // The limit is reached with nine connections in use and one idle, all of catalog a. The idle
    // one is closed and one for b is opened, so 11 were created in all but only 10 are live.
    CDBConnection* other = Obtain(b, CDBR_SUCCESS);
    EXPECT_EQ(world.Created, 11);
    EXPECT_EQ(world.Live, 10);
    EXPECT_EQ(other->GetDBPath(), CConnectionPool::NormalisePath(b));
    pool.ReleaseConnection(other);
    for (CDBConnection* c : held) pool.ReleaseConnection(c);
    // The peak shows the order: the idle connection is closed before its replacement opens,
    // otherwise 11 would have been live for a moment.
    EXPECT_LE(world.MaxLive, 10);
}

TEST_F(PoolFixture, TwentyWaitersFillTheQueueAndTheNextCallerIsTurnedAway) {
    // The fixture's pool is not needed here; a pool of one connection lets a single user block
    // everybody else.
    pool.Shutdown();
    CConnectionPool small(fake::Factory(world), clock);
    small.Start(1);
    world.AddCatalog(CConnectionPool::NormalisePath(a));
    CDBConnection* first = nullptr;
    ASSERT_EQ(small.ObtainConnection(a, &first), CDBR_SUCCESS);
    std::vector<std::future<int>> waiters;
    for (int i = 0; i < 20; ++i)
        waiters.push_back(std::async(std::launch::async, [&] {
            CDBConnection* connection = nullptr;
            const int result = small.ObtainConnection(a, &connection);
            // Each waiter has to pass the connection on. There is only one, so a waiter that kept
            // it would leave the rest of the queue blocked.
            if (connection) small.ReleaseConnection(connection);
            return result;
        }));
    // The queue must be full before the next call. With only 19 waiting, that call would join the
    // queue and block this thread instead of being refused.
    ASSERT_TRUE(WaitUntil([&] { return small.GetCounts().Waiters == 20; }));
    CDBConnection* refused = nullptr;
    EXPECT_EQ(small.ObtainConnection(a, &refused), CDBR_BUSY);
    EXPECT_EQ(refused, nullptr);
    small.ReleaseConnection(first);
    for (auto& waiter : waiters) EXPECT_EQ(waiter.get(), CDBR_SUCCESS);
    EXPECT_EQ(world.Created, 1);  // every waiter was served with the one connection
    small.Shutdown();
}

TEST_F(PoolFixture, ExclusiveWaitsForUsersClosesIdleOnesAndKeepsNewcomersOut) {
    world.AddCatalog(CConnectionPool::NormalisePath(a));
    CDBConnection* user = Obtain(a, CDBR_SUCCESS);
    // Taken while the first is in use, so the pool opens a second connection, which then lies idle
    // after its release.
    CDBConnection* idle = Obtain(a, CDBR_SUCCESS);
    pool.ReleaseConnection(idle);
    auto exclusive = std::async(std::launch::async, [&] {
        CPoolHold hold;
        const int result = pool.ObtainExclusiveConnection(a, &hold);
        return std::make_pair(result, hold);
    });
    // The mode is already set while the exclusive request still waits for the user, which makes it
    // a sign that the request has arrived.
    ASSERT_TRUE(WaitUntil([&] { return pool.GetModes(a) == CConnectionPool::kExclusive; }));
    // Shows that the request is still blocked. A slow thread cannot make this check fail, only the
    // early grant of the hold can.
    EXPECT_EQ(exclusive.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    pool.ReleaseConnection(user);
    auto [result, hold] = exclusive.get();
    ASSERT_EQ(result, CDBR_SUCCESS);
    EXPECT_EQ(pool.GetCounts().Idle, 0);  // the idle connection was closed
    EXPECT_EQ(world.Live, 1);

    // Written by the newcomer's thread and read by this one, so it has to be atomic. It turns true
    // only after the newcomer has its connection.
    std::atomic<bool> served{false};
    auto newcomer = std::async(std::launch::async, [&] {
        CDBConnection* connection = nullptr;
        const int r = pool.ObtainConnection(a, &connection);
        served = true;
        pool.ReleaseConnection(connection);
        return r;
    });
    // Through the hold the holder still works.
    CDBConnection* through = nullptr;
    // Passing the hold lets the caller past the exclusive mode that stops the newcomer.
    ASSERT_EQ(pool.ObtainConnection(a, &through, &hold), CDBR_SUCCESS);
    EXPECT_EQ(static_cast<fake::Connection*>(through)->GetAccessMode(), 2);
    pool.ReleaseConnection(through);
    // Giving back the connection used through the hold does not end the hold; the newcomer gets in
    // only after the release on the next line.
    EXPECT_FALSE(served);
    EXPECT_EQ(pool.ReleaseExclusiveConnection(a, hold), CDBR_SUCCESS);
    EXPECT_EQ(newcomer.get(), CDBR_SUCCESS);
    EXPECT_EQ(pool.GetModes(a), 0);
}

TEST_F(PoolFixture, HoldsRefuseASecondHoldOfEitherKind) {
    CPoolHold optimising, other;
    // A folder without a catalog is never held.
    EXPECT_EQ(pool.ObtainExclusiveConnection(a, &other), CDBS_PATH_NOT_FOUND);
    EXPECT_EQ(pool.ObtainOptimizationConnection(a, 1, &other), CDBS_PATH_NOT_FOUND);
    EXPECT_FALSE(other);
    EXPECT_EQ(pool.GetModes(a), 0);
    EXPECT_EQ(pool.GetCounts().InUse, 0);
    world.AddCatalog(CConnectionPool::NormalisePath(a));
    ASSERT_EQ(pool.ObtainOptimizationConnection(a, 1, &optimising), CDBR_SUCCESS);
    // A conflict between holds is answered at once, unlike an ordinary user who waits. This thread
    // owns the first hold, so waiting here would never end.
    EXPECT_EQ(pool.ObtainExclusiveConnection(a, &other), CDBR_BUSY);
    EXPECT_EQ(pool.ObtainOptimizationConnection(a, 1, &other), CDBR_BUSY);
    EXPECT_FALSE(other);
    // Ordinary users go on beside an optimisation hold.
    CDBConnection* user = Obtain(a, CDBR_SUCCESS);
    pool.ReleaseConnection(user);
    // The mode is compared before the token. The wrong kind of release is refused even with a
    // valid token, an empty token under the right mode is not held, and after the release no mode
    // is left, so the same token now gets the wrong-mode answer.
    EXPECT_EQ(pool.ReleaseExclusiveConnection(a, optimising), CDBR_WRONG_MODE);
    EXPECT_EQ(pool.ReleaseOptimizationConnection(a, CPoolHold()), CDBR_NOT_HELD);
    EXPECT_EQ(pool.ReleaseOptimizationConnection(a, optimising), CDBR_SUCCESS);
    EXPECT_EQ(pool.ReleaseOptimizationConnection(a, optimising), CDBR_WRONG_MODE);
}

TEST_F(PoolFixture, AHoldTakenBackByTheTimeOutLeavesItsTokenStale) {
    world.AddCatalog(CConnectionPool::NormalisePath(a));
    // Both kinds of hold follow the same time-out, so one sequence of steps serves for both.
    for (int mode : {int(CConnectionPool::kExclusive), int(CConnectionPool::kOptimization)}) {
        CPoolHold hold;
        const int result = mode == CConnectionPool::kExclusive ? pool.ObtainExclusiveConnection(a, &hold)
                                                               : pool.ObtainOptimizationConnection(a, 1, &hold);
        ASSERT_EQ(result, CDBR_SUCCESS);
        // A call through the hold restarts the count-down.
        clock.Advance(CConnectionPool::kHoldTicks - 1);
        CDBConnection* through = nullptr;
        ASSERT_EQ(pool.ObtainConnection(a, &through, &hold), CDBR_SUCCESS);
        clock.Advance(CConnectionPool::kHoldTicks);  // no count-down while the call runs
        pool.ReleaseConnection(through);
        // With T for kHoldTicks, 3T - 2 ticks have passed since the grant, but only T - 1 since
        // the release of the connection, and only those count. One more tick reaches T and ends
        // the hold.
        clock.Advance(CConnectionPool::kHoldTicks - 1);
        EXPECT_EQ(pool.GetModes(a), mode);
        clock.Advance(1);
        // No other pool call lies between the last tick and this one, so the expiry has to show in
        // the first call that asks for the mode.
        EXPECT_EQ(pool.GetModes(a), 0);
        // A stale token is refused rather than ignored, although the folder is free and a call
        // without a token would succeed.
        EXPECT_EQ(pool.ObtainConnection(a, &through, &hold), CDBR_NOT_HELD);
        EXPECT_EQ(through, nullptr);
        EXPECT_EQ(pool.GetCounts().Held, 0);
    }
}

TEST_F(PoolFixture, ThreeSpellingsOfOneFolderNameOneEntry) {
    namespace fs = std::filesystem;
    // The process number keeps the folders of test runs going on at the same time apart.
    const fs::path root = fs::temp_directory_path() / ("pool-paths-" + std::to_string(::getpid()));
    fs::create_directories(root / "catalog");
    fs::create_directory_symlink(root / "catalog", root / "link");
    const fs::path cwd = fs::current_path();
    fs::current_path(root);
    // A plain path, one with a dot, one through a link, and one with a doubled and a closing
    // slash. All must give the resolved folder with exactly one slash at its end.
    const std::wstring spellings[] = {
        (root / "catalog").wstring(),
        (root / "." / "catalog").wstring(),
        (root / "link").wstring(),
        root.wstring() + L"//catalog/",
    };
    for (const auto& spelling : spellings)
        EXPECT_EQ(CConnectionPool::NormalisePath(spelling), (root / "catalog").wstring() + L"/");
    world.AddCatalog(CConnectionPool::NormalisePath(spellings[0]));
    CPoolHold hold;
    // Held under one spelling, refused under the next and released under a third: this works only
    // if they all lead to the same entry.
    ASSERT_EQ(pool.ObtainExclusiveConnection(spellings[1], &hold), CDBR_SUCCESS);
    CPoolHold second;
    EXPECT_EQ(pool.ObtainExclusiveConnection(spellings[2], &second), CDBR_BUSY);
    EXPECT_EQ(pool.ReleaseExclusiveConnection(spellings[3], hold), CDBR_SUCCESS);
    // The working folder belongs to the whole process, so it is put back before its folder is
    // deleted and before other tests run.
    fs::current_path(cwd);
    fs::remove_all(root);
    // The entry stays in the table after its hold has ended.
    EXPECT_EQ(pool.GetCounts().Entries, 1);
}

// The pool remembers how it resolved a spelling, but only while the spelling names the same
// folder: a link turned to another catalog, or a folder replaced by another under its name, names
// that catalog's entry at once.
TEST_F(PoolFixture, ASpellingWhoseFolderChangedNamesTheNewFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("pool-spellings-" + std::to_string(::getpid()));
    // A link left from an earlier run would make create_directory_symlink throw, so the tree is
    // cleared first.
    fs::remove_all(root);
    for (const char* folder : {"one", "two", "three"}) {
        fs::create_directories(root / folder);
        world.AddCatalog(CConnectionPool::NormalisePath((root / folder).wstring()));
    }
    // Both spellings are fixed here and stay the same text throughout, while the folders behind
    // them change.
    const std::wstring link = (root / "link").wstring(), one = (root / "one").wstring();
    fs::create_directory_symlink(root / "one", root / "link");
    CPoolHold first, second, third;
    ASSERT_EQ(pool.ObtainExclusiveConnection(link, &first), CDBR_SUCCESS);
    EXPECT_EQ(pool.ObtainExclusiveConnection(link, &second), CDBR_BUSY) << "one is held";
    fs::remove(root / "link");
    fs::create_directory_symlink(root / "two", root / "link");
    // The spelling was resolved to "one" a moment ago; an answer from memory would be busy here.
    EXPECT_EQ(pool.ObtainExclusiveConnection(link, &second), CDBR_SUCCESS) << "two is not held";
    // "one" itself replaced by a link to "three", in the place of the folder it named before.
    EXPECT_EQ(pool.ObtainExclusiveConnection(one, &third), CDBR_BUSY) << "one is held";
    // The rename frees the name for the link. The first hold stays on its entry and is not moved
    // along with the folder.
    fs::rename(root / "one", root / "one-old");
    fs::create_directory_symlink(root / "three", root / "one");
    EXPECT_EQ(pool.ObtainExclusiveConnection(one, &third), CDBR_SUCCESS) << "three is not held";
    // The folder that was "one" is no longer named by any spelling; its hold ends by its token.
    EXPECT_EQ(pool.ReleaseHold(first), CDBR_SUCCESS);
    EXPECT_EQ(pool.ReleaseExclusiveConnection(link, second), CDBR_SUCCESS);
    EXPECT_EQ(pool.ReleaseExclusiveConnection(one, third), CDBR_SUCCESS);
    // One entry each for "one", "two" and "three"; the changed spellings added none of their own.
    EXPECT_EQ(pool.GetCounts().Entries, 3);
    fs::remove_all(root);
}

// An empty path once became the root folder, and a relative one names whatever folder the
// program runs in: each call that takes a path refuses them, with no entry made.
TEST_F(PoolFixture, EmptyAndRelativePathsAreRefused) {
    for (const std::wstring path : {L"", L"catalog", L"./catalog", L"../catalogs/a"}) {
        // Copying the wide characters one by one is enough for a message, since the paths listed
        // here are plain ASCII.
        const std::string what = "\"" + std::string(path.begin(), path.end()) + "\"";
        // Empty text is the sign of refusal. It cannot be mistaken for a folder, because an
        // accepted path ends in a slash.
        EXPECT_EQ(CConnectionPool::NormalisePath(path), L"") << what;
        CDBConnection* connection = nullptr;
        EXPECT_EQ(pool.ObtainConnection(path, &connection), CDBS_BAD_FOLDER_PATH) << what;
        EXPECT_EQ(connection, nullptr) << what;
        CPoolHold hold;
        EXPECT_EQ(pool.ObtainExclusiveConnection(path, &hold), CDBS_BAD_FOLDER_PATH) << what;
        EXPECT_EQ(pool.ObtainOptimizationConnection(path, 0, &hold), CDBS_BAD_FOLDER_PATH) << what;
        EXPECT_FALSE(hold) << what;
        // The token is empty as well, so the answer shows that the path is checked before the
        // hold.
        EXPECT_EQ(pool.ReleaseExclusiveConnection(path, hold), CDBS_BAD_FOLDER_PATH) << what;
        EXPECT_EQ(pool.ReleaseOptimizationConnection(path, hold), CDBS_BAD_FOLDER_PATH) << what;
        EXPECT_EQ(pool.CloseIdleConnections(path), CDBS_BAD_FOLDER_PATH) << what;
    }
    EXPECT_EQ(pool.GetCounts().Entries, 0);
    EXPECT_EQ(pool.GetCounts().Total, 0);
}

TEST_F(PoolFixture, ShutdownAnswersEveryRequestAndWaiterButFreesNothingInUse) {
    pool.Shutdown();
    CConnectionPool small(fake::Factory(world), clock);
    small.Start(2);
    CDBConnection* first = nullptr;
    CDBConnection* second = nullptr;
    // No catalog was added, yet each call hands out a connection that counts. Two of them use up
    // the limit, so the next three callers have to wait.
    ASSERT_EQ(small.ObtainConnection(a, &first), CDBS_PATH_NOT_FOUND);
    ASSERT_EQ(small.ObtainConnection(b, &second), CDBS_PATH_NOT_FOUND);
    std::vector<std::future<int>> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.push_back(std::async(std::launch::async, [&] {
            CDBConnection* connection = nullptr;
            return small.ObtainConnection(a, &connection);
        }));
    ASSERT_TRUE(WaitUntil([&] { return small.GetCounts().Waiters == 3; }));
    // Both connections stay in use until after the join, so Shutdown can end only through its 50
    // ms limit. It runs on its own thread so that the waiters' answers can be collected meanwhile.
    std::thread closer([&] { small.Shutdown(std::chrono::milliseconds(50)); });
    for (auto& waiter : waiters) EXPECT_EQ(waiter.get(), CDBR_SHUTTING_DOWN);
    closer.join();
    EXPECT_EQ(world.Live, 2);  // still in use: not freed
    CDBConnection* late = nullptr;
    CPoolHold hold;
    EXPECT_EQ(small.ObtainConnection(a, &late), CDBR_SHUTTING_DOWN);
    EXPECT_EQ(small.ObtainExclusiveConnection(a, &hold), CDBR_SHUTTING_DOWN);
    EXPECT_EQ(small.ObtainOptimizationConnection(a, 1, &hold), CDBR_SHUTTING_DOWN);
    EXPECT_EQ(small.CloseIdleConnections(a), CDBR_SHUTTING_DOWN);
    // The pool object must outlive its users: even after shut-down, connections have to come back
    // through it to be closed.
    small.ReleaseConnection(first);  // a late release closes the connection
    small.ReleaseConnection(second);
    EXPECT_EQ(world.Live, 0);
}

TEST_F(PoolFixture, ConnectionsWithoutACatalogOrBrokenAreNeverParked) {
    CDBConnection* noCatalog = Obtain(a, CDBS_PATH_NOT_FOUND);
    pool.ReleaseConnection(noCatalog);
    world.AddCatalog(CConnectionPool::NormalisePath(a));
    // Had the first connection been parked, it would be reused here along with its finding that
    // there is no catalog.
    CDBConnection* fresh = Obtain(a, CDBR_SUCCESS);  // connects afresh, sees the catalog
    // The connection breaks while in use; the release must notice this and close it instead of
    // keeping it for the next user.
    fresh->Disconnect();
    pool.ReleaseConnection(fresh);
    EXPECT_EQ(pool.GetCounts().Total, 0);
    EXPECT_EQ(world.Live, 0);
}

TEST_F(PoolFixture, CloseIdleConnectionsAndStatistics) {
    world.AddCatalog(CConnectionPool::NormalisePath(a));
    // Leaves one idle connection for a and one in use for b, so the statistics below show two
    // entries and two connections, but only a's path among the idle ones.
    CDBConnection* c1 = Obtain(a, CDBR_SUCCESS);
    CDBConnection* c2 = Obtain(b);
    pool.ReleaseConnection(c1);
    const std::wstring text = pool.DumpStatistics();
    EXPECT_NE(text.find(L"hashtable size 2\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"current total number of connections 2\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"idle queue entries: " + CConnectionPool::NormalisePath(a) + L", \r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"waiter queue entries: "), std::wstring::npos);
    // Closes only what lies idle for a; the connection to b is still in use and has to be released
    // by its user.
    EXPECT_EQ(pool.CloseIdleConnections(a), CDBR_SUCCESS);
    EXPECT_EQ(pool.GetCounts().Idle, 0);
    pool.ReleaseConnection(c2);
}

}  // namespace
}  // namespace
}  // namespace ConnectionPoolTest_cpp
