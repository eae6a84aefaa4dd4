#include "BrowserUI/PopupTemplate.h"

#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"

namespace {

// The items of `stream` from `at` on that lie at `level`, up to the next item above it; `at`
// ends past them. A pop-up among them brings its own items (a marker of a pop-up the frame
// fills as it opens, such as the develop presets').
std::vector<MenuItem> ItemsAtLevel(const std::vector<MenuTemplateItem>& stream, size_t& at, int level) {
    std::vector<MenuItem> items;
    while (at < stream.size() && stream[at].level >= level) {
        const MenuTemplateItem& item = stream[at++];
        if (item.flags & MF_POPUP) {
            items.push_back(MenuItem::Popup(item.text, ItemsAtLevel(stream, at, item.level + 1)));
        } else if (item.command == 0 || (item.flags & MF_SEPARATOR)) {
            items.push_back(MenuItem::Separator());
        } else {
            MenuItem command = MenuItem::Command(int(item.command), item.text);
            command.checkable = (item.flags & MF_CHECKED) != 0;
            items.push_back(std::move(command));
        }
    }
    return items;
}

}  // namespace

std::vector<MenuItem> PopupTemplate(UINT menuId, int submenu) {
    const auto stream = LoadMenuTemplate(GetDefaultResourceModule(), menuId);
    if (!stream) return {};
    int popup = -1;
    for (size_t at = 0; at < stream->size(); ++at)
        if ((*stream)[at].level == 0 && ++popup == submenu) {
            ++at;
            return ItemsAtLevel(*stream, at, 1);
        }
    return {};
}
