// The mode group without an editor: edit mode cannot be entered and its commands stay off, the
// view button is always on, the manage button needs the application that holds the frame, and
// the close commands are on until the frame closes.
#include <gtest/gtest.h>

#include "ChromeUI/ModeBar.h"
#include "Viewer/ViewerModes.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/ViewerModeGroup.h"

namespace ViewerModeGroupTest_cpp {
namespace {
namespace {

class ViewerModeGroupTest : public ViewerGroupTest {
protected:
    ViewerModeGroupTest() : ViewerGroupTest("viewer-mode-group") {}
};

TEST_F(ViewerModeGroupTest, WithoutAnEditorEditModeStaysClosed) {
    Viewer& viewer = MakeViewer();
    ShowPictures();
    ViewerModeGroup& modes = viewer.ModeCommands();
    struct Row {
        int command;
        bool enabled;
    };
    const Row rows[] = {
        {kModeViewCommand, true},      {kCommandCloseViewer, true}, {kCommandCloseViewerToo, true},
        {kModeEditCommand, false},     {kCommandEdit, false},       {kCommandLeaveEdit, false},
        {kCommandUndo, false},         {kCommandRedo, false},       {kCommandUndoAll, false},
        {kModeOnlineCommand, false},   // no online frame
        {kCommandManageMode, false},   // no application holds the frame
        {kModeBrowseCommand, false},
    };
    for (const Row& row : rows) EXPECT_EQ(Ask(modes, row.command).enabled, row.enabled) << row.command;
    // Asked anyway, edit mode is not entered and the picture stays.
    Run(kCommandEdit);
    Run(kModeEditCommand);
    EXPECT_FALSE(viewer.Modes().editMode);
    EXPECT_EQ(viewer.Images().GetCount(), 1);
}

}  // namespace
}  // namespace
}  // namespace ViewerModeGroupTest_cpp
