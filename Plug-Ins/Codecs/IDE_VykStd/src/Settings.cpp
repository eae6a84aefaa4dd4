// Settings of the plug-in under HKCU "Software\Vyk Systems\PlugIns\IDE_VykStd".
#include <algorithm>
#include <atomic>
#include <mutex>

#include "Plugin.h"

namespace vyk {

namespace {

// The one place that reads a stored setting. The registry store is not linked into the plug-in
// yet, so every setting has its default; reading the store belongs here and nowhere else.
uint32_t ReadPlugInSetting(const wchar_t* /*name*/, uint32_t fallback) { return fallback; }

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
