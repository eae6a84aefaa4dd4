// The frame's folder-watch controller on real folders: reports from below the folder, one watch at
// a time, a prompt stop in the middle of a burst, and a folder that goes away.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FolderWatch/FolderWatch.h"
#include "GlimvexFramework/FolderWatcher.h"

namespace FolderWatcherTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using glimvex::FolderWatcher;

namespace {

// Runs the controller against a fresh temporary folder with one subfolder per test. The notify
// callback only raises a counter in the fixture, and the tests either poll it through
// WaitForReports or sleep briefly when they expect no report. Start and Stop are called straight
// on the fixture's controller, and tear-down stops it before the folder is deleted.
class FolderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/lumvue-folderwatcher-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        fs::create_directory(dir_ / "sub");
    }
    void TearDown() override {
        // Stopped first so that deleting the tree below is not itself reported.
        watcher_.Stop();
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    bool WaitForReports(int count, std::chrono::milliseconds limit = 5s) {
        // The limit counts the nominal sleeps, not the clock: 5s allows at most 1000 rounds of 5
        // ms.
        for (auto waited = 0ms; reports_ < count && waited < limit; waited += 5ms) std::this_thread::sleep_for(5ms);
        return reports_ >= count;
    }
    FolderWatcher::Notify Count() {
        return [this] { ++reports_; };
    }

    fs::path dir_;
    std::atomic<int> reports_{0};
    // Declared last, so it is destroyed first, while the counter its callback writes to still
    // exists.
    FolderWatcher watcher_;
};

}  // namespace

TEST_F(FolderWatcherTest, ChangesBelowTheFolderAreReportedAndASecondStartChangesNothing) {
    EXPECT_FALSE(watcher_.Start(L"", Count())) << "no folder";
    EXPECT_FALSE(watcher_.IsWatching());
    ASSERT_TRUE(watcher_.Start(dir_.wstring(), Count()));
    EXPECT_TRUE(watcher_.IsWatching());
    // The folder itself and its "sub".
    EXPECT_EQ(watcher_.WatchedFolders(), 2u);

    // Another folder while one is watched: the watch stays where it is.
    const fs::path other = dir_.string() + "-other";
    // The suffix is joined as text, which makes this a sibling of dir_ and not a child. Its files
    // therefore cannot raise the first watch's count, and tear-down does not remove it.
    fs::create_directory(other);
    std::atomic<int> otherReports{0};
    EXPECT_FALSE(watcher_.Start(other.wstring(), [&] { ++otherReports; }));
    std::ofstream(other / "x.jpg") << "x";
    std::ofstream(dir_ / "sub/a.jpg") << "x";
    EXPECT_TRUE(WaitForReports(1));
    EXPECT_EQ(otherReports, 0);
    fs::remove_all(other);
}

TEST_F(FolderWatcherTest, StopInTheMiddleOfABurstReturnsWithTheThreadJoined) {
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        // The names repeat after 50 files, so the burst goes on without filling the folder.
        for (int i = 0; writing; ++i) std::ofstream(dir_ / "sub" / ("f" + std::to_string(i % 50) + ".jpg")) << i;
    });
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(watcher_.Start(dir_.wstring(), Count()));
        std::this_thread::sleep_for(60ms);
        const auto before = std::chrono::steady_clock::now();
        // The writer is still running here, so Stop has to return while changes keep coming in.
        watcher_.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
        EXPECT_FALSE(watcher_.IsWatching());
    }
    writing = false;
    writer.join();
    // Nothing is reported once stopped.
    const int after = reports_;
    std::ofstream(dir_ / "sub/late.jpg") << "x";
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(reports_, after);
}

TEST_F(FolderWatcherTest, AFolderThatGoesAwayEndsTheWatchAfterOneLastReport) {
    const fs::path shown = dir_ / "sub";
    ASSERT_TRUE(watcher_.Start(shown.wstring(), Count()));
    fs::remove_all(shown);
    ASSERT_TRUE(WaitForReports(1));
    // The last report may arrive before the watch counts as ended, so the state is polled for
    // about a second (200 times 5 ms).
    for (int i = 0; i < 200 && watcher_.IsWatching(); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(watcher_.IsWatching());
    // The controller is ready for the next folder.
    ASSERT_TRUE(watcher_.Start(dir_.wstring(), Count()));
    EXPECT_TRUE(watcher_.IsWatching());
    EXPECT_FALSE(watcher_.Start(L"/no/such/folder", Count()));
}

TEST_F(FolderWatcherTest, AFolderThatCannotBeWatchedStartsNothing) {
    EXPECT_FALSE(watcher_.Start((dir_ / "missing").wstring(), Count()));
    EXPECT_FALSE(watcher_.IsWatching());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reports_, 0);
}

}  // namespace
}  // namespace FolderWatcherTest_cpp
