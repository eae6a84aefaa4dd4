// The pane group: each toggle command shows and hides its pane and ticks as the pane shows, the
// properties pane waits for an item, and the page view stays off for a picture of one page.
#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>

#include "PropertiesUI/PropertyBar2.h"
#include "ViewerGroupTesting.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/ViewerPaneGroup.h"

namespace ViewerPaneGroupTest_cpp {
namespace {
namespace {

class ViewerPaneGroupTest : public ViewerGroupTest {
protected:
    ViewerPaneGroupTest() : ViewerGroupTest("viewer-pane-group") {}
};

TEST_F(ViewerPaneGroupTest, TogglesShowAndTickTheirPanes) {
    Viewer& viewer = MakeViewer();
    ViewerPaneGroup& panes = viewer.Panes();
    EXPECT_FALSE(Ask(panes, kViewerPropertiesCommand).enabled) << "no item yet";
    ShowPictures();
    const ViewerWindows windows = viewer.Windows();
    struct Row {
        int command;
        wxWindow* pane;
    };
    const Row rows[] = {{kViewerHistogramCommand, windows.histogramBar},
                        {kViewerSurveyCommand, windows.surveyBar},
                        {kViewerMagnifierCommand, windows.magnifyBar},
                        {kViewerPropertiesCommand, windows.propertyBar}};
    for (const Row& row : rows) {
        ASSERT_NE(row.pane, nullptr) << row.command;
        EXPECT_TRUE(Ask(panes, row.command).enabled) << row.command;
        const bool before = viewer.Manager().GetPane(row.pane).IsShown();
        EXPECT_EQ(Ask(panes, row.command).checked, before) << row.command;
        for (bool shown : {!before, before}) {
            Run(row.command);
            EXPECT_EQ(viewer.Manager().GetPane(row.pane).IsShown(), shown) << row.command;
            EXPECT_EQ(panes.PaneShown(row.pane), shown) << row.command;
            EXPECT_EQ(Ask(panes, row.command).checked, shown) << row.command;
        }
    }
    // One page: nothing for the page view to show.
    EXPECT_FALSE(Ask(panes, kViewerPageViewCommand).enabled);
}

}  // namespace
}  // namespace
}  // namespace ViewerPaneGroupTest_cpp
