// Typed reads and writes of one value of an open key, for settings that keep a default: a value
// that is missing or of another type reads as the fallback.
#pragma once

#include <string>
#include <vector>

#include "Registry/Registry.h"
#include "Win/TextCodec.h"

inline DWORD RegReadDword(HKEY key, const wchar_t* name, DWORD fallback) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return fallback;
    return value;
}

inline std::wstring RegReadString(HKEY key, const wchar_t* name, const std::wstring& fallback) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return fallback;
    std::vector<BYTE> bytes(size);
    if (size && RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return fallback;
    std::wstring text = win::Utf16LEToWide(bytes.data(), size);
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

inline bool RegWriteDword(HKEY key, const wchar_t* name, int32_t value) {
    const DWORD v = DWORD(value);
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) == ERROR_SUCCESS;
}

inline bool RegWriteString(HKEY key, const wchar_t* name, const std::wstring& value) {
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(value, true);
    return RegSetValueExW(key, name, 0, REG_SZ, bytes.data(), DWORD(bytes.size())) == ERROR_SUCCESS;
}
