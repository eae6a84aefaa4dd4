// libFuzzer target for the menu template reader: levels stay within the depth limit and each
// item's level is at most one deeper than the one before; an owner-drawn menu loaded from the
// same bytes keeps one record per position at every level.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Controls/menus/BCMenu.h"
#include "Controls/menus/MenuTemplate.h"

namespace {

void CheckInStep(BCMenu& menu, int depth) {
    const int positions = menu.IsCreated() ? menu.GetMenuItemCount() : 0;
    if (depth > kMaxMenuDepth || positions != menu.RecordCount())
        std::abort();
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (auto* popup = dynamic_cast<BCMenu*>(menu.GetSubMenu(i)))
            CheckInStep(*popup, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto items = ParseMenuTemplate(bytes);
    BCMenu menu;
    if (menu.LoadMenuIndirect(bytes) != (items ? TRUE : FALSE))
        std::abort();
    CheckInStep(menu, 0);
    if (!items)
        return 0;
    int previous = 0;
    for (const auto& item : *items) {
        if (item.level < 0 || item.level >= kMaxMenuDepth || item.level > previous + 1)
            std::abort();
        previous = item.level;
    }
    return 0;
}
