// Stored settings of a plug-in, under HKCU "Software\Vyk Systems\PlugIns\<plug-in>", and the
// pixel limit that every picture of the module is checked against before it is allocated.
#pragma once

#include <cstdint>

namespace codec {

inline constexpr uint64_t kDefaultPixelLimit = uint64_t(1) << 30;

// The one place that reads a stored setting; `fallback` when it is not stored.
uint32_t ReadPlugInSetting(const char* plugIn, const wchar_t* name, uint32_t fallback);
// The plug-in's "MaxPixels" setting (0 or missing: the default).
uint64_t ReadPixelLimit(const char* plugIn);

// The module's pixel limit, set by the plug-in when it reads its settings.
void SetPixelLimit(uint64_t pixels);
// The limit is read from `plugIn`'s settings when it is first needed (a string that lives as
// long as the module): a plug-in that a process loads but never uses opens no settings store.
void ReadPixelLimitOnFirstUse(const char* plugIn);
uint64_t PixelLimit();
// True when width x height is above the limit (sizes of 0 or below count as above).
bool AboveLimit(int64_t width, int64_t height);

}  // namespace codec
