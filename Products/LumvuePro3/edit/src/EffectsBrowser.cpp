#include "Edit/FilterRegistry.h"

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
        choice.tab = group->CountVisibleEntries(entry.index, allowMarked);
    }
    return choice;
}

int TabForEntry(const CFilterRegistry& registry, const CFilterEntry& entry, bool allowMarked) {
    return ChooseEffectsBrowserEntry(registry, entry, allowMarked).tab;
}
