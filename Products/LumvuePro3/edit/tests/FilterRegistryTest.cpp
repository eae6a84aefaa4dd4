// The filter registry built from its table with a string table that loads every id as "T<id>":
// the questions the edit mode asks, the groups' counts and formats typed here a second time,
// missing texts, marked and hidden entries, indexes outside the groups, rebuilding and icons.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

#include "Controls/Icon.h"
#include "Edit/FilterRegistry.h"
#include "TitledRegistry.h"

namespace FilterRegistryTest_cpp {
namespace {

using Built = TitledRegistry;

// Each text is "T" and its id, so an expected title can be read straight from the number: group 12
// has the title id 26794 and is found as "T26794".
TEST(FilterRegistry, AnswersTheEditModesQuestions) {
    Built b;
    CFilterRegistry& r = b.registry;
    // Type 25 lies just past the registry's groups, which run from 0 to 24. A key can therefore
    // translate into a type for which GetGroup has nothing.
    EXPECT_EQ(KeyToType(L"DEVELOP"), 25);
    EXPECT_FALSE(r.TypeSupportsFormat(KeyToType(L"DEVELOP"), 40));  // known, but never built
    EXPECT_EQ(TypeToKey(21), nullptr);                             // built, but without a key
    EXPECT_EQ(r.GetGroup(21)->GetEntryCount(), 1);
    // Keys are compared with case, unlike the group titles below. -1 stands for an unknown key and
    // can be passed on to TypeSupportsFormat, which answers false for it.
    EXPECT_EQ(KeyToType(L"color"), -1);
    EXPECT_EQ(KeyToType(L""), -1);
    EXPECT_EQ(TypeToKey(-1), nullptr);
    EXPECT_EQ(TypeToKey(26), nullptr);
    EXPECT_EQ(r.FindGroupByTitle(L"t26625"), r.GetGroup(0));  // titles without case
    EXPECT_EQ(r.FindGroupByTitle(L"T26794"), r.GetGroup(12));
    EXPECT_EQ(r.FindGroupByTitle(L"T1"), nullptr);
    EXPECT_EQ(r.FindEntryByTitle(L"t26781"), nullptr);  // entries with case
    EXPECT_EQ(r.FindEntryByTitle(L"T26781"), &b.Entry(12, 0));

    struct FormatCase {
        int type, format;
        bool supported;
    };
    // Types outside the groups and formats outside the table answer false instead of failing.
    // Group 0 refuses 72 because its entries offer just 40 and 48.
    for (const FormatCase& c : {FormatCase{0, 72, false}, FormatCase{2, 72, true}, FormatCase{3, 80, true},
                                FormatCase{22, 80, true}, FormatCase{-1, 40, false}, FormatCase{25, 40, false},
                                FormatCase{0, 296, false}})
        EXPECT_EQ(r.TypeSupportsFormat(c.type, c.format), c.supported) << c.type << " " << c.format;
    EXPECT_FALSE(r.TypeSupportsFormat(KeyToType(L"NOSUCHGROUP"), 40));

    EXPECT_EQ(r.GetGroup(12)->CountVisibleEntries(3, false), 3);
    // Every built-in entry is visible: the count of the first n positions is n.
    for (int type = 0; type < kFilterGroupCount; ++type) {
        const CFilterGroup& group = *r.GetGroup(type);
        for (int n = 0; n <= group.GetEntryCount(); ++n)
            for (bool allowMarked : {false, true})
                EXPECT_EQ(group.CountVisibleEntries(n, allowMarked), n) << type << " " << n;
        // The count of positions is clamped at both ends: too large a number means the whole
        // group, a negative one means none.
        EXPECT_EQ(group.CountVisibleEntries(group.GetEntryCount() + 5, false), group.GetEntryCount());
        EXPECT_EQ(group.CountVisibleEntries(-1, false), 0);
    }
}

TEST(FilterRegistry, KeysAndTypesTranslateBothWays) {
    // Type 21 is left out because it has no key, so the translation back and forth does not cover
    // it.
    const std::pair<int, const wchar_t*> keys[] = {
        {0, L"COLOR"},          {1, L"SELECTIONS"},   {2, L"EXPOSURE"},       {3, L"SHARPNESS"}, {4, L"NOISE"},
        {5, L"EFFECTS"},        {6, L"ROTATE"},       {7, L"RESIZE"},         {8, L"REDEYE"},    {9, L"CROP"},
        {10, L"BUBBLETEXT"},    {11, L"DISTORT"},     {12, L"ARTISTIC"},      {13, L"EDGES"},    {14, L"USER_DEFINED"},
        {15, L"EFFECTS_COLOR"}, {16, L"LIGHT"},       {17, L"NATURE"},        {18, L"PAINTING"}, {19, L"HEALING_BRUSH"},
        {20, L"DISTORTCORRECT"}, {22, L"LCE"},        {23, L"WATERMARK"},     {24, L"BORDERS"},  {25, L"DEVELOP"},
    };
    for (const auto& [type, key] : keys) {
        EXPECT_EQ(KeyToType(key), type) << type;
        EXPECT_STREQ(TypeToKey(type), key);
    }
    // The whole key must match: neither a trailing blank nor a shortened key is accepted.
    EXPECT_EQ(KeyToType(L"EFFECTS "), -1);
    EXPECT_EQ(KeyToType(L"EFFECT"), -1);
}

TEST(FilterRegistry, GroupsHaveTheirCountsTitlesAndTypes) {
    // Typed from the group table, apart from the registry's own table.
    const int counts[kFilterGroupCount] = {7, 1, 4, 3, 3, 1, 2, 1, 1, 1, 1, 10, 15, 3, 1, 4, 1, 5, 5, 1, 2, 1, 1, 1, 2};
    // Indexed by type like the counts above, so a new group needs its value at the same position
    // in both arrays.
    const UINT titles[kFilterGroupCount] = {26625, 26069, 26620, 26626, 26622, 26624, 26628, 26627, 26621,
                                            26623, 26651, 26791, 26794, 26802, 26803, 26805, 26810, 26942,
                                            26943, 26958, 26892, 26976, 26978, 26986, 27255};
    Built b;
    int entries = 0;
    for (int type = 0; type < kFilterGroupCount; ++type) {
        const CFilterGroup& group = *b.registry.GetGroup(type);
        EXPECT_EQ(group.type, type);
        EXPECT_EQ(group.GetEntryCount(), counts[type]) << type;
        EXPECT_EQ(group.title, T(titles[type])) << type;
        for (int i = 0; i < group.GetEntryCount(); ++i)
            if (type != kGroupColor || (i != 4 && i != 5)) {
                // Each entry carries its own copy of the group's title. Positions 4 and 5 of the
                // colour group are skipped because they were never filled and have an empty copy.
                EXPECT_EQ(group.entries[i].groupTitle, group.title) << type;
            }
        entries += group.GetEntryCount();
    }
    // The total includes the two unfilled colour positions, so 75 entries have real content.
    EXPECT_EQ(entries, 77);

    // The colour group's positions 4 and 5 stay default entries, without even the group's title;
    // the others carry their position.
    for (int position = 0; position < 7; ++position) {
        const CFilterEntry& entry = b.Entry(0, position);
        const bool unfilled = position == 4 || position == 5;
        // An unfilled entry has index 0, the same as the group's first entry, so its index does
        // not tell where it stands.
        EXPECT_EQ(entry.index, unfilled ? 0 : position);
        EXPECT_EQ(entry.title.empty(), unfilled) << position;
        EXPECT_EQ(entry.groupTitle.empty(), unfilled) << position;
        EXPECT_EQ(entry.GetFormatCount() == 0, unfilled) << position;
        // hasPage is true even for the unfilled positions; it does not show that an entry is
        // usable.
        EXPECT_TRUE(entry.hasPage);
        EXPECT_EQ(entry.iconId, 0u);
    }
    // The effects browser's own entry has no title, but every format.
    const CFilterEntry& effects = b.Entry(kGroupEffects, 0);
    EXPECT_EQ(effects.title, L"");
    EXPECT_EQ(effects.formats, (std::vector<int>{65, 129, 68, 132, 72, 136, 37, 40, 48, 80}));
}

TEST(FilterRegistry, EntriesKeepTheirTitlesIconsAndFormatOrder) {
    struct Row {
        int type, position;
        UINT title, icon;
        std::vector<int> formats;
    };
    // Vectors are compared element by element, so the order of the formats counts as well. Two of
    // the rows below list the same four formats, 40, 48, 72 and 80, in different orders.
    const std::vector<int> all = {65, 129, 68, 132, 72, 136, 37, 40, 48, 80};
    const Row rows[] = {
        {0, 3, 26637, 0, {40}},
        {0, 6, 26129, 0, {40, 48}},
        {3, 2, 26639, 0, {40, 48, 80, 72}},
        {4, 2, 27099, 0, {40}},
        {11, 0, 26726, 26135, all},
        {11, 9, 26888, 27030, all},
        {12, 3, 26738, 26153, all},
        {12, 14, 26808, 26154, all},
        {17, 1, 26916, 27029, all},
        {18, 3, 26886, 27027, all},
        {18, 4, 27450, 27463, {40, 48}},
        {21, 0, 26976, 0, {40}},
        {22, 0, 26978, 0, {72, 80, 40, 48}},
        {24, 1, 26891, 27024, all},
    };
    Built b;
    for (const Row& row : rows) {
        const CFilterEntry& entry = b.Entry(row.type, row.position);
        // The entry is fetched by its position in the group, and its stored index has to agree
        // with it.
        EXPECT_EQ(entry.index, row.position);
        EXPECT_EQ(entry.title, T(row.title)) << row.type << "/" << row.position;
        EXPECT_EQ(entry.iconId, row.icon) << row.type << "/" << row.position;
        EXPECT_EQ(entry.formats, row.formats) << row.type << "/" << row.position;
        EXPECT_EQ(entry.GetFormatCount(), int(row.formats.size()));
    }

    // Exactly seven entries are applied without a page.
    const std::set<std::pair<int, int>> direct = {{12, 14}, {13, 1}, {13, 2}, {15, 2}, {15, 3}, {18, 2}, {18, 3}};
    // A set of type and index makes the comparison independent of the order of the walk, and shows
    // both a missing and an additional entry.
    std::set<std::pair<int, int>> withoutPage;
    for (int type = 0; type < kFilterGroupCount; ++type)
        for (const CFilterEntry& entry : b.registry.GetGroup(type)->entries)
            if (!entry.hasPage) withoutPage.insert({type, entry.index});
    EXPECT_EQ(withoutPage, direct);
}

TEST(FilterRegistry, FormatMatrixOfEveryGroup) {
    // Columns 65, 129, 68, 132, 72, 136, 37, 40, 48, 80; one row per type 0 to 24, from the
    // formats of each group's entries.
    const int codes[10] = {65, 129, 68, 132, 72, 136, 37, 40, 48, 80};
    // A group supports a format as soon as one of its entries does. Sharpness has all ten although
    // its entry 2 lists just four, while type 22 has a single entry and its row is exactly that
    // entry's 72, 80, 40 and 48.
    const int matrix[kFilterGroupCount][10] = {
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 0},  // 0 colour
        {0, 0, 0, 0, 1, 0, 0, 1, 1, 0},  // 1 selections
        {0, 0, 0, 0, 1, 0, 0, 1, 1, 0},  // 2 exposure
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 3 sharpness
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 4 noise
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 5 effects
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 6 rotate
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 7 resize
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 0},  // 8 red eye
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 9 crop
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 0},  // 10 bubble text
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 11 distort
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 12 artistic
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 13 edges
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 14 user defined
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 15 colour effects
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 16 light
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 17 nature
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 18 painting
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 0},  // 19 healing brush
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 20 distortion correction
        {0, 0, 0, 0, 0, 0, 0, 1, 0, 0},  // 21 develop without key
        {0, 0, 0, 0, 1, 0, 0, 1, 1, 1},  // 22 local contrast
        {0, 0, 0, 0, 0, 0, 0, 1, 1, 0},  // 23 watermark
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 24 borders
    };
    Built b;
    for (int type = 0; type < kFilterGroupCount; ++type)
        for (int column = 0; column < 10; ++column)
            EXPECT_EQ(b.registry.TypeSupportsFormat(type, codes[column]), matrix[type][column] == 1)
                << "type " << type << ", format " << codes[column];
}

TEST(FilterRegistry, MissingTextsLoadEmptyAndStayAvailable) {
    // An id in missing loads as an empty text, and one in texts loads the given text instead of
    // "T" and its number.
    struct Case {
        const char* name;
        std::set<UINT> missing;
        std::map<UINT, std::wstring> texts;
        UINT asked;  // the page title the sheet asks about
        bool available;
        std::pair<int, int> found;  // the entry its text finds, {-1, -1} for none
    };
    // The question goes from id to text to the first entry with that title, so the id itself is
    // not compared. A missing text is empty and matches the untitled colour position 4, which
    // makes even the unknown 99999 available. 12345 loads as "T12345", which no entry has. With a
    // shared text the first entry in group order wins: asking for 26734 finds {12, 13}.
    const Case cases[] = {
        {"present title", {}, {}, 26744, true, {11, 1}},
        {"missing title finds the colour group's untitled position", {26744}, {}, 26744, true, {0, 4}},
        {"id outside the table, missing", {99999}, {}, 99999, true, {0, 4}},
        {"id outside the table, with a text", {}, {}, 12345, false, {-1, -1}},
        {"a text two entries share finds the first", {}, {{26744, L"Same"}, {26781, L"Same"}}, 26781, true, {11, 1}},
        {"the same text in two groups finds the earlier group's", {}, {{26725, L"Twin"}, {26734, L"Twin"}}, 26734, true,
         {12, 13}},
    };
    for (const Case& c : cases) {
        Built b;
        b.module.missing = c.missing;
        b.module.texts = c.texts;
        // Built has filled the registry already, with the normal texts. The changed string table
        // has no effect on the titles until they are loaded again.
        b.registry.BuildAll();
        EXPECT_EQ(b.registry.IsFilterAvailable(c.asked, false), c.available) << c.name;
        // Pointers are compared, not titles, because with equal texts just the address shows which
        // of the entries was found.
        const CFilterEntry* expected = c.found.first < 0 ? nullptr : &b.Entry(c.found.first, c.found.second);
        EXPECT_EQ(b.registry.FindEntryByTitle(LoadResourceString(&b.module, c.asked)), expected) << c.name;
    }

    // A missing group title leaves the group and its entries' copies empty; the group is still
    // found by its (empty) title, and its entries keep theirs.
    Built b;
    // 26791 is the title of the distort group and 26726 that of its first entry, so one build
    // shows both kinds of missing text.
    b.module.missing = {26791, 26726};
    b.registry.BuildAll();
    const CFilterGroup& distort = *b.registry.GetGroup(kGroupDistort);
    EXPECT_EQ(distort.title, L"");
    EXPECT_EQ(distort.entries[1].groupTitle, L"");
    EXPECT_EQ(distort.entries[0].title, L"");
    EXPECT_EQ(distort.entries[1].title, T(26744));
    // An empty title is searched like any other. The distort group is found because it is the
    // first group whose title is empty.
    EXPECT_EQ(b.registry.FindGroupByTitle(L""), &distort);
}

TEST(FilterRegistry, MarkedAndHiddenEntriesFollowTheHostsPermission) {
    struct Case {
        bool marked, hidden, allowMarked;
        bool available;
    };
    // Hidden outweighs the permission: a hidden entry is unavailable even when marked entries are
    // allowed. Marked alone follows allowMarked.
    const Case cases[] = {
        {false, false, false, true}, {false, false, true, true}, {true, false, false, false}, {true, false, true, true},
        {false, true, false, false}, {false, true, true, false}, {true, true, true, false},
    };
    for (const Case& c : cases) {
        Built b;
        // A reference into the registry, so the flags set here are the ones the questions below
        // read.
        CFilterEntry& entry = b.Entry(kGroupArtistic, 1);  // title 26788
        entry.marked = c.marked;
        entry.hidden = c.hidden;
        const std::string name = "marked " + std::to_string(c.marked) + ", hidden " + std::to_string(c.hidden) +
                                 ", allowed " + std::to_string(c.allowMarked);
        EXPECT_EQ(b.registry.IsFilterAvailable(26788, c.allowMarked), c.available) << name;
        // The entries after it count one visible predecessor fewer when it is not shown.
        const CFilterGroup& group = *b.registry.GetGroup(kGroupArtistic);
        // The first position lies before the changed entry at position 1, so its count stays 1 in
        // every case.
        EXPECT_EQ(group.CountVisibleEntries(1, c.allowMarked), 1) << name;
        // Positions 0 to 2 are counted. When position 1 is not shown the result is 2, which is how
        // a position in the group becomes a place in the visible list.
        EXPECT_EQ(group.CountVisibleEntries(3, c.allowMarked), c.available ? 3 : 2) << name;
        EXPECT_TRUE(b.registry.IsFilterAvailable(26748, c.allowMarked)) << name;  // its neighbour
    }
}

TEST(FilterRegistry, IndexesOutsideTheGroupsAnswerNull) {
    Built b;
    CFilterRegistry& r = b.registry;
    for (int i : {-1, kFilterGroupCount, 1000}) {
        EXPECT_EQ(r.GetGroup(i), nullptr) << i;
        // as_const selects the const overload, which has to check the range on its own.
        EXPECT_EQ(std::as_const(r).GetGroup(i), nullptr) << i;
    }
    for (int type : {0, 5, 12, 24}) {
        CFilterGroup& group = *r.GetGroup(type);
        // The nearest indexes outside on both sides; the last one inside is checked after the loop
        // to show that the limit is not one too low.
        for (int i : {-1, group.GetEntryCount()}) {
            EXPECT_EQ(group.GetEntry(i), nullptr) << type << " " << i;
            EXPECT_EQ(std::as_const(group).GetEntry(i), nullptr) << type << " " << i;
        }
        EXPECT_NE(group.GetEntry(group.GetEntryCount() - 1), nullptr);
        EXPECT_EQ(group.FindEntryByIndex(group.GetEntryCount()), nullptr);
    }
    // A type without a table row builds an empty group and says so.
    for (int type : {-1, 26}) {
        CFilterGroup group;
        // Filled first, so that the failing build has something to clear: entries and title of the
        // earlier type must not remain.
        group.Build(kGroupArtistic, &b.module);
        EXPECT_FALSE(group.Build(type, &b.module));
        // The type asked for is recorded even when the build fails, so the type alone does not
        // show that a group has content; the result or the entry count does.
        EXPECT_EQ(group.type, type);
        EXPECT_EQ(group.GetEntryCount(), 0);
        EXPECT_EQ(group.title, L"");
        EXPECT_EQ(group.FindEntryByTitle(L""), nullptr);
    }
    // Before BuildAll there are 25 default groups that support nothing and find nothing.
    CFilterRegistry empty(&b.module);
    for (int type = 0; type < kFilterGroupCount; ++type) {
        // Until it is built, each group has type 0 whatever its position, so the type cannot be
        // used to tell the groups apart yet.
        EXPECT_EQ(empty.GetGroup(type)->type, 0);
        EXPECT_EQ(empty.GetGroup(type)->GetEntryCount(), 0);
        EXPECT_FALSE(empty.TypeSupportsFormat(type, 40));
    }
    // No entries exist yet, so even the empty title, which finds an untitled entry after the
    // build, finds nothing.
    EXPECT_EQ(empty.FindEntryByTitle(L""), nullptr);
    EXPECT_FALSE(empty.IsFilterAvailable(26744, true));
}

TEST(FilterRegistry, RebuildingLeavesOneSetOfEntries) {
    Built b;
    b.Entry(kGroupNature, 2).hidden = true;
    // A made-up handle that is just compared and never drawn; any value but null shows whether the
    // rebuild resets the icon.
    b.Entry(kGroupNature, 2).icon = reinterpret_cast<HICON>(uintptr_t(1));
    // A second build, in another language, replaces every entry: texts, flags and icons.
    b.module.texts = {{26942, L"Natur"}, {26882, L"Regen"}};
    b.registry.BuildAll();
    const CFilterGroup& nature = *b.registry.GetGroup(kGroupNature);
    EXPECT_EQ(nature.GetEntryCount(), 5);
    EXPECT_EQ(nature.title, L"Natur");
    EXPECT_EQ(nature.entries[2].title, L"Regen");
    EXPECT_EQ(nature.entries[2].groupTitle, L"Natur");
    EXPECT_FALSE(nature.entries[2].hidden);
    EXPECT_EQ(nature.entries[2].icon, nullptr);
    // Ten and not twenty: the second build does not append its formats to those of the first.
    EXPECT_EQ(nature.entries[2].GetFormatCount(), 10);

    // A group built for another type keeps none of the first type's entries.
    CFilterGroup group;
    group.Build(kGroupArtistic, &b.module);
    group.Build(kGroupEffects, &b.module);
    EXPECT_EQ(group.type, kGroupEffects);
    // Stops the test when the count is wrong, because entries[0] is read next.
    ASSERT_EQ(group.GetEntryCount(), 1);
    EXPECT_EQ(group.entries[0].title, L"");
    EXPECT_EQ(group.entries[0].iconId, 0u);

    // The develop group is built only when asked for by type.
    group.Build(kGroupDevelop, &b.module);
    EXPECT_EQ(group.title, T(26976));
    ASSERT_EQ(group.GetEntryCount(), 1);
    EXPECT_EQ(group.entries[0].title, T(26976));
    // One group object was built three times for different types, and the formats of the artistic
    // and effects entries are gone.
    EXPECT_EQ(group.entries[0].formats, std::vector<int>{40});
}

TEST(FilterIcons, AreLoadedOnceAndSharedByRebuilds) {
    std::vector<UINT> asked;
    // The loader keeps a reference to asked, so it has to be taken out again before the test ends
    // and the vector is destroyed.
    SetFilterIconLoader([&asked](UINT id) -> HICON {
        asked.push_back(id);
        // The id itself serves as the handle, so a comparison shows which icon was returned. Null
        // for 26161 plays a failed load.
        return id == 26161 ? nullptr : reinterpret_cast<HICON>(uintptr_t(id));  // the light icon is missing
    });
    {
        Built b;
        CFilterEntry& twirl = b.Entry(kGroupDistort, 0);
        EXPECT_EQ(twirl.GetIcon(), reinterpret_cast<HICON>(uintptr_t(26135)));
        // GetIcon also stores the handle in the entry, where icon can be read without another
        // load.
        EXPECT_EQ(twirl.GetIcon(), twirl.icon);
        EXPECT_EQ(b.Entry(kGroupColor, 0).GetIcon(), nullptr);  // no icon id: nothing is asked
        b.registry.BuildAll();
        // The rebuild clears the entry's own handle, yet the next GetIcon has it again without
        // asking the loader: loaded icons are kept by id outside the entries. The entry is fetched
        // anew because BuildAll has replaced the one twirl referred to.
        EXPECT_EQ(b.Entry(kGroupDistort, 0).icon, nullptr);
        EXPECT_EQ(b.Entry(kGroupDistort, 0).GetIcon(), reinterpret_cast<HICON>(uintptr_t(26135)));
        // A second registry gets the icon from the same store, so the store does not belong to one
        // registry.
        CFilterRegistry other(&b.module);
        other.BuildAll();
        EXPECT_EQ(other.GetGroup(kGroupDistort)->entries[0].GetIcon(), reinterpret_cast<HICON>(uintptr_t(26135)));
        // A missing icon is asked for again.
        EXPECT_EQ(b.Entry(kGroupLight, 0).GetIcon(), nullptr);
        // A failed load is not remembered, so an icon that becomes available later can still be
        // found.
        EXPECT_EQ(b.Entry(kGroupLight, 0).GetIcon(), nullptr);
    }
    // Four GetIcon calls for 26135 led to one load, two calls for 26161 to two, and the colour
    // entry without an icon id to none.
    EXPECT_EQ(asked, (std::vector<UINT>{26135, 26161, 26161}));
    // An empty loader returns to loading from the default resources, which the next test relies
    // on.
    SetFilterIconLoader({});
}

TEST(FilterIcons, ComeFromTheDefaultResourcesAt32Pixels) {
    ResourceModule module;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(CONTROLS_ARTWORK, module, error)) << std::string(error.begin(), error.end());
    // The module is a local object, so the previous default is kept and put back at the end;
    // otherwise the global pointer would refer to a destroyed module.
    const ResourceModule* previous = GetDefaultResourceModule();
    SetDefaultResourceModule(&module);
    SetFilterIconLoader({});
    CFilterEntry entry;
    entry.iconId = 3600;  // a group with images of 16 and 32 pixels
    // With 16 and 32 pixels both on offer, the larger image is the one expected.
    HICON icon = entry.GetIcon();
    ASSERT_NE(icon, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    ASSERT_NE(GetObject(info.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    // GetIconInfo makes new bitmaps for the caller, so both have to be deleted here; the icon's
    // own images are not affected.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    CFilterEntry missing;
    missing.iconId = 1;
    // An id without an icon in the loaded resources gives null, just as a failing loader does.
    EXPECT_EQ(missing.GetIcon(), nullptr);
    SetDefaultResourceModule(previous);
    SetFilterIconLoader({});
}

// The records' names as the effects browser and the lookups use them, the identifiers by type and
// the browser's counts over hidden and marked (extended-effects) entries.
TEST(FilterRegistry, NamesIdentifiersAndListedCounts) {
    Built b;
    CFilterRegistry& r = b.registry;
    EXPECT_EQ(r.GetGroup(12)->GetName(), T(26794));
    EXPECT_EQ(b.Entry(12, 0).GetName(), T(26781));
    struct Find {
        const wchar_t* name;
        int group;  // -1: none
    };
    // "T2679" is the beginning of a real title and must find nothing: the case is ignored, but the
    // length is not.
    for (const Find& f : {Find{L"T26794", 12}, Find{L"t26794", 12}, Find{L"T26625", 0}, Find{L"T2679", -1}}) {
        const CFilterGroup* found = r.FindGroupByTitle(f.name);
        EXPECT_EQ(found, f.group < 0 ? nullptr : r.GetGroup(f.group)) << std::wstring(f.name).size();
    }
    EXPECT_EQ(r.FindEntryByTitle(L"T26781"), &b.Entry(12, 0));
    EXPECT_EQ(r.FindEntryByTitle(L"t26781"), nullptr);
    // The position in the array is the type. The null at 21 stands for the group without a key, so
    // the 26 places cover the types 0 to 25.
    const wchar_t* const keys[26] = {L"COLOR",  L"SELECTIONS",   L"EXPOSURE",      L"SHARPNESS",     L"NOISE",  L"EFFECTS",
                                     L"ROTATE", L"RESIZE",       L"REDEYE",        L"CROP",          L"BUBBLETEXT",
                                     L"DISTORT", L"ARTISTIC",    L"EDGES",         L"USER_DEFINED",  L"EFFECTS_COLOR",
                                     L"LIGHT",  L"NATURE",       L"PAINTING",      L"HEALING_BRUSH", L"DISTORTCORRECT",
                                     nullptr,   L"LCE",          L"WATERMARK",     L"BORDERS",       L"DEVELOP"};
    for (int type = 0; type < 26; ++type) {
        if (!keys[type]) {
            EXPECT_EQ(TypeToKey(type), nullptr);
            continue;
        }
        // Checked with ASSERT because a null pointer would be used to build the string in the next
        // line.
        ASSERT_NE(TypeToKey(type), nullptr) << type;
        EXPECT_EQ(std::wstring(TypeToKey(type)), keys[type]);
    }
    CFilterGroup& group = *r.GetGroup(12);
    // Clears all flags first, so that the counts below depend on the three entries changed next
    // and on nothing from the build.
    for (CFilterEntry& entry : group.entries) entry.hidden = entry.marked = false;
    group.GetEntry(1)->hidden = true;
    group.GetEntry(2)->marked = true;
    // Being marked as well does not bring a hidden entry back: it is left out with and without the
    // permission.
    group.GetEntry(3)->marked = group.GetEntry(3)->hidden = true;
    struct Count {
        int n;
        bool extended;
        int listed;
    };
    // Of the first four positions just 0 is plain, 1 is hidden, 2 is marked and 3 is both, which
    // gives 1, or 2 when marked entries count. For the whole group of 15 the results are 12 and
    // 13; the 100 is cut to the group's size.
    for (const Count& c : {Count{0, false, 0}, Count{4, false, 1}, Count{4, true, 2}, Count{100, false, group.GetEntryCount() - 3},
                           Count{100, true, group.GetEntryCount() - 2}})
        EXPECT_EQ(group.CountVisibleEntries(c.n, c.extended), c.listed) << c.n << " " << c.extended;
}

}  // namespace
}  // namespace FilterRegistryTest_cpp
