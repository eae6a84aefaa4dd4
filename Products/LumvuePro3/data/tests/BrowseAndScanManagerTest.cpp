#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Foundation/ThreadLib.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

enum Kind { kFinished, kProgress, kResults, kPartial, kFiltered, kPlain, kByID, kByHandle, kCount };

struct Event {
    BrowseWindow window;
    Kind kind;
    int64_t a = 0;
    int64_t b = 0;
};

// Every message the tasks post, as the frames would receive them.
struct MessageLog {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Event> events;

    void Add(Event e) {
        std::lock_guard guard(lock);
        events.push_back(e);
        changed.notify_all();
    }
    int Count(BrowseWindow window, Kind kind) {
        std::lock_guard guard(lock);
        int n = 0;
        for (const Event& e : events) n += e.window == window && e.kind == kind;
        return n;
    }
    std::vector<Event> Of(BrowseWindow window, Kind kind) {
        std::lock_guard guard(lock);
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.window == window && e.kind == kind) out.push_back(e);
        return out;
    }
    bool WaitFor(BrowseWindow window, Kind kind, int count = 1) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, 5s, [&] {
            int n = 0;
            for (const Event& e : events) n += e.window == window && e.kind == kind;
            return n >= count;
        });
    }
};
MessageLog* g_log = nullptr;

void InstallCallbacks() {
    BrowseNotifyCallbacks cb;
    cb.finished = [](BrowseWindow w, int32_t one, const void* id) {
        g_log->Add({w, kFinished, one, reinterpret_cast<int64_t>(id)});
    };
    cb.progress = [](BrowseWindow w, int32_t done, int32_t total) { g_log->Add({w, kProgress, done, total}); };
    cb.results = [](BrowseWindow w, CDirRefTable* table) {
        g_log->Add({w, kResults, table ? table->GetCount() : -1});
        delete table;
    };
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
    int waiting = 0;

    void Pass() {
        std::unique_lock guard(lock);
        ++waiting;
        cv.notify_all();
        cv.wait(guard, [&] { return open; });
    }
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
        if (param.task->IsCancelled()) return 0;
        param.task->ItemDone(param.task->GetItemAt(i), true);
    }
    return 1;
}
int32_t GatedItemScan(CScanThreadParam& param) { return GatedScan(param, 0); }
int32_t GatedBrowse(CBrowserThreadParam&) {
    g_gate->Pass();
    return 1;
}

class BrowseAndScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ThreadLib::Init(0);
        g_log = &log;
        g_gate = &gate;
        InstallCallbacks();
        CBrowseAndScanManager::SetRoutines({});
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
    CDirRefTable Items(CDataManager& dm, std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(dm.GetDirEntry(Path(name)));
        return table;
    }

    MessageLog log;
    Gate gate;
    fs::path root;
    BrowseWindow windowA = reinterpret_cast<BrowseWindow>(0xA);
    BrowseWindow windowB = reinterpret_cast<BrowseWindow>(0xB);
};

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
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    EXPECT_EQ(manager.GetTaskList().GetCount(), 0);  // the scanner end let go of it
    EXPECT_EQ(manager.StartScanForTask(&scan, task), nullptr);

    CDirRefTable listed;
    int32_t flat = -1;
    ASSERT_TRUE(manager.FindListing(Path(), listed, flat));
    EXPECT_EQ(listed.GetCount(), 3);
    EXPECT_EQ(flat, 0);

    // Browsing the same folder again keeps its one master entry.
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(log.WaitFor(windowA, kFinished, 2));
    EXPECT_EQ(manager.GetListingCount(), 1);
}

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
        std::lock_guard guard(manager.GetTaskList().GetLock());
        first = manager.GetTaskList().GetAt(0);
    }
    auto keep = manager.GetTaskList().Find(first);
    manager.StartBrowse(browse, &windowB);
    EXPECT_EQ(keep->GetState(), CBrowseScanTask::kCancelled);
    gate.Open();
    ASSERT_TRUE(log.WaitFor(windowB, kFinished));
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    EXPECT_EQ(log.Count(windowA, kFinished), 0);
    EXPECT_EQ(log.Count(windowA, kResults), 0);
    EXPECT_EQ(keep->GetState(), CBrowseScanTask::kCancelled);
}

TEST_F(BrowseAndScanTest, StuckTaskOutlivesTheWaitAndTheManager) {
    BrowseScanRoutines routines;
    routines.itemScan = &GatedItemScan;
    CBrowseAndScanManager::SetRoutines(routines);
    CDataManager dm;
    std::weak_ptr<CBrowseScanTask> watch;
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
        EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
        EXPECT_FALSE(watch.expired());
        // The destructor waits for the thread, which then still reads its task.
        opener = std::thread([&] {
            std::this_thread::sleep_for(100ms);
            gate.Open();
        });
    }
    opener.join();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log.Count(windowA, kResults), 0);  // cancelled: no results
}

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

TEST_F(BrowseAndScanTest, SynchronousScansReportByModeAndQuitHandle) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CScanParam scan;
    const CDirRefTable items = Items(dm, {"a.jpg", "b.jpg", "c.jpg"});

    EXPECT_EQ(manager.ScanNow(&scan, &windowA, &items, true, {}), 1);
    EXPECT_EQ(log.Count(windowA, kByHandle), 3);
    EXPECT_EQ(log.Count(windowA, kResults), 1);
    EXPECT_EQ(log.Count(windowA, kCount), 0);

    EXPECT_EQ(manager.ScanItemsNow(&scan, nullptr, &items, true, false, {}), 1);
    EXPECT_EQ(manager.ScanNow(nullptr, &windowB, &items, true, {}), 0);
    {
        std::lock_guard guard(log.lock);
        EXPECT_EQ(log.events.size(), std::count_if(log.events.begin(), log.events.end(),
                                                   [&](const Event& e) { return e.window == windowA; }));
    }

    CThreadStore::QuitPtr quit(new CThreadStore::CQuitThread);
    quit->SetQuitRequested(1);
    EXPECT_EQ(manager.ScanItemsNow(&scan, &windowB, &items, false, true, quit), 1);
    EXPECT_EQ(log.Count(windowB, kByID), 0);
    EXPECT_EQ(manager.GetTaskList().GetCount(), 0);  // synchronous tasks are never listed
}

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
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    while (manager.GetTaskList().GetCount() != 0) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(log.Count(windowA, kResults), 0);
    EXPECT_EQ(log.Count(windowA, kByID), 0);
}

TEST_F(BrowseAndScanTest, QueryOverTheNullCatalogPostsOneEmptyTable) {
    CDataManager dm;
    CBrowseAndScanManager manager(&dm);
    CBrowseParam browse;
    browse.browseKind = kBrowseQueryPlain;
    manager.StartBrowse(browse, &windowA);
    ASSERT_TRUE(log.WaitFor(windowA, kPlain));
    EXPECT_EQ(log.Count(windowA, kFinished), 0);
    ASSERT_EQ(log.Count(windowA, kFiltered), 1);
    EXPECT_EQ(log.Of(windowA, kFiltered).front().a, 0);
    browse.browseKind = kBrowseFolderScan;  // not a browse of its own: nothing starts
    manager.StartBrowse(browse, &windowB);
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    EXPECT_EQ(log.Count(windowB, kFinished) + log.Count(windowB, kPlain), 0);
}

int32_t WantsRefinement(CScanThreadParam&, const DirEntryRefCountPtr&, bool) { return 1; }
std::atomic<int> g_refined{0};
void Refine(CScanThreadParam&, const DirEntryRefCountPtr&, bool) { ++g_refined; }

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
    EXPECT_EQ(log.Of(windowA, kProgress).back().a, 3);

    manager.ScanNow(&scan, &windowB, &items, true, {});  // by handle: no second pass
    EXPECT_EQ(log.Count(windowB, kCount), 0);
    dm.SetHighQualityThumbnails(false);
    manager.ScanItemsNow(&scan, &windowB, &items, false, true, {});
    EXPECT_EQ(log.Count(windowB, kCount), 0);
    EXPECT_EQ(g_refined, 3);
}

// Reports a scroll to positions 6 to 8 once, after three items.
std::atomic<int> g_rangeCalls{0};
int32_t ScrollOnce(void*, CVisibleRangeArray& ranges) {
    if (++g_rangeCalls != 3) return 0;
    ranges = {{6, 8}};
    return 1;
}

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
    for (int i = 0; i < 5; ++i) tasks.push_back(CBrowseScanTask::Create(nullptr, &list, 0, nullptr));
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
    dm.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".png"); });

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
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.expected) << c.what;
    }

    // An unknown folder shows message 17161 with its path (unless quiet); the table stays.
    CDirRefTable out;
    out.Add(dm.GetDirEntry(Path("a.jpg")));
    EXPECT_EQ(CBrowseAndScanManager::BrowsePath(&dm, Path("missing"), &out, {}, CBrowseParam(), false), 1);
    EXPECT_EQ(CBrowseAndScanManager::BrowsePath(&dm, Path("missing"), &out, {}, CBrowseParam(), true), 1);
    EXPECT_EQ(CBrowseAndScanManager::BrowseEntry(DirEntryRefCountPtr(), &out, {}, CBrowseParam(), false), 1);
    EXPECT_EQ(out.GetCount(), 1);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], std::make_pair(kMessageNoSuchFolder, Path("missing")));
    EXPECT_EQ(g_messages[1], std::make_pair(kMessageNoSuchFolder, std::wstring()));

    // A folder with the remembered (desktop's) path is not listed again.
    const auto task = CBrowseScanTask::Create(&dm, nullptr, CBrowseScanTask::kReportNone, nullptr);
    std::wstring remembered = Path("sub");
    CDirRefTable none;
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
    EXPECT_EQ(manager.ScanFolders(param, &scan, &windowA, {}), 1);
    // Every listed item of both folders is reported by handle, each listing delivers its results.
    EXPECT_EQ(log.Count(windowA, kByHandle), 5);
    EXPECT_EQ(log.Count(windowA, kResults), 2);
    EXPECT_EQ(log.Count(windowA, kFinished), 0);

    // A quit handle that is set stops it before the first folder.
    CThreadStore::QuitPtr quit(new CThreadStore::CQuitThread);
    quit->SetQuitRequested(1);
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
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    CScanParam scan;
    manager.RescanMasterList(&scan, &windowB);
    ASSERT_TRUE(log.WaitFor(windowB, kResults));
    EXPECT_EQ(log.Count(windowB, kByID), 3);
    EXPECT_EQ(manager.CancelAllAndWait(), 1);
    const int32_t listed = manager.GetTaskList().GetCount();  // the browse's task, never scanned
    manager.RescanMasterList(nullptr, &windowB);                // nothing to scan with
    EXPECT_EQ(manager.GetTaskList().GetCount(), listed);
}
