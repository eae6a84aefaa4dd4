// Asset records that another program (or another process's connection) wrote to an open
// catalog. The catalog's own notifications come from the connections of this process only; this
// watcher follows the asset table's data file, and once the writes to it have settled it reads
// the records' time stamps: a record whose stamp moved, and whose write was not this process's
// own, is reported by its asset ID. The table file is read without the engine, so the watcher
// takes no lock that could stand in an exclusive open's way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

class CAssetChangeWatcher {
public:
    // Called on the watcher's thread with the asset IDs of one settled burst, each once.
    using AssetsChanged = std::function<void(const std::vector<int64_t>& assetIDs)>;

    static constexpr int kDefaultSettleMs = 200;

    CAssetChangeWatcher(std::filesystem::path catalogFolder, AssetsChanged changed,
                        int settleMs = kDefaultSettleMs);
    ~CAssetChangeWatcher();
    CAssetChangeWatcher(const CAssetChangeWatcher&) = delete;
    CAssetChangeWatcher& operator=(const CAssetChangeWatcher&) = delete;

    // Records the stamps as they are now and starts watching; false when the catalog folder
    // cannot be watched or holds no asset table.
    bool Start();
    // Ends the thread (waiting for it) and stops following this process's own writes.
    void Stop();

private:
    void Run();
    // One look at the table: the asset IDs changed by others since the last look.
    std::vector<int64_t> LookForChanges();
    bool Follow();  // the table file as it is now: its identity, and the own writes followed
    void Unfollow();

    std::filesystem::path m_folder;
    std::filesystem::path m_table;
    AssetsChanged m_changed;
    int m_settleMs;
    int m_inotify = -1;
    int m_wake = -1;
    int m_tableWatch = -1;  // the watch of the table file (the folder's watch hears new files)
    uint64_t m_device = 0, m_inode = 0;
    bool m_following = false;
    std::vector<int64_t> m_stamps;  // by record number - 1
    std::thread m_thread;
};
