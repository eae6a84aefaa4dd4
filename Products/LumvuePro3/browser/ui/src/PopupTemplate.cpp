#include "BrowserUI/PopupTemplate.h"

#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"

std::vector<MenuItem> PopupTemplate(UINT menuId, int submenu) {
    std::vector<MenuItem> items;
    const auto stream = LoadMenuTemplate(GetDefaultResourceModule(), menuId);
    if (!stream) return items;
    int popup = -1;
    for (const MenuTemplateItem& item : *stream) {
        if (item.level == 0 && ++popup > submenu) break;
        if (popup != submenu || item.level != 1) continue;
        if (item.flags & MF_POPUP) continue;  // the templates hold no deeper pop-ups
        if (item.command == 0 || (item.flags & MF_SEPARATOR)) {
            items.push_back(MenuItem::Separator());
            continue;
        }
        MenuItem command = MenuItem::Command(int(item.command), item.text);
        command.checkable = (item.flags & MF_CHECKED) != 0;
        items.push_back(std::move(command));
    }
    return items;
}
