// The date-info cache over the data tests' fake catalog with date-info records and dated
// assets: look-ups resolved from the records or served once by the loader, saves whose catalog
// request fails, clearing, loading the records once, and the loader under load and at
// destruction.
#include "BrowserCalendar/CalendarDateInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Browser/BrowserUpdates.h"
#include "CalendarCatalogFixtures.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Notify/UpdateKinds.h"

namespace CalendarDateInfoTest_cpp {
namespace {

using calendar_test::Gate;
using calendar_test::kPatience;
using calendar_test::Stamp;
using calendar_test::View;

using calendar_test::InfoCatalog;

// An observer that copies each kind-28 update, as a window does before it posts.
struct DayRecorder : Observer {
    // The cache calls this for its notifications while the test waits in WaitFor on its own
    // thread, so the list is touched only under the lock. Updates of another type or kind are
    // answered with 0 and not recorded.
    int32_t Update(Observable*, UpdateType* update) override {
        auto* range = dynamic_cast<CalendarDateRangeUT*>(update);
        // The cast gives null for a null update and for one of another class, so the pointer has
        // to be tested before the kind is read.
        if (!range || range->kind != kUpdateCalendarDayInfo) return 0;
        std::lock_guard lock(m_lock);
        m_days.push_back(*range);
        m_changed.notify_all();
        return 1;
    }
    // Waits until at least n days have come and returns a copy of the list, which stays valid
    // while more arrive. When the patience runs out it reports a failure and returns what there
    // is, so a caller that indexes the result has to check its size first.
    std::vector<CalendarDateRangeUT> WaitFor(size_t n) {
        std::unique_lock lock(m_lock);
        // The predicate is tested under the lock before the first wait, so days that came before
        // this call count too.
        EXPECT_TRUE(m_changed.wait_for(lock, kPatience, [&] { return m_days.size() >= n; })) << n;
        return m_days;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<CalendarDateRangeUT> m_days;
};

// Midnight of the day, the form in which the tests name a date to the cache.
CDBDate Day(int year, int month, int day) { return CDBDate(Stamp(CalDateTime(year, month, day, 0, 0, 0))); }

// The cache is created on first use and not in SetUp, so a test can fill the catalog and set its
// hooks before the loader exists.
class CalendarDateInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_manager = calendar_test::OpenCatalogSession(m_catalog);
        // The request is counted before it reaches the gate, so one that is held there is already
        // in the count. The hook can run on the loader's thread, which is why the counter is
        // atomic.
        m_catalog.beforeDateRequest = [this] {
            ++m_pictureRequests;
            m_gate.Pass();
        };
    }
    void TearDown() override {
        // The order matters. The gate opens first, since a loader held in a request could not
        // finish and the cache's destruction could wait for it. The cache goes next, because it
        // was built on the manager whose session is closed last.
        m_gate.Open();
        m_cache.reset();
        calendar_test::CloseCatalogSession(m_manager);
    }
    // Gives the cache, building it if there is none. The creation is not guarded, so a test with
    // several threads has to let the first one through before another calls this.
    CCalendarDateInfoCache& Cache() {
        if (!m_cache) {
            m_cache = std::make_unique<CCalendarDateInfoCache>(m_manager.get(), &m_view);
            // The recorder is attached before any look-up can be made through this method, so it
            // misses no notification.
            m_cache->AddObserver(&m_recorder);
        }
        return *m_cache;
    }

    InfoCatalog m_catalog;
    Gate m_gate;
    std::atomic<int> m_pictureRequests{0};
    std::unique_ptr<CDataManager> m_manager;
    View m_view;
    DayRecorder m_recorder;
    // Declared last and therefore destroyed first: the cache was given pointers to the manager,
    // the view and the recorder above it.
    std::unique_ptr<CCalendarDateInfoCache> m_cache;
};

// Two ways to an answer are told apart here. Dates with a record are resolved by the look-up
// itself; the others go through the loader's queue and cost one catalog request each.
TEST_F(CalendarDateInfoTest, RecordsResolveAtOnceAndOtherDatesAreServedOnce) {
    m_catalog.AddRecord(Day(2005, 3, 1), L"Carnival", 0);
    m_catalog.AddRecord(Day(2005, 3, 2), L"", 77);
    const int64_t picture = m_catalog.AddDatedAsset(0, Stamp(CalDateTime(2005, 3, 4, 9, 30, 0)));
    ASSERT_TRUE(Cache().LoadAllDateInfo());

    struct Row {
        const char* what;
        CDBDate date;
        const wchar_t* description;
        int64_t picture;
    } records[] = {
        {"a record with a description", Day(2005, 3, 1), L"Carnival", 0},
        {"a record with a chosen picture", Day(2005, 3, 2), L"", 77},
    };
    for (const Row& r : records) {
        CCalendarDateInfo info;
        // The first look-up still answers false although the record is known: it resolves the
        // entry, and the second look-up finds it.
        EXPECT_FALSE(Cache().LookupDateInfo(r.date, &info)) << r.what;
        ASSERT_TRUE(Cache().LookupDateInfo(r.date, &info)) << r.what;
        EXPECT_EQ(info.Description, r.description) << r.what;
        EXPECT_EQ(info.PictureAssetID, r.picture) << r.what;
    }
    // Nothing was queued and no picture was requested, so both records were resolved without the
    // loader's help.
    EXPECT_EQ(Cache().GetQueuedCount(), 0u);
    EXPECT_EQ(m_pictureRequests.load(), 0);

    // The loader held in its first request: looking the dates up again and again queues each once.
    m_gate.Close();
    const CDBDate held = Day(2005, 3, 3), dated = Day(2005, 3, 4);
    EXPECT_FALSE(Cache().LookupDateInfo(held, nullptr));
    // The loader must have taken the first date off the queue before the count is read. Without
    // this wait the date might still be queued and the count below could be 2.
    m_gate.WaitForWaiter();
    // Neither date may be queued again: the one is being served at the gate, the other already
    // waits.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(Cache().LookupDateInfo(held, nullptr));
        EXPECT_FALSE(Cache().LookupDateInfo(dated, nullptr));
    }
    // The one entry is the 4th of March; the 3rd has left the queue and is held in its request.
    EXPECT_EQ(Cache().GetQueuedCount(), 1u);
    m_gate.Open();
    const std::vector<CalendarDateRangeUT> days = m_recorder.WaitFor(2);
    // The days are indexed below, so a missing one has to end the test here.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].Start, CalDateTime(2005, 3, 3, 0, 0, 0));
    EXPECT_EQ(days[1].Start, CalDateTime(2005, 3, 4, 0, 0, 0));
    // The notification names a single day as a range whose two ends are equal.
    EXPECT_EQ(days[1].End, days[1].Start);
    // Eleven look-ups, one before the loop and ten in it, led to two requests.
    EXPECT_EQ(m_pictureRequests.load(), 2);
    CCalendarDateInfo info;
    ASSERT_TRUE(Cache().GetDateInfo(dated, &info));
    EXPECT_EQ(info.PictureAssetID, picture);  // the day's asset, found by the catalog
    ASSERT_TRUE(Cache().GetDateInfo(held, &info));
    EXPECT_EQ(info.PictureAssetID, 0);  // no asset that day: no picture
    EXPECT_EQ(m_catalog.lastDateFilter.dateField, 9010);  // the date field's catalog ID
}

TEST_F(CalendarDateInfoTest, SavesLeaveTheRecordsAsTheCatalogHasThem) {
    // A save and what it has to leave behind. An empty description with picture 0 means deletion,
    // which needs a record to delete. The writes tell a save that was turned down before any
    // request (0) from one the catalog refused (1).
    struct Row {
        const char* what;
        bool recorded;  // the date has a record "Old" with picture 5
        const wchar_t* description;
        int64_t picture;
        bool fail;
        bool result;
        int writes;
        const wchar_t* kept;  // the record's description afterwards; null: no record
    } rows[] = {
        {"nothing to delete: false without a request", false, L"", 0, false, false, 0, nullptr},
        {"both empty deletes the record", true, L"", 0, false, true, 1, nullptr},
        {"a refused deletion keeps the record", true, L"", 0, true, false, 1, L"Old"},
        {"an update replaces the record", true, L"New", 9, false, true, 1, L"New"},
        {"a refused update puts the previous record back", true, L"New", 9, true, false, 1, L"Old"},
        {"a refused first record leaves none", false, L"New", 9, true, false, 1, nullptr},
        {"a negative picture is refused", true, L"New", -3, false, false, 0, L"Old"},
    };
    for (const Row& r : rows) {
        // A cache reads the records once, so one kept from the row before would still hold that
        // row's records.
        m_cache.reset();
        m_catalog.records.clear();
        m_catalog.writes = 0;
        m_catalog.failWrites = r.fail;
        const CDBDate date = Day(2005, 6, 1);
        // Put straight into the catalog, which does not add to the write count; the row with a
        // negative picture expects 0 writes although it has a record.
        if (r.recorded) m_catalog.AddRecord(date, L"Old", 5);
        // The records are read before the save, so the previous one is known and can be put back
        // when the request is refused.
        Cache().LoadAllDateInfo();
        CCalendarDateInfo info;
        info.Date = date;
        info.Description = r.description;
        info.PictureAssetID = r.picture;
        EXPECT_EQ(Cache().SaveDateInfo(info), r.result) << r.what;
        EXPECT_EQ(m_catalog.writes.load(), r.writes) << r.what;
        CDBDateInfoRec record;
        // The cache's own record is checked after the save. With a refused update it has to be the
        // old one again, and with a refused first record there must be none.
        EXPECT_EQ(Cache().GetDateInfoRecord(date, &record), r.kept != nullptr) << r.what;
        if (r.kept) {
            EXPECT_EQ(record.Description, r.kept) << r.what;
            // The picture goes with the description, 5 with the old and 9 with the new, so a
            // record put back by half would show.
            EXPECT_EQ(record.AssetID, std::wstring(r.kept) == L"Old" ? 5 : 9) << r.what;
        }
    }
}

TEST_F(CalendarDateInfoTest, ClearKeepsTheRecordsAndLoadingHappensOnce) {
    m_catalog.AddRecord(Day(2005, 3, 1), L"Carnival", 0);
    // Two threads load at once: one request.
    Gate list;
    list.Close();
    m_catalog.beforeList = [&] { list.Pass(); };
    // Counts how many of the two calls answered true. Both threads add to it, hence the atomic.
    std::atomic<int> loaded{0};
    std::thread first([&] { loaded += Cache().LoadAllDateInfo(); });
    // This wait proves that the first thread is inside its list request. It also means the cache
    // already exists, so the two threads cannot both create it.
    list.WaitForWaiter();
    std::thread second([&] { loaded += Cache().LoadAllDateInfo(); });
    // The second thread may arrive before or after the gate opens. Either way one call answers
    // true and the other false, with a single request.
    list.Open();
    first.join();
    second.join();
    EXPECT_EQ(loaded.load(), 1);
    EXPECT_EQ(m_catalog.listRequests.load(), 1);
    EXPECT_FALSE(Cache().LoadAllDateInfo());
    EXPECT_EQ(m_catalog.listRequests.load(), 1);

    EXPECT_FALSE(Cache().LookupDateInfo(Day(2005, 3, 1), nullptr));
    EXPECT_TRUE(Cache().GetDateInfo(Day(2005, 3, 1), nullptr));
    // Only the resolved entries are dropped. The record stays, so the next look-up resolves it
    // again without the catalog: false first, then true, as for a new date.
    Cache().Clear();
    EXPECT_FALSE(Cache().GetDateInfo(Day(2005, 3, 1), nullptr));
    EXPECT_TRUE(Cache().GetDateInfoRecord(Day(2005, 3, 1), nullptr));
    CCalendarDateInfo info;
    EXPECT_FALSE(Cache().LookupDateInfo(Day(2005, 3, 1), &info));
    ASSERT_TRUE(Cache().LookupDateInfo(Day(2005, 3, 1), &info));
    EXPECT_EQ(info.Description, L"Carnival");
}

TEST_F(CalendarDateInfoTest, LookUpsWhileTheLoaderServesASlowCatalog) {
    // February 2005 has 28 days, and each gets one asset, so a served day must have a picture.
    for (int day = 1; day <= 28; ++day) m_catalog.AddDatedAsset(0, Stamp(CalDateTime(2005, 2, day, 12, 0, 0)));
    m_catalog.beforeDateRequest = [this] {
        ++m_pictureRequests;
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // a slow catalog, not a wait for state
    };
    Cache();
    // 1000 look-ups over 28 days ask for each day 35 or 36 times, while some dates wait, one is
    // being served and others are done.
    for (int i = 0; i < 1000; ++i) Cache().LookupDateInfo(Day(2005, 2, 1 + i % 28), nullptr);
    const std::vector<CalendarDateRangeUT> days = m_recorder.WaitFor(28);
    EXPECT_EQ(days.size(), 28u);
    // One request per day: a repeated look-up adds none, whatever state its date is in.
    EXPECT_EQ(m_pictureRequests.load(), 28);
    for (int day = 1; day <= 28; ++day) {
        CCalendarDateInfo info;
        EXPECT_TRUE(Cache().GetDateInfo(Day(2005, 2, day), &info)) << day;
        EXPECT_GT(info.PictureAssetID, 0) << day;
    }
}

TEST_F(CalendarDateInfoTest, TheLoaderReadsTheRecordsBeforeItLooksForAPicture) {
    // Nobody loaded the records: the chosen picture still wins over the day's own asset.
    m_catalog.AddRecord(Day(2005, 3, 14), L"Birthday", 77);
    m_catalog.AddDatedAsset(0, Stamp(CalDateTime(2005, 3, 14, 9, 30, 0)));
    // No record has been loaded yet, so the look-up cannot resolve the date itself and leaves it
    // to the loader.
    EXPECT_FALSE(Cache().LookupDateInfo(Day(2005, 3, 14), nullptr));
    ASSERT_EQ(m_recorder.WaitFor(1).size(), 1u);
    CCalendarDateInfo info;
    ASSERT_TRUE(Cache().GetDateInfo(Day(2005, 3, 14), &info));
    EXPECT_EQ(info.PictureAssetID, 77);
    EXPECT_EQ(info.Description, L"Birthday");
    // With the stored picture found, the catalog is not asked for the day's asset; the records
    // were listed once for it.
    EXPECT_EQ(m_pictureRequests.load(), 0);
    EXPECT_EQ(m_catalog.listRequests.load(), 1);
    EXPECT_TRUE(Cache().HasStoredPicture(Day(2005, 3, 14)));
}

TEST_F(CalendarDateInfoTest, DestructionDuringARequestReturns) {
    m_gate.Close();
    Cache().LookupDateInfo(Day(2005, 3, 3), nullptr);
    Cache().LookupDateInfo(Day(2005, 3, 4), nullptr);
    // From here the loader is held with the first date while the second one waits in the queue, so
    // destruction meets both a running request and pending work.
    m_gate.WaitForWaiter();
    // Destruction gets a thread of its own: it may have to wait for the held request, and this
    // thread has to open the gate. If the gate opens before the destruction starts, the outcome
    // checked below is still the same.
    std::thread destroy([&] { m_cache.reset(); });
    m_gate.Open();
    destroy.join();
    EXPECT_EQ(m_cache, nullptr);
    EXPECT_LE(m_pictureRequests.load(), 2);  // the second date served or dropped, as quitting came
}

}  // namespace
}  // namespace CalendarDateInfoTest_cpp
