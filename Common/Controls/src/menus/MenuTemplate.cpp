#include "Controls/menus/MenuTemplate.h"

#include "Controls/ResourceReaders.h"
#include "Win/ByteCursor.h"

std::optional<std::vector<MenuTemplateItem>> ParseMenuTemplate(std::span<const uint8_t> bytes) {
    win::ByteCursor in(bytes);
    const auto version = in.u16();
    const auto offset = in.u16();
    if (!in.ok() || *version != 0 || !in.skip(*offset))
        return std::nullopt;
    std::vector<MenuTemplateItem> items;
    // Ended flags of the open levels, innermost last; the walk ends when none is open.
    std::vector<bool> ended{false};
    while (!ended.empty()) {
        const auto flags = in.u16();
        if (!flags)
            return std::nullopt;
        MenuTemplateItem item;
        item.flags = *flags & ~MF_END;
        item.level = int(ended.size()) - 1;
        item.endsLevel = (*flags & MF_END) != 0;
        if (!(*flags & MF_POPUP)) {
            const auto command = in.u16();
            if (!command)
                return std::nullopt;
            item.command = *command;
        }
        for (;;) {
            const auto unit = in.u16();
            if (!unit)
                return std::nullopt;
            if (*unit == 0)
                break;
            item.text += wchar_t(*unit);  // menu texts are plain BMP characters
        }
        const bool popup = (*flags & MF_POPUP) != 0;
        items.push_back(std::move(item));
        if (popup) {
            if (*flags & MF_END)
                ended.back() = true;
            if (int(ended.size()) >= kMaxMenuDepth)
                return std::nullopt;
            ended.push_back(false);
            continue;
        }
        if (*flags & MF_END)
            ended.back() = true;
        while (!ended.empty() && ended.back())
            ended.pop_back();
    }
    return items;
}

std::optional<std::vector<MenuTemplateItem>> LoadMenuTemplate(const ResourceModule* module, UINT id) {
    std::vector<uint8_t> bytes;
    if (!LoadResourceBytes(module, ResourceModule::Kind::Menu, id, bytes))
        return std::nullopt;
    return ParseMenuTemplate(bytes);
}

std::vector<MenuTemplateItem> FirstPopupItems(const std::vector<MenuTemplateItem>& stream) {
    std::vector<MenuTemplateItem> items;
    bool inFirstPopup = false;
    for (const MenuTemplateItem& item : stream) {
        if (!inFirstPopup) {
            inFirstPopup = item.level == 0 && (item.flags & MF_POPUP);
            continue;
        }
        if (item.level == 0) break;
        if (item.level == 1 && !(item.flags & MF_POPUP)) items.push_back(item);
    }
    return items;
}
