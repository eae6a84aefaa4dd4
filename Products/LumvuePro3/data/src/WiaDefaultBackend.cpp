/*
 * Joins the camera and scanner back ends into one. Listing puts cameras before scanners; opening a
 * device is routed by the prefix of its id, and every later call by the range its item key falls
 * in. The two must therefore hand out keys from separate ranges.
 */
#include "Data/WiaController.h"
#include "Data/WiaDevices.h"

namespace wia {
namespace {

// Cameras below the scanners' first key, scanners from it on.
class DefaultBackend : public IBackend {
public:
    DefaultBackend() : m_cameras(MakeGPhotoBackend()), m_scanners(MakeSaneBackend(kScannerKeys)) {}
    std::vector<DeviceInfo> EnumerateDevices() override {
        std::vector<DeviceInfo> infos = m_cameras->EnumerateDevices();
        for (DeviceInfo& info : m_scanners->EnumerateDevices()) infos.push_back(std::move(info));
        return infos;
    }
    int32_t CreateDevice(const std::wstring& deviceID, ItemKey& root) override {
        // rfind with position 0 tests for a prefix, the one the scanner back end puts before each
        // id it lists.
        return deviceID.rfind(L"sane:", 0) == 0 ? m_scanners->CreateDevice(deviceID, root)
                                                : m_cameras->CreateDevice(deviceID, root);
    }
    int32_t ReadProperty(ItemKey item, uint32_t id, Value& value) override { return Of(item).ReadProperty(item, id, value); }
    int32_t EnumerateChildren(ItemKey item, std::vector<ItemKey>& children) override {
        return Of(item).EnumerateChildren(item, children);
    }
    int32_t TransferToFile(ItemKey item, const std::wstring& path) override { return Of(item).TransferToFile(item, path); }
    int32_t DeleteItem(ItemKey item) override { return Of(item).DeleteItem(item); }
    void Revoke(ItemKey item) override { Of(item).Revoke(item); }

private:
    // Scanner keys start at 1099511627776; the key just below still goes to the cameras, as does
    // 0.
    static constexpr ItemKey kScannerKeys = ItemKey(1) << 40;
    IBackend& Of(ItemKey item) { return item >= kScannerKeys ? *m_scanners : *m_cameras; }
    std::shared_ptr<IBackend> m_cameras;
    std::shared_ptr<IBackend> m_scanners;
};

}  // namespace
}  // namespace wia

// Each call builds a fresh pair of back ends with their own keys, so keys from one result mean
// nothing to another.
std::shared_ptr<wia::IBackend> MakeDefaultWiaBackend() { return std::make_shared<wia::DefaultBackend>(); }
