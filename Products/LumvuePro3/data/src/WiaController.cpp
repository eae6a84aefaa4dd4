/*
 * Builds the tree of device and item entries from a back end and carries out transfers, deletions
 * and revocations on it. Refresh creates one root entry per device that opens, and EnumerateItems
 * fills every root except a scanner's, recursively. Entries carry the back end's item key, which
 * the later operations hand back to it; key 0 marks an entry without a device item. The shared
 * instance and the back-end pointer each have their own lock, while the device list is used here
 * without one.
 */
#include "Data/WiaController.h"

#include "Data/WiaEntry.h"

namespace {

std::mutex g_controllerLock;
CWIAController* g_controller = nullptr;

CWIAEntry* Entry(const DirEntryRefCountPtr& item) { return dynamic_cast<CWIAEntry*>(item.GetPointer()); }

}  // namespace

// A null manager keeps the one already set; a non-null one replaces it, also on an existing
// instance.
CWIAController* CWIAController::GetInstance(CDataManager* manager) {
    std::lock_guard lock(g_controllerLock);
    if (!g_controller) g_controller = new CWIAController(manager);
    if (manager) g_controller->m_manager = manager;
    return g_controller;
}

// Pointers obtained from GetInstance dangle after this; the next GetInstance builds a new
// controller with an empty device list.
void CWIAController::DestroyInstance() {
    std::lock_guard lock(g_controllerLock);
    delete g_controller;
    g_controller = nullptr;
}

void CWIAController::SetBackend(std::shared_ptr<wia::IBackend> backend) {
    std::lock_guard lock(m_backendLock);
    m_backend = std::move(backend);
}

// The default back end is made on first use, and again after SetBackend was given null. Callers
// get their own shared pointer, so a back end replaced in the middle of a call lives until that
// call is done.
std::shared_ptr<wia::IBackend> CWIAController::Backend() {
    std::lock_guard lock(m_backendLock);
    if (!m_backend) m_backend = MakeDefaultWiaBackend();
    return m_backend;
}

// Entries of the previous run are dropped before the back end lists again, since listing may
// invalidate their keys: the camera back end closes its cameras and forgets all items at that
// point.
void CWIAController::Refresh() {
    m_devices.clear();
    std::shared_ptr<wia::IBackend> backend = Backend();
    for (const wia::DeviceInfo& info : backend->EnumerateDevices()) {
        std::wstring deviceID, description;
        for (const auto& [name, value] : info) {
            const std::wstring* text = std::get_if<std::wstring>(&value);
            if (!text) continue;
            if (name == L"Unique Device ID") deviceID = *text;
            else if (name == L"Description") description = *text;
        }
        wia::ItemKey root = 0;
        // A device without an id, or one that cannot be opened, gets no entry; the remaining ones
        // are still listed.
        if (deviceID.empty() || !wia::Succeeded(backend->CreateDevice(deviceID, root))) continue;
        auto* entry = new CWIAEntry(root, {}, m_manager);
        m_devices.emplace_back(entry);
        entry->SetDeviceID(deviceID);
        entry->SetDescription(description);
        // A scanner's entry keeps its key, id and description but gets no properties, so its
        // GetFlags returns 0.
        if (!IsScanner(root)) EnumerateItems(root, *entry, description);
    }
}

// The device class sits in the upper 16 bits: 0x10000 is accepted, a camera's 0x20000 is not. A
// type that cannot be read counts as no scanner, so that device's items are enumerated.
bool CWIAController::IsScanner(wia::ItemKey root) {
    wia::Value type;
    if (!wia::Succeeded(Backend()->ReadProperty(root, wia::kDeviceType, type))) return false;
    const int32_t* value = std::get_if<int32_t>(&type);
    return value && *value >= 0x10000 && *value <= 0x1FFFF;
}

void CWIAController::EnumerateItems(wia::ItemKey item, CWIAEntry& entry, const std::wstring& description) {
    std::shared_ptr<wia::IBackend> backend = Backend();
    entry.SetDeviceDescription(description);
    for (uint32_t id : wia::ItemPropertyReads()) {
        wia::Value value;
        // Failed and empty reads are not stored, so the entry's getters see them as absent.
        if (wia::Succeeded(backend->ReadProperty(item, id, value)) && !wia::IsEmpty(value))
            entry.SetProperty(id, std::move(value));
    }
    entry.SetKey(item);
    std::vector<wia::ItemKey> children;
    if (!wia::Succeeded(backend->EnumerateChildren(item, children))) return;
    for (wia::ItemKey child : children) {
        auto* childEntry = new CWIAEntry(child, {}, m_manager);
        // The parent's counted pointer owns the child from here on, which keeps the raw childEntry
        // usable below.
        entry.AddChild(DirEntryRefCountPtr(childEntry));
        const bool thumbnail = ReadThumbnail(child, *childEntry);
        EnumerateItems(child, *childEntry, description);
        // A "file" of size 0 without a thumbnail is nothing the user could copy.
        uint32_t size = 1;
        // This has to follow the recursive call, which loads the child's flags and size. An
        // unknown size makes GetSize return false, so such a file keeps its flag; a known size of
        // 0 loses it, and CollectFiles then passes the item over.
        if ((childEntry->GetFlags() & wia::kFile) && !thumbnail && childEntry->GetSize(size) && size == 0)
            childEntry->ClearFileFlag();
    }
}

// The entry is touched only when all three reads succeed and the pixels decode.
bool CWIAController::ReadThumbnail(wia::ItemKey item, CWIAEntry& entry) {
    std::shared_ptr<wia::IBackend> backend = Backend();
    wia::Value width, height, data;
    if (!wia::Succeeded(backend->ReadProperty(item, wia::kThumbWidth, width)) ||
        !wia::Succeeded(backend->ReadProperty(item, wia::kThumbHeight, height)) ||
        !wia::Succeeded(backend->ReadProperty(item, wia::kThumbnail, data)))
        return false;
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (!wia::DecodeThumbnail(width, height, data, w, h, pixels)) return false;
    entry.SetThumbnail(w, h, std::move(pixels));
    return true;
}

DirEntryRefCountPtr CWIAController::FindDevice(const std::wstring& deviceID) const {
    for (const DirEntryRefCountPtr& device : m_devices)
        if (CWIAEntry* entry = Entry(device); entry && entry->GetDeviceID() == deviceID) return device;
    return {};
}

// Parents come before their children. The walk goes below files too, not just folders.
void CWIAController::CollectFiles(const DirEntryRefCountPtr& item, CDirRefTable* out) {
    CWIAEntry* entry = Entry(item);
    if (!entry || !out) return;
    if (entry->GetFlags() & wia::kFile) out->Add(item);
    for (const DirEntryRefCountPtr& child : entry->GetChildren()) CollectFiles(child, out);
}

bool CWIAController::TransferToFile(const DirEntryRefCountPtr& item, const std::wstring& path) {
    CWIAEntry* entry = Entry(item);
    if (!entry || !entry->GetKey()) return false;
    return wia::Succeeded(Backend()->TransferToFile(entry->GetKey(), path));
}

bool CWIAController::DeleteItem(const DirEntryRefCountPtr& item) {
    CWIAEntry* entry = Entry(item);
    if (!entry || !entry->GetKey()) return false;
    return wia::Succeeded(Backend()->DeleteItem(entry->GetKey()));
}

// With the key zeroed, later transfers, deletions and revocations of this entry stop before
// reaching the back end.
void CWIAController::RevokeItem(const DirEntryRefCountPtr& item) {
    if (CWIAEntry* entry = Entry(item); entry && entry->GetKey()) {
        Backend()->Revoke(entry->GetKey());
        entry->SetKey(0);
    }
}
