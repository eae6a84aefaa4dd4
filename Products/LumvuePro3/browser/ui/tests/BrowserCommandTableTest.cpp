// The browser frame's command table: every id of every group, none owned twice, and every
// command a menu of the frame shows owned by a group; and how the table and the frame's own bound
// commands route an id.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "BrowserUI/Browser.h"
#include "Browser/OptionsDialogs.h"
#include "Browser/ViewCommands.h"
#include "BrowserUI/BrowserCommandGroup.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "FakeCommandHost.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace BrowserCommandTableTest_cpp {
namespace {
namespace {

// Options dialogs that record how the frame opens them and answer Cancel.
struct RecordedOptionsDialogs : IOptionsDialogs {
    OptionsDialogOutcome RunOptions(IBrowser&, COptions&, int fromBrowser, int initialPage) override {
        opened.emplace_back(fromBrowser, initialPage);
        return {};
    }
    bool RunExcludedFolders(COptions*, IBrowser*) override {
        ++excludedFolders;
        return false;
    }
    std::vector<std::pair<int, int>> opened;  // from the browser, page
    int excludedFolders = 0;
};

// A group of fixed ranges that records the commands it runs.
struct RangeGroup : CBrowserCommandGroup {
    RangeGroup(IBrowserCommandHost& host, const char* name, std::vector<CommandRange> ranges)
        : CBrowserCommandGroup(host), name(name), ranges(std::move(ranges)) {}
    const char* Name() const override { return name; }
    std::vector<CommandRange> Commands() const override { return ranges; }
    void Run(wxCommandEvent& event) override { ran.push_back(event.GetId()); }
    const char* name;
    std::vector<CommandRange> ranges;
    std::vector<int> ran;
};

// The commands of a menu and its pop-ups, each pop-up as the frame fills it when it opens.
void CollectCommands(CBrowser& frame, std::vector<MenuItem> items, std::set<int>& out) {
    frame.PreparePopupMenu(items);
    for (const MenuItem& item : items) {
        if (item.popup) CollectCommands(frame, item.items, out);
        else if (!item.separator && item.command != 0) out.insert(item.command);
    }
}

class BrowserCommandTable : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("browser-commands-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    FakeCommandHost host_;
};

}  // namespace

// The frame's groups: no id is owned twice, and every command of every menu (its pop-ups filled
// as they open) has a group to run it.
TEST_F(BrowserCommandTable, EveryMenuCommandOfTheFrameHasExactlyOneOwner) {
    auto* frame = new CBrowser("commands", L"Software\\Vyk Systems\\BrowserCommandTableTest");
    std::vector<CBrowserCommandGroup*> groups;
    for (const CBrowserCommandTable::Entry& entry : frame->CommandTable().Entries())
        if (std::find(groups.begin(), groups.end(), entry.group) == groups.end()) groups.push_back(entry.group);
    EXPECT_GT(groups.size(), 1u);
    EXPECT_EQ(CBrowserCommandTable::Overlaps(groups), std::vector<std::string>{});
    std::set<int> shown;
    for (const MenuItem& menu : frame->MenuStrip()->GetMenus().menus) CollectCommands(*frame, menu.items, shown);
    EXPECT_GT(shown.size(), 100u);
    std::vector<int> unowned;
    for (int command : shown)
        if (!frame->CommandTable().OwnerOf(command)) unowned.push_back(command);
    EXPECT_EQ(unowned, std::vector<int>{});
    frame->Close(true);
    Settle(3);
}

// An id two groups claim is refused with both names, whether the ranges meet at one end or one
// lies inside the other; a group may name its own id twice.
TEST_F(BrowserCommandTable, AnIdOwnedByTwoGroupsIsRefused) {
    struct Case {
        std::vector<CommandRange> first, second;
        std::vector<std::string> overlaps;
    };
    const Case cases[] = {
        {{{100, 199}}, {{200, 299}}, {}},
        {{{100, 199}}, {{199, 299}}, {"199: a and b"}},
        {{{100, 199}}, {{150, 150}}, {"150: a and b"}},
        {{{100, 100}, {100, 100}}, {{101, 101}}, {}},
        {{{300, 300}}, {{100, 500}}, {"300: b and a"}},
    };
    for (const Case& c : cases) {
        RangeGroup a(host_, "a", c.first), b(host_, "b", c.second);
        EXPECT_EQ(CBrowserCommandTable::Overlaps({&a, &b}), c.overlaps);
        if (c.overlaps.empty())
            EXPECT_NO_THROW(CBrowserCommandTable({&a, &b}));
        else
            EXPECT_THROW(CBrowserCommandTable({&a, &b}), std::logic_error);
    }
}

// The owner of an id inside, at either end of, between and past the ranges; a range inside
// another of the same group is found through the outer one too.
TEST_F(BrowserCommandTable, AnIdGoesToTheGroupOfItsRange) {
    RangeGroup a(host_, "a", {{100, 199}, {120, 120}, {400, 400}}), b(host_, "b", {{200, 299}});
    const CBrowserCommandTable table({&a, &b});
    const std::pair<int, CBrowserCommandGroup*> cases[] = {{99, nullptr}, {100, &a}, {130, &a}, {199, &a}, {200, &b},
                                                           {299, &b},     {300, nullptr}, {400, &a}, {401, nullptr}};
    for (const auto& [id, owner] : cases) EXPECT_EQ(table.OwnerOf(id), owner) << id;
}

// The frame's own handlers of one id: the one bound last runs first, one that skips the event
// hands it on, and an id none of them handles is skipped for the next handler of the window.
TEST_F(BrowserCommandTable, TheLastBoundHandlerOfAnIdRunsFirstAndSkippingPassesItOn) {
    CBoundCommandGroup group(host_, "frame");
    std::vector<std::string> ran;
    group.Bind(wxEVT_MENU, [&](wxCommandEvent&) { ran.push_back("range"); }, 10, 20);
    group.Bind(wxEVT_MENU, [&](wxCommandEvent& e) { ran.push_back("passing"); e.Skip(); }, 15);
    group.Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& e) { e.Enable(false); }, 30);
    wxCommandEvent fifteen(wxEVT_MENU, 15), ten(wxEVT_MENU, 10), thirty(wxEVT_MENU, 30);
    group.Run(fifteen);
    EXPECT_EQ(ran, (std::vector<std::string>{"passing", "range"}));
    EXPECT_FALSE(fifteen.GetSkipped());
    ran.clear();
    group.Run(ten);
    EXPECT_EQ(ran, std::vector<std::string>{"range"});
    group.Run(thirty);
    EXPECT_TRUE(thirty.GetSkipped()) << "only an update handler: the command goes on to the window's other handlers";
    wxUpdateUIEvent update(30);
    group.UpdateUI(update);
    EXPECT_FALSE(update.GetEnabled());
    EXPECT_EQ(group.Commands().size(), 3u);
}

// The options dialogs stand above the frame: until the program installs them, every command that
// opens one is disabled; installed, each opens its dialog at its page (0: the remembered one).
TEST_F(BrowserCommandTable, TheOptionsCommandsOpenTheInstalledDialogs) {
    auto* frame = new CBrowser("options", L"Software\\Vyk Systems\\BrowserCommandTableTest");
    const auto enabled = [frame](int command) {
        wxUpdateUIEvent event(command);
        frame->ProcessWindowEvent(event);
        return event.GetEnabled();
    };
    const auto run = [frame](int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame->ProcessWindowEvent(event);
    };
    struct Row {
        int command;
        int page;  // -1: the excluded-folders dialog
    };
    const Row rows[] = {{2100, 0}, {2540, -1}, {kCalendarOptionsCommand, 131}, {10660, 134},
                        {11179, 10546}, {11140, 124}, {11142, 172}};
    for (const Row& row : rows) EXPECT_FALSE(enabled(row.command)) << row.command << " without the dialogs";
    RecordedOptionsDialogs dialogs;
    SetOptionsDialogs(&dialogs);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_TRUE(enabled(row.command));
        dialogs.opened.clear();
        dialogs.excludedFolders = 0;
        run(row.command);
        if (row.page < 0) {
            EXPECT_EQ(dialogs.excludedFolders, 1);
            EXPECT_TRUE(dialogs.opened.empty());
        } else {
            EXPECT_EQ(dialogs.opened, (std::vector<std::pair<int, int>>{{1, row.page}}));
            EXPECT_EQ(dialogs.excludedFolders, 0);
        }
    }
    SetOptionsDialogs(nullptr);
    frame->Close(true);
    Settle(3);
}

}  // namespace
}  // namespace BrowserCommandTableTest_cpp
