#include "Edit/FilterRegistry.h"

#include <algorithm>

std::vector<CFilterEntry*> ListEffectsBrowserEntries(CFilterRegistry& registry, bool allowMarked) {
    std::vector<CFilterEntry*> list;
    for (int type : kEffectsBrowserTypes)
        for (CFilterEntry& entry : registry.GetGroup(type)->entries)
            if (entry.IsVisible(allowMarked)) list.push_back(&entry);
    return list;
}

EffectsBrowserChoice ChooseEffectsBrowserEntry(const CFilterRegistry& registry, const CFilterEntry& entry,
                                               bool allowMarked) {
    EffectsBrowserChoice choice;
    choice.applyDirectly = !entry.hasPage;
    // The entry's group is found again by its title, as the browser's list keeps no group.
    if (const CFilterGroup* group = registry.FindGroupByTitle(entry.groupTitle)) {
        choice.key = TypeToKey(group->type);
        // The group's sheet has a tab for each visible entry with a page: an entry applied at
        // once before this one (the painting group's inpainting follows two) takes no tab.
        const int end = std::clamp(entry.index, 0, group->GetEntryCount());
        choice.tab = int(std::count_if(group->entries.begin(), group->entries.begin() + end, [&](const CFilterEntry& e) {
            return e.hasPage && e.IsVisible(allowMarked);
        }));
    }
    return choice;
}

int TabForEntry(const CFilterRegistry& registry, const CFilterEntry& entry, bool allowMarked) {
    return ChooseEffectsBrowserEntry(registry, entry, allowMarked).tab;
}
