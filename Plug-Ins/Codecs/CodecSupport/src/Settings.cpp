/*
 * Reads plug-in settings from the registry and keeps one pixel limit for all callers. The limit is
 * either set directly or left pending until PixelLimit first needs it, and the later of the two
 * requests counts. Changes are made under pendingLock, while a read with nothing pending takes no
 * lock.
 */
#include "CodecSupport/Settings.h"

#include <atomic>
#include <mutex>
#include <string>

#include "Registry/Registry.h"
#include "Win/TextCodec.h"

namespace codec {

// The one place that reads a stored setting: a 4-byte value, else the default.
uint32_t ReadPlugInSetting(const char* plugIn, const wchar_t* name, uint32_t fallback) {
    const std::wstring path = L"Software\\Vyk Systems\\PlugIns\\" + win::Utf8ToWide(plugIn ? plugIn : "");
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return fallback;
    uint32_t value = 0;
    DWORD size = sizeof value;
    const LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && size == sizeof value ? value : fallback;
}

uint64_t ReadPixelLimit(const char* plugIn) {
    const uint32_t limit = ReadPlugInSetting(plugIn, L"MaxPixels", 0);
    return limit ? limit : kDefaultPixelLimit;
}

namespace {
std::atomic<uint64_t> pixelLimit{kDefaultPixelLimit};
// The plug-in whose setting is still to be read, or null.
std::atomic<const char*> pendingPlugIn{nullptr};
std::mutex pendingLock;
}

void SetPixelLimit(uint64_t pixels) {
    std::lock_guard hold(pendingLock);
    // A read still pending would otherwise overwrite the limit set here.
    pendingPlugIn = nullptr;
    pixelLimit = pixels ? pixels : kDefaultPixelLimit;
}

void ReadPixelLimitOnFirstUse(const char* plugIn) {
    std::lock_guard hold(pendingLock);
    // Only the pointer is kept, so the name must stay valid until the limit is read.
    pendingPlugIn = plugIn;
}

uint64_t PixelLimit() {
    if (pendingPlugIn.load(std::memory_order_acquire)) {
        std::lock_guard hold(pendingLock);
        // Checked again under the lock, since another thread may have done the read meanwhile. The
        // limit is stored before the pointer is cleared, so whoever sees null also sees the new
        // limit.
        if (const char* plugIn = pendingPlugIn.load()) {
            pixelLimit = ReadPixelLimit(plugIn);
            pendingPlugIn = nullptr;
        }
    }
    return pixelLimit;
}

bool AboveLimit(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return true;
    return uint64_t(width) * uint64_t(height) > PixelLimit();
}

}  // namespace codec
