// A fresh hive per test, one fake home for the program (the desktop's folders are
// read once), test texts in the default resource module, and direct registry access.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/ResourceModule.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

inline const std::wstring kKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

// The home of the fake user: documents, pictures below them, desktop and public.
std::filesystem::path FakeHome();

// Base of the tests that touch the registry. The helpers are static and take paths below
// HKEY_CURRENT_USER. A derived fixture that overrides SetUp or TearDown has to call these too, or
// its hives and texts are not set up and released.
class OptionsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a missing key, so the setters need no preparation. The caller closes the handle.
    static HKEY Open(const std::wstring& path) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }
    static void SetDword(const std::wstring& path, const wchar_t* name, DWORD v) {
        HKEY k = Open(path);
        RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
        RegCloseKey(k);
    }
    static void SetBytes(const std::wstring& path, const wchar_t* name, const std::vector<uint8_t>& bytes,
                         DWORD type = REG_BINARY) {
        HKEY k = Open(path);
        RegSetValueExW(k, name, 0, type, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(k);
    }
    // Stored strings are UTF-16LE, while wchar_t has four bytes on Linux, so the text is converted
    // and not copied as it lies in memory.
    static void SetString(const std::wstring& path, const wchar_t* name, const std::wstring& text) {
        SetBytes(path, name, win::WideToUtf16LE(text, true), REG_SZ);
    }
    // False when the value is missing.
    static bool GetBytes(const std::wstring& path, const wchar_t* name, std::vector<uint8_t>& bytes) {
        HKEY k = nullptr;
        // Cleared before the open, so a missing key leaves no bytes from an earlier call.
        bytes.clear();
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
        DWORD size = 0, type = 0;
        // Asked twice: without a buffer for the size, then with one of that size for the data.
        bool ok = RegQueryValueExW(k, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
        if (ok) {
            bytes.resize(size);
            ok = RegQueryValueExW(k, name, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS;
        }
        RegCloseKey(k);
        return ok;
    }
    static bool Has(const std::wstring& path, const wchar_t* name) {
        std::vector<uint8_t> b;
        return GetBytes(path, name, b);
    }
    // Checks the size but not the type. The four bytes are read as signed, so a stored 0xFFFFFFFF
    // comes back as -1.
    static int64_t GetDword(const std::wstring& path, const wchar_t* name) {
        std::vector<uint8_t> b;
        if (!GetBytes(path, name, b) || b.size() != 4) return -1000000;
        int32_t v;
        std::memcpy(&v, b.data(), 4);
        return v;
    }
    static std::wstring GetString(const std::wstring& path, const wchar_t* name) {
        std::vector<uint8_t> b;
        // A marker text keeps a missing value apart from an empty string.
        if (!GetBytes(path, name, b)) return L"<missing>";
        return win::Utf16LEToWide(b.data(), b.size());
    }

    // Removed after the hives are closed.
    std::filesystem::path dir_;
    ResourceModule texts_;
};
