// Develop presets stored for the program a test starts next, where the preset dialogs keep them:
// one subkey of the Global presets per preset, in the order they are stored, its default value
// the settings document.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Viewer/DevelopPresets.h"
#include "Win/TextCodec.h"

// A develop settings document of the exposure group only, `exposure` as the document writes it.
inline std::wstring ExposureDevelopDocument(const std::wstring& exposure) {
    return L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters><int id=\"Exposure.Active\">1</int>"
           L"<float id=\"Exposure.Exposure\">" + exposure + L"</float></parameters></command>";
}

inline void StoreGlobalDevelopPreset(const std::wstring& name, const std::wstring& settings) {
    const std::wstring path = std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The store keeps strings as UTF-16LE bytes.
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(settings, true);
    RegSetValueExW(key, L"", 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
    registry::CloseHives();
}
