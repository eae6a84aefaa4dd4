// The calendar's notification records: a receiver's copy of a count set owns its own records and
// outlives the sender's array; the sender's update frees nothing.
#include "Browser/BrowserUpdates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace CalendarUpdatesTest_cpp {
namespace {
namespace {

std::unique_ptr<CDBDateCountRec[]> MakeRecords(int count) {
    std::unique_ptr<CDBDateCountRec[]> records(new CDBDateCountRec[size_t(count)]);
    for (int i = 0; i < count; ++i) {
        records[size_t(i)].Date.SetValue(uint64_t(i + 1) * CDBTimestamp::kTicksPerDay);
        for (int k = 0; k <= i; ++k) records[size_t(i)].AssetIDs.Add(1000 * (i + 1) + k);
    }
    return records;
}

// An observer that touches windows: it copies what it is told and keeps the copy.
struct Receiver : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        if (auto* counts = dynamic_cast<CalendarDateCountSetUT*>(update)) {
            std::unique_ptr<CalendarDateCountSetUT> copy = counts->CloneForPosting();
            if (copy) posted.push_back(std::move(copy));
        }
        return 1;
    }
    std::vector<std::unique_ptr<CalendarDateCountSetUT>> posted;
};

}  // namespace

TEST(CalendarUpdates, ACountSetCopyOwnsItsRecordsAndOutlivesTheSendersArray) {
    Observable frame;
    Receiver receiver;
    frame.AddObserver(&receiver);
    struct Row {
        int32_t kind;
        int count;
    } rows[] = {{kUpdateCalendarMonthCounts, 12}, {kUpdateCalendarDayCounts, 3}, {kUpdateCalendarHourCounts, 0}};
    for (const Row& row : rows) {
        std::unique_ptr<CDBDateCountRec[]> array = MakeRecords(row.count);
        {
            CalendarDateCountSetUT sent(row.kind, array.get(), row.count);
            frame.NotifyObservers(&sent);
        }
        // The sender's update is gone and freed nothing: its array is whole.
        for (int i = 0; i < row.count; ++i) EXPECT_EQ(array[size_t(i)].AssetIDs.GetCount(), i + 1);
        array.reset();  // the copy must not read it again (AddressSanitizer says so if it does)
    }
    frame.RemoveObserver(&receiver);

    ASSERT_EQ(receiver.posted.size(), std::size(rows));
    for (size_t n = 0; n < std::size(rows); ++n) {
        const CalendarDateCountSetUT& copy = *receiver.posted[n];
        EXPECT_EQ(copy.kind, rows[n].kind);
        ASSERT_EQ(copy.Count, rows[n].count);
        ASSERT_NE(copy.Records, nullptr);  // an empty set is posted like any other
        for (int i = 0; i < copy.Count; ++i) {
            EXPECT_EQ(copy.Records[i].Date.GetValue(), uint64_t(i + 1) * CDBTimestamp::kTicksPerDay);
            ASSERT_EQ(copy.Records[i].AssetIDs.GetCount(), i + 1);
            for (int k = 0; k <= i; ++k) EXPECT_EQ(copy.Records[i].AssetIDs.GetAt(k), 1000 * (i + 1) + k);
        }
    }
    // A copy of a copy is as deep.
    std::unique_ptr<CalendarDateCountSetUT> again = receiver.posted[0]->CloneForPosting();
    receiver.posted.clear();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Records[11].AssetIDs.GetAt(11), 12011);
}

TEST(CalendarUpdates, ACountSetWithoutRecordsCopiesAsEmpty) {
    for (int count : {-4, 0, 5}) {
        const CalendarDateCountSetUT sent(kUpdateCalendarDayCounts, nullptr, count);
        std::unique_ptr<CalendarDateCountSetUT> copy = sent.CloneForPosting();
        ASSERT_TRUE(copy) << count;
        EXPECT_EQ(copy->Count, 0) << count;
    }
}

// A copy whose records cannot be had is dropped, not thrown: a count far beyond memory.
TEST(CalendarUpdates, ACopyWithoutMemoryIsDroppedAndNothingIsPosted) {
#if defined(LUMVUE_ADDRESS_SANITIZER) || defined(LUMVUE_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizers' allocators stop at such a size";
#else
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    if (overcommit >> mode && mode == 1) GTEST_SKIP() << "every allocation is granted here";
    CDBDateCountRec one;
    const CalendarDateCountSetUT sent(kUpdateCalendarDayCounts, &one, INT32_MAX);
    EXPECT_EQ(sent.CloneForPosting(), nullptr);
#endif
}

TEST(CalendarUpdates, ADateRangeStartsClearedAndCopiesWhole) {
    const CalendarDateRangeUT fresh;
    EXPECT_EQ(fresh.Start, CalDateTime());
    EXPECT_EQ(fresh.End, CalDateTime());
    const CalendarDateRangeUT sent(kUpdateCalendarDayInfo, CalDateTime(2008, 5, 1, 0, 0, 0),
                                   CalDateTime(2008, 5, 1, 0, 0, 0));
    const CalendarDateRangeUT copy = sent;
    EXPECT_EQ(copy.kind, kUpdateCalendarDayInfo);
    EXPECT_EQ(copy.Start, sent.Start);
    EXPECT_EQ(copy.End, sent.End);
}

}  // namespace
}  // namespace CalendarUpdatesTest_cpp
