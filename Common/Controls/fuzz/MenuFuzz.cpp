// libFuzzer target for the menu template reader: levels stay within the depth limit and each
// item's level is at most one deeper than the one before.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Controls/menus/MenuTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto items = ParseMenuTemplate(std::span<const uint8_t>(data, size));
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
