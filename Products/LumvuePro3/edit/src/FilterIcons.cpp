// The entries' icons: one handle per icon id for the whole program, as the system's shared
// resource icons are, so that rebuilding the registry for every image view loads nothing again.
#include <unordered_map>
#include <utility>

#include "Controls/richtext/IconSources.h"
#include "Edit/FilterRegistry.h"

namespace {

constexpr int kIconSize = 32;  // the effects browser's image list

struct IconCache {
    FilterIconLoader loader;
    std::unordered_map<UINT, HICON> icons;
};

IconCache& Cache() {
    static IconCache cache;
    return cache;
}

HICON SharedIcon(UINT iconId) {
    IconCache& cache = Cache();
    if (const auto found = cache.icons.find(iconId); found != cache.icons.end()) return found->second;
    HICON icon = cache.loader ? cache.loader(iconId) : LoadIconFromResource(nullptr, iconId, kIconSize, kIconSize);
    // A missing icon is asked for again next time rather than remembered as missing.
    if (icon) cache.icons.emplace(iconId, icon);
    return icon;
}

}  // namespace

void SetFilterIconLoader(FilterIconLoader loader) {
    IconCache& cache = Cache();
    cache.loader = std::move(loader);
    cache.icons.clear();
}

HICON CFilterEntry::GetIcon() {
    if (iconId != 0 && !icon) icon = SharedIcon(iconId);
    return icon;
}
