// The develop presets the viewer's preset commands apply, read from the develop settings' key:
// first the settings stored under the name of text 27408 (when there are any), then one preset
// per subkey of "Presets\Global" in the order the registry lists them (the subkey's name, and
// its default value as the settings).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Edit/DevelopSettingsStore.h"  // the develop key, its presets' keys and text 27408

struct DevelopPreset {
    std::wstring settings;  // develop-settings XML
    std::wstring name;
};

class CDevelopPresetList {
public:
    // Reads the list on first use; later calls keep what was read.
    void LoadIfNeeded();
    // Reads it again, with `firstName` as the first entry's value name (text 27408 by default).
    void Load(const std::wstring& firstName);
    bool IsLoaded() const { return m_loaded; }
    size_t GetCount() const { return m_presets.size(); }
    // Null past the end.
    const DevelopPreset* GetAt(size_t index) const { return index < m_presets.size() ? &m_presets[index] : nullptr; }

private:
    std::vector<DevelopPreset> m_presets;
    bool m_loaded = false;
};
