/*
 * Reads the develop presets and turns their names into menu items, in table order. Reloading
 * without BuildMenu leaves the last menu standing, so its items may no longer match the table's
 * indexes.
 */
#include "BatchRaw/DevelopPresetMenu.h"

#include "Browser/PopupMenuHook.h"

void CDevelopPresetMenu::Reload() { m_presets.Load(LastDevelopSettingsValueName()); }

const std::vector<MenuItem>& CDevelopPresetMenu::BuildMenu(bool grayed) {
    Reload();
    std::vector<std::wstring> names;
    for (size_t i = 0; i < m_presets.GetCount(); ++i) names.push_back(m_presets.GetAt(i)->name);
    m_menu = DevelopPresetMenuItems(names);
    m_grayed = grayed;
    return m_menu;
}

const CDevelopPresetList& CDevelopPresetMenu::GetPresets() {
    m_presets.LoadIfNeeded();
    return m_presets;
}

const CDevelopPresetList& CDevelopPresetMenu::ReloadPresets() {
    Reload();
    return m_presets;
}
