// What the effects browser lists from the registry and where a chosen entry leads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "Edit/FilterRegistry.h"
#include "TitledRegistry.h"

namespace EffectsBrowserTest_cpp {
namespace {
namespace {

// Builds a fresh filter registry for each case, changes flags, formats or titles in it, and checks
// the list of entries, the tab number of one entry and the choice that picking it gives. Entries
// are compared as (type, position) pairs, so a failed comparison shows which one is missing or out
// of place. The expected list comes from one table of group sizes, from which a test erases what
// it expects to be gone. The results are linked: an entry applied at once takes no tab, so its
// later siblings move forward.
struct Browser : TitledRegistry {
    // The listed entries as (type, position), the type found by the entry's group title.
    std::vector<std::pair<int, int>> Listed(bool allowMarked, int format = PF_RGB24) {
        std::vector<std::pair<int, int>> listed;
        for (const CFilterEntry* entry : ListEffectsBrowserEntries(registry, allowMarked, format))
            listed.emplace_back(registry.FindGroupByTitle(entry->groupTitle)->type, entry->index);
        return listed;
    }
};

// Every position of the groups in the browser's order (painting before nature).
std::vector<std::pair<int, int>> AllPositions() {
    // Pairs of group type and entry count, 44 entries in all. The tests compare order as well as
    // content, so type 18 has to stay before 17 here; sorting the table by type would make them
    // fail.
    const std::pair<int, int> groups[] = {{11, 10}, {12, 15}, {13, 3}, {14, 1}, {15, 4}, {16, 1}, {18, 5}, {17, 5}};
    std::vector<std::pair<int, int>> all;
    for (const auto& [type, count] : groups)
        for (int position = 0; position < count; ++position) all.emplace_back(type, position);
    return all;
}

}  // namespace

TEST(EffectsBrowser, ListsTheEffectGroupsInItsOrder) {
    Browser b;
    EXPECT_EQ(b.Listed(false), AllPositions());
    for (CFilterEntry* entry : ListEffectsBrowserEntries(b.registry, false, PF_RGB24)) EXPECT_NE(entry->iconId, 0u);
}

TEST(EffectsBrowser, ListsVisibleEntriesOnly) {
    Browser b;
    b.Entry(kGroupArtistic, 1).hidden = true;
    // A mark is weaker than hiding: this entry stays listed while marked entries are allowed and
    // goes when they are not, whereas the hidden one is gone both times.
    b.Entry(kGroupNature, 0).marked = true;
    std::vector<std::pair<int, int>> expected = AllPositions();
    // Erasing by value keeps the order of the rest, so the first comparison expects 43 entries and
    // the second 42.
    std::erase(expected, std::make_pair(12, 1));
    EXPECT_EQ(b.Listed(true), expected);
    std::erase(expected, std::make_pair(17, 0));
    EXPECT_EQ(b.Listed(false), expected);
}

// Each picture format the edit mode opens: every effect takes colour pictures, inpainting alone
// refuses grey ones; an entry narrowed to one format is listed for that format only, and the tab
// of a later sibling counts only what is listed.
TEST(EffectsBrowser, ListsOnlyTheEntriesThatTakeThePicturesFormat) {
    struct Case {
        const char* name;
        int format;
        std::vector<int> narrowedTo24;  // painting positions whose formats become 24-bit only
        std::vector<std::pair<int, int>> missing;
        int inpaintingTab;  // -1: not listed
    };
    // Inpainting is position 4 of the painting group, yet its usual tab is 2, because positions 2
    // and 3 are applied at once and take no tab. With position 0 narrowed to 24 bits and a 48-bit
    // picture, position 1 alone counts before it, so the tab is 1.
    const Case cases[] = {
        {"24-bit colour", PF_RGB24, {}, {}, 2},
        {"48-bit colour", PF_RGB48, {}, {}, 2},
        {"8-bit grey", PF_GRAY8, {}, {{18, 4}}, -1},
        {"16-bit grey", PF_GRAY16, {}, {{18, 4}}, -1},
        {"a sibling before it refuses 48 bits", PF_RGB48, {0}, {{18, 0}}, 1},
        {"the sibling takes 24 bits", PF_RGB24, {0}, {}, 2},
    };
    for (const Case& c : cases) {
        // Made anew for each case, as a narrowed entry would otherwise stay narrowed in the cases
        // after it.
        Browser b;
        for (int position : c.narrowedTo24) b.Entry(kGroupPainting, position).SetFormats({PF_RGB24});
        std::vector<std::pair<int, int>> expected = AllPositions();
        for (const auto& gone : c.missing) std::erase(expected, gone);
        EXPECT_EQ(b.Listed(true, c.format), expected) << c.name;
        const CFilterEntry& inpainting = b.Entry(kGroupPainting, 4);
        EXPECT_EQ(EffectsBrowserListsEntry(inpainting, true, c.format), c.inpaintingTab >= 0) << c.name;
        if (c.inpaintingTab >= 0) {
            EXPECT_EQ(TabForEntry(b.registry, inpainting, true, c.format), c.inpaintingTab) << c.name;
        }
    }
}

TEST(EffectsBrowser, TabsCountTheVisibleEntriesBefore) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> hidden, marked;
        bool allowMarked;
        std::pair<int, int> chosen;
        int tab;
    };
    // The tab is the position less the earlier siblings that are hidden, marked without being
    // allowed, or applied at once. In group 11, position 9 with 0 hidden and 4 marked gives 9 - 2
    // = 7. In group 18, position 4 loses positions 2 and 3 and gives 2, or 1 when position 0 is
    // marked too.
    const Case cases[] = {
        {"all shown", {}, {}, false, {12, 3}, 3},
        {"after a hidden sibling", {{12, 1}}, {}, false, {12, 3}, 2},
        {"a hidden sibling after it does not count", {{12, 5}}, {}, false, {12, 3}, 3},
        {"after a marked sibling, not allowed", {}, {{12, 0}}, false, {12, 3}, 2},
        {"after a marked sibling, allowed", {}, {{12, 0}}, true, {12, 3}, 3},
        {"after two", {{11, 0}}, {{11, 4}}, false, {11, 9}, 7},
        {"the first", {}, {}, false, {17, 0}, 0},
        {"after two applied at once", {}, {}, false, {18, 4}, 2},
        {"after a marked sibling and two applied at once", {}, {{18, 0}}, false, {18, 4}, 1},
    };
    for (const Case& c : cases) {
        Browser b;
        for (const auto& [type, position] : c.hidden) b.Entry(type, position).hidden = true;
        for (const auto& [type, position] : c.marked) b.Entry(type, position).marked = true;
        const CFilterEntry& chosen = b.Entry(c.chosen.first, c.chosen.second);
        EXPECT_EQ(TabForEntry(b.registry, chosen, c.allowMarked, PF_RGB24), c.tab) << c.name;
        // The choice has to agree with the tab asked for directly, so both calls get the same mark
        // setting and format.
        const EffectsBrowserChoice choice = ChooseEffectsBrowserEntry(b.registry, chosen, c.allowMarked, PF_RGB24);
        EXPECT_STREQ(choice.key, TypeToKey(c.chosen.first)) << c.name;
        EXPECT_EQ(choice.tab, c.tab) << c.name;
        EXPECT_FALSE(choice.applyDirectly) << c.name;
    }
}

TEST(EffectsBrowser, SevenEntriesApplyDirectly) {
    Browser b;
    std::set<std::pair<std::wstring, int>> direct;
    for (const CFilterEntry* entry : ListEffectsBrowserEntries(b.registry, false, PF_RGB24)) {
        const EffectsBrowserChoice choice = ChooseEffectsBrowserEntry(b.registry, *entry, false, PF_RGB24);
        // Has to end the test on null, because the set below builds a std::wstring from the key
        // and that is undefined for a null pointer.
        ASSERT_NE(choice.key, nullptr);
        if (choice.applyDirectly) direct.insert({choice.key, entry->index});
    }
    const std::set<std::pair<std::wstring, int>> expected = {
        {L"ARTISTIC", 14}, {L"EDGES", 1}, {L"EDGES", 2}, {L"EFFECTS_COLOR", 2},
        {L"EFFECTS_COLOR", 3}, {L"PAINTING", 2}, {L"PAINTING", 3},
    };
    EXPECT_EQ(direct, expected);
}

TEST(EffectsBrowser, AnEntryWhoseGroupTitleIsGoneOpensNothing) {
    Browser b;
    // A copy, so the new title leaves the registry's own entry as it was.
    CFilterEntry stray = b.Entry(kGroupLight, 0);
    stray.groupTitle = L"No such group";
    const EffectsBrowserChoice choice = ChooseEffectsBrowserEntry(b.registry, stray, false, PF_RGB24);
    EXPECT_EQ(choice.key, nullptr);
    // -1 keeps "no tab" apart from 0, which is the first tab.
    EXPECT_EQ(choice.tab, -1);
    EXPECT_EQ(TabForEntry(b.registry, stray, false, PF_RGB24), -1);
    // The group title is found without case, as a language may change it.
    stray.groupTitle = L"t26810";
    EXPECT_STREQ(ChooseEffectsBrowserEntry(b.registry, stray, false, PF_RGB24).key, L"LIGHT");
}

}  // namespace
}  // namespace EffectsBrowserTest_cpp
