// The local protocols frame and the request manager against the stand-in connection:
// code translation, broken connections, folders without a catalog, creation, holds
// through a handle, notification delivery, and the defaults of the protocol interface.
#include <gtest/gtest.h>

#include <future>

#include "Catalog/requests/RequestLayer.h"
#include "FakeConnection.h"

namespace RequestFrameTest_cpp {
namespace {
namespace {

using fake::WaitUntil;

// Gathers what the layer delivers: Handled counts the notifications, and Flags is the union of
// their change flags and is never cleared, so after several deliveries it tells which changes came
// but not with which notification. Both are atomic, so the totals hold whichever thread delivers.
struct CountingHandlers : CNotificationHandlers {
    std::atomic<int> Handled{0};
    std::atomic<uint32_t> Flags{0};
    int Handle(CNotification* notification) override {
        ++Handled;
        Flags |= notification->GetChangeFlags();
        return 1;
    }
};

struct FrameFixture : ::testing::Test {
    fake::World world;
    // The order of the members matters. The layer's factory is built from world, and requests and
    // local are references into the layer, so they must follow it. Destruction runs the other way:
    // handlers goes first, which is why TearDown has to stop the layer before any member is
    // destroyed.
    RequestLayer layer{{fake::Factory(world), 10, std::chrono::milliseconds(0)}};
    CountingHandlers handlers;
    CDatabaseRequestManager& requests = layer.Requests();
    CLocalProtocols& local = requests.GetLocalProtocols();
    const std::wstring path = L"/catalogs/frame";

    // The pending list is the process's: a notification an earlier test left held back, or
    // its last hand-out's flags, would hold this test's back.
    void SetUp() override {
        PendingNotifications().Reset();
        // A failed start is fatal to SetUp: gtest then skips the test body but still runs
        // TearDown.
        ASSERT_EQ(layer.Start(&handlers), 1);
    }
    void TearDown() override {
        // Stopped before the list is reset, so that a notification added while the layer winds
        // down is cleared too and can't reach the next test.
        layer.Stop();
        PendingNotifications().Reset();
    }
    void AddCatalog() { world.AddCatalog(CConnectionPool::NormalisePath(path)); }

    // One call through the frame whose service answers `answer`.
    int Call(CAssetDatabase* db, int answer, int* calls = nullptr, uint32_t notify = 0) {
        return local.Run(
            db, [](CDBConnection* c) { return static_cast<fake::Connection*>(c); },
            [&](fake::Connection* c) {
                // Counted before the call is made, so a call that answers an error counts as well.
                if (calls) ++*calls;
                return c->Call(answer, notify);
            });
    }
};

TEST_F(FrameFixture, TheFrameTranslatesCodesAndHandlesBrokenAndMissingCatalogs) {
    AddCatalog();
    auto db = requests.CreateDatabase(path);
    // IdleAfter is the pool's idle count after the call. The rows share one pool and their order
    // matters: the first two leave one connection parked, and the engine error comes last so that
    // the count is seen to fall from 1 to 0.
    struct Case {
        int Answer, Expected, IdleAfter;
    } cases[] = {
        {CDBS_SUCCESS, CDBR_SUCCESS, 1},
        {CDBS_NOT_FOUND, CDBS_NOT_FOUND, 1},
        {CDBS_ENGINE_ERROR, CDBS_ENGINE_ERROR, 0},  // disconnected and closed, never parked
    };
    for (const Case& c : cases) {
        int calls = 0;
        EXPECT_EQ(Call(db.get(), c.Answer, &calls), c.Expected);
        // One call for each answer, the engine error included: the frame hands the code back and
        // doesn't try the request again.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(layer.Pool().GetCounts().Idle, c.IdleAfter) << c.Answer;
        EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
    }
    // A folder without a catalog: 1019, nothing called, the connection given back.
    auto empty = requests.CreateDatabase(L"/catalogs/none");
    int calls = 0;
    // Making the handle succeeded although the folder has no catalog; the refusal comes when a
    // request is run through it.
    EXPECT_EQ(Call(empty.get(), CDBS_SUCCESS, &calls), CDBS_PATH_NOT_FOUND);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
    // A connection without the service interface: 512.
    EXPECT_EQ(local.Run(db.get(), [](CDBConnection*) { return static_cast<fake::Connection*>(nullptr); },
                        [](fake::Connection*) { return CDBS_SUCCESS; }),
              CDBR_NO_HANDLE);
}

TEST_F(FrameFixture, AnEntryThatCannotBeCreatedAnswers614AndStillDelivers) {
    AddCatalog();
    auto db = requests.CreateDatabase(path);
    // Put on the pending list by hand, because the request below never reaches a service that
    // could raise one. The mask of 4 is what the handler later sees as change flags.
    PendingNotifications().Add([] {
        auto n = std::make_unique<CDBUpdateNotif>(L"x");
        n->Mask = 4;
        return n;
    }());
    // No request has run in this test yet, so the pool has no parked connection and the call must
    // ask for a new one. An earlier request could leave an idle connection to reuse, and the
    // refusal wouldn't show.
    world.RefuseCreation = true;
    EXPECT_EQ(Call(db.get(), CDBS_SUCCESS), CDBR_NO_MEMORY);
    EXPECT_EQ(handlers.Handled, 1);
    EXPECT_EQ(handlers.Flags, 4u);
}

TEST_F(FrameFixture, NotificationsAreDeliveredAtTheEndAndAHeldBackOneIsReported) {
    AddCatalog();
    auto db = requests.CreateDatabase(path);
    std::atomic<int> heldBack{0};
    local.SetHeldBackHook([&] { ++heldBack; });
    EXPECT_EQ(Call(db.get(), CDBS_SUCCESS, nullptr, 1), CDBR_SUCCESS);
    EXPECT_EQ(handlers.Handled, 1);
    // The same flags again within the hold-back time wait for a later delivery.
    EXPECT_EQ(Call(db.get(), CDBS_SUCCESS, nullptr, 1), CDBR_SUCCESS);
    EXPECT_EQ(handlers.Handled, 1);
    // Exactly one report for two calls: the first notification was delivered at once, the second
    // held back.
    EXPECT_EQ(heldBack, 1);
    // Each poll asks for delivery itself, until one of them falls after the hold-back time and the
    // count goes from 1 to 2.
    ASSERT_TRUE(WaitUntil([&] {
        requests.DeliverPendingNotifications(db.get(), 0, 0, 0);
        return handlers.Handled == 2;
    }));
}

TEST_F(FrameFixture, CreateCatalogCreatesOnceAndRefusesAnExistingCatalog) {
    auto db = requests.CreateDatabase(path);
    std::vector<std::future<int>> creators;
    // Four threads, each with a handle of its own on the same path, so nothing in a shared handle
    // can put them in order. The async policy matters: a deferred task would run inside get(), one
    // after the other, and there would be no race.
    for (int i = 0; i < 4; ++i)
        creators.push_back(std::async(std::launch::async, [&] {
            auto own = requests.CreateDatabase(path);
            return requests.CreateCatalog(own.get());
        }));
    int created = 0, refused = 0;
    for (auto& creator : creators) {
        const int result = creator.get();
        // A comparison adds 1 or 0. As 1 and 3 make up all four creators, the two checks below
        // also show that none got a different code.
        created += result == CDBR_SUCCESS;
        refused += result == CDBR_CATALOG_EXISTS;
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(refused, 3);
    EXPECT_TRUE(world.HasCatalog(CConnectionPool::NormalisePath(path)));
    // This handle was made before the catalog existed. It's refused like the others, and the next
    // request through it works, so it doesn't hold on to the earlier absence.
    EXPECT_EQ(requests.CreateCatalog(db.get()), CDBR_CATALOG_EXISTS);
    EXPECT_EQ(Call(db.get(), CDBS_SUCCESS), CDBR_SUCCESS);
    // The request above has left a connection parked on this catalog, and deletion has to succeed
    // in spite of it.
    EXPECT_EQ(requests.DeleteCatalog(db.get()), CDBR_SUCCESS);
    EXPECT_FALSE(world.HasCatalog(CConnectionPool::NormalisePath(path)));
}

TEST_F(FrameFixture, HeldPhaseRunsThroughTheBoundHold) {
    AddCatalog();
    auto db = requests.CreateDatabase(path);
    // With no hold bound to the handle, both ways of ending one are refused.
    EXPECT_EQ(requests.UnlockCatalog(db.get()), CDBR_NOT_HELD);
    EXPECT_EQ(requests.EndOptimization(db.get()), CDBR_NOT_HELD);
    CPoolHold hold;
    ASSERT_EQ(requests.LockCatalog(db.get(), &hold), CDBR_SUCCESS);
    // LockCatalog fills the hold, and binding it lets this handle's requests run inside the lock
    // instead of waiting for it.
    db->BindConnection(hold);
    EXPECT_EQ(Call(db.get(), CDBS_SUCCESS), CDBR_SUCCESS);
    // Another handle waits until the catalog is unlocked.
    auto other = requests.CreateDatabase(path);
    auto waiting = std::async(std::launch::async, [&] { return Call(other.get(), CDBS_SUCCESS); });
    // The wait is meant to run out: no answer within 20 ms shows the other handle's request
    // blocked by the lock.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // Unlocked before unbinding, because UnlockCatalog gets no hold as an argument and finds it
    // through the handle's binding.
    EXPECT_EQ(requests.UnlockCatalog(db.get()), CDBR_SUCCESS);
    db->UnbindConnection();
    EXPECT_EQ(waiting.get(), CDBR_SUCCESS);

    ASSERT_EQ(requests.BeginOptimization(db.get(), 1, &hold), CDBR_SUCCESS);
    db->BindConnection(hold);
    EXPECT_EQ(Call(other.get(), CDBS_SUCCESS), CDBR_SUCCESS);  // users go on beside optimisation
    // The wrong way of ending is refused and leaves the hold as it was: EndOptimization still
    // succeeds on the next line.
    EXPECT_EQ(requests.UnlockCatalog(db.get()), CDBR_WRONG_MODE);
    // The binding is left in place this time, unlike after the lock above, for the last check to
    // run into.
    EXPECT_EQ(requests.EndOptimization(db.get()), CDBR_SUCCESS);
    // The hold has ended: the stale binding is refused.
    EXPECT_EQ(Call(db.get(), CDBS_SUCCESS), CDBR_NOT_HELD);
}

TEST_F(FrameFixture, HoldConnectionHoldsForTenTicks) {
    AddCatalog();
    auto db = requests.CreateDatabase(path);
    // HoldConnection blocks until the clock has moved far enough, so it runs on a thread of its
    // own while the test drives the clock.
    auto holding = std::async(std::launch::async, [&] { return requests.HoldConnection(db.get()); });
    // The clock may move only once the connection is in use; ticks that pass before the hold
    // begins wouldn't count towards its ten. After 9 ticks it still holds, and the tenth ends it.
    ASSERT_TRUE(WaitUntil([&] { return layer.Pool().GetCounts().InUse == 1; }));
    layer.Clock().Advance(9);
    EXPECT_EQ(holding.wait_for(std::chrono::milliseconds(10)), std::future_status::timeout);
    layer.Clock().Advance(1);
    EXPECT_EQ(holding.get(), CDBR_SUCCESS);
    EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
    EXPECT_EQ(requests.CheckConnection(db.get()), CDBR_SUCCESS);
    EXPECT_EQ(requests.CreatePooledConnection(db.get()), CDBR_SUCCESS);
    EXPECT_EQ(requests.CloseIdleConnections(db.get()), CDBR_SUCCESS);
    EXPECT_EQ(layer.Pool().GetCounts().Idle, 0);
}

TEST_F(FrameFixture, NullHandlesAndTheDefaultsOfTheInterface) {
    // Every forwarder refuses a null handle without calling anything.
#define LUMVUE_NULL_CASE(name, params, args) EXPECT_EQ(CallNull##name(), CDBR_NO_HANDLE) << #name;
    // The operations macro pastes each name onto CallNull, so an operation added to that list
    // doesn't compile here until it has a lambda too. CloseIdleConnections isn't in the list and
    // is checked by itself below.
    auto CallNullCreateCatalog = [&] { return requests.CreateCatalog(nullptr); };
    auto CallNullLockCatalog = [&] { return requests.LockCatalog(nullptr, nullptr); };
    auto CallNullBeginOptimization = [&] { return requests.BeginOptimization(nullptr, 1, nullptr); };
    auto CallNullUnlockCatalog = [&] { return requests.UnlockCatalog(nullptr); };
    auto CallNullEndOptimization = [&] { return requests.EndOptimization(nullptr); };
    auto CallNullDeleteCatalog = [&] { return requests.DeleteCatalog(nullptr); };
    auto CallNullHoldConnection = [&] { return requests.HoldConnection(nullptr); };
    auto CallNullDeliverNotifications = [&] { return requests.DeliverNotifications(nullptr); };
    auto CallNullCheckConnection = [&] { return requests.CheckConnection(nullptr); };
    auto CallNullDeliverPendingNotifications = [&] { return requests.DeliverPendingNotifications(nullptr, 0, 0, 0); };
    auto CallNullCreatePooledConnection = [&] { return requests.CreatePooledConnection(nullptr); };
    LUMVUE_CATALOG_OPERATIONS(LUMVUE_NULL_CASE)
#undef LUMVUE_NULL_CASE
    EXPECT_EQ(requests.CloseIdleConnections(nullptr), CDBR_NO_HANDLE);
    std::unique_ptr<CLocalDatabase> none;
    EXPECT_EQ(requests.AsyncOptimizeDB(none, {}), CDBR_NO_HANDLE);
    // None of the refused calls has made an entry in the pool.
    EXPECT_EQ(layer.Pool().GetCounts().Entries, 0);

    // The remote protocols answer every request with 512, the reserved string ones with 0.
    CRemoteProtocols& remote = requests.GetRemoteProtocols();
    // The protocols given to the constructor decide where a handle's requests go, so this one is
    // answered by the remote protocols whatever its class is called.
    CLocalDatabase db(remote, path);
    CPoolHold hold;
#define LUMVUE_REMOTE_CASE(name, params, args) EXPECT_EQ(Remote##name(), CDBR_NO_HANDLE) << #name;
    auto RemoteCreateCatalog = [&] { return requests.CreateCatalog(&db); };
    auto RemoteLockCatalog = [&] { return requests.LockCatalog(&db, &hold); };
    auto RemoteBeginOptimization = [&] { return requests.BeginOptimization(&db, 1, &hold); };
    auto RemoteUnlockCatalog = [&] { return requests.UnlockCatalog(&db); };
    auto RemoteEndOptimization = [&] { return requests.EndOptimization(&db); };
    auto RemoteDeleteCatalog = [&] { return requests.DeleteCatalog(&db); };
    auto RemoteHoldConnection = [&] { return requests.HoldConnection(&db); };
    auto RemoteDeliverNotifications = [&] { return requests.DeliverNotifications(&db); };
    auto RemoteCheckConnection = [&] { return requests.CheckConnection(&db); };
    auto RemoteDeliverPendingNotifications = [&] { return requests.DeliverPendingNotifications(&db, 0, 0, 0); };
    auto RemoteCreatePooledConnection = [&] { return requests.CreatePooledConnection(&db); };
    LUMVUE_CATALOG_OPERATIONS(LUMVUE_REMOTE_CASE)
#undef LUMVUE_REMOTE_CASE
    EXPECT_EQ(requests.CloseIdleConnections(&db), CDBR_NO_HANDLE);
    EXPECT_EQ(remote.ReservedOperation(&db, 1), CDBR_NO_HANDLE);
    EXPECT_EQ(remote.ReservedStringOperation(&db, L"x", 1), 0);
    EXPECT_EQ(remote.ReservedStringQuery(&db, L"x", 1, 2), 0);
    // The local protocols keep the reserved defaults.
    EXPECT_EQ(local.ReservedOperation(&db, 1), CDBR_NO_HANDLE);
    EXPECT_EQ(local.ReservedStringOperation(&db, L"x", 1), 0);
    EXPECT_EQ(local.ReservedStringQuery(&db, L"x", 1, 2), 0);
    // The pool is untouched by the remote requests as well, though the handle names a valid path.
    EXPECT_EQ(layer.Pool().GetCounts().Entries, 0);
}

}  // namespace
}  // namespace
}  // namespace RequestFrameTest_cpp
