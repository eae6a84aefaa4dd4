#include "CodecSupport/Settings.h"

#include <atomic>

namespace codec {

// The registry store is not linked into the plug-ins yet, so every setting has its default;
// reading the store belongs here and nowhere else.
uint32_t ReadPlugInSetting(const char* /*plugIn*/, const wchar_t* /*name*/, uint32_t fallback) { return fallback; }

uint64_t ReadPixelLimit(const char* plugIn) {
    const uint32_t limit = ReadPlugInSetting(plugIn, L"MaxPixels", 0);
    return limit ? limit : kDefaultPixelLimit;
}

namespace {
std::atomic<uint64_t> pixelLimit{kDefaultPixelLimit};
}

void SetPixelLimit(uint64_t pixels) { pixelLimit = pixels ? pixels : kDefaultPixelLimit; }
uint64_t PixelLimit() { return pixelLimit; }

bool AboveLimit(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return true;
    return uint64_t(width) * uint64_t(height) > PixelLimit();
}

}  // namespace codec
