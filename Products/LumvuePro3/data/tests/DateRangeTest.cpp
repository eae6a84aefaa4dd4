/*
 * Checks that a calendar date range starts without dates and copies both of them, and that a
 * collection of category joins deletes the joins it accepted but not one it refused. A join type
 * that counts its destructor calls shows who owned what.
 */
#include <gtest/gtest.h>

#include "Data/DateRange.h"
#include "Win/WinTime.h"

namespace DateRangeTest_cpp {
namespace {
namespace {

int g_deleted = 0;

struct CountedJoin : CDBJoinCategoryAssetRec {
    ~CountedJoin() override { ++g_deleted; }
};

}  // namespace

TEST(CCalendarDateRange, StartsEmptyAndCopies) {
    CCalendarDateRange range;
    CDBTimestamp start, end;
    EXPECT_TRUE(range.GetStartDate(start).IsEmpty());
    EXPECT_TRUE(range.GetEndDate(end).IsEmpty());
    range.SetStartDate(CDBTimestamp(U64ToFileTime(kFileTimeUnixEpoch)));
    // One day later: 864000000000 steps of 100 nanoseconds are 86400 seconds.
    range.SetEndDate(CDBTimestamp(U64ToFileTime(kFileTimeUnixEpoch + 864000000000ull)));
    const CCalendarDateRange copy(range);
    EXPECT_FALSE(copy.GetStartDate(start).IsEmpty());
    EXPECT_FALSE(copy.GetEndDate(end).IsEmpty());
    CDBTimestamp original;
    EXPECT_TRUE(range.GetEndDate(original) == end);
}

TEST(CCategoryAssetJoinCollection, OwnsWhatItTookOnly) {
    g_deleted = 0;
    // Made outside the block so that it outlives the collection, which refuses it because key 5 is
    // taken.
    auto* refused = new CountedJoin;
    {
        CCategoryAssetJoinCollection joins;
        auto* first = new CountedJoin;
        first->CategoryID = 1;
        EXPECT_TRUE(joins.Add(5, first));
        EXPECT_TRUE(joins.Add(6, new CountedJoin));
        EXPECT_FALSE(joins.Add(5, refused));
        EXPECT_EQ(joins.Find(5), first);
        EXPECT_EQ(joins.GetCount(), 2);
    }
    EXPECT_EQ(g_deleted, 2);
    delete refused;  // still the caller's
    EXPECT_EQ(g_deleted, 3);
}

}  // namespace
}  // namespace DateRangeTest_cpp
