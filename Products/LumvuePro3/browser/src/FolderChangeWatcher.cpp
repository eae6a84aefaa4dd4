#include "Browser/FolderChangeWatcher.h"

#include "Win/TextCodec.h"

FolderChangeWatcher::~FolderChangeWatcher() {
    std::map<std::wstring, std::unique_ptr<folderwatch::FolderWatch>> watches;
    {
        std::lock_guard lock(m_lock);
        watches.swap(m_watches);
    }
    // All threads are woken before the first is joined, so that they end together; each Stop
    // then joins its thread, so nothing runs once the map is gone.
    for (auto& [path, watch] : watches) watch->RequestStop();
    for (auto& [path, watch] : watches) watch->Stop();
}

int FolderChangeWatcher::StartWatching(const std::vector<std::wstring>& paths, Target target) {
    int started = 0;
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;
        std::unique_ptr<folderwatch::FolderWatch> ended;
        {
            std::lock_guard lock(m_lock);
            auto it = m_watches.find(path);
            if (it != m_watches.end()) {
                if (it->second->IsRunning()) continue;
                ended = std::move(it->second);
                m_watches.erase(it);
            }
        }
        if (ended) ended->Stop();  // joined outside the lock
        auto watch = std::make_unique<folderwatch::FolderWatch>();
        // The folder's going ends the watch; its last notice lets the frame see it gone.
        auto callback = [path, target](folderwatch::Event) {
            if (target) target(std::make_unique<FolderChangeNotice>(FolderChangeNotice{path, 1}));
        };
        if (!watch->Start(win::WideToUtf8(path), callback, folderwatch::FolderWatch::kSettleMs,
                          folderwatch::Scope::Folder, folderwatch::Priority::BelowNormal))
            continue;
        std::lock_guard lock(m_lock);
        m_watches[path] = std::move(watch);
        ++started;
    }
    return started;
}

void FolderChangeWatcher::StopWatching(const std::wstring& path) {
    std::unique_ptr<folderwatch::FolderWatch> watch;
    {
        std::lock_guard lock(m_lock);
        auto it = m_watches.find(path);
        if (it == m_watches.end()) return;
        watch = std::move(it->second);
        m_watches.erase(it);
    }
    watch->Stop();
}

bool FolderChangeWatcher::IsWatching(const std::wstring& path) const {
    std::lock_guard lock(m_lock);
    auto it = m_watches.find(path);
    return it != m_watches.end() && it->second->IsRunning();
}

size_t FolderChangeWatcher::GetWatchCount() const {
    std::lock_guard lock(m_lock);
    return m_watches.size();
}
