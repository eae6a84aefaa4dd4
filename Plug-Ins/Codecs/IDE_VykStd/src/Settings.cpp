// Settings of the plug-in under HKCU "Software\Vyk Systems\PlugIns\IDE_VykStd".
#include <algorithm>
#include <atomic>
#include <mutex>

#include "CodecSupport/Settings.h"
#include "Plugin.h"

namespace vyk {

namespace {

// Guards the options that Current() hands out by reference; take it before calling Current().
std::mutex lock;

Options Load() {
    Options o;
    o.exifRotate = codec::ReadPlugInSetting("IDE_VykStd", L"ExifRotate", 1) != 0;
    o.maxPixels = codec::ReadPixelLimit("IDE_VykStd");
    codec::SetPixelLimit(o.maxPixels);
    return o;
}

Options& Current() {
    // Loaded on the first call, then kept until ReloadOptionsNow replaces it.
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
    // Read before the lock is taken, so callers of CurrentOptions do not wait for the settings.
    const Options fresh = Load();
    std::lock_guard<std::mutex> hold(lock);
    Current() = fresh;
}

}  // namespace vyk
