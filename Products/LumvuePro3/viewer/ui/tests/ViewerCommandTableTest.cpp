// The frame's command table: every id of every group, none owned twice, and every command the
// bundle's menus of the frame show (the three modes' menus and the context menus) owned by a
// group, so that no menu item is left to nobody's enable rule.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Viewer/HandOffs.h"
#include "Viewer/ViewerModes.h"
#include "ViewerGroupTesting.h"

namespace ViewerCommandTableTest_cpp {
namespace {
namespace {

class ViewerCommandTableTest : public ViewerGroupTest {
protected:
    ViewerCommandTableTest() : ViewerGroupTest("viewer-command-table") {}
};

void CollectCommands(const std::vector<MenuItem>& items, std::set<int>& commands) {
    for (const MenuItem& item : items) {
        if (item.popup) CollectCommands(item.items, commands);
        else if (!item.separator && item.command > 0) commands.insert(item.command);
    }
}

TEST_F(ViewerCommandTableTest, EachIdHasOneOwnerAndEveryMenuCommandHasOne) {
    Viewer& viewer = MakeViewer();
    const ViewerCommandTable& table = viewer.CommandTable();
    for (const ViewerCommandTable::Conflict& conflict : table.Conflicts())
        ADD_FAILURE() << "command " << conflict.command << " of the " << conflict.owner << " commands is claimed by the "
                      << conflict.claimant << " commands too";
    // The table lists each group's ids as the group gives them, in order and apart.
    std::map<std::string, int> ids;
    int last = 0;
    for (const ViewerCommandTable::Entry& entry : table.Entries()) {
        EXPECT_LE(entry.range.first, entry.range.last);
        EXPECT_GT(entry.range.first, last) << entry.group->GroupName();
        last = entry.range.last;
        ids[entry.group->GroupName()] += entry.range.last - entry.range.first + 1;
        EXPECT_EQ(table.Owner(entry.range.first), entry.group);
        EXPECT_EQ(table.Owner(entry.range.last), entry.group);
    }
    for (const char* group : {"frame", "zoom", "item", "develop", "image", "hand-off", "mode", "chrome", "navigation", "pane"})
        EXPECT_GT(ids[group], 0) << group << " owns no id";
    std::set<int> shown;
    for (int menu : {kViewModeMenu, kEditModeMenu, kDevelopModeMenu, kViewerContextMenu, kViewerSelectionMenu}) {
        const MenuModel model = viewer.LoadMenuModel(menu);
        EXPECT_FALSE(model.menus.empty()) << "menu " << menu;
        CollectCommands(model.menus, shown);
    }
    for (int command : shown) EXPECT_NE(table.Owner(command), nullptr) << "command " << command << " has no owner";
}

}  // namespace
}  // namespace
}  // namespace ViewerCommandTableTest_cpp
