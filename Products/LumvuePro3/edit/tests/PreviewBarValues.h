// The preview bar's values of a group as the registry itself reads and writes them, beside our
// wrapper.
#pragma once

#include "Edit/PreviewBarMemory.h"
#include "Registry/Registry.h"

// The stored DWORD `name` of `group`; -1 when it is missing.
inline long long StoredPreviewBarValue(const wchar_t* group, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PreviewBarKey(group).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = 4, type = 0;
    const LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
}
