// The crop ratios a user keeps: one registry sub-key per ratio under "Crop\Crop Ratios", named by
// its text, with the DWORD values "Width" and "Height". The crop page and the develop crop group
// both list them from here. The store is outside input: an entry whose sides are not both
// positive is never listed (every proportion divides by them), but is left where it is.
#pragma once

#include <string>
#include <vector>

class ResourceModule;

inline constexpr const wchar_t* kCropKey = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Crop";
inline constexpr const wchar_t* kCropRatiosKey = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Crop\\Crop Ratios";

struct CropRatio {
    std::wstring name;
    int width = 0;
    int height = 0;
    bool operator==(const CropRatio&) const = default;
};

// The eleven ratios a user starts with (two names are strings of `module`).
std::vector<CropRatio> DefaultCropRatios(const ResourceModule* module);

// The stored ratios in enumeration order, usable ones only. The defaults are written first when
// the key has no sub-key at all: a user who deleted some keeps them deleted.
std::vector<CropRatio> ReadCropRatios(const ResourceModule* module = nullptr);

// The name a ratio typed as width and height gets: "%d x %d".
std::wstring CustomCropRatioName(int width, int height);

// Creates the ratio's sub-key. False, and nothing written, for sides that are not positive, a
// name that is empty or holds "\" (it would name a key path, not one ratio), or a failed write.
bool StoreCropRatio(const CropRatio& ratio);

// Removes the ratio's sub-key; false when there was none or the name is not one ratio's.
bool DeleteCropRatio(const std::wstring& name);

// "OutsideBrightness" under the crop key: -40 when missing (the key is made on first use), 0 when
// the key cannot be opened.
int ReadCropOutsideBrightness();
void StoreCropOutsideBrightness(int value);
