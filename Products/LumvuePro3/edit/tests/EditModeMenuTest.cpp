// The edit-mode page's tool tree read from menu templates made here and from the bundle's own
// menu 27252, the page's filter table, and the groups' expand states in a registry of the test's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "Edit/EditModeMenu.h"
#include "EditModeMenuBytes.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"

namespace EditModeMenuTest_cpp {
namespace {
namespace {

// Runs the tree through the whole path: encoded to template bytes, parsed, then turned into tabs.
// A failed parse is recorded as a test failure but does not stop the caller, which gets an empty
// list back, so callers assert the size before they index.
std::vector<EditModeTabItem> Tabs(const std::vector<MenuNode>& top) {
    const std::vector<uint8_t> bytes = MenuBytes(top);
    const auto stream = ParseMenuTemplate(bytes);
    EXPECT_TRUE(stream.has_value());
    return stream ? EditModeTabsFromMenu(*stream) : std::vector<EditModeTabItem>{};
}

}  // namespace

TEST(EditModeMenu, TabsGroupsAndLinksFollowTheMenu) {
    // Two entries are expected to vanish. Stray is a command directly under the Shape tab, and
    // Deeper is a popup inside a group, so its child Lost goes with it. The Rotate group is left
    // with 27295 and 27244.
    const std::vector<MenuNode> menu = {
        Popup(L"Adjust", {Popup(L"Exposure", {Item(L"Levels", 27239), Separator(), Item(L"Curves", 27236)}),
                          Popup(L"Colour", {Item(L"Colourize", 27378)})}),
        Item(L"Plain", 40000),  // a tab without a submenu
        Popup(L"Shape", {Item(L"Stray", 41000),  // not in a group: no tool
                         Popup(L"Rotate", {Item(L"Rotate", 27295), Popup(L"Deeper", {Item(L"Lost", 42000)}),
                                           Item(L"Text & Frames", 27244)})}),
    };
    const std::vector<EditModeTabItem> tabs = Tabs(menu);
    struct Expected {
        std::wstring tab;
        std::vector<std::vector<int>> groups;  // commands per group, 0 a separator
    };
    const Expected expected[] = {
        {L"Adjust", {{27239, 0, 27236}, {27378}}},
        {L"Plain", {}},
        {L"Shape", {{27295, 27244}}},
    };
    // Must be an ASSERT, since the loop uses the index of each tab on the expected array too. The
    // group counts are asserted below for the same reason.
    ASSERT_EQ(tabs.size(), std::size(expected));
    for (size_t t = 0; t < tabs.size(); ++t) {
        EXPECT_EQ(tabs[t].text, expected[t].tab);
        ASSERT_EQ(tabs[t].groups.size(), expected[t].groups.size()) << t;
        for (size_t g = 0; g < tabs[t].groups.size(); ++g) {
            std::vector<int> commands;
            for (const EditModeLink& link : tabs[t].groups[g].links) {
                // A separator is encoded with command 0 and empty text, so the flag and the zero
                // command have to agree on every link.
                EXPECT_EQ(link.separator, link.command == 0);
                commands.push_back(link.command);
            }
            EXPECT_EQ(commands, expected[t].groups[g]) << t << "/" << g;
        }
    }
    EXPECT_EQ(tabs[2].groups[0].links[1].text, L"Text & Frames");
}

TEST(EditModeMenu, LongTextsAreCutAtTheLimit) {
    // The length must stay above kEditModeTextLimit, or the texts would come back uncut and the
    // equalities below would fail.
    const std::wstring longText(400, L'x');
    const auto tabs = Tabs({Popup(longText, {Popup(longText, {Item(longText, 27299)})})});
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].text.size(), kEditModeTextLimit);
    EXPECT_EQ(tabs[0].groups[0].caption.size(), kEditModeTextLimit);
    EXPECT_EQ(tabs[0].groups[0].links[0].text.size(), kEditModeTextLimit);
}

TEST(EditModeMenu, TheFilterTableNamesGroupsAndPages) {
    struct Row {
        int command;
        const wchar_t* group;
        int page;
    };
    // The group alone does not settle the page: 27378, 27288 and 27319 share COLOR but have pages
    // 6, 5 and 4.
    const Row rows[] = {{27378, L"COLOR", 6},       {27288, L"COLOR", 5},         {27314, L"REDEYE", -1},
                        {27298, L"DISTORTCORRECT", 1}, {27313, L"PIXELFORMAT", -1}, {27318, L"USER_DEFINED", -1},
                        {27319, L"COLOR", 4}};
    for (const Row& row : rows) {
        const EditModeFilter* filter = FindEditModeFilter(row.command);
        ASSERT_NE(filter, nullptr) << row.command;
        EXPECT_STREQ(filter->group, row.group);
        EXPECT_EQ(filter->page, row.page);
    }
    // Neither a separator's command 0 nor the menu's own number 27252 may be found as a filter.
    EXPECT_EQ(FindEditModeFilter(0), nullptr);
    EXPECT_EQ(FindEditModeFilter(27252), nullptr);
    // Pins the table's size, so adding or removing a row means changing this number too.
    EXPECT_EQ(EditModeFilters().size(), 31u);
}

// Every link of the shipped tools menu opens something, and every tool of the table has a link.
TEST(EditModeMenu, TheBundlesToolsMenuLinksEveryTableRowOnce) {
    ResourceModule module;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, module, error)) << std::string(error.begin(), error.end());
    const auto stream = LoadMenuTemplate(&module, 27252);
    ASSERT_TRUE(stream.has_value());
    // A multiset keeps repeats, so a tool linked twice counts 2 and fails the final check; a plain
    // set would hide it.
    std::multiset<int> linked;
    for (const EditModeTabItem& tab : EditModeTabsFromMenu(*stream)) {
        EXPECT_FALSE(tab.groups.empty()) << std::string(tab.text.begin(), tab.text.end());
        for (const EditModeGroup& group : tab.groups)
            for (const EditModeLink& link : group.links)
                if (!link.separator) {
                    EXPECT_NE(FindEditModeFilter(link.command), nullptr) << link.command;
                    linked.insert(link.command);
                }
    }
    // The loop above checks that each link has a table row; this one checks the other direction,
    // exactly one link per row.
    for (const EditModeFilter& filter : EditModeFilters()) EXPECT_EQ(linked.count(filter.command), 1u) << filter.command;
}

TEST(EditModeMenu, LabelsShowAmpersandsAsTheyStand) {
    // In Windows control labels a single ampersand marks the access key and a doubled one draws a
    // literal ampersand. Each one is therefore doubled, and two become four.
    EXPECT_EQ(LiteralLabel(L"Text & Frames"), L"Text && Frames");
    EXPECT_EQ(LiteralLabel(L"&&"), L"&&&&");
    EXPECT_EQ(LiteralLabel(L"Plain"), L"Plain");
}

// Gives each test an empty registry directory of its own, named by process id so that test
// processes running at once do not share one.
class EditGroupExpandStates : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("edit-expand-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left; a missing directory is no
        // error here.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // Closed only after the variable is set, so that hives opened earlier in this process do
        // not stay open into the test.
        registry::CloseHives();
    }
    void TearDown() override {
        // Hives are closed before their directory is deleted.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(EditGroupExpandStates, MissingValuesReadAsExpandedAndWrittenOnesComeBack) {
    const std::vector<std::wstring> captions = {L"Exposure", L"Colour", L"Text & Frames"};
    EXPECT_EQ(ReadEditGroupExpandStates(captions), (std::vector<bool>{true, true, true}));
    // Colour is first here but second in captions, so the read below shows that states are matched
    // by caption, not position. Exposure is not written and still reads as expanded.
    ASSERT_TRUE(WriteEditGroupExpandStates({L"Colour", L"Text & Frames"}, {false, true}));
    EXPECT_EQ(ReadEditGroupExpandStates(captions), (std::vector<bool>{true, false, true}));
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kEditGroupExpandStatesKey), 0);
    // Starts at a value that is neither state, so the 0 checked below must come from the registry.
    DWORD value = 7;
    ASSERT_EQ(key.QueryDWORDValue(L"Colour", value), 0);
    EXPECT_EQ(value, 0u);
    // One caption with no state: lists of unequal length are refused.
    EXPECT_FALSE(WriteEditGroupExpandStates({L"Colour"}, {}));
}

}  // namespace
}  // namespace EditModeMenuTest_cpp
