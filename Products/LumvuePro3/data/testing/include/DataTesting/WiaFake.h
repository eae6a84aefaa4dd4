// An in-memory device back end for tests: devices and items are set up by the test, and
// transfers write the item's bytes.
#pragma once

#include <map>
#include <mutex>

#include "Data/WiaBackend.h"

namespace wia {

class FakeBackend : public IBackend {
public:
    struct Item {
        std::map<uint32_t, Value> properties;
        std::vector<ItemKey> children;
        std::string bytes;             // what a transfer writes
        int32_t transferResult = kOk;  // kFalse: done, with S_FALSE
    };

    // A device root with its information; answers the root's key.
    ItemKey AddDevice(DeviceInfo info, std::map<uint32_t, Value> rootProperties = {});
    ItemKey AddItem(ItemKey parent, std::map<uint32_t, Value> properties, std::string bytes = {});
    Item* Find(ItemKey key);
    // Unplugs a device: every later call on its items answers kGone.
    void Unplug(ItemKey root);

    std::vector<DeviceInfo> EnumerateDevices() override;
    int32_t CreateDevice(const std::wstring& deviceID, ItemKey& root) override;
    int32_t ReadProperty(ItemKey item, uint32_t id, Value& value) override;
    int32_t EnumerateChildren(ItemKey item, std::vector<ItemKey>& children) override;
    int32_t TransferToFile(ItemKey item, const std::wstring& path) override;
    int32_t DeleteItem(ItemKey item) override;
    void Revoke(ItemKey item) override;

private:
    int32_t Check(ItemKey key) const;

    std::mutex m_lock;
    std::vector<std::pair<DeviceInfo, ItemKey>> m_devices;
    std::map<ItemKey, Item> m_items;
    std::map<ItemKey, ItemKey> m_rootOf;
    std::vector<ItemKey> m_unplugged;
    ItemKey m_next = 1;
};

}  // namespace wia
