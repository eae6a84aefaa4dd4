// The folder watch on real folders changed by other processes.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FolderWatch/FolderWatch.h"

namespace FolderWatchTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using folderwatch::Event;
using folderwatch::FolderWatch;

namespace {

// Passed to the watch through std::ref, since its mutex makes it uncopyable and the test must read
// the same object the watch writes to. The lock lets events arrive on another thread while the
// test waits.
class Recorder {
public:
    void operator()(Event event) {
        std::lock_guard lock(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }
    // Counts all events since the recorder was made, not new ones: a caller that wants one more
    // passes the earlier size plus one. Returns at once when that many are already there, and
    // false when the limit passes first.
    bool WaitFor(size_t count, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return m_events.size() >= count; });
    }
    // A copy made under the lock, so a test can loop over it while further events come in.
    std::vector<Event> Events() {
        std::lock_guard lock(m_lock);
        return m_events;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

class FolderWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/lumvue-folderwatch-XXXXXX";
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override {
        // The error_code form reports a failed removal without throwing out of the teardown.
        std::error_code error;
        fs::remove_all(m_dir, error);
    }
    // Returns once the shell has finished; 0 means the command ran and succeeded.
    static int Shell(const std::string& command) { return std::system(command.c_str()); }
    // Quoted for the shell, so spaces in the path are harmless, but a name must hold no single
    // quote.
    std::string Q(const std::string& name) const { return "'" + (m_dir / name).string() + "'"; }

    fs::path m_dir;
    Recorder m_recorder;
    // Declared after m_recorder and so destroyed before it: the watch refers to the recorder, and
    // some tests end without calling Stop.
    FolderWatch m_watch;
};

}  // namespace

TEST_F(FolderWatchTest, ChangesByOtherProcessesAreReportedAfterTheySettle) {
    ASSERT_TRUE(m_watch.Start(m_dir.string(), std::ref(m_recorder)));
    const struct {
        const char* what;
        std::string command;
    } steps[] = {
        {"create", "printf x > " + Q("a.txt")},
        {"modify", "printf y >> " + Q("a.txt")},
        {"attributes", "chmod 600 " + Q("a.txt")},
        {"rename inside", "mv " + Q("a.txt") + " " + Q("b.txt")},
        {"delete", "rm " + Q("b.txt")},
    };
    size_t expected = 0;
    for (const auto& step : steps) {
        ASSERT_EQ(Shell(step.command), 0) << step.what;
        EXPECT_TRUE(m_recorder.WaitFor(++expected)) << step.what;
        // Time for a second report of the same step to arrive, so that it is not taken for the
        // next step's.
        std::this_thread::sleep_for(50ms);
        // A step may give more than one report. If the first gave two, expected becomes 2 and the
        // next step waits for the third.
        expected = m_recorder.Events().size();
    }
    // Deleting the last file of the folder is still a change; Ended is kept for the folder itself.
    for (Event event : m_recorder.Events()) EXPECT_EQ(event, Event::Changed);
}

TEST_F(FolderWatchTest, ABurstGivesFewReportsAndSubfoldersAreNotWatched) {
    // Made before the start, so that its own creation is not among the reports.
    fs::create_directory(m_dir / "sub");
    ASSERT_TRUE(m_watch.Start(m_dir.string(), std::ref(m_recorder)));
    // $i stands outside the quotes, so the shell expands it. Q("") is the folder with a trailing
    // slash, and the doubled slash in the path does no harm.
    ASSERT_EQ(Shell("for i in $(seq 1 100); do printf x > " + Q("") + "/f$i.jpg; done"), 0);
    ASSERT_TRUE(m_recorder.WaitFor(1));
    std::this_thread::sleep_for(500ms);
    // 100 new files may give at most 5 reports; the sleep before lets late ones be counted too.
    EXPECT_LE(m_recorder.Events().size(), 5u);
    const size_t before = m_recorder.Events().size();
    // Writing in sub changes no entry of the watched folder, so the count must stay the same.
    ASSERT_EQ(Shell("printf x > " + Q("sub/deep.jpg")), 0);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(m_recorder.Events().size(), before);
}

TEST_F(FolderWatchTest, RemovingTheFolderEndsTheWatch) {
    ASSERT_TRUE(m_watch.Start(m_dir.string(), std::ref(m_recorder)));
    ASSERT_EQ(Shell("rm -r '" + m_dir.string() + "'"), 0);
    ASSERT_TRUE(m_recorder.WaitFor(1));
    // The folder is empty when it is removed, so no file's removal has to be reported ahead of the
    // end.
    EXPECT_EQ(m_recorder.Events().back(), Event::Ended);
    // Ended can arrive while the watch still counts as running, so the test polls for at least a
    // second before it gives up.
    for (int i = 0; i < 1000 && m_watch.IsRunning(); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(m_watch.IsRunning());
    // Stopping a watch that has already ended by itself must return too.
    m_watch.Stop();
}

TEST_F(FolderWatchTest, StopReturnsPromptlyAndRefusalsStartNothing) {
    EXPECT_FALSE(m_watch.Start((m_dir / "missing").string(), std::ref(m_recorder)));
    EXPECT_FALSE(m_watch.IsRunning());
    // The temporary stream closes the file at the end of the statement, before Start looks at it.
    std::ofstream(m_dir / "file.txt") << "x";
    EXPECT_FALSE(m_watch.Start((m_dir / "file.txt").string(), std::ref(m_recorder)));  // not a folder

    // Stop while a report is pending, and while the callback runs.
    std::atomic<bool> inCallback{false};
    ASSERT_TRUE(m_watch.Start(m_dir.string(), [&](Event) {
        // The callback leaves its loop only on StopRequested, so Stop has to raise that before it
        // waits for the callback, or the test hangs.
        inCallback = true;
        while (!m_watch.StopRequested()) std::this_thread::sleep_for(1ms);
    }));
    ASSERT_EQ(Shell("touch " + Q("x.jpg")), 0);
    while (!inCallback) std::this_thread::sleep_for(1ms);
    m_watch.Stop();
    EXPECT_FALSE(m_watch.IsRunning());
    // Started again after a stop.
    ASSERT_TRUE(m_watch.Start(m_dir.string(), std::ref(m_recorder)));
    ASSERT_EQ(Shell("touch " + Q("y.jpg")), 0);
    // One event is enough: the refused starts reported nothing, and the watch before this one used
    // its own callback instead of the recorder.
    EXPECT_TRUE(m_recorder.WaitFor(1));
}

TEST_F(FolderWatchTest, ASubtreeWatchSeesSubfoldersMadeLaterButNoLinkedFolders) {
    fs::create_directories(m_dir / "sub/deeper");
    // A sibling of the test folder, outside what TearDown removes, so the test deletes it itself
    // at its end.
    fs::path elsewhere = m_dir.string() + "-elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, m_dir / "link");
    ASSERT_TRUE(m_watch.Start(m_dir.string(), std::ref(m_recorder), 50, folderwatch::Scope::Subtree));
    EXPECT_EQ(m_watch.WatchedFolders(), 3u) << "the folder, sub and sub/deeper; not the link";

    struct Row {
        const char* what;
        std::string command;
        bool reported;
    };
    const Row rows[] = {
        {"a file two levels down", "printf x > " + Q("sub/deeper/a.jpg"), true},
        {"a folder made below", "mkdir " + Q("sub/new"), true},
        {"a file in the folder made after the start", "sleep 0.1; printf x > " + Q("sub/new/b.jpg"), true},
        {"a file behind the link", "printf x > '" + (elsewhere / "c.jpg").string() + "'", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this pause a late report of the row before would count for this one.
        std::this_thread::sleep_for(150ms);  // the previous report has settled
        const size_t before = m_recorder.Events().size();
        ASSERT_EQ(Shell(row.command), 0);
        if (row.reported) EXPECT_TRUE(m_recorder.WaitFor(before + 1, 3s));
        else {
            std::this_thread::sleep_for(300ms);
            // The write goes to the link's target by its own path; following the link would have
            // shown it as a report.
            EXPECT_EQ(m_recorder.Events().size(), before);
        }
    }
    // A subfolder removed is a change, never the end of the watch.
    ASSERT_EQ(Shell("rm -r " + Q("sub")), 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(m_watch.IsRunning());
    for (Event e : m_recorder.Events()) EXPECT_EQ(e, Event::Changed);
    m_watch.Stop();
    fs::remove_all(elsewhere);
}

TEST_F(FolderWatchTest, ATreeOverTheBoundIsWatchedAsTheFolderAlone) {
    // kMaxSubtreeFolders subfolders and the folder itself make one more than the bound.
    ASSERT_EQ(Shell("cd '" + m_dir.string() + "' && mkdir -p $(seq -f 'd%g' 1 " +
                    std::to_string(FolderWatch::kMaxSubtreeFolders) + ")"), 0);
    ASSERT_TRUE(m_watch.Start(m_dir.string(), std::ref(m_recorder), 50, folderwatch::Scope::Subtree));
    EXPECT_EQ(m_watch.WatchedFolders(), 1u);
    ASSERT_EQ(Shell("printf x > " + Q("d7/a.jpg")), 0);
    // An absence can't be waited for, so the test gives a report time to come and then checks that
    // none did.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(m_recorder.Events().empty()) << "below is not watched";
    ASSERT_EQ(Shell("printf x > " + Q("top.jpg")), 0);
    EXPECT_TRUE(m_recorder.WaitFor(1));
    m_watch.Stop();

    // One folder fewer and the whole tree is watched.
    fs::remove(m_dir / "d1");
    fs::remove(m_dir / "top.jpg");
    // Without d1 the subfolders number kMaxSubtreeFolders - 1; with the folder itself that is
    // exactly the bound, which is still watched whole.
    ASSERT_TRUE(m_watch.Start(m_dir.string(), std::ref(m_recorder), 50, folderwatch::Scope::Subtree));
    EXPECT_EQ(m_watch.WatchedFolders(), FolderWatch::kMaxSubtreeFolders);
}

// A file or folder made and removed again within the settle delay (a write probe, a scratch file)
// leaves the folder's entries as they were: no report. One that stays, or an entry of the folder
// that goes, is reported as before.
TEST_F(FolderWatchTest, AnEntryMadeAndRemovedWithinTheSettleDelayIsNoChange) {
    // Each step's entries are made and removed here, microseconds apart: a shell would start a
    // process for each half, and on a loaded machine that can take longer than a settle delay.
    const auto write = [&](const char* name, const char* text) { std::ofstream(m_dir / name) << text; };
    const auto remove = [&](const char* name) { fs::remove(m_dir / name); };
    // Written before the start, so it is one of the folder's existing entries; deleting and
    // remaking it later counts as a change although the name is there again.
    write("kept.jpg", "x");
    const struct {
        const char* what;
        std::function<void()> change;
        bool reported;
    } steps[] = {
        {"a probe file made and deleted", [&] { write("vyk0a1b2", ""); remove("vyk0a1b2"); }, false},
        {"a scratch file written and deleted", [&] { write("scratch", "abc"); remove("scratch"); }, false},
        {"a probe folder made and removed", [&] { fs::create_directory(m_dir / "vyk0"); remove("vyk0"); }, false},
        {"a file made and kept", [&] { write("new.jpg", "x"); }, true},
        {"a probe beside the removal of a file", [&] { write("p", ""); remove("p"); remove("new.jpg"); }, true},
        {"a file made, then moved to another name",
         [&] { write("t.tmp", "x"); fs::rename(m_dir / "t.tmp", m_dir / "b.jpg"); }, true},
        {"a file of the folder deleted and made again", [&] { remove("kept.jpg"); write("kept.jpg", "y"); }, true},
    };
    // Taken from the class, so the waits below grow with the delay if it is changed.
    constexpr auto kSettle = std::chrono::milliseconds(FolderWatch::kSettleMs);
    ASSERT_TRUE(m_watch.Start(m_dir.string(), std::ref(m_recorder)));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const size_t before = m_recorder.Events().size();
        step.change();
        if (step.reported) EXPECT_TRUE(m_recorder.WaitFor(before + 1));
        else std::this_thread::sleep_for(4 * kSettle);
        std::this_thread::sleep_for(2 * kSettle);  // a second report, had there been one, has come
        // Exactly one report for a step that counts, even where it makes several changes, and none
        // for a step that leaves no trace.
        EXPECT_EQ(m_recorder.Events().size(), before + (step.reported ? 1 : 0));
    }
}

}  // namespace
}  // namespace FolderWatchTest_cpp
