/*
 * Runs browses and scans over small temporary folders and checks the messages they post, the
 * listings they leave and the requests and writes that reach the catalog. The callbacks and the
 * replaceable routines are set through static calls, so the fixture installs them for each test
 * and they find that test's log and gate through two globals. A test usually starts work on a
 * manager, waits in the log for the message that ends it, and calls CancelAllAndWait before it
 * reads final counts. Where timing matters, a gate holds the routine on its thread until the test
 * has cancelled or started something else. Catalog answers come from a scripted in-memory catalog
 * or, for the streamed searches, also from a real one behind the request layer. Later tests leave
 * the threads out and call the thumbnail, catalog and merge steps directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <type_traits>

#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Data/GroupTable.h"
#include "Data/Originals.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "Data/QueryMerge.h"
#include "Data/Thumbnails.h"
#include "FakeCatalog.h"
#include "Foundation/ThreadLib.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "TestVolumes.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

enum Kind { kFinished, kProgress, kResults, kPartial, kFiltered, kPlain, kByID, kByHandle, kCount };

// The meaning of the two numbers depends on the kind. A finished message has its flag in the first
// and the task's address in the second, progress has done and total, a table message has the
// number of items, and an item message has the item's ID.
struct Event {
    BrowseWindow window;
    Kind kind;
    int64_t a = 0;
    int64_t b = 0;
};

// Every message the tasks post, as the frames would receive them.
struct MessageLog {
    // Guards the events, which task threads append while the test thread counts them. It is not
    // recursive, so code that holds it must read the events itself and not call Count or Of.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Event> events;

    // Wakes all waiters, since each one waits for a window, kind and number of its own and has to
    // count again to know whether this event was the one it needed.
    void Add(Event e) {
        std::lock_guard guard(lock);
        events.push_back(e);
        changed.notify_all();
    }
    int Count(BrowseWindow window, Kind kind) {
        std::lock_guard guard(lock);
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Event& e : events) n += e.window == window && e.kind == kind;
        return n;
    }
    // Hands back a copy in order of arrival, so the caller can walk it while tasks still post.
    // Taking front() or back() of it needs a wait or a count beforehand, as the copy may be empty.
    std::vector<Event> Of(BrowseWindow window, Kind kind) {
        std::lock_guard guard(lock);
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.window == window && e.kind == kind) out.push_back(e);
        return out;
    }
    // Counts the whole log each time, so an event that came before the call satisfies it at once.
    // The count is therefore a total since the test began: a second browse of the same window has
    // to wait for 2, not for 1 again. After five seconds it gives up and returns false, which
    // turns a lost message into a failed test and not a hang.
    bool WaitFor(BrowseWindow window, Kind kind, int count = 1) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, 5s, [&] {
            // Counts here and does not call Count, because the wait already holds the lock when it
            // runs this predicate.
            int n = 0;
            for (const Event& e : events) n += e.window == window && e.kind == kind;
            return n >= count;
        });
    }
};
// The callbacks capture nothing, so this pointer is how they reach the running test's log. SetUp
// sets it before it installs them.
MessageLog* g_log = nullptr;

// Turns each message into plain numbers at once. Whatever the message hands over, a table or an
// item handle, is deleted in the handler, so the log holds no objects and tests can compare events
// after the items are gone.
void InstallCallbacks() {
    BrowseNotifyCallbacks cb;
    // The task arrives as a bare address. It is stored as a number and serves the tests as a key
    // to look the task up again; the log does not keep the task alive.
    cb.finished = [](BrowseWindow w, int32_t one, const void* id) {
        g_log->Add({w, kFinished, one, reinterpret_cast<int64_t>(id)});
    };
    cb.progress = [](BrowseWindow w, int32_t done, int32_t total) { g_log->Add({w, kProgress, done, total}); };
    // Results may come with no table at all. That is logged as -1, which keeps it apart from an
    // empty table, logged as 0.
    cb.results = [](BrowseWindow w, CDirRefTable* table) {
        g_log->Add({w, kResults, table ? table->GetCount() : -1});
        delete table;
    };
    // Unlike the results handler, this one and the filtered one read the table without a null
    // test, so a partial or filtered message has to carry a table even when nothing was found.
    cb.partialTable = [](BrowseWindow w, CDirRefTable* table) {
        g_log->Add({w, kPartial, table->GetCount()});
        delete table;
    };
    cb.filteredTable = [](BrowseWindow w, CDirRefTable* table) {
        g_log->Add({w, kFiltered, table->GetCount()});
        delete table;
    };
    cb.plainFinished = [](BrowseWindow w) { g_log->Add({w, kPlain}); };
    cb.itemUpdatedByID = [](BrowseWindow w, int32_t id) { g_log->Add({w, kByID, id}); };
    cb.itemUpdated = [](BrowseWindow w, DirEntryRefCountPtr* item) {
        // The ID is read out first, because deleting the handle may let go of the entry.
        g_log->Add({w, kByHandle, (*item)->GetUniqueID()});
        delete item;
    };
    cb.count = [](BrowseWindow w, int32_t n) { g_log->Add({w, kCount, n}); };
    CBrowseAndScanManager::SetNotifyCallbacks(cb);
}

// A gate the test routines wait at, ignoring cancellation, until the test opens it.
struct Gate {
    std::mutex lock;
    std::condition_variable cv;
    bool open = false;
    // Counts arrivals and is not lowered when a thread leaves, so waiting for n means that n
    // threads have reached the gate at some time.
    int waiting = 0;

    // The one condition variable serves both sides: the arriving thread wakes the test that waits
    // for it, then sleeps until the gate opens. An opened gate stays open, so a routine that
    // arrives later walks straight through.
    void Pass() {
        std::unique_lock guard(lock);
        ++waiting;
        cv.notify_all();
        cv.wait(guard, [&] { return open; });
    }
    // Tells the test that the routine is really running on its thread. Cancelling before that
    // would check a task that never started. It gives up after five seconds with false.
    bool WaitForWaiter(int n = 1) {
        std::unique_lock guard(lock);
        return cv.wait_for(guard, 5s, [&] { return waiting >= n; });
    }
    void Open() {
        std::lock_guard guard(lock);
        open = true;
        cv.notify_all();
    }
};
Gate* g_gate = nullptr;

// Waits at the gate, then reports every item it was given, duplicates included
// (the item count must still come out right).
int32_t GatedScan(CScanThreadParam& param, int32_t) {
    g_gate->Pass();
    for (int32_t i = 0; i < param.task->GetItemCount(); ++i) {
        // Asked before each item, so a cancel made while the gate was shut ends the scan with 0
        // before it reports anything.
        if (param.task->IsCancelled()) return 0;
        param.task->ItemDone(param.task->GetItemAt(i), true);
    }
    return 1;
}
// The item scan's routine takes no second argument. This adapter supplies a 0, which GatedScan
// ignores.
int32_t GatedItemScan(CScanThreadParam& param) { return GatedScan(param, 0); }
// A scan whose first item was under way when the gate held it: it finishes that item whatever came.
int32_t GatedScanFinishingItsItem(CScanThreadParam& param, int32_t) {
    g_gate->Pass();
    // No cancel test stands before this on purpose of the case: the item is reported to the task
    // even when the cancel came first, and it is then up to ItemDone to post nothing.
    param.task->ItemDone(param.task->GetItemAt(0), true);
    return 1;
}
// Lists nothing and returns 1, so once the gate opens the browse counts as having succeeded with
// no items.
int32_t GatedBrowse(CBrowserThreadParam&) {
    g_gate->Pass();
    return 1;
}

// The scan's steps called directly: a task of no window and the thread record over it.
struct StepScan {
    // The task gets no task list and no window, so the steps run on the test's own thread and
    // their effects show in the catalog and the returned answers, not in the log.
    StepScan(CDataManager& dm, const CScanParam& scan)
        : task(CBrowseScanTask::Create(&dm, nullptr, CBrowseScanTask::kReportNone, nullptr)), param(scan, task, &dm) {}
    // Has to stay declared before the thread record, which is built from it; members are
    // initialised in order of declaration, whatever the order in the constructor.
    std::shared_ptr<CBrowseScanTask> task;
    CScanThreadParam param;
};

// Common ground for the tests: a fresh folder with three one-byte files, an empty log, a shut gate
// and the default routines. Managers are locals of the test bodies, so they are destroyed before
// TearDown removes the folder and shuts the thread library down.
class BrowseAndScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ThreadLib::Init(0);
        // The log and the gate are members, hence new for each test, and the globals must point to
        // them before any task can post or wait.
        g_log = &log;
        g_gate = &gate;
        InstallCallbacks();
        // The routines are static state that outlives a manager. Clearing them here and again in
        // TearDown keeps one test's gated routine from running in the next, where nobody would
        // open the gate.
        CBrowseAndScanManager::SetRoutines({});
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char templ[] = "/tmp/lumvue-browse-XXXXXX";
        root = mkdtemp(templ);
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) std::ofstream(root / name) << "x";
    }
    void TearDown() override {
        CBrowseAndScanManager::SetRoutines({});
        fs::remove_all(root);
        ThreadLib::Shutdown();
    }
    std::wstring Path(const char* name = nullptr) const {
        return win::Utf8ToWide((name ? root / name : root).string());
    }
    // Keeps the names' order and their repeats, which several tests rely on: "a.jpg", "b.jpg",
    // "a.jpg" gives a table of three rows over two different entries.
    CDirRefTable Items(CDataManager& dm, std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(dm.GetDirEntry(Path(name)));
        return table;
    }

    MessageLog log;
    Gate gate;
    fs::path root;
    // These handles point to nothing. The log just compares them, so they need to be different
    // from each other and from null, which the scans take as no window.
    BrowseWindow windowA = reinterpret_cast<BrowseWindow>(0xA);
    BrowseWindow windowB = reinterpret_cast<BrowseWindow>(0xB);
};

// Follows one task through its whole life: the browse leaves it listed in the browsed state, the
// finished message names it, the scan picks it up by that address, and after the scan it is gone
// from the list and can't be scanned again.
TEST_F(BrowseAndScanTest, FolderBrowseHandsItsTaskToTheScan) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CBrowseParam browse;
    browse.folders.Add(dm.GetDirEntry(Path()));
    browse.hasFolders = 1;
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(log.WaitFor(windowA, kFinished));
    const Event finished = log.Of(windowA, kFinished).front();
    EXPECT_EQ(finished.a, 1);
    auto* task = reinterpret_cast<const void*>(finished.b);
    EXPECT_EQ(manager.GetTaskList().Find(static_cast<const CBrowseScanTask*>(task))->GetState(),
              CBrowseScanTask::kBrowsed);

    CScanParam scan;
    ASSERT_NE(manager.StartScanForTask(&scan, task), nullptr);
    ASSERT_TRUE(log.WaitFor(windowA, kResults));
    EXPECT_EQ(log.Count(windowA, kByID), 3);
    EXPECT_EQ(log.Of(windowA, kResults).front().a, -1);  // a browse's scan delivers no copy
    // A return of 1 means the threads ended within the wait. The list can be checked for emptiness
    // after that without racing the scanner.
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    EXPECT_EQ(manager.GetTaskList().GetCount(), 0);  // the scanner end let go of it
    // The address is now stale. The manager has to refuse it by not finding it in the list,
    // without reading through it.
    EXPECT_EQ(manager.StartScanForTask(&scan, task), nullptr);

    CDirRefTable listed;
    int32_t flat = -1;
    ASSERT_TRUE(manager.FindListing(Path(), listed, flat));
    EXPECT_EQ(listed.GetCount(), 3);
    EXPECT_EQ(flat, 0);

    // Browsing the same folder again keeps its one master entry.
    manager.StartBrowse(browse, &windowA);
    // Waits for two, because the first browse's finished message is still in the log.
    ASSERT_TRUE(log.WaitFor(windowA, kFinished, 2));
    EXPECT_EQ(manager.GetListingCount(), 1);
}

// The view's callback receives the group table with its ownership and captures nothing, so the
// table is parked here for the test to inspect.
std::unique_ptr<CGroupTable> g_takenGroups;

// Grouping shows in two places that must agree. The view gets a table with one group per first
// letter, and the task's items are reordered to match, so the later scan works through c, b, a
// when the groups descend.
TEST_F(BrowseAndScanTest, FolderBrowseGroupsIntoTheTableTheViewTakes) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    BrowseViewCallbacks view;
    view.takeGroups = [](void*, CGroupTable* table) { g_takenGroups.reset(table); };
    CBrowseAndScanManager::SetViewCallbacks(view);
    CBrowseParam browse;
    browse.folders.Add(dm.GetDirEntry(Path()));
    browse.displayInfo.primaryGroupField = 30;   // the name's first letter
    browse.displayInfo.primaryGroupValues[1] = 1;  // descending
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(log.WaitFor(windowA, kFinished));
    ASSERT_NE(g_takenGroups, nullptr);
    ASSERT_EQ(g_takenGroups->GetGroupCount(), 3);
    std::wstring name;
    g_takenGroups->GetGroupName(0, name);
    EXPECT_EQ(name, L"C");
    // The task the scan takes holds the items in group order.
    const auto task = manager.GetTaskList().Find(
        static_cast<const CBrowseScanTask*>(reinterpret_cast<const void*>(log.Of(windowA, kFinished).front().b)));
    ASSERT_NE(task, nullptr);
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < task->GetItemCount(); ++i) names.push_back(task->GetItemAt(i)->GetName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"c.jpg", L"b.jpg", L"a.jpg"}));
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    // The view callbacks are static as well, so they are taken back before another test browses.
    CBrowseAndScanManager::SetViewCallbacks({});
    g_takenGroups.reset();
}

// Both browses run the gated routine. The first is held at the gate when the second starts, so its
// cancel is certain to come while it is still running, and nothing of it may reach its window even
// though the routine returns 1 in the end.
TEST_F(BrowseAndScanTest, SecondBrowseCancelsTheFirstSilently) {
    BrowseScanRoutines routines;
    routines.folderBrowse = &GatedBrowse;
    CBrowseAndScanManager::SetRoutines(routines);
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CBrowseParam browse;
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(gate.WaitForWaiter());
    CBrowseScanTask* first = nullptr;
    {
        // A task found by its position is just a raw pointer, so the list is kept locked while the
        // position is read.
        std::lock_guard guard(manager.GetTaskList().GetLock());
        first = manager.GetTaskList().GetAt(0);
    }
    // Holds a share of the task, so its state can still be read after the list has dropped it.
    auto keep = manager.GetTaskList().Find(first);
    manager.StartBrowse(browse, &windowB);
    // The state changes inside StartBrowse, before the first routine has had any chance to notice.
    EXPECT_EQ(keep->GetState(), CBrowseScanTask::kCancelled);
    // Frees both browses, as the second has to pass the same gate before it can post its finished
    // message.
    gate.Open();
    ASSERT_TRUE(log.WaitFor(windowB, kFinished));
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    EXPECT_EQ(log.Count(windowA, kFinished), 0);
    EXPECT_EQ(log.Count(windowA, kResults), 0);
    EXPECT_EQ(keep->GetState(), CBrowseScanTask::kCancelled);
}

// A routine that ignores its cancel must neither block the caller for ever nor have its task freed
// beneath it. The wait gives up with 0, the task lives on, and the manager's destructor is what
// finally waits the thread out.
TEST_F(BrowseAndScanTest, StuckTaskOutlivesTheWaitAndTheManager) {
    BrowseScanRoutines routines;
    routines.itemScan = &GatedItemScan;
    CBrowseAndScanManager::SetRoutines(routines);
    CDataManager dm;
    // A weak pointer watches the task without adding to its life, so its expiry proves that the
    // manager and the thread have both let go.
    std::weak_ptr<CBrowseScanTask> watch;
    // Declared outside the inner block because it has to open the gate while the manager's
    // destructor is waiting, and is joined after that.
    std::thread opener;
    {
        CBrowseAndScanManager manager(&dm);
        CScanParam scan;
        const CDirRefTable items = Items(dm, {"a.jpg", "b.jpg"});
        manager.StartItemScan(&scan, &windowA, &items);
        ASSERT_TRUE(gate.WaitForWaiter());
        {
            std::lock_guard guard(manager.GetTaskList().GetLock());
            watch = manager.GetTaskList().Find(manager.GetTaskList().GetAt(0));
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(manager.CancelAllAndWait(), 0);
        // Shows that the 0 came from a wait that ran its time, here at least 1.9 seconds, and not
        // from an early return.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
        EXPECT_FALSE(watch.expired());
        // The destructor waits for the thread, which then still reads its task.
        opener = std::thread([&] {
            // The pause lets the main thread leave the block and enter the manager's destructor,
            // so the gate opens while the destructor is already waiting.
            std::this_thread::sleep_for(100ms);
            gate.Open();
        });
    }
    opener.join();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log.Count(windowA, kResults), 0);  // cancelled: no results
}

// Progress and item messages go by different items, the results by rows. The table a, b, a gives
// two item messages and a last progress of 2 out of 2, while the table that comes with the results
// still has its three rows.
TEST_F(BrowseAndScanTest, ItemsAreCountedAndReportedOnce) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CScanParam scan;
    const CDirRefTable items = Items(dm, {"a.jpg", "b.jpg", "a.jpg"});
    manager.StartItemScan(&scan, &windowA, &items);
    ASSERT_TRUE(log.WaitFor(windowA, kResults));
    EXPECT_EQ(log.Count(windowA, kByID), 2);
    const std::vector<Event> progress = log.Of(windowA, kProgress);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().a, 2);
    EXPECT_EQ(progress.back().b, 2);
    EXPECT_EQ(log.Of(windowA, kResults).front().a, 3);  // the copy holds the table as given
}

// ScanNow and ScanItemsNow work on the caller's thread, so the log can be read right after they
// return, with no wait. ScanNow is seen to report by handle; with no scan settings it returns 0
// and posts nothing.
TEST_F(BrowseAndScanTest, SynchronousScansReportByModeAndQuitHandle) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CScanParam scan;
    const CDirRefTable items = Items(dm, {"a.jpg", "b.jpg", "c.jpg"});

    EXPECT_EQ(manager.ScanNow(&scan, &windowA, &items, true, {}), 1);
    EXPECT_EQ(log.Count(windowA, kByHandle), 3);
    EXPECT_EQ(log.Count(windowA, kResults), 1);
    EXPECT_EQ(log.Count(windowA, kCount), 0);

    // With no window the scan still runs and returns 1, but there is nobody to post to.
    EXPECT_EQ(manager.ScanItemsNow(&scan, nullptr, &items, true, false, {}), 1);
    EXPECT_EQ(manager.ScanNow(nullptr, &windowB, &items, true, {}), 0);
    {
        // Compares the size of the whole log with the events of the first window: if they are
        // equal, the two calls above posted nothing at all. The events are counted directly since
        // the lock is held here.
        std::lock_guard guard(log.lock);
        EXPECT_EQ(log.events.size(), std::count_if(log.events.begin(), log.events.end(),
                                                   [&](const Event& e) { return e.window == windowA; }));
    }

    CThreadStore::QuitPtr quit(new CThreadStore::CQuitThread);
    quit->SetQuitRequested(1);
    // With the quit already requested the scan returns 1 all the same, so the return value does
    // not tell whether the items were scanned; the missing item messages do.
    EXPECT_EQ(manager.ScanItemsNow(&scan, &windowB, &items, false, true, quit), 1);
    EXPECT_EQ(log.Count(windowB, kByID), 0);
    EXPECT_EQ(manager.GetTaskList().GetCount(), 0);  // synchronous tasks are never listed
}

// The routine is held before its first item, cancelled, then released. It leaves through its own
// cancel test, and neither item messages nor results may follow.
TEST_F(BrowseAndScanTest, CancelledScanPostsNoResults) {
    BrowseScanRoutines routines;
    routines.orderedScan = &GatedScan;
    CBrowseAndScanManager::SetRoutines(routines);
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CScanParam scan;
    const CDirRefTable items = Items(dm, {"a.jpg"});
    manager.StartScan(&scan, &windowA, &items, true);
    ASSERT_TRUE(gate.WaitForWaiter());
    manager.CancelAll();
    gate.Open();
    // The wait covers the threads. The loop after it polls until the list is empty too, as the
    // task's removal from the list is not taken for granted when the wait returns.
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    while (manager.GetTaskList().GetCount() != 0) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(log.Count(windowA, kResults), 0);
    EXPECT_EQ(log.Count(windowA, kByID), 0);
}

// An item finished after the cancel reports nothing: its progress would start the frame's busy
// indicator again with no end report to stop it.
TEST_F(BrowseAndScanTest, AnItemFinishedAfterTheCancelReportsNoProgress) {
    BrowseScanRoutines routines;
    routines.orderedScan = &GatedScanFinishingItsItem;
    CBrowseAndScanManager::SetRoutines(routines);
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CScanParam scan;
    const CDirRefTable items = Items(dm, {"a.jpg", "b.jpg"});
    manager.StartScan(&scan, &windowA, &items, true);
    ASSERT_TRUE(gate.WaitForWaiter());
    manager.CancelAll();
    // Taken after the cancel and before the gate opens, so the comparison at the end sees exactly
    // what the late item added, which must be nothing.
    const int before = log.Count(windowA, kProgress);
    gate.Open();
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    while (manager.GetTaskList().GetCount() != 0) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(log.Count(windowA, kProgress), before);
}

// With no catalog behind the data manager a plain query still has to end properly: the window gets
// one filtered table with no items and then the plain finish, and neither the ordinary finished
// message nor any partial table.
TEST_F(BrowseAndScanTest, QueryOverTheNullCatalogPostsOneEmptyTable) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CBrowseParam browse;
    browse.browseKind = kBrowseQueryPlain;
    browse.text = L"beach";
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(log.WaitFor(windowA, kPlain));
    EXPECT_EQ(log.Count(windowA, kFinished), 0);
    ASSERT_EQ(log.Count(windowA, kFiltered), 1);
    EXPECT_EQ(log.Of(windowA, kFiltered).front().a, 0);
    EXPECT_EQ(log.Count(windowA, kPartial) + log.Count(windowA, kResults), 0);
    browse.browseKind = kBrowseFolderScan;  // not a browse of its own: nothing starts
    manager.StartBrowse(browse, &windowB);
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    EXPECT_EQ(log.Count(windowB, kFinished) + log.Count(windowB, kPlain), 0);
}

// Assets 1 to 5 of the catalog are the files n1.jpg to n5.jpg of the test folder; categories
// 11 to 14 hold some of them.
struct QueryCatalog {
    // Builds files, records and categories together. Each file's digit is looked up in the member
    // strings: for n3.jpg the digit 3 is in all four, so it goes into 11, 12, 13 and 14, while 5
    // is found just in "2345", so n5.jpg belongs to 12 alone.
    explicit QueryCatalog(const fs::path& root) {
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "n" + std::to_string(i) + ".jpg";
            std::ofstream(root / name) << "x";
            std::vector<int64_t> in;
            for (const auto& [category, members] : kMembers)
                if (members.find(char('0' + i)) != std::string::npos) in.push_back(category);
            ids.push_back(catalog.AddAssetRecord(win::Utf8ToWide(root.string()), win::Utf8ToWide(name), in));
        }
    }
    // Only membership counts here, not the order of the digits: "43" and "34" would give the same
    // category. The real catalog's setup reads this same list, so both back ends hold the same
    // categories.
    static inline const std::vector<std::pair<int64_t, std::string>> kMembers = {
        {11, "1234"}, {12, "2345"}, {13, "3"}, {14, "43"}};
    FakeCatalog catalog;
    // The catalog's asset IDs in file order, counted from zero, so ids[1] belongs to n2.jpg.
    std::vector<int64_t> ids;
};

std::vector<std::wstring> Names(const CDirRefTable& table) {
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < table.GetCount(); ++i) names.push_back(table.GetAt(i)->GetName());
    return names;
}

// A search for one category. With the flag it narrows the result of a combined search, without it
// it adds to it.
CSingleSearchParam SearchOfCategory(int64_t id, bool allOf) {
    CSingleSearchParam search;
    CDBCategoryRec record;
    record.ID = id;
    search.categories.emplace_back(record);
    search.flags = allOf ? CSingleSearchParam::kAllOf : 0;
    return search;
}

// Runs each kind of catalog query on one manager in turn and checks that listing, task and catalog
// agree. A search without criteria is ended before it costs a catalog request, and it leaves no
// listing behind even though the case before it did.
TEST_F(BrowseAndScanTest, CatalogQueriesFillOneFlatEntry) {
    QueryCatalog fixture(root);
    CDataManager dm(&fixture.catalog);
    CBrowseAndScanManager manager(&dm);
    CDBCategoryRec category;
    category.ID = 12;
    struct Case {
        const char* what;
        int32_t queryKind;
        bool withCategory;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"whole catalog", 2, false, {L"n1.jpg", L"n2.jpg", L"n3.jpg", L"n4.jpg", L"n5.jpg"}},
        {"category", 1, true, {L"n2.jpg", L"n3.jpg", L"n4.jpg", L"n5.jpg"}},
        {"search", 0, true, {L"n2.jpg", L"n3.jpg", L"n4.jpg", L"n5.jpg"}},
        {"search without criteria", 0, false, {}},
    };
    for (const Case& c : cases) {
        // The request counts add up over the catalog's life, so they go back to zero for each
        // case.
        fixture.catalog.ResetCounts();
        // Gives every case a window of its own so that waits and counts don't mix: the four cases
        // come to 0x104, 0x103, 0x101 and 0x100.
        const BrowseWindow window = reinterpret_cast<BrowseWindow>(0x100 + c.queryKind * 2 + c.withCategory);
        CBrowseParam browse;
        browse.browseKind = kBrowseQuery;
        browse.queryKind = c.queryKind;
        if (c.withCategory) browse.categories.emplace_back(category);
        manager.StartBrowse(browse, &window);
        ASSERT_TRUE(log.WaitFor(window, kFinished)) << c.what;
        CDirRefTable listed;
        int32_t flat = 0;
        EXPECT_EQ(manager.FindListing(L"", listed, flat), !c.expected.empty()) << c.what;
        EXPECT_EQ(Names(manager.GetListedItems()), c.expected) << c.what;
        EXPECT_EQ(fixture.catalog.Count("GetAssetList"), c.expected.empty() ? 0 : 1) << c.what;
        // The task the finished message names holds the items for the scan.
        const auto* task = static_cast<const CBrowseScanTask*>(
            reinterpret_cast<const void*>(log.Of(window, kFinished).front().b));
        // The shared pointer keeps the task alive for the check of its items, whatever the list
        // does meanwhile.
        const auto found = manager.GetTaskList().Find(task);
        ASSERT_NE(found, nullptr) << c.what;
        EXPECT_EQ(Names(found->GetItems()), c.expected) << c.what;
        EXPECT_EQ(manager.CancelAllAndWait(), 1);
    }
}

// The IDs are given as n4, n2 and the items come back as n2, n4: the order is the catalog's, not
// the caller's. Both are fetched with a single request.
TEST_F(BrowseAndScanTest, ItemsForAssetIDsInOneRequest) {
    QueryCatalog fixture(root);
    CDataManager dm(&fixture.catalog);
    CDBIDVector ids;
    ids.Add(fixture.ids[3]);
    ids.Add(fixture.ids[1]);
    CDirRefTable out;
    GetItemsForAssetIDs(&dm, out, ids);
    EXPECT_EQ(Names(out), (std::vector<std::wstring>{L"n2.jpg", L"n4.jpg"}));
    EXPECT_EQ(fixture.catalog.Count("GetAssetList"), 1);
    // From here the request is scripted to fail with 1025. The table has to keep the two items it
    // already had, neither cleared nor doubled.
    fixture.catalog.Script("GetAssetList", 1025);
    GetItemsForAssetIDs(&dm, out, ids);
    GetItemsForAssetIDs(nullptr, out, ids);
    EXPECT_EQ(out.GetCount(), 2) << "a failing catalog and no data manager add nothing";
}

// A saved search's words looked up in a field's list hand that field to the catalog as the word
// search's lookup field, not as the date field.
TEST_F(BrowseAndScanTest, CombinedSearchGivesItsWordsLookupFieldToTheCatalog) {
    QueryCatalog fixture(root);
    CDataManager dm(&fixture.catalog);
    CBrowseAndScanManager manager(&dm);
    CBrowseParam browse;
    browse.browseKind = kBrowseQueryPlain;
    browse.queryKind = 3;
    CSingleSearchParam words;
    words.strings = {L"harbour"};
    words.values[0] = 501;  // the keyword list's field
    words.flags = 0x10;
    browse.searches = {words};
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(log.WaitFor(windowA, kPlain));
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    // This refers to the query kept inside the catalog, so it is read after the threads have ended
    // and no later query can replace it.
    const std::vector<int32_t>& values = fixture.catalog.lastQuery.values;
    // An assertion and not an expectation, since the checks below index up to element 3.
    ASSERT_GE(values.size(), 4u);
    EXPECT_EQ(values[0], 0) << "no date field";
    EXPECT_EQ(values[2], 0x10);
    EXPECT_EQ(values[3], 501) << "the lookup field";
}

// The "all of" searches run first whatever their place in the list. Category 11 gives 1, 2, 3, 4
// and 12 cuts that to 2, 3, 4; then 13 delivers n3 as a partial table, and 14, holding n3 and n4,
// delivers just n4 as the last. Four searches make each worth 25 percent.
TEST_F(BrowseAndScanTest, CombinedSearchNarrowsByTheAllOfSearchesAndAddsEachAssetOnce) {
    QueryCatalog fixture(root);
    CDataManager dm(&fixture.catalog);
    CBrowseAndScanManager manager(&dm);
    CBrowseParam browse;
    browse.browseKind = kBrowseQueryPlain;
    browse.queryKind = 3;
    // (11 and 12) = {2, 3, 4}; then 13 adds 3 and 14 adds 4 (3 came already).
    browse.searches = {SearchOfCategory(13, false), SearchOfCategory(11, true), SearchOfCategory(14, false),
                       SearchOfCategory(12, true)};
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(log.WaitFor(windowA, kPlain));
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    EXPECT_EQ(fixture.catalog.Count("GetAssetList"), 4);
    ASSERT_EQ(log.Count(windowA, kPartial), 1) << "the first added search";
    EXPECT_EQ(log.Of(windowA, kPartial).front().a, 1);
    std::vector<int64_t> progress;
    for (const Event& e : log.Of(windowA, kProgress)) progress.push_back(e.a);
    EXPECT_EQ(progress, (std::vector<int64_t>{0, 25, 50, 75}))
        << "at the start, as each waiting \"all of\" run ends, and after the first added run";
    ASSERT_EQ(log.Count(windowA, kFiltered), 1) << "the last search delivers";
    EXPECT_EQ(log.Of(windowA, kFiltered).front().a, 1);
    EXPECT_EQ(log.Count(windowA, kResults), 1);
    // The listing collects what both added runs delivered, in the order of delivery.
    EXPECT_EQ(Names(manager.GetListedItems()), (std::vector<std::wstring>{L"n3.jpg", L"n4.jpg"}));

    // A failing search ends the combined search with one empty filtered table.
    fixture.catalog.Script("GetAssetList", 1025);
    // The same browse again, now against a failing catalog. The listing of the successful run
    // above must not survive it, so the listing count is 0 at the end.
    manager.StartBrowse(browse, &windowB);
    ASSERT_TRUE(log.WaitFor(windowB, kPlain));
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    ASSERT_EQ(log.Count(windowB, kFiltered), 1);
    EXPECT_EQ(log.Of(windowB, kFiltered).front().a, 0);
    EXPECT_EQ(log.Count(windowB, kPartial) + log.Count(windowB, kResults), 0);
    EXPECT_EQ(manager.GetListingCount(), 0);
}

// The streamed searches run over the in-memory catalog, in batches of the size a test picks, and
// over a real catalog through the request layer, in the catalog's own batches of 100 records.
// Both have the same knobs: a hook called before each batch, the batch from which on the stream
// fails, the number of batches sent, and whether a callback asked to stop.
class StreamingRealCatalog : public CRequestLayerCatalog {
public:
    using CRequestLayerCatalog::CRequestLayerCatalog;
    // Puts itself between the catalog's stream and the real receiver. For each batch it runs the
    // hook, decides whether to turn the batch into a failure, counts it, passes it on, and returns
    // true when the stream is to stop.
    int32_t StreamAssetQuery(const AssetQuery& query, AssetBatchCallback callback) override {
        // The batch number lives on the heap because the function object may be copied on its way
        // through the request layer, and all copies have to share one count. It starts at zero for
        // every query, unlike batchesSent, which runs on.
        auto index = std::make_shared<size_t>(0);
        return CRequestLayerCatalog::StreamAssetQuery(
            query, [this, index, callback = std::move(callback)](int32_t status, int32_t progress,
                                                                 AssetRecordList& records, bool final) {
                // Called before the batch is judged or delivered, so a cancel made in the hook
                // falls between two batches and the receiver meets it with the next one.
                if (beforeBatch) beforeBatch(*index);
                // Only a good batch, status 513, is turned into a failure; one that already
                // carries another status goes through as it is.
                const bool failing = status == 513 && *index >= failAt;
                ++*index;
                ++batchesSent;
                // A batch made to fail is also marked as the last, so the receiver does not wait
                // for more.
                const bool stop = callback(failing ? failStatus : status, progress, records, final || failing);
                // Records that the receiver itself refused to go on. A stream stopped merely by
                // the injected failure would not set it, so the test learns that the receiver
                // answered the failure too.
                if (stop) streamStopped = true;
                return stop || failing;  // a failed stream sends nothing more
            });
    }
    std::function<void(size_t)> beforeBatch;
    // The largest possible index is never reached, so by default no batch fails.
    size_t failAt = SIZE_MAX;
    int32_t failStatus = 1025;
    // These two are atomic because the stream changes them on its own thread while the test thread
    // polls them.
    std::atomic<int> batchesSent{0};
    std::atomic<bool> streamStopped{false};
};

// Files n1.jpg to n5.jpg (and, for the real catalog, more after them so that a search spans
// several of its batches) catalogued in the test folder; categories 11 to 14 hold some of them
// as QueryCatalog says.
struct FakeStreams {
    // The in-memory back end, whose batch size the test chooses. It offers the same members as
    // RealStreams, so the typed tests can be written once for both.
    FakeStreams(const fs::path& root, size_t batch) : query(root) { query.catalog.streamBatch = batch; }
    // The fake catalog uses the category numbers as its IDs, so there is nothing to translate.
    int64_t Category(int64_t id) const { return id; }
    std::vector<std::wstring> Listed() const { return {L"n1.jpg", L"n2.jpg", L"n3.jpg", L"n4.jpg", L"n5.jpg"}; }
    size_t Batch() const { return query.catalog.streamBatch; }

    // Has to come first: the catalog reference and the data manager below both refer into it, and
    // on destruction the data manager goes before it.
    QueryCatalog query;
    FakeCatalog& catalog = query.catalog;
    std::unique_ptr<CDataManager> dm = std::make_unique<CDataManager>(&query.catalog);
};

// The real back end: a request layer, a catalog on top of it and a data manager over that, filled
// with 250 files. The catalog sets its own batch size, so the constructor ignores the one the test
// asks for.
struct RealStreams {
    static constexpr size_t kCatalogBatch = 100;  // the catalog's search posts records in batches of this many
    static constexpr size_t kAssets = 250;
    // The catalog's folder lies beside the picture folder and not in it, so a browse of the
    // pictures does not list it. The fixture's clean-up does not reach it either, which is why the
    // destructor here removes it.
    RealStreams(const fs::path& root, size_t) : folder(root.string() + "-catalog") {
        // Built on first use and kept for the rest of the run, as the default module is a plain
        // pointer and has to stay valid while a catalog may ask it for strings.
        static ResourceModule* const strings = [] {
            auto* module = new ResourceModule;
            AddCatalogStrings(*module);
            return module;
        }();
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(strings);
        // Set before the database is opened below. Hooks are global, so the destructor puts empty
        // ones back.
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        // The layers are brought up from the bottom: request layer, catalog, data manager. Each
        // one is built on the one before it.
        EXPECT_EQ(layer.Start(&handlers), 1);
        catalog = std::make_unique<StreamingRealCatalog>(layer.Requests(), folder.wstring());
        dm = std::make_unique<CDataManager>(catalog.get(), folder.wstring());
        EXPECT_TRUE(dm->OpenDatabase());
        CDBCategoryRootRec people;
        people.Name = L"People";
        int64_t top = 0;
        EXPECT_EQ(catalog->AddCategoryRoot(people, top, true), 513);
        for (const auto& [fakeID, members] : QueryCatalog::kMembers) {
            // The map entry is created by the lookup and filled by the call, which writes the new
            // category's real ID into it. Tests later translate through this map.
            CDBCategoryRec category;
            category.Name = L"c" + std::to_wstring(fakeID);
            EXPECT_EQ(catalog->AddCategory(people.ID, top, 0, category, categories[fakeID]), 513);
        }
        int64_t type = 0;
        EXPECT_EQ(catalog->AddFileType(L"Test JPEG", L"lvtjpg", {}, type), 513);
        // After n1 to n5 so many more that a search of them all spans three of the catalog's batches.
        for (size_t i = 1; i <= kAssets; ++i) {
            // The first five names match the fake's. The others add 1000 to the index, so the
            // sixth is n1006.jpg and the last n1250.jpg; all of them begin with n, so one search
            // text finds the whole set.
            const std::string name = i <= 5 ? "n" + std::to_string(i) + ".jpg" : "n" + std::to_string(1000 + i) + ".jpg";
            std::ofstream(root / name) << "x";
            const std::shared_ptr<CAsset> asset = dm->GetDirEntry(win::Utf8ToWide((root / name).string()))->GetAsset();
            CDBAssetRec record;
            // The folder ID comes from the file's asset; without an asset it is 0.
            record.FolderID = asset ? asset->GetCatalogFolderID() : 0;
            record.FileTypeID = type;
            record.Name = win::Utf8ToWide(name);
            int64_t id = 0;
            EXPECT_EQ(catalog->AddAsset(record, id), 513) << name;
            listed.push_back(record.Name);
            // Just the first five files go into categories, so category searches give the same
            // names here as with the fake catalog.
            if (i > 5) continue;
            for (const auto& [fakeID, members] : QueryCatalog::kMembers) {
                if (members.find(char('0' + i)) != std::string::npos) {
                    EXPECT_EQ(catalog->AddAssetsToCategory(categories[fakeID], {id}, false), 513);
                }
            }
        }
    }
    // Takes things down in the reverse order of building: the data manager uses the catalog, and
    // the catalog sends through the layer. The global hooks and the default string module go back
    // to what they were before, for the tests that follow.
    ~RealStreams() {
        dm.reset();
        catalog.reset();
        layer.Stop();
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(saved);
        // With an error code the removal reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Translates a category number of the fake into the real ID. The lookup adds a 0 entry for a
    // number that was not set up, so this can't be const.
    int64_t Category(int64_t fakeID) { return categories[fakeID]; }
    // In the catalog's order: as the assets were added.
    std::vector<std::wstring> Listed() const { return listed; }
    size_t Batch() const { return kCatalogBatch; }

    fs::path folder;
    const ResourceModule* saved = nullptr;
    // The layer is started with this object's address. Declared first, it is destroyed after the
    // layer.
    CNotificationHandlers handlers;
    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(300)}};
    std::unique_ptr<StreamingRealCatalog> catalog;
    std::unique_ptr<CDataManager> dm;
    std::map<int64_t, int64_t> categories;
    // Names in the order the assets were added, which is the order the searches are expected to
    // keep.
    std::vector<std::wstring> listed;
};

// Runs every typed test once with each back end. Since the base class depends on the type
// parameter, the tests have to reach the fixture's members through "this".
template <class Streams>
class StreamedQueryTest : public BrowseAndScanTest {
protected:
    // Hides one difference between the back ends: the fake holds its catalog as a reference, the
    // real one as a unique pointer. The untaken branch is not compiled for the other type, so each
    // needs to be valid for its own alone.
    static auto& Knobs(Streams& streams) {
        if constexpr (std::is_same_v<Streams, FakeStreams>) return streams.catalog;
        else return *streams.catalog;
    }
};
using StreamBackends = ::testing::Types<FakeStreams, RealStreams>;
TYPED_TEST_SUITE(StreamedQueryTest, StreamBackends);

// With plain finish each batch but the last goes out as a partial table when it arrives, the last
// as the filtered table after the results; without plain finish the task gets every item, in the
// catalog's order.
TYPED_TEST(StreamedQueryTest, StreamedBatchesArriveInOrder) {
    TypeParam fixture(this->root, 2);
    auto& knobs = TestFixture::Knobs(fixture);
    CBrowseAndScanManager manager(fixture.dm.get());
    CBrowseParam browse;
    browse.browseKind = kBrowseQueryPlain;
    browse.text = L"n";
    manager.StartBrowse(browse, &this->windowA);
    ASSERT_TRUE(this->log.WaitFor(this->windowA, kPlain));
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    const std::vector<std::wstring> all = fixture.Listed();
    // Rounds up. The fake has 5 items in batches of 2, so (5 + 1) / 2 = 3 batches of 2, 2 and 1;
    // the real catalog has 250 in batches of 100, so 349 / 100 = 3 batches of 100, 100 and 50.
    const size_t batches = (all.size() + fixture.Batch() - 1) / fixture.Batch();
    EXPECT_EQ(size_t(knobs.batchesSent.load()), batches);
    std::vector<int> kinds;
    std::vector<int64_t> sizes;
    for (const Event& e : this->log.events)
        if (e.window == this->windowA && e.kind != kPlain && e.kind != kProgress) {
            kinds.push_back(e.kind);
            sizes.push_back(e.a);
        }
    std::vector<int> expectedKinds(batches - 1, kPartial);
    // Results come before the filtered table, and for a plain browse they have no table of their
    // own, hence the size -1. For the fake the sizes read 2, 2, -1, 1 and for the real catalog
    // 100, 100, -1, 50.
    expectedKinds.insert(expectedKinds.end(), {kResults, kFiltered});
    std::vector<int64_t> expectedSizes(batches - 1, int64_t(fixture.Batch()));
    expectedSizes.insert(expectedSizes.end(), {-1, int64_t(all.size() - (batches - 1) * fixture.Batch())});
    EXPECT_EQ(kinds, expectedKinds);
    EXPECT_EQ(sizes, expectedSizes);
    // Progress before the first batch and with each batch that is not the last, rising.
    const std::vector<Event> progress = this->log.Of(this->windowA, kProgress);
    // One report at the start and one for each batch but the last comes to exactly the number of
    // batches.
    ASSERT_EQ(progress.size(), batches);
    EXPECT_EQ(progress.front().a, 0);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].a, progress[i - 1].a);
    // The exact values are checked for the fake alone: 2 of 5 items is 40 percent and 4 of 5 is
    // 80.
    if constexpr (std::is_same_v<TypeParam, FakeStreams>) {
        EXPECT_EQ(progress[1].a, 40);
        EXPECT_EQ(progress[2].a, 80);
    }
    EXPECT_EQ(Names(manager.GetListedItems()), all);

    // The same search without plain finish. Nothing is handed to the window in pieces; the whole
    // list goes to the task that the finished message names.
    browse.browseKind = kBrowseQuery;
    manager.StartBrowse(browse, &this->windowB);
    ASSERT_TRUE(this->log.WaitFor(this->windowB, kFinished));
    const auto* task = static_cast<const CBrowseScanTask*>(
        reinterpret_cast<const void*>(this->log.Of(this->windowB, kFinished).front().b));
    const auto found = manager.GetTaskList().Find(task);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Names(found->GetItems()), all);
    EXPECT_EQ(this->log.Count(this->windowB, kPartial) + this->log.Count(this->windowB, kFiltered), 0);
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
}

// A cancel between two batches, and a failing batch, stop the stream: the catalog sends nothing
// after the batch that was refused, the browser thread is released, and no results go out.
TYPED_TEST(StreamedQueryTest, CancelOrFailureBetweenBatchesStopsTheStream) {
    const struct Case {
        const char* what;
        // The batch index at which to cancel or fail, counted from zero; the largest value stands
        // for not at all.
        size_t cancelAt, failAt;
        int partials;
        int filtered;  // empty filtered tables
    } cases[] = {
        {"cancelled before the third batch", 2, SIZE_MAX, 2, 0},
        {"failing at the second batch", SIZE_MAX, 1, 1, 1},
    };
    for (const Case& c : cases) {
        TypeParam fixture(this->root, 1);
        auto& knobs = TestFixture::Knobs(fixture);
        knobs.failAt = c.failAt;
        CBrowseAndScanManager manager(fixture.dm.get());
        // CancelAll just marks the tasks and returns. CancelAllAndWait would be wrong in this
        // hook, since it would wait for the browse that this very stream is feeding.
        knobs.beforeBatch = [&manager, &c](size_t index) {
            if (index == c.cancelAt) manager.CancelAll();
        };
        // The number of partial tables differs between the two cases, so it also keeps their
        // windows apart.
        const BrowseWindow window = reinterpret_cast<BrowseWindow>(0x200 + c.partials);
        CBrowseParam browse;
        browse.browseKind = kBrowseQueryPlain;
        browse.text = L"n";
        manager.StartBrowse(browse, &window);
        // A cancelled browse posts no end message, so there is nothing in the log to wait for. The
        // test polls the stream's own flag, for about five seconds at least before it gives up.
        for (int i = 0; i < 5000 && !knobs.streamStopped; ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(knobs.streamStopped) << c.what;
        EXPECT_EQ(manager.CancelAllAndWait(), 1) << c.what;
        // The batch that was refused was still sent, hence the added 1: a cancel at index 2 makes
        // three batches, a failure at index 1 makes two.
        EXPECT_EQ(size_t(knobs.batchesSent.load()), std::min(c.cancelAt, c.failAt) + 1) << c.what;
        EXPECT_EQ(this->log.Count(window, kPartial), c.partials) << c.what;
        EXPECT_EQ(this->log.Count(window, kFiltered), c.filtered) << c.what;
        if (c.filtered) {
            EXPECT_EQ(this->log.Of(window, kFiltered).front().a, 0) << c.what;
        }
        EXPECT_EQ(this->log.Count(window, kResults), 0) << c.what;
        EXPECT_EQ(manager.GetListingCount(), 0) << c.what;
    }
}

// The combined search merges whole runs, however the catalog splits them into batches.
TYPED_TEST(StreamedQueryTest, CombinedSearchInBatchesMergesWholeRuns) {
    // Sets the fake's batch size. The real catalog ignores it, so for that back end the three
    // rounds are alike apart from their window.
    for (const size_t batch : {size_t(0), size_t(1), size_t(2)}) {
        TypeParam fixture(this->root, batch);
        CBrowseAndScanManager manager(fixture.dm.get());
        const BrowseWindow window = reinterpret_cast<BrowseWindow>(0x300 + batch);
        CBrowseParam browse;
        browse.browseKind = kBrowseQueryPlain;
        browse.queryKind = 3;
        browse.searches = {SearchOfCategory(fixture.Category(13), false), SearchOfCategory(fixture.Category(11), true),
                           SearchOfCategory(fixture.Category(14), false), SearchOfCategory(fixture.Category(12), true)};
        manager.StartBrowse(browse, &window);
        ASSERT_TRUE(this->log.WaitFor(window, kPlain)) << batch;
        EXPECT_EQ(manager.CancelAllAndWait(), 1);
        EXPECT_EQ(Names(manager.GetListedItems()), (std::vector<std::wstring>{L"n3.jpg", L"n4.jpg"})) << batch;
        ASSERT_EQ(this->log.Count(window, kFiltered), 1) << batch;
        // How the two items are spread over partial tables depends on the batches, so just the sum
        // is checked: partial items and the filtered table together make 2, which also shows that
        // n3 was not delivered twice.
        int64_t partialItems = 0;
        for (const Event& e : this->log.Of(window, kPartial)) partialItems += e.a;
        EXPECT_EQ(partialItems + this->log.Of(window, kFiltered).front().a, 2) << batch;
    }
}

// A search within folders finds what the catalog holds in them alone: the pictures' folder gives
// them all, another folder none (never the whole catalog).
TEST_F(BrowseAndScanTest, SearchWithinFoldersFindsOnlyWhatLiesInThem) {
    RealStreams fixture(root, 0);
    // Created on disk but holding no catalogued file, so a folder condition that got lost on the
    // way to the catalog would show as 250 items instead of 0.
    fs::create_directories(root / "other");
    const struct {
        fs::path folder;
        size_t found;
    } cases[] = {{root, fixture.Listed().size()}, {root / "other", 0}};
    for (const auto& c : cases) {
        // The expected number keeps the two windows apart.
        const BrowseWindow window = reinterpret_cast<BrowseWindow>(0x500 + c.found);
        CBrowseAndScanManager manager(fixture.dm.get());
        CBrowseParam browse;
        browse.browseKind = kBrowseQueryPlain;
        browse.text = L"n*";
        browse.folders.Add(fixture.dm->GetDirEntry(win::Utf8ToWide(c.folder.string())));
        browse.hasFolders = 1;
        manager.StartBrowse(browse, &window);
        ASSERT_TRUE(log.WaitFor(window, kPlain)) << c.folder;
        EXPECT_EQ(manager.CancelAllAndWait(), 1);
        EXPECT_EQ(manager.GetListedItems().GetCount(), int32_t(c.found)) << c.folder;
    }
}

// A category query lists the category's assets from their join records and tags each item with
// its place in the category; an empty category asks for no records at all.
TEST_F(BrowseAndScanTest, CategoryQueryTagsEachItemWithItsPlaceInTheCategory) {
    QueryCatalog fixture(root);
    CDataManager dm(&fixture.catalog);
    IdentifiedVolume volume(dm);
    const std::vector<int64_t>& ids = fixture.ids;
    // Keyed by category and asset, so n2, n3 and n4 get the places 30, 10 and 20 in category 12.
    // n5 is in the category but has no place, and is expected with 0.
    fixture.catalog.sortOrders = {{{12, ids[1]}, 30}, {{12, ids[2]}, 10}, {{12, ids[3]}, 20}};
    CBrowseAndScanManager manager(&dm);
    // Category 99 has no members. The join list is asked for in either case, but with nothing in
    // it the request for asset records is left out.
    for (const int64_t id : {int64_t(12), int64_t(99)}) {
        fixture.catalog.ResetCounts();
        const BrowseWindow window = reinterpret_cast<BrowseWindow>(0x400 + id);
        CDBCategoryRec category;
        category.ID = id;
        CBrowseParam browse;
        browse.browseKind = kBrowseQuery;
        browse.queryKind = 1;
        browse.categories.emplace_back(category);
        manager.StartBrowse(browse, &window);
        ASSERT_TRUE(log.WaitFor(window, kFinished)) << id;
        EXPECT_EQ(manager.CancelAllAndWait(), 1);
        EXPECT_EQ(fixture.catalog.Count("GetCategoryAssetJoinList"), 1) << id;
        const CDirRefTable listed = manager.GetListedItems();
        if (id == 99) {
            EXPECT_EQ(fixture.catalog.Count("GetAssetList"), 0);
            EXPECT_EQ(listed.GetCount(), 0);
            continue;
        }
        EXPECT_EQ(fixture.catalog.Count("GetAssetList"), 1);
        std::vector<std::pair<std::wstring, int32_t>> tags;
        for (int32_t i = 0; i < listed.GetCount(); ++i)
            tags.emplace_back(listed.GetAt(i)->GetName(), listed.GetAt(i)->GetAsset()->GetCustomSortPosition());
        // The items stay in the catalog's order, 30 before 10: the query tags them with their
        // places and leaves the sorting to others.
        const std::vector<std::pair<std::wstring, int32_t>> expected = {
            {L"n2.jpg", 30}, {L"n3.jpg", 10}, {L"n4.jpg", 20}, {L"n5.jpg", 0}};
        EXPECT_EQ(tags, expected);
    }
}

// Counts the refinement pass's items.
std::atomic<int> g_refinedByCatalog{0};
// Put in place of the refining routine, so each call stands for one item that the first pass had
// set aside for later.
void CountRefined(CScanThreadParam&, const DirEntryRefCountPtr&, bool) { ++g_refinedByCatalog; }

// The catalog's answer per item decides between using a stored thumbnail, making one now and
// refining one later. The ordered scan sends its column masks, the unordered one sends zeros, and
// both send the thumbnail size, the metadata option and the colour key.
TEST_F(BrowseAndScanTest, OrderedScanAsksTheCatalogHowToMakeEachThumbnail) {
    FakeCatalog catalog;
    CDataManager dm(&catalog);
    dm.SetColorManagement(L"/in.icc", L"/monitor.icc", 1, true, true);  // the key only; no file is read
    // Catalogued, as a catalog would say (the folder object lives while it is held).
    const std::shared_ptr<CVirtualFolder> catalogued = dm.MakeFolderObject(Path());
    catalogued->SetExcludedCache(false);
    CBrowseAndScanManager manager(&dm);
    BrowseScanRoutines routines;
    routines.highQualityThumbnail = &CountRefined;
    CBrowseAndScanManager::SetRoutines(routines);
    const CDirRefTable items = Items(dm, {"a.jpg", "b.jpg", "c.jpg"});
    CScanParam scan;
    scan.thumbWidth = 160;
    scan.thumbHeight = 120;
    scan.importExifMetadata = 1;
    struct Case {
        const char* what;
        bool ordered;
        uint16_t state;
        int refined;  // items of the later pass
    } cases[] = {
        {"a stored thumbnail from the embedded one is refined later", true, kStateStored | kStateRefine, 3},
        {"a thumbnail made now is not", true, kStateMake | kStateRefine, 0},
        {"scan kind 2 asks with no columns", false, kStateRefine, 3},
    };
    for (const Case& c : cases) {
        // The list of requests is emptied for each case, so a size of 3 means one request per item
        // in this scan.
        catalog.scans.clear();
        catalog.scanState = c.state;
        g_refinedByCatalog = 0;
        const BrowseWindow window = reinterpret_cast<BrowseWindow>(0x200 + c.state + c.ordered);
        manager.StartScan(&scan, &window, &items, c.ordered);
        ASSERT_TRUE(log.WaitFor(window, kResults)) << c.what;
        EXPECT_EQ(manager.CancelAllAndWait(), 1);
        EXPECT_EQ(g_refinedByCatalog, c.refined) << c.what;
        // The window is told the number of items to refine just once, and not at all when there
        // are none.
        EXPECT_EQ(log.Count(window, kCount), c.refined ? 1 : 0) << c.what;
        ASSERT_EQ(catalog.scans.size(), 3u) << c.what;
        const ScanInfoRequest& request = catalog.scans.front().second;
        EXPECT_EQ(request.word1, c.ordered ? kOrderedScanMask1 : 0u) << c.what;
        EXPECT_EQ(request.word2, c.ordered ? kOrderedScanMask2 : 0u) << c.what;
        EXPECT_TRUE(request.importExif) << c.what;
        EXPECT_EQ(request.thumbnailWidth, 160u) << c.what;
        EXPECT_EQ(request.colourKey, int32_t(dm.GetColorManagementKey())) << c.what;
    }
    EXPECT_NE(dm.GetColorManagementKey(), 0u);
    // The item scan asks the catalog nothing.
    catalog.scans.clear();
    manager.ScanItemsNow(&scan, nullptr, &items, false, false, {});
    EXPECT_TRUE(catalog.scans.empty());
    CBrowseAndScanManager::SetRoutines({});
}

TEST_F(BrowseAndScanTest, DevelopedRawFilesTakeTheDevelopedRoutes) {
    FakeCatalog catalog;
    CDataManager dm(&catalog);
    // Decides by the name alone, so the one-byte file below counts as RAW without any decoder.
    dm.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".cr2"); });
    // Catalogued, as a catalog would say (the folder object lives while it is held).
    const std::shared_ptr<CVirtualFolder> catalogued = dm.MakeFolderObject(Path());
    catalogued->SetExcludedCache(false);
    std::ofstream(root / "r.cr2") << "x";
    const DirEntryRefCountPtr raw = dm.GetDirEntry(Path("r.cr2"));
    CScanParam scan;
    scan.thumbnailsShown = 1;
    scan.catalogOption = 1;
    // The thread record is built from the settings here. Changes made later in the test go to the
    // record, not to the settings.
    StepScan step(dm, scan);
    CScanThreadParam& param = step.param;
    // Scripts the catalog's state for the next request and runs the full step on the RAW item, so
    // each check reads as state in, answers out.
    auto answer = [&](uint16_t state) {
        catalog.scanState = state;
        uint32_t flag = 0;
        return CatalogStep(param, raw, kCatalogStepFull, flag);
    };

    // No developed version yet: the first refresh, even where a full decode is asked.
    CatalogAnswers a = answer(kStateFullDecode);
    EXPECT_TRUE(a.firstRefresh);
    EXPECT_FALSE(a.makeNow) << "a full decode alone makes no developed RAW file now";
    EXPECT_EQ(catalog.scans.back().second.word2, kOrderedScanMask2 | kDevelopedRawMask2);
    // Mode 2 sends no request for it: an unchanged one takes the stored-thumbnail route.
    ASSERT_TRUE(raw->GetAsset()->RefreshFromFileSystem());
    raw->GetAsset()->MarkScanComplete();
    const size_t asked = catalog.scans.size();
    uint32_t unavailableFlag = 0;
    EXPECT_TRUE(CatalogStep(param, raw, kCatalogStepUnavailable, unavailableFlag).stored);
    EXPECT_EQ(catalog.scans.size(), asked);

    // A developed version whose time the record does not hold yet is taken; once recorded, only
    // a full decode takes it again.
    fs::create_directories(root / "[Developed]");
    std::ofstream(root / "[Developed]" / "r.cr2.jpg") << "x";
    std::wstring developedPath;
    ASSERT_TRUE(CDevelopedController(&dm).GetDevelopedPath(raw, developedPath));
    ASSERT_EQ(developedPath, Path("[Developed]/r.cr2.jpg"));
    a = answer(0);
    EXPECT_TRUE(a.developed);
    EXPECT_FALSE(a.firstRefresh);
    struct stat st;
    ASSERT_EQ(::stat((root / "[Developed]" / "r.cr2.jpg").c_str(), &st), 0);
    // A FILETIME counts 100-nanosecond ticks, so the seconds are multiplied up, the nanoseconds
    // divided by 100, and the start of the Unix epoch added. A time of 1 s and 500 ns after the
    // epoch adds 10,000,000 + 5 ticks.
    CDBTimestamp time(U64ToFileTime(kFileTimeUnixEpoch + uint64_t(st.st_mtim.tv_sec) * kFileTimeTicksPerSecond +
                                    uint64_t(st.st_mtim.tv_nsec) / 100));
    // Records the developed file's own time. With the two equal, the version counts as taken, and
    // from then on just the catalog's state can bring it back.
    ASSERT_TRUE(raw->GetAsset()->SetRawDate(time, 2));
    EXPECT_FALSE(answer(0).developed);
    EXPECT_TRUE(answer(kStateFullDecode).developed);
    EXPECT_TRUE(answer(kStateMake).firstRefresh);
    EXPECT_TRUE(answer(kStateMake).makeNow);

    // Without the catalog option it is any file: a full decode makes it now.
    param.catalogOption = 0;
    a = answer(kStateFullDecode);
    EXPECT_TRUE(a.makeNow);
    EXPECT_FALSE(a.firstRefresh || a.developed);
}

// Records every asset write: whether it may add, and the scan columns it carries.
struct WritingCatalog : FakeCatalog {
    struct Write {
        std::wstring path;
        bool add;
        CDBTimestamp scanComplete, modified, catalogDate;
    };
    // Finds a record just for paths in the set; for others it says that there is none, which is
    // how the steps learn that an asset is not catalogued.
    int32_t LoadAsset(const std::wstring& path, uint32_t, uint32_t, CDBAssetRec& record) override {
        if (!catalogued.contains(path)) return kCatalogNoDatabase;
        record.AssetID = 700;
        return kCatalogCreated;
    }
    // An update of a path that is not in the set is refused and not logged, so such an attempt
    // leaves no trace in the writes. A write that goes through puts the path in the set, so later
    // updates of it succeed.
    int32_t WriteAsset(CDBAssetRec& record, bool add) override {
        if (!add && !catalogued.contains(record.FullPath)) return kCatalogNoDatabase;
        writes.push_back({record.FullPath, add, record.LastScanComplete, record.FileModified, record.CatalogDate});
        catalogued.insert(record.FullPath);
        return kCatalogCreated;
    }
    std::set<std::wstring> catalogued;
    std::vector<Write> writes;
};

// The thumbnail step completes the item's scan and writes its record: added when the catalog asks
// for the write (state bit 1), else only for an asset the catalog holds. A failed decode still
// writes; a cancelled step writes nothing.
TEST_F(BrowseAndScanTest, ThumbnailStepWritesTheRecord) {
    WritingCatalog catalog;
    CDataManager dm(&catalog);
    IdentifiedVolume volume(dm);
    const std::shared_ptr<CVirtualFolder> catalogued = dm.MakeFolderObject(Path());
    catalogued->SetExcludedCache(false);
    CScanParam scan;
    scan.thumbnailsShown = 1;
    scan.catalogDateMode = kCatalogDateModified;
    StepScan step(dm, scan);
    CScanThreadParam& param = step.param;
    // The step chooses its route by the task's scan kind, which a running scan would have set;
    // here the test sets it.
    step.task->SetScanKind(kCatalogStepFull);
    // Makes c.jpg known to the catalog beforehand. Of the three files it is the one that can be
    // updated without the write bit.
    catalog.catalogued.insert(Path("c.jpg"));
    struct Case {
        const char* name;
        uint16_t state;
        bool written, add;
    } cases[] = {
        {"a.jpg", kStateMake | kStateWrite, true, true},
        {"b.jpg", kStateMake, false, false},  // not catalogued: nothing to update
        {"c.jpg", kStateMake, true, false},
    };
    for (const Case& c : cases) {
        catalog.writes.clear();
        catalog.scanState = c.state;
        const DirEntryRefCountPtr item = dm.GetDirEntry(Path(c.name));
        FirstThumbnail(param, item, true);  // "x" is no picture: the decode fails
        ASSERT_EQ(catalog.writes.size(), c.written ? 1u : 0u) << c.name;
        if (!c.written) continue;
        const WritingCatalog::Write& w = catalog.writes.front();
        EXPECT_EQ(w.path, Path(c.name));
        EXPECT_EQ(w.add, c.add) << c.name;
        struct stat st;
        ASSERT_EQ(::stat((root / c.name).c_str(), &st), 0);
        // The file's time read straight from the disk and converted as the catalog stores it, so
        // the checks do not lean on the code under test.
        const CDBTimestamp onDisk(U64ToFileTime(kFileTimeUnixEpoch + uint64_t(st.st_mtim.tv_sec) * kFileTimeTicksPerSecond +
                                                uint64_t(st.st_mtim.tv_nsec) / 100));
        EXPECT_EQ(w.modified, onDisk) << c.name;
        EXPECT_EQ(w.scanComplete, onDisk) << c.name << ": the scan is complete at the file's time";
        EXPECT_EQ(w.catalogDate, onDisk) << c.name << ": the catalog date goes with it";
    }

    catalog.writes.clear();
    catalog.scanState = kStateMake | kStateWrite;
    // Done last, because the cancel stays with the task that all cases share.
    step.task->Cancel();
    uint32_t flag = 0;
    // Called with writing switched on, so that the cancel alone is what keeps the record from
    // being written.
    EXPECT_FALSE(MakeThumbnail(param, dm.GetDirEntry(Path("b.jpg")), ThumbnailSwitches{.write = true}, flag));
    EXPECT_TRUE(catalog.writes.empty());
}

// Answers the scan-info request of ".xmp" files with a state of their own.
struct SidecarCatalog : WritingCatalog {
    // Gives sidecars and ordinary files separate states, so a test can change one and not the
    // other. Just the sidecar requests are kept, one entry for each sidecar record, and this
    // catalog's list of ordinary scans stays unused.
    int32_t GetScanInfo(const std::vector<CDBAssetRec*>& records, const ScanInfoRequest& request) override {
        for (CDBAssetRec* record : records) {
            const bool sidecar = record->FullPath.ends_with(L".xmp");
            record->UpdateStatus = sidecar ? sidecarState : scanState;
            if (sidecar) sidecarRequests.push_back(request);
        }
        return 513;
    }
    uint16_t sidecarState = 0;
    std::vector<ScanInfoRequest> sidecarRequests;
};

// The ".xmp" sidecar beside a file keeps a record of its own: the item scan writes it after the
// file (added when new); the ordered scan asks the catalog about it, without a thumbnail, when the
// file itself is not made now, and a changed sidecar is written and makes the file now as well.
TEST_F(BrowseAndScanTest, SidecarsAreScannedWithTheirFiles) {
    SidecarCatalog catalog;
    CDataManager dm(&catalog);
    IdentifiedVolume volume(dm);
    const std::shared_ptr<CVirtualFolder> catalogued = dm.MakeFolderObject(Path());
    catalogued->SetExcludedCache(false);
    std::ofstream(root / "a.jpg.xmp") << "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
    // The picture is known and its sidecar is not, so the first scan updates the one and adds the
    // other.
    catalog.catalogued.insert(Path("a.jpg"));
    CScanParam scan;
    scan.thumbnailsShown = 1;
    StepScan step(dm, scan);
    // Reduces the writes to path and add flag, in the order they were made, since the order
    // matters as much as the content.
    auto written = [&] {
        std::vector<std::pair<std::wstring, bool>> out;
        for (const WritingCatalog::Write& w : catalog.writes) out.emplace_back(w.path, w.add);
        return out;
    };
    using Writes = std::vector<std::pair<std::wstring, bool>>;

    // The item scan.
    step.task->SetScanKind(0);
    FirstThumbnail(step.param, dm.GetDirEntry(Path("a.jpg")), true);
    EXPECT_EQ(written(), (Writes{{Path("a.jpg"), false}, {Path("a.jpg.xmp"), true}}));
    ASSERT_EQ(catalog.writes.size(), 2u);
    struct stat st;
    ASSERT_EQ(::stat((root / "a.jpg.xmp").c_str(), &st), 0);
    EXPECT_EQ(catalog.writes[1].modified,
              CDBTimestamp(U64ToFileTime(kFileTimeUnixEpoch + uint64_t(st.st_mtim.tv_sec) * kFileTimeTicksPerSecond +
                                         uint64_t(st.st_mtim.tv_nsec) / 100)))
        << "the sidecar's file data as the disk has it";
    EXPECT_EQ(catalog.writes[1].scanComplete, catalog.writes[1].modified);
    catalog.writes.clear();
    // The write above put the sidecar in the catalog, so scanning it as an item of its own now
    // updates it. It does not lead to a search for a sidecar of the sidecar.
    FirstThumbnail(step.param, dm.GetDirEntry(Path("a.jpg.xmp")), true);
    FirstThumbnail(step.param, dm.GetDirEntry(Path("b.jpg")), true);
    EXPECT_EQ(written(), (Writes{{Path("a.jpg.xmp"), false}})) << "a sidecar has none; b.jpg none and no record";
    EXPECT_TRUE(catalog.sidecarRequests.empty()) << "the item scan asks the catalog nothing";

    // The ordered scan.
    step.task->SetScanKind(kCatalogStepFull);
    // Whether the sidecar is asked about depends on the file's own state, and the writes on the
    // sidecar's. In the last case the order is the reverse of the item scan's: the changed sidecar
    // is written first, and because of it the file follows.
    struct Case {
        const char* what;
        uint16_t itemState, sidecarState;
        bool asked;
        Writes writes;
    } cases[] = {
        {"a file made now: its sidecar is not asked", kStateMake, kStateMake, false, {{Path("a.jpg"), false}}},
        {"an unchanged sidecar leaves the stored thumbnail", kStateStored, 0, true, {}},
        {"a changed sidecar is written and the file made now",
         kStateStored,
         kStateMake | kStateWrite,
         true,
         {{Path("a.jpg.xmp"), true}, {Path("a.jpg"), false}}},
    };
    for (const Case& c : cases) {
        catalog.writes.clear();
        catalog.sidecarRequests.clear();
        catalog.scanState = c.itemState;
        catalog.sidecarState = c.sidecarState;
        FirstThumbnail(step.param, dm.GetDirEntry(Path("a.jpg")), true);
        ASSERT_EQ(catalog.sidecarRequests.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            // The sidecar is no picture, so its request has to switch thumbnails off even though
            // the scan itself shows them.
            EXPECT_FALSE(catalog.sidecarRequests.front().thumbnailsShown) << c.what;
        }
        EXPECT_EQ(written(), c.writes) << c.what;
    }
}

// An excluded item sends no request: it is made again only once its file changed since its last
// complete scan. In mode 2 a changed file of a disk folder is made now before the catalog is asked,
// an unchanged one asks with no columns, and an excluded one is left alone.
TEST_F(BrowseAndScanTest, CatalogStepMadeNowByTheScanModifiedTime) {
    FakeCatalog catalog;
    CDataManager dm(&catalog);
    const std::shared_ptr<CVirtualFolder> folder = dm.MakeFolderObject(Path());
    CScanParam scan;
    scan.thumbnailsShown = 1;
    scan.importExifMetadata = 1;
    StepScan scanner(dm, scan);
    const DirEntryRefCountPtr item = dm.GetDirEntry(Path("a.jpg"));
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    // Empties the list of requests before it runs, so each check of that list speaks of the latest
    // step alone. The state is 0 throughout: whatever is made now is decided by the file's time,
    // not by the catalog.
    auto step = [&](int32_t mode) {
        catalog.scans.clear();
        catalog.scanState = 0;
        uint32_t flag = 0;
        return CatalogStep(scanner.param, item, mode, flag);
    };
    // Moves the file's time on by five seconds from its present value, which no coarse time stamp
    // can hide, and has the asset read it again. Without the refresh the asset would still compare
    // the old time.
    auto touch = [&] {
        const auto later = fs::last_write_time(root / "a.jpg") + 5s;
        fs::last_write_time(root / "a.jpg", later);
        ASSERT_TRUE(asset->RefreshFromFileSystem());
    };

    folder->SetExcludedCache(true);
    ASSERT_TRUE(asset->RefreshFromFileSystem());
    for (int32_t mode : {kCatalogStepFull, kCatalogStepCheck}) {
        // Sets the mark anew in each round, since the touch at the end of the round before left
        // the file changed.
        asset->MarkScanComplete();
        EXPECT_FALSE(step(mode).makeNow) << "mode " << mode << ": unchanged since its scan";
        touch();
        EXPECT_TRUE(step(mode).makeNow) << "mode " << mode << ": changed since its scan";
        EXPECT_TRUE(catalog.scans.empty());
    }
    asset->MarkScanComplete();
    touch();
    EXPECT_TRUE(step(kCatalogStepUnavailable).makeNow) << "a changed file of a disk folder";
    // Once marked complete, the same touched file counts as unchanged again.
    asset->MarkScanComplete();
    const CatalogAnswers left = step(kCatalogStepUnavailable);
    EXPECT_FALSE(left.makeNow || left.stored) << "an excluded file is left alone";
    EXPECT_TRUE(catalog.scans.empty());

    // With the exclusion lifted and the file unchanged, the step goes on to ask the catalog; after
    // the next touch it decides by itself once more and sends no request.
    folder->SetExcludedCache(false);
    step(kCatalogStepUnavailable);
    ASSERT_EQ(catalog.scans.size(), 1u);
    EXPECT_EQ(catalog.scans.front().second.word1, 0u);
    EXPECT_TRUE(catalog.scans.front().second.importExif);
    touch();
    EXPECT_TRUE(step(kCatalogStepUnavailable).makeNow);
    EXPECT_TRUE(catalog.scans.empty());
}

// Merges runs by hand, without a catalog. Merge rewrites the batch it is given into what should be
// delivered and returns whether there is anything to deliver at this point; an "all of" run before
// the last returns false because it can only be held.
TEST(QueryMerge, Modes) {
    CDataManager dm;
    // The entries are named after their asset numbers. No such files are created, as the merge
    // goes by the numbers.
    auto hits = [&](std::initializer_list<int64_t> assets) {
        QueryHits out;
        for (int64_t asset : assets) out.push_back({dm.GetDirEntry(L"/tmp/m" + std::to_wstring(asset)), asset});
        return out;
    };
    auto assets = [](const QueryHits& batch) {
        std::vector<int64_t> out;
        for (const QueryHit& hit : batch) out.push_back(hit.asset);
        return out;
    };
    using V = std::vector<int64_t>;
    {
        CQueryMerge merge;  // no "all of" search: added runs deliver each asset once
        // The repeated 2 is dropped inside the run, and the 3 of the next run is dropped because
        // this one delivered it.
        QueryHits first = hits({1, 2, 2, 3});
        EXPECT_TRUE(merge.Merge(kMergeAdd, true, first));
        EXPECT_EQ(assets(first), (V{1, 2, 3}));
        QueryHits second = hits({3, 4});
        EXPECT_TRUE(merge.Merge(kMergeAddLast, true, second));
        EXPECT_EQ(assets(second), (V{4}));
    }
    {
        CQueryMerge merge;  // batches of an "all of" run wait for its last
        QueryHits part = hits({1, 2});
        EXPECT_FALSE(merge.Merge(kMergeAllOf, false, part));
        QueryHits rest = hits({3, 4});
        EXPECT_FALSE(merge.Merge(kMergeAllOf, true, rest));
        EXPECT_EQ(assets(merge.GetIntersection()), (V{1, 2, 3, 4}));
        // Of 4, 2, 9 the 9 is not in the intersection 1, 2, 3, 4 and goes; the other two come out
        // as 2, 4.
        QueryHits narrowing = hits({4, 2, 9});
        EXPECT_TRUE(merge.Merge(kMergeAllOfLast, true, narrowing));
        EXPECT_EQ(assets(narrowing), (V{2, 4})) << "in the intersection's order";
        QueryHits empty;
        EXPECT_FALSE(merge.Merge(kMergeAllOf, true, empty));
        EXPECT_TRUE(merge.GetIntersection().empty()) << "an empty run empties the intersection";
        QueryHits added = hits({2, 4});
        // Returns true with an empty batch: the last run still has to be delivered so that the
        // search can end, even if no item is left in it.
        EXPECT_TRUE(merge.Merge(kMergeAddLast, true, added));
        EXPECT_TRUE(added.empty());
    }
}

// A date that is already valid must not be overwritten by a scan. The first item has none and
// takes the scan's date, the second has one and keeps it.
TEST_F(BrowseAndScanTest, CatalogDateByTheScansDateMode) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    // Catalogued, as a catalog would say (the folder object lives while it is held).
    const std::shared_ptr<CVirtualFolder> catalogued = dm.MakeFolderObject(Path());
    catalogued->SetExcludedCache(false);
    const CDirRefTable items = Items(dm, {"a.jpg", "b.jpg"});
    CDBTimestamp kept;
    kept.SetValue(uint64_t(130000000000000000));
    ASSERT_TRUE(items.GetAt(1)->GetAsset()->SetDatabaseDate(kept, 2, true));
    auto date = [&](int i) {
        CDBTimestamp d;
        items.GetAt(i)->GetAsset()->GetDatabaseDate(d, 3);
        return d;
    };

    CScanParam scan;
    scan.catalogDateMode = 3;
    scan.specificDate = int64_t(131000000000000000);
    ASSERT_EQ(manager.ScanItemsNow(&scan, nullptr, &items, false, false, {}), 1);
    EXPECT_EQ(date(0).GetValue(), uint64_t(scan.specificDate)) << "the specific date";
    EXPECT_EQ(date(1), kept) << "a valid catalog date stays whatever the mode";

    // Mode 2 takes the file's modified time; other modes set nothing.
    const DirEntryRefCountPtr other = dm.GetDirEntry(Path("c.jpg"));
    // A third file, still without a date. The first two could not show what a mode does, because a
    // date once set stays.
    CDirRefTable one;
    one.Add(other);
    scan.catalogDateMode = 0;
    manager.ScanItemsNow(&scan, nullptr, &one, false, false, {});
    CDBTimestamp d;
    other->GetAsset()->GetDatabaseDate(d, 3);
    EXPECT_TRUE(d.IsEmpty());
    // The scan with mode 0 set nothing, so the same item can be scanned again and now takes its
    // modified time.
    scan.catalogDateMode = 2;
    manager.ScanItemsNow(&scan, nullptr, &one, false, false, {});
    other->GetAsset()->GetDatabaseDate(d, 3);
    CDBTimestamp modified;
    ASSERT_TRUE(other->GetAsset()->GetModifiedTime(modified, 0));
    EXPECT_FALSE(d.IsEmpty());
    EXPECT_EQ(d, modified);
}

// Says yes for every item, so the number of refinements depends on the report mode and the data
// manager's switch alone.
int32_t WantsRefinement(CScanThreadParam&, const DirEntryRefCountPtr&, bool) { return 1; }
std::atomic<int> g_refined{0};
void Refine(CScanThreadParam&, const DirEntryRefCountPtr&, bool) { ++g_refined; }

// The later pass needs three things: the first pass asked for it, the scan reports by ID, and
// high-quality thumbnails are on. The table has four rows with b.jpg twice, so both passes work on
// three items.
TEST_F(BrowseAndScanTest, RefinementPassRunsOnlyForReportMode1) {
    BrowseScanRoutines routines;
    routines.firstThumbnail = &WantsRefinement;
    routines.highQualityThumbnail = &Refine;
    CBrowseAndScanManager::SetRoutines(routines);
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CScanParam scan;
    const CDirRefTable items = Items(dm, {"a.jpg", "b.jpg", "c.jpg", "b.jpg"});
    g_refined = 0;

    ASSERT_EQ(manager.ScanItemsNow(&scan, &windowA, &items, false, true, {}), 1);
    ASSERT_EQ(log.Count(windowA, kCount), 1);
    EXPECT_EQ(log.Of(windowA, kCount).front().a, 3);
    EXPECT_EQ(g_refined, 3);
    EXPECT_EQ(log.Count(windowA, kByID), 6);  // first pass and refinement
    // The refinement posts item messages of its own but does not push the progress beyond the
    // three items.
    EXPECT_EQ(log.Of(windowA, kProgress).back().a, 3);

    manager.ScanNow(&scan, &windowB, &items, true, {});  // by handle: no second pass
    EXPECT_EQ(log.Count(windowB, kCount), 0);
    dm.SetHighQualityThumbnails(false);
    // Back to reporting by ID, so the switch just turned off is what stops the second pass.
    manager.ScanItemsNow(&scan, &windowB, &items, false, true, {});
    EXPECT_EQ(log.Count(windowB, kCount), 0);
    EXPECT_EQ(g_refined, 3);
}

// Reports a scroll to positions 6 to 8 once, after three items.
std::atomic<int> g_rangeCalls{0};
// Asked by the scan as it goes along. It returns 1 on its third call alone and leaves the ranges
// untouched on the others. The counter is global and has to be set to zero before the scan.
int32_t ScrollOnce(void*, CVisibleRangeArray& ranges) {
    if (++g_rangeCalls != 3) return 0;
    ranges = {{6, 8}};
    return 1;
}

// The folder is at position 0, the files at 1 to 10, and position 11 repeats 3. The scan does 1,
// 2, 3, then learns of the scroll and jumps to 6, 7, 8, runs on to 10, returns for the skipped 4
// and 5, and takes the folder last. The repeat is not reported again.
TEST_F(BrowseAndScanTest, OrderedScanFollowsTheScrollAndLeavesFoldersLast) {
    for (int i = 0; i < 10; ++i) std::ofstream(root / ("f" + std::to_string(i) + ".jpg")) << "x";
    fs::create_directory(root / "sub");
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CDirRefTable items;
    items.Add(dm.GetDirEntry(Path("sub")));
    for (int i = 0; i < 10; ++i) items.Add(dm.GetDirEntry(Path() + L"/f" + std::to_wstring(i) + L".jpg"));
    items.Add(items.GetAt(3));  // given twice

    CScanParam scan;
    scan.visibleRange = &ScrollOnce;
    g_rangeCalls = 0;
    // Synchronous, so the log is complete when it returns.
    manager.ScanNow(&scan, &windowA, &items, true, {});
    std::vector<int64_t> order;
    for (const Event& e : log.Of(windowA, kByHandle)) order.push_back(e.a);
    auto id = [&](int position) { return int64_t(items.GetAt(position)->GetUniqueID()); };
    const std::vector<int64_t> expected{id(1), id(2), id(3), id(6), id(7), id(8),
                                        id(9), id(10), id(4), id(5), id(0)};
    EXPECT_EQ(order, expected);
}

TEST(BrowseTaskList, WalksFromEitherEndAndRemovesOnce) {
    CBrowseTaskList list;
    std::vector<std::shared_ptr<CBrowseScanTask>> tasks;
    // Creating a task with a list also enters it there, so each task has two holders: the list and
    // this vector.
    for (int i = 0; i < 5; ++i) tasks.push_back(CBrowseScanTask::Create(nullptr, &list, 0, nullptr));
    // Reading by position is done under the lock here as in the other tests; the position of a
    // task may change as soon as another one is removed.
    list.Lock();
    EXPECT_EQ(list.GetAt(4), tasks[4].get());
    EXPECT_EQ(list.GetAt(1), tasks[1].get());
    EXPECT_EQ(list.GetAt(5), nullptr);
    list.Unlock();
    EXPECT_TRUE(list.Remove(tasks[2].get()));
    EXPECT_FALSE(list.Remove(tasks[2].get()));
    EXPECT_EQ(list.GetCount(), 4);
    list.DeleteAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(tasks[0].use_count(), 1);  // the list let go; the holder keeps its task
}

}  // namespace

namespace {
// The message hook captures nothing and adds its calls here, so the test has to clear the list
// first.
std::vector<std::pair<int32_t, std::wstring>> g_messages;
}

TEST_F(BrowseAndScanTest, SynchronousBrowsesFilterAndRecurse) {
    fs::create_directories(root / "sub");
    for (const char* name : {"sub/d.png", "sub/e.txt", "f.txt"}) std::ofstream(root / name) << "x";
    DataManagerHooks hooks{};
    hooks.ShowMessage = [](int32_t id, const std::wstring& argument) { g_messages.emplace_back(id, argument); };
    SetDataManagerHooks(hooks);
    g_messages.clear();
    CDataManager dm;
    // Judges by the ending, so the one-byte files count as pictures or not by their names.
    dm.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".png"); });

    // Shows how the switches combine. Images only drops the folder too, and the extension set
    // widens it instead of narrowing it; the extension filter keeps folders; recursion adds what
    // lies in sub; accept everything overrides both filters but leaves the recursion as it is.
    struct Case {
        const char* what;
        int32_t imagesOnly, extensionFilter, recursive, acceptEverything;
        ExtensionSet extensions;
        std::vector<std::string> expected;  // names, sorted
    } cases[] = {
        {"everything", 0, 0, 0, 0, {}, {"a.jpg", "b.jpg", "c.jpg", "f.txt", "sub"}},
        {"images only", 1, 0, 0, 0, {}, {"a.jpg", "b.jpg", "c.jpg"}},
        {"images and the extension set", 1, 0, 0, 0, {L".txt"}, {"a.jpg", "b.jpg", "c.jpg", "f.txt"}},
        {"extension filter keeps folders", 0, 1, 0, 0, {L".txt"}, {"f.txt", "sub"}},
        {"recursive images", 1, 0, 1, 0, {}, {"a.jpg", "b.jpg", "c.jpg", "d.png"}},
        {"accept everything wins", 1, 1, 1, 1, {}, {"a.jpg", "b.jpg", "c.jpg", "d.png", "e.txt", "f.txt", "sub"}},
    };
    for (const Case& c : cases) {
        CBrowseParam options;
        options.imagesOnly = c.imagesOnly;
        options.extensionFilter = c.extensionFilter;
        options.recursive = c.recursive;
        options.acceptEverything = c.acceptEverything;
        CDirRefTable out;
        EXPECT_EQ(CBrowseAndScanManager::BrowsePath(&dm, Path(), &out, {}, options, false, c.extensions), 1)
            << c.what;
        std::vector<std::string> names;
        for (int32_t i = 0; i < out.GetCount(); ++i) names.push_back(win::WideToUtf8(out.GetAt(i)->GetName()));
        // A folder gives its entries in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.expected) << c.what;
    }

    // An unknown folder shows message 17161 with its path (unless quiet); the table stays.
    CDirRefTable out;
    out.Add(dm.GetDirEntry(Path("a.jpg")));
    EXPECT_EQ(CBrowseAndScanManager::BrowsePath(&dm, Path("missing"), &out, {}, CBrowseParam(), false), 1);
    EXPECT_EQ(CBrowseAndScanManager::BrowsePath(&dm, Path("missing"), &out, {}, CBrowseParam(), true), 1);
    // With no entry there is no path to name, so the message has an empty argument. Of these three
    // calls the quiet one shows nothing, which leaves two messages, and all three return 1.
    EXPECT_EQ(CBrowseAndScanManager::BrowseEntry(DirEntryRefCountPtr(), &out, {}, CBrowseParam(), false), 1);
    EXPECT_EQ(out.GetCount(), 1);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], std::make_pair(kMessageNoSuchFolder, Path("missing")));
    EXPECT_EQ(g_messages[1], std::make_pair(kMessageNoSuchFolder, std::wstring()));

    // A folder with the remembered (desktop's) path is not listed again.
    const auto task = CBrowseScanTask::Create(&dm, nullptr, CBrowseScanTask::kReportNone, nullptr);
    std::wstring remembered = Path("sub");
    CDirRefTable none;
    // The path equals the remembered one, so the folder is passed over. That counts as success,
    // and its d.png and e.txt are not added.
    EXPECT_EQ(CollectFolderItems(dm.GetDirEntry(Path("sub")), CBrowseParam(), nullptr, task, &none, remembered, {}), 1);
    EXPECT_EQ(none.GetCount(), 0);
    SetDataManagerHooks(DataManagerHooks{});
}

TEST_F(BrowseAndScanTest, ScanFoldersCataloguesEachListingAtOnce) {
    fs::create_directories(root / "sub");
    std::ofstream(root / "sub/d.jpg") << "x";
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CBrowseParam param;
    param.folders.Add(dm.GetDirEntry(Path()));
    param.recursive = 1;
    CScanParam scan;
    // The folders are listed and scanned on the caller's thread: the root has a, b, c and sub, and
    // sub has d, so five items are reported in two listings. No browse was started, so no finished
    // message is posted.
    EXPECT_EQ(manager.ScanFolders(param, &scan, &windowA, {}), 1);
    // Every listed item of both folders is reported by handle, each listing delivers its results.
    EXPECT_EQ(log.Count(windowA, kByHandle), 5);
    EXPECT_EQ(log.Count(windowA, kResults), 2);
    EXPECT_EQ(log.Count(windowA, kFinished), 0);

    // A quit handle that is set stops it before the first folder.
    CThreadStore::QuitPtr quit(new CThreadStore::CQuitThread);
    quit->SetQuitRequested(1);
    // Here a quit set beforehand gives 0, unlike the item scan, which returns 1 in that case.
    EXPECT_EQ(manager.ScanFolders(param, &scan, &windowB, quit), 0);
    EXPECT_EQ(log.Count(windowB, kByHandle), 0);
}

TEST_F(BrowseAndScanTest, RescanMasterListScansWhatIsListed) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CBrowseParam browse;
    browse.folders.Add(dm.GetDirEntry(Path()));
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(log.WaitFor(windowA, kFinished));
    // Ends the browser thread but leaves its listing in place, which is what the rescan works
    // from.
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    CScanParam scan;
    manager.RescanMasterList(&scan, &windowB);
    ASSERT_TRUE(log.WaitFor(windowB, kResults));
    EXPECT_EQ(log.Count(windowB, kByID), 3);
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    // Taken as a reference, because a task that was browsed but not scanned stays in the list. The
    // call without settings must leave the number as it is.
    const int32_t listed = manager.GetTaskList().GetCount();  // the browse's task, never scanned
    manager.RescanMasterList(nullptr, &windowB);                // nothing to scan with
    EXPECT_EQ(manager.GetTaskList().GetCount(), listed);
}
