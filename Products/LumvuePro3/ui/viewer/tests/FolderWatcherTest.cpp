// The synchronised folder: lists handed over after changes made by other processes, compared with
// what find prints, and a prompt Stop whatever the watching thread is doing.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "Data/DataManager.h"
#include "ViewerHelpers/FolderWatcher.h"
#include "ViewerTestSupport.h"
#include "Win/TextCodec.h"

namespace FolderWatcherTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using viewertest::Quote;
using viewertest::Shell;

namespace {

// Lists can arrive on a thread other than the test's, so each access to the members takes m_lock.
// A list is kept as a set of names, which leaves its order out of the comparison.
class ListSink : public IFolderListSink {
public:
    void OnFolderList(int message, std::unique_ptr<CDirRefTable> list) override {
        std::set<std::string> names;
        // The set is built before the lock is taken, so a waiting test is not held up while the
        // table is read. UTF-8 makes the names comparable with the bytes find prints.
        for (int i = 0; i < list->GetCount(); ++i) names.insert(win::WideToUtf8(list->GetAt(i)->GetName()));
        std::lock_guard lock(m_lock);
        m_message = message;
        m_lists.push_back(std::move(names));
        m_changed.notify_all();
    }
    // Waits until a list equals `expected`.
    bool WaitForList(const std::set<std::string>& expected) {
        std::unique_lock lock(m_lock);
        // Only the newest list is compared, so lists that arrive in between may differ. A match
        // that is already there returns at once, and after 10 seconds without one the result is
        // false. The emptiness check matters when `expected` is {}: an empty list must really have
        // been handed over.
        return m_changed.wait_for(lock, 10s, [&] { return !m_lists.empty() && m_lists.back() == expected; });
    }
    size_t Count() {
        std::lock_guard lock(m_lock);
        return m_lists.size();
    }
    // Returns a copy, so the caller can examine it without the lock. No list yet and an empty list
    // look the same here; WaitForList or Count tells them apart.
    std::set<std::string> Last() {
        std::lock_guard lock(m_lock);
        return m_lists.empty() ? std::set<std::string>() : m_lists.back();
    }
    int Message() {
        std::lock_guard lock(m_lock);
        return m_message;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::set<std::string>> m_lists;
    int m_message = 0;
};

// What find prints for the folder's image files.
std::set<std::string> FindImages(const fs::path& folder) {
    std::set<std::string> names;
    // -maxdepth 1 keeps subfolders out, and -iname ignores case, so X.JPG counts as an image while
    // notes.txt does not.
    const std::string command = "find " + Quote(folder) +
                                " -maxdepth 1 -type f \\( -iname '*.jpg' -o -iname '*.png' -o -iname '*.tif' \\) -printf '%f\\n'";
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[4096];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::string name(line);
        // fgets leaves the newline on the line; with it no name would equal one from the sink.
        if (!name.empty() && name.back() == '\n') name.pop_back();
        names.insert(name);
    }
    if (pipe) ::pclose(pipe);
    return names;
}

class FolderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewertest::Codecs();
        // The running test's name gives each test its own pair of folders, and NewFolder clears
        // what was there before.
        m_folder = viewertest::NewFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_outside = viewertest::NewFolder(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-out");
        m_watcher.m_pSink = &m_sink;
        m_watcher.m_szFolder = win::Utf8ToWide(m_folder.string());
    }
    fs::path m_folder, m_outside;
    CDataManager m_manager;
    CDataFolderLister m_lister{&m_manager};
    ListSink m_sink;
    // Declared last and so destroyed first: the lister and the sink it points to must still exist
    // while it shuts down.
    CFolderWatcher m_watcher;
};

// Blocks inside a listing until the watcher asks it to stop.
class StallingLister : public IFolderLister {
public:
    // Holds the listing open for as long as the watcher lets it, so a test can call Stop or the
    // destructor at a known point. It returns only once stopRequested gives true; a watcher that
    // never asked would hang the test.
    void ListFolder(const std::wstring&, CDirRefTable&, const std::function<bool()>& stopRequested) override {
        if (++calls == 1) return;  // the first listing, at Start, is quick
        // Tells the polling test that the second listing has begun and is about to wait.
        inside = true;
        while (!stopRequested()) std::this_thread::sleep_for(1ms);
    }
    // Both are atomic because the listing may run on the watcher's thread while the test reads
    // them.
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
};

}  // namespace

TEST_F(FolderWatcherTest, ListsFollowCopiesMovesAndTouchesAsFindSeesThem) {
    ASSERT_EQ(Shell("cp /dev/null " + Quote(m_folder / "first.jpg")), 0);
    ASSERT_EQ(m_watcher.Start(&m_lister), 1);
    EXPECT_TRUE(m_sink.WaitForList({"first.jpg"}));  // the list at Start
    EXPECT_EQ(m_sink.Message(), CFolderWatcher::kListMessage);

    const fs::path jpeg = m_outside / "made.jpg";
    ASSERT_EQ(Shell("printf 'x' > " + Quote(jpeg)), 0);
    // The steps run in this order and build on each other: made.jpg is copied before it is moved
    // in, and copied.jpg must exist before it goes out. Starting from first.jpg, the images at the
    // end are renamed.jpg, moved.jpg and touched.png.
    const struct {
        const char* what;
        std::string command;
    } steps[] = {
        {"a jpg copied in", "cp " + Quote(jpeg) + " " + Quote(m_folder / "copied.jpg")},
        {"a text file is no image", "printf x > " + Quote(m_folder / "notes.txt")},
        {"moved in", "mv " + Quote(jpeg) + " " + Quote(m_folder / "moved.jpg")},
        {"moved out", "mv " + Quote(m_folder / "copied.jpg") + " " + Quote(m_outside / "copied.jpg")},
        {"touched", "touch " + Quote(m_folder / "touched.png")},
        {"renamed inside", "mv " + Quote(m_folder / "first.jpg") + " " + Quote(m_folder / "renamed.jpg")},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(Shell(step.command), 0) << step.what;
        // Shell has waited for the command to end, so find sees the folder as the step left it,
        // and the watcher has to reach the same state.
        const std::set<std::string> expected = FindImages(m_folder);
        EXPECT_TRUE(m_sink.WaitForList(expected)) << step.what;
        EXPECT_EQ(m_sink.Last().count("notes.txt"), 0u) << step.what;
    }
    m_watcher.Stop();
    EXPECT_FALSE(m_watcher.IsWatching());
}

TEST_F(FolderWatcherTest, ABurstGivesAFewLists) {
    ASSERT_EQ(m_watcher.Start(&m_lister), 1);
    // The list from Start is awaited first, so that it is counted before the burst begins.
    ASSERT_TRUE(m_sink.WaitForList({}));
    ASSERT_EQ(Shell("for i in $(seq 1 100); do printf x > " + Quote(m_folder) + "/f$i.jpg; done"), 0);
    EXPECT_TRUE(m_sink.WaitForList(FindImages(m_folder)));
    // Gives lists that are still on their way time to arrive; without the pause the count below
    // could be taken too early. The limit of 6 includes the list from Start, so 100 new files must
    // be gathered into at most five more.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(m_sink.Last().size(), 100u);
    EXPECT_LE(m_sink.Count(), 6u);
}

TEST_F(FolderWatcherTest, RemovingTheFolderEndsTheWatchAndKeepsTheLastList) {
    ASSERT_EQ(Shell("printf x > " + Quote(m_folder / "kept.jpg")), 0);
    ASSERT_EQ(m_watcher.Start(&m_lister), 1);
    ASSERT_TRUE(m_sink.WaitForList({"kept.jpg"}));
    ASSERT_EQ(Shell("rm -r " + Quote(m_folder)), 0);
    // Polls because the watch ends by itself, without a call to Stop. The loop gives up after 2000
    // sleeps of at least 1 ms each.
    for (int i = 0; i < 2000 && m_watcher.IsWatching(); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(m_watcher.IsWatching());
    // Neither the deletion of kept.jpg nor the loss of the folder may leave an empty list as the
    // newest one.
    EXPECT_EQ(m_sink.Last(), std::set<std::string>{"kept.jpg"});
    EXPECT_EQ(m_watcher.m_szFolder, win::Utf8ToWide(m_folder.string()));  // the folder stays set
}

TEST_F(FolderWatcherTest, StopDuringAHandOverReturnsPromptly) {
    StallingLister lister;
    ASSERT_EQ(m_watcher.Start(&lister), 1);
    ASSERT_EQ(Shell("touch " + Quote(m_folder / "a.jpg")), 0);
    while (!lister.inside) std::this_thread::sleep_for(1ms);
    // Counted while the second listing is held open, so the list from Start is already in and no
    // other can follow until Stop releases the lister.
    const size_t before = m_sink.Count();
    m_watcher.Stop();
    EXPECT_FALSE(m_watcher.IsWatching());
    EXPECT_EQ(m_sink.Count(), before);  // a cut-short listing hands nothing over
}

TEST_F(FolderWatcherTest, DestructionMidListingIsClean) {
    // Declared outside the block so that it outlives the watcher, whose destructor has to end the
    // listing that is still running.
    StallingLister lister;
    {
        CFolderWatcher watcher;
        watcher.m_pSink = &m_sink;
        watcher.m_szFolder = win::Utf8ToWide(m_folder.string());
        ASSERT_EQ(watcher.Start(&lister), 1);
        ASSERT_EQ(Shell("touch " + Quote(m_folder / "b.jpg")), 0);
        while (!lister.inside) std::this_thread::sleep_for(1ms);
    }
    // One listing at Start and one for b.jpg, which the destructor cut short; no third may begin
    // on the way out.
    EXPECT_EQ(lister.calls, 2);
}

// The folder does hold an image, so the empty list shows that a null lister is accepted by Start
// and that the files are not listed some other way.
TEST_F(FolderWatcherTest, NoListerGivesAnEmptyList) {
    ASSERT_EQ(Shell("printf x > " + Quote(m_folder / "c.jpg")), 0);
    ASSERT_EQ(m_watcher.Start(nullptr), 1);
    EXPECT_TRUE(m_sink.WaitForList({}));
}

}  // namespace
}  // namespace FolderWatcherTest_cpp
