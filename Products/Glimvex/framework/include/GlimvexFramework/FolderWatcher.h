// The frame's controller of the watch on the shown file's folder: one watch at a time, over the
// folder and its subfolders, reporting each settled change through a callback that only posts.
// Stop always returns promptly with the watch thread joined (the watch wakes through its eventfd).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace folderwatch {
class FolderWatch;
}

namespace glimvex {

class FolderWatcher {
public:
    // Runs on the watch thread: it must only post (the frame's change message).
    using Notify = std::function<void()>;
    // Changes closer together than this are one report; the frame's own timer joins the rest.
    static constexpr int kSettleMs = 50;

    FolderWatcher();
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Watches `folder` and its subfolders. Nothing happens for an empty path or while a watch
    // runs (a running watch is never redirected: the frame stops it first). True when a watch
    // was started.
    bool Start(const std::wstring& folder, Notify notify);
    // Ends the watch and joins its thread; nothing to do without one.
    void Stop();
    // A watch runs: started, not stopped, and its folder still there.
    bool IsWatching() const;
    // The watch thread's last call: its folder went away (after one last report).
    void ThreadEnded();
    // The folders the running watch covers (0 without one).
    size_t WatchedFolders() const;

private:
    mutable std::mutex lock_;
    std::unique_ptr<folderwatch::FolderWatch> watch_;
    std::atomic<bool> ended_{false};
};

}  // namespace glimvex
