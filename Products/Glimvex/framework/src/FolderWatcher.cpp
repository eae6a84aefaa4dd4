#include "GlimvexFramework/FolderWatcher.h"

#include "FolderWatch/FolderWatch.h"
#include "Win/TextCodec.h"

namespace glimvex {

FolderWatcher::FolderWatcher() = default;

FolderWatcher::~FolderWatcher() { Stop(); }

bool FolderWatcher::Start(const std::wstring& folder, Notify notify) {
    if (folder.empty()) return false;
    std::unique_ptr<folderwatch::FolderWatch> finished;
    {
        std::lock_guard guard(lock_);
        if (watch_ && watch_->IsRunning()) return false;
        // A watch whose folder went away is joined before the next one starts.
        finished = std::move(watch_);
    }
    finished.reset();
    auto watch = std::make_unique<folderwatch::FolderWatch>();
    ended_.store(false, std::memory_order_release);
    const bool started = watch->Start(
        win::WideToUtf8(folder),
        [this, notify = std::move(notify)](folderwatch::Event event) {
            // The folder's removal is a change too: the frame looks at its file again.
            if (notify) notify();
            if (event == folderwatch::Event::Ended) ThreadEnded();
        },
        kSettleMs, folderwatch::Scope::Subtree);
    if (!started) return false;
    std::lock_guard guard(lock_);
    watch_ = std::move(watch);
    return true;
}

void FolderWatcher::Stop() {
    std::unique_ptr<folderwatch::FolderWatch> watch;
    {
        std::lock_guard guard(lock_);
        watch = std::move(watch_);
    }
    // Joined outside the lock: the thread's last call takes none, but a report may be running.
    if (watch) watch->Stop();
}

bool FolderWatcher::IsWatching() const {
    std::lock_guard guard(lock_);
    return watch_ && watch_->IsRunning() && !ended_.load(std::memory_order_acquire);
}

void FolderWatcher::ThreadEnded() { ended_.store(true, std::memory_order_release); }

size_t FolderWatcher::WatchedFolders() const {
    std::lock_guard guard(lock_);
    return watch_ && watch_->IsRunning() ? watch_->WatchedFolders() : 0;
}

}  // namespace glimvex
