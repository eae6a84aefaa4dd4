#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "Browser/FolderChangeWatcher.h"
#include "Win/TextCodec.h"

namespace FolderChangeWatcherTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Collects the notices and waits for them.
struct Inbox {
    FolderChangeWatcher::Target Target() {
        return [this](std::unique_ptr<FolderChangeNotice> notice) {
            std::lock_guard lock(mutex);
            paths.push_back(notice->path);
            EXPECT_EQ(notice->kind, 1);
            arrived.notify_all();
        };
    }
    // Waits until `path` got a notice or the time is up; true when it did.
    bool WaitFor(const std::wstring& path, std::chrono::milliseconds limit = 3s) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, limit, [&] { return std::count(paths.begin(), paths.end(), path) > 0; });
    }
    size_t Count(const std::wstring& path) {
        std::lock_guard lock(mutex);
        return std::count(paths.begin(), paths.end(), path);
    }
    void Clear() {
        std::lock_guard lock(mutex);
        paths.clear();
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::wstring> paths;
};

struct Folders {
    Folders() {
        char templ[] = "/tmp/lumvue-watch-XXXXXX";
        root = mkdtemp(templ);
        for (const char* name : {"a", "a/sub", "b"}) fs::create_directories(root / name);
        std::ofstream(root / "a" / "one.jpg") << "1";
    }
    ~Folders() { fs::remove_all(root); }
    std::wstring Path(const char* name) const { return win::Utf8ToWide((root / name).string()); }
    // Runs a change as another program would make it.
    void Run(const std::string& command) const {
        ASSERT_EQ(std::system(("cd '" + root.string() + "' && " + command).c_str()), 0) << command;
    }
    fs::path root;
};

// The nice values of this process's threads named `name` (/proc's stat: field 19).
std::vector<int> NiceOfThreads(const std::string& name) {
    std::vector<int> nice;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name) continue;
        std::ifstream statFile(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // from field 3, the state
        std::string field;
        for (int i = 3; i < 19 && fields >> field; ++i) {}
        int value = 0;
        if (fields >> value) nice.push_back(value);
    }
    return nice;
}

}  // namespace

// The watches run below the program's priority: their listings never slow the user's work.
TEST(FolderChangeWatcher, WatchThreadsRunBelowTheCallersPriority) {
    Folders folders;
    Inbox inbox;
    FolderChangeWatcher watcher;
    ASSERT_EQ(watcher.StartWatching({folders.Path("a"), folders.Path("b")}, inbox.Target()), 2);
    const int own = getpriority(PRIO_PROCESS, id_t(gettid()));
    std::vector<int> nice;
    for (int i = 0; i < 100 && (nice = NiceOfThreads("FolderWatch")).size() < 2; ++i) std::this_thread::sleep_for(10ms);
    // Each thread lowers itself as it starts.
    for (int i = 0; i < 100 && std::count(nice.begin(), nice.end(), std::min(own + 5, 19)) < 2; ++i) {
        std::this_thread::sleep_for(10ms);
        nice = NiceOfThreads("FolderWatch");
    }
    EXPECT_EQ(std::count(nice.begin(), nice.end(), std::min(own + 5, 19)), 2) << nice.size() << " threads";
}

// Changes by other programs: each gives a notice for its own folder only; a change inside a
// subfolder reaches the parent only when the subfolder itself is added, removed or renamed.
TEST(FolderChangeWatcher, ChangesOfOtherProgramsReachTheirFolder) {
    Folders folders;
    Inbox inbox;
    FolderChangeWatcher watcher;
    EXPECT_EQ(watcher.StartWatching({folders.Path("a"), folders.Path("b")}, inbox.Target()), 2);
    const struct {
        const char* command;
        const char* notified;
    } cases[] = {
        {"mv a/one.jpg a/two.jpg", "a"},
        {"cp a/two.jpg b/copy.jpg", "b"},
        {"touch a/two.jpg", "a"},
        {"rm b/copy.jpg", "b"},
        {"mkdir a/new", "a"},
        {"mv a/new a/renamed", "a"},
    };
    for (const auto& c : cases) {
        inbox.Clear();
        folders.Run(c.command);
        EXPECT_TRUE(inbox.WaitFor(folders.Path(c.notified))) << c.command;
        const char* other = std::string(c.notified) == "a" ? "b" : "a";
        EXPECT_EQ(inbox.Count(folders.Path(other)), 0u) << c.command;
    }
    // Settle, then change only inside the subfolder: the parent hears nothing.
    std::this_thread::sleep_for(400ms);
    inbox.Clear();
    folders.Run("touch a/sub/inner.jpg && echo x > a/sub/inner.jpg");
    EXPECT_FALSE(inbox.WaitFor(folders.Path("a"), 600ms));
}

// Start, stop and the folder's going.
TEST(FolderChangeWatcher, WatchesStartOnceStopAndEnd) {
    Folders folders;
    Inbox inbox;
    FolderChangeWatcher watcher;
    EXPECT_EQ(watcher.StartWatching({L"", folders.Path("a"), folders.Path("a")}, inbox.Target()), 1);
    EXPECT_EQ(watcher.StartWatching({folders.Path("a")}, inbox.Target()), 0);  // already watched
    EXPECT_EQ(watcher.StartWatching({folders.Path("missing")}, inbox.Target()), 0);
    EXPECT_EQ(watcher.GetWatchCount(), 1u);
    watcher.StopWatching(folders.Path("b"));  // not watched: nothing happens
    EXPECT_TRUE(watcher.IsWatching(folders.Path("a")));
    watcher.StopWatching(folders.Path("a"));
    EXPECT_FALSE(watcher.IsWatching(folders.Path("a")));
    EXPECT_EQ(watcher.GetWatchCount(), 0u);

    // Deleting the watched folder: its notice, then the watch is over.
    EXPECT_EQ(watcher.StartWatching({folders.Path("b")}, inbox.Target()), 1);
    folders.Run("rm -r b");
    EXPECT_TRUE(inbox.WaitFor(folders.Path("b")));
    for (int i = 0; i < 300 && watcher.IsWatching(folders.Path("b")); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(watcher.IsWatching(folders.Path("b")));
    // Made again, the path is watched afresh (the ended watch is joined first).
    fs::create_directory(folders.root / "b");
    EXPECT_EQ(watcher.StartWatching({folders.Path("b")}, inbox.Target()), 1);
    EXPECT_TRUE(watcher.IsWatching(folders.Path("b")));
}

// The destructor ends every watch: no notice arrives once it returned, with many watches whose
// folders keep changing.
TEST(FolderChangeWatcher, DestructorEndsEveryWatchWhileFoldersChange) {
    Folders folders;
    std::vector<std::wstring> paths;
    for (int i = 0; i < 50; ++i) {
        fs::create_directory(folders.root / ("w" + std::to_string(i)));
        paths.push_back(folders.Path(("w" + std::to_string(i)).c_str()));
    }
    auto notices = std::make_shared<std::atomic<int>>(0);
    auto alive = std::make_shared<std::atomic<bool>>(true);
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        // Bursts with pauses longer than the settle delay, so that the watches report while
        // they are being stopped.
        for (int round = 0; writing; ++round) {
            for (int i = 0; i < 50 && writing; ++i)
                std::ofstream(folders.root / ("w" + std::to_string(i)) / "f") << round;
            std::this_thread::sleep_for(std::chrono::milliseconds(folderwatch::FolderWatch::kSettleMs + 50));
        }
    });
    for (int round = 0; round < 3; ++round) {
        {
            FolderChangeWatcher watcher;
            EXPECT_EQ(watcher.StartWatching(paths, [notices, alive](std::unique_ptr<FolderChangeNotice>) {
                          EXPECT_TRUE(alive->load());
                          ++*notices;
                      }),
                      50);
            std::this_thread::sleep_for(600ms);
            if (round == 1)
                for (int i = 0; i < 50; i += 2) watcher.StopWatching(paths[i]);
        }
        alive->store(false);
        std::this_thread::sleep_for(50ms);
        alive->store(true);
    }
    writing = false;
    writer.join();
    EXPECT_GT(notices->load(), 0);
}

}  // namespace
}  // namespace FolderChangeWatcherTest_cpp
