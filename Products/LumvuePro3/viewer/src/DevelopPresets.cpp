/*
 * Builds the develop preset list from the current user's registry, with the settings stored under
 * firstName ahead of the global presets. LoadIfNeeded reads once, while Load starts the list
 * afresh.
 */
#include "Viewer/DevelopPresets.h"

#include "Foundation/RegistryKey.h"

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

    for (const std::wstring& name : GlobalDevelopPresetNames()) {
        RegistryKey preset;
        std::wstring settings;
        const std::wstring path = std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name;
        // A preset whose key cannot be opened is still listed, with empty settings, which keeps
        // the order of names.
        if (preset.OpenReadKey(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS) preset.QueryStringValue(L"", settings);
        m_presets.push_back({settings, name});
    }
}
