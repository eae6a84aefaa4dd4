// The frame's view commands over a real listing of 200 files in the dark scheme (2): each style
// and the film strip against its reference picture, Group By › Date by Month giving the grouped
// list with its groups pane beside it, and Sort By › Pick Field refusing a field that is a column
// already. The files hold no picture, so every cell shows the same placeholder and the pictures do
// not depend on a decoder's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "Browser/ViewCommands.h"
#include "BrowserUI/Browser.h"
#include "DatedFolderFrame.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceModule.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "PropertiesUI/PropertyPickers.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace ViewCommandsWindowTest_cpp {
namespace {
namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ViewCommandsWindowTest";
constexpr int kItems = 200;

// Half of the files changed in March, half in July: two months to group by.
FileDay DayOfFile(int number) { return {number < kItems / 2 ? 3 : 7, 1 + number % 28}; }

class ViewCommandsWindow : public testing::Test {
protected:
    void SetUp() override {
        listed_ = std::make_unique<DatedFolderFrame>(kKey, "view-commands-window", LUMVUE_BUNDLE, kItems, DayOfFile);
        EXPECT_TRUE(listed_->BundleLoaded());
        frame_ = listed_->Frame();
        ASSERT_TRUE(listed_->Browse()) << listed_->ListedCount();
    }
    void TearDown() override {
        EXPECT_TRUE(listed_->Close());
        listed_.reset();
    }
    void Run(int command) { listed_->Run(command); }
    template <class Done>
    static bool WaitFor(Done done) {
        return DatedFolderFrame::WaitFor(done);
    }
    // The list's area of the frame (the list and the groups pane beside it, not the strip above),
    // as the screen shows it, once two shots in a row agree: the cells are painted.
    wxImage SettledListShot() {
        wxWindow* area = frame_->GetFileList()->GetParent();
        wxImage last;
        for (int i = 0; i < 15; ++i) {
            Settle(5);
            // From the list's top: the strip above it names the run's own folder.
            const int top = frame_->GetFileList()->GetPosition().y;
            wxImage shot = CaptureFromScreen(area);
            if (shot.IsOk() && top > 0 && top < shot.GetHeight())
                shot = shot.GetSubImage(wxRect(0, top, shot.GetWidth(), shot.GetHeight() - top));
            if (last.IsOk() && shot.IsOk() && shot.GetSize() == last.GetSize() &&
                std::equal(shot.GetData(), shot.GetData() + shot.GetWidth() * shot.GetHeight() * 3, last.GetData()))
                return shot;
            last = shot;
        }
        return last;
    }
    wxWindow* GroupsPane() { return wxWindow::FindWindowByName("AFLTOCPane", frame_); }

    std::unique_ptr<DatedFolderFrame> listed_;
    CBrowser* frame_ = nullptr;
};

}  // namespace

TEST_F(ViewCommandsWindow, EachStyleAndTheFilmStripLookAsTheirReferences) {
    struct Row {
        int command;
        const char* name;
    };
    const Row rows[] = {{kModeThumbnailCommand, "thumbnails"}, {kModeIconCommand, "icons"},
                        {kModeListCommand, "list"},           {kModeDetailsCommand, "details"},
                        {kModeTilesCommand, "tiles"},         {kModeThumbsPlusCommand, "thumbnails-plus"},
                        {kModeFilmstripCommand, "film-strip"}};
    for (const Row& row : rows) {
        Run(row.command);
        const wxImage shot = SettledListShot();
        ASSERT_TRUE(shot.IsOk()) << row.name;
        EXPECT_TRUE(MatchesReference(shot, std::string("view-style-") + row.name)) << row.name;
        EXPECT_EQ(frame_->GetFileListController()->GetItemCount(1), kItems) << row.name;
    }
}

TEST_F(ViewCommandsWindow, GroupByMonthGivesTheGroupedListWithItsGroupsPane) {
    Run(kModeThumbnailCommand);
    // The style's new listing and scan have ended: the dates given now last.
    ASSERT_TRUE(WaitFor([&] { return listed_->Idle(); }));
    // The date taken, as a catalog gives it to its items: the files' own day at noon.
    ASSERT_TRUE(listed_->GiveListedItemsTheirDates());
    ASSERT_FALSE(GroupsPane() && GroupsPane()->IsShown());
    Run(12156);  // Group By › Date by Month
    ASSERT_TRUE(WaitFor([&] { return GroupsPane() && GroupsPane()->IsShown(); })) << "the groups pane";
    const wxImage shot = SettledListShot();
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(MatchesReference(shot, "view-style-grouped-by-month"));
    EXPECT_EQ(frame_->GetFileListController()->GetItemCount(1), kItems);
}

// Pick Field… answered with a field: one that a column of the list has already is refused with
// message 1052 and changes nothing; another becomes the sort field.
TEST_F(ViewCommandsWindow, PickingAFieldThatIsAColumnShows1052AndChangesNothing) {
    struct Answers : wxModalDialogHook {
        Answers() { Register(); }
        ~Answers() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            if (auto* picker = dynamic_cast<CSinglePropertyPickerDialog*>(dialog)) {
                picker->m_resultField = pick;
                return wxID_OK;
            }
            if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) messages.push_back(message->GetMessage().ToStdWstring());
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        int pick = -1;
        std::vector<std::wstring> messages;
    } answers;
    const auto sort = [&] {
        auto group = frame_->GetOptions()->GetFileListOptions();
        auto lock = group.Lock();
        int32_t user = -1;
        if (!lock->GetUserSortFieldTag(user)) user = -1;
        return std::pair{lock->m_sortFieldTag, user};
    };
    int32_t column = -1;
    {
        auto group = frame_->GetOptions()->GetFileListOptions();
        auto lock = group.Lock();
        ASSERT_GT(lock->GetColumnCount(), 1);
        lock->GetColumnTag(1, column);
    }
    const auto before = sort();
    ASSERT_NE(before.first, column) << "the list sorts by another column than the one picked";
    answers.pick = column;
    Run(kPickSortFieldCommand);
    EXPECT_EQ(answers.messages, std::vector<std::wstring>{LoadResourceString(nullptr, kPickedFieldIsColumnText)});
    EXPECT_EQ(sort(), before) << "nothing changed";
    // A field no column has: no message, and the list sorts by it.
    constexpr int kNotAColumn = 18;
    answers.messages.clear();
    answers.pick = kNotAColumn;
    Run(kPickSortFieldCommand);
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(sort(), (std::pair<int32_t, int32_t>{kNotAColumn, kNotAColumn}));
}

}  // namespace
}  // namespace ViewCommandsWindowTest_cpp
