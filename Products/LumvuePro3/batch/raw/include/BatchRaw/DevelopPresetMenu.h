// The develop presets as a menu: the table the develop mode keeps in the registry (its remembered
// settings first, then one preset per subkey of "Presets\Global") and a pop-up of their names,
// command 21080 + index, at most 70 items. The items are the frame's popup hook's, so that every
// develop preset menu shows the same for the same table.
#pragma once

#include <vector>

#include "Chrome/MenuModel.h"
#include "Viewer/DevelopPresets.h"

class CDevelopPresetMenu {
public:
    // Reads the table again.
    void Reload();
    // Reads the table again and makes the menu of it; with `grayed` its commands are to be shown
    // disabled (see IsGrayed). The menu is kept until the next build.
    const std::vector<MenuItem>& BuildMenu(bool grayed);
    const std::vector<MenuItem>& Menu() const { return m_menu; }
    bool IsGrayed() const { return m_grayed; }
    // The table: read on first use, later calls return what was read.
    const CDevelopPresetList& GetPresets();
    const CDevelopPresetList& ReloadPresets();

private:
    std::vector<MenuItem> m_menu;
    bool m_grayed = false;
    CDevelopPresetList m_presets;
};
