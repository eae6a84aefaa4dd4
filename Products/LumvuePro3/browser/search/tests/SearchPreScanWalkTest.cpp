// The pre-scan's walk on the real browse-and-scan manager over a tree of 200 folders: its browser
// thread posts every walked item as a heap handle to a window, the window's thread shows each
// folder once, and every handle is freed, also those the walk posts after the window is gone.
// Posts go through a registry of live windows as the application's do; a window that left it gets
// nothing, and its post is deleted.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "BrowserSearch/SearchPreScan.h"
#include "BrowserSearch/SearchUpdated.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "Foundation/ThreadLib.h"
#include "SearchTestSupport.h"

namespace SearchPreScanWalkTest_cpp {
namespace {

using namespace std::chrono_literals;

namespace {

constexpr int kFolders = 200, kFilesPerFolder = 5;

// What the walk posts to a window: an item it now owns, or the end (no item).
using Message = std::unique_ptr<DirEntryRefCountPtr>;

class Window {
public:
    void Post(Message message) {
        std::lock_guard lock(m_lock);
        m_queue.push_back(std::move(message));
        m_changed.notify_all();
    }
    // The next message, or false after 30 s without one.
    bool Next(Message& message, bool& ended) {
        std::unique_lock lock(m_lock);
        if (!m_changed.wait_for(lock, 30s, [this] { return !m_queue.empty(); })) return false;
        ended = !m_queue.front();
        message = std::move(m_queue.front());
        m_queue.pop_front();
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Message> m_queue;  // what is still queued goes with the window
};

class Registry {
public:
    BrowseWindow Add(Window& window) {
        std::lock_guard lock(m_lock);
        m_windows[++m_last] = &window;
        return reinterpret_cast<BrowseWindow>(m_last);
    }
    void Remove(BrowseWindow id) {
        std::lock_guard lock(m_lock);
        m_windows.erase(uintptr_t(id));
        m_changed.notify_all();
    }
    void Post(BrowseWindow id, Message message) {
        std::unique_lock lock(m_lock);
        const bool end = !message;
        if (const auto at = m_windows.find(uintptr_t(id)); at != m_windows.end()) {
            at->second->Post(std::move(message));
        } else {
            ++m_dropped;
            m_droppedEnd |= end;
        }
        ++m_posted;
        m_changed.notify_all();
        // A test may hold the walk after some posts until its window is gone.
        m_changed.wait(lock, [this] { return m_posted != m_holdAfter || m_windows.empty(); });
    }
    void HoldAfter(int posts) {
        std::lock_guard lock(m_lock);
        m_holdAfter = posts;
    }
    // Waits until a post to no window was the walk's end.
    bool WaitForDroppedEnd() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 60s, [this] { return m_droppedEnd; });
    }
    int Dropped() {
        std::lock_guard lock(m_lock);
        return m_dropped;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<uintptr_t, Window*> m_windows;
    uintptr_t m_last = 0;
    int m_posted = 0, m_holdAfter = -1, m_dropped = 0;
    bool m_droppedEnd = false;
};

Registry* g_registry = nullptr;

void InstallPosting() {
    BrowseNotifyCallbacks posting;
    posting.itemUpdated = [](BrowseWindow window, DirEntryRefCountPtr* item) { g_registry->Post(window, Message(item)); };
    posting.finished = [](BrowseWindow window, int32_t, const void*) { g_registry->Post(window, nullptr); };
    CBrowseAndScanManager::SetNotifyCallbacks(posting);
}

class SearchPreScanWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ThreadLib::Init(0);
        g_registry = &registry;
        InstallPosting();
        for (int f = 0; f < kFolders; ++f) {
            const auto folder = scratch.path() / ("folder " + std::to_string(f));
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) std::ofstream(folder / ("IMG_" + std::to_string(i) + ".jpg")) << "x";
        }
        // The folder factory keeps the desktop's item, which the walk asks for.
        dm->GetFolderFactory().GetSpecialEntry(CFolderFactory::kDesktopEntry);
        dm->ForgetUnused();
        cachedBefore = dm->GetCachedCount();
        for (int f = 0; f < kFolders; ++f) {
            const std::wstring path = scratch.wide() + L"/folder " + std::to_wstring(f);
            record.folders.Add(dm->GetDirEntry(path));
            expectedFolders.push_back(path);
        }
    }
    void TearDown() override {
        // The manager waits for its threads, which post until then.
        manager.reset();
        record = SearchUpdatedUT();
        dm.reset();
        CBrowseAndScanManager::SetNotifyCallbacks({});
        g_registry = nullptr;
        ThreadLib::Shutdown();
    }
    // Once the manager, the search and the window let go, only the cache holds the walked items.
    size_t CachedAfterwards() {
        record = SearchUpdatedUT();
        manager.reset();
        dm->ForgetUnused();
        return dm->GetCachedCount();
    }

    ScratchFolder scratch;
    Registry registry;
    std::unique_ptr<CDataManager> dm = std::make_unique<CDataManager>();
    std::unique_ptr<CBrowseAndScanManager> manager = std::make_unique<CBrowseAndScanManager>(dm.get());
    SearchUpdatedUT record;
    std::vector<std::wstring> expectedFolders;
    size_t cachedBefore = 0;
};

}  // namespace

TEST_F(SearchPreScanWalk, EachFolderIsShownOnceAndEveryHandleFreed) {
    Window window;
    const BrowseWindow id = registry.Add(window);
    StartPreScan(*manager, BuildPreScanRequest(record, false), CScanParam(), &id);

    CPreScanFolders folders;
    std::vector<std::wstring> shown;
    bool ended = false;
    while (!ended) {
        Message message;
        ASSERT_TRUE(window.Next(message, ended)) << "the walk stopped after " << folders.ItemsSeen() << " items";
        if (message)
            if (const auto folder = folders.FolderToShow(*message)) shown.push_back(*folder);
    }
    registry.Remove(id);
    EXPECT_EQ(folders.ItemsSeen(), kFolders * kFilesPerFolder);
    EXPECT_EQ(shown, expectedFolders) << "each folder once, in the walk's order";
    EXPECT_EQ(manager->CancelAllAndWait(), 1);
    EXPECT_EQ(CachedAfterwards(), cachedBefore) << "a walked item is still held";
}

// The window goes after 10 items while the walk is held; the walk goes on, and what it posts
// afterwards, its end included, reaches nobody and is freed.
TEST_F(SearchPreScanWalk, AWindowClosedEarlyLeavesNoHandleBehind) {
    registry.HoldAfter(10);
    {
        Window window;
        const BrowseWindow id = registry.Add(window);
        StartPreScan(*manager, BuildPreScanRequest(record, false), CScanParam(), &id);
        CPreScanFolders folders;
        bool ended = false;
        while (folders.ItemsSeen() < 10 && !ended) {
            Message message;
            ASSERT_TRUE(window.Next(message, ended));
            if (message) folders.FolderToShow(*message);
        }
        EXPECT_FALSE(ended);
        registry.Remove(id);
    }
    ASSERT_TRUE(registry.WaitForDroppedEnd());
    EXPECT_EQ(registry.Dropped(), kFolders * kFilesPerFolder - 10 + 1) << "the items after the close and the end";
    EXPECT_EQ(manager->CancelAllAndWait(), 1);
    EXPECT_EQ(CachedAfterwards(), cachedBefore) << "a walked item is still held";
}

}  // namespace
}  // namespace SearchPreScanWalkTest_cpp
