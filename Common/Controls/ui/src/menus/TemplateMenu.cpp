#include "ControlsUI/menus/TemplateMenu.h"

#include "Controls/menus/Menu.h"

namespace {

// `checked` empty: plain items.
std::unique_ptr<wxMenu> MenuFromTemplate(const ResourceModule* module, UINT id,
                                         const std::function<bool(int command)>& checked) {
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
        const int command = int(item.command);
        if (checked) {
            menu->AppendCheckItem(command, wxString(item.text));
            if (checked(command)) menu->Check(command, true);
        } else {
            menu->Append(command, wxString(item.text));
        }
        separator = false;
    }
    return menu;
}

}  // namespace

std::unique_ptr<wxMenu> FlatMenuFromTemplate(const ResourceModule* module, UINT id) {
    return MenuFromTemplate(module, id, {});
}

std::unique_ptr<wxMenu> CheckMenuFromTemplate(const ResourceModule* module, UINT id,
                                              const std::function<bool(int command)>& checked) {
    return MenuFromTemplate(module, id, checked ? checked : [](int) { return false; });
}

std::unique_ptr<wxMenu> PopupMenuFromTemplate(const ResourceModule* module, UINT id, int popup,
                                              const std::function<bool(int command)>& checkable) {
    auto menu = std::make_unique<wxMenu>();
    const auto items = LoadMenuTemplate(module, id);
    if (!items) return menu;
    int index = -1;
    bool separatorDue = false;
    for (const MenuTemplateItem& item : *items) {
        if (item.level == 0) {
            if (item.flags & MF_POPUP) ++index;
            continue;
        }
        if (index != popup || item.level != 1 || (item.flags & MF_POPUP)) continue;
        if ((item.flags & MF_SEPARATOR) || item.command == 0) {
            separatorDue = menu->GetMenuItemCount() > 0;
            continue;
        }
        if (separatorDue) menu->AppendSeparator();
        separatorDue = false;
        const int command = int(item.command);
        if (checkable && checkable(command))
            menu->AppendCheckItem(command, wxString(item.text));
        else
            menu->Append(command, wxString(item.text));
    }
    return menu;
}
