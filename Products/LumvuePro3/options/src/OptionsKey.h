// One group's key while it loads or saves: reads with explicit defaults, writes
// whose results nobody looks at, and the indexed value names of the groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/RegistryKey.h"

// Counts read from the registry size tables; a larger one counts as nothing stored.
inline constexpr int kMaxStoredCount = 378;

class OptionsKey {
public:
    // Creates the key when missing (or opens it read-only); a key that can be neither
    // gives every default and takes no write.
    explicit OptionsKey(const std::wstring& path) { m_key.Open(HKEY_CURRENT_USER, path.c_str()); }
    OptionsKey(const OptionsKey& parent, const wchar_t* subKey) { m_key.OpenSubKey(parent.m_key, subKey); }

    int Int(const wchar_t* name, int defaultValue) const { return int(m_key.GetDWORD(name, DWORD(defaultValue))); }
    void Read(const wchar_t* name, int& member, int defaultValue) const { member = Int(name, defaultValue); }
    // A missing value gives `defaultValue`.
    std::wstring String(const wchar_t* name, const std::wstring& defaultValue = {}) const;
    // The whole value; false when it is missing.
    bool Bytes(const wchar_t* name, std::vector<uint8_t>& bytes) const;
    // The value's size; false when it is missing.
    bool Size(const wchar_t* name, DWORD& size) const;

    void Put(const wchar_t* name, int value) { m_key.SetDWORD(name, DWORD(value)); }
    void Put(const wchar_t* name, const std::wstring& text) { m_key.SetString(name, text.c_str()); }
    void PutBytes(const wchar_t* name, const void* data, size_t size) { m_key.SetBinary(name, data, DWORD(size)); }
    LONG Delete(const wchar_t* name) { return m_key.DeleteValue(name); }

    RegistryKey& Key() { return m_key; }
    const RegistryKey& Key() const { return m_key; }

private:
    RegistryKey m_key;
};

// `pattern` with the index in place of its one %02d or %d.
std::wstring IndexedName(const wchar_t* pattern, int index);
