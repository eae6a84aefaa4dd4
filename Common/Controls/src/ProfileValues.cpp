#include "Controls/ProfileValues.h"

#include "Controls/MessageBoxCore.h"
#include "Registry/Registry.h"

#include <mutex>

namespace {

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
