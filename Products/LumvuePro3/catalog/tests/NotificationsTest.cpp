#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "Catalog/records/Notifications.h"
#include "Catalog/records/Queues.h"

namespace NotificationsTest_cpp {
namespace {
namespace {

// An update-kind notification with change flags, as the catalog's tables raise them.
class FlagsNotif : public CNotification {
public:
    explicit FlagsNotif(uint32_t flags, int kind = kUpdate) : CNotification(kind, L"/catalog"), flags(flags) {}
    int Merge(const CNotification& other) override {
        if (other.GetKind() != GetKind()) return 0;
        flags |= other.GetChangeFlags();
        return 1;
    }
    uint32_t GetChangeFlags() const override { return flags; }
    uint32_t flags;
};

TEST(Notifications, MaintenancePackUnpack) {
    CDBMaintenanceNotif notif(L"/catalog");
    notif.Value1 = 7;
    notif.Value2 = -2;
    ASSERT_EQ(notif.Pack(), 1);
    ASSERT_EQ(notif.GetPayloadSize(), 8);
    const uint8_t expected[] = {7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(notif.GetPayload(), expected, 8), 0);

    CDBMaintenanceNotif copy(L"other");
    copy.Assign(notif);
    EXPECT_EQ(copy.GetName(), L"/catalog");
    ASSERT_EQ(copy.Unpack(), 1);
    EXPECT_EQ(copy.Value1, 7);
    EXPECT_EQ(copy.Value2, -2);

    // An empty payload: nothing to assign, and nothing to unpack.
    CDBMaintenanceNotif empty(L"e");
    copy.Assign(empty);
    EXPECT_EQ(copy.GetPayload(), nullptr);
    EXPECT_EQ(copy.GetPayloadSize(), 0);
    EXPECT_EQ(copy.Unpack(), 0);
    EXPECT_EQ(copy.GetCatalogFolder(), L"e");

    CNotification base(CNotification::kMaintenance, L"b");
    EXPECT_EQ(base.Serialize(), 0);
    EXPECT_EQ(base.Merge(notif), 0);
}

struct FakeClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    CPendingNotificationList::Clock Get() {
        return [this] { return now; };
    }
};

TEST(PendingNotifications, SameKindMergesByOr) {
    FakeClock clock;
    CPendingNotificationList list(clock.Get());
    list.Add(std::make_unique<FlagsNotif>(0x1));
    list.Add(std::make_unique<FlagsNotif>(0x4));
    ASSERT_EQ(list.GetCount(), 1);
    auto taken = list.TakeNext();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetChangeFlags(), 0x5u);
    EXPECT_EQ(list.TakeNext(), nullptr);
}

TEST(PendingNotifications, RefusedMergeKeepsBoth) {
    FakeClock clock;
    CPendingNotificationList list(clock.Get());
    list.Add(std::make_unique<CDBMaintenanceNotif>(L"a"));
    list.Add(std::make_unique<CDBMaintenanceNotif>(L"b"));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(PendingNotifications, HoldsBackEqualFlagsFor500ms) {
    struct Case {
        uint32_t first, second;
        int gapMs;
        bool secondGoes;
    } cases[] = {
        {0x2, 0x2, 100, false},
        {0x2, 0x8, 100, true},
        {0x2, 0x2, 500, true},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        CPendingNotificationList list(clock.Get());
        // Two kinds, so that both stay pending side by side.
        list.Add(std::make_unique<FlagsNotif>(c.first, 1));
        list.Add(std::make_unique<FlagsNotif>(c.second, 2));
        bool heldBack = true;
        ASSERT_NE(list.TakeNext(&heldBack), nullptr);
        EXPECT_FALSE(heldBack);
        clock.now += std::chrono::milliseconds(c.gapMs);
        auto second = list.TakeNext(&heldBack);
        EXPECT_EQ(second != nullptr, c.secondGoes) << c.first << "/" << c.second << " after " << c.gapMs;
        EXPECT_EQ(heldBack, !c.secondGoes);
        EXPECT_EQ(list.GetCount(), c.secondGoes ? 0 : 1);
    }
}

// A reset list hands out at once what the throttle would have held back, and drops what
// waited.
TEST(PendingNotifications, ResetForgetsTheLastHandOutAndDropsThePending) {
    FakeClock clock;
    CPendingNotificationList list(clock.Get());
    list.Add(std::make_unique<FlagsNotif>(0x4, 1));
    ASSERT_NE(list.TakeNext(), nullptr);
    list.Add(std::make_unique<FlagsNotif>(0x4, 1));
    bool heldBack = false;
    ASSERT_EQ(list.TakeNext(&heldBack), nullptr);
    ASSERT_TRUE(heldBack);
    list.Reset();
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(std::make_unique<FlagsNotif>(0x4, 1));
    EXPECT_NE(list.TakeNext(&heldBack), nullptr);
    EXPECT_FALSE(heldBack);
}

TEST(PendingNotifications, ProcessWideListAndAliases) {
    CPendingNotificationList& list = PendingNotifications();
    EXPECT_EQ(&list, &PendingNotifications());
    list.Reset();  // what earlier tests' catalogs left pending
    list.Post(std::make_unique<CDBMaintenanceNotif>(L"x"));
    auto taken = list.Take();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetName(), L"x");
}

}  // namespace
}  // namespace
}  // namespace NotificationsTest_cpp
