// Update notifications: what is queued for the views after changes, in and out of batches.
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/records/Queues.h"
#include "CatalogTestUtil.h"
#include "Win/TextCodec.h"

namespace UpdateNotifTest_cpp {
namespace {

using namespace cattest;

namespace {

// Checks which change notifications wait in the shared queue after a catalog change. Changes enter
// through the table manager's NotifyChange; outside a batch they go to the queue at once, and
// inside one they are held until EndOptimization. Drain takes everything out again and returns the
// masks, which the tests compare. The queue is reached through a global function and outlives a
// single test, so the fixture empties it both before and after each one.
class UpdateNotifTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        Drain();
    }
    void TearDown() override {
        Drain();
        CatalogTest::TearDown();
    }
    static std::vector<int32_t> Drain() {
        std::vector<int32_t> masks;
        // TakeNext can return nothing although the queue still counts an entry that is being held
        // back. The loop then waits 20 milliseconds and asks again, so it ends only when the count
        // is 0.
        while (PendingNotifications().GetCount() > 0) {
            bool heldBack = false;
            auto n = PendingNotifications().TakeNext(&heldBack);
            if (!n) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            // The cast is unchecked, so a test that calls Drain may queue update notifications
            // only.
            masks.push_back(static_cast<CDBUpdateNotif&>(*n).Mask);
        }
        return masks;
    }
};

TEST_F(UpdateNotifTest, ChangesOutsideABatchMergeIntoOneQueuedNotification) {
    CDBConnectionCore& core = Connect();
    CDBTableManager& manager = *core.GetTableManager();
    // Three equal changes leave one entry, because a new notification is merged into the one
    // already waiting.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager.NotifyChange(CDBUpdateNotif::kExifDate, 1), 1);
    EXPECT_EQ(PendingNotifications().GetCount(), 1);
    EXPECT_EQ(Drain(), std::vector<int32_t>{0x08});

    // An empty mask is accepted with the usual answer of 1 but queues nothing.
    EXPECT_EQ(manager.NotifyChange(0, 1), 1);
    EXPECT_EQ(PendingNotifications().GetCount(), 0);

    // The setter returns the previous state, which is put back at the end. NotifyChange still
    // answers 1 while suppressed, so its result does not tell whether anything was queued.
    int old = core.SetNotificationsSuppressed(1);
    EXPECT_EQ(manager.NotifyChange(CDBUpdateNotif::kEverything, 1), 1);
    EXPECT_EQ(PendingNotifications().GetCount(), 0);
    core.SetNotificationsSuppressed(old);
}

TEST_F(UpdateNotifTest, ABatchPostsItsChangesOnceAtItsEnd) {
    CDBConnectionCore& core = Connect();
    CTestTable categories(&core, "Category"), joins(&core, "JoinCategoryAsset");
    for (CTestTable* t : {&categories, &joins}) {
        ASSERT_EQ(t->Create(), CDBS_SUCCESS);
        ASSERT_EQ(t->Open(0), CDBS_SUCCESS);
        // Only tables registered for a batch kind take part in it; this is what lets the start and
        // the end switch their bulk-update state.
        core.GetTableManager()->AddBatchTable(CDBConnectionCore::kBatchCategories, t);
    }
    CDBTableManager& manager = *core.GetTableManager();

    ASSERT_EQ(core.StartOptimization(CDBConnectionCore::kBatchCategories), CDBS_SUCCESS)
        << win::WideToUtf8(core.GetLastEngineErrorText());
    // A second start is refused and leaves the first batch running, as the checks after it show.
    EXPECT_EQ(core.StartOptimization(CDBConnectionCore::kBatchCategories), CDBS_BATCH_ACTIVE);
    EXPECT_EQ(categories.IsBulkUpdate(), 1);
    categories.Add(L"one");
    manager.NotifyChange(CDBUpdateNotif::kCategories, 1);
    joins.Add(L"join");
    manager.NotifyChange(CDBUpdateNotif::kCategoryJoins, 2);
    EXPECT_EQ(PendingNotifications().GetCount(), 0);
    EXPECT_EQ(core.EndOptimization(), CDBS_SUCCESS);
    EXPECT_EQ(categories.IsBulkUpdate(), 0);
    // The two changes come out as a single entry whose mask, 0x30, joins both of theirs.
    EXPECT_EQ(Drain(), std::vector<int32_t>{0x30});

    // A batch without changes posts nothing at its end.
    ASSERT_EQ(core.StartOptimization(CDBConnectionCore::kBatchCategories), CDBS_SUCCESS);
    EXPECT_EQ(core.EndOptimization(), CDBS_SUCCESS);
    EXPECT_EQ(PendingNotifications().GetCount(), 0);

    EXPECT_EQ(core.StartOptimization(CDBConnectionCore::kBatchNoLocks), CDBS_INVALID_ARGUMENT);
}

TEST_F(UpdateNotifTest, ExclusiveAndReadOnlyModesTakeNoBatch) {
    for (int mode : {CDBConnectionCore::kReadOnly, CDBConnectionCore::kExclusive}) {
        CDBConnectionCore& core = Connect(mode);
        // In these modes the start succeeds without opening a batch, and the matching end succeeds
        // too, so callers can use the same pair of calls in every mode.
        EXPECT_EQ(core.StartOptimization(CDBConnectionCore::kBatchAssets), CDBS_SUCCESS);
        EXPECT_EQ(core.IsOptimizing(), 0);
        EXPECT_EQ(core.EndOptimization(), CDBS_SUCCESS);
    }
}

TEST_F(UpdateNotifTest, PayloadIsTheMaskLittleEndian) {
    CDBUpdateNotif notif(L"/catalog/");
    notif.Mask = 0x2D;
    ASSERT_EQ(notif.Serialize(), 1);
    ASSERT_EQ(notif.GetPayloadSize(), 4);
    // The low byte comes first, so 0x2D is followed by three zero bytes.
    EXPECT_EQ(std::vector<uint8_t>(notif.GetPayload(), notif.GetPayload() + 4),
              (std::vector<uint8_t>{0x2D, 0x00, 0x00, 0x00}));
    CDBUpdateNotif copy(L"/catalog/");
    copy.Assign(notif);
    ASSERT_EQ(copy.Deserialize(), 1);
    EXPECT_EQ(copy.Mask, 0x2D);
    EXPECT_EQ(copy.GetKind(), CNotification::kUpdate);

    CDBMaintenanceNotif other(L"/catalog/");
    // Both notifications name the same catalog, so it is the difference in kind that makes Merge
    // answer 0.
    EXPECT_EQ(copy.Merge(other), 0);
}

}  // namespace
}  // namespace
}  // namespace UpdateNotifTest_cpp
