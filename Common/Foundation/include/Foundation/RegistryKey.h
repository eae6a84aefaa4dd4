// One registry key path that may live in two places at once: a key read first,
// a fallback key read when the first lacks a value (typically the machine-wide
// copy), a key written to, and a second key written to when the first write
// fails (typically the per-user copy). Nothing is cached: every read and write
// goes to the registry. Results are registry error codes (0 = success).
#pragma once

#include <string>

#include "Foundation/Table.h"
#include "Registry/Registry.h"

class IComboList;
class StringTable;

// A table of 8-bit strings from the common allocator.
using StringTableA = Table<char, char*>;

class RegistryKey {
public:
    RegistryKey();
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Creates root\path for writing (write and read key), or opens it
    // read-only when that fails.
    LONG Open(HKEY root, const wchar_t* path);
    LONG OpenSubKey(const RegistryKey& parent, const wchar_t* path);
    LONG OpenAll(HKEY readRoot, HKEY writeRoot, HKEY fallbackRoot, HKEY secondWriteRoot, const wchar_t* path);
    LONG OpenReadKey(HKEY root, const wchar_t* path);
    LONG OpenFallbackReadKey(HKEY root, const wchar_t* path);
    LONG OpenWriteKey(HKEY root, const wchar_t* path);
    LONG OpenSecondWriteKey(HKEY root, const wchar_t* path);
    LONG CreateWriteKey(HKEY root, const wchar_t* path) { return OpenWriteKey(root, path); }
    LONG CreateSecondWriteKey(HKEY root, const wchar_t* path) { return OpenSecondWriteKey(root, path); }
    void Close();

    // Reading: the read key first, then the fallback key. A null buffer asks the size.
    LONG QueryValue(const wchar_t* name, DWORD* type, BYTE* buffer, DWORD* size) const;
    LONG QueryBinaryValue(const wchar_t* name, BYTE* buffer, DWORD* size) const;
    LONG QueryDWORDValue(const wchar_t* name, DWORD& value) const;
    LONG QueryStringValue(const wchar_t* name, std::wstring& text) const;
    LONG QueryValueA(const char* name, DWORD* type, BYTE* buffer, DWORD* size) const;
    // The value's bytes (new[]; the caller frees them), with two zero bytes
    // after the data; null when neither key has it.
    BYTE* QueryValueAlloc(const wchar_t* name, DWORD* size = nullptr) const;
    BYTE* GetBinaryAlloc(const wchar_t* name, DWORD* size = nullptr) const { return QueryValueAlloc(name, size); }
    wchar_t* GetStringAlloc(const wchar_t* name) const;
    DWORD GetDWORD(const wchar_t* name, DWORD defaultValue) const;
    // 0, a registry error, or -1 for an odd byte count (the table stays empty).
    LONG GetStringList(const wchar_t* name, StringTable& table) const;
    LONG GetStringListA(const char* name, StringTableA& table) const;
    LONG GetComboHistory(IComboList& combo, const wchar_t* name) const;
    // Append copies of the read key's sub-key (value) names, or the fallback
    // key's when the read key has none; the table should own its strings.
    LONG EnumSubKeys(StringTable& table) const;
    LONG EnumValues(StringTable& table) const;
    LONG EnumValueNames(StringTable& table) const { return EnumValues(table); }

    // Writing: to the write key; to the second write key when that fails; a
    // successful write removes a stale copy from the second write key.
    LONG SetValue(const wchar_t* name, const void* data, DWORD size, DWORD type);
    LONG SetDWORD(const wchar_t* name, DWORD value);
    LONG SetBinary(const wchar_t* name, const void* data, DWORD size);
    LONG SetString(const wchar_t* name, const wchar_t* text);
    // `list`: null-terminated strings followed by an empty one.
    LONG SetMultiString(const wchar_t* name, const wchar_t* list);
    LONG SetValueA(const char* name, const void* data, DWORD size, DWORD type);
    LONG SetStringA(const char* name, const char* text);
    LONG SetStringList(const wchar_t* name, const StringTable& table);
    LONG SetStringListA(const char* name, const StringTableA& table);
    LONG SetComboHistory(IComboList& combo, bool moveCurrentToTop, UINT maxItems, UINT maxBytes, const wchar_t* name);

    LONG DeleteValue(const wchar_t* name);
    LONG DeleteSubKey(const wchar_t* name);

    HKEY ReadKey() const { return read_; }
    HKEY FallbackReadKey() const { return fallback_; }
    HKEY WriteKey() const { return write_; }
    HKEY SecondWriteKey() const { return secondWrite_; }
    const wchar_t* Path() const { return path_; }

private:
    template <typename F>
    LONG Read(F&& query) const;
    template <typename F, typename D>
    LONG Write(F&& set, D&& remove);
    LONG AskSize(const wchar_t* name, HKEY& from, DWORD& type, DWORD& size) const;
    void SetPath(const wchar_t* path);

    HKEY read_ = nullptr;
    HKEY fallback_ = nullptr;
    HKEY write_ = nullptr;
    HKEY secondWrite_ = nullptr;
    wchar_t* path_ = nullptr;
};

// Copies every value and sub-key of `source` into destParent\name (created
// when missing); a key is never copied into itself.
LONG CopyKey(HKEY source, HKEY destinationParent, const wchar_t* name);
// Deletes root\path with all its sub-keys.
LONG DeleteKeyTree(HKEY root, const wchar_t* path);

inline constexpr REGSAM kRegistryKeyWriteAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
