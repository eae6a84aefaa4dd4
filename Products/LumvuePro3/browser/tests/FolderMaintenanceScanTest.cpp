// Folder maintenance against a real catalog made through the request layer, with the listing's
// real scanner threads: while the maintenance holds the catalog's exclusive mode, a scan that
// asks to reserve the catalog is refused (618) and a scanner thread's catalog requests wait in
// the pool, so nothing the scan would write lands in the middle of the maintenance; once the
// mode ends the scan goes on and the refresh after the dialog scans again. Run under
// ThreadSanitizer as well.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Browser/CatalogCommands.h"
#include "Catalog/records/Notifications.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/requests/RequestCodes.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/AssetStore.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"

namespace FolderMaintenanceScanTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The catalog the data manager uses, noting when a request of the scan's first step (the folder
// root of a listed item) is asked and when it is answered.
class WatchedCatalog : public CRequestLayerCatalog {
public:
    using CRequestLayerCatalog::CRequestLayerCatalog;

    int32_t GetFolderRootRecByPath(const std::wstring& key, CDBFolderRootRec& record) override {
        Note(m_asked);
        const int32_t status = CRequestLayerCatalog::GetFolderRootRecByPath(key, record);
        Note(m_answered);
        return status;
    }
    // Waits until `count` requests were asked (or answered); false after 20 s.
    bool WaitAsked(int count) { return Wait(m_asked, count, 20s); }
    bool WaitAnswered(int count, std::chrono::milliseconds limit = 20s) { return Wait(m_answered, count, limit); }
    int Answered() {
        std::lock_guard guard(m_lock);
        return m_answered;
    }

private:
    void Note(int& counter) {
        std::lock_guard guard(m_lock);
        ++counter;
        m_changed.notify_all();
    }
    bool Wait(const int& counter, int count, std::chrono::milliseconds limit) {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, limit, [&] { return counter >= count; });
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_asked = 0, m_answered = 0;
};

// A pictures folder and a catalog beside it, both removed at the end; the catalog is opened by a
// data manager as the program opens it.
struct CatalogOnDisk {
    CatalogOnDisk() {
        char pattern[] = "/tmp/lumvue-maintenance-XXXXXX";
        root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "registry").c_str(), 1);
        ThreadLib::Init(0);
        fs::create_directories(root / "pictures");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) std::ofstream(root / "pictures" / name) << "x";
        static ResourceModule* const strings = [] {
            auto* module = new ResourceModule;
            AddCatalogStrings(*module);
            return module;
        }();
        savedStrings = GetDefaultResourceModule();
        SetDefaultResourceModule(strings);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        EXPECT_EQ(layer.Start(&handlers), 1);
        path = (root / "catalog").wstring();
        catalog = std::make_unique<WatchedCatalog>(layer.Requests(), path);
        dm = std::make_unique<CDataManager>(catalog.get(), path);
        EXPECT_TRUE(dm->OpenDatabase());
    }
    ~CatalogOnDisk() {
        dm.reset();
        catalog.reset();
        layer.Stop();
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(savedStrings);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    CDirRefTable Pictures() {
        CDirRefTable items;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) items.Add(dm->GetDirEntry((root / "pictures" / name).wstring()));
        return items;
    }
    fs::path root;
    std::wstring path;
    const ResourceModule* savedStrings = nullptr;
    CNotificationHandlers handlers;
    RequestLayer layer{{nullptr, 10, 0ms, 32, 10s, 2s}};
    std::unique_ptr<WatchedCatalog> catalog;
    std::unique_ptr<CDataManager> dm;
};

// The frame around folder maintenance: its listing is the real manager, the rest is noted.
class ManagerHost : public IExclusiveOperationHost {
public:
    ManagerHost(CBrowseAndScanManager& manager, CatalogOnDisk& disk) : m_manager(manager), m_disk(disk) {}

    bool RefuseWhenSeveralFrames() override { return false; }
    bool RefuseWhenOnlineBusy() override { return false; }
    void HoldHandOver(bool) override {}
    bool SuspendTrayIcon() override { return false; }
    bool StopBrowsing() override { return false; }
    void RestoreTrayIcon() override {}
    // As the frame's refresh does: the shown pictures are scanned again.
    void RefreshView() override {
        ++refreshes;
        StartScan();
    }
    void WatchShownFolders() override {}
    void RequestRestart(int) override {}
    bool IsBrowseBusy() override { return m_manager.IsBusy(); }
    void CancelBrowseTasks() override { m_manager.CancelAll(); }
    bool BrowseTasksStopped() override { return !m_manager.IsBusy(); }
    void Pause(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }
    void HideAllFrames() override {}
    void ShowThisFrame() override {}
    void ReleasePooledConnections() override { m_disk.catalog->DropConnections(m_disk.path); }

    void StartScan() {
        const CDirRefTable items = m_disk.Pictures();
        const CScanParam scan;
        m_manager.StartItemScan(&scan, &m_window, &items);
    }
    // The manager's tasks have ended (polled: the manager has no event for it); false after 20 s.
    bool WaitIdle() {
        for (int poll = 0; poll < 1000; ++poll) {
            if (!m_manager.IsBusy()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    int refreshes = 0;

private:
    CBrowseAndScanManager& m_manager;
    CatalogOnDisk& m_disk;
    BrowseWindow m_window = nullptr;  // the scan reports to no window
};

}  // namespace

TEST(FolderMaintenanceScan, AScanWhileMaintenanceHoldsTheCatalogWritesNothingUntilItEnds) {
    CatalogOnDisk disk;
    int32_t reservation = 0, reservationAfter = 0;
    {
        CBrowseAndScanManager manager(disk.dm.get());
        ManagerHost host(manager, disk);
        CAssetStore* store = disk.dm->GetAssetStore();
        ASSERT_NE(store, nullptr);

        const int result = RunFolderMaintenance(host, [&] {
            // The dialog's work on a catalog object of its own, in the catalog's exclusive mode.
            CRequestLayerCatalog maintenance(disk.layer.Requests(), disk.path);
            EXPECT_EQ(maintenance.HoldConnection(disk.path, kHoldFirst, 0), CDBR_SUCCESS);

            // A scan started from another thread: the folder-scan wizard's reservation is refused,
            // and a scanner thread of the manager gets no answer while the mode lasts.
            std::thread other([&] {
                reservation = disk.catalog->HoldConnection(disk.path, kHoldSecond, 259);
                EXPECT_FALSE(store->ReserveCatalog(259));
                host.StartScan();
            });
            other.join();
            EXPECT_TRUE(disk.catalog->WaitAsked(1)) << "the scan never reached the catalog";
            // An answer here would be a scan interleaved with the maintenance.
            EXPECT_FALSE(disk.catalog->WaitAnswered(1, 300ms));
            EXPECT_TRUE(manager.IsBusy());
            // Nothing of the scan is in the catalog: the maintenance reads through its own hold.
            std::vector<CDBFolderRootRec> roots;
            EXPECT_EQ(maintenance.GetFolderRootList(roots), CDBR_SUCCESS);
            EXPECT_TRUE(roots.empty());

            EXPECT_EQ(maintenance.ReleaseConnection(disk.path, kHoldFirst), CDBR_SUCCESS);
            return 2;  // the folders changed: the view is refreshed
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(host.refreshes, 1);
        // The waiting scan goes on once the mode has ended, and the refresh scans again.
        EXPECT_TRUE(disk.catalog->WaitAnswered(2));
        ASSERT_TRUE(host.WaitIdle());
        reservationAfter = disk.catalog->HoldConnection(disk.path, kHoldSecond, 259);
        if (reservationAfter == CDBR_SUCCESS) disk.catalog->ReleaseConnection(disk.path, kHoldSecond);
    }
    EXPECT_EQ(reservation, CDBR_BUSY);
    EXPECT_EQ(reservationAfter, CDBR_SUCCESS);
    // The scan's writes arrived after the maintenance: the pictures' folder root is recorded now.
    std::vector<CDBFolderRootRec> roots;
    EXPECT_EQ(disk.catalog->GetFolderRootList(roots), CDBR_SUCCESS);
    EXPECT_FALSE(roots.empty());
}

}  // namespace
}  // namespace FolderMaintenanceScanTest_cpp
