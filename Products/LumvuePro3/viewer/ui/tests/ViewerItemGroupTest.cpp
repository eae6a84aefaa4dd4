// The item group: what a shown item enables, the list commands (remove, close, reload) on the
// frame's list, the automatic advance's pause, and the clip of an item without sound.
#include <gtest/gtest.h>

#include "Viewer/AutoAdvance.h"
#include "Viewer/ItemCommands.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/ViewerItemGroup.h"

namespace ViewerItemGroupTest_cpp {
namespace {
namespace {

class ViewerItemGroupTest : public ViewerGroupTest {
protected:
    ViewerItemGroupTest() : ViewerGroupTest("viewer-item-commands") {}
    std::wstring ShownName() {
        const DirEntryRefCountPtr item = viewer_->GetCurrentDirEntry();
        return item ? std::filesystem::path(item->GetName()).filename().wstring() : L"";
    }
};

TEST_F(ViewerItemGroupTest, TheListCommandsWaitForAnItem) {
    Viewer& viewer = MakeViewer();
    ViewerItemGroup& items = viewer.ItemCommands();
    std::vector<int> needItem = {kRemoveFromListCommand, kCloseListCommand, kReloadCurrentCommand,
                                 kCopyImageCommand, kTagToggleCommand, kCaptionCommand};
    for (int rating = kRateFirstCommand; rating <= kRateLastCommand; ++rating) needItem.push_back(rating);
    for (int command : needItem) EXPECT_FALSE(Ask(items, command).enabled) << command;
    ShowPictures({"a.jpg", "b.jpg"});
    for (int command : needItem) EXPECT_TRUE(Ask(items, command).enabled) << command;
    // Printing the picture is not built: off, whatever the item.
    EXPECT_FALSE(Ask(items, kPrintCommand).enabled);
}

TEST_F(ViewerItemGroupTest, RemoveReloadAndCloseWorkOnTheFramesList) {
    Viewer& viewer = MakeViewer();
    ShowPictures({"a.jpg", "b.jpg", "c.jpg"});
    struct Step {
        int command;
        int count;
        const wchar_t* shown;
    };
    const Step steps[] = {
        {kReloadCurrentCommand, 3, L"a.jpg"},
        {kRemoveFromListCommand, 2, L"b.jpg"},
        {kRemoveFromListCommand, 1, L"c.jpg"},
        {kCloseListCommand, 0, L""},
    };
    for (const Step& step : steps) {
        Run(step.command);
        if (step.count) WaitForPicture(&viewer);
        EXPECT_EQ(viewer.Images().GetCount(), step.count) << step.command;
        EXPECT_EQ(ShownName(), step.shown) << step.command;
    }
}

TEST_F(ViewerItemGroupTest, PauseHoldsTheAdvanceAndAClipNeedsSound) {
    Viewer& viewer = MakeViewer();
    ShowPictures();
    ViewerItemGroup& items = viewer.ItemCommands();
    Run(kPauseAdvanceCommand);
    EXPECT_TRUE(viewer.Advance().m_bAdvancePaused);
    EXPECT_TRUE(items.ItemFacts().advancePaused);
    Run(kResumeAdvanceCommand);
    EXPECT_FALSE(viewer.Advance().m_bAdvancePaused);
    // A JPEG of our own has no sound: nothing plays and no temporary copy is made.
    EXPECT_FALSE(items.CurrentHasSoundClip());
    EXPECT_FALSE(Ask(items, kPlaySoundClipCommand).enabled);
    EXPECT_EQ(items.PlaySoundClip(1), 0);
    EXPECT_FALSE(items.IsPlayingSoundClip());
    EXPECT_TRUE(items.SoundFile().empty());
}

}  // namespace
}  // namespace
}  // namespace ViewerItemGroupTest_cpp
