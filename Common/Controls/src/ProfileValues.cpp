/*
 * Reads and writes an application's settings under HKEY_CURRENT_USER, one registry key per
 * section. Each call builds its path through SectionKey from the current profile key, so a change
 * made with SetApplicationProfileKey applies from the next call on. Readers return the caller's
 * default on failure, while writers create the key and report success as a bool.
 */
#include "Controls/ProfileValues.h"

#include "Controls/MessageBoxCore.h"
#include "Registry/Registry.h"
#include "Win/TextCodec.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Guards g_key, which is handed out only as a copy.
std::mutex g_lock;
std::wstring g_key;

std::wstring SectionKey(const wchar_t* section) {
    return ApplicationProfileKey() + L"\\" + (section ? section : L"");
}

}  // namespace

void SetApplicationProfileKey(const std::wstring& key) {
    std::lock_guard lock(g_lock);
    g_key = key;
}

std::wstring ApplicationProfileKey() {
    {
        std::lock_guard lock(g_lock);
        if (!g_key.empty()) return g_key;
    }
    return L"Software\\" + ProgramFileName();
}

// The default also covers a value of the wrong type or size. Negative numbers survive the trip
// through DWORD, so -1 reads back as -1.
int GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = 0, value = 0, size = sizeof value;
    LONG rc = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? int(value) : defaultValue;
}

bool WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD v = DWORD(value);
    LONG rc = RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

std::wstring GetProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue) {
    const std::wstring fallback = defaultValue ? defaultValue : L"";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return fallback;
    DWORD type = 0, size = 0;
    // The first query asks only for type and size in bytes, the second fetches the data. The value
    // may change in between, so result and type are checked again afterwards, and the shorter of
    // the two sizes is decoded.
    LONG rc = RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size);
    std::vector<BYTE> bytes;
    if (rc == ERROR_SUCCESS && type == REG_SZ) {
        bytes.resize(size);
        rc = RegQueryValueExW(key, entry, nullptr, &type, bytes.data(), &size);
    }
    RegCloseKey(key);
    // A stored text, even an empty one, takes precedence over the default.
    if (rc != ERROR_SUCCESS || type != REG_SZ) return fallback;
    // The hives keep texts in UTF-16 (little-endian), as the registry does.
    return win::Utf16LEToWide(bytes.data(), std::min<size_t>(size, bytes.size()));
}

bool WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // A null value stores an empty text; it does not delete the entry.
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(value ? value : L"", true);
    LONG rc = RegSetValueExW(key, entry, 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
