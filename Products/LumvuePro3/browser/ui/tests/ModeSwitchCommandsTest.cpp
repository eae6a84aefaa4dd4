// The mode bar's messages as a group over a frame of its own: the viewer opens on the focused
// pane's selection at its focused item, the focused item alone when nothing is selected; edit and
// open-in-editor ask for the viewer's start mode; online is a switch only when a frame took it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "BrowserUI/BrowserModeSwitch.h"
#include "ChromeUI/ModeBar.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "FakeCommandHost.h"

namespace ModeSwitchCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class ModeSwitchCommands : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("mode-switch-group-" + std::to_string(::getpid()));
        for (const char* name : {"a", "b", "c"}) {
            fs::create_directories(folder_ / name);
            items_.Add(data_.GetDirEntry((folder_ / name).wstring()));
        }
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::vector<std::wstring> Names(const CDirRefTable& items) {
        std::vector<std::wstring> names;
        for (int i = 0; i < items.GetCount(); ++i) names.push_back(items.GetAt(i)->GetName());
        return names;
    }

    fs::path folder_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    CDirRefTable items_;
    FakeCommandHost host_;
    CModeSwitchCommands group_{host_};
};

}  // namespace

TEST_F(ModeSwitchCommands, TheViewerOpensOnTheSelectionAtItsFocusedItem) {
    host_.browser.selected = items_;
    host_.browser.focusedItem = items_.GetAt(2);
    EXPECT_EQ(group_.OnModeMessage(kModeViewCommand), 1);
    host_.browser.selected = CDirRefTable();
    host_.browser.focusedItem = items_.GetAt(1);
    EXPECT_EQ(group_.OnModeMessage(kModeViewCommand), 1);
    ASSERT_EQ(host_.browser.viewerOpened.size(), 2u);
    EXPECT_EQ(Names(host_.browser.viewerOpened[0].items), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(host_.browser.viewerOpened[0].position, 2);
    EXPECT_TRUE(host_.browser.viewerOpened[0].several);
    EXPECT_EQ(Names(host_.browser.viewerOpened[1].items), std::vector<std::wstring>{L"b"});
    EXPECT_EQ(host_.browser.viewerOpened[1].position, 0);
    EXPECT_FALSE(host_.browser.viewerOpened[1].several);
}

TEST_F(ModeSwitchCommands, EachMessageSwitchesOnlyWhereItCan) {
    EXPECT_EQ(group_.OnModeMessage(kModeBrowseCommand), 0) << "this frame is the manage mode";
    EXPECT_EQ(group_.OnModeMessage(kModeOnlineCommand), 0) << "no online frame";
    host_.onlineFrame = true;
    EXPECT_EQ(group_.OnModeMessage(kModeOnlineCommand), 1);
    EXPECT_EQ(group_.OnModeMessage(kModeEditCommand), 1);
    ::Run(group_, 22017);
    EXPECT_EQ(host_.viewerModes, (std::vector<int>{0, 0}));
    EXPECT_TRUE(host_.browser.viewerOpened.empty());
    EXPECT_FALSE(::Enabled(group_, kModeOnlineCommand)) << "no application offers it";
}

}  // namespace
}  // namespace ModeSwitchCommandsTest_cpp
