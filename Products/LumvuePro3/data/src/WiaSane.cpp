// Scanners through SANE: each device is a root without children. Scanning itself belongs
// to the acquire wizard's TWAIN source; here a scanner is only listed, through the same
// listing and the same SANE initialisation as that source's.
#include <map>
#include <mutex>

#include "Data/WiaDevices.h"
#include "Twain/SaneLibrary.h"
#include "Win/TextCodec.h"

namespace wia {
namespace {

class SaneBackend : public IBackend {
public:
    explicit SaneBackend(ItemKey firstKey) : m_next(firstKey) {}

    std::vector<DeviceInfo> EnumerateDevices() override {
        // Held during the whole listing, so other calls on this back end wait for it.
        std::lock_guard lock(m_lock);
        // Keys from the previous listing end here; m_next runs on, so they cannot come to mean
        // another scanner.
        m_roots.clear();
        std::vector<DeviceInfo> infos;
        for (const twain::SaneDeviceInfo& device : twain::ListSaneDevices()) {
            // The prefix is what DefaultBackend looks at to send CreateDevice here.
            const std::wstring id = win::Utf8ToWide("sane:" + device.name);
            std::string description = device.vendor;
            // Joins vendor and model with one space, and without a leading space when the vendor
            // is empty.
            if (!device.model.empty()) description += (description.empty() ? "" : " ") + device.model;
            infos.push_back({{L"Unique Device ID", id}, {L"Description", win::Utf8ToWide(description)}});
            m_roots.emplace(m_next++, Root{id, win::Utf8ToWide(device.model.empty() ? device.name : device.model)});
        }
        return infos;
    }

    // Looks the id up among the last listing's roots and does not open the scanner, so
    // EnumerateDevices has to come first.
    int32_t CreateDevice(const std::wstring& deviceID, ItemKey& root) override {
        std::lock_guard lock(m_lock);
        for (const auto& [key, device] : m_roots)
            if (device.id == deviceID) {
                root = key;
                return kOk;
            }
        return kFailed;
    }

    int32_t ReadProperty(ItemKey item, uint32_t id, Value& value) override {
        std::lock_guard lock(m_lock);
        auto it = m_roots.find(item);
        if (it == m_roots.end()) return kNoItem;
        // This is the lowest value IsScanner accepts, so the controller does not enumerate items
        // below it.
        if (id == kDeviceType) value = int32_t(0x10000);  // class 1: scanner
        else if (id == kItemFlags) value = int32_t(kRoot | kFolder);
        else if (id == kItemName) value = it->second.name;
        else if (id == kFullItemName) value = it->second.id;
        else return kFailed;
        return kOk;
    }

    // A known scanner succeeds with no children; a key that was revoked or comes from an older
    // listing gives kNoItem.
    int32_t EnumerateChildren(ItemKey item, std::vector<ItemKey>&) override {
        std::lock_guard lock(m_lock);
        return m_roots.count(item) ? kOk : kNoItem;
    }
    int32_t TransferToFile(ItemKey, const std::wstring&) override { return kFailed; }
    int32_t DeleteItem(ItemKey) override { return kFailed; }
    // The scanner also disappears for CreateDevice until the next listing gives it a new key.
    void Revoke(ItemKey item) override {
        std::lock_guard lock(m_lock);
        m_roots.erase(item);
    }

private:
    struct Root {
        std::wstring id;
        std::wstring name;
    };
    std::mutex m_lock;  // the roots; the listing keeps its own lock
    twain::SaneUse m_sane;
    ItemKey m_next;
    std::map<ItemKey, Root> m_roots;
};

}  // namespace

// firstKey has to match the boundary by which the caller tells scanner keys from camera keys.
std::shared_ptr<IBackend> MakeSaneBackend(ItemKey firstKey) { return std::make_shared<SaneBackend>(firstKey); }

}  // namespace wia
