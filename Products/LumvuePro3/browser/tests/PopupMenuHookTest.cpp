/*
 * Runs ApplyPopupMenuHook over small menus built from command ids and compares the ids that come
 * out. A test fills a PopupMenuSources with what the frame knows, builds a menu, lets the hook
 * rewrite it in place and flattens the result with Ids. Where a test needs to know what an id
 * stands for, it keeps the PopupMenuMaps the hook filled and asks that; elsewhere Hooked uses
 * throw-away maps. Maps reused over several calls show which state is rebuilt on the next opening
 * and which is carried over.
 */
#include <gtest/gtest.h>

#include "Browser/PopupMenuHook.h"

namespace PopupMenuHookTest_cpp {
namespace {
namespace {

// The menu as ids: -1 a separator, -2 a pop-up.
std::vector<int> Ids(const std::vector<MenuItem>& items) {
    // Looks at the top level only: a pop-up becomes a single -2 and its children are not visited,
    // so a test that cares about them calls this again on the pop-up's items.
    std::vector<int> ids;
    for (const MenuItem& i : items) ids.push_back(i.separator ? -1 : i.popup ? -2 : i.command);
    return ids;
}

// A negative id of whatever value gives a separator, so -2 does not make a pop-up here although
// Ids prints one that way. Commands get the text "item " and their number, which keeps them
// distinct from the names the tests put in the sources.
std::vector<MenuItem> Menu(std::initializer_list<int> ids) {
    std::vector<MenuItem> items;
    for (int id : ids) items.push_back(id < 0 ? MenuItem::Separator() : MenuItem::Command(id, L"item " + std::to_wstring(id)));
    return items;
}

// Fills in just the id and the name; the id is what the tests look for after the menu command has
// been mapped back to a job.
SyncJobRecord Job(int64_t id, std::wstring name) {
    SyncJobRecord job;
    job.id = id;
    job.name = std::move(name);
    return job;
}

// Takes the menu by value, so the caller's copy stays as it was and can be used again. The maps
// start empty and are dropped on return, so a test that looks up an id or relies on a flag kept
// between openings must call the hook itself.
std::vector<MenuItem> Hooked(std::vector<MenuItem> popup, const PopupMenuSources& sources) {
    PopupMenuMaps maps;
    ApplyPopupMenuHook(popup, sources, maps);
    return popup;
}

}  // namespace

// Ids follow the order of the list (job 11 gets 25000, job 12 gets 25001), but each job goes in at
// the same place, directly after the new separator, so the later one ends up above the earlier
// one.
TEST(PopupMenuHook, SyncJobsGoAfterTheFirstItemLastInsertedFirst) {
    PopupMenuSources sources;
    sources.syncJobs = {Job(11, L"Photos to NAS"), Job(12, L"Card & backup")};
    std::vector<MenuItem> menu = Menu({kNewSyncJobCommand, 2543, 2544});
    PopupMenuMaps maps;
    ApplyPopupMenuHook(menu, sources, maps);
    EXPECT_EQ(Ids(menu), (std::vector<int>{kNewSyncJobCommand, -1, 25001, 25000, 2543, 2544}));
    // Index 2 is job 12, after the command and the separator. A single ampersand in a menu text
    // would underline the next letter, hence the doubling.
    EXPECT_EQ(menu[2].text, L"Card && backup") << "a name is never an access letter";
    // No jobs: the menu stays as it was, with no separator.
    EXPECT_EQ(Ids(Hooked(Menu({kNewSyncJobCommand, 2543, 2544}), {})), (std::vector<int>{kNewSyncJobCommand, 2543, 2544}));
}

// An id must be resolved through the maps filled when the menu was built, not through the current
// job list, or a click could run a job other than the one the user saw.
TEST(PopupMenuHook, AJobAddedAfterTheMenuWasBuiltDoesNotChangeWhichJobAnIdRuns) {
    PopupMenuSources sources;
    sources.syncJobs = {Job(11, L"First"), Job(12, L"Second")};
    std::vector<MenuItem> menu = Menu({kNewSyncJobCommand});
    PopupMenuMaps maps;
    ApplyPopupMenuHook(menu, sources, maps);
    // Another frame adds a job in front and removes one: the cache changes, the open menu does not.
    sources.syncJobs = {Job(13, L"New"), Job(11, L"First")};
    // Asserted rather than expected because the following lines dereference the result. Job 12 has
    // already left the sources, yet 25001 still leads to it.
    ASSERT_NE(SyncJobOfCommand(maps, 25001), nullptr);
    EXPECT_EQ(SyncJobOfCommand(maps, 25001)->id, 12);
    EXPECT_EQ(SyncJobOfCommand(maps, 25000)->id, 11);
    EXPECT_EQ(SyncJobOfCommand(maps, 25002), nullptr);
    // The next opening reads the cache afresh.
    menu = Menu({kNewSyncJobCommand});
    // Using the same maps again replaces the old assignment: 25000 now means job 13 instead of job
    // 11.
    ApplyPopupMenuHook(menu, sources, maps);
    EXPECT_EQ(SyncJobOfCommand(maps, 25000)->id, 13);
    EXPECT_EQ(SyncJobOfCommand(maps, 25001)->id, 11);
}

// Built-in workspaces are filtered out before ids are given, so "Default" uses none: Beta gets
// 34000 and Gamma 34001.
TEST(PopupMenuHook, AWorkspaceSavedMeanwhileDoesNotChangeWhichWorkspaceAnIdLoads) {
    PopupMenuSources sources;
    sources.workspaces = {L"Default", L"Beta", L"Gamma"};
    sources.builtInWorkspaces = {L"Default"};
    // Once the marker is taken out three items remain, and two before the end is index 1, directly
    // after 2380.
    std::vector<MenuItem> menu = Menu({2380, kWorkspacesMarker, -1, 2107});
    PopupMenuMaps maps;
    ApplyPopupMenuHook(menu, sources, maps);
    // Two items before the end: after the first, before the separator and the last.
    EXPECT_EQ(Ids(menu), (std::vector<int>{2380, 34000, 34001, -1, 2107}));
    // With the new list a fresh menu would give 34000 to Aaron; the old maps must go on answering
    // Beta.
    sources.workspaces = {L"Aaron", L"Beta", L"Gamma"};
    EXPECT_EQ(maps.workspaces.NameOf(34000), L"Beta");
    EXPECT_EQ(maps.workspaces.NameOf(34001), L"Gamma");
    EXPECT_FALSE(maps.workspaces.NameOf(34002));
    // Fewer than two items: the list goes first.
    EXPECT_EQ(Ids(Hooked(Menu({kWorkspacesMarker}), sources)), (std::vector<int>{34000, 34001, 34002}));
}

// Ids are handed out depth first after sorting: people 8000, its children anna 8001 and Zoe 8002,
// then Places 8003. The maps tie each id to the category's own number and to its state.
TEST(PopupMenuHook, CategoriesGetIdsFrom8000WithTheirStatesAndTheMatchMenuHasNoAllItem) {
    PopupMenuSources sources;
    sources.categoryTreeReady = true;
    CategoryMenuNode people{1, L"people", 1, {{3, L"Zoe", 0, {}}, {4, L"anna", 2, {}}}};
    sources.categories = {{2, L"Places", 0, {}}, people};
    PopupMenuMaps maps;
    // Item 2103 does not come back in the expected result: the category list replaces the whole
    // menu, not just its marker.
    std::vector<MenuItem> menu = Menu({2103, kCategoryMenuMarker});
    ApplyPopupMenuHook(menu, sources, maps);
    // Sorted without case: "people" (a pop-up led by itself) before "Places".
    ASSERT_EQ(Ids(menu), (std::vector<int>{-2, 8003, -1, kNoCategoryCommand, -1, kAllCategoriesCommand}));
    // The pop-up repeats its own category as the first item, since the entry that opens a sub-menu
    // cannot itself be chosen as a command.
    EXPECT_EQ(Ids(menu[0].items), (std::vector<int>{8000, -1, 8001, 8002}));
    EXPECT_EQ(menu[0].items[2].text, L"anna");
    EXPECT_EQ(maps.categoryCommands, (std::map<int, int64_t>{{8000, 1}, {8001, 4}, {8002, 3}, {8003, 2}}));
    EXPECT_EQ(maps.categoryStates.at(8001), 2);
    EXPECT_TRUE(menu[1].checkable);
    // The match menu (12077) shows no states and no "all categories" item; the flag stays for
    // the category pop-up that opens inside it.
    menu = Menu({kCategoryMatchMarker, kCategoryMenuMarker});
    ApplyPopupMenuHook(menu, sources, maps);
    EXPECT_TRUE(maps.categoryMatchMenu);
    // Dropping the "all categories" item leaves the separator that stood before it at the end, so
    // a last id of -1 shows that the item is missing.
    EXPECT_EQ(Ids(menu).back(), -1);
    EXPECT_FALSE(menu[1].checkable);
    menu = Menu({kCategoryMenuMarker});
    ApplyPopupMenuHook(menu, sources, maps);
    EXPECT_EQ(Ids(menu).back(), -1) << "the flag keeps its value until a marker changes it";
    // Without the tree's model the menu is emptied, and so is the map.
    sources.categoryTreeReady = false;
    // The sources still hold both categories here, so it is the ready flag alone that empties the
    // menu and clears the ids of the previous opening.
    menu = Menu({kCategoryMenuMarker});
    ApplyPopupMenuHook(menu, sources, maps);
    EXPECT_TRUE(menu.empty());
    EXPECT_TRUE(maps.categoryCommands.empty());
}

TEST(PopupMenuHook, DevelopPresetsTakeAtMostSeventyIdsFrom21080) {
    PopupMenuSources sources;
    sources.categoryTreeReady = true;
    // Five more presets than there are ids: the last one used is 21080 + 70 - 1 = 21149, and
    // presets 70 to 74 get no item.
    for (int i = 0; i < 75; ++i) sources.developPresets.push_back(L"Preset " + std::to_wstring(i));
    const std::vector<MenuItem> menu = Hooked(Menu({kDevelopPresetsMarker}), sources);
    ASSERT_EQ(menu.size(), 70u);
    EXPECT_EQ(menu.front().command, 21080);
    EXPECT_EQ(menu.back().command, 21149);
}

// The marker gives way to the columns, numbered from 2621, followed by the items of the arrange
// template. A user sort field goes between the two as 2423.
TEST(PopupMenuHook, TheArrangeMenuListsTheColumnsAndAddsTheUserFieldOnlyWhenNew) {
    PopupMenuSources sources;
    sources.arrangeMenu = Menu({-1, 2150, 2151});
    // Gives item 2150 a text that a user field can collide with further down.
    sources.arrangeMenu[1].text = L"Ascending";
    sources.columnNames = {L"Name", L"Size", L"Date"};
    EXPECT_EQ(Ids(Hooked(Menu({kArrangePopupMarker}), sources)), (std::vector<int>{2621, 2622, 2623, -1, 2150, 2151}));
    sources.userSortField = L"Location";
    EXPECT_EQ(Ids(Hooked(Menu({kArrangePopupMarker}), sources)), (std::vector<int>{2621, 2622, 2623, 2423, -1, 2150, 2151}));
    // Already a column, or the text of an item of the menu: not again.
    for (const wchar_t* field : {L"Size", L"Ascending"}) {
        sources.userSortField = field;
        EXPECT_EQ(Ids(Hooked(Menu({kArrangePopupMarker}), sources)), (std::vector<int>{2621, 2622, 2623, -1, 2150, 2151})) << field;
    }
    // A column the catalog has no name for is left out; the columns after it keep their ids.
    sources.userSortField.clear();
    // A column's id is 2621 plus its place in the list, counted before unnamed ones are dropped:
    // Date at place 2 keeps 2623, and 2622 is simply not used.
    sources.columnNames = {L"Name", L"", L"Date"};
    const std::vector<MenuItem> hooked = Hooked(Menu({kArrangePopupMarker}), sources);
    EXPECT_EQ(Ids(hooked), (std::vector<int>{2621, 2623, -1, 2150, 2151}));
    EXPECT_TRUE(hooked[0].checkable && hooked[1].checkable) << "the sorted-by column shows a tick";
}

TEST(PopupMenuHook, MenusThatDependOnWhatIsInstalled) {
    // One row per situation: the menu before the hook, what is installed, and the ids expected
    // after it. The text names the row when it fails.
    struct Case {
        const char* what;
        std::vector<MenuItem> menu;
        PopupMenuSources sources;
        std::vector<int> expected;
    };
    PopupMenuSources none;
    PopupMenuSources framoria;
    framoria.photoFrameInstalled = true;
    PopupMenuSources printLayout;
    printLayout.printLayoutLoaded = true;
    PopupMenuSources email;
    email.loadedFixedCommands = {2071};
    PopupMenuSources plugIns;
    // Of the fixed commands just 2070 counts as loaded, so in the Create row 2070 stays while 2072
    // goes.
    plugIns.loadedFixedCommands = {2070};
    plugIns.createCommands = {{2548, L"Stamp"}};
    plugIns.createPanes = {{2601, L"Notes Pane"}};
    plugIns.kind4Commands = {{2549, L"Scan"}};
    plugIns.acquireCommands = {{2550, L"Camera"}};
    PopupMenuSources privateFolders;
    privateFolders.privateFoldersAvailable = true;
    // In the Create row the location command turns into a separator, then the commands (2548),
    // then the panes (2601); with nothing to list, the separator is left out as well.
    const std::vector<Case> cases = {
        {"photo frame missing: it and its separator go", Menu({2010, kPhotoFrameCommand, -1, 2011}), none, {2010, 2011}},
        {"photo frame there", Menu({2010, kPhotoFrameCommand, -1, 2011}), framoria, {2010, kPhotoFrameCommand, -1, 2011}},
        {"no print-layout plug-in", Menu({2106, kPrintLayoutCommand}), none, {2106}},
        {"a print-layout plug-in", Menu({2106, kPrintLayoutCommand}), printLayout, {2106, kPrintLayoutCommand}},
        {"send without extensions", Menu({kSendMarker, 2071, 2397, 21803, 2066, 2070, 2072, 2073, 2074, 2013}), none, {2013}},
        {"send with the mail extension", Menu({kSendMarker, 2071, 2397, 2013}), email, {2071, 2013}},
        {"Create without extensions", Menu({2069, 2070, 2072, 2066, 2074, kCreatePlugInLocationCommand}), none, {2069}},
        {"Create with extensions and a pane",
         Menu({2069, 2070, 2072, kCreatePlugInLocationCommand}), plugIns, {2069, 2070, -1, 2548, 2601}},
        {"the 4089 menu takes its kind's commands in place", Menu({2010, kAcquireExtensionsMarker, 2011}), plugIns, {2010, 2549, 2011}},
        {"Acquire gets its kind's commands after a separator", Menu({kAcquireImagesCommand}), plugIns, {kAcquireImagesCommand, -1, 2550}},
        {"Acquire without plug-ins", Menu({kAcquireImagesCommand}), none, {kAcquireImagesCommand}},
        {"private folders not available", Menu({2010, 1998, 21261, 21260}), none, {2010}},
        {"private folders available", Menu({2010, 1998, 21261}), privateFolders, {2010, 1998, 21261}},
        {"a menu without a marker", Menu({2010, -1, 2011}), none, {2010, -1, 2011}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ids(Hooked(c.menu, c.sources)), c.expected) << c.what;
}

// The plug-in lists and the titles share the kind as index, so kinds 0 and 3 appear as "Decoders"
// and "Commands" and the four empty kinds yield no pop-up.
TEST(PopupMenuHook, PlugInHelpHasASubMenuOnlyForKindsWithPlugIns) {
    PopupMenuSources sources;
    sources.plugIns[0] = {L"JPEG", L"PNG"};
    sources.plugIns[3] = {L"Stamp & Seal"};
    sources.plugInKindTitles = {L"Decoders", L"Encoders", L"Panes", L"Commands", L"Cameras", L"Archives"};
    std::vector<MenuItem> menu = Menu({kPlugInHelpMarker, -1, 2051});
    PopupMenuMaps maps;
    ApplyPopupMenuHook(menu, sources, maps);
    ASSERT_EQ(Ids(menu), (std::vector<int>{-2, -2, -1, 2051}));
    EXPECT_EQ(menu[0].text, L"Decoders");
    EXPECT_EQ(menu[1].text, L"Commands");
    // The strip visits the new pop-ups too: each placeholder becomes the kind's plug-ins.
    for (MenuItem& sub : menu)
        if (sub.popup) ApplyPopupMenuHook(sub.items, sources, maps);
    // The ids depend on the kind as well as on the place in its list: kind 0 starts at 2679 and
    // kind 3 at 2761.
    EXPECT_EQ(Ids(menu[0].items), (std::vector<int>{2679, 2680}));
    EXPECT_EQ(Ids(menu[1].items), (std::vector<int>{2761}));
    EXPECT_EQ(menu[1].items[0].text, L"Stamp && Seal");
    EXPECT_TRUE(Hooked(Menu({kPlugInHelpMarker}), {}).empty()) << "no kind, no sub-menu";
}

// View, modify and acquire markers stand alone in their menus and are swapped for the template;
// the editors marker is replaced where it stands, so 2012 before it survives.
TEST(PopupMenuHook, TemplatesReplaceTheirPopupsAndCustomisationLeavesMenusAlone) {
    PopupMenuSources sources;
    sources.viewMenu = Menu({2120, 2121});
    sources.modifyMenu = Menu({2155});
    sources.acquireMenu = Menu({2028, 2029});
    sources.editorsMenu = Menu({33000, 33001});
    EXPECT_EQ(Ids(Hooked(Menu({kViewPopupMarker}), sources)), (std::vector<int>{2120, 2121}));
    EXPECT_EQ(Ids(Hooked(Menu({kModifyPopupMarker}), sources)), (std::vector<int>{2155}));
    EXPECT_EQ(Ids(Hooked(Menu({kAcquirePopupMarker}), sources)), (std::vector<int>{2028, 2029}));
    EXPECT_EQ(Ids(Hooked(Menu({2012, kEditorsMarker}), sources)), (std::vector<int>{2012, 33000, 33001}));
    sources.customizing = true;
    // While the menus are being customised even the marker has to remain, because the hook must
    // not touch the menu at all.
    EXPECT_EQ(Ids(Hooked(Menu({kViewPopupMarker}), sources)), (std::vector<int>{kViewPopupMarker}));
}

}  // namespace
}  // namespace PopupMenuHookTest_cpp
