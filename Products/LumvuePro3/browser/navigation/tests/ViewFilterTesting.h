// A frame, a file list and a data layer for the view filter's tests: hermetic registry hives,
// a real data manager and browse-and-scan manager, and a record of what the filter sent.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Foundation/ThreadLib.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "WinTesting/ScratchRegistry.h"

namespace navtest {

namespace fs = std::filesystem;

inline void UseOwnRegistry() {
    static const bool done = [] {
        wintest::ProgramScratchRegistry();
        // The browse threads run under the thread library, started once for the whole program.
        ThreadLib::Init(0);
        return true;
    }();
    (void)done;
}

// The finished messages of the browse tasks, as the frame's window would get them.
struct Finished {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;

    static Finished& Get() {
        static Finished log;
        return log;
    }
    static void Install() {
        BrowseNotifyCallbacks callbacks;
        callbacks.finished = [](BrowseWindow, int32_t, const void*) {
            Finished& log = Get();
            std::lock_guard guard(log.lock);
            ++log.count;
            log.changed.notify_all();
        };
        CBrowseAndScanManager::SetNotifyCallbacks(callbacks);
    }
    int Count() {
        std::lock_guard guard(lock);
        return count;
    }
    bool WaitPast(int before) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return count > before; });
    }
};

struct Frame : IBrowser, Observer {
    explicit Frame(CDataManager* data, const wchar_t* keyPath = L"Software\\Lumvue Tests\\ViewFilter")
        : data(data), options(keyPath), manager(data) {
        AddObserver(this);
    }
    ~Frame() override { RemoveAllObservers(); }
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return data; }
    CBrowseAndScanManager* GetBrowseManager() override { return &manager; }
    void BrowseItems(const CDirRefTable& items, int, int) override { browsed.push_back(items); }
    // The frame's way of stepping through the history: the filter makes the item current.
    void BrowseFolder(const CHistoryItem& item) override {
        ++historyBrowses;
        if (filter) filter->InvokeHistoryItem(item);
    }
    int32_t Update(Observable*, UpdateType* update) override {
        kinds.push_back(update->kind);
        return 1;
    }
    CDataManager* data;
    COptions options;
    CBrowseAndScanManager manager;
    std::vector<int32_t> kinds;
    std::vector<CDirRefTable> browsed;
    CViewFilter* filter = nullptr;
    int historyBrowses = 0;
};

struct List : IViewFilterList {
    void PostListChanged(int32_t wparam) override { posted.push_back(wparam); }
    void UpdateController() override { ++updates; }
    std::vector<int32_t> posted;
    int updates = 0;
};

struct Panes : IViewFilterFrame {
    bool IsPaneVisible(int32_t id) override { return id == visible; }
    void CollectPaneFolders(CDirRefTable& out) override { out = folders; }
    void CollectPaneDateRanges(std::vector<CCalendarDateRange>& out) override { out = ranges; }
    void OnViewModeChanged() override { ++modeChanges; }
    void ShowRemovableDriveWarning() override { ++removableWarnings; }
    int32_t ShowCDDriveWarning() override {
        ++cdWarnings;
        return 0;
    }
    int32_t visible = 0;
    CDirRefTable folders;
    std::vector<CCalendarDateRange> ranges;
    int modeChanges = 0, removableWarnings = 0, cdWarnings = 0;
};

// A folder under the system's temporary folder with `files` small files, removed at the end.
struct TempFolder {
    explicit TempFolder(int files, const char* stem = "nav") {
        static int made = 0;
        path = fs::temp_directory_path() /
               (std::string("lumvue-") + stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        fs::create_directories(path);
        for (int i = 0; i < files; ++i) std::ofstream(path / ("p" + std::to_string(i) + ".jpg")) << "x";
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The filter bound to the frame, the list and the panes, started without a first listing.
struct Fixture {
    Fixture() {
        UseOwnRegistry();
        Finished::Install();
        CViewFilter::InstallViewCallbacks();
        filter.Init(&frame, &list, &window, &panes);
        frame.filter = &filter;
        frame.AddObserver(&filter);
        filter.Start({}, false);
    }
    ~Fixture() {
        frame.RemoveObserver(&filter);
        frame.manager.CancelAllAndWait();
    }
    DirEntryRefCountPtr Folder(const fs::path& path) { return data.GetDirEntry(path.wstring()); }
    CDirRefTable Table(std::initializer_list<DirEntryRefCountPtr> items) {
        CDirRefTable table;
        for (const auto& item : items) table.Add(item);
        return table;
    }
    CDataManager data;
    Frame frame{&data};
    List list;
    Panes panes;
    int window = 0;
    CViewFilter filter;
};

}  // namespace navtest
