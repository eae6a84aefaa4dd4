/*
 * Remembers per group, under the current user's registry key, whether a preview bar is shown and
 * at which zoom level. The read functions fall back to the caller's defaults for values that are
 * absent.
 */
#include "Edit/PreviewBarMemory.h"

#include "Foundation/RegistryKey.h"

namespace {
constexpr const wchar_t* kStateValue = L"PreviewBarState";
constexpr const wchar_t* kZoomValue = L"PreviewBarZoomLevel";
}  // namespace

std::wstring PreviewBarKey(const std::wstring& group) {
    return L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\" + group;
}

PreviewBarRecord ReadPreviewBarState(const std::wstring& group, const PreviewBarDefaults& defaults) {
    PreviewBarRecord record{defaults.state, defaults.zoomLevel};
    RegistryKey key;
    // The key is made when missing; one that cannot be made leaves the bar shown.
    if (key.Open(HKEY_CURRENT_USER, PreviewBarKey(group).c_str()) != 0) {
        record.state = 1;
        return record;
    }
    DWORD value = 0;
    if (key.QueryDWORDValue(kStateValue, value) == 0) record.state = int(value);
    // The stored zoom matters only for a shown bar; a hidden one reports the default.
    if (record.state != 0 && key.QueryDWORDValue(kZoomValue, value) == 0) record.zoomLevel = int(value);
    return record;
}

int ReadPreviewBarZoom(const std::wstring& group, int defaultZoom) {
    RegistryKey key;
    DWORD value = 0;
    if (key.OpenReadKey(HKEY_CURRENT_USER, PreviewBarKey(group).c_str()) != 0 || key.QueryDWORDValue(kZoomValue, value) != 0)
        return defaultZoom;
    return int(value);
}

bool StorePreviewBarState(const std::wstring& group, int state, int zoomLevel) {
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, PreviewBarKey(group).c_str()) != 0) return false;
    if (key.SetDWORD(kStateValue, state ? 1 : 0) != 0) return false;
    // Hiding the bar leaves the stored zoom alone, so ReadPreviewBarZoom still finds the level of
    // the last shown state.
    return !state || key.SetDWORD(kZoomValue, DWORD(zoomLevel)) == 0;
}
