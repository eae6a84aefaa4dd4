// The browser frame's status group on screen: the status bar's texts and icon from the focused
// list's selection, its fixed panes, and one rebuild for a burst of notices; and the group alone
// over a frame without a status bar.
#include <gtest/gtest.h>

#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserStatus.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "FakeCommandHost.h"
#include "FileListUI/FileListController.h"
#include "BrowserFrameTest.h"
#include "FrameListing.h"
#include "WindowTesting.h"

namespace StatusGroupTest_cpp {
namespace {
namespace {

class StatusGroup : public BrowserFrameTest {
protected:
    StatusGroup() : BrowserFrameTest("status-group") {}
};

}  // namespace

TEST_F(StatusGroup, TheBarCountsNamesTheFocusedItemAndRebuildsOnceForABurst) {
    CBrowser* browser = Open("status");
    CBrowserStatus& status = browser->Commands<CBrowserStatus>();
    CDirRefTable none;
    status.UpdateStatusBar(none);
    EXPECT_EQ(status.StatusTexts()[0], L"0 items");
    CLumvueStatusBar& bar = *browser->StatusBar();
    EXPECT_GE(bar.FieldOf(CLumvueStatusBar::kEnginePane), 0);
    EXPECT_GE(bar.FieldOf(CLumvueStatusBar::kImportPane), 0);
    EXPECT_EQ(bar.GetStatusText(bar.FieldOf(CLumvueStatusBar::kEnginePane)), "") << "no background engine";
    EXPECT_EQ(bar.GetStatusText(bar.FieldOf(CLumvueStatusBar::kImportPane)), "");

    // The focused item's name, with its small icon before it.
    {
        CDirRefTable listed;
        FindData folderData{L"Holidays"};
        folderData.attributes = kAttrDirectory;
        listed.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/Holidays", folderData)));
        listed.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/a.jpg", FindData{L"a.jpg"})));
        ShowListing(*browser, listed);
        browser->GetFileListController()->SelectIdentifiers({listed.GetAt(0)->GetUniqueID()});
        CDirRefTable selection;
        ASSERT_EQ(browser->GetFileListController()->GetSelection(selection), 1);
        status.UpdateStatusBar(selection);
        EXPECT_EQ(status.StatusTexts()[0], L"1 item selected");
        EXPECT_EQ(status.StatusTexts()[1], L"Holidays");
        const int nameField = 1;  // after the count's pane
        EXPECT_EQ(bar.GetStatusText(nameField), "Holidays");
        EXPECT_TRUE(bar.PaneIcon(nameField)) << "the folder's icon";
        EXPECT_FALSE(bar.PaneIcon(0));
        ShowListing(*browser, CDirRefTable());
        Settle(3);  // the rebuild the selection scheduled has run
    }

    // Five notices in a row rebuild the bar once.
    const int rebuilds = status.StatusBarRebuilds();
    for (int i = 0; i < 5; ++i) wxQueueEvent(browser, new wxThreadEvent(wxEVT_THREAD, kBackgroundEngineMessage));
    Settle(5);
    EXPECT_EQ(status.StatusBarRebuilds(), rebuilds + 1);

    Close(browser);
}

// Without a status bar or a task pane nothing is built or counted, and no busy indicator spins.
TEST_F(StatusGroup, WithoutItsBarsTheGroupShowsNothing) {
    FakeCommandHost host;
    CBrowserStatus status(host);
    status.UpdateStatusBar(Items(2));
    status.UpdateTaskPaneState();
    status.SetBusyAnimation({true, L"busy", 50});
    EXPECT_EQ(status.StatusBarRebuilds(), 0);
    EXPECT_EQ(status.StatusTexts()[0], L"");
    EXPECT_TRUE(status.BusyAnimation().running) << "the state is kept for the indicator to come";
    EXPECT_EQ(status.GetBusyAnimation(), nullptr);
}

}  // namespace
}  // namespace StatusGroupTest_cpp
