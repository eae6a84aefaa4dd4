// Follows one folder (or, on request, the folder and its subfolders) on inotify and tells its owner,
// on a thread of its own, when the folder has settled after a change. One descriptor per watch;
// the thread blocks only in poll() on it and on an eventfd that Stop writes, so Stop always returns
// promptly.
//
// A subtree watch adds one inotify watch per folder, also for folders that appear later; links are
// never followed. A tree of more than kMaxSubtreeFolders folders is watched as the folder alone
// (each watch costs kernel memory of the user's inotify allowance).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>

namespace folderwatch {

enum class Event {
    Changed,  // something in the folder changed and has been quiet for the settle delay; an
              // entry made and removed again within that time is no change
    Ended,    // the folder was removed or moved away, or the watch was refused: the watch is over
};

enum class Scope {
    Folder,   // the folder's own entries
    Subtree,  // the folder and every folder below it
};

enum class Priority {
    Normal,       // the starting thread's own
    BelowNormal,  // a background watch: its listings never delay the user's work
};

class FolderWatch {
public:
    static constexpr int kSettleMs = 200;
    static constexpr size_t kMaxSubtreeFolders = 1024;
    // A folder written without a pause is still reported this often.
    static constexpr int kMaxSettleMs = 5 * kSettleMs;

    // Runs on the watch thread. A long callback (a listing) should look at StopRequested().
    using Callback = std::function<void(Event)>;

    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches `folder` (UTF-8) for creation, deletion, moves in and out, writes closed, changes
    // and attributes. A running watch is stopped first. False (and no thread) when the folder
    // cannot be watched.
    bool Start(const std::string& folder, Callback callback, int settleMs = kSettleMs, Scope scope = Scope::Folder,
               Priority priority = Priority::Normal);
    // Wakes the thread and joins it; safe from any thread but the watch thread, and when idle.
    void Stop();
    // Wakes the thread to end without waiting for it: an owner ending many watches wakes them all
    // first, so that their threads end together, then Stops each.
    void RequestStop();
    // The thread runs: it was started and has neither been stopped nor seen the folder go.
    bool IsRunning() const { return m_thread.joinable() && !m_finished.load(std::memory_order_acquire); }
    bool StopRequested() const { return m_stop.load(std::memory_order_acquire); }
    // The folders watched: 1 for a folder, the folders of the tree for a subtree (1 again when the
    // tree was over the bound). Read it while no change arrives (the thread adds to it).
    size_t WatchedFolders() const { return m_watched.load(std::memory_order_acquire); }

private:
    void Run(int settleMs, Priority priority);
    void CloseDescriptors();
    // Adds watches for `folder`'s subfolders, depth first, while below the bound; false when the
    // bound was reached.
    bool AddSubfolders(const std::string& folder);

    int m_inotify = -1;
    int m_wake = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    int m_rootWatch = -1;
    bool m_subtree = false;
    std::unordered_map<int, std::string> m_folders;  // subtree watches by descriptor (watch thread)
    std::atomic<size_t> m_watched{0};
    Callback m_callback;
    std::thread m_thread;
};

}  // namespace folderwatch
