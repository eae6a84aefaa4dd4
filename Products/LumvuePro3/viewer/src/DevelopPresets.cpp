#include "Viewer/DevelopPresets.h"

#include <iterator>

#include "Foundation/RegistryKey.h"
#include "Registry/Registry.h"

void CDevelopPresetList::LoadIfNeeded() {
    if (m_loaded) return;
    Load(LastDevelopSettingsValueName());
}

void CDevelopPresetList::Load(const std::wstring& firstName) {
    m_presets.clear();
    m_loaded = true;
    RegistryKey develop;
    std::wstring text;
    if (develop.OpenReadKey(HKEY_CURRENT_USER, kDevelopSettingsKey) == ERROR_SUCCESS &&
        develop.QueryStringValue(firstName.c_str(), text) == ERROR_SUCCESS)
        m_presets.push_back({text, firstName});

    HKEY global = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kGlobalDevelopPresetsKey, 0, KEY_READ, &global) != ERROR_SUCCESS) return;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD size = DWORD(std::size(name));
        const LONG listed = RegEnumKeyExW(global, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (listed == ERROR_MORE_DATA) continue;  // longer than a key name may be
        if (listed != ERROR_SUCCESS) break;
        RegistryKey preset;
        std::wstring settings;
        if (preset.OpenReadKey(global, name) == ERROR_SUCCESS) preset.QueryStringValue(L"", settings);
        m_presets.push_back({settings, name});
    }
    RegCloseKey(global);
}
