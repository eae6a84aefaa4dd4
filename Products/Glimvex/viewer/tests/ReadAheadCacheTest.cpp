/*
 * Runs the read-ahead of neighbouring pictures against a fake view, with JPEG files made on the
 * spot and real worker threads. A keep set picks the entries that stay decoded around the current
 * one, the caching manager has the one ahead decoded by a worker, and a decoded picture is stored
 * only where the entry still belongs to its file. The fixture sets up the plug-ins, settings and
 * files once for the suite and the thread library anew for each test. Workers share the entry
 * table with the test thread, so direct access to its entries goes under the view lock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "Foundation/ThreadLib.h"
#include "GlimvexApp/StartSteps.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexViewer/ReadAheadCache.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "ThreadTestSupport.h"
#include "ViewTableFake.h"
#include "Win/TextCodec.h"

namespace ReadAheadCacheTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace glimvex;
using glimvex::testing::FakeView;

namespace {

// Direction 0 looks forward and 1 backward; the rows for 2 and -1 expect 0 in the other three
// places. Without wrap an index past an end is clamped to it: at 8 of ten going backward the next
// is 7, and both places behind become 9.
TEST(ReadAheadKeepSet, KeepsFourAroundTheCurrentOne) {
    struct Row {
        int direction;
        bool wrap;
        int index, ahead, behind, second;
    };
    // Ten entries; every direction at both ends, with and without wrap.
    const Row rows[] = {
        {0, false, 0, 1, 0, 0}, {0, false, 1, 2, 0, 0}, {0, false, 8, 9, 7, 6}, {0, false, 9, 9, 8, 7},
        {0, true, 0, 1, 9, 8},  {0, true, 1, 2, 0, 8},  {0, true, 8, 9, 7, 6},  {0, true, 9, 0, 8, 7},
        {1, false, 0, 0, 1, 2}, {1, false, 1, 0, 2, 3}, {1, false, 8, 7, 9, 9}, {1, false, 9, 8, 9, 9},
        {1, true, 0, 9, 1, 2},  {1, true, 1, 0, 2, 3},  {1, true, 8, 7, 9, 1},  {1, true, 9, 8, 0, 1},
        {2, false, 5, 0, 0, 0}, {-1, true, 5, 0, 0, 0}, {0, false, 5, 6, 4, 3}, {1, true, 4, 3, 5, 6},
    };
    // The view has no entries although Update is told there are ten, so these rows check the index
    // arithmetic alone.
    FakeView view;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.direction << " " << row.wrap << " " << row.index);
        // A new set for each row, so that no position from the row before has a say in the result.
        CRAKeepSet keep;
        EXPECT_EQ(keep.Update(view, row.index, 10, row.direction, row.wrap), row.ahead);
        EXPECT_EQ((std::vector<int>{keep.current, keep.ahead, keep.behind, keep.secondBehind}),
                  (std::vector<int>{row.index, row.ahead, row.behind, row.second}));
    }
}

class ReadAheadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        root_ = fs::temp_directory_path() / ("glimvex-readahead-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "reg");
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "reg").c_str(), 1);
        registry::CloseHives();
        auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
        const std::string d = root_.string();
        // Six small pictures whose red runs 0, 40, up to 200, each written as PPM first because
        // cjpeg reads that and makes the JPEG from it.
        for (int i = 0; i < 6; ++i) {
            run("convert -size 64x48 xc:'rgb(" + std::to_string(40 * i) + ",90,160)' " + d + "/c" + std::to_string(i) +
                ".ppm");
            run("cjpeg -quality 90 " + d + "/c" + std::to_string(i) + ".ppm > " + d + "/p" + std::to_string(i) + ".jpg");
        }
        // Large and progressive: a decode long enough to be stopped in the middle.
        run("convert -size 3000x2000 plasma:fractal -seed 3 " + d + "/big.ppm");
        run("cjpeg -progressive -quality 92 " + d + "/big.ppm > " + d + "/big.jpg");
        // The name says JPEG but the content is text, which gives the tests a file that exists and
        // can't be decoded.
        std::ofstream(root_ / "broken.jpg") << "not a picture at all\n";
        InitDIBManager();
        manager_ = new CPlugInManager;
        ASSERT_EQ(LoadStandardPlugIns(*manager_, nullptr, ViewerTexts{L"Vyk Systems", L"Glimvex", L"Glimvex", L"3.0"}), 0);
        SetImagePlugInManager(manager_);
        // Both settings live in one shared instance, so a test that changes one has to put it back
        // for those after it.
        ViewerSettings::Instance().ReadAhead = true;
        ViewerSettings::Instance().AutoFitWindow = 0;
    }
    static void TearDownTestSuite() {
        // The image code is detached from the manager before the manager is shut down and deleted,
        // so it is not left with a dangling pointer.
        SetImagePlugInManager(nullptr);
        manager_->Shutdown();
        delete manager_;
        ShutdownDIBManager();
        registry::CloseHives();
        fs::remove_all(root_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // The caches are locals of the test bodies and are destroyed before TearDown, so the thread
    // library outlasts them.
    void SetUp() override { ASSERT_NE(ThreadLib::Init(31, 0), 0u); }
    void TearDown() override { ThreadLib::Shutdown(); }

    static std::wstring PathOf(const std::string& name) { return win::Utf8ToWide((root_ / name).string()); }
    // Appends, so a second call on the same view goes on from the next free index.
    static void Fill(FakeView& view, const std::vector<std::string>& names) {
        for (const auto& name : names) view.AddEntry(PathOf(name));
    }
    // Takes the view lock itself, and the mutex is not recursive: a caller already holding it must
    // ask the image directly. A null entry counts as not decoded.
    static bool Decoded(FakeView& view, int index) {
        std::lock_guard lock(view.lock);
        CFileSysEntry* entry = view.entries.GetAt(index);
        return entry && entry->GetImage()->IsPageDecoded(-1);
    }
    static void WaitIdle(CRACBImageCachingManager& cache) {
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !cache.IsBusy(); }));
    }

    static inline fs::path root_;
    static inline CPlugInManager* manager_ = nullptr;
};

TEST_F(ReadAheadTest, TheNextPictureIsDecodedIntoItsEntry) {
    FakeView view;
    Fill(view, {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"});
    CRACBImageCachingManager cache(view);
    // Entry 0 of 4, forward and without wrap, so the one to decode is entry 1.
    cache.ReadAhead(0, 4, 0, false);
    WaitIdle(cache);
    EXPECT_TRUE(Decoded(view, 1));
    EXPECT_EQ(cache.WorkersStarted(), 1);
    // Already decoded: no second worker for it.
    cache.ReadAhead(0, 4, 0, false);
    EXPECT_EQ(cache.WorkersStarted(), 1);
    {
        std::lock_guard lock(view.lock);
        EXPECT_EQ(view.entries.GetAt(1)->GetImage()->GetWidth(-1), 64);
    }
    // Forward through six: each next one read ahead, those falling behind the four kept dropped.
    FakeView six;
    Fill(six, {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"});
    CRACBImageCachingManager stepping(six);
    for (int index = 0; index < 6; ++index) {
        {
            std::lock_guard lock(six.lock);
            // The view's current index moves first, under the lock, and only then is the request
            // made for the same index.
            six.SetCurrentIndex(index);
        }
        stepping.ReadAhead(index, 6, 0, false);
        WaitIdle(stepping);
    }
    // At the last index the kept ones are 5, 4 and 3, since the one ahead is clamped to 5 itself.
    // Entry 1 went at index 4, entry 2 at index 5, and entry 0 was never read ahead.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Decoded(six, i), i >= 3) << i;
}

TEST_F(ReadAheadTest, EvictionDropsDecodedPagesAtOnce) {
    FakeView view;
    Fill(view, {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg", "p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"});
    for (int i = 0; i < 10; ++i) {
        std::lock_guard lock(view.lock);
        // Every entry starts decoded, so a picture found missing later was dropped by the keep
        // set. Files repeat in the list because only the index matters here.
        ASSERT_TRUE(view.entries.GetAt(i)->GetImage()->Decode(ImageLoadOptions{}));
    }
    CRAKeepSet keep;
    keep.Update(view, 5, 10, 0, false);  // 5, 6, 4, 3
    keep.Update(view, 4, 10, 1, false);  // 4, 3, 5, 6: nothing goes
    for (int i : {3, 4, 5, 6}) EXPECT_TRUE(Decoded(view, i)) << i;
    keep.Update(view, 5, 10, 0, false);
    keep.Update(view, 6, 10, 0, false);  // 6, 7, 5, 4: 3 goes
    EXPECT_FALSE(Decoded(view, 3));
    // Entry 7 was in no earlier set and is still decoded: what goes is an entry leaving the set,
    // not everything outside the four.
    for (int i : {4, 5, 6, 7}) EXPECT_TRUE(Decoded(view, i)) << i;
}

TEST_F(ReadAheadTest, NoWorkerForOneImageOrAnUnreadableFile) {
    FakeView view;
    Fill(view, {"p0.jpg"});
    {
        CRACBImageCachingManager cache(view);
        cache.ReadAhead(0, 1, 0, true);
        cache.ReadAhead(-1, 1, 0, true);
        EXPECT_EQ(cache.WorkersStarted(), 0);
    }
    // Lands at index 1, behind p0.jpg, and so is the one ahead of entry 0.
    Fill(view, {"broken.jpg"});
    CRACBImageCachingManager cache(view);
    cache.ReadAhead(0, 2, 0, false);
    WaitIdle(cache);
    EXPECT_FALSE(Decoded(view, 1));
    // Off only while this manager is made and asked; it is back on before the check because the
    // other tests need it.
    ViewerSettings::Instance().ReadAhead = false;
    CRACBImageCachingManager off(view);
    off.ReadAhead(1, 2, 0, false);
    ViewerSettings::Instance().ReadAhead = true;
    EXPECT_EQ(off.WorkersStarted(), 0);
}

TEST_F(ReadAheadTest, ANewerRequestReplacesTheWaitingOne) {
    FakeView view;
    auto link = std::make_shared<CRAManagerLink>();
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        CRAThreadControl control(view, link, false);
        if (running) control.Begin();
        // Before Begin the first job is accepted with true and stays, and the third replaces the
        // second, which leaves 1 and 3. After Begin all three share the one waiting place, so only
        // 3 is left.
        EXPECT_EQ(control.QueueJob(PathOf("p1.jpg"), 1), !running);
        EXPECT_FALSE(control.QueueJob(PathOf("p2.jpg"), 2));
        EXPECT_FALSE(control.QueueJob(PathOf("p3.jpg"), 3));
        std::vector<int> taken;
        while (auto job = control.TakeJob()) taken.push_back(job->index);
        EXPECT_EQ(taken, (running ? std::vector<int>{3} : std::vector<int>{1, 3}));
    }
    CRAThreadControl ended(view, link, false);
    ended.Begin();
    ended.Finish();
    // After Finish the answer is false as well, so false alone does not tell a waiting job from a
    // refused one.
    EXPECT_FALSE(ended.QueueJob(PathOf("p1.jpg"), 1));
    EXPECT_EQ(ended.TakeJob(), nullptr);
}

TEST_F(ReadAheadTest, APictureGoesOnlyIntoItsOwnFilesEntry) {
    FakeView view;
    Fill(view, {"p0.jpg", "p1.jpg", "p2.jpg"});
    auto decoded = [](const std::string& name) {
        auto image = std::make_unique<Image>(PathOf(name).c_str());
        EXPECT_TRUE(image->Decode(ImageLoadOptions{}));
        return image;
    };
    // A refresh put p2 where p1 was decoded for: p2's entry keeps its own picture.
    {
        std::lock_guard lock(view.lock);
        CFileSysEntry* gone = view.entries.GetAt(1);
        view.entries.RemoveAt(1);
        // RemoveAt only takes the entry out of the table; deleting it is up to the caller.
        delete gone;
    }
    auto image = decoded("p1.jpg");
    EXPECT_EQ(StoreReadAheadImage(view, image.get(), 1, PathOf("p1.jpg")), 0);
    EXPECT_FALSE(Decoded(view, 1));
    // Not into the current entry, nor outside the table; into its own file's entry, yes.
    EXPECT_EQ(StoreReadAheadImage(view, image.get(), 0, PathOf("p0.jpg")), 0);
    EXPECT_EQ(StoreReadAheadImage(view, image.get(), 7, PathOf("p1.jpg")), 0);
    auto own = decoded("p2.jpg");
    EXPECT_EQ(StoreReadAheadImage(view, own.get(), 1, PathOf("p2.jpg")), 1);
    // A result of 1 means the entry now owns the picture, so the unique_ptr must let go or it
    // would be deleted twice. After a 0 the caller still owns it, as with image above.
    own.release();
    EXPECT_TRUE(Decoded(view, 1));

    // Through the worker: a refresh between the request and the store moves the entries.
    FakeView moving;
    Fill(moving, {"p0.jpg", "big.jpg", "p2.jpg", "p3.jpg"});
    CRACBImageCachingManager cache(moving);
    cache.ReadAhead(0, 4, 0, false);
    {
        std::lock_guard lock(moving.lock);
        // Moves big.jpg from index 1 to 2 while the job still names index 1. The insert may come
        // before or after the store, so the loop below accepts no decoded entry at all, but none
        // other than big.jpg.
        moving.entries.InsertAt(1, new CFileSysEntry(PathOf("p1.jpg").c_str()));
    }
    WaitIdle(cache);
    std::lock_guard lock(moving.lock);
    for (int i = 0; i < moving.entries.GetCount(); ++i) {
        CFileSysEntry* entry = moving.entries.GetAt(i);
        Image* held = entry->GetImage();
        // Asks the image directly, because Decoded would lock the mutex already held here.
        if (held->IsPageDecoded(-1)) {
            EXPECT_EQ(entry->GetPath(), PathOf("big.jpg")) << i;
        }
    }
}

TEST_F(ReadAheadTest, DestroyingTheCacheMidDecodeEndsTheWorker) {
    for (int round = 0; round < 4; ++round) {
        FakeView view;
        Fill(view, {"p0.jpg", "big.jpg"});
        {
            CRACBImageCachingManager cache(view);
            cache.ReadAhead(0, 2, 0, false);
            // Waits of 0, 20, 40 and 60 ms let the destructor meet the worker at different stages.
            std::this_thread::sleep_for(std::chrono::milliseconds(round * 20));
        }
        // Nothing stored after the cache went.
        const bool decoded = Decoded(view, 1);
        // Either value is fine at first; a store that came late would change it during this pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(Decoded(view, 1), decoded);
    }
}

TEST_F(ReadAheadTest, AStopEndsTheDecodeAndStoresNothing) {
    FakeView view;
    Fill(view, {"p0.jpg", "big.jpg"});
    CRACBImageCachingManager cache(view);
    cache.ReadAhead(0, 2, 0, false);
    EXPECT_TRUE(cache.IsBusy());
    cache.Stop();
    WaitIdle(cache);
    EXPECT_FALSE(Decoded(view, 1));
    // The next request starts a new worker, which finishes.
    cache.ReadAhead(0, 2, 0, false);
    WaitIdle(cache);
    // The count is of all workers ever started, the stopped one included.
    EXPECT_EQ(cache.WorkersStarted(), 2);
    EXPECT_TRUE(Decoded(view, 1));
}

TEST_F(ReadAheadTest, SteppingStoppingAndRefreshingAtOnce) {
    FakeView view;
    Fill(view, {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"});
    CRACBImageCachingManager cache(view);
    std::atomic<bool> done{false};
    // A refresh's changes: an entry removed and put back under the view lock.
    std::thread refresher([&] {
        std::mt19937 random(5);
        while (!done.load()) {
            std::lock_guard lock(view.lock);
            // Gives 1 to 5, so entry 0 is never replaced. The current entry is left alone too, and
            // the continue releases the lock before the next try.
            const int at = int(random() % 5) + 1;
            if (at == view.current) continue;
            CFileSysEntry* entry = view.entries.GetAt(at);
            view.entries.RemoveAt(at);
            // The path is read from the old entry before it is deleted; the new one has the same
            // file but no picture yet.
            view.entries.InsertAt(at, new CFileSysEntry(entry->GetPath().c_str()));
            delete entry;
        }
    });
    std::mt19937 random(11);
    for (int step = 0; step < 200; ++step) {
        const int index = int(random() % 6);
        cache.Stop();
        {
            std::lock_guard lock(view.lock);
            view.SetCurrentIndex(index);
        }
        cache.ReadAhead(index, 6, int(random() % 2), true);
        // Only every seventh step waits, so the Stop of most other steps can meet a worker still
        // busy.
        if (step % 7 == 0) WaitIdle(cache);
    }
    done = true;
    // The refresher has to be joined before its thread object goes, or the program terminates, and
    // before the last look at the table.
    refresher.join();
    WaitIdle(cache);
    std::lock_guard lock(view.lock);
    for (int i = 0; i < view.entries.GetCount(); ++i) EXPECT_NE(view.entries.GetAt(i), nullptr);
}

}  // namespace
}  // namespace
}  // namespace ReadAheadCacheTest_cpp
