#include "ControlsUI/menus/TemplateMenu.h"

#include "Controls/menus/Menu.h"

std::unique_ptr<wxMenu> FlatMenuFromTemplate(const ResourceModule* module, UINT id) {
    auto menu = std::make_unique<wxMenu>();
    const auto stream = LoadMenuTemplate(module, id);
    if (!stream) return menu;
    bool separator = true;
    for (const MenuTemplateItem& item : *stream) {
        if (item.level != 1 || (item.flags & MF_POPUP)) continue;
        if (item.flags & MF_SEPARATOR) {
            if (!separator) menu->AppendSeparator();
            separator = true;
            continue;
        }
        menu->Append(int(item.command), wxString(item.text));
        separator = false;
    }
    return menu;
}
