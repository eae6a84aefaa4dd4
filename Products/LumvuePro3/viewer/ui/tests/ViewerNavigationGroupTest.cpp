// The navigation group: the steps through the list as the table hands them to it, each enabled
// by where the current item stands, edit mode's refusal of the steps, and the open and paste
// commands that wait for view mode.
#include <gtest/gtest.h>

#include "Viewer/NavigationRules.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/ViewerNavigationGroup.h"

namespace ViewerNavigationGroupTest_cpp {
namespace {
namespace {

class ViewerNavigationGroupTest : public ViewerGroupTest {
protected:
    ViewerNavigationGroupTest() : ViewerGroupTest("viewer-navigation-group") {}
    std::wstring ShownName() {
        const DirEntryRefCountPtr item = viewer_->GetCurrentDirEntry();
        return item ? std::filesystem::path(item->GetName()).filename().wstring() : L"";
    }
};

TEST_F(ViewerNavigationGroupTest, StepsFollowTheCurrentItemsPlace) {
    Viewer& viewer = MakeViewer();
    ViewerNavigationGroup& navigation = viewer.Navigation();
    // Without a list no step is on; the open dialog is.
    for (int command : {kViewerNextCommand, kViewerPreviousCommand, kNavigateFirstCommand, kNavigateLastCommand})
        EXPECT_FALSE(Ask(navigation, command).enabled) << command;
    EXPECT_TRUE(Ask(navigation, kOpenCommand).enabled);
    ShowPictures({"a.jpg", "b.jpg", "c.jpg"});
    struct Step {
        int command;  // run before the row's checks; 0 for none
        const wchar_t* shown;
        bool next, previous, first, last;
    };
    const Step steps[] = {
        {0, L"a.jpg", true, false, false, true},
        {kViewerNextCommand, L"b.jpg", true, true, true, true},
        {kNavigateLastCommand, L"c.jpg", false, true, true, false},
        {kViewerPreviousCommand, L"b.jpg", true, true, true, true},
        {kNavigateFirstCommand, L"a.jpg", true, false, false, true},
    };
    for (const Step& step : steps) {
        if (step.command) {
            Run(step.command);
            WaitForPicture(&viewer);
        }
        EXPECT_EQ(ShownName(), step.shown) << step.command;
        EXPECT_EQ(Ask(navigation, kViewerNextCommand).enabled, step.next) << step.shown;
        EXPECT_EQ(Ask(navigation, kViewerPreviousCommand).enabled, step.previous) << step.shown;
        EXPECT_EQ(Ask(navigation, kNavigateFirstCommand).enabled, step.first) << step.shown;
        EXPECT_EQ(Ask(navigation, kNavigateLastCommand).enabled, step.last) << step.shown;
    }
    // A single page: the page steps stay off.
    for (int command : {kFirstPageCommandId, kNextPageCommandId, kPreviousPageCommandId, kLastPageCommandId})
        EXPECT_FALSE(Ask(navigation, command).enabled) << command;
}

TEST_F(ViewerNavigationGroupTest, ShowItemAtRefusesAnIndexOutsideTheList) {
    Viewer& viewer = MakeViewer();
    ShowPictures({"a.jpg", "b.jpg"});
    ViewerNavigationGroup& navigation = viewer.Navigation();
    EXPECT_EQ(navigation.ShowItemAt(-1), 0);
    EXPECT_EQ(navigation.ShowItemAt(2), 0);
    EXPECT_EQ(ShownName(), L"a.jpg");
    EXPECT_EQ(navigation.ShowItemAt(1), 1);
    WaitForPicture(&viewer);
    EXPECT_EQ(ShownName(), L"b.jpg");
    EXPECT_EQ(viewer.Images().Current(), 1);
}

}  // namespace
}  // namespace
}  // namespace ViewerNavigationGroupTest_cpp
