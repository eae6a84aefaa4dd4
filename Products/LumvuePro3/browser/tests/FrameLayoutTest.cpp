/*
 * Checks the rules behind the frame's panes, menus, workspaces, colour settings and news addresses
 * without creating a window. Each test passes state in as plain arguments, small structs or
 * lambdas and compares what comes back. The tests share no state, so they can run in any order.
 * Inside a test the order can matter: WorkspaceCommandMap answers NameOf from the latest Build,
 * and RemoveMenuCommands edits the menus it is given, so the checks after it use the new
 * positions.
 */
#include "Browser/FrameLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace FrameLayoutTest_cpp {
namespace {
namespace {

// The cases fix the meaning of the three flags after the command: the pane has been made, it is
// visible, and private folders are allowed. The last one decides for 1998, while 2001 still hides
// with it false.
TEST(FrameLayout, PaneTogglesAndChecks) {
    // 2004 lies inside the range of toggle ids walked further down but has no pane, so a caller of
    // PaneOfCommand has to handle a null result even for an id in that range.
    EXPECT_EQ(PaneOfCommand(2004), nullptr) << "2004 is nobody's";
    EXPECT_EQ(DecidePaneToggle(2004, true, false, true), ToggleAction::none);
    EXPECT_EQ(DecidePaneToggle(1998, true, false, false), ToggleAction::none) << "no private folders";
    EXPECT_EQ(DecidePaneToggle(1998, true, false, true), ToggleAction::show);
    EXPECT_EQ(DecidePaneToggle(2001, true, true, false), ToggleAction::hide);
    EXPECT_EQ(DecidePaneToggle(2001, false, false, true), ToggleAction::none) << "a pane that was not made";
    // 1568 does have a pane, as the table below shows, so the answer none comes from the kind of
    // command and not from a failed lookup.
    EXPECT_EQ(DecidePaneToggle(1568, true, false, true), ToggleAction::none) << "a show command is no toggle";

    // The answer has three states: nullopt leaves the menu item as it is, while false actively
    // clears its check mark. 2004 gets nullopt even with all flags true.
    EXPECT_EQ(PaneToggleCheck(2004, true, true, true), std::nullopt);
    EXPECT_EQ(PaneToggleCheck(1998, true, true, false), std::nullopt) << "left alone";
    EXPECT_EQ(PaneToggleCheck(1998, true, true, true), true);
    EXPECT_EQ(PaneToggleCheck(2002, true, true, false), true) << "visible or auto-hidden";
    EXPECT_EQ(PaneToggleCheck(2002, true, false, false), false);
    // Visible is passed as true here, so a missing pane must win over the visible flag.
    EXPECT_EQ(PaneToggleCheck(2002, false, true, false), false) << "a pane that does not exist";

    // Every toggle but 2004 has its pane, and each show command shows the pane the table names.
    std::set<int> toggles;
    // A set's count is either 0 or 1, which lets the loop below compare each id directly with the
    // expected presence.
    for (const DockingPaneSpec& pane : DockingPanes()) toggles.insert(pane.toggleCommand);
    // Both ends of the range are included. A new toggle id inside it needs a row in DockingPanes,
    // or this loop fails and prints the id.
    for (int command = kFirstPaneToggle; command <= kLastPaneToggle; ++command)
        EXPECT_EQ(toggles.count(command), command == 2004 ? 0u : 1u) << command;
    const std::pair<int, const char*> shows[] = {{1568, "FolderTree"}, {1569, "CategoryTree"}, {1570, "Search"},
                                                 {1571, "Calendar"},   {1572, "Preview"},      {1573, "Properties"},
                                                 {1574, "ImageBasket"}, {1575, "BurnBasket"},  {1576, "PrivateFolders"},
                                                 {1577, "Favorites"}};
    for (const auto& [command, name] : shows) {
        // The assertion ends the test on a null pane, because the next line dereferences the same
        // result.
        ASSERT_NE(PaneOfCommand(command), nullptr) << command;
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
        // addresses.
        EXPECT_STREQ(PaneOfCommand(command)->name, name);
    }
}

// NextFocusPane walks a fixed circular list that starts at the folder tree and ends at the task
// pane. The predicate tells it which panes can be stopped at, and the bool chooses forward or
// backward.
TEST(FrameLayout, TabOrderWrapsAndSkipsHiddenPanes) {
    const auto all = [](PaneKind) { return true; };
    EXPECT_EQ(NextFocusPane(kPaneFolderTree, true, all), kPaneCategoryTree);
    EXPECT_EQ(NextFocusPane(kPaneTaskPane, true, all), kPaneFolderTree) << "wraps forward";
    EXPECT_EQ(NextFocusPane(kPaneFolderTree, false, all), kPaneTaskPane) << "Shift+Tab wraps back to the task pane";

    const std::set<PaneKind> shown = {kPaneFolderTree, kPaneFileList, kPaneProperties};
    const auto some = [&shown](PaneKind k) { return shown.count(k) > 0; };
    EXPECT_EQ(NextFocusPane(kPaneFolderTree, true, some), kPaneFileList);
    EXPECT_EQ(NextFocusPane(kPaneFileList, true, some), kPaneProperties);
    EXPECT_EQ(NextFocusPane(kPaneProperties, true, some), kPaneFolderTree);
    // Going back from the first pane wraps to the task pane, which is not in the set, so the walk
    // continues backward until it meets the properties pane.
    EXPECT_EQ(NextFocusPane(kPaneFolderTree, false, some), kPaneProperties) << "no task pane shown";
    EXPECT_EQ(NextFocusPane(kPaneFileList, false, some), kPaneFolderTree);

    const auto onlyList = [](PaneKind k) { return k == kPaneFileList; };
    // With no other pane shown the walk goes once round and ends where it began, so it must stop
    // after a full circle and not search on.
    EXPECT_EQ(NextFocusPane(kPaneFileList, true, onlyList), kPaneFileList) << "back at the start: no change";
    // A start that is not in the list has no neighbour, so both directions give the file list:
    // kPaneNone going forward here, and the value 42 going backward below.
    EXPECT_EQ(NextFocusPane(kPaneNone, true, all), kPaneFileList) << "a window outside the list";
    EXPECT_EQ(NextFocusPane(PaneKind(42), false, all), kPaneFileList);
}

TEST(FrameLayout, WorkspaceKeysAndNames) {
    EXPECT_EQ(WorkspaceBase(L"Pro", L"Mine"), L"30Beta1\\Pro\\Mine");
    const std::wstring app = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
    EXPECT_EQ(WorkspaceKeyPath(app, L"Pro", L"Mine"), app + L"\\Pro\\Mine");
    // The list key is the parent of the workspace keys: with the same first two arguments,
    // WorkspaceKeyPath adds one more level for the name.
    EXPECT_EQ(WorkspaceListKeyPath(app, L"Pro"), app + L"\\Pro");
    // A backslash would add a level to the registry path, so a name with one is refused, as are
    // empty and blank names. The 257 characters are one more than the limit. The failure message
    // cuts the name to 10 characters to stay readable.
    for (const std::wstring& bad : {std::wstring(L""), std::wstring(L"   "), std::wstring(L"a\\b"), std::wstring(257, L'x')})
        EXPECT_FALSE(IsValidWorkspaceName(bad)) << "'" << std::string(bad.begin(), bad.end()).substr(0, 10) << "'";
    EXPECT_TRUE(IsValidWorkspaceName(L"Evening work"));
    // Exactly 256 characters still pass, so the limit is inclusive.
    EXPECT_TRUE(IsValidWorkspaceName(std::wstring(256, L'x')));
}

// Ids are handed out from 34000 to the names that remain after filtering, not by position in the
// input: Beta is fourth in the list but second to remain, so it gets 34001.
TEST(FrameLayout, WorkspaceCommandsKeepTheirNames) {
    WorkspaceCommandMap map;
    // The second list holds the names to leave out. "Second" is in it without being among the
    // workspaces, which has no effect.
    const std::vector<MenuItem> items =
        map.Build({L"Default", L"Alpha", L"Current", L"Beta"}, {L"Default", L"Current", L"Second"});
    ASSERT_EQ(items.size(), 2u) << "the built-in names are not listed";
    EXPECT_EQ(items[0].command, 34000);
    EXPECT_EQ(items[0].text, L"Alpha");
    EXPECT_EQ(items[1].command, 34001);
    EXPECT_EQ(map.NameOf(34000), L"Alpha");
    EXPECT_EQ(map.NameOf(34001), L"Beta");
    EXPECT_EQ(map.NameOf(34002), std::nullopt) << "an id without a name does nothing";
    // An id below the first one must be refused as well, since subtracting 34000 from it would
    // give a negative index.
    EXPECT_EQ(map.NameOf(33999), std::nullopt);

    std::vector<std::wstring> many;
    for (int i = 0; i < 1200; ++i) many.push_back(L"w" + std::to_wstring(i));
    // A second Build replaces the earlier names: the size is 1000 and not 1002. Of the 1200 names,
    // w0 to w999 get ids (34000 + 999 = 34999), and the last 200 get none.
    map.Build(many, {});
    EXPECT_EQ(map.Size(), 1000u) << "34000 to 34999";
    EXPECT_EQ(map.NameOf(34999), L"w999");
}

TEST(FrameLayout, PrivateFolderCommandsLeaveMenusAndBars) {
    std::vector<MenuItem> menus = {
        MenuItem::Popup(L"File", {MenuItem::Command(1, L"a"), MenuItem::Command(21261, L"lock"), MenuItem::Separator()}),
        MenuItem::Popup(L"Private", {MenuItem::Command(21260, L"unlock"), MenuItem::Command(1998, L"pane")}),
        MenuItem::Popup(L"View", {MenuItem::Popup(L"Sub", {MenuItem::Command(1998, L"pane"), MenuItem::Command(2, L"b")})})};
    // Removal works in place and goes down into nested pop-ups. File keeps command 1 and its
    // separator, Private loses both entries and disappears, and Sub inside View keeps command 2.
    // View therefore moves from index 2 to index 1, which the checks below rely on.
    RemoveMenuCommands(menus, {std::begin(kPrivateFolderCommands), std::end(kPrivateFolderCommands)});
    ASSERT_EQ(menus.size(), 2u) << "the emptied pop-up goes";
    ASSERT_EQ(menus[0].items.size(), 2u);
    EXPECT_EQ(menus[0].items[0].command, 1);
    // The separator stays although nothing follows it any more; removal drops commands and emptied
    // pop-ups but does not tidy separators.
    EXPECT_TRUE(menus[0].items[1].separator);
    ASSERT_EQ(menus[1].items[0].items.size(), 1u);
    EXPECT_EQ(menus[1].items[0].items[0].command, 2);
    // The flat form returns a new list, keeps the order of what remains, and leaves the 0 entry in
    // place because 0 is not among the commands to remove.
    EXPECT_EQ(WithoutCommands({5, 0, 1998, 21261, 6}, {1998, 21261}), (std::vector<int>{5, 0, 6}));
}

TEST(FrameLayout, PlugInSettingsMenu) {
    // Turns a text id into "#" plus the number, so the test can see which ids the menu asks for
    // without loading any resources.
    const auto text = [](int id) { return L"#" + std::to_wstring(id); };
    EXPECT_TRUE(BuildPlugInSettingsMenu({}, text).empty());
    PlugInKindCounts counts;
    // Three decoders still produce one pop-up: a count decides only whether its kind appears, not
    // how many entries it gets.
    counts.decoders = 3;
    counts.commandExtensions = 1;
    counts.archives = 2;
    const std::vector<MenuItem> menu = BuildPlugInSettingsMenu(counts, text);
    ASSERT_EQ(menu.size(), 3u);
    // The order belongs to the menu and does not follow the command ids, as 2676 comes before
    // 2673.
    const std::pair<const wchar_t*, int> expected[] = {{L"#620", 2676}, {L"#711", 2673}, {L"#713", 2678}};
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_TRUE(menu[i].popup);
        EXPECT_EQ(menu[i].text, expected[i].first);
        ASSERT_EQ(menu[i].items.size(), 1u);
        EXPECT_EQ(menu[i].items[0].command, expected[i].second);
        // Each pop-up holds a single item with a blank as its text; only the command tells the
        // kinds apart.
        EXPECT_EQ(menu[i].items[0].text, L" ");
    }
    // These are the three kinds left out above. Together the two menus use each command from 2673
    // to 2678 once.
    PlugInKindCounts rest;
    rest.encoders = rest.paneExtensions = rest.cameras = 1;
    const std::vector<MenuItem> others = BuildPlugInSettingsMenu(rest, text);
    ASSERT_EQ(others.size(), 3u);
    EXPECT_EQ(others[0].items[0].command, 2677);
    EXPECT_EQ(others[1].items[0].command, 2675);
    EXPECT_EQ(others[2].items[0].command, 2674);
}

}  // namespace
}  // namespace
}  // namespace FrameLayoutTest_cpp

#include "Browser/FrameMessages.h"

namespace FrameLayoutTest_cpp {
namespace {
namespace {

// The record has one intent field for two settings: proofIntent (3) goes into it while proofing is
// on, basicIntent (1) otherwise. The second half checks which setting changes make a redraw
// necessary.
TEST(FrameMessages, ColourRecordAndRefresh) {
    ColorMgtSettings s;
    s.enabled = s.proof = s.useEmbedded = true;
    s.inputProfile = L"in.icc";
    s.monitorProfile = L"mon.icc";
    s.proofProfile = L"proof.icc";
    s.printerProfile = L"printer.icc";
    s.basicIntent = 1;
    s.proofIntent = 3;
    ColorMgtRecord record;
    FillColorMgtRecord(s, record);
    EXPECT_EQ(record.enabled, 1);
    EXPECT_EQ(record.proof, 1);
    EXPECT_EQ(record.intent, 3) << "the proof intent while proofing";
    EXPECT_EQ(record.printerProfile, L"printer.icc");
    s.proof = false;
    // The same record is filled again, so the intent from the first call has to be overwritten.
    FillColorMgtRecord(s, record);
    EXPECT_EQ(record.intent, 1);

    // This copy is taken after proofing was switched off, so the proof profile row below is judged
    // with proofing off.
    ColorMgtSettings on = s;
    on.enabledPreview = true;
    struct Case {
        const char* what;
        std::function<void(ColorMgtSettings&)> change;
        bool refresh;
    };
    // Profile names are compared without regard to case, so "IN.ICC" equals "in.icc" and needs no
    // refresh. A different printer profile needs none either.
    const Case cases[] = {
        {"nothing", [](ColorMgtSettings&) {}, false},
        {"printer profile", [](ColorMgtSettings& a) { a.printerProfile = L"other.icc"; }, false},
        {"proof profile", [](ColorMgtSettings& a) { a.proofProfile = L"other.icc"; }, false},
        {"input case only", [](ColorMgtSettings& a) { a.inputProfile = L"IN.ICC"; }, false},
        {"monitor case only", [](ColorMgtSettings& a) { a.monitorProfile = L"Mon.Icc"; }, false},
        {"input profile", [](ColorMgtSettings& a) { a.inputProfile = L"other.icc"; }, true},
        {"monitor profile", [](ColorMgtSettings& a) { a.monitorProfile = L"other.icc"; }, true},
        {"basic intent", [](ColorMgtSettings& a) { a.basicIntent = 2; }, true},
        {"preview off", [](ColorMgtSettings& a) { a.enabledPreview = false; }, true},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, so a change cannot carry over into the next row.
        ColorMgtSettings after = on;
        c.change(after);
        EXPECT_EQ(ColorMgtNeedsRefresh(on, after, true), c.refresh) << c.what;
    }
    // Switching the preview off needs a refresh when the last argument is true, as in the table,
    // but not when it is false.
    ColorMgtSettings off = on;
    off.enabledPreview = false;
    EXPECT_FALSE(ColorMgtNeedsRefresh(on, off, false)) << "the list shows details: nothing to redraw";
    EXPECT_TRUE(ColorMgtNeedsRefresh(off, on, true)) << "preview switched on";
}

// The rating is limited to 0 to 5 and added to 2114: 3 gives 2117, 9 is cut to 5 and gives 2119,
// and -1 becomes 0 and gives 2114.
TEST(FrameMessages, RatingBarMenuAndNews) {
    EXPECT_EQ(RatingCommandOf(3), 2117);
    EXPECT_EQ(RatingCommandOf(0), 2114);
    EXPECT_EQ(RatingCommandOf(9), 2119);
    EXPECT_EQ(RatingCommandOf(-1), 2114);
    // Both flags must hold; either one alone is not enough.
    EXPECT_TRUE(BarMenuKeepsToolBarItems(true, true));
    EXPECT_FALSE(BarMenuKeepsToolBarItems(false, true));
    EXPECT_FALSE(BarMenuKeepsToolBarItems(true, false));
    EXPECT_EQ(CustomizeHelpContext(2), 18500);
    EXPECT_EQ(CustomizeHelpContext(1), 29);

    for (const wchar_t* good : {L"http://news.example.com/a", L"HTTPS://example.com"})
        EXPECT_TRUE(IsAllowedNewsAddress(good)) << std::wstring(good).size();
    for (const wchar_t* bad : {L"file:///etc/passwd", L"javascript:alert(1)", L"http:", L"https:/x", L"ftp://a", L"",
                               L"httpx://a", L"/local/page.html"})
        EXPECT_FALSE(IsAllowedNewsAddress(bad)) << std::wstring(bad).size();
}

}  // namespace
}  // namespace
}  // namespace FrameLayoutTest_cpp
