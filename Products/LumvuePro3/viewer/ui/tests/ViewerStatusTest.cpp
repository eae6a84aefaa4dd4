// The viewer's status bar: its panes follow the current item through the steps, the bar is laid
// out by the measurer it is given, and the title comes from the same facts.
#include <gtest/gtest.h>

#include "ChromeUI/LumvueStatusBar.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/ViewerStatus.h"

namespace ViewerStatusTest_cpp {
namespace {
namespace {

class ViewerStatusTest : public ViewerGroupTest {
protected:
    ViewerStatusTest() : ViewerGroupTest("viewer-status") {}
};

TEST_F(ViewerStatusTest, PanesAndTitleFollowTheItemMeasuredAsGiven) {
    Viewer& viewer = MakeViewer();
    ViewerStatus& status = viewer.Status();
    // Each text as wide as its length: the widths below are the texts' own.
    status.SetStatusMeasurer([](const std::wstring& text) { return int(text.size()) * 7; });
    ShowPictures({"first.jpg", "second.jpg"});
    status.UpdateStatusBar();
    struct Row {
        int step;  // a command run first; 0 for none
        const wchar_t* name;
        const wchar_t* position;
    };
    const Row rows[] = {{0, L"first.jpg", L"1/2"}, {kViewerNextCommand, L"second.jpg", L"2/2"}};
    for (const Row& row : rows) {
        if (row.step) {
            Run(row.step);
            WaitForPicture(&viewer);
            status.UpdateStatusBar();
        }
        const ViewerStatusLayout& layout = status.LastStatusLayout();
        // The test's items are named by their paths.
        EXPECT_EQ(layout.texts[kPaneName], (folder_ / row.name).wstring());
        EXPECT_NE(layout.texts[kPanePosition].find(row.position), std::wstring::npos) << layout.texts[kPanePosition];
        EXPECT_EQ(viewer.Windows().statusBar->GetStatusText(kPaneName).ToStdWstring(), layout.texts[kPaneName]);
        // The title names the item too.
        EXPECT_NE(viewer.GetTitle().ToStdWstring().find(row.name), std::wstring::npos);
    }
    // A measurer of twice the width widens the name pane: the bar is laid out by what it is given.
    const int narrow = status.LastStatusLayout().widths[kPaneName];
    status.SetStatusMeasurer([](const std::wstring& text) { return int(text.size()) * 14; });
    status.UpdateStatusBar();
    EXPECT_GT(status.LastStatusLayout().widths[kPaneName], narrow);
}

// The background engine's panes: a picture without a caption lends the engine its caption pane,
// the imports the pane after it; the bar draws them while tasks run and a click on the first
// shows the engine's status window.
TEST_F(ViewerStatusTest, TheEnginePanesTakeTheCaptionPaneOfAPictureWithoutCaption) {
    Viewer& viewer = MakeViewer();
    ShowPictures({"first.jpg"});
    viewer.Status().UpdateStatusBar();
    ASSERT_TRUE(viewer.Status().LastStatusLayout().activityInCaption);
    CLumvueStatusBar* bar = viewer.Windows().statusBar;
    EXPECT_EQ(bar->FieldOf(CLumvueStatusBar::kEnginePane), kPaneCaption);
    EXPECT_EQ(bar->FieldOf(CLumvueStatusBar::kImportPane), kPaneImportActivity);
    EXPECT_EQ(bar->FieldOf(CLumvueStatusBar::kIndicatorPane), kPaneStretch);
}

}  // namespace
}  // namespace
}  // namespace ViewerStatusTest_cpp
