/*
 * Exercises a worker that reads a selection of items and posts what their fields have in common to
 * a sink. A global environment first brings up the thread library and the default resource module.
 * Tests fill items on their own thread, hand a table of them to the manager and match results by
 * the serial given to the request; the categories result comes last, so waiting for it means the
 * others have arrived. The sink's mutex guards the results that both threads touch. Items with
 * slow reads let the later tests stop, replace or cancel a request under way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Controls/richtext/RtfRuns.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "Properties/PropsDatabaseRequestManager.h"
#include "PropsFixture.h"
#include "ScratchFolder.h"
#include "Data/CategoryModel.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace PropsDatabaseRequestManagerTest_cpp {
namespace {
namespace {

// googletest runs SetUp once before the first test and TearDown once after the last, so the tests
// share one thread library and one resource module instead of starting them per test.
struct ThreadLayer : ::testing::Environment {
    void SetUp() override {
        ThreadLib::Init(0);
        // CommonTextsIgnoreCase compares the text of a mixed selection with this string, so the
        // two literals must stay equal.
        module.SetString(748, L"(multiple values)");
        SetDefaultResourceModule(&module);
    }
    void TearDown() override {
        // The global pointer is withdrawn while `module` still exists, and before the thread
        // library goes down, so it never refers to a destroyed module.
        SetDefaultResourceModule(nullptr);
        ThreadLib::Shutdown();
    }
    ResourceModule module;
};
// Initialising this constant registers the environment before main reaches RUN_ALL_TESTS.
// googletest takes ownership of the object, so it must not be deleted here.
const auto* const kThreadLayer = ::testing::AddGlobalTestEnvironment(new ThreadLayer);

// Collects what the worker posts, in order.
struct Sink : IPropsResultSink {
    // Runs on the worker thread while the test thread may be waiting or searching, hence the lock.
    // The result is stored before the notification, so a woken waiter finds it in the list.
    void PostResult(std::unique_ptr<PropsResult> result) override {
        std::lock_guard lock(mutex);
        results.push_back(std::move(result));
        posted.notify_all();
    }
    // Waits for the categories of `serial`, the last result of a request.
    bool WaitForEnd(uint32_t serial) {
        std::unique_lock lock(mutex);
        // The predicate runs under the lock before the first sleep, so a result posted before this
        // call is not overlooked. After 20 seconds the wait gives false, which makes a stuck
        // worker a failed expectation rather than a hang.
        return posted.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const auto& r : results)
                if (r->serial == serial && r->message == PropsResult::kCategories) return true;
            return false;
        });
    }
    // Gives the first match, or null when the request posted no such message. The pointer stays
    // usable after the lock is released: results are only appended, and when the vector grows it
    // moves the unique_ptrs, not the objects they own.
    const PropsResult* Find(uint32_t serial, int32_t message) {
        std::lock_guard lock(mutex);
        for (const auto& r : results)
            if (r->serial == serial && r->message == message) return r.get();
        return nullptr;
    }
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::unique_ptr<PropsResult>> results;
};

void SetText(PropsManager& f, const DirEntryRefCountPtr& item, int32_t field, const std::wstring& text) {
    MetadataValue value;
    value.SetString(f.handler->GetField(field), text);
    item->SetMetadataValue(field, value, 2, true);
}
void SetInt(PropsManager& f, const DirEntryRefCountPtr& item, int32_t field, int32_t n) {
    MetadataValue value;
    value.SetInt(f.handler->GetField(field), n);
    item->SetMetadataValue(field, value, 2, true);
}
// Builds midnight of the given day in May 2020, so two items have equal dates exactly when their
// `day` is equal. The calendar date is converted to FILETIME ticks, and the value takes the low
// half first and then the high half.
void SetDate(PropsManager& f, const DirEntryRefCountPtr& item, int day) {
    SYSTEMTIME t{};
    t.wYear = 2020, t.wMonth = 5, t.wDay = WORD(day);
    FILETIME ft{};
    SystemTimeToFileTime(&t, &ft);
    MetadataValue value;
    value.SetInt64(f.handler->GetField(18), ft.dwLowDateTime, ft.dwHighDateTime);
    item->SetMetadataValue(18, value, 2, true);
}

// Runs one request to its end.
struct WorkerRun {
    // Holds a pointer to the fixture's data manager, so a test must declare its PropsManager
    // before the WorkerRun.
    explicit WorkerRun(PropsManager& f) : requests(&f.manager) { EXPECT_TRUE(requests.Start(&sink)); }
    // Blocks until the categories result of this request is in the sink, so callers can use Find
    // straight afterwards. The table is handed over to the manager and cannot be used here again.
    // An empty list is a valid request and is answered too.
    uint32_t Request(std::vector<DirEntryRefCountPtr> items) {
        auto table = std::make_unique<CDirRefTable>();
        for (const DirEntryRefCountPtr& item : items) table->Add(item);
        uint32_t serial = 0;
        EXPECT_TRUE(requests.SetRequest(std::move(table), &serial));
        EXPECT_TRUE(sink.WaitForEnd(serial));
        return serial;
    }
    // Declared before `requests` because members are destroyed in reverse order: the manager goes
    // first, while the sink it was started with still exists.
    Sink sink;
    CPropsDatabaseRequestManager requests;
};

// The pointer must not be null, and std::get throws std::bad_variant_access if the result carries
// another kind of record.
const PropsTextResult& Text(const PropsResult* r) { return std::get<PropsTextResult>(r->record); }
const PropsValueResult& Value(const PropsResult* r) { return std::get<PropsValueResult>(r->record); }

}  // namespace

// Texts that differ only in case count as common, and the first item's spelling is shown: Sea,
// sea, SEA gives "Sea" with multi 0. Sea and sky differ, so the placeholder text comes with multi
// 1. An empty selection still posts all three results, with empty text and multi 0.
TEST(CPropsDatabaseRequestManager, CommonTextsIgnoreCase) {
    struct Case {
        std::vector<std::wstring> captions;
        std::wstring text;
        int32_t multi;
    };
    const std::vector<Case> cases{
        {{L"Sea", L"sea", L"SEA"}, L"Sea", 0},
        {{L"Sea", L"sky"}, L"(multiple values)", 1},
        {{L"only"}, L"only", 0},
        {{}, L"", 0},
    };
    PropsManager f;
    WorkerRun run(f);
    for (const Case& c : cases) {
        std::vector<DirEntryRefCountPtr> items;
        for (const std::wstring& caption : c.captions) {
            items.push_back(MakeItem(caption + L".jpg"));
            // The same caption goes into all three fields, so one expected text serves the three
            // messages checked below.
            for (int32_t field : {17, 19, 20}) SetText(f, items.back(), field, caption);
        }
        const uint32_t serial = run.Request(items);
        for (int32_t message : {PropsResult::kCaption, PropsResult::kAuthor, PropsResult::kNotes}) {
            const PropsResult* r = run.sink.Find(serial, message);
            ASSERT_TRUE(r);
            EXPECT_EQ(Text(r).text, c.text) << message;
            EXPECT_EQ(Text(r).multi, c.multi) << message;
        }
    }
}

// Dates and ratings treat disagreement differently: a mixed date keeps the first item's value next
// to multi 1, while a mixed rating falls back to 0.
TEST(CPropsDatabaseRequestManager, DatesAndRatings) {
    PropsManager f;
    WorkerRun run(f);
    auto a = MakeItem(L"a.jpg"), b = MakeItem(L"b.jpg"), c = MakeItem(L"c.jpg");
    SetDate(f, a, 3), SetDate(f, b, 3), SetDate(f, c, 4);
    SetInt(f, a, 21, 4), SetInt(f, b, 21, 4), SetInt(f, c, 21, 2);

    uint32_t serial = run.Request({a, b});
    auto date = std::get<PropsDateResult>(run.sink.Find(serial, PropsResult::kDate)->record);
    EXPECT_EQ(date.multi, 0);
    EXPECT_EQ(date.date.wDay, 3);
    EXPECT_EQ(Value(run.sink.Find(serial, PropsResult::kRating)).value, 4);
    EXPECT_EQ(Value(run.sink.Find(serial, PropsResult::kRating)).multi, 0);

    // Days 3 and 4 differ, and so do ratings 4 and 2, so both results are flagged as multiple; a
    // rating of 0 here means "mixed", which only `multi` tells apart from a common 0.
    serial = run.Request({a, c});
    date = std::get<PropsDateResult>(run.sink.Find(serial, PropsResult::kDate)->record);
    EXPECT_EQ(date.multi, 1);
    EXPECT_EQ(date.date.wDay, 3);  // the first item's
    EXPECT_EQ(Value(run.sink.Find(serial, PropsResult::kRating)).value, 0);
    EXPECT_EQ(Value(run.sink.Find(serial, PropsResult::kRating)).multi, 1);

    // An item without a date gives a zero FILETIME, and zero ticks is the start of the year 1601.
    serial = run.Request({MakeItem(L"undated.jpg")});
    EXPECT_EQ(std::get<PropsDateResult>(run.sink.Find(serial, PropsResult::kDate)->record).date.wYear, 1601);
}

// Only the files obtained through the data manager take part in the tag result. The root entry and
// the free item both carry a tag of 1, so a value of 0 in the first and third cases shows that
// they were passed over.
TEST(CPropsDatabaseRequestManager, TagsOnlyFromItemsThatHoldCatalogData) {
    PropsManager f;
    ScratchFolder folder;
    // Writes a real file into the scratch folder and asks the data manager for its entry, unlike
    // MakeItem, whose items the manager does not know.
    auto file = [&](const char* name, int tagged) {
        const DirEntryRefCountPtr item = f.manager.GetDirEntry(win::Utf8ToWide(folder.Write(name, "x").string()));
        SetInt(f, item, 24, tagged);
        return item;
    };
    const DirEntryRefCountPtr root = f.manager.GetDirEntry(L"/");
    SetInt(f, root, 24, 1);
    const DirEntryRefCountPtr freeItem = MakeItem(L"free.jpg");  // no data manager keeps it
    SetInt(f, freeItem, 24, 1);
    const DirEntryRefCountPtr on = file("on.jpg", 1), off = file("off.jpg", 0), off2 = file("off2.jpg", 0);
    struct Case {
        std::vector<DirEntryRefCountPtr> items;
        int32_t value, multi;
        // Compared with the result's lParam: 1 when at least one selected item can be tagged,
        // otherwise 0. It separates "all untagged" in the first case from "no item to tag" in the
        // third, which have the same value and multi.
        int64_t anyTaggable;
    };
    const std::vector<Case> cases{
        {{root, off, off2}, 0, 0, 1},
        {{root, on, off}, 1, 1, 1},
        {{freeItem, root}, 0, 0, 0},
    };
    WorkerRun run(f);
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint32_t serial = run.Request(cases[i].items);
        const PropsResult* tag = run.sink.Find(serial, PropsResult::kTag);
        ASSERT_TRUE(tag);
        EXPECT_EQ(Value(tag).value, cases[i].value) << i;
        EXPECT_EQ(Value(tag).multi, cases[i].multi) << i;
        EXPECT_EQ(tag->lParam, cases[i].anyTaggable) << i;
    }
}

// Sorting is by code unit, so B (66) comes before a (97) and b (98), and B and b remain two
// keywords. A keyword held by only some of the items is set in italics.
TEST(CPropsDatabaseRequestManager, KeywordsInCodeUnitOrderWithPartialsInItalics) {
    PropsManager f;
    WorkerRun run(f);
    auto one = MakeItem(L"1.jpg"), two = MakeItem(L"2.jpg");
    // Keyword a appears twice in this item, yet the count expected below is 1, since counts are of
    // items and not of entries.
    SetList(f.handler, one, 22, {{1, L"b"}, {2, L"a"}, {3, L"B"}, {2, L"a"}});
    SetList(f.handler, two, 22, {{1, L"b"}, {3, L"B"}});
    uint32_t serial = run.Request({one, two});
    auto keywords = std::get<PropsKeywordsResult>(run.sink.Find(serial, PropsResult::kKeywords)->record);
    EXPECT_EQ(keywords.rtf, L"{\\rtf1 B, \\i a\\i0 , b}");
    EXPECT_EQ(keywords.counts, (std::map<std::wstring, int32_t>{{L"B", 2}, {L"a", 1}, {L"b", 2}}));
    // The space after \i0 ends the control word and is not text, so the run after the italic one
    // begins with the comma.
    EXPECT_EQ(ReadRtfRuns(keywords.rtf), (std::vector<RtfRun>{{L"B, ", false, false}, {L"a", false, true}, {L", b", false, false}}));

    // With the first item alone, a is held by the whole selection and loses its italics.
    serial = run.Request({one});
    keywords = std::get<PropsKeywordsResult>(run.sink.Find(serial, PropsResult::kKeywords)->record);
    EXPECT_EQ(keywords.rtf, L"{\\rtf1 B, a, b}");
}

TEST(CPropsDatabaseRequestManager, CategoriesHeldByAllArePlainBySomeItalic) {
    PropsManager f;
    ScratchFolder folder;
    const int64_t all = f.catalog.AddCategoryRecord(0, L"Trips");
    const int64_t some = f.catalog.AddCategoryRecord(0, L"Fam{ily}");
    std::vector<DirEntryRefCountPtr> items;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const std::wstring path = win::Utf8ToWide(folder.Write(name, "x").string());
        // `items` is empty only for the first file, so a.jpg gets both categories and b.jpg only
        // the first. That makes the counts 2 and 1.
        f.catalog.AddAsset(path, items.empty() ? std::vector<int64_t>{all, some} : std::vector<int64_t>{all});
        items.push_back(f.manager.GetDirEntry(path));
    }
    std::vector<CategoryStatusEntry> entries;
    CCategoryModel model(&f.manager);
    CDirRefTable table;
    for (const auto& item : items) table.Add(item);
    // The model is asked directly on the test thread first, so a wrong count shows up here rather
    // than as odd RTF from the worker.
    ASSERT_EQ(model.GetItemsCategoryStatus(table, entries), 1);
    EXPECT_EQ(entries, (std::vector<CategoryStatusEntry>{{all, 2}, {some, 1}}));

    WorkerRun run(f);
    const uint32_t serial = run.Request(items);
    const auto& categories = std::get<PropsCategoriesResult>(run.sink.Find(serial, PropsResult::kCategories)->record);
    // Braces open and close groups in RTF, so those in the category's name must come out escaped
    // or they would break the nesting.
    EXPECT_EQ(categories.rtf, L"{\\rtf1 Trips, \\i Fam\\{ily\\}\\i0 }");
    // Nothing catalogued: no request at all.
    f.catalog.ResetCounts();
    // `entries` still holds the two from the call above, so finding it empty afterwards shows that
    // the call clears its output even when there is no item to look up.
    EXPECT_EQ(model.GetItemsCategoryStatus(CDirRefTable(), entries), 0);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(f.catalog.Count("GetCategoryStatusEntries"), 0);
}

namespace {

// An item whose every read takes a while, and which records reads in progress.
struct SlowItem : PropsItem {
    SlowItem(const std::wstring& name, std::atomic<int>& reading, std::atomic<int>& reads)
        : PropsItem(name), reading(reading), reads(reads) {}
    bool GetMetadataValue(int32_t field, MetadataValue& value, int32_t mode, bool resolve) override {
        // Raised before the sleep and lowered after the real read, so `reading` is non-zero
        // exactly while a read is in progress. The counters are atomic because the worker changes
        // them while the test thread polls.
        ++reading;
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const bool ok = PropsItem::GetMetadataValue(field, value, mode, resolve);
        --reading;
        return ok;
    }
    // The counters belong to the test and are held by reference, so they have to be declared
    // before whatever keeps the items alive.
    std::atomic<int>& reading;
    std::atomic<int>& reads;
};

}  // namespace

TEST(CPropsDatabaseRequestManager, StopWaitsForTheCurrentItemOnly) {
    PropsManager f;
    std::atomic<int> reading{0}, reads{0};
    Sink sink;
    // Held by pointer so that the test can destroy the manager at a chosen moment and check the
    // read count once more after that.
    auto requests = std::make_unique<CPropsDatabaseRequestManager>(&f.manager);
    ASSERT_TRUE(requests->Start(&sink));
    auto table = std::make_unique<CDirRefTable>();
    for (int i = 0; i < 1000; ++i) table->Add(DirEntryRefCountPtr(new SlowItem(std::to_wstring(i), reading, reads)));
    ASSERT_TRUE(requests->SetRequest(std::move(table)));
    while (reads.load() < 5) std::this_thread::yield();
    // At least five reads have begun by now, so Stop meets a worker in the middle of its 1000
    // items, not one still idle.
    requests->Stop();
    EXPECT_EQ(reading.load(), 0);  // the read in progress ended before Stop returned
    const int after = reads.load();
    EXPECT_LT(after, 1000);  // the request was abandoned, not finished
    // After Stop the manager refuses new work, has no request to cancel and has none to hand out.
    EXPECT_FALSE(requests->SetRequest(std::make_unique<CDirRefTable>()));
    EXPECT_FALSE(requests->CancelRequest());
    EXPECT_EQ(requests->TakeRequest(), nullptr);
    requests.reset();
    EXPECT_EQ(reads.load(), after);
}

TEST(CPropsDatabaseRequestManager, ANewerRequestWinsAndOlderResultsAreNotCurrent) {
    PropsManager f;
    std::atomic<int> reading{0}, reads{0};
    WorkerRun run(f);
    auto first = std::make_unique<CDirRefTable>();
    for (int i = 0; i < 1000; ++i) {
        auto* item = new SlowItem(std::to_wstring(i), reading, reads);
        first->Add(DirEntryRefCountPtr(item));
        // The field is set through the table's own entry, so the items of the first selection
        // carry a text distinct from the second's.
        SetText(f, first->GetAt(i), 19, L"old");
    }
    uint32_t older = 0, newer = 0;
    ASSERT_TRUE(run.requests.SetRequest(std::move(first), &older));
    while (reads.load() < 50) std::this_thread::yield();
    const DirEntryRefCountPtr item = MakeItem(L"new.jpg");
    SetText(f, item, 19, L"new");
    auto second = std::make_unique<CDirRefTable>();
    second->Add(item);
    ASSERT_TRUE(run.requests.SetRequest(std::move(second), &newer));
    EXPECT_NE(older, newer);
    ASSERT_TRUE(run.sink.WaitForEnd(newer));
    // The new item is not a SlowItem and adds nothing to `reads`, so the limit stands for three
    // reads of each of the 1000 old items.
    EXPECT_LT(reads.load(), 3000);  // the first request was abandoned between items
    // What the page would accept: results of the latest serial only, so nothing of the
    // first selection shows after the second's first result.
    bool seenNewer = false;
    // The worker may still be running, so the list is walked under the lock that PostResult takes.
    std::lock_guard lock(run.sink.mutex);
    for (const auto& result : run.sink.results) {
        if (result->serial == newer) seenNewer = true;
        EXPECT_FALSE(seenNewer && result->serial == older && run.requests.IsCurrent(*result));
        // Results of the older request may stay in the sink; it is IsCurrent, by the latest
        // serial, that tells the receiver to ignore them.
        EXPECT_EQ(run.requests.IsCurrent(*result), result->serial == newer);
    }
}

TEST(CPropsDatabaseRequestManager, CancelledRequestsPostNothingMore) {
    PropsManager f;
    std::atomic<int> reading{0}, reads{0};
    WorkerRun run(f);
    auto table = std::make_unique<CDirRefTable>();
    for (int i = 0; i < 200; ++i) table->Add(DirEntryRefCountPtr(new SlowItem(std::to_wstring(i), reading, reads)));
    uint32_t serial = 0;
    ASSERT_TRUE(run.requests.SetRequest(std::move(table), &serial));
    while (reads.load() < 3) std::this_thread::yield();
    ASSERT_TRUE(run.requests.CancelRequest());
    const int stopped = reads.load();
    // A slow read takes about 2 ms, so in 50 ms a worker that had gone on would have added many
    // reads, well past the one allowed below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(reads.load(), stopped + 1);  // at most the item being read
    // The closing result never arrives for a cancelled request, so WaitForEnd on this serial would
    // only run into its timeout.
    EXPECT_EQ(run.sink.Find(serial, PropsResult::kCategories), nullptr);
    EXPECT_EQ(run.requests.TakeRequest(), nullptr);
}

}  // namespace
}  // namespace PropsDatabaseRequestManagerTest_cpp
