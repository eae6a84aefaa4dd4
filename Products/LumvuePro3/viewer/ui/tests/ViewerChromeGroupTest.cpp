// The chrome group: the status bar and tool bar commands switch their bar and its stored entry,
// and full screen takes the bars and the filmstrip command away until it is left.
#include <gtest/gtest.h>

#include "ChromeUI/LumvueStatusBar.h"
#include "Options/ViewerOptions.h"
#include "Viewer/FrameChrome.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/ViewerChromeGroup.h"

namespace ViewerChromeGroupTest_cpp {
namespace {
namespace {

// Drives the chrome group through a real viewer: a command is sent with Run, then what Ask reports
// for it is compared with the state of the bars. Bar visibility is read from the group and, for
// the bar commands, from the viewer options as well, so screen, menu check and stored entry have
// to agree. The start state is read rather than assumed, because both tests end by expecting it
// back.
class ViewerChromeGroupTest : public ViewerGroupTest {
protected:
    ViewerChromeGroupTest() : ViewerGroupTest("viewer-chrome-group") {}
};

TEST_F(ViewerChromeGroupTest, EachBarCommandSwitchesItsBarAndItsEntry) {
    Viewer& viewer = MakeViewer();
    ViewerChromeGroup& chrome = viewer.Chrome();
    struct Row {
        int command, bar;
    };
    for (const Row row : {Row{kViewerStatusBarCommand, kBarStatusbar}, Row{kViewerToolBarCommand, kBarToolbar}}) {
        const bool before = chrome.IsBarShown(row.bar);
        EXPECT_EQ(Ask(chrome, row.command).checked, before) << row.command;
        // The first run flips the bar and the second flips it back: a bar that starts shown gives
        // false, then true. Both directions are covered, and the bar is left as it was found.
        for (bool shown : {!before, before}) {
            Run(row.command);
            EXPECT_EQ(chrome.IsBarShown(row.bar), shown) << row.command;
            EXPECT_EQ(Ask(chrome, row.command).checked, shown) << row.command;
            EXPECT_EQ(options_->GetViewerOptions().Lock()->GetPaneVisible(row.bar) != 0, shown) << row.command;
        }
    }
}

TEST_F(ViewerChromeGroupTest, FullScreenTakesTheBarsAndComesBack) {
    Viewer& viewer = MakeViewer();
    ShowPictures();
    ViewerChromeGroup& chrome = viewer.Chrome();
    // Kept because leaving full screen has to bring back this state, whether the bar was shown or
    // hidden.
    const bool statusBefore = chrome.IsBarShown(kBarStatusbar);
    // These two answers are the baseline; both must be reversed in full screen.
    EXPECT_FALSE(Ask(chrome, kCommandLeaveFullScreen).enabled);
    EXPECT_TRUE(Ask(chrome, kViewerFilmstripCommand).enabled);
    Run(kCommandFullScreen);
    Settle(10);
    EXPECT_TRUE(viewer.IsFullScreen());
    EXPECT_TRUE(Ask(chrome, kCommandFullScreen).checked);
    EXPECT_FALSE(chrome.IsBarShown(kBarStatusbar));
    EXPECT_FALSE(chrome.IsBarShown(kBarToolbar));
    EXPECT_TRUE(Ask(chrome, kCommandLeaveFullScreen).enabled);
    EXPECT_FALSE(Ask(chrome, kViewerFilmstripCommand).enabled) << "no filmstrip in full screen";
    Run(kCommandLeaveFullScreen);
    Settle(10);
    EXPECT_FALSE(viewer.IsFullScreen());
    EXPECT_EQ(chrome.IsBarShown(kBarStatusbar), statusBefore);
    EXPECT_FALSE(Ask(chrome, kCommandLeaveFullScreen).enabled);
}

}  // namespace
}  // namespace
}  // namespace ViewerChromeGroupTest_cpp
