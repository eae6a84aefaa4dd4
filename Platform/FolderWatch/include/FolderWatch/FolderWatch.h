// Follows one folder (not its subfolders) on inotify and tells its owner, on a thread of its own,
// when the folder has settled after a change. One descriptor per watch; the thread blocks only in
// poll() on it and on an eventfd that Stop writes, so Stop always returns promptly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace folderwatch {

enum class Event {
    Changed,  // something in the folder changed and has been quiet for the settle delay
    Ended,    // the folder was removed or moved away, or the watch was refused: the watch is over
};

class FolderWatch {
public:
    static constexpr int kSettleMs = 200;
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
    bool Start(const std::string& folder, Callback callback, int settleMs = kSettleMs);
    // Wakes the thread and joins it; safe from any thread but the watch thread, and when idle.
    void Stop();
    // The thread runs: it was started and has neither been stopped nor seen the folder go.
    bool IsRunning() const { return m_thread.joinable() && !m_finished.load(std::memory_order_acquire); }
    bool StopRequested() const { return m_stop.load(std::memory_order_acquire); }

private:
    void Run(int settleMs);
    void CloseDescriptors();

    int m_inotify = -1;
    int m_wake = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    Callback m_callback;
    std::thread m_thread;
};

}  // namespace folderwatch
