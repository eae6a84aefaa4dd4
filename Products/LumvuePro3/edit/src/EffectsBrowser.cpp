#include "Edit/FilterRegistry.h"

#include <algorithm>

bool EffectsBrowserListsEntry(const CFilterEntry& entry, bool allowMarked, int pixelFormat) {
    return entry.IsVisible(allowMarked) && entry.EntrySupportsFormat(pixelFormat);
}

std::vector<CFilterEntry*> ListEffectsBrowserEntries(CFilterGroup& group, bool allowMarked, int pixelFormat) {
    std::vector<CFilterEntry*> list;
    for (CFilterEntry& entry : group.entries)
        if (EffectsBrowserListsEntry(entry, allowMarked, pixelFormat)) list.push_back(&entry);
    return list;
}

std::vector<CFilterEntry*> ListEffectsBrowserEntries(CFilterRegistry& registry, bool allowMarked, int pixelFormat) {
    std::vector<CFilterEntry*> list;
    for (int type : kEffectsBrowserTypes) {
        const std::vector<CFilterEntry*> group = ListEffectsBrowserEntries(*registry.GetGroup(type), allowMarked, pixelFormat);
        list.insert(list.end(), group.begin(), group.end());
    }
    return list;
}

EffectsBrowserChoice ChooseEffectsBrowserEntry(const CFilterRegistry& registry, const CFilterEntry& entry,
                                               bool allowMarked, int pixelFormat) {
    EffectsBrowserChoice choice;
    choice.applyDirectly = !entry.hasPage;
    // The entry's group is found again by its title, as the browser's list keeps no group.
    if (const CFilterGroup* group = registry.FindGroupByTitle(entry.groupTitle)) {
        choice.key = TypeToKey(group->type);
        // The group's sheet has a tab for each shown entry with a page: an entry applied at once
        // before this one (the painting group's inpainting follows two) takes no tab, nor does
        // one whose page refuses the picture's format.
        const int end = std::clamp(entry.index, 0, group->GetEntryCount());
        choice.tab = int(std::count_if(group->entries.begin(), group->entries.begin() + end, [&](const CFilterEntry& e) {
            return e.hasPage && EffectsBrowserListsEntry(e, allowMarked, pixelFormat);
        }));
    }
    return choice;
}

int TabForEntry(const CFilterRegistry& registry, const CFilterEntry& entry, bool allowMarked, int pixelFormat) {
    return ChooseEffectsBrowserEntry(registry, entry, allowMarked, pixelFormat).tab;
}
