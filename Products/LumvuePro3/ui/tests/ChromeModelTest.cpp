// What the bars and panes compute without a window.
#include <gtest/gtest.h>

#include <algorithm>

#include "Chrome/BasePaneState.h"
#include "Chrome/MenuModel.h"
#include "Chrome/PaneFade.h"
#include "Chrome/StatusIndicators.h"
#include "Chrome/ToolBarModel.h"

namespace ChromeModelTest_cpp {
namespace {
namespace {

// Menus.

MenuModel SampleMenus() {
    // File, Edit (slot 0), Tools (slot 1, with a pop-up ending in 2158), View (2052), Share (slot 2).
    MenuModel m;
    // The positions matter: Edit, Tools and Share stand at 1, 2 and 4, which SampleTable repeats
    // as its slot positions. Moving a menu here means changing them there.
    m.menus = {
        MenuItem::Popup(L"File", {MenuItem::Command(100, L"Open")}),
        MenuItem::Popup(L"Edit", {MenuItem::Command(2071, L"a"), MenuItem::Command(21803, L"b"),
                                  MenuItem::Command(2397, L"c")}),
        MenuItem::Popup(L"Tools", {MenuItem::Command(2070, L"d"), MenuItem::Command(2072, L"e"),
                                   MenuItem::Popup(L"More", {MenuItem::Command(2066, L"f"), MenuItem::Command(2074, L"g"),
                                                             MenuItem::Command(2158, L"-")})}),
        MenuItem::Popup(L"View", {MenuItem::Command(2052, L"Classic"), MenuItem::Command(300, L"x")}),
        MenuItem::Popup(L"Share", {MenuItem::Command(2073, L"h"), MenuItem::Command(2159, L"-")}),
    };
    return m;
}

// With allInstalled the table lists the file of each built-in extension; without it the list of
// installed files stays empty, so all of them count as missing.
MenuCommandTable SampleTable(bool allInstalled) {
    MenuCommandTable t;
    t.slotPositions[0] = 1;
    t.slotPositions[1] = 2;
    t.slotPositions[2] = 4;
    if (allInstalled)
        for (const auto& ext : kBuiltInExtensions) t.installedFiles.push_back(ext.file);
    // One visible and one hidden command for group 1 and one visible command for group 2, so a
    // test can tell a hidden command from a group that was skipped.
    t.commands = {{5001, L"One", 1, false, L"x.apl"}, {5002, L"Hidden", 1, true, L"y.apl"},
                  {5003, L"Two", 2, false, L"z.apl"}};
    return t;
}

// Both indexes are unchecked, and the reference points into m, so it holds only while m lives and
// its menus stay unchanged.
const MenuItem& Popup(const MenuModel& m, int top, int index) { return m.menus[size_t(top)].items[size_t(index)]; }

// Checks each built-in command in both directions: present when its file is installed, gone when
// it is not. SampleMenus has to contain every command of kBuiltInExtensions, or the installed pass
// fails for the one it lacks.
TEST(Menus, BuiltInCommandsFollowTheInstalledExtensions) {
    for (bool installed : {false, true}) {
        // A fresh model for each pass, because PrepareMenu edits the one it is given.
        MenuModel m = SampleMenus();
        PrepareMenu(m, SampleTable(installed), nullptr, FrameKind::viewer);
        for (const auto& ext : kBuiltInExtensions) EXPECT_EQ(m.Contains(ext.command), installed) << ext.command;
    }
    // A frame without the group's menu (-1) keeps everything there.
    MenuModel m = SampleMenus();
    MenuCommandTable t = SampleTable(false);
    // Slot 0 is the Edit menu. With no position for it 2071 survives although nothing is
    // installed, while 2070 in the Tools menu of slot 1 is still removed.
    t.slotPositions[0] = -1;
    PrepareMenu(m, t, nullptr, FrameKind::viewer);
    EXPECT_TRUE(m.Contains(2071));
    EXPECT_FALSE(m.Contains(2070));
}

// The table offers 5001, yet the viewer leaves it out and keeps both 2052 and the place holder
// 2158.
TEST(Menus, ViewerInsertsNothingAndKeeps2052) {
    MenuModel m = SampleMenus();
    PrepareMenu(m, SampleTable(true), nullptr, FrameKind::viewer);
    EXPECT_TRUE(m.Contains(2052));
    EXPECT_TRUE(m.Contains(2158));
    EXPECT_FALSE(m.Contains(5001));
}

// The browser replaces the place holders 2158 and 2159 by one separator and the visible commands
// of the group. The table's commands come first, the extra ones after them.
TEST(Menus, BrowserDrops2052AndAppendsTheGroupsAfterOneSeparator) {
    MenuModel m = SampleMenus();
    // The second command belongs to group 3, which has no place in these menus, so it must not
    // turn up anywhere.
    const std::vector<ExtensionCommand> extra = {{6001, L"Pane", 1, false, L""}, {6002, L"Other", 3, false, L""}};
    PrepareMenu(m, SampleTable(true), &extra, FrameKind::browser);
    EXPECT_FALSE(m.Contains(2052));
    EXPECT_TRUE(m.Contains(300));
    // The third item of Tools, the More pop-up whose last entry was the place holder.
    const MenuItem& more = Popup(m, 2, 2);
    ASSERT_EQ(more.items.size(), 5u);  // 2066, 2074, separator, 5001, 6001
    EXPECT_TRUE(more.items[2].separator);
    EXPECT_EQ(more.items[3].command, 5001);
    EXPECT_EQ(more.items[3].text, L"One");
    EXPECT_EQ(more.items[4].command, 6001);
    EXPECT_FALSE(m.Contains(5002)) << "hidden";
    EXPECT_FALSE(m.Contains(6002));
    const MenuItem& share = m.menus[4];
    ASSERT_EQ(share.items.size(), 3u);  // 2073, separator, 5003
    EXPECT_TRUE(share.items[1].separator);
    EXPECT_EQ(share.items[2].command, 5003);
}

// Group one needs both its place holder and a position for its slot, and each half of the test
// takes one of them away.
TEST(Menus, GroupOneIsSkippedWithoutPlaceHolderOrPosition) {
    MenuModel m = SampleMenus();
    // The place holder is the last item of More, so removing the last one is enough.
    m.menus[2].items[2].items.pop_back();  // no 2158
    PrepareMenu(m, SampleTable(true), nullptr, FrameKind::browser);
    EXPECT_FALSE(m.Contains(5001));
    MenuModel n = SampleMenus();
    MenuCommandTable t = SampleTable(true);
    t.slotPositions[1] = -1;
    PrepareMenu(n, t, nullptr, FrameKind::browser);
    EXPECT_FALSE(n.Contains(5001));
    // Without a position the place holder is left standing as well, and group two still gets its
    // command: the groups do not depend on one another.
    EXPECT_TRUE(n.Contains(2158));
    EXPECT_TRUE(n.Contains(5003));
}

// The commands and separators of a menu, one letter each: a command by its text, "-" a separator,
// a pop-up its text and its items in brackets.
std::wstring Shape(const std::vector<MenuItem>& items) {
    // A pop-up that was emptied but not deleted would show up as P[], so comparing shapes also
    // catches a pop-up that should have gone.
    std::wstring out;
    for (const MenuItem& item : items)
        out += item.separator ? L"-" : item.popup ? item.text + L"[" + Shape(item.items) + L"]" : item.text;
    return out;
}

// Disabled commands are deleted first in effect, and the separators are judged by what is left.
// For a-bc-d with b and c disabled that leaves a--d, which has to become a-d.
TEST(Menus, UpdateStatesDeleteTheDisabledAndTheSeparatorsTheyLeave) {
    const MenuItem sep = MenuItem::Separator();
    // The text is the letter for the number, 0 giving a and 3 giving d, so the expected shapes can
    // be read against the command numbers.
    auto cmd = [](int id) { return MenuItem::Command(id, std::wstring(1, wchar_t(L'a' + id))); };
    // The disabled list holds command numbers, shape is what has to remain, and shown is the
    // expected return value: false once nothing remains.
    struct Case {
        const char* name;
        std::vector<MenuItem> items;
        std::vector<int> disabled;
        std::wstring shape;
        bool shown;
    } cases[] = {
        {"all enabled", {cmd(0), sep, cmd(1)}, {}, L"a-b", true},
        {"leading and trailing", {sep, cmd(0), sep, cmd(1), sep}, {}, L"a-b", true},
        {"doubled", {cmd(0), sep, sep, sep, cmd(1)}, {}, L"a-b", true},
        {"a disabled group leaves one separator", {cmd(0), sep, cmd(1), cmd(2), sep, cmd(3)}, {1, 2}, L"a-d", true},
        {"a disabled first command", {cmd(0), sep, cmd(1)}, {0}, L"b", true},
        {"a pop-up left empty goes", {cmd(0), sep, MenuItem::Popup(L"P", {cmd(1), sep}), sep, cmd(2)}, {1}, L"a-c", true},
        {"a pop-up keeps what is enabled", {MenuItem::Popup(L"P", {sep, cmd(1), sep, sep, cmd(2)}), cmd(3)}, {}, L"P[b-c]d", true},
        {"nothing left", {sep, cmd(0), sep, cmd(1), sep}, {0, 1}, L"", false},
        {"no items", {}, {}, L"", false},
    };
    // Taken by non-const reference because UpdateMenuStates edits the items in place; the shape is
    // read from the same vector afterwards.
    for (Case& c : cases) {
        const bool shown = UpdateMenuStates(c.items, [&](const MenuItem& item) {
            return std::find(c.disabled.begin(), c.disabled.end(), item.command) == c.disabled.end();
        });
        EXPECT_EQ(Shape(c.items), c.shape) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

// 800 less the bar's 200 puts it at 600 and leaves 600 for the menu. With only 150 available the
// difference would be -50, and the position is held at 0 instead.
TEST(Menus, ModeBarSitsAtTheRightEnd) {
    const ModeBarPlacement p = PlaceModeBar(0, 800, 200);
    EXPECT_EQ(p.modeBarX, 600);
    EXPECT_EQ(p.menuWidth, 600);
    EXPECT_EQ(PlaceModeBar(0, 150, 200).modeBarX, 0);
}

// Tool bars.

TEST(ToolBars, CommandStringFlags) {
    // The string has three parts separated by line feeds: tip, label and flags. A drop of -1
    // stands for no drop-down menu.
    struct Case {
        const wchar_t* text;
        bool hasFlags;
        int drop;
        bool hide, show;
        const wchar_t* label;
    };
    // D takes the number after it, which may have several digits (D12), T shows the text and N
    // hides the image. Without a third part hasFlags is false, and without a second the label is
    // empty.
    const Case cases[] = {
        {L"Tip\nPrint\nD2T", true, 2, false, true, L"Print"},
        {L"Tip\nSend\nN", true, -1, true, false, L"Send"},
        {L"Tip\nSend\nT", true, -1, false, true, L"Send"},
        {L"Tip\nText only", false, -1, false, false, L"Text only"},
        {L"Tip", false, -1, false, false, L""},
        {L"Tip\n\nD12", true, 12, false, false, L""},
    };
    for (const Case& c : cases) {
        const ToolButtonFlags f = ParseToolButtonString(c.text);
        EXPECT_EQ(f.hasFlags, c.hasFlags) << c.text;
        EXPECT_EQ(f.dropDownMenu, c.drop) << c.text;
        EXPECT_EQ(f.hideImage, c.hide) << c.text;
        EXPECT_EQ(f.showText, c.show) << c.text;
        EXPECT_EQ(f.text, c.label);
    }
    // One command that has a drop-down button and one that has none, for which the answer is -1.
    EXPECT_EQ(DropDownButtonCommand(2138), 2138);
    EXPECT_EQ(DropDownButtonCommand(2001), -1);
}

// A bar made of a list of commands, where nullopt stands for a button that cannot be read. It
// enters itself in the shared ToolBarList for as long as it lives, so the scope of the variable
// decides which bars a search sees.
class FakeBar : public IToolBarButtons {
public:
    explicit FakeBar(std::vector<std::optional<int>> commands) : commands_(std::move(commands)) {
        ToolBarList::Instance().Add(this);
    }
    // The list refers to the bar by its address, so the bar has to leave it before the object
    // goes.
    ~FakeBar() override { ToolBarList::Instance().Remove(this); }
    int GetButtonCount() const override { return int(commands_.size()); }
    std::optional<int> GetButtonCommand(int i) const override { return commands_[size_t(i)]; }

private:
    std::vector<std::optional<int>> commands_;
};

TEST(ToolBars, FindCommandButtonsWalksBarsInOrder) {
    FakeBar first({2000, 2001, 2002});
    FakeBar second({2001, std::nullopt, 2001});  // the walk stops at the missing button
    // Starts with a stale entry to show that a search replaces the contents of the vector instead
    // of adding to them.
    std::vector<ToolButtonRef> found{{nullptr, 9}};
    // The second bar holds 2001 at 0 and again at 2, but its missing button at 1 ends the walk
    // there. With the one in the first bar that makes 2 hits.
    EXPECT_EQ(ToolBarList::Instance().FindCommandButtons(2001, found), 2);
    EXPECT_EQ(found, (std::vector<ToolButtonRef>{{&first, 1}, {&second, 0}}));
    EXPECT_EQ(ToolBarList::Instance().FindCommandButtons(0, found), 0);
    EXPECT_TRUE(found.empty());
    {
        FakeBar gone({2001});
    }
    // The bar of the inner scope has removed itself. The count covers the whole list, so no other
    // bar may be registered while this test runs.
    EXPECT_EQ(ToolBarList::Instance().Bars().size(), 2u);
}

// Only visible commands of group 4 whose file ends in one of the listed endings qualify. 7002
// fails on the ending, 7004 is hidden and 7005 belongs to group 1.
TEST(ToolBars, OnlinePrintButtonsByFileEnding) {
    const std::vector<ExtensionCommand> commands = {
        {7001, L"A", 4, false, L"/p/PrintShopA.APL"}, {7002, L"B", 4, false, L"/p/other.apl"},
        {7003, L"C", 4, false, L"/p/labB.apl"},       {7004, L"D", 4, true, L"/p/PrintShopA.apl"},
        {7005, L"E", 1, false, L"/p/labB.apl"},
    };
    auto none = [](int) { return false; };
    auto any = [](int) { return true; };
    // Semicolon and comma both separate endings, and case does not matter. The second value names
    // the files in reverse, yet the result keeps the order of the commands. An ending may be part
    // of a name: shopa.apl matches PrintShopA.APL.
    for (const wchar_t* value : {L"printshopa.apl;labB.apl", L"labB.apl,printshopa.apl", L"shopa.apl;a.apl;labb.apl"})
        EXPECT_EQ(OnlinePrintCommands(commands, std::wstring(value), none, any), (std::vector<int>{7001, 7003}))
            << value;
    EXPECT_TRUE(OnlinePrintCommands(commands, std::nullopt, none, any).empty());
    // Both endings match, so 7001 and 7003 would qualify; the first predicate takes 7001 out
    // again.
    EXPECT_EQ(OnlinePrintCommands(commands, std::wstring(L"a.apl;b.apl"), [](int c) { return c == 7001; }, any),
              (std::vector<int>{7003}));
    EXPECT_TRUE(OnlinePrintCommands(commands, std::wstring(L"a.apl"), none, none).empty()) << "no button anywhere";
    // A width beyond the 812 available is cut to it, and a smaller one is kept.
    EXPECT_EQ(StretchedBarWidth(40000, 812), 812);
    EXPECT_EQ(StretchedBarWidth(500, 812), 500);
}

// Status bar.

TEST(StatusBar, LayoutWidthsAndHitTest) {
    // Every overlay is switched on, so from here the facts alone decide what shows.
    OverlaySwitches all;
    all.fill(true);
    IndicatorFacts every;
    every.offline = every.hasCategories = every.hasAudio = every.developed = every.edited = every.hasMetadata = true;
    every.rating = 3;
    every.orientation = 6;
    every.exifRotate = true;
    StatusIndicators bar;
    // Excluded and tagged: the excluded icon but neither tag icon.
    every.excluded = every.tagged = true;
    bar.SetCurrentItem(all, every);
    EXPECT_TRUE(bar.At(1).shown);
    EXPECT_FALSE(bar.At(9).shown);
    EXPECT_FALSE(bar.At(10).shown);
    // Eleven entries less the two tag icons leave nine: 16 + 9 x 18 + 52 = 230.
    EXPECT_EQ(bar.PaneWidth(), 16 + 9 * 18 + 52);
    // None shown gives 68.
    EXPECT_EQ(bar.SetCurrentItem(OverlaySwitches{}, every), 68);
    EXPECT_EQ(bar.HitTest(10), std::nullopt);
    // Without the exclusion entry 1 goes and the tagged entry 9 comes, so nine are shown again and
    // the width is the same.
    every.excluded = false;
    bar.SetCurrentItem(all, every);
    EXPECT_EQ(bar.PaneWidth(), 16 + 9 * 18 + 52);
    EXPECT_EQ(bar.At(9).offset, 16);  // tagged is the rightmost shown
    // HitTest answers with the kind of the icon, not its index in the layout. 16 falls between two
    // icons and hits nothing, and 25 reaches entry 8.
    EXPECT_EQ(bar.HitTest(10), 8);
    EXPECT_EQ(bar.HitTest(16), std::nullopt);
    EXPECT_EQ(bar.HitTest(25), bar.At(8).kind);
}

// The excluded, tagged and untagged icons exclude one another's pairs, so at most nine show:
// 16 + 9 x 18 + 52.
TEST(StatusBar, AtMostNineShowAndFlagsStayWithoutOptions) {
    StatusIndicators bar;
    OverlaySwitches all;
    all.fill(true);
    IndicatorFacts f;
    f.offline = f.excluded = f.hasCategories = f.hasAudio = f.developed = f.edited = f.hasMetadata = true;
    f.rating = 5;
    f.orientation = 3;
    f.exifRotate = true;
    bar.SetCurrentItem(all, f);
    EXPECT_EQ(bar.PaneWidth(), 16 + 9 * 18 + 52);  // the two tag icons exclude each other
    // Without options the flags stay and only the layout runs again.
    f = {};
    EXPECT_EQ(bar.SetCurrentItem(std::nullopt, f), 16 + 9 * 18 + 52);
    EXPECT_TRUE(bar.At(0).shown);
}

// The rating icon exists for 1 to 5 only, and its image number is the rating less one, so 5 gives
// 4.
TEST(StatusBar, RatingsAndOrientationsThatDrawNothing) {
    OverlaySwitches all;
    all.fill(true);
    StatusIndicators bar;
    for (int rating : {0, 6, -1}) {
        IndicatorFacts f;
        f.rating = rating;
        bar.SetCurrentItem(all, f);
        EXPECT_FALSE(bar.At(4).shown) << rating;
        EXPECT_EQ(StatusIndicators::RatingIcon(rating), std::nullopt);
    }
    EXPECT_EQ(StatusIndicators::RatingIcon(5), 4);
    // exifRotate is set here, so the orientation value alone keeps the icon away.
    for (int orientation : {0, 1, 5, 9}) {
        IndicatorFacts f;
        f.orientation = orientation;
        f.exifRotate = true;
        bar.SetCurrentItem(all, f);
        EXPECT_FALSE(bar.At(5).shown) << orientation;
    }
    IndicatorFacts rotated;
    rotated.orientation = 6;
    rotated.exifRotate = true;
    bar.SetCurrentItem(all, rotated);
    EXPECT_TRUE(bar.At(5).shown);
    // The same orientation 6 that has just been shown disappears once exifRotate is off: the icon
    // needs both.
    rotated.exifRotate = false;
    bar.SetCurrentItem(all, rotated);
    EXPECT_FALSE(bar.At(5).shown);
}

// The image each entry draws follows the current item: the rating, the audio being played and
// whether a turn goes into the file choose among several.
TEST(StatusBar, EachEntryDrawsTheImageOfTheItemsState) {
    StatusIndicators bar;
    IndicatorFacts f;
    // Image numbers by entry for an item with default facts. -1 stands for no image and is what
    // value_or turns an empty result into; entry 4 has none because the rating is 0.
    const int plain[StatusIndicators::kCount] = {9, 10, 6, 7, -1, 13, 15, 16, 5, 11, 12};
    bar.SetCurrentItem(std::nullopt, f);
    for (int entry = 0; entry < StatusIndicators::kCount; ++entry)
        EXPECT_EQ(bar.IconOf(entry).value_or(-1), plain[entry]) << entry;
    // Three facts change three images: entry 3 goes from 7 to 8 for the audio being played, entry
    // 4 from none to 1 for the rating of 2, and entry 5 from 13 to 14.
    f.playingAudio = true;
    f.rating = 2;
    f.rotationShownOnly = false;
    bar.SetCurrentItem(std::nullopt, f);
    EXPECT_EQ(bar.IconOf(3), 8);
    EXPECT_EQ(bar.IconOf(4), 1);
    EXPECT_EQ(bar.IconOf(5), 14);
    // Index 11 is one past the last entry and has to give no image.
    EXPECT_EQ(bar.IconOf(11), std::nullopt);
}

// Panes.

TEST(Panes, FadeWithTheViewersValues) {
    // The first argument of Step tells whether the cursor is over the frame, the second whether
    // the pane is on the viewer's monitor.
    PaneFade fade{0, 64, 255, 10, 25, 0};
    PaneFade::Tick tick = fade.Step(false, true);
    EXPECT_EQ(fade.alpha, 11);
    EXPECT_TRUE(tick.changed);
    // It climbs to the faded level and stops there with the caption cut away.
    for (int i = 0; i < 100 && tick.region != PaneFade::Region::clientOnly; ++i) tick = fade.Step(false, true);
    EXPECT_EQ(tick.region, PaneFade::Region::clientOnly);
    EXPECT_EQ(fade.alpha, 64);
    EXPECT_EQ(tick.nextIntervalMs, 100);
    // Another step at the faded level must change nothing, so a resting pane is not updated again.
    tick = fade.Step(false, true);
    EXPECT_EQ(fade.alpha, 64);
    EXPECT_FALSE(tick.changed);
    // The cursor over the frame brings the whole window back at once and fades in.
    tick = fade.Step(true, true);
    EXPECT_EQ(tick.region, PaneFade::Region::whole);
    EXPECT_GT(fade.alpha, 64);
    // Another monitor: up to 255 and it stays.
    PaneFade other{0, 64, 255, 10, 25, 64};
    // More steps than the climb needs, so the check also shows that the value stays at 255 and
    // does not run past it.
    for (int i = 0; i < 200; ++i) tick = other.Step(false, false);
    EXPECT_EQ(other.alpha, 255);
    EXPECT_EQ(tick.nextIntervalMs, 100);
}

// Follows one pane through its states in order; each call relies on the state the previous one
// left.
TEST(Panes, BasePaneWidthAndAutoHide) {
    BasePaneState pane;
    // A width of 3 is below the minimum and is raised to 7, while 120 is taken as it is.
    pane.SetWidth(3);
    EXPECT_EQ(pane.GetWidth(), 7);
    pane.SetWidth(120);
    EXPECT_EQ(pane.GetWidth(), 120);
    EXPECT_FALSE(pane.OnGripClick()) << "not auto-hide: the click starts a drag";
    // Switching auto-hide on starts the collapse at once, but the pane counts as collapsed only
    // after FinishCollapsing.
    pane.SetAutoHide(true);
    EXPECT_TRUE(pane.IsCollapsing());
    pane.FinishCollapsing();
    EXPECT_TRUE(pane.OnGripHover());
    EXPECT_FALSE(pane.OnGripHover()) << "one wait at a time";
    // On the collapsed pane a click opens it without waiting for the hover to run out, and the
    // pending wait is dropped.
    EXPECT_TRUE(pane.OnGripClick());
    EXPECT_TRUE(pane.IsExpanding());
    EXPECT_FALSE(pane.IsHoverWaiting());
    pane.FinishExpanding();
    // Fully open again, the pane does not treat the click as a request to expand.
    EXPECT_FALSE(pane.OnGripClick());
}

}  // namespace

namespace {

// What is written has to read back unchanged, and a damaged text is refused as a whole rather than
// read in part.
TEST(ToolBars, StoredButtonListsAndShortcuts) {
    // Includes 0 and a negative number, so the minus sign has to survive the round trip, although
    // a lone minus is refused below.
    const std::vector<int> buttons = {2001, 0, 2106, -1};
    EXPECT_EQ(ParseButtonList(FormatButtonList(buttons)), buttons);
    // An empty text is a valid list without buttons, not an error.
    EXPECT_EQ(ParseButtonList(L""), std::vector<int>{});
    // In turn an empty piece, a letter, a trailing comma, a number too large for an int and a sign
    // without digits.
    for (const wchar_t* broken : {L"2001,,2002", L"2001,x", L"2001,", L"99999999999", L"-"})
        EXPECT_EQ(ParseButtonList(broken), std::nullopt) << broken;
    const std::vector<ShortcutEntry> keys = {{2, 'S', 8001}, {0, 342, 2106}, {6, 'K', 9500}, {1, 'Q', 9501}};
    EXPECT_EQ(ParseShortcuts(FormatShortcuts(keys)), keys);
    // An entry is three numbers joined by colons, so 'S' is written as 83. Here the third is
    // missing, and in the next case a trailing semicolon announces an entry that does not come.
    EXPECT_EQ(ParseShortcuts(L"2:83"), std::nullopt);
    EXPECT_EQ(ParseShortcuts(L"2:83:8001;"), std::nullopt);
    // Two of the four entries pass, in their original order.
    EXPECT_EQ(ShareableShortcuts(keys), (std::vector<ShortcutEntry>{{2, 'S', 8001}, {6, 'K', 9500}}));
}

}  // namespace

// A clash is reported for the later of the two items, with the text of the menu that directly
// holds it: the pop-up gives &Sort and not &View. Case does not matter, so Q and q clash, while
// the two &Open items sit in different menus and do not.
TEST(Menus, AccessLettersThatClashWithinOneMenuAreFound) {
    MenuModel model;
    model.menus = {MenuItem::Popup(L"&File", {MenuItem::Command(1, L"&Open"), MenuItem::Command(2, L"Save &As"),
                                              MenuItem::Command(3, L"Save && &Quit"),  // && is no letter: q
                                              MenuItem::Command(4, L"&quit"), MenuItem::Separator(),
                                              MenuItem::Command(5, L"No letter")}),
                   MenuItem::Popup(L"&View", {MenuItem::Command(6, L"&Open"),  // another menu: no clash
                                              MenuItem::Popup(L"&Sort", {MenuItem::Command(7, L"&Name"),
                                                                         MenuItem::Command(8, L"&name")})})};
    EXPECT_EQ(model.AccessLetterClashes(), (std::vector<std::wstring>{L"&File \u203a &quit", L"&Sort \u203a &name"}));
}

}  // namespace
}  // namespace ChromeModelTest_cpp
