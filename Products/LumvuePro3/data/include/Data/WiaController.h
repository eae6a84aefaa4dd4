// The one object of the process that talks to cameras and scanners: lists the devices with
// their item trees, copies an item to a file and deletes an item on its device. Device roots
// and their items are CWIAEntry items. The back end does the talking; the default one serves
// cameras through libgphoto2 and scanners through SANE.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Data/DirRefTable.h"
#include "Data/WiaBackend.h"

class CDataManager;
class CWIAEntry;

class CWIAController {
public:
    // Made on first use; a non-null manager replaces the stored one.
    static CWIAController* GetInstance(CDataManager* manager);
    static void DestroyInstance();

    // The back end of later calls (tests give theirs); without one the default is made at
    // the first refresh.
    void SetBackend(std::shared_ptr<wia::IBackend> backend);

    // Lists the devices again. Not to be run beside another call of the controller.
    void Refresh();
    std::vector<DirEntryRefCountPtr> GetDevices() const { return m_devices; }
    // The first device root whose id is exactly `deviceID` (letter case counts).
    DirEntryRefCountPtr FindDevice(const std::wstring& deviceID) const;
    // Appends the item when it is a file, then its children, depth first.
    static void CollectFiles(const DirEntryRefCountPtr& item, CDirRefTable* out);
    // Copies the item's data into `path`; "done, nothing more to say" counts as done. False
    // for an item without a key and when the device went away.
    bool TransferToFile(const DirEntryRefCountPtr& item, const std::wstring& path);
    bool DeleteItem(const DirEntryRefCountPtr& item);
    void RevokeItem(const DirEntryRefCountPtr& item);

private:
    explicit CWIAController(CDataManager* manager) : m_manager(manager) {}
    void EnumerateItems(wia::ItemKey item, CWIAEntry& entry, const std::wstring& description);
    bool ReadThumbnail(wia::ItemKey item, CWIAEntry& entry);
    bool IsScanner(wia::ItemKey root);
    std::shared_ptr<wia::IBackend> Backend();

    CDataManager* m_manager;
    std::vector<DirEntryRefCountPtr> m_devices;
    std::mutex m_backendLock;
    std::shared_ptr<wia::IBackend> m_backend;
};

// The default back end: cameras through libgphoto2, then scanners through SANE.
std::shared_ptr<wia::IBackend> MakeDefaultWiaBackend();
