/*
 * Keeps devices and their items in maps under one mutex and answers the back-end calls from them.
 * Adding a device or an item hands out the next key and records which device root the key belongs
 * to. Reads, listings, transfers and deletes pass their key through Check first, which turns one
 * unplugged root into kGone for everything below it. Check takes no lock itself, because the mutex
 * is not recursive, so its callers must already hold m_lock.
 */
#include "DataTesting/WiaFake.h"

#include "Win/AtomicFile.h"
#include "Win/WidePath.h"

namespace wia {

ItemKey FakeBackend::AddDevice(DeviceInfo info, std::map<uint32_t, Value> rootProperties) {
    std::lock_guard lock(m_lock);
    const ItemKey key = m_next++;
    m_items[key].properties = std::move(rootProperties);
    m_rootOf[key] = key;
    m_devices.emplace_back(std::move(info), key);
    return key;
}

ItemKey FakeBackend::AddItem(ItemKey parent, std::map<uint32_t, Value> properties, std::string bytes) {
    std::lock_guard lock(m_lock);
    const ItemKey key = m_next++;
    m_items[key] = Item{std::move(properties), {}, std::move(bytes)};
    m_items[parent].children.push_back(key);
    m_rootOf[key] = m_rootOf[parent];
    return key;
}

FakeBackend::Item* FakeBackend::Find(ItemKey key) {
    std::lock_guard lock(m_lock);
    auto it = m_items.find(key);
    // Map nodes keep their address when other keys are added, so the pointer stays good until this
    // item is deleted.
    return it == m_items.end() ? nullptr : &it->second;
}

void FakeBackend::Unplug(ItemKey root) {
    std::lock_guard lock(m_lock);
    m_unplugged.push_back(root);
}

// A key needs both its root entry and its item. Revoke drops the first and DeleteItem the second,
// and either gives kNoItem before unplugging is considered.
int32_t FakeBackend::Check(ItemKey key) const {
    auto root = m_rootOf.find(key);
    if (root == m_rootOf.end() || !m_items.count(key)) return kNoItem;
    for (ItemKey gone : m_unplugged)
        if (gone == root->second) return kGone;
    return kOk;
}

std::vector<DeviceInfo> FakeBackend::EnumerateDevices() {
    std::lock_guard lock(m_lock);
    std::vector<DeviceInfo> out;
    for (const auto& [info, root] : m_devices)
        if (Check(root) == kOk) out.push_back(info);
    return out;
}

int32_t FakeBackend::CreateDevice(const std::wstring& deviceID, ItemKey& root) {
    std::lock_guard lock(m_lock);
    for (const auto& [info, key] : m_devices)
        for (const auto& [name, value] : info)
            if (name == L"Unique Device ID" && value == Value(deviceID)) {
                root = key;
                return Check(key);
            }
    return kFailed;
}

int32_t FakeBackend::ReadProperty(ItemKey item, uint32_t id, Value& value) {
    std::lock_guard lock(m_lock);
    if (int32_t r = Check(item); r != kOk) return r;
    const auto& properties = m_items[item].properties;
    auto it = properties.find(id);
    if (it == properties.end()) return kFailed;
    value = it->second;
    return kOk;
}

int32_t FakeBackend::EnumerateChildren(ItemKey item, std::vector<ItemKey>& children) {
    std::lock_guard lock(m_lock);
    if (int32_t r = Check(item); r != kOk) return r;
    children = m_items[item].children;
    return kOk;
}

int32_t FakeBackend::TransferToFile(ItemKey item, const std::wstring& path) {
    std::string bytes;
    int32_t result;
    {
        std::lock_guard lock(m_lock);
        if (int32_t r = Check(item); r != kOk) return r;
        bytes = m_items[item].bytes;
        result = m_items[item].transferResult;
    }
    // The file is written without the lock. A preset failure returns before the path is touched;
    // after a good write the preset code itself is answered, not plain kOk.
    if (!Succeeded(result)) return result;
    std::error_code error;
    return WriteFileAtomically(win::PathOfWide(path), bytes, error) ? result : kFailed;
}

int32_t FakeBackend::DeleteItem(ItemKey item) {
    std::lock_guard lock(m_lock);
    if (int32_t r = Check(item); r != kOk) return r;
    // The key leaves the child lists too, so no later listing names the erased item.
    for (auto& [key, other] : m_items) std::erase(other.children, item);
    m_items.erase(item);
    return kOk;
}

void FakeBackend::Revoke(ItemKey item) {
    std::lock_guard lock(m_lock);
    m_rootOf.erase(item);
}

}  // namespace wia
