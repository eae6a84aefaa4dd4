// One watch per folder the frames show: when another program adds, removes, renames or writes an
// entry of the folder (not of its subfolders), the frame's window hears of it and lists the folder
// again. Notices come once per settled burst of changes, on the watch's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FolderWatch/FolderWatch.h"

// The event id the frame's window receives a notice with (WM_APP + 4).
inline constexpr int kFolderChangeMessage = 32772;

// What changed: the folder's path and the kind (1: its contents changed).
struct FolderChangeNotice {
    std::wstring path;
    int32_t kind = 1;
};

class FolderChangeWatcher {
public:
    // Where notices go, called on a watch thread; the receiver owns the notice.
    using Target = std::function<void(std::unique_ptr<FolderChangeNotice>)>;

    FolderChangeWatcher() = default;
    // Stops every live watch and returns once all have ended.
    ~FolderChangeWatcher();
    FolderChangeWatcher(const FolderChangeWatcher&) = delete;
    FolderChangeWatcher& operator=(const FolderChangeWatcher&) = delete;

    // Starts one watch per path, skipping empty paths and paths already watched; a watch that
    // ended on its own (its folder went) is joined and started afresh. Returns how many started.
    int StartWatching(const std::vector<std::wstring>& paths, Target target);
    // Ends the path's watch; a path not watched changes nothing.
    void StopWatching(const std::wstring& path);
    // Whether the path's watch still runs.
    bool IsWatching(const std::wstring& path) const;
    size_t GetWatchCount() const;

private:
    mutable std::mutex m_lock;
    std::map<std::wstring, std::unique_ptr<folderwatch::FolderWatch>> m_watches;
};
