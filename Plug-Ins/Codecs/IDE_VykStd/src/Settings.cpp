// Settings of the plug-in under HKCU "Software\Vyk Systems\PlugIns\IDE_VykStd".
#include <algorithm>
#include <atomic>
#include <mutex>

#include "Plugin.h"
#include "Registry/Registry.h"

namespace vyk {

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Vyk Systems\\PlugIns\\IDE_VykStd";

// The one place that reads a stored setting: a 4-byte value, else the default.
uint32_t ReadPlugInSetting(const wchar_t* name, uint32_t fallback) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return fallback;
    uint32_t value = 0;
    DWORD size = sizeof value;
    const LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && size == sizeof value ? value : fallback;
}

std::mutex lock;

Options Load() {
    Options o;
    o.exifRotate = ReadPlugInSetting(L"ExifRotate", 1) != 0;
    const uint32_t limit = ReadPlugInSetting(L"MaxPixels", 1u << 30);
    o.maxPixels = limit ? limit : (uint64_t(1) << 30);
    return o;
}

Options& Current() {
    static Options current = Load();
    return current;
}

}  // namespace

std::atomic<bool> initialised{false};

void MarkInitialised() { initialised = true; }
bool Initialised() { return initialised; }

Options CurrentOptions() {
    std::lock_guard<std::mutex> hold(lock);
    return Current();
}

void ReloadOptionsNow() {
    const Options fresh = Load();
    std::lock_guard<std::mutex> hold(lock);
    Current() = fresh;
}

}  // namespace vyk
