// Cameras and scanners as file items. The device access keeps the property ids and item
// flags of Windows Image Acquisition, so the items answer as they would there; a back end
// (libgphoto2, SANE, or the tests' in-memory devices) serves them. Items are named by keys of the
// back end's own item table, which take the place of interface-table cookies and may be used
// from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace wia {

// Property ids.
enum : uint32_t {
    kDeviceType = 5,  // scanners have class 1 in the high word
    kItemName = 4098,
    kFullItemName = 4099,
    kItemTime = 4100,  // a SYSTEMTIME as eight 16-bit values
    kItemFlags = 4101,
    kTymed = 4108,
    kPixelsPerLine = 4112,
    kNumberOfLines = 4114,
    kItemSize = 4116,
    kMinBufferSize = 4118,
    kFileNameExtension = 4123,
    kSuppressPropertyPage = 4124,
    kThumbnail = 5122,
    kThumbWidth = 5123,
    kThumbHeight = 5124,
};

// Item flag bits.
enum : int32_t { kFile = 0x2, kFolder = 0x4, kRoot = 0x8, kAudio = 0x20, kVideo = 0x10000 };

// Answers of the back end: 0 done, 1 done with nothing more to say (both success), below 0 a
// failure (a device that went away answers kGone).
enum : int32_t { kOk = 0, kFalse = 1, kFailed = -1, kGone = -2, kNoItem = -3 };
inline bool Succeeded(int32_t result) { return result >= 0; }

using Value = std::variant<std::monostate, int32_t, std::wstring, std::vector<uint8_t>, std::vector<uint16_t>>;
bool IsEmpty(const Value& value);

using ItemKey = int64_t;  // 0: none
// A device's information: named properties ("Unique Device ID", "Description", ...).
using DeviceInfo = std::vector<std::pair<std::wstring, Value>>;

// The 28 property reads of one item, in the order the controller makes them.
std::vector<uint32_t> ItemPropertyReads();

// A 24-bit thumbnail of `width` x `height` from a byte vector: false when a side is not
// positive or above kMaxThumbnailSide, or the data holds fewer than width x height x 3 bytes.
constexpr int32_t kMaxThumbnailSide = 4096;
bool DecodeThumbnail(const Value& width, const Value& height, const Value& data, int32_t& outWidth,
                     int32_t& outHeight, std::vector<uint8_t>& pixels);

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual std::vector<DeviceInfo> EnumerateDevices() = 0;
    // The root item of the device with that unique id.
    virtual int32_t CreateDevice(const std::wstring& deviceID, ItemKey& root) = 0;
    virtual int32_t ReadProperty(ItemKey item, uint32_t id, Value& value) = 0;
    virtual int32_t EnumerateChildren(ItemKey item, std::vector<ItemKey>& children) = 0;
    virtual int32_t TransferToFile(ItemKey item, const std::wstring& path) = 0;
    virtual int32_t DeleteItem(ItemKey item) = 0;
    // Forgets the key; later calls with it answer kNoItem.
    virtual void Revoke(ItemKey item) = 0;
};

}  // namespace wia
